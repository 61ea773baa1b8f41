#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPoint>

// The drawing and editing surface of ktScheduleFrame: 7 rows of 48
// half-hour cells; a rubber band dragged with the left button flips the
// cells under it on release. Cells are painted into a cached pixmap only
// when the map, the type or the size change.
class ktScheduleBoard : public QFrame
{
    Q_OBJECT
public:
    explicit ktScheduleBoard(QWidget *parent = nullptr);
    ~ktScheduleBoard() override;

    void setScheduleType(int type);
    int scheduleType() const { return m_type; }
    // Copies 336 bytes and keeps the flag, which each completed drag sets to 1.
    void setSchedule(const quint8 *map, quint8 *modified);
    quint8 *scheduleData() { return m_map; }

    // How often the cells were painted into the cache.
    int cacheRepaints() const { return m_cacheRepaints; }

signals:
    void ChangeSchedule(quint8 *map);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void repaintCache();

    float m_cellWidth = 0;
    float m_rowHeight = 0;
    float m_cellHeight = 0;
    int m_width = 0;
    int m_height = 0;
    QPixmap m_cache;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    quint8 *m_map;
    int m_type = 0;
    quint8 *m_modified = nullptr;
    int m_cacheRepaints = 0;
};
