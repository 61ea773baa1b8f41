#pragma once

#include "widgets/overridecursorguard.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QTimer;
class SSToolButton;
class Widget_LocalPlayback_Video;
class Widget_LocalPlayback_Videos;
class Widget_Video_Controlbar;

// Shows a row of three tool buttons (snapshot, clip recording, digital zoom)
// along the bottom of the local playback pane under the pointer and hides it
// when the pointer leaves. The page makes one with the grid as parent and
// installs it as event filter on every pane; the row itself is a
// Widget_Video_Controlbar owned by the grid. While it shows over a pane in
// zoom mode it holds one application override cursor at most, and gives it
// back when the row goes.
class Widget_LocalPlayback_Controlbar : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_LocalPlayback_Controlbar(Widget_LocalPlayback_Videos *parent);
    ~Widget_LocalPlayback_Controlbar() override;

    void setGrid(Widget_LocalPlayback_Videos *grid) { videoGrid = grid; }
    // Stored for the page; nothing shown depends on it.
    void setSynchronousFlag(bool on) { synchronous = on; }
    bool synchronousFlag() const { return synchronous; }
    void setRecordIcon(bool recording);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Moves the row over the bottom of pane; false without a pane or when the
    // main window keeps that band free.
    bool positionBar(Widget_LocalPlayback_Video *pane);
    void updateButtons(Widget_LocalPlayback_Video *pane);
    void updateZoomButton();
    // Run every 500 ms: the row goes once the pointer is neither on its pane
    // nor on its open overflow menu.
    void hideTick();

    enum Button { Snapshot, Record, Zoom };
    SSToolButton *button(Button which) const;
    Widget_Video_Controlbar *controlBar() const { return bar.data(); }
    Widget_LocalPlayback_Video *currentPane() const { return pane.data(); }
    QTimer *hideTimer() const { return timer; }
    bool holdsOverrideCursor() const { return cursor.isHeld(); }

private:
    SSToolButton *makeButton(int tipId, const QString &image);
    void paneEntered(Widget_LocalPlayback_Video *watched);
    void paneLeft(Widget_LocalPlayback_Video *watched);
    void paneResized();
    void hideRow();
    // The pane's state with the row: shown over its bottom or not.
    void tellPane(Widget_LocalPlayback_Video *target, bool shown);
    QRect paneRect(const Widget_LocalPlayback_Video *target) const;
    QPoint pointerInGrid() const;
    // The pane under the row, selected before its tool runs.
    Widget_LocalPlayback_Video *selectCurrent();

    bool guard = false;
    bool synchronous = false;
    QTimer *timer = nullptr;
    SSToolButton *snapButton = nullptr;
    SSToolButton *recordButton = nullptr;
    SSToolButton *zoomButton = nullptr;
    QPointer<Widget_LocalPlayback_Videos> videoGrid;
    QPointer<Widget_LocalPlayback_Video> pane;
    QPointer<Widget_Video_Controlbar> bar;
    OverrideCursorGuard cursor;
};
