#include "app/devicesessionservices.h"

#include "ai/faces/faceoperateobj.h"
#include "alarms/dialog_alarm.h"
#include "app/applogging.h"
#include "app/ktdoublecheckpross.h"
#include "app/mainwindow.h"
#include "comm/devbase.h"
#include "comm/devicebrandconfig.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktdeviceupdatewidget.h"
#include "localrecord/recording/alarmdownloadrec.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "playback/ktpicoperateobj.h"
#include "playback/widget_playback.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/ktchannelrighttable.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "switch/kteventhandlingmodel.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSound>
#include <QSqlError>
#include <QSqlQuery>

namespace SessionServices {

ktGroupData *deviceNode(const DeviceIteminfo *device)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr || device == nullptr)
        return nullptr;
    return tree->findGroup(static_cast<qulonglong>(device->GroupID));
}

// "<default name>_<device name>", the name of a channel stored for a device.
QString storedChannelName(ktChannelData *channel, const DeviceIteminfo *device)
{
    return QStringLiteral("%1_%2").arg(getChannelDefaultName(channel, device), device->Name);
}

} // namespace SessionServices

void DeviceSessionServices::install()
{
    static DeviceSessionServices services;
    DeviceSessionListener::setListener(&services);
}

void DeviceSessionServices::sessionConnected(DeviceIteminfo *device)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        QObject::connect(device, &DeviceIteminfo::supportFaceAlarm, notices,
                         &Model_MsgHelper::supportFaceAlarmResp);
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        QObject::connect(device, &DeviceIteminfo::updateChannelNumAndDevType, devices,
                         &KTEquipmentModel::UpdateNumAndDevTypeRes);
    else
        qCDebug(lcApp) << "DeviceIteminfo::CreateConnection" << "pdevModel";
}

void DeviceSessionServices::channelsStored(DeviceIteminfo *device,
                                           const QList<ktChannelData *> &channels)
{
    QList<ktChannelData *> stored;
    QList<qulonglong> storedIds;
    QList<ktChannelData *> unplaced;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    for (ktChannelData *channel : channels) {
        if (channel == nullptr)
            continue;
        if (channel->m_id != 0) {
            stored.append(channel);
            storedIds.append(channel->m_id);
        }
        if (channel->m_id == 0 || tree == nullptr || !tree->addChannel(channel, false))
            unplaced.append(channel);
    }
    if (!stored.isEmpty()) {
        KTChannelRightTable(nullptr).grantFullRights(stored, nullptr);
        // The task takes the ids: the records belong to the GUI thread.
        DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([storedIds](ktDataBase *db) {
            const bool begun = db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!begun)
                qWarning() << "default alarm settings: BEGIN IMMEDIATE" << db->db.lastError().text();
            KTChannelAlarmConfigTable::insertDefaults(db, storedIds);
            if (begun && !db->exec(QStringLiteral("COMMIT")))
                qWarning() << "default alarm settings: COMMIT" << db->db.lastError().text();
        });
    }
    // The tree owns the channels it shows. One it did not take (the database
    // refused its row, or its group is gone) would never be freed; a stored
    // row comes back with the tree's next load. (channels is the device's list.)
    for (ktChannelData *channel : qAsConst(unplaced)) {
        device->m_AlarmDbChnList.removeAll(channel);
        delete channel;
    }
}

void DeviceSessionServices::setHttpDeviceMark(DeviceIteminfo *device, bool on)
{
    if (ktGroupData *node = SessionServices::deviceNode(device))
        node->m_bIsHttpDev = on;
}

void DeviceSessionServices::setIpcMark(DeviceIteminfo *device, bool on)
{
    if (ktGroupData *node = SessionServices::deviceNode(device))
        node->m_bIsIpc = on;
}

void DeviceSessionServices::updateChStates(DeviceIteminfo *device, int channelNo, bool perChannel, int type)
{
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->updateChStates(device, channelNo, perChannel, type);
}

void DeviceSessionServices::applySwitchAlarmStates(DeviceIteminfo *device, int channelNo, bool useConnectState)
{
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->applySwitchAlarmStates(device, channelNo, useConnectState);
}

void DeviceSessionServices::updateGrpIconStatusForDev(DeviceIteminfo *device)
{
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->updateGrpIconStatusForDev(device);
}

void DeviceSessionServices::reopenLiveCells(DeviceIteminfo *device)
{
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->reopenLiveCells(device);
}

