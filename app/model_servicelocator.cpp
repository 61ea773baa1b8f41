#include "core/model_servicelocator.h"

#include "accounts/ktaccounttablemodel.h"
#include "accounts/ktdevforcmslogins.h"
#include "accounts/ktdevforcmslogintable.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktattendancedetailtablemodel.h"
#include "ai/attendance/ktattendancetablemodel.h"
#include "ai/attendance/ktattentdancescenetable.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktfaceconfigdatebasemodel.h"
#include "ai/library/ktfaceconfigmodel.h"
#include "ai/library/ktfacemodelconfiguration.h"
#include "ai/visitors/ktrepeatvisitorstablemodel.h"
#include "app/applogging.h"
#include "app/devicesessionservices.h"
#include "app/ktsizewidget.h"
#include "app/ktsplashscreen.h"
#include "app/treemodelservices.h"
#include "comm/deviceiteminfo.h"
#include "emap/ktemapobjecttable.h"
#include "emap/ktemapsmodel.h"
#include "localrecord/playback/ktdeltreemodel.h"
#include "localrecord/playback/ktlocaltreemodel.h"
#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfosmng.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktgrouptable.h"
#include "model/kttreemodel.h"
#include "playback/ktpicoperateobj.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/ktcruiseplantable.h"
#include "preview/views/kttreeviewtable.h"
#include "preview/views/ktviewtable.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/devicepassword/deviceloginid.h"
#include "services/ktcuruserright.h"
#include "services/ktdelgroupchannel.h"
#include "services/ktequipmentmodel.h"
#include "services/ktequipmenttable.h"
#include "services/ktlog.h"
#include "services/ktlogsearch.h"
#include "services/ktlogtimer.h"
#include "settings/widget_config_general.h"
#include "storage/brands.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "switch/kteventhandlingmodel.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_channel_modify.h"
#include "widgets/ktstylesheet.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The process-wide slots: null until the creating operation fills them, null
// again once the locator has deleted their object.
struct LocatorSlots
{
    KTLogTimer *logTimer = nullptr;
    ktAccountTableModel *accountModel = nullptr;
    KTDevForCMSLogins *devLoginHistory = nullptr;
    DeviceIteminfo *loginDevice = nullptr;
    DeviceIteminfo *spareLoginDevice = nullptr;
    Model_MsgHelper *msgHelper = nullptr;
    KTStyleSheet *styleSheet = nullptr;
    KTPersonManagementModel *personModel = nullptr;
    ktEventHandlingModel *eventHandlingModel = nullptr;
    KTEquipmentModel *equipmentModel = nullptr;
    ktTreeModel *treeModel = nullptr;
    KTEMapsModel *emapsModel = nullptr;
    KTLocalRecordFileInfosMng *recordFileInfosMng = nullptr;
    localrecordscheduleModelMng *recordScheduleMng = nullptr;
    ktAttentdanceSceneTable *attendanceSceneTable = nullptr;
    ktAttendanceConfigTable *attendanceConfigTable = nullptr;
    KTLocalManualRecordFileInfoTable *manualRecordTable = nullptr;
    KTLocalAlarmRecordFileInfoTable *alarmRecordTable = nullptr;
    DevMsgDistributor *devMsgDistributor = nullptr;
    KTCruisePlans *cruisePlans = nullptr;
    FaceOperateObj *faceOperateObj = nullptr;
    KTPicOperateObj *picOperateObj = nullptr;
    ktLocalTreeModel *localTreeModel = nullptr;
    KtSplashScreen *splashScreen = nullptr;
    ktDelTreeModel *delTreeModel = nullptr;
    ktDelTreeModel *secondDelTreeModel = nullptr;
    KTUser *currentUser = nullptr;
    KTCurUserRight *currentUserRight = nullptr;
    QPointer<QObject> mainWindow;
    QList<ktChannelData *> deletedChannels;
};

LocatorSlots &locatorSlots()
{
    static LocatorSlots store;
    return store;
}

template<typename T>
void deleteSlot(T *&slot)
{
    delete slot;
    slot = nullptr;
}

bool clientAccountMode()
{
    return deviceLoginMode == 0;
}

} // namespace

