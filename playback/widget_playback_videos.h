#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class KTWidgetAction;
class QGridLayout;
class QMenu;
class QStackedWidget;
class Widget_Playback_Video;

// The grid that holds the playback windows of the remote playback page, with
// the windows' context menu and full screen. The page lays the windows out;
// the grid only carries the layout the page installs.
class Widget_Playback_Videos : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Playback_Videos(QWidget *parent = nullptr);
    ~Widget_Playback_Videos() override;

    // The grid layout the page installed last (null before the first).
    QGridLayout *gridLayout() const;
    QMenu *contextMenu() const { return m_contextMenu; }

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

    // The menu's entries in menu order: play, stop, snapshot, record,
    // fisheye, full screen.
    QList<KTWidgetAction *> menuActions() const;

    bool syncMode = false;
    bool smartSearch = false;

signals:
    void exitFullscreen();
    void openFisheyeRequest();
    void openFullscreenRequest(bool fullScreen);
    void onVideoPlayStateChange(bool playing);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    KTWidgetAction *addMenuAction(int textId, const QString &icon);
    void showRecordState(bool recording);
    void playActive();
    void stopActive();
    void snapshotActive();
    void recordActive();
    void fisheyeActive();
    void fullScreenFromMenu();

    QPointer<QStackedWidget> homeStack;
    QPointer<Widget_Playback_Video> m_activeVideo;
    QMenu *m_contextMenu = nullptr;
    KTWidgetAction *playAction = nullptr;
    KTWidgetAction *stopAction = nullptr;
    KTWidgetAction *snapshotAction = nullptr;
    KTWidgetAction *recordAction = nullptr;
    KTWidgetAction *fisheyeAction = nullptr;
    KTWidgetAction *fullScreenAction = nullptr;
    bool m_fullScreen = false;
};
