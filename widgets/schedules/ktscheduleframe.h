#pragma once

#include <QFrame>
#include <QStringList>

class ktScheduleBoard;

// A weekly schedule editor for one bit of a 336-byte week map: the hour
// ruler and day names around a ktScheduleBoard.
class ktScheduleFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ktScheduleFrame(QWidget *parent = nullptr);

    void setScheduleType(int type);
    // Copies 336 bytes; this load holds no modified flag.
    void setSchedule(const quint8 *map);
    quint8 *scheduleData();
    ktScheduleBoard *board() const { return m_board; }

signals:
    void ChangeScheduleReq(quint8 *map);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_dayNames;
    ktScheduleBoard *m_board = nullptr;
    float m_rulerCellWidth = 0;
    float m_rulerRowHeight = 0;
};
