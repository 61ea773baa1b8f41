#pragma once

#include "ai/occupancy/displaynumbar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class DeviceIteminfo;
class FaceOperateObj;
class KTVideoScreenLayoutMenu;
class QKeyEvent;
class QResizeEvent;
class KTXPComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;
class SSToolButton;
class ktAISceneScreen;
class ktChannelData;
class ktSceneAdvertising;
class ktSceneGroupEmap;
class ktSceneSingleEmap;
class NotCurrentMark;


// The live page of the occupancy window: the counted channels of one AI
// recorder as video cells with counter overlays (channel mode) or one channel
// group at a time as cells or as the group's e-map (group mode); on the right
// the counter panel, which can go full screen or become the advertising view,
// and the day's hourly table. Replies reach it through the window; pushed
// reports straight from the device's AI hub.
class ktSceneGroupChannel : public QWidget
{
    Q_OBJECT

public:
    explicit ktSceneGroupChannel(QWidget *parent = nullptr);
    ~ktSceneGroupChannel() override;

    // Binds a device (null unbinds). The previous device's screens, groups,
    // statistics and counters go first; a device that is not logged in
    // leaves the page empty and unbound.
    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const;
    // The window calls this when a device is being deleted: when it is the
    // bound one, the page lets go of it (cells close their streams) at once.
    void deviceDeleted(qulonglong deviceId);

    // 0 channel mode, 1 group mode; other values do nothing.
    void setMode(int mode);
    int mode() const;
    void setOverlaysVisible(bool visible);
    void setToolsVisible(bool visible);

    // Replies routed by the window.
    void applyRealTimeReply(const QJsonObject &reply, bool pageCurrent);
    void analyseGroupEmapCCScenario(const QJsonObject &reply);
    void applyDayStatistics(const QJsonObject &reply);
    // The window's image cache (name to base64 text), the answer to togetImage.
    void setAdvertisingImages(const QMap<QString, QByteArray> &images);

    void showGroup(qint64 groupId);
    void getCCGroupEmap();
    void fillStatisticsTable();
    void applyCounterPanelStyle();

    // The bound device went away (caption: why, since when): every count of
    // the panel, the cells and the advertising view reads "—", the panel's
    // guidance gives way to the caption, and the panel and the day table are
    // marked. false: the last values show again, live, until the device's
    // next answer replaces them.
    void setNotCurrent(bool on, const QString &caption = QString());
    bool isNotCurrent() const { return m_notCurrent; }

    // The group shown by the page: the combo's current item's id, -1 without one.
    qint64 currentGroupId() const;
    bool isFullScreen() const { return m_fullScreen; }

    // Where the device's channels come from: the device tree unless a test
    // hands its own.
    using ChannelSource = std::function<QList<ktChannelData *>(qulonglong deviceId)>;
    void setChannelSource(ChannelSource source) { m_channelSource = std::move(source); }

    ktAISceneScreen *channelScreen() const { return m_ChannelScreen; }
    ktAISceneScreen *groupScreen() const { return m_GroupScreen; }
    ktSceneGroupEmap *groupEmap() const { return m_GroupEMap; }
    ktSceneSingleEmap *emapHolder() const { return m_emapHolder; }
    ktSceneAdvertising *advertising() const { return m_pWidAdvertising; }
    KTVideoScreenLayoutMenu *layoutMenu() const { return m_layoutMenu.get(); }

public slots:
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void windowBaseMoveRes();
    // Shows a record in the counter panel (and the advertising view).
    void setnumber(const displayNumbar &number);
    void analyseAppealobj(QJsonObject obj);
    void changeCurGroup(int index);
    void SetCCGroupEmap();
    void onClickedAdvertising();
    void ImageConfigChangeSlot(bool Advertising, bool nokeep, int time);
    void onShowInfoClicked();
    void onClearAllClicked();
    void onClearOneClicked();

signals:
    void startWaitsig(QWidget *parent);
    void togetImage();
    void toSetupWidget();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Leaves full screen once the event asking for it has been delivered.
    void leaveFullScreenSoon();
    void fitCounterPanel(const QSize &room);
    void shrinkCounterPanelToRoom();
    void styleCounterPanel(bool large);
    // The caption, prompt and counts keep the room of their widest texts in
    // the page: the panel and the cells beside it keep their widths.
    void keepCaptionRoom();
    int largePx(int px) const;
    void buildForm();
    void buildCounterPanel();
    void setupCounterPanel();
    void connectForm();
    void showMapView();
    void showLiveView();
    void wirePaging(ktAISceneScreen *screen);
    ktAISceneScreen *currentScreen() const;
    bool mapOnView() const;
    bool groupMode() const;
    void applyAvailableStyle(bool red);
    QList<ktChannelData *> deviceChannels(const QList<qint64> &numbers) const;
    void rebuildGroupCombo(const QMap<qint64, QString> &names);
    void emptyDeviceState();
    int layoutMenuLimit() const;
    void ensureLayoutMenu();
    void onPageInfo(ktAISceneScreen *screen, int pageIndex, int pageCount);
    void leaveFullScreen();
    void enterFullScreen(QWidget *widget);

