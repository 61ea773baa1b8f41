#pragma once

#include <QList>
#include <QWidget>

class KTWidgetAction;
class QMenu;

// What the pane grids of both playback pages share: a grid layout without
// gaps, the context menu with its entries in menu order (play, stop,
// snapshot, record, fisheye, full screen), the record entry's two looks, the
// right click that sets the entries for the pane they act on before the menu
// opens, and the signals that tell the page what the user asked for.
class PlaybackPaneGrid : public QWidget
{
    Q_OBJECT
public:
    explicit PlaybackPaneGrid(QWidget *parent = nullptr);
    ~PlaybackPaneGrid() override;

    QMenu *contextMenu() const { return m_contextMenu; }
    QList<KTWidgetAction *> menuActions() const;

signals:
    void exitFullscreen();
    void openFisheyeRequest();
    void openFullscreenRequest(bool fullScreen);
    void onVideoPlayStateChange(bool playing);

protected:
    // Sets every entry for the pane the menu acts on.
    virtual void prepareEntries() = 0;
    void showRecordState(bool recording);
    void mouseReleaseEvent(QMouseEvent *event) override;

    QMenu *m_contextMenu = nullptr;
    KTWidgetAction *playAction = nullptr;
    KTWidgetAction *stopAction = nullptr;
    KTWidgetAction *snapshotAction = nullptr;
    KTWidgetAction *recordAction = nullptr;
    KTWidgetAction *fisheyeAction = nullptr;
    KTWidgetAction *fullScreenAction = nullptr;

private:
    KTWidgetAction *addMenuAction(int textId, const QString &icon);
};
