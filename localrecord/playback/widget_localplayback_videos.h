#pragma once

#include "widgets/playback/playbackpanegrid.h"

#include <QPointer>

class QStackedWidget;
class Widget_LocalPlayback_Video;

// The grid that holds the panes of the local playback page. It offers the
// right-click menu for the page's current pane, goes full screen and back
// (also with Escape), and tells the page what the user asked for by signals;
// the page lays the panes out in the grid's layout.
class Widget_LocalPlayback_Videos : public PlaybackPaneGrid
{
    Q_OBJECT
public:
    explicit Widget_LocalPlayback_Videos(QWidget *parent = nullptr);
    ~Widget_LocalPlayback_Videos() override;

    // Written by the page: its synchronous mode and its current pane.
    void setSync(bool on) { sync = on; }
    bool isSync() const { return sync; }
    void setCurrentPane(Widget_LocalPlayback_Video *pane) { currentPane = pane; }
    Widget_LocalPlayback_Video *currentPaneShown() const { return currentPane.data(); }

    void toggleFullScreen();
    bool isFullScreen() const { return fullScreen; }
    // Enables the menu entries for a playing or a stopped pane.
    void updateActions(bool playing);
    // Sets every entry for the current pane, as a right click does before the
    // menu opens.
    void prepareMenu();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void prepareEntries() override { prepareMenu(); }

private:
    void playCurrent();
    void stopCurrent();
    void snapshotCurrent();
    void recordCurrent();
    void fisheyeCurrent();
    void fullScreenFromMenu();

    bool fullScreen = false;
    bool sync = false;
    QPointer<QStackedWidget> stackParent;
    QPointer<Widget_LocalPlayback_Video> currentPane;
};
