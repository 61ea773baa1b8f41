#pragma once

#include "storage/devtime.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <QWidget>

#include <cstddef>
#include <memory>

class QPainter;
class SSToolButton;
class TimelineLayerImage;

// The timeline strip under the local playback grid: one row per pane with the
// recorded periods of the pane's channel for the searched day, a 12-division
// scale over six zoom levels that pages across the day, the panes' play
// positions (or one common position in synchronous play), and a time picked
// with the mouse, reported by SendChangePos. It only shows what the panes and
// the page hand it.
class Widget_LocalPlayback_TimeCtrl : public QWidget
{
    Q_OBJECT

public:
    // One bar of a row: the 64-byte span record the panes fill. The timeline
    // keeps its own copy of every span it is given.
    struct RecordSpan
    {
        qint32 reserved0[3] = {0, 0, 0};
        QColor color;
        qint32 reserved1 = 0;
        DevTime start;
        DevTime end;
        // One record type bit; it decides which bar wins where bars overlap.
        qint32 recordType = 0;
        qint32 reserved2 = 0;
        qint64 reserved3 = 0;
    };

    // A bar as painted: its widget rectangle and the span it shows.
    struct PaintedBar
    {
        QRect rect;
        const RecordSpan *span;
    };

    explicit Widget_LocalPlayback_TimeCtrl(QWidget *parent = nullptr);
    ~Widget_LocalPlayback_TimeCtrl() override;

    // Rows are the panes; rows outside 0..rowCount()-1 are ignored everywhere.
    void addSpan(int row, const RecordSpan &span);
    void clearRow(int row);
    int spanCount(int row) const;
    QList<const RecordSpan *> spans(int row) const;
    // Whether t lies between the start of the row's first span and the end of
    // its last (times of day, both ends included); false for a row without spans.
    bool containsTime(int row, const QTime &t) const;

    void setCursorTime(int row, int h, int m, int s, bool sync);
    void setCursorShown(int row, bool shown, bool sync);
    QTime cursorTime(int row) const;
    bool cursorShown(int row) const;
    bool syncMode() const { return m_syncMode; }
    QTime syncCursorTime() const { return m_syncCursorTime; }

    void setCurrentRow(int row);
    int currentRow() const { return m_currentRow; }
    // 1: only the current row (fixed height 55); 4: rows 0 to 3 (height 130).
    void setRowMode(int mode);
    int rowMode() const { return m_rowMode; }
    int rowCount() const { return m_rows.size(); }
    int rectType(int row) const;

    int zoomLevel() const { return m_zoomLevel; }
    int minutesPerDivision() const { return m_minutesPerDivision; }
    int maxDivision() const { return m_maxDivision; }
    int firstDivision() const { return m_firstDivision; }
    int lastDivision() const { return m_lastDivision; }
    QTime viewStart() const { return m_viewStart; }
    int scrollOffset() const { return m_scrollOffset; }
    int pixelsPerDivision() const { return m_pixelsPerDivision; }
    int rightMargin() const { return m_rightMargin; }
    QTime pickedTime() const { return m_pickedTime; }
    QString hoverText() const { return m_hoverText; }

    // The scale labels as painted, left to right.
    QStringList scaleLabels() const;
    // x of a time of day (seconds since midnight) relative to the scale's start.
    int pixelOfTime(int secsOfDay) const;
    // Time of day at a widget x; invalid outside the scale.
    QTime timeAt(int x) const;
    // The row under a widget point, -1 for none.
    int rowAt(const QPoint &pos) const;
    // The bars of a shown row (0 to 3 in mode 4, 0 in mode 1) as painted.
    QList<PaintedBar> paintedBars(int shownRow) const;

public slots:
    void btnZoomIn();
    void btnZoomOut();
    void btnNext();
    void btnForward();
    void setRectType(int index, int type);

signals:
    void SendChangePos(QTime tm, int wndIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Row;
    struct StaticLayer;

    bool validRow(int row) const { return row >= 0 && row < m_rows.size(); }
    int shownRowCount() const;
    int shownRow(int position) const;
    int viewStartSecs() const;
    QRect headerBand() const;
    QRect rowsArea() const;
    void applyZoom(bool finer);
    void stepLater();
    void stepEarlier();
    void setCursorShape(int shape);
    void updateHoverText();
    // The latest end (time of day) among the spans of a row, -1 without spans.
    int latestEnd(int row) const;
    template<typename Visit>
    void forEachPaintedBar(int position, const Visit &visit) const;
    void paintStaticLayer(QPainter &painter, const QRect &r, const StaticLayer &layer) const;

    QVector<Row *> m_rows;
    int m_rowMode = 4;
    int m_currentRow = 0;
    int m_zoomLevel = 0;
    int m_minutesPerDivision = 120;
    int m_maxDivision = 12;
    int m_firstDivision = 0;
    int m_lastDivision = 12;
    int m_scrollOffset = 0;
    QTime m_viewStart = QTime(0, 0, 0);
    int m_pixelsPerDivision = 1;
    int m_rightMargin = 15;
    bool m_headerPressed = false;
    bool m_rowsPressed = false;
    bool m_dragging = false;
    int m_pressedRow = -1;
    int m_dragX = 0;
    QPoint m_mousePos;
    QPoint m_lastMousePos;
    int m_cursorShape = 0;
    bool m_syncMode = false;
    QTime m_syncCursorTime;
    QTime m_pickedTime = QTime(0, 0, 0);
    QString m_hoverText;
    QFont m_labelFont;
    SSToolButton *m_btnLeft = nullptr;
    SSToolButton *m_btnRight = nullptr;
    SSToolButton *m_btnZoomFiner = nullptr;
    SSToolButton *m_btnZoomCoarser = nullptr;
    std::unique_ptr<StaticLayer> m_staticLayer;
    std::unique_ptr<TimelineLayerImage> m_layerImage;
};

static_assert(sizeof(Widget_LocalPlayback_TimeCtrl::RecordSpan) == 64, "the span record is 64 bytes");
static_assert(offsetof(Widget_LocalPlayback_TimeCtrl::RecordSpan, color) == 12, "span colour at 12");
static_assert(offsetof(Widget_LocalPlayback_TimeCtrl::RecordSpan, reserved1) == 28, "span reserved at 28");
static_assert(offsetof(Widget_LocalPlayback_TimeCtrl::RecordSpan, start) == 32, "span start at 32");
static_assert(offsetof(Widget_LocalPlayback_TimeCtrl::RecordSpan, end) == 40, "span end at 40");
static_assert(offsetof(Widget_LocalPlayback_TimeCtrl::RecordSpan, recordType) == 48, "span record type at 48");
static_assert(offsetof(Widget_LocalPlayback_TimeCtrl::RecordSpan, reserved2) == 52, "span reserved at 52");
static_assert(offsetof(Widget_LocalPlayback_TimeCtrl::RecordSpan, reserved3) == 56, "span reserved at 56");