void DeviceSessionServices::updateChannelStates(DeviceIteminfo *device, int channelNo, int type,
                                                bool fromChannelStatus)
{
    QList<ktChannelData *> channels;
    device->channelRecords(channels, channelNo);
    for (ktChannelData *channel : qAsConst(channels)) {
        const int number = static_cast<int>(channel->m_channelNo);
        const int code = device->m_ParamWrap != nullptr ? device->m_ParamWrap->channelStatusFlag(number) : -1;
        if (!fromChannelStatus) {
            if (type == 0)
                channel->syncStatusWithDevice(device->m_ConnState);
            channel->setSwitchAlarmStatus(device->m_ConnState != 0 ? 2 : 0, code);
            continue;
        }
        const int status = device->channelConnectStatus(number);
        if (status == 2 || status == 3) {
            if (type == 0)
                channel->syncStatusWithDevice(0);
            channel->setSwitchAlarmStatus(0, code);
        } else if (status == 6) {
            if (type == 0)
                channel->syncStatusWithDevice(3);
            channel->setSwitchAlarmStatus(0, code);
        } else {
            if (type == 0)
                channel->syncStatusWithDevice(2);
            channel->setSwitchAlarmStatus(2, code);
        }
    }
}

int DeviceSessionServices::channelNumber(const ktChannelData *channel) const
{
    return channel != nullptr ? static_cast<int>(channel->m_channelNo) : -1;
}

QString DeviceSessionServices::channelName(const ktChannelData *channel) const
{
    return channel != nullptr ? channel->name() : QString();
}

void DeviceSessionServices::setChannelName(ktChannelData *channel, const QString &name)
{
    if (channel != nullptr)
        channel->setName(name);
}

qulonglong DeviceSessionServices::channelDeviceId(const ktChannelData *channel) const
{
    return channel != nullptr ? channel->m_deviceId : 0;
}

QList<ktChannelData *> DeviceSessionServices::deviceChannels(DeviceIteminfo *device)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr || device == nullptr)
        return {};
    return tree->channelsOfDevice(device->ID);
}

void DeviceSessionServices::storeChannelNames(DeviceIteminfo *device, const QList<ktChannelData *> &channels)
{
    if (!channels.isEmpty())
        ktgroupChTable(nullptr).updateChannels(channels, device);
}

void DeviceSessionServices::updatePreviewChannelList(const QList<ktChannelData *> &channels)
{
    if (auto *window = qobject_cast<MainWindow *>(Model_ServiceLocator::getMainWindow()))
        window->updatePreviewChannelList(channels);
}

int DeviceSessionServices::newChannelStreamType(const DeviceIteminfo *device, int channelNo)
{
    const LocalConfig *config = LocalConfig::instance();
    int stream = getSettingInt(config->liveDefaultStream) == 1 ? 1 : 0;
    const KTDevParamWrap *wrap = device->m_ParamWrap;
    if (wrap != nullptr && wrap->isMainStreamOnly(channelNo))
        stream = 0;
    if (Brands::customer001()) {
        if (wrap != nullptr && wrap->forceSubStream())
            stream = 1;
        if (wrap != nullptr && wrap->productName() != DeviceBrandConfig::relayMainStreamModels().first())
            stream = 0;
        else if (device->m_bRelayMode == 1)
            stream = 1;
    }
    return stream;
}

void DeviceSessionServices::updateChannelCount(DeviceIteminfo *device, int count, int analogCount)
{
    if (device == nullptr || count <= 0)
        return;
    if (deviceLoginMode != 0) {
        device->ChannelNum = count;
        device->AnalogNum = analogCount;
        // The records below the count stay (one per number), the missing ones
        // are made, the rest go.
        QMap<int, ktChannelData *> records;
        for (ktChannelData *channel : qAsConst(device->m_ChnList)) {
            const int number = static_cast<int>(channel->m_channelNo);
            if (number < count && !records.contains(number))
                records.insert(number, channel);
            else
                channel->deleteLater();
        }
        for (int i = 0; i < count; ++i) {
            if (records.contains(i))
                continue;
            auto *channel = new ktChannelData(device);
            channel->m_deviceId = device->ID;
            channel->m_channelNo = static_cast<qulonglong>(i);
            channel->setName(getChannelDefaultName(channel, device));
            channel->m_streamType = static_cast<qulonglong>(newChannelStreamType(device, i));
            records.insert(i, channel);
        }
        device->m_ChnList = records.values();
        return;
    }

    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    device->m_AlarmDbChnList.clear();
    const QMap<int, bool> existing = tree->trimDeviceChannels(device->ID, count);
    if (count < device->ChannelNum) {
        device->ChannelNum = count;
        return;
    }
    if (analogCount != device->AnalogNum) {
        QList<ktChannelData *> renamed;
        tree->findChannelsOfDevice(device->ID, renamed, -1);
        device->AnalogNum = analogCount;
        for (ktChannelData *channel : qAsConst(renamed))
            channel->setName(SessionServices::storedChannelName(channel, device));
        if (!renamed.isEmpty())
            ktgroupChTable(nullptr).updateChannels(renamed, device);
    }
    device->ChannelNum = count;
    for (int n = 0; n < count; ++n) {
        if (existing.contains(n))
            continue;
        auto *channel = new ktChannelData(nullptr);
        channel->m_deviceId = device->ID;
        channel->m_groupId = static_cast<qulonglong>(device->GroupID);
        channel->m_channelNo = static_cast<qulonglong>(n);
        channel->setName(SessionServices::storedChannelName(channel, device));
        channel->m_streamType = static_cast<qulonglong>(newChannelStreamType(device, n));
        device->m_AlarmDbChnList.append(channel);
    }
    if (!device->m_AlarmDbChnList.isEmpty())
        ktgroupChTable(nullptr).addChannels(device->m_AlarmDbChnList, device);
}

