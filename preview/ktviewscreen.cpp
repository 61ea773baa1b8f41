/*
 * Keeps the pointers handed to the two preview widgets and passes their mouse, drag, drop and
 * resize events on to QFrame. A KTViewFrame remembers its channel, and a KTViewScreen remembers
 * its layout and the selected frame. None of the three pointers is owned or checked here, so
 * whoever sets them must keep the objects alive or set null before they go.
 */
#include "preview/ktviewscreen.h"

#include <QLabel>

// The label is created as a child of the frame, so Qt deletes it together with the frame, and
// labelText can read it at any time in between.
KTViewFrame::KTViewFrame(QWidget *parent) : QFrame(parent), m_label(new QLabel(this)) {}
void KTViewFrame::setChannel(ktChannelData *channel) { m_channel = channel; }
QString KTViewFrame::labelText() const { return m_label->text(); }
void KTViewFrame::mousePressEvent(QMouseEvent *event) { QFrame::mousePressEvent(event); }
void KTViewFrame::mouseMoveEvent(QMouseEvent *event) { QFrame::mouseMoveEvent(event); }
void KTViewFrame::resizeEvent(QResizeEvent *event) { QFrame::resizeEvent(event); }
void KTViewFrame::dragEnterEvent(QDragEnterEvent *event) { QFrame::dragEnterEvent(event); }
void KTViewFrame::dropEvent(QDropEvent *event) { QFrame::dropEvent(event); }

KTViewScreen::KTViewScreen(QWidget *parent) : QFrame(parent) {}
void KTViewScreen::setScreenLayout(KTVideoScreenLayout *layout) { m_layout = layout; }
void KTViewScreen::loadCells(const QMap<ktChannelData *, int> &) {}
void KTViewScreen::collectCells(QMap<qint64, ViewCellChannel> &) const {}
void KTViewScreen::selectFrame(KTViewFrame *frame) { m_selected = frame; }
void KTViewScreen::bindChannel(ktChannelData *) {}
void KTViewScreen::bindGroup(ktGroupData *) {}
void KTViewScreen::bindChannels(const QList<ktChannelData *> &, int, bool) {}
void KTViewScreen::OnUnbindClick() {}
void KTViewScreen::OnUnbindAllClick() {}
void KTViewScreen::OnMainStreamClick() {}
void KTViewScreen::OnSubStreamClick() {}
void KTViewScreen::OnMobileStreamClick() {}
void KTViewScreen::doSwitchViewFrame(KTViewFrame *, KTViewFrame *) {}
// The result of QFrame decides whether a watched object still receives its event; returning true
// here would swallow it.
bool KTViewScreen::eventFilter(QObject *watched, QEvent *event) { return QFrame::eventFilter(watched, event); }
void KTViewScreen::mousePressEvent(QMouseEvent *event) { QFrame::mousePressEvent(event); }
void KTViewScreen::dragEnterEvent(QDragEnterEvent *event) { QFrame::dragEnterEvent(event); }
void KTViewScreen::dragMoveEvent(QDragMoveEvent *event) { QFrame::dragMoveEvent(event); }
void KTViewScreen::dropEvent(QDropEvent *event) { QFrame::dropEvent(event); }