void upgradeBaseSchema()
{
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([](ktDataBase *db) {
        QSqlQuery query(*db->database());
        const bool begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun)
            qWarning() << "upgradeBaseSchema: BEGIN IMMEDIATE" << query.lastError().text();
        KTEmapObjectTable::upgradeSchema(&query);
        KTEquipmentTable::upgradeSchema(&query);
        ktgroupTable::repairGrpObjTable(&query);
        KTDevForCMSLoginTable::upgradeSchema(&query);
        KTUserTable::repairUserTable(&query);
        KTDelGroupChannel::upgradeSchema(&query);
        KTCruisePlanTable::upgradeSchema(&query);
        KTViewTable::upgradeSchema(&query);
        KTTreeViewTable::upgradeSchema(&query);
        ktAttendanceConfigTable::upgradeSchema(&query);
        ktAttentdanceSceneTable::upgradeSchema(&query);
        KTPersonnelManagementTable::upgradeSchema(&query);
        ktPersonelFillCheckTable::upgradeSchema(&query);
        if (begun && !query.exec(QStringLiteral("COMMIT")))
            qWarning() << "upgradeBaseSchema: COMMIT" << query.lastError().text();
    });
}

void upgradeAlarmSchema()
{
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        const bool begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun)
            qWarning() << "upgradeAlarmSchema: BEGIN IMMEDIATE" << query.lastError().text();
        for (const QString &statement : LogSearch::indexStatements()) {
            if (!query.exec(statement))
                qWarning() << "upgradeAlarmSchema:" << query.lastError().text();
        }
        if (begun && !query.exec(QStringLiteral("COMMIT")))
            qWarning() << "upgradeAlarmSchema: COMMIT" << query.lastError().text();
    });
}

Model_ServiceLocator::Model_ServiceLocator(QObject *parent)
    : QObject(parent),
      channelAlarm(new ktChannelAlarm),
      channelAlarmConfigTable(new KTChannelAlarmConfigTable)
{
}

Model_ServiceLocator::~Model_ServiceLocator()
{
    LocatorSlots &s = locatorSlots();
    deleteSlot(s.accountModel);
    deleteSlot(s.devLoginHistory);
    deleteSlot(s.loginDevice);
    deleteSlot(s.spareLoginDevice);
    deleteSlot(s.msgHelper);
    deleteSlot(s.styleSheet);
    deleteSlot(s.personModel);
    deleteSlot(s.equipmentModel);
    deleteSlot(s.treeModel);
    deleteSlot(s.emapsModel);
    deleteSlot(s.recordFileInfosMng);
    deleteSlot(s.recordScheduleMng);
    deleteSlot(s.attendanceSceneTable);
    deleteSlot(s.attendanceConfigTable);
    deleteSlot(s.manualRecordTable);
    deleteSlot(s.alarmRecordTable);
    deleteSlot(s.devMsgDistributor);
    deleteSlot(s.cruisePlans);
    deleteSlot(s.faceOperateObj);
    deleteSlot(s.picOperateObj);
    deleteSlot(s.localTreeModel);
    deleteSlot(s.splashScreen);
    delete channelAlarmConfigTable;
    channelAlarmConfigTable = nullptr;
    delete channelAlarm;
    channelAlarm = nullptr;
    // The log timer and the switch event model go with the locator's children;
    // their slots must not outlive them.
    s.logTimer = nullptr;
    s.eventHandlingModel = nullptr;
    s.mainWindow.clear();
}

void Model_ServiceLocator::createCoreObjects(Model_ServiceLocator *locator)
{
    LocatorSlots &s = locatorSlots();
    DeviceSessionServices::install();
    TreeModelServices::install();
    // The tree and the shared widgets reach the device list and the log, which
    // sit above them, through these.
    ktChannelData::setDeviceLookup([](qulonglong deviceId) -> DeviceIteminfo * {
        KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
        return devices != nullptr ? devices->findDeviceById(deviceId) : nullptr;
    });
    widget_channel_modify::setModifiedLog(
        [](ktChannelData *channel) { KTLog::instance()->logChannelModified(channel); });
    // The log searches name the accounts of the account list, made below.
    LogSearch::setAccountNameReader([]() -> QHash<qint64, QString> {
        const ktAccountTableModel *accounts = Model_ServiceLocator::getAccountTableModel();
        return accounts != nullptr ? accounts->accountNames() : QHash<qint64, QString>();
    });
    // The decoder count is offered only with a graphics adapter of large video memory.
    Widget_Config_General::setVideoMemoryProbe(
        [] { return KTSizeWidget::instance()->hasLargeVideoMemoryAdapter(); });
    if (!s.logTimer)
        s.logTimer = new KTLogTimer(locator);
    if (!s.accountModel)
        s.accountModel = new ktAccountTableModel(locator);
    if (!s.devLoginHistory)
        s.devLoginHistory = new KTDevForCMSLogins(locator);
    createLoginDevices(locator);
    if (!s.msgHelper)
        s.msgHelper = new Model_MsgHelper(nullptr);
    if (!s.styleSheet)
        s.styleSheet = new KTStyleSheet(locator);
    if (!s.personModel)
        s.personModel = new KTPersonManagementModel(locator);
    if (!s.eventHandlingModel)
        s.eventHandlingModel = new ktEventHandlingModel(locator);
}

