#include "localrecord/playback/widget_localplayback_timectrl.h"

#include "widgets/sstoolbutton.h"

#include <QMouseEvent>
#include <QPainter>

struct Widget_LocalPlayback_TimeCtrl::Row
{
    QList<RecordSpan *> spans;
    int cursorShown = 0;
    QTime cursorTime;
    int rectType = -1;
};

struct Widget_LocalPlayback_TimeCtrl::StaticLayer
{
};

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(QWidget *parent)
    : QWidget(parent)
{
}

Widget_LocalPlayback_TimeCtrl::~Widget_LocalPlayback_TimeCtrl()
{
    for (Row *row : qAsConst(m_rows)) {
        qDeleteAll(row->spans);
        delete row;
    }
}

void Widget_LocalPlayback_TimeCtrl::addSpan(int, const RecordSpan &) {}
void Widget_LocalPlayback_TimeCtrl::clearRow(int) {}
int Widget_LocalPlayback_TimeCtrl::spanCount(int) const { return 0; }
QList<const Widget_LocalPlayback_TimeCtrl::RecordSpan *> Widget_LocalPlayback_TimeCtrl::spans(int) const { return {}; }
bool Widget_LocalPlayback_TimeCtrl::containsTime(int, const QTime &) const { return false; }
void Widget_LocalPlayback_TimeCtrl::setCursorTime(int, int, int, int, bool) {}
void Widget_LocalPlayback_TimeCtrl::setCursorShown(int, bool, bool) {}
QTime Widget_LocalPlayback_TimeCtrl::cursorTime(int) const { return QTime(); }
bool Widget_LocalPlayback_TimeCtrl::cursorShown(int) const { return false; }
void Widget_LocalPlayback_TimeCtrl::setCurrentRow(int row) { m_currentRow = row; }
void Widget_LocalPlayback_TimeCtrl::setRowMode(int mode) { m_rowMode = mode; }
int Widget_LocalPlayback_TimeCtrl::rectType(int) const { return -1; }
QStringList Widget_LocalPlayback_TimeCtrl::scaleLabels() const { return {}; }
int Widget_LocalPlayback_TimeCtrl::pixelOfTime(int) const { return 0; }
QTime Widget_LocalPlayback_TimeCtrl::timeAt(int) const { return QTime(); }
int Widget_LocalPlayback_TimeCtrl::rowAt(const QPoint &) const { return -1; }
QList<Widget_LocalPlayback_TimeCtrl::PaintedBar> Widget_LocalPlayback_TimeCtrl::paintedBars(int) const { return {}; }
void Widget_LocalPlayback_TimeCtrl::btnZoomIn() {}
void Widget_LocalPlayback_TimeCtrl::btnZoomOut() {}
void Widget_LocalPlayback_TimeCtrl::btnNext() {}
void Widget_LocalPlayback_TimeCtrl::btnForward() {}
void Widget_LocalPlayback_TimeCtrl::setRectType(int, int) {}
void Widget_LocalPlayback_TimeCtrl::paintEvent(QPaintEvent *) {}
void Widget_LocalPlayback_TimeCtrl::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
void Widget_LocalPlayback_TimeCtrl::mousePressEvent(QMouseEvent *) {}
void Widget_LocalPlayback_TimeCtrl::mouseMoveEvent(QMouseEvent *) {}
void Widget_LocalPlayback_TimeCtrl::mouseReleaseEvent(QMouseEvent *) {}
void Widget_LocalPlayback_TimeCtrl::leaveEvent(QEvent *event) { QWidget::leaveEvent(event); }
