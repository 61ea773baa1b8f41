#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QVector>

#include <array>

// The region a smart search asks about: word r is row r of the picture's
// 22 x 15 grid, bit c is column c. The device keeps 18 words; only rows
// 0-14 and columns 0-21 are drawn and selectable.
namespace smartregion {

constexpr int kColumns = 22;
constexpr int kRows = 15;
constexpr int kWords = 18;
constexpr quint32 kAllCells = 0xFFFFFFFFu;

using Words = std::array<quint32, kWords>;

// Cell sizes of a surface. The last column and row take the rest (which
// may be negative by a pixel or two: they are drawn narrower then).
struct CellGeometry
{
    int cellWidth = 0;
    int cellHeight = 0;
    int extraWidth = 0;
    int extraHeight = 0;

    static CellGeometry of(const QSize &area);
    // A surface narrower than 23 or lower than 15 pixels has no cells.
    bool hasCells() const { return cellWidth > 0 && cellHeight > 0; }
};

// Adds the cells between two points of the surface to the region; false,
// and nothing added, on a surface without cells.
bool addCellsBetween(Words &region, const CellGeometry &geometry, const QPoint &a, const QPoint &b);

// The words a search sends: the region, or every cell when none is drawn.
QVector<quint32> wordsToSend(const Words &region);

} // namespace smartregion

// The smart search's region overlay of one playback window: a translucent
// frameless window over the window's video surface on which the operator
// marks the cells of the picture to search. A click without a drag selects
// the window underneath instead.
class widget_playback_SmartRect : public QFrame
{
    Q_OBJECT
public:
    explicit widget_playback_SmartRect(QWidget *parent);
    ~widget_playback_SmartRect() override;

    // The overlay a window made, null before it made one.
    static widget_playback_SmartRect *of(const QWidget *owner);

    void beginDrag(const QPoint &p);
    void drag(const QPoint &p);
    void endDrag();
    void setAreaSize(const QSize &s);
    void setSmartMode(bool on) { smartMode = on; }
    bool isSmartMode() const { return smartMode; }

    const smartregion::Words &region() const { return regionRows; }
    const smartregion::CellGeometry &geometryOfCells() const { return cells; }
    QSize areaSize() const { return area; }
    bool isDragging() const { return moved; }

public slots:
    void fullRect();
    void clearRect();

signals:
    void systree();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A point of the owner window in surface coordinates: the title bar
    // above the surface is taken off y.
    QPoint ownerPointToArea(const QPoint &p) const;

    smartregion::Words regionRows{};
    bool pressed = false;
    bool moved = false;
    QSize area;
    smartregion::CellGeometry cells;
    QPoint pressPoint;
    QPoint currentPoint;
    bool smartMode = false;
    QPointer<QWidget> owner;
};
