#pragma once

#include <QFrame>
#include <QVector>

class QAction;
class QGridLayout;
class QMenu;
class Widget_Playback_Video;

// The grid that holds the playback windows of the remote playback page, with
// the windows' context menu and full screen.
class Widget_Playback_Videos : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Playback_Videos(QWidget *parent = nullptr);
    ~Widget_Playback_Videos() override;

    QGridLayout *gridLayout() const { return m_layout; }
    QMenu *contextMenu() const { return m_contextMenu; }
    void toggleFullScreen();
    bool isFullScreenShown() const { return m_fullScreen; }
    void updateMenuActions(bool playing, bool notNormal);
    void setSyncMode(bool sync) { syncMode = sync; }
    bool syncMode = false;

signals:
    // The context menu's entries, for the page to act on the current window.
    void playRequested();
    void stopRequested();
    void snapshotRequested();
    void recordRequested();
    void fisheyeRequested();
    void fullScreenChanged(bool fullScreen);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QGridLayout *m_layout = nullptr;
    QMenu *m_contextMenu = nullptr;
    QAction *m_play = nullptr;
    QAction *m_stop = nullptr;
    QAction *m_snapshot = nullptr;
    QAction *m_record = nullptr;
    QAction *m_fisheye = nullptr;
    QAction *m_fullScreenAction = nullptr;
    bool m_fullScreen = false;
    QWidget *m_parentBeforeFullScreen = nullptr;
};