void Model_ServiceLocator::createObjects(Model_ServiceLocator *locator)
{
    LocatorSlots &s = locatorSlots();
    if (clientAccountMode()) {
        if (!s.equipmentModel)
            s.equipmentModel = new KTEquipmentModel(locator);
        if (!s.treeModel)
            s.treeModel = new ktTreeModel(locator);
        if (!s.emapsModel)
            s.emapsModel = new KTEMapsModel(locator);
        if (!s.recordFileInfosMng)
            s.recordFileInfosMng = new KTLocalRecordFileInfosMng(locator);
        if (!s.recordScheduleMng)
            s.recordScheduleMng = new localrecordscheduleModelMng(locator);
        if (!s.attendanceSceneTable)
            s.attendanceSceneTable = new ktAttentdanceSceneTable;
        if (!s.attendanceConfigTable)
            s.attendanceConfigTable = new ktAttendanceConfigTable;
    }
    if (!s.manualRecordTable)
        s.manualRecordTable = new KTLocalManualRecordFileInfoTable;
    if (!s.alarmRecordTable)
        s.alarmRecordTable = new KTLocalAlarmRecordFileInfoTable;
    if (!s.devMsgDistributor)
        s.devMsgDistributor = new DevMsgDistributor(locator);
    if (!s.cruisePlans)
        s.cruisePlans = new KTCruisePlans(locator);
    createChannelIcons();
    // Owned by the locator (deleted with its other services), never a Qt
    // child of anything that may go earlier.
    if (!s.faceOperateObj)
        s.faceOperateObj = new FaceOperateObj(nullptr);
    if (!s.picOperateObj)
        s.picOperateObj = new KTPicOperateObj(locator);
    createMapIconsAndImages();
    if (!s.localTreeModel)
        s.localTreeModel = new ktLocalTreeModel(locator);
    if (!s.splashScreen)
        s.splashScreen = new KtSplashScreen(nullptr);
}

void Model_ServiceLocator::startServices(Model_ServiceLocator *locator)
{
    LocatorSlots &s = locatorSlots();
    locator->m_loadClock.start();
    locator->channelAlarm->loadConfigs();
    if (s.equipmentModel)
        s.equipmentModel->loadDevices(locator);
    if (s.treeModel)
        s.treeModel->loadFromDatabase(locator);
    KTDelGroupChannel::load(&s.deletedChannels, locator, 0, 0);
}

void Model_ServiceLocator::loadAccounts()
{
    if (ktAccountTableModel *model = locatorSlots().accountModel)
        model->loadUsers();
}

void Model_ServiceLocator::createLoginDevices(QObject *parent)
{
    LocatorSlots &s = locatorSlots();
    if (!s.loginDevice)
        s.loginDevice = new DeviceIteminfo(false, parent);
    if (!s.spareLoginDevice)
        s.spareLoginDevice = new DeviceIteminfo(false, parent);
}

void Model_ServiceLocator::setLoginDeviceInfo(QObject *parent, QString address, int port,
                                              QString user, QString password)
{
    Q_UNUSED(parent)
    LocatorSlots &s = locatorSlots();
    address.remove(QLatin1Char(' '));
    int loginType = 0;
    QString idText;
    if (!Brands::customer001()) {
        idText = address;
        classifyDeviceLoginId(idText, port, loginType);
    }
    const auto fill = [&](DeviceIteminfo *device) {
        device->Address = address;
        device->P2PID = address;
        device->Port = static_cast<quint16>(port);
        device->User = user;
        device->Password = password;
        device->LoginType = loginType;
        device->FactoryType = 0;
    };
    if (s.spareLoginDevice)
        fill(s.spareLoginDevice);
    if (s.loginDevice) {
        fill(s.loginDevice);
        s.loginDevice->DeviceID = idText;
    }
}

DeviceIteminfo *Model_ServiceLocator::getLoginDevice()
{
    const LocatorSlots &s = locatorSlots();
    return s.loginDevice ? s.loginDevice : s.spareLoginDevice;
}

