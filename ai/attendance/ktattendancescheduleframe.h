#pragma once

#include <QFrame>
#include <QMap>
#include <QPixmap>
#include <QPoint>

#include <array>

class QLabel;

// The rules of the weekly overtime grid, apart from its widget. A day holds
// four boundaries in half hours (0 to 48); level n spans boundaries n-1 to n.
// A switched-off level has zero length and its boundaries travel with their
// neighbour.
namespace AttendanceSchedule {

constexpr int Days = 7;
constexpr int BoundariesPerDay = 4;
constexpr int BoundaryCount = Days * BoundariesPerDay;
constexpr int MaxValue = 48;

using Boundaries = std::array<int, BoundaryCount>;
using LevelFlags = std::array<bool, 3>; // level 1, 2, 3

// Switches a level on or off the way the user does: opens or closes its span
// on every day and keeps the later boundaries in order.
void switchLevel(Boundaries &b, LevelFlags &flags, int level, bool on);
// The values boundary k (0..3) of one day may take in a drag, inclusive.
void allowedRange(const int *day, const LevelFlags &flags, int k, int *lo, int *hi);
// Moves the boundaries of switched-off levels along with boundary k of a day,
// whose value has just changed.
void followBoundary(int *day, const LevelFlags &flags, int k);

} // namespace AttendanceSchedule

// The weekly grid of the overtime page: seven day bands over 24 hours with
// the three levels drawn as bars whose boundaries the user drags in
// half-hour steps. It emits nothing; the page reads it on save and writes it
// on load.
class ktAttendanceScheduleFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ktAttendanceScheduleFrame(QWidget *parent = nullptr);
    ~ktAttendanceScheduleFrame() override;

    // The level's span on a day (1 Monday .. 7 Sunday) in hours.
    void levelSpan(int level, int day, double *start, double *end) const;
    // Refuses starts after ends and values outside 0..24; repaints always.
    void setLevelSpan(int level, int day, double start, double end);
    // Sets the flag only, as a load does.
    void setLevelFlag(int level, bool on);
    // Switches the level as the user does, adjusting the spans.
    void setLevelEnabled(int level, bool on);

    const AttendanceSchedule::Boundaries &boundaries() const { return m_boundaries; }
    bool levelFlag(int level) const;
    int selectedHandle() const { return m_selected; }
    bool isDragging() const { return m_dragging; }
    double rowUnit() const { return m_rh; }
    double columnUnit() const { return m_cw; }
    // The grid's left edge and the header's bottom, in widget pixels.
    int gridLeft() const;
    int headerBottom() const;
    // Where boundary i's handle was last painted ((0, 0) before that).
    QPoint handlePoint(int i) const { return m_handlePoints.value(i); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The resize cursor is the application's: it must not stay once the
    // pointer has left the grid or the grid is gone.
    void leaveEvent(QEvent *event) override;

private:
    void buildForm();
    void buildBackground();
    // The handle under a point, searching from the last boundary down; with
    // secondPass, a hit on a boundary at 24:00 searches again from the first.
    int handleAt(const QPoint &pos, bool secondPass) const;
    void restoreResizeCursor();

    QLabel *m_labTime = nullptr;
    QLabel *m_labDays[7] = {};
    AttendanceSchedule::Boundaries m_boundaries{};
    AttendanceSchedule::LevelFlags m_flags{};
    bool m_dragging = false;
    int m_selected = -1;
    double m_rh = 0.0;
    double m_cw = 0.0;
    QMap<int, QPoint> m_handlePoints;
    QPixmap m_background;
    bool m_backgroundDirty = false;
    bool m_cursorSet = false;
};
