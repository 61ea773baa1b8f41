#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class DevMsgDistributor;
class DeviceIteminfo;
class FaceOperateObj;
class KTApplyToDeviceModel;
class KTAttendanceDetailTableModel;
class KTAttendanceTableModel;
class KTChannelAlarmConfigTable;
class KTCruisePlans;
class KTCurUserRight;
class KTDevForCMSLogins;
class KTEMapsModel;
class KTEquipmentModel;
class KTFaceConfigDateBaseModel;
class KTFaceConfigModel;
class KTFaceModelConfiguration;
class KTLocalAlarmRecordFileInfoTable;
class KTLocalManualRecordFileInfoTable;
class KTLocalRecordFileInfosMng;
class KTLogTimer;
class KTPersonManagementModel;
class KTPicOperateObj;
class KTRepeatVisitorsTableModel;
class KTStyleSheet;
class KTUser;
class KtSplashScreen;
class LocalConfig;
class Model_MsgHelper;
class ktAccountTableModel;
class ktAttendanceConfigTable;
class ktAttentdanceSceneTable;
class ktChannelAlarm;
class ktChannelData;
class ktDelTreeModel;
class ktEventHandlingModel;
class ktLocalTreeModel;
class ktTreeModel;
class localrecordscheduleModelMng;

// Runs the schema upgrades of "base" in one task on its thread and returns when
// they are done.
void upgradeBaseSchema();
// Adds the log search indexes to an "Alarm" file made before them, in one task
// on its thread; returns when done.
void upgradeAlarmSchema();

// Creates, hands out and frees the application-wide objects. Start-up makes one
// locator; its objects are made in two batches, before and after login, and the
// start-up data loads as a chain of database tasks whose completion events the
// locator answers, until event 1039 tells the main window that the start-up
// views are loaded. Every getter returns null while its object does not exist.
//
// Every layer reaches the getters through this header, which names the types it
// hands out without including them. The creation, wiring and deletion live with
// the composition root in app/, the only folder that knows every area.
class Model_ServiceLocator : public QObject
{
    Q_OBJECT
public:
    // Type of the plain event posted to the main window at the end of the chain.
    static constexpr int ServicesLoadedEvent = 1039;

    explicit Model_ServiceLocator(QObject *parent = nullptr);
    ~Model_ServiceLocator() override;

    static void createCoreObjects(Model_ServiceLocator *locator);
    static void createObjects(Model_ServiceLocator *locator);
    static void startServices(Model_ServiceLocator *locator);
    static void loadAccounts();

    static void createLoginDevices(QObject *parent);
    static void setLoginDeviceInfo(QObject *parent, QString address, int port, QString user,
                                   QString password);
    static DeviceIteminfo *getLoginDevice();

    // Takes the user (null for none) and frees the one it replaces; returns the
    // new user's rights.
    static KTCurUserRight *setCurrentUser(KTUser *user);
    static KTUser *getCurrentUser();
    static KTCurUserRight *getCurrentUserRight();

    // Remembers the main window unless one is remembered already.
    static void setMainWindow(QObject *window);
    static QObject *getMainWindow();

    // Both deleted-device trees show the kept-channel list again.
    static void refreshDeletedChannelModels();
    static QList<ktChannelData *> &deletedChannels();

    static KTLogTimer *getLogTimer();
    static ktAccountTableModel *getAccountTableModel();
    static KTDevForCMSLogins *getDevLoginHistory();
    static Model_MsgHelper *getMsgHelper();
    static KTStyleSheet *getStyleSheet();
    static KTPersonManagementModel *getPersonManagementModel();
    static ktEventHandlingModel *getEventHandlingModel();
    static KTEquipmentModel *getEquipmentModel();
    static ktTreeModel *getTreeModel();
    static KTEMapsModel *getEMapsModel();
    static KTLocalRecordFileInfosMng *getLocalRecordFileInfosMng();
    static localrecordscheduleModelMng *getLocalRecordScheduleMng();
    static ktAttentdanceSceneTable *getAttendanceSceneTable();
    static ktAttendanceConfigTable *getAttendanceConfigTable();
    static KTLocalManualRecordFileInfoTable *getLocalManualRecordTable();
    static KTLocalAlarmRecordFileInfoTable *getLocalAlarmRecordTable();
    static DevMsgDistributor *getDevMsgDistributor();
    static KTCruisePlans *getCruisePlans();
    // The application-wide face operations hub, made on first use; owner is
    // the session that asked first (not a Qt parent: the locator owns it).
    static FaceOperateObj *getFaceOperateObj(DeviceIteminfo *owner = nullptr);
    static KTPicOperateObj *getPicOperateObj();
    static ktLocalTreeModel *getLocalTreeModel();
    static KtSplashScreen *getSplashScreen();
    static ktDelTreeModel *getDelTreeModel();
    static ktDelTreeModel *getSecondDelTreeModel();
    static LocalConfig *getLocalConfig();

    // Made on first use, never deleted by the locator.
    static KTApplyToDeviceModel &getApplyToDeviceModel();
    static KTAttendanceTableModel &getAttendanceTableModel();
    static KTAttendanceDetailTableModel &getAttendanceDetailTableModel();
    static KTFaceConfigDateBaseModel &getFaceConfigDateBaseModel();
    static KTFaceConfigModel &getFaceConfigModel();
    static KTFaceModelConfiguration &getFaceModelConfiguration();
    static KTRepeatVisitorsTableModel &getRepeatVisitorsTableModel();

    ktChannelAlarm *channelAlarm = nullptr;
    KTChannelAlarmConfigTable *channelAlarmConfigTable = nullptr;

protected:
    void customEvent(QEvent *event) override;

private:
    void channelsLoaded();
    void mapObjectsLoaded();
    void deletedChannelsLoaded();

    QElapsedTimer m_loadClock;
};