    // Left column.
    QStackedWidget *stackedWidget_2 = nullptr;
    ktAISceneScreen *m_ChannelScreen = nullptr;
    QLabel *m_pLabGroup = nullptr;
    KTXPComboBox *m_pComGroup = nullptr;
    QLabel *m_pLabMode = nullptr;
    QToolButton *m_pBtnLive = nullptr;
    QToolButton *m_pBtnMap = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    ktAISceneScreen *m_GroupScreen = nullptr;
    ktSceneGroupEmap *m_GroupEMap = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    SSToolButton *m_pBtnPrve = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnShowInfo = nullptr;
    SSToolButton *m_pBtnClearOne = nullptr;
    SSToolButton *m_pBtnClearAll = nullptr;

    // Right column.
    QStackedWidget *stackedWidget_3 = nullptr;
    QWidget *m_pWidDisplay = nullptr;
    ktSceneAdvertising *m_pWidAdvertising = nullptr;
    QTableView *m_DatatableView = nullptr;
    QLabel *m_pLabCh = nullptr;
    SSToolButton *m_pBtnadvertising = nullptr;
    QLabel *m_pLabIcon = nullptr;
    QLabel *m_pLabPlease = nullptr;
    QLabel *m_pIntAvailable = nullptr;
    QLabel *m_pLabAvailable = nullptr;
    QLabel *m_pIntStay = nullptr;
    QLabel *m_pIntEnter = nullptr;
    QLabel *m_pIntExit = nullptr;
    QLabel *m_pLabStay = nullptr;
    QLabel *m_pLabEnter = nullptr;
    QLabel *m_pLabExit = nullptr;

    // Page state.
    QPointer<DeviceIteminfo> m_device;
    QPointer<FaceOperateObj> m_faceHub;
    bool m_showInfo = true;
    QMap<qint64, QString> m_groupNames;
    QMap<qint64, QJsonObject> m_groupRecords;
    // The counters of the shown group's channels, by channel number.
    QMap<qint64, displayNumbar> m_groupChannelRecords;
    std::unique_ptr<KTVideoScreenLayoutMenu> m_layoutMenu;
    int m_layoutMenuLimit = 0;
    ktSceneSingleEmap *m_emapHolder = nullptr;
    ktAISceneScreen *m_pagedScreen = nullptr;
    ChannelSource m_channelSource;

    // Counter panel and day table.
    bool m_fullScreen = false;
    // The counter caption's width in the page, kept while in full screen.
    int m_captionRoom = 0;
    bool m_advertisingOn = false;
    QStackedWidget *m_fullScreenHost = nullptr;
    QWidget *m_fullScreenWidget = nullptr;
    int m_fullScreenIndex = 0;
    bool m_leavePending = false;
    // The full-screen panel's large type, shrunk to fit the screen it goes to.
    double m_panelScale = 1.0;
    QSize m_panelRoom;
    QString m_iconName;
    // What the panel shows while the device is away, and what it showed
    // before.
    bool m_notCurrent = false;
    displayNumbar m_shownNumber;
    // The counters of the first channel of the last real-time reply or
    // pushed report: what the panel shows in channel mode.
    displayNumbar m_firstChannelCounters;
    QString m_promptBeforeOffline;
    NotCurrentMark *m_panelMark = nullptr;
    NotCurrentMark *m_tableMark = nullptr;
    QMap<qint64, QJsonArray> m_channelHours;
    QMap<qint64, QJsonArray> m_groupHours;
    QStandardItemModel *m_statisticsModel = nullptr;
};
