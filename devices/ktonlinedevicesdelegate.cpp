#include "devices/ktonlinedevicesdelegate.h"

#include <QCursor>
#include <QGuiApplication>

KTOnlineDevicesDelegate::KTOnlineDevicesDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool KTOnlineDevicesDelegate::restoreCursor()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr || cursor->shape() == Qt::ArrowCursor)
        return false;
    QGuiApplication::restoreOverrideCursor();
    return true;
}