KTCurUserRight *Model_ServiceLocator::setCurrentUser(KTUser *user)
{
    LocatorSlots &s = locatorSlots();
    if (s.currentUserRight) {
        s.currentUserRight->setParent(nullptr);
        delete s.currentUserRight;
    }
    // The locator owns the current user: the one replaced is freed.
    if (s.currentUser != user)
        delete s.currentUser;
    s.currentUser = user;
    s.currentUserRight = new KTCurUserRight(user);
    return s.currentUserRight;
}

KTUser *Model_ServiceLocator::getCurrentUser() { return locatorSlots().currentUser; }
KTCurUserRight *Model_ServiceLocator::getCurrentUserRight() { return locatorSlots().currentUserRight; }

void Model_ServiceLocator::setMainWindow(QObject *window)
{
    LocatorSlots &s = locatorSlots();
    if (!s.mainWindow)
        s.mainWindow = window;
}

QObject *Model_ServiceLocator::getMainWindow() { return locatorSlots().mainWindow.data(); }

QList<ktChannelData *> &Model_ServiceLocator::deletedChannels() { return locatorSlots().deletedChannels; }

void Model_ServiceLocator::refreshDeletedChannelModels()
{
    LocatorSlots &s = locatorSlots();
    // Before the load has finished there is no model yet: it is made from the
    // whole list when the load reports.
    if (s.secondDelTreeModel)
        s.secondDelTreeModel->setDeletedChannels(s.deletedChannels);
    if (s.delTreeModel)
        s.delTreeModel->setDeletedChannels(s.deletedChannels);
}

KTLogTimer *Model_ServiceLocator::getLogTimer() { return locatorSlots().logTimer; }
ktAccountTableModel *Model_ServiceLocator::getAccountTableModel() { return locatorSlots().accountModel; }
KTDevForCMSLogins *Model_ServiceLocator::getDevLoginHistory() { return locatorSlots().devLoginHistory; }
Model_MsgHelper *Model_ServiceLocator::getMsgHelper() { return locatorSlots().msgHelper; }
KTStyleSheet *Model_ServiceLocator::getStyleSheet() { return locatorSlots().styleSheet; }
KTPersonManagementModel *Model_ServiceLocator::getPersonManagementModel() { return locatorSlots().personModel; }
ktEventHandlingModel *Model_ServiceLocator::getEventHandlingModel() { return locatorSlots().eventHandlingModel; }
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel() { return locatorSlots().equipmentModel; }
ktTreeModel *Model_ServiceLocator::getTreeModel() { return locatorSlots().treeModel; }
KTEMapsModel *Model_ServiceLocator::getEMapsModel() { return locatorSlots().emapsModel; }
KTLocalRecordFileInfosMng *Model_ServiceLocator::getLocalRecordFileInfosMng() { return locatorSlots().recordFileInfosMng; }
localrecordscheduleModelMng *Model_ServiceLocator::getLocalRecordScheduleMng() { return locatorSlots().recordScheduleMng; }
ktAttentdanceSceneTable *Model_ServiceLocator::getAttendanceSceneTable() { return locatorSlots().attendanceSceneTable; }
ktAttendanceConfigTable *Model_ServiceLocator::getAttendanceConfigTable() { return locatorSlots().attendanceConfigTable; }
KTLocalManualRecordFileInfoTable *Model_ServiceLocator::getLocalManualRecordTable() { return locatorSlots().manualRecordTable; }
KTLocalAlarmRecordFileInfoTable *Model_ServiceLocator::getLocalAlarmRecordTable() { return locatorSlots().alarmRecordTable; }
DevMsgDistributor *Model_ServiceLocator::getDevMsgDistributor() { return locatorSlots().devMsgDistributor; }
KTCruisePlans *Model_ServiceLocator::getCruisePlans() { return locatorSlots().cruisePlans; }
KTPicOperateObj *Model_ServiceLocator::getPicOperateObj() { return locatorSlots().picOperateObj; }
ktLocalTreeModel *Model_ServiceLocator::getLocalTreeModel() { return locatorSlots().localTreeModel; }
KtSplashScreen *Model_ServiceLocator::getSplashScreen() { return locatorSlots().splashScreen; }
ktDelTreeModel *Model_ServiceLocator::getDelTreeModel() { return locatorSlots().delTreeModel; }
ktDelTreeModel *Model_ServiceLocator::getSecondDelTreeModel() { return locatorSlots().secondDelTreeModel; }
LocalConfig *Model_ServiceLocator::getLocalConfig() { return LocalConfig::instance(); }

