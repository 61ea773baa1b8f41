/*
 * Combines one calendar day with two times of day and reports the resulting pair of moments.
 * Changes in the calendar and in both time edits meet in reportChange, while closing sends the
 * same pair through periodClose, so a listener gets the final values even if nothing was changed.
 */
#include "playback/perioddatetimepopup.h"

#include "widgets/inputs/ktcalendar.h"

#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

// As a Qt::Popup window it is closed by a press outside it, which leads to closeEvent.
periodDateTimePopup::periodDateTimePopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("periodDateTimePopup"));
    m_calendar = new KtCalendar(this);
    m_calendar->setSelectedDate(QDate::currentDate());
    auto *startLabel = new QLabel(QStringLiteral("Start"), this);
    m_startTime = new QTimeEdit(QTime(0, 0, 0), this);
    m_startTime->setObjectName(QStringLiteral("startTime"));
    auto *endLabel = new QLabel(QStringLiteral("End"), this);
    m_endTime = new QTimeEdit(QTime(23, 59, 59), this);
    m_endTime->setObjectName(QStringLiteral("endTime"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(startLabel);
    layout->addWidget(m_startTime);
    layout->addWidget(endLabel);
    layout->addWidget(m_endTime);

    connect(m_calendar, &KtCalendar::dateChanged, this, &periodDateTimePopup::reportChange);
    connect(m_startTime, &QTimeEdit::dateTimeChanged, this, &periodDateTimePopup::reportChange);
    connect(m_endTime, &QTimeEdit::dateTimeChanged, this, &periodDateTimePopup::reportChange);
}

// start() and end() read the same calendar day, so the period never crosses midnight.
QDateTime periodDateTimePopup::start() const
{
    return QDateTime(m_calendar->selectedDate(), m_startTime->time());
}

QDateTime periodDateTimePopup::end() const
{
    return QDateTime(m_calendar->selectedDate(), m_endTime->time());
}

void periodDateTimePopup::reportChange()
{
    emit curTimeChange(start(), end());
}

// Reached through close(), not through a plain hide(), which would leave periodClose unsent.
void periodDateTimePopup::closeEvent(QCloseEvent *event)
{
    emit periodClose(start(), end());
    QFrame::closeEvent(event);
}
