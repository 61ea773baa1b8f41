#include "preview/ktvideoscreen.h"

#include <QTimer>

KTVideoScreen::KTVideoScreen(QWidget *parent)
    : QWidget(parent)
{
    m_pRestoreTimer = new QTimer(this);
    m_pAlarmIconTimer = new QTimer(this);
    m_pAlarmIconTimer->setSingleShot(true);
    m_pAlarmIconTimer->setInterval(500);
}

KTVideoScreen::~KTVideoScreen() = default;

void KTVideoScreen::setScreenLayout(KTVideoScreenLayout *layout)
{
    m_pChosenLayout = layout;
    m_pDisplayedLayout = layout;
    m_nFirstCell = 0;
}

int KTVideoScreen::layoutWindows(int first) { return first; }
void KTVideoScreen::showPage(int) {}
void KTVideoScreen::updatePageInfo() {}
int KTVideoScreen::pageOf(PreviewVideoFrame *) const { return 0; }
int KTVideoScreen::lastOccupiedIndex() const { return 0; }
int KTVideoScreen::switchPageStream(int) { return 0; }
void KTVideoScreen::setAlarmIconsHidden(bool) {}
void KTVideoScreen::setCruiseRunning(bool) {}
bool KTVideoScreen::showsInstantPlayback() const { return false; }
bool KTVideoScreen::hasNoChannel() const { return true; }
int KTVideoScreen::facePanelGlobalX() const { return 0; }
void KTVideoScreen::setFacePanelVisible(bool) {}
void KTVideoScreen::placeFacePanel() {}
void KTVideoScreen::collectViewChannels(QMap<qint64, ViewCellChannel> &) const {}
PreviewVideoFrame *KTVideoScreen::createCell(bool) { return nullptr; }
int KTVideoScreen::cellIndex(const PreviewVideoFrame *cell) const
{
    return m_cells.indexOf(const_cast<PreviewVideoFrame *>(cell));
}
bool KTVideoScreen::isMaximised() const { return m_pDisplayedLayout != m_pChosenLayout; }
bool KTVideoScreen::isCellOnPage(const PreviewVideoFrame *) const { return false; }
void KTVideoScreen::stopRestoreTimer() { m_pRestoreTimer->stop(); }
void KTVideoScreen::setAlarmIconStepInterval(int msec) { m_pAlarmIconTimer->setInterval(msec); }
bool KTVideoScreen::prepareContextMenu(const QPoint &) { return false; }

void KTVideoScreen::setSelectedVideo(PreviewVideoFrame *vf) { m_pSelectedVideo = vf; }
void KTVideoScreen::dofullOrRestoreScreen() {}
void KTVideoScreen::maxmizeOrRestoreVideo() {}
void KTVideoScreen::maxmizeOrRestoreVideo(bool) { maxmizeOrRestoreVideo(); }
void KTVideoScreen::lastScreenPage() {}
void KTVideoScreen::nextScreenPage() {}
void KTVideoScreen::doSwitchVideoFrame(PreviewVideoFrame *, PreviewVideoFrame *) {}
void KTVideoScreen::doPreviewStoped(PreviewVideoFrame *) {}
void KTVideoScreen::syncGroupTree() {}
void KTVideoScreen::startCapture() {}
void KTVideoScreen::startOrStopRecord() {}
void KTVideoScreen::OpenOrCloseTalk() {}
void KTVideoScreen::OpenFisheyeMode() {}
void KTVideoScreen::lightAndRGBSetting() {}
void KTVideoScreen::stopCurPreview() {}
void KTVideoScreen::OnSwitchVideoScale(int) {}
void KTVideoScreen::AdjustFaceLayout(int) {}

bool KTVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}
void KTVideoScreen::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void KTVideoScreen::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void KTVideoScreen::keyPressEvent(QKeyEvent *event) { QWidget::keyPressEvent(event); }
void KTVideoScreen::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void KTVideoScreen::dragEnterEvent(QDragEnterEvent *event) { QWidget::dragEnterEvent(event); }
void KTVideoScreen::dragMoveEvent(QDragMoveEvent *event) { QWidget::dragMoveEvent(event); }
void KTVideoScreen::dropEvent(QDropEvent *event) { QWidget::dropEvent(event); }
void KTVideoScreen::removeNextAlarmIcons() {}
void KTVideoScreen::hideFaceReport() {}
void KTVideoScreen::createContextMenu() {}
KTWidgetAction *KTVideoScreen::addMenuAction(int, const QString &, const char *) { return nullptr; }
void KTVideoScreen::applySelectionAfterPageChange() {}
void KTVideoScreen::settleFacePanel() {}
void KTVideoScreen::installPageLayout() {}
void KTVideoScreen::showContextMenuAt(const QPoint &, const QPoint &) {}
PreviewVideoFrame *KTVideoScreen::visibleCellAt(const QPoint &) const { return nullptr; }
void KTVideoScreen::dropTreeChannel(ktChannelData *, const QPoint &) {}
