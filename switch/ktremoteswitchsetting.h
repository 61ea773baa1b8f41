#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

class DeviceIteminfo;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class ktRemoteSwitchSettingAttriConfig;
class ktRemoteSwitchSettingInfo;
class ktRemoteSwitchSettingLog;
class ktRemoteSwitchSettingLongDistance;
class ktRemoteSwitchSettingNetWork;
class ktRemoteSwitchSettingPOEportConfig;
class ktRemoteSwitchSettingSysMain;
class ktRemoteSwitchSettingUser;
class ktSwitchBtn;

// The remote configuration of one managed switch, shown in a dialog frame: a
// navigation list on the left (Config, Net, Port, Log, User) and five pages,
// each with its own row of tab buttons. The window sends every request of the
// switch's HTTP interface through the device session's HTTP client and checks
// every reply the session hands back; the pages build the bodies and show the
// replies. After changes that break the session's login (password, address,
// restart) the window logs the switch in again.
class ktRemoteSwitchSetting : public Widget_DialogBase
{
    Q_OBJECT
public:
    // The request indices of the switch configuration; each reply comes back
    // with its index on DeviceIteminfo::sendSwitchRemoteSetting.
    enum Request : int {
        UserGet = 146,
        UserSet = 147,
        GeneralGet = 148,
        GeneralSet = 149,
        PortInfoGet = 150,
        PortInfoSet = 151,
        ResetSet = 152,
        RebootSet = 153,
        UpgradeToken = 154,
        UpgradeUpload = 155,
        LogSearch = 156,
        NetBaseGet = 157,
        NetBaseSet = 158,
        LogToken = 160,
        LogDownload = 161
    };

    // Time-outs of the requests in seconds: every JSON request and the log
    // download, and the firmware upload.
    static constexpr int RequestTimeout = 20;
    static constexpr int UploadTimeout = 120;
    // Seconds a probe of a restarting switch waits for its answer.
    static constexpr int ProbeTimeout = 2;

    explicit ktRemoteSwitchSetting(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~ktRemoteSwitchSetting() override;

    DeviceIteminfo *device() const { return m_device; }

    // The path a request index is posted to; empty for an index not sent here.
    static QString requestPath(int index);

    ktRemoteSwitchSettingInfo *informationPage() const;
    ktRemoteSwitchSettingSysMain *maintenancePage() const;
    ktRemoteSwitchSettingNetWork *networkPage() const;
    ktRemoteSwitchSettingAttriConfig *attributePage() const;
    ktRemoteSwitchSettingLongDistance *longDistancePage() const;
    ktRemoteSwitchSettingPOEportConfig *poePage() const;
    ktRemoteSwitchSettingLog *logPage() const;
    ktRemoteSwitchSettingUser *userPage() const;

public slots:
    // The reply check: notices for refusals and failed writes, every good
    // reply handed to the page that shows it.
    void AnalyseSwitchInfo(int index, QJsonObject obj, int res);
    void AnalyseSwitchUpgrade(QJsonObject obj);
    void GetBoardEndLog(QJsonObject obj);

    // The reads of a tab: 1 general and port information, 2 user, 5 network,
    // 6, 7 and 8 port information.
    void requestSettings(int kind);
    void SaveDevInfoRes();
    void SaveNetWorkInfoRes(QJsonObject obj);
    void SavePortInfoRes();
    void SearchSwitchLogRes();
    void sendChangePassword(QJsonObject obj);
    void restoreSlot(QJsonObject obj);
    void rebootSlot();
    // Asks the restarting switch for its general information.
    void probeSwitch();
    void upgradeSlot(QJsonObject obj);
    void DownLoadLogSlot();

    void CurItemWidget(QListWidgetItem *item);
    // Locks (true) or unlocks the "Information" and "Management" tabs.
    void setVisitTree(bool b);
    void loginCurDevice();
    void loginStatusSuccess();

private:
    struct View;

    void buildView();
    void addNavigationItem(const QString &iconName, const QString &caption, int type);
    void connectPages();
    void onTabClicked(ktSwitchBtn *button);
    void selectPortTab(ktSwitchBtn *selected);
    bool canSend() const;
    void post(int index, const QJsonObject &body);
    void dispatchReply(int index, const QJsonObject &obj);
    void reportRefusal(int index, const QJsonObject &obj);
    void passwordChanged();
    void networkChanged();
    void storeDevice();
    void saveDownloadedLog(const QJsonObject &obj);

    View *m_view = nullptr;
    QPointer<DeviceIteminfo> m_device;
};
