#pragma once

#include "widgets/playback/playbackpanegrid.h"

#include <QPointer>

class QGridLayout;
class QStackedWidget;
class Widget_Playback_Video;

// The grid that holds the playback windows of the remote playback page, with
// the windows' context menu and full screen. The page lays the windows out;
// the grid only carries the layout the page installs.
class Widget_Playback_Videos : public PlaybackPaneGrid
{
    Q_OBJECT
public:
    explicit Widget_Playback_Videos(QWidget *parent = nullptr);
    ~Widget_Playback_Videos() override;

    // The grid layout the page installed last (null before the first).
    QGridLayout *gridLayout() const;

    void toggleFullScreen();
    bool isFullScreenShown() const { return m_fullScreen; }
    // Enables the entries from a window's state: whether it plays, and
    // whether its last operation was other than normal play.
    void updateMenuActions(bool playing, bool notNormal);
    // Sets every entry's enabled state and texts for the window the menu acts
    // on, as a right click does before the menu opens.
    void prepareContextMenu();

    void setSyncMode(bool sync) { syncMode = sync; }
    void setSmartSearch(bool on) { smartSearch = on; }
    void setActiveVideo(Widget_Playback_Video *video) { m_activeVideo = video; }
    Widget_Playback_Video *activeVideo() const { return m_activeVideo; }

    bool syncMode = false;
    bool smartSearch = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void prepareEntries() override { prepareContextMenu(); }

private:
    void playActive();
    void stopActive();
    void snapshotActive();
    void recordActive();
    void fisheyeActive();
    void fullScreenFromMenu();

    QPointer<QStackedWidget> homeStack;
    QPointer<Widget_Playback_Video> m_activeVideo;
    bool m_fullScreen = false;
};
