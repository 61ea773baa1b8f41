#pragma once

#include "widgets/overridecursorguard.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QTimer;
class SSToolButton;
class Widget_Playback_Video;
class Widget_Playback_Videos;
class Widget_Video_Controlbar;
class ktChannelData;

// Puts a row of tool buttons (snapshot, local recording, zoom, quick tag,
// named tag, region snapshot) over the bottom of the playback window under
// the pointer. The page makes one with the window grid as parent and
// installs it as event filter on every window; the row itself is a
// Widget_Video_Controlbar owned by the grid. While the row shows it holds at
// most one application override cursor (the zoom or region cursor of the
// window's tool) and gives it back when the row goes.
class Widget_Playback_Controlbar : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Playback_Controlbar(Widget_Playback_Videos *parent);
    ~Widget_Playback_Controlbar() override;

    void setVideoGrid(Widget_Playback_Videos *grid) { videoGrid = grid; }

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Hides the row when it shows (no window plays any more).
    void hideBar();
    // Hides the row before the page shows its single-window view.
    void dismissBar();
    void setRecordIcon(bool recording);
    // Moves the row over the bottom of video; false when there is no window
    // or the main window keeps that band free.
    bool placeBar(Widget_Playback_Video *video);
    void refreshButtons(Widget_Playback_Video *video);
    void updateZoomButton();

    // The row is hidden once the pointer is neither on the window nor on the
    // row's overflow menu; the timer runs it every 500 ms.
    void hideTick();

    // The buttons, in the order the row shows them.
    enum Button { Snapshot, Record, Zoom, QuickTag, NamedTag, Region };
    SSToolButton *button(Button which) const;

    // For the page's tests.
    Widget_Video_Controlbar *controlBar() const;
    Widget_Playback_Video *hoveredVideo() const;
    QTimer *hideTimerForTest() const { return hideTimer; }
    bool holdsOverrideCursor() const { return cursor.isHeld(); }

public slots:
    void updateButtonStatus();

private:
    SSToolButton *makeButton(int tipId, const QString &image, bool checkable);
    void setButtonImage(SSToolButton *button, const QString &image);
    void videoEntered(Widget_Playback_Video *video);
    void videoLeft(Widget_Playback_Video *video);
    void videoResized();
    void showTagButtons(ktChannelData *channel);
    void hideRowAndCursor();
    QRect videoRect(const Widget_Playback_Video *video) const;
    QPoint pointerInGrid() const;
    // The window under the bar was selected before its tool runs.
    Widget_Playback_Video *selectHovered();

    bool filtering = false;
    QTimer *hideTimer = nullptr;
    SSToolButton *zoomButton = nullptr;
    SSToolButton *snapButton = nullptr;
    SSToolButton *regionButton = nullptr;
    SSToolButton *quickTagButton = nullptr;
    SSToolButton *namedTagButton = nullptr;
    SSToolButton *recordButton = nullptr;
    QPointer<Widget_Playback_Videos> videoGrid;
    QPointer<Widget_Playback_Video> hoverVideo;
    QPointer<Widget_Video_Controlbar> bar;
    OverrideCursorGuard cursor;
};
