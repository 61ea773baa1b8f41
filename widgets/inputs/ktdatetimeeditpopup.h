#pragma once

#include <QDateTime>
#include <QFrame>

#include <functional>

class KtCalendar;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimeEdit;

// The drop-down of KtDateTimeEdit: the month calendar, the 48 half-hours and
// a time editor; OK sends the chosen date and time to the edit.
class KtDateTimeEditPopup : public QFrame
{
    Q_OBJECT
public:
    explicit KtDateTimeEditPopup(QWidget *parent = nullptr);

    // The designed size, before the large-screen rescale.
    static QSize designedSize() { return QSize(323, 238); }

    void setDateOnly(bool dateOnly);
    bool dateOnly() const { return m_dateOnly; }

    // The clock behind the time of the last hiding; tests set their own.
    void setClock(std::function<QDateTime()> clock);
    // True when the pop-up was hidden at most msecs ago.
    bool hiddenWithin(qint64 msecs) const;

    // Shows the time and date of value in the editor and the calendar.
    void showValue(const QDateTime &value);

    KtCalendar *calendar() const { return m_calendar; }
    QTimeEdit *timeEdit() const { return m_timeEdit; }
    QListWidget *timeList() const { return m_timeList; }

signals:
    void currentDateTimeChanged(const QDateTime &value);

public slots:
    void currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void yesResponse();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    std::function<QDateTime()> m_clock;
    QDateTime m_lastHidden;
    bool m_dateOnly = false;
    KtCalendar *m_calendar = nullptr;
    QLabel *m_title = nullptr;
    QListWidget *m_timeList = nullptr;
    QTimeEdit *m_timeEdit = nullptr;
    QFrame *m_sideFrame = nullptr;
    QPushButton *m_okButton = nullptr;
};
