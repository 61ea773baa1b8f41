/*
 * Draws the hour ruler and the day names in a 30-pixel margin at the top and left, and leaves the
 * cells to the board laid out in the rest. resizeEvent derives the two ruler steps that paintEvent
 * multiplies out; the data calls pass straight to the board, whose change signal is sent on.
 */
#include "widgets/schedules/ktscheduleframe.h"

#include "core/languagetable.h"
#include "widgets/schedules/ktscheduleboard.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

ktScheduleFrame::ktScheduleFrame(QWidget *parent)
    : QFrame(parent)
{
    for (int id = 1325; id <= 1331; ++id)
        m_dayNames.append(LanguageTable::text(id));
    m_board = new ktScheduleBoard(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 0, 0);
    layout->addWidget(m_board);
    connect(m_board, &ktScheduleBoard::ChangeSchedule, this, &ktScheduleFrame::ChangeScheduleReq);
}

void ktScheduleFrame::setScheduleType(int type)
{
    m_board->setScheduleType(type);
}

void ktScheduleFrame::setSchedule(const quint8 *map)
{
    m_board->setSchedule(map, nullptr);
}

quint8 *ktScheduleFrame::scheduleData()
{
    return m_board->scheduleData();
}

void ktScheduleFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(72, 72, 72, 200));
    for (int i = 0; i <= 48; ++i) {
        // Each tick is computed from i, so rounding does not add up: at width 511 the step is 10,
        // and tick 4 stands at x = 70 with the label 2.
        const int x = int(i * m_rulerCellWidth + 30);
        if (i % 4 != 0) {
            painter.drawLine(x, 25, x, 30);
            continue;
        }
        if (i != 48)
            painter.drawText(QPoint(x - 4, 15), QString::number(i / 4 * 2));
        painter.drawLine(x, 20, x, 30);
    }
    for (int d = 0; d < 7; ++d) {
        const int y = int((d + 1) * m_rulerRowHeight + 30);
        painter.drawText(QPoint(0, y - 5), m_dayNames.value(d));
        painter.drawLine(0, y, 30, y);
    }
}

void ktScheduleFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // 31 is the margin plus one pixel, which keeps the closing tick, near width - 1, inside the
    // frame.
    m_rulerCellWidth = (event->size().width() - 31) / 48.0f;
    m_rulerRowHeight = (event->size().height() - 31) / 7.0f;
}
