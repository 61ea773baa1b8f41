#pragma once

#include "storage/devtime.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/playback/timelinebars.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QTime>
#include <QFont>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class SSToolButton;

// One record file found on a device: the 28-byte record of a search reply.
struct RecordFileInfo
{
    int structSize = 28;
    DevTime begin;
    DevTime end;
    int recordType = 0;
    int size = 0;
};

// One record file of a playback window as the timeline draws it.
struct RecordSpan
{
    int downloadState = 0;
    int fileIndex = 0;
    int downloadPercent = 0;
    QColor color;
    RecordFileInfo record;
};

// The timeline row of one playback window.
struct TimelineRow
{
    int playing = 0;
    QTime pointer = QTime(0, 0, 0);
    int lastType = 0;
    QList<RecordSpan *> spans;
};

// The record timeline under the playback grid: a 24-hour scale with six zoom
// levels and paging, one row of record bars and a play pointer per window.
class Widget_Playback_TimeCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Playback_TimeCtrl(QWidget *parent = nullptr);
    ~Widget_Playback_TimeCtrl() override;

    void setRowMode(int mode);
    int rowMode() const { return m_rowMode; }
    void setCurrentWindow(int index);
    int currentWindow() const { return m_currentWindow; }
    void setStopAtLastSpan(bool stop) { m_stopAtLastSpan = stop; }

    void addRecordSpan(int window, const RecordSpan &span, int type);
    void clearRecordSpans(int window);
    QList<RecordSpan *> recordSpans(int window) const;
    int recordSpanCount(int window) const;
    TimelineRow *windowRow(int window);
    // Copies a row of another timeline into row window here (the row it
    // came from) and shows only that row.
    void AddWndRecTimeFish(const TimelineRow *source, int window);

    void setPlaying(int window, bool playing, bool sync);
    void setPointerTime(int window, int h, int m, int s, bool sync);
    QTime pointerTime(int window) const;
    bool canSeek(int window, const QTime &t) const;

    int count() const { return m_rows.size(); }
    int zoomLevel() const { return m_zoomLevel; }
    int minutesPerStep() const { return m_minutesPerStep; }
    int totalSteps() const { return m_totalSteps; }
    int firstStep() const { return m_firstStep; }
    int lastStep() const { return m_lastStep; }
    QTime viewStart() const { return m_viewStart; }
    int pixelOffset() const { return m_pixelOffset; }
    int stepWidth() const { return m_stepWidth; }
    int rightMargin() const { return m_rightMargin; }
    QTime lastSeekTime() const { return m_lastSeekTime; }
    QString hoverText() const { return m_hoverText; }

    // The scale labels as painted, left to right.
    QStringList scaleLabels() const;
    // x of a time of day relative to the start of the scale area.
    int timeToX(int h, int m, int s) const;
    // Time of day at a widget x; invalid outside the scale area.
    QTime xToTime(int x) const;
    int rowAt(const QPoint &pos) const;

    // The bars of a shown row as they are painted: widget rectangles and their span.
    struct PaintedBar
    {
        QRect rect;
        const RecordSpan *span;
    };
    QList<PaintedBar> paintedBars(int shownRow) const;

    // Clip marks: a start and an end mark over the rows, dragged sideways to
    // choose the times and downwards to choose the windows taking part.
    void startClip();
    void setClipMode(bool on);
    bool clipMode() const { return m_clipMode; }
    void resetClip();
    QTime clipStartTime() const;
    // Invalid while the end mark lies past the end of the day.
    QTime clipEndTime() const;
    // Bits 0 to 3: the rows that hold records and are chosen for the clip.
    int clipWindows() const;
    QString clipStartText() const { return m_videoClipStartTime; }
    QString clipEndText() const { return m_clipEndText; }
    QPoint clipStartPoint() const { return m_startPoint; }
    QPoint clipEndPoint() const { return m_pVideoClipEndPoint; }
    int clipSelectedRows() const { return m_selectedRows; }
    // Where the marks can be taken with the mouse; empty while they are not shown.
    QRect clipStartHandle() const;
    QRect clipEndHandle() const;
    // Answers the mark time dialog; tests answer in place of the user.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

public slots:
    void btnZoomIn();
    void btnZoomOut();
    void btnNext();
    void btnForward();

signals:
    void SendChangePos(QTime tm, int wndIndex);
    void ResetVideoClipRequest();
    void RecfileOutOfBounds(int wndIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyZoom(bool finer);
    void pageLater();
    void pageEarlier();
    int viewStartSecs() const;
    QRect headerArea() const;
    QRect rowsArea() const;
    int shownRowCount() const;
    int shownWindow(int shownRow) const;
    bool validWindow(int window) const { return window >= 0 && window < m_rows.size(); }
    void setCursorShape(int shape);
    struct StaticLayer;
    void paintStaticLayer(QPainter &painter, const QRect &r, const StaticLayer &layer) const;
    template<typename Visit>
    void forEachPaintedBar(int shownRow, const Visit &visit) const;
    TimelineRunningEnds &spanRunningEnds(int window) const;
    void forgetRunningEnds(int window);
    // clip marks
    int rowsWithRecords() const;
    bool clipMarksShown() const;
    int clipBandRows() const;
    void paintClipMarks(QPainter &painter);
    void clipPress(const QPoint &pos);
    void clipMove(const QPoint &pos);
    void clipRelease();
    bool editClipMark(bool editStart);
    QPoint clampToMarkArea(const QPoint &pos) const;
    void selectRowsDownTo(int y);
    int clipSecsAt(int x) const;

    QVector<TimelineRow *> m_rows;
    int m_zoomLevel = 0;
    int m_minutesPerStep = 120;
    int m_totalSteps = 12;
    int m_firstStep = 0;
    int m_lastStep = 12;
    QTime m_viewStart = QTime(0, 0, 0);
    int m_pixelOffset = 0;
    int m_stepWidth = 1;
    int m_rightMargin = 0;
    int m_rowMode = 4;
    bool m_oneRow = false;
    int m_currentWindow = 0;
    bool m_syncMode = false;
    QTime m_sharedPointer;
    QTime m_lastSeekTime;
    bool m_stopAtLastSpan = false;
    bool m_singleWindowCopy = false;
    bool m_headerDrag = false;
    bool m_rowsPressed = false;
    bool m_pointerDrag = false;
    int m_pressRow = -1;
    int m_dragX = 0;
    QPoint m_mousePos;
    QPoint m_lastMousePos;
    QString m_hoverText;
    int m_cursorShape = 0;
    QFont m_rowFont;
    SSToolButton *m_btnPrev = nullptr;
    SSToolButton *m_btnNext = nullptr;
    SSToolButton *m_btnZoomFiner = nullptr;
    SSToolButton *m_btnZoomCoarser = nullptr;

    bool m_clipMode = false;
    QString m_videoClipStartTime;
    QString m_clipEndText;
    QPoint m_startPoint;
    QPoint m_pVideoClipEndPoint;
    bool m_clipPressed = false;
    bool m_startDrag = false;
    bool m_endDrag = false;
    bool m_markDrag = false;
    quint8 m_selectedRows = 0;
    int m_bandWidth = 0;
    int m_markY = 0;
    DialogRunner m_runDialog;
    std::unique_ptr<StaticLayer> m_staticLayer;
    TimelineLayerImage m_layerImage;
    mutable std::vector<TimelineRunningEnds> m_runningEnds;
};
