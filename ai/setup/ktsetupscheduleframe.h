#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QStringList>

// The AI set-up schedule editor: one week map per alarm kind, shown as a
// group of rows per day with one colour per kind. Only the rows of the
// current kind change when the user drags. Rows follow the device's list of
// kinds; without one they are the kinds in their fixed order.
class ktSetupScheduleFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ktSetupScheduleFrame(QWidget *parent = nullptr);
    ~ktSetupScheduleFrame() override;

    // Stores the kind ("fd" .. "rsd"); the next edit resolves it.
    void setAlarmType(const QString &kind);
    // The kind of each row of a day, in the device's order; an empty list
    // gives the fixed order. Kept across setSchedules.
    void setKinds(const QStringList &kinds);
    // The row of a day the current kind edits, -1 when it has none.
    int editedRow() const;
    // Copies count x 336 bytes; each completed drag sets *modified to 1.
    void setSchedules(const quint8 *maps, quint8 *modified, int count);
    const quint8 *schedules() const { return m_buffer; }
    int count() const { return m_count; }
    int labelWidth() const { return m_labelWidth; }
    int cacheRepaints() const { return m_cacheRepaints; }

signals:
    void ChangeSchedule(quint8 *maps);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut(const QSize &size);
    void repaintGrid();
    void repaintRuler();
    QString kindOfRow(int row) const;

    float m_rulerCellWidth = 0;
    float m_cellWidth = 0;
    float m_rulerRowHeight = 0;
    float m_rowHeight = 0;
    float m_cellHeight = 0;
    int m_width = 0;
    int m_height = 0;
    int m_labelWidth = 0;
    QPixmap m_grid;
    QPixmap m_ruler;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    QString m_alarmType = QStringLiteral("fd");
    QStringList m_dayNames;
    QStringList m_kinds;
    quint8 *m_buffer;
    int m_bit = 0;
    quint8 *m_modified = nullptr;
    int m_count = 0;
    int m_cacheRepaints = 0;
};
