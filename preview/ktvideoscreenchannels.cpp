#include "preview/ktvideoscreen.h"

#include <QTimer>

void KTVideoScreen::openChannel(ktChannelData *) {}
void KTVideoScreen::openChannels(QList<ktChannelData *>, int, bool) {}
void KTVideoScreen::openGroupRequest(ktItemData *) {}
void KTVideoScreen::openRootRequest(ktItemData *) {}
void KTVideoScreen::openAllPreview() {}
void KTVideoScreen::openDevAllPreview(bool, bool) {}
void KTVideoScreen::stopAllPreview() {}
void KTVideoScreen::doRestorePreview() {}
void KTVideoScreen::openViewChannels(const QMap<ktChannelData *, int> &) {}
void KTVideoScreen::savePreviewStatus(MainViewStatus &) const {}
void KTVideoScreen::restorePreviewStatus(const MainViewStatus &status) { m_restoreStatus = status; }
int KTVideoScreen::restoreCell(const StreamStatus &) { return 1; }
void KTVideoScreen::setViewChannelPause(int msec) { m_nViewChannelPause = msec; }
void KTVideoScreen::openNextViewChannels() {}
