#pragma once

#include <QDate>
#include <QPushButton>

class KtCalendar;

// One day cell of KtCalendar: its date, its look and the record mark, a small
// triangle in the bottom-right corner of days that have recordings.
class KtCalendarButton : public QPushButton
{
    Q_OBJECT
public:
    explicit KtCalendarButton(KtCalendar *owner, int index);

    int index() const { return m_index; }
    QDate date() const { return m_date; }
    void setDate(const QDate &date);
    int look() const { return m_look; }
    // Applies the look's style sheet only when it differs from the current one.
    void setLook(int look);
    bool recordMark() const { return m_recordMark; }
    void setRecordMark(bool marked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    KtCalendar *m_owner;
    QDate m_date;
    int m_look = -1;
    bool m_recordMark = false;
};
