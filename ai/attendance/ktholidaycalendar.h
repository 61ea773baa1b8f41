#pragma once

#include "ai/attendance/ktattendanceconfigtable.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPushButton>
#include <QStringList>

class QLabel;
class QToolButton;
class QGridLayout;

// One day cell of the holiday calendar: the day number at the top left, the
// name of the holiday covering it in the middle, and a dot under today.
class KtHolidayCalendarButton : public QPushButton
{
    Q_OBJECT

public:
    // Style states: -1 none yet, 0 a day of the month shown, 2 the selected
    // day, 3 a day of a neighbouring month.
    KtHolidayCalendarButton(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    QString holidayName() const { return m_holidayName; }
    void setHolidayName(const QString &name) { m_holidayName = name; }
    int styleState() const { return m_styleState; }
    // Sets the style sheet of the state only when the state changes.
    void setStyleState(int state);

    bool assigned = false;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    QDate m_date;
    QString m_holidayName;
    int m_styleState = -1;
};

// The month calendar of the holiday page: 42 day cells, Sunday first, the
// days of the neighbouring months greyed, holiday names on the days of the
// month shown. The date stays within 2000 to 2050, the year range of the
// page's spin box, so that calendar and table always show the same year.
class KtHolidayCalendar : public QFrame
{
    Q_OBJECT

public:
    static constexpr int CellCount = 42;

    KtHolidayCalendar(const QDate &date, QWidget *parent = nullptr);
    ~KtHolidayCalendar() override;

    void setHolidays(const QList<HolidayRecord> &holidays);
    QList<HolidayRecord> holidays() const { return m_holidays; }
    // A date outside 2000 to 2050 is moved to the nearest end of the range.
    void setDate(const QDate &date);
    QDate date() const { return m_date; }
    void updateDays();
    QString holidayNameOn(const QDate &day) const;

    KtHolidayCalendarButton *cell(int i) const { return m_cells.value(i); }
    // The cell that shows the date, or null.
    KtHolidayCalendarButton *cellOf(const QDate &date) const;

    static QDate firstDay() { return QDate(2000, 1, 1); }
    static QDate lastDay() { return QDate(2050, 12, 31); }

signals:
    void dateChanged(QDate date);

public slots:
    void backTOLastMonth();
    void forwordToMonth();
    void backTolastyear();
    void forwordToyear();
    void currentDateChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildForm();
    void moveTo(const QDate &date);

    QDate m_date;
    QStringList m_monthNames;
    QList<HolidayRecord> m_holidays;
    QList<KtHolidayCalendarButton *> m_cells;
    QWidget *title = nullptr;
    QToolButton *toolButton_monL = nullptr;
    QLabel *label_mon = nullptr;
    QToolButton *toolButton_monR = nullptr;
    QToolButton *toolButton_yearL = nullptr;
    QLabel *label_year = nullptr;
    QToolButton *toolButton_yearR = nullptr;
    QFrame *frame = nullptr;
    QGridLayout *gridLayout = nullptr;
};
