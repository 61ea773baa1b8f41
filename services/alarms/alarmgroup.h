#pragma once

// Motion, video loss, alarm input, intelligent, disk and face alarms come in
// these type numbers; the intelligent ones (4 to 7 and 10 to 12) are one group
// for filtering and linkage, every other type is a group of its own.
inline int alarmGroup(int type)
{
    switch (type) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
        return 4;
    default:
        return type;
    }
}
