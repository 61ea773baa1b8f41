#pragma once

#include <QDateTime>
#include <QFrame>

class KtCalendar;
class QTimeEdit;

// The drop-down of periodDateTimeEdit: one day and a start and end time.
// Every change is reported at once; closing reports the period.
class periodDateTimePopup : public QFrame
{
    Q_OBJECT
public:
    explicit periodDateTimePopup(QWidget *parent = nullptr);

    QDateTime start() const;
    QDateTime end() const;

    KtCalendar *calendar() const { return m_calendar; }
    QTimeEdit *startTimeEdit() const { return m_startTime; }
    QTimeEdit *endTimeEdit() const { return m_endTime; }

signals:
    void curTimeChange(const QDateTime &start, const QDateTime &end);
    void periodClose(const QDateTime &start, const QDateTime &end);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reportChange();

    KtCalendar *m_calendar = nullptr;
    QTimeEdit *m_startTime = nullptr;
    QTimeEdit *m_endTime = nullptr;
};
