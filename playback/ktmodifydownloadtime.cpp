#include "playback/ktmodifydownloadtime.h"

ktModifyDownloadTime::ktModifyDownloadTime(const QString &, const QString &, const QTime &, const QTime &, bool,
                                           QWidget *parent)
    : Widget_DialogBase(parent)
{
}

QString ktModifyDownloadTime::editedTimeText() const
{
    return QString();
}

void ktModifyDownloadTime::onOk()
{
}
