#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QVector>

class KtCalendarButton;
class QLabel;
class QTimeEdit;
class QToolButton;

// A compact month calendar: month and year navigation (January 2000 ..
// December 2036), the weekday names and 6 x 7 day buttons. It keeps the
// selected dates (one by a click, a run of days by a drag) and shows the
// record marks its owner sets on days that have recordings.
class KtCalendar : public QFrame
{
    Q_OBJECT
public:
    // Playback variant: shows the month of date, which is the one selected
    // date; in single-date mode a drag selects nothing.
    KtCalendar(QDate date, bool singleDate, bool ownerFlag, QWidget *parent = nullptr);
    // Date-selection variant: shows and selects today, drags select runs.
    explicit KtCalendar(QWidget *parent = nullptr);
    ~KtCalendar() override;

    QDate shownMonth() const { return m_shownMonth; }
    QDate selectedDate() const;
    QList<QDate> selectedDates() const { return m_selectedDates; }
    bool hasRecordMarks() const;
    bool isSelectedDateMarked() const;

    void setSelectedDate(const QDate &date);
    // An empty list changes nothing.
    void setSelectedDates(const QList<QDate> &dates);
    void setRecordMark(const QDate &date);
    void clearRecordMark(const QDate &date);
    void clearRecordMarks();

    KtCalendarButton *dayButton(int index) const;

    // Called by the day buttons on a left press and release.
    void beginDrag(KtCalendarButton *button, const QPoint &pos);
    void endDrag();

signals:
    void dateChanged();

public slots:
    void backTOLastMonth();
    void forwordToMonth();
    void backTolastyear();
    void forwordToyear();
    void currentDateChanged();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void refill(const QDate &month);
    void setMarkOf(const QDate &date, bool marked);

    QStringList m_monthNames;
    QDate m_shownMonth;
    QList<QDate> m_selectedDates;
    QVector<KtCalendarButton *> m_dayButtons;
    QPoint m_pressPos;
    KtCalendarButton *m_pressedButton = nullptr;
    KtCalendarButton *m_lastHovered = nullptr;
    bool m_ownerFlag = false;
    bool m_singleDate = false;

    QLabel *m_monthLabel = nullptr;
    QLabel *m_yearLabel = nullptr;
    QToolButton *m_prevMonth = nullptr;
    QToolButton *m_nextMonth = nullptr;
    QToolButton *m_prevYear = nullptr;
    QToolButton *m_nextYear = nullptr;
    QLabel *m_bosiTime = nullptr;
    QWidget *m_beginRow = nullptr;
    QWidget *m_endRow = nullptr;
};
