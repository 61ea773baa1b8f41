#include "remote/ktwebpage.h"

#include <QEvent>

void ktWebPage::startStream(int, int)
{
}

void ktWebPage::stopStream()
{
}

void ktWebPage::onPreviewPicture(const uint8_t *, int32_t, int64_t, void *)
{
}

void ktWebPage::keepPictureAlive()
{
}

void ktWebPage::showPicture(QEvent *)
{
}