void DeviceSessionServices::releaseChannels(DeviceIteminfo *device)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    QList<ktChannelData *> channels;
    tree->findChannelsOfDevice(device->ID, channels, -1);
    auto *window = qobject_cast<MainWindow *>(Model_ServiceLocator::getMainWindow());
    for (ktChannelData *channel : qAsConst(channels)) {
        channel->closeRecordSearches(device->m_conn, 2);
        channel->m_daySearchHandle = nullptr;
        channel->m_monthSearchHandle = nullptr;
        tree->setData(tree->indexOf(channel), 0, ktTreeModel::SilentPlaybackCheckRole);
        if (window == nullptr)
            continue;
        if (auto *playback = qobject_cast<Widget_Playback *>(window->findPage(QStringLiteral("Remote_PlayBack"))))
            playback->searchRecFilesByMonth(channel);
    }
}

void DeviceSessionServices::devConnectStatusChange(qulonglong id)
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        emit devices->devConnectStatusChange(id);
}

void DeviceSessionServices::refreshDeviceRows()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->refreshRows(0);
}

void DeviceSessionServices::armOnvifCheck()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->armOnvifCheck();
}

DeviceIteminfo *DeviceSessionServices::deviceWithP2pId(const QString &id)
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr || id.isEmpty())
        return nullptr;
    for (DeviceIteminfo *device : devices->devices()) {
        if (device->P2PID == id)
            return device;
    }
    return nullptr;
}

void DeviceSessionServices::postAlarm(DeviceIteminfo *device, int alarmType, qulonglong channelBits,
                                      int state, DevTime time)
{
    // Device offline / online goes to the function-static distributor, which
    // exists before and after the locator's.
    if (alarmType == 17) {
        DevMsgDistributor::instance()->postAlarm(device, alarmType, channelBits, state, time);
        return;
    }
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->postAlarm(device, alarmType, channelBits, state, time);
}

void DeviceSessionServices::postJsonAlarm(DeviceIteminfo *device, const QByteArray &message)
{
    DevMsgDistributor::instance()->postJsonAlarm(device, message.constData(), message.size());
}

void DeviceSessionServices::postEvent(DeviceIteminfo *device, int eventType, int value, qulonglong data)
{
    DevMsgDistributor::instance()->postEvent(device, eventType, value, data);
}

void DeviceSessionServices::updateChannelAlarmStates(DeviceIteminfo *device, int alarmType, int channelNo,
                                                     bool active)
{
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->updateChannelAlarmStates(device, alarmType, channelNo, active);
}

void DeviceSessionServices::updateVideoLoss(DeviceIteminfo *device, int channelNo, bool lost)
{
    if (DevMsgDistributor *distributor = Model_ServiceLocator::getDevMsgDistributor())
        distributor->updateVideoLoss(device, channelNo, lost);
}

bool DeviceSessionServices::showUrgentAlarm(const QStringList &row)
{
    Dialog_Alarm *dialog = Dialog_Alarm::instance();
    if (dialog == nullptr || row.size() != 4)
        return false;
    dialog->show();
    dialog->appendAlarm(UrgentAlarmRecord{row.at(0), row.at(1), row.at(2), row.at(3)});
    return true;
}

void DeviceSessionServices::playSound(const QString &file)
{
    if (!file.isEmpty())
        QSound::play(file);
}

void DeviceSessionServices::stopAlarmDownload(DeviceIteminfo *device)
{
    alarmDownloadRec::instance()->stopForDevice(device);
    alarm_tablemodel::releaseDeviceCaptures(device);
}

FaceOperateObj *DeviceSessionServices::createFaceOperate(DeviceIteminfo *device)
{
    // The session's own hub lives and dies with the session.
    return new FaceOperateObj(device, device);
}

void DeviceSessionServices::requestFaceGroupConfig(DeviceIteminfo *device, const QString &msgId, int index)
{
    if (FaceOperateObj *faces = Model_ServiceLocator::getFaceOperateObj(nullptr))
        faces->getGroupConfig(device, msgId, index);
}

