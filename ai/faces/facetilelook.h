#pragma once

#include <QColor>

class QWidget;

// The colours the face tiles paint themselves with: the light tile look of
// the application's skin (title bar, frame, bottom bar, check box).
struct FaceTileLook
{
    QColor frame;             // idle frame
    QColor frameSelected;     // the grid's selected tile
    QColor titleBar;          // picture on the device
    QColor titleBarNotOnDevice;
    QColor bottomBar;
    QColor background;        // behind an empty or missing picture
    QColor text;
    QColor boxFrame;
    QColor boxFill;
    QColor boxChecked;
    int frameWidth = 2;
    int textPixels = 11;

    static const FaceTileLook &current();
};

// The face tiles keep their look in properties ("upload", "hover",
// "selected", "pressed"). Sets the property when it differs from value and
// repaints the tile; true when it changed.
bool setTileLook(QWidget *tile, const char *property, bool value);
