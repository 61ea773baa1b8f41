#include "ai/faces/facetilelook.h"

#include <QVariant>
#include <QWidget>

const FaceTileLook &FaceTileLook::current()
{
    // The tiles sit on light bars in every skin; the colours are those of the
    // grid's tile rules.
    static const FaceTileLook look = [] {
        FaceTileLook l;
        l.frame = QColor(0x9f, 0xc3, 0xd6);
        l.frameSelected = QColor(0x33, 0x6e, 0xd3);
        l.titleBar = QColor(0xd5, 0xe6, 0xef);
        l.titleBarNotOnDevice = QColor(0xe4, 0x33, 0x33);
        l.bottomBar = QColor(0xf5, 0xf7, 0xf8);
        l.background = QColor(0xf5, 0xf7, 0xf8);
        l.text = QColor(0x2f, 0x3a, 0x42);
        l.boxFrame = QColor(0x55, 0x63, 0x6b);
        l.boxFill = QColor(0x1b, 0x20, 0x23);
        l.boxChecked = QColor(0x2f, 0xa3, 0x6b);
        return l;
    }();
    return look;
}

bool setTileLook(QWidget *tile, const char *property, bool value)
{
    const QVariant current = tile->property(property);
    if (current.isValid() && current.toBool() == value)
        return false;
    tile->setProperty(property, value);
    tile->update();
    return true;
}