FaceOperateObj *Model_ServiceLocator::getFaceOperateObj(DeviceIteminfo *owner)
{
    LocatorSlots &s = locatorSlots();
    if (!s.faceOperateObj)
        s.faceOperateObj = new FaceOperateObj(owner);
    return s.faceOperateObj;
}

KTApplyToDeviceModel &Model_ServiceLocator::getApplyToDeviceModel()
{
    static KTApplyToDeviceModel model;
    return model;
}

KTAttendanceTableModel &Model_ServiceLocator::getAttendanceTableModel()
{
    static KTAttendanceTableModel model;
    return model;
}

KTAttendanceDetailTableModel &Model_ServiceLocator::getAttendanceDetailTableModel()
{
    static KTAttendanceDetailTableModel model;
    return model;
}

KTFaceConfigDateBaseModel &Model_ServiceLocator::getFaceConfigDateBaseModel()
{
    static KTFaceConfigDateBaseModel model;
    return model;
}

KTFaceConfigModel &Model_ServiceLocator::getFaceConfigModel()
{
    static KTFaceConfigModel model;
    return model;
}

KTFaceModelConfiguration &Model_ServiceLocator::getFaceModelConfiguration()
{
    static KTFaceModelConfiguration model;
    return model;
}

KTRepeatVisitorsTableModel &Model_ServiceLocator::getRepeatVisitorsTableModel()
{
    static KTRepeatVisitorsTableModel model;
    return model;
}

void Model_ServiceLocator::customEvent(QEvent *event)
{
    auto *dbEvent = dynamic_cast<QDataBaseEvent *>(event);
    if (!dbEvent)
        return;
    LocatorSlots &s = locatorSlots();
    const int type = dbEvent->eventType();
    const int kind = dbEvent->kind();
    if (type == 1030 && kind == 3) {
        if (s.equipmentModel)
            s.equipmentModel->adoptLoadedDevices();
    } else if (type == 1031 && kind == 3) {
        if (s.treeModel)
            s.treeModel->rebuildGroupMap(s.treeModel->groupMapForLoad(), true);
    } else if (type == 1032 && kind == 3) {
        channelsLoaded();
    } else if (type == 1046 && kind == 3) {
        if (s.treeModel && s.recordScheduleMng) {
            s.treeModel->applySchedules(s.recordScheduleMng->schedules);
            s.treeModel->applyAlarmManualSchedules(s.recordScheduleMng->alarmManualSchedules);
        }
    } else if (type == 1049 && kind == 3) {
        if (s.emapsModel)
            s.emapsModel->copyMaps(dbEvent);
    } else if (type == 1050 && kind == 3) {
        if (s.emapsModel)
            s.emapsModel->copyObjects(dbEvent);
        mapObjectsLoaded();
    } else if (type == 1052 && kind == 5) {
        deletedChannelsLoaded();
    }
}

void Model_ServiceLocator::channelsLoaded()
{
    LocatorSlots &s = locatorSlots();
    if (s.treeModel)
        s.treeModel->recreateChannels();
    if (s.recordScheduleMng)
        s.recordScheduleMng->loadAll(this);
    if (s.emapsModel)
        s.emapsModel->loadAll(this);
    qCDebug(lcApp) << "DB_OPERT_CHANNEL copy :" << m_loadClock.elapsed();
}

void Model_ServiceLocator::mapObjectsLoaded()
{
    LocatorSlots &s = locatorSlots();
    QObject *window = s.mainWindow.data();
    if (!window)
        return;
    // The main window offers these by name, so the chain does not depend on its header.
    if (!window->property("liveViewRestored").toBool()
        && window->metaObject()->indexOfMethod("openSubWindow(int,bool)") >= 0) {
        QMetaObject::invokeMethod(window, "openSubWindow", Qt::DirectConnection, Q_ARG(int, 0),
                                  Q_ARG(bool, true));
    }
    qCDebug(lcApp) << "view :" << m_loadClock.elapsed();
    if (s.equipmentModel)
        s.equipmentModel->startLogins();
    if (s.treeModel)
        s.treeModel->attachFixedGroups();
    QCoreApplication::postEvent(window, new QEvent(QEvent::Type(ServicesLoadedEvent)));
}

void Model_ServiceLocator::deletedChannelsLoaded()
{
    LocatorSlots &s = locatorSlots();
    if (!s.secondDelTreeModel)
        s.secondDelTreeModel = new ktDelTreeModel(s.deletedChannels, nullptr);
    if (!s.delTreeModel)
        s.delTreeModel = new ktDelTreeModel(s.deletedChannels, nullptr);
}
