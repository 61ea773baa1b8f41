#pragma once

#include "core/noticekind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class PreViewFaceListItem;
class QAction;
class QMenu;
class QTimer;
class Widget_Playback_Fisheye;
class ktChannelData;

// The column of face alarm cards beside the live view, newest on top and at
// most MaxRows of them. It takes the records the application-wide face hub
// reads back from disk, and offers per card: play the recording around the
// event, enrol an unmatched face into a group, edit a matched person, show
// the details. While the operator works with the list the hub's hand-over is
// paused, so that cards do not move under the pointer.
class PreViewFaceList : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int MaxRows = 200;
    // How long a playback window may search before it is given up, beyond
    // the window's own search time-out.
    static constexpr int DefaultPlaybackGuardMs = 100000;

    explicit PreViewFaceList(QWidget *parent = nullptr);
    ~PreViewFaceList() override;

    bool isDeviceListed(const QJsonObject &record) const;
    void playCardRecording();

    PreViewFaceListItem *cardAt(int row) const;
    PreViewFaceListItem *currentCard() const;
    QJsonObject currentRecord() const { return m_curRecord; }
    QMenu *cardMenu() const { return m_menu; }
    // The playback window searching or shown; null when there is none.
    Widget_Playback_Fisheye *playbackWindow() const;

    // --- Seams for tests; each defaults to the real service.
    // Answers a dialog in place of the operator (see runDialogContent).
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    // The channels of a device with a channel number.
    using ChannelFinder = std::function<QList<ktChannelData *>(DeviceIteminfo *device, int channelNo)>;
    void setChannelFinder(ChannelFinder finder) { m_channelFinder = std::move(finder); }
    // Starts the window's record search (searchRecFile).
    using SearchStarter =
        std::function<void(Widget_Playback_Fisheye *window, ktChannelData *channel, QDateTime begin, QDateTime end)>;
    void setSearchStarter(SearchStarter starter) { m_searchStarter = std::move(starter); }
    void setPlaybackGuardMs(int ms) { m_playbackGuardMs = ms; }
    // Shows a notice by its UI text id (the toast service by default).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }

public slots:
    void receiveFaceAlarm(QJsonObject obj);
    void removeFaceListByDev(DeviceIteminfo *device);
    void slotAdd();
    void slotModifyInfo();
    void slotShowInfo();

signals:
    void mouseMoveinList();
    void mouseMoveoutList();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void removeRow(int row);
    void forgetDeviceWhenGone(DeviceIteminfo *device);
    void removeCardsOfGoneDevices();
    int runDialog(QWidget *content, const QString &title, const std::function<void()> &beforeFree = {});
    void onRecordSearchEnded(bool found);
    void endPlayback();
    // The pause that a menu or an action holds ends here.
    void endWork();
    void showNotice(int textId, NoticeKind kind);

    QPointer<PreViewFaceListItem> m_curItem;
    QJsonObject m_curRecord;
    QMenu *m_menu = nullptr;
    QAction *m_actPlay = nullptr;
    QAction *m_actModify = nullptr;
    QAction *m_actAdd = nullptr;
    QAction *m_actShow = nullptr;
    // An open menu or a running action: leaving the list does not resume.
    bool m_working = false;
    QList<QPointer<DeviceIteminfo>> m_watchedDevices;

    QPointer<Widget_Playback_Fisheye> m_player;
    QTimer *m_playbackGuard = nullptr;
    int m_playbackGuardMs = DefaultPlaybackGuardMs;

    DialogRunner m_runner;
    ChannelFinder m_channelFinder;
    SearchStarter m_searchStarter;
    NoticeSink m_noticeSink;
};