void DeviceSessionServices::faceHttpReply(DeviceIteminfo *device, int index, const QJsonObject &reply, int res)
{
    FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr);
    if (index == 145) {
        if (hub != nullptr)
            hub->routeSwitchReply(reply, device, res, index);
        return;
    }
    if (index == 122) {
        if (hub != nullptr)
            hub->routeReply(reply, device, res, false, index);
        return;
    }
    // Every other face reply, the group refresh of index 98 included, goes to
    // the session's own hub, where its sender listens. The session's hub exists
    // from its first login on; before that only the group cache is kept.
    // The index goes along: a time-out carries no MsgId, and the hub tells by
    // the index which of its requests it ends and whether that request's page
    // tells the failure itself.
    if (device->m_FaceOperate != nullptr)
        device->m_FaceOperate->routeReply(reply, device, res, true, index);
    else if (index == 98 && hub != nullptr)
        hub->routeReply(reply, device, res, true, index);
}

void DeviceSessionServices::handleFaceReport(DeviceIteminfo *device, const char *data, const QString &name)
{
    if (FaceOperateObj *faces = Model_ServiceLocator::getFaceOperateObj(nullptr))
        faces->parseFaceReport(data, name, device);
}

void DeviceSessionServices::deliverFaceChannelEvent(DeviceIteminfo *device, QEvent *event, bool toApplicationObject)
{
    QObject *target = toApplicationObject ? Model_ServiceLocator::getFaceOperateObj(nullptr)
                                          : static_cast<QObject *>(device->m_FaceOperate);
    if (target != nullptr)
        QCoreApplication::sendEvent(target, event);
}

void DeviceSessionServices::deliverPicPlaybackEvent(QEvent *event)
{
    if (KTPicOperateObj *pictures = Model_ServiceLocator::getPicOperateObj())
        QCoreApplication::sendEvent(pictures, event);
}

void DeviceSessionServices::switchAlarmReport(DeviceIteminfo *device, const QJsonObject &report)
{
    if (ktEventHandlingModel *events = Model_ServiceLocator::getEventHandlingModel())
        events->AnalysisAlarmEvent(device, report);
}

void DeviceSessionServices::watchP2pServerRestarts(DeviceIteminfo *device)
{
    ktDoublecheckPross *supervisor = ktDoublecheckPross::instance();
    QObject::disconnect(supervisor, &ktDoublecheckPross::sendResetLoginP2PSig, device,
                        &DeviceIteminfo::ResetLoginDev);
    QObject::connect(supervisor, &ktDoublecheckPross::sendResetLoginP2PSig, device,
                     &DeviceIteminfo::ResetLoginDev);
}

void DeviceSessionServices::httpApiAnswered(DeviceIteminfo *device)
{
    Q_UNUSED(device)
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        emit tree->UpdataConfig();
}

void DeviceSessionServices::showNotice(const QString &text, NoticeKind kind)
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || text.isEmpty())
        return;
    notices->showMessage(text, kind);
}

WaitingDialog *DeviceSessionServices::createWaitingDialog(QWidget *parent)
{
    return new WaitingDialog(parent, 1);
}

void DeviceSessionServices::runWaitingDialog(WaitingDialog *dialog)
{
    dialog->start();
    dialog->exec();
}

void DeviceSessionServices::closeWaitingDialog(WaitingDialog *dialog)
{
    dialog->setParent(nullptr);
    dialog->stop();
    delete dialog;
}

void DeviceSessionServices::runUpgradeDialog(DeviceIteminfo *device, const UpgradeDialogRequest &request)
{
    auto *content = new KTDeviceUpdateWidget(request.mode, nullptr);
    if (!request.latestText.isEmpty()) {
        content->showLatest(request.latestText);
    } else {
        const QStringList lines = request.versionLines + QStringList{QString(), QString(), QString(), QString()};
        content->setVersionInfo(lines.at(0), lines.at(1), lines.at(2), lines.at(3));
    }
    QMetaObject::Connection wrapperProgress;
    if (request.followWrapperProgress && device->m_ParamWrap != nullptr)
        wrapperProgress = QObject::connect(device->m_ParamWrap, &KTDevParamWrap::updateUpgradeStatus, content,
                                           &KTDeviceUpdateWidget::upgradeStatusResp);
    if (request.followUpgrade) {
        QObject::connect(content, &KTDeviceUpdateWidget::postUpgradeToDev, device, &DeviceIteminfo::upgradeDevice);
        QObject::connect(device, &DeviceIteminfo::updateProcessBar, content, &KTDeviceUpdateWidget::upgradeStatusResp);
    }
    QObject::connect(device, &DeviceIteminfo::upgradeOnline, content, &KTDeviceUpdateWidget::OnBtnOKClicked);
    Dialog_Base dialog(content, LanguageTable::text(568), nullptr, true, 0);
    dialog.exec();
    QObject::disconnect(wrapperProgress);
}
