#pragma once

// The mount and display modes last chosen in a fisheye window, kept by the
// live cell that opened it so that the next opening starts where the user
// left off: the index of the mount button that is on, then for each of the
// mode chooser's four pages (ceiling, wall, desktop, tilt) the index of its
// mode button that is on.
struct FisheyeModeSelection
{
    int mount = 0;
    int pageModes[4] = {0, 0, 0, 0};

    bool operator==(const FisheyeModeSelection &other) const
    {
        return mount == other.mount && pageModes[0] == other.pageModes[0] && pageModes[1] == other.pageModes[1]
               && pageModes[2] == other.pageModes[2] && pageModes[3] == other.pageModes[3];
    }
    bool operator!=(const FisheyeModeSelection &other) const { return !(*this == other); }
};
