#include "faceID/facetilelook.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

bool setTileLook(QWidget *tile, const char *property, bool value)
{
    const QVariant current = tile->property(property);
    if (current.isValid() && current.toBool() == value)
        return false;
    tile->setProperty(property, value);
    tile->style()->unpolish(tile);
    tile->style()->polish(tile);
    // The title bar's colour hangs on the tile's "upload": its bars are
    // matched through the tile, so they are re-applied too.
    if (qstrcmp(property, "upload") == 0) {
        for (QWidget *child : tile->findChildren<QWidget *>()) {
            child->style()->unpolish(child);
            child->style()->polish(child);
        }
    }
    tile->update();
    return true;
}
