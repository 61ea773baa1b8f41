#include "services/ktcuruserright.h"

#include "core/model_servicelocator.h"

#include "comm/deviceiteminfo.h"
#include "comm/jsonword.h"
#include "comm/ktdevparamwrap.h"
#include "model/ktchanneldata.h"
#include "services/ktchannelrighttable.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMutexLocker>
#include <QThread>

namespace {

// The one rights object alive, for the grants made on the database thread.
QMutex &activeRightsMutex()
{
    static QMutex mutex;
    return mutex;
}

KTCurUserRight *&activeRights()
{
    static KTCurUserRight *rights = nullptr;
    return rights;
}

struct DeviceRightKeys
{
    const char *word;
    const char *present;
    const char *extension;
};

const DeviceRightKeys kDeviceRightKeys[4] = {
    {"PreviewChannel", "UserPreview", "PreviewChannel_EX"},
    {"PlayBackChannel", "UserPlayBack", "PlayBackChannel_EX"},
    {"PtzControlChannel", "UserPtzControl", "PtzControlChannel_Ex"},
    {"BackupChannel", "UserBackup", "BackupChannel_EX"},
};

} // namespace

KTCurUserRight::KTCurUserRight(KTUser *user, QObject *parent)
    : QObject(parent), m_user(user)
{
    if (m_user != nullptr && m_user->Type != 0)
        m_rights = KTChannelRightTable(nullptr).loadUserRights(m_user);
    QMutexLocker lock(&activeRightsMutex());
    activeRights() = this;
}

KTCurUserRight::~KTCurUserRight()
{
    {
        QMutexLocker lock(&activeRightsMutex());
        if (activeRights() == this)
            activeRights() = nullptr;
    }
    QMutexLocker lock(&m_mutex);
    qDeleteAll(m_rights);
    m_rights.clear();
}

KTChannelRight *KTCurUserRight::findChannelRight(ktChannelData *channel) const
{
    if (channel == nullptr)
        return nullptr;
    QMutexLocker lock(&m_mutex);
    return m_rights.value(static_cast<qint64>(channel->m_id), nullptr);
}

void KTCurUserRight::cacheChannelRight(qint64 channelId, KTChannelRight *right)
{
    if (right == nullptr)
        return;
    if (right->thread() != thread() && right->thread() == QThread::currentThread())
        right->moveToThread(thread());
    QMutexLocker lock(&m_mutex);
    KTChannelRight *old = m_rights.value(channelId, nullptr);
    m_rights.insert(channelId, right);
    if (old != right)
        delete old;
}

void KTCurUserRight::cacheGrantedRight(qint64 userId, qint64 channelId)
{
    QMutexLocker lock(&activeRightsMutex());
    KTCurUserRight *rights = activeRights();
    if (rights == nullptr || rights->m_user == nullptr || rights->m_user->ID != userId)
        return;
    auto *row = new KTChannelRight(nullptr);
    row->init(userId, channelId);
    rights->cacheChannelRight(channelId, row);
}

bool KTCurUserRight::typeZero() const
{
    return m_user != nullptr && m_user->Type == 0;
}

bool KTCurUserRight::isAdministrator() const
{
    return m_user != nullptr && m_user->Type != 1;
}

bool KTCurUserRight::featureRight(bool flag) const
{
    return typeZero() || (m_user != nullptr && flag);
}

bool KTCurUserRight::hasDeviceRight() const { return featureRight(m_user && m_user->DeviceOP); }
bool KTCurUserRight::hasLogRight() const { return featureRight(m_user && m_user->LogOP); }
bool KTCurUserRight::hasEmapRight() const { return featureRight(m_user && m_user->EmapOP); }
bool KTCurUserRight::hasAlarmConfigRight() const { return featureRight(m_user && m_user->AlarmConfig); }
bool KTCurUserRight::hasAISearchRight() const { return featureRight(m_user && m_user->AISearchOP); }
bool KTCurUserRight::hasDataAnalyzeRight() const { return featureRight(m_user && m_user->DataAnalyzeOP); }
bool KTCurUserRight::hasTopologyRight() const { return featureRight(m_user && m_user->TopologyOP); }
bool KTCurUserRight::hasAttendanceRight() const { return featureRight(m_user && m_user->AttendanceOP); }
bool KTCurUserRight::hasAISceneRight() const { return featureRight(m_user && m_user->AISceneOP); }
bool KTCurUserRight::hasAIConfigRight() const { return featureRight(m_user && m_user->AIConfigOP); }

bool KTCurUserRight::clientRight(ktChannelData *channel, bool KTChannelRight::*right) const
{
    if (deviceLoginMode == 1 || typeZero())
        return true;
    QMutexLocker lock(&m_mutex);
    const KTChannelRight *row =
        channel != nullptr ? m_rights.value(static_cast<qint64>(channel->m_id), nullptr) : nullptr;
    return row != nullptr && row->*right;
}

bool KTCurUserRight::deviceSideRight(ktChannelData *channel, bool KTChannelRight::*right,
                                     int rightType) const
{
    if (deviceLoginMode == 1 || typeZero())
        return deviceAllows(rightType, channel);
    {
        QMutexLocker lock(&m_mutex);
        const KTChannelRight *row =
            channel != nullptr ? m_rights.value(static_cast<qint64>(channel->m_id), nullptr) : nullptr;
        if (row == nullptr || !(row->*right))
            return false;
    }
    return deviceAllows(rightType, channel);
}

bool KTCurUserRight::canLiveView(ktChannelData *c) const { return deviceSideRight(c, &KTChannelRight::LiveView, 0); }
bool KTCurUserRight::canPlayback(ktChannelData *c) const { return deviceSideRight(c, &KTChannelRight::Playback, 1); }
bool KTCurUserRight::canControlPTZ(ktChannelData *c) const { return deviceSideRight(c, &KTChannelRight::PTZControl, 2); }
bool KTCurUserRight::canDownloadRecord(ktChannelData *c) const { return deviceSideRight(c, &KTChannelRight::DownloadRecord, 3); }
bool KTCurUserRight::canCapture(ktChannelData *c) const { return clientRight(c, &KTChannelRight::Capture); }
bool KTCurUserRight::canRecord(ktChannelData *c) const { return clientRight(c, &KTChannelRight::Record); }
bool KTCurUserRight::canRemoteRecord(ktChannelData *c) const { return clientRight(c, &KTChannelRight::RemoteRecord); }
bool KTCurUserRight::canLocalPlayback(ktChannelData *c) const { return clientRight(c, &KTChannelRight::LocalPlayBack); }

bool KTCurUserRight::deviceAllows(int rightType, ktChannelData *channel) const
{
    if (rightType < 0 || rightType > 3 || channel == nullptr)
        return false;
    const DeviceIteminfo *device = channel->device();
    // Only the maker's own SDK devices without an HTTP interface report the
    // rights of the device account; nothing restricts the others.
    if (device == nullptr || device->m_IsHttps != 2 || device->FactoryType != 0)
        return true;
    if (rightType != 3 && device->m_ParamWrap != nullptr && device->m_ParamWrap->hasControlArrayBit41())
        return true;
    const DeviceRightKeys &keys = kDeviceRightKeys[rightType];
    const QJsonObject &info = device->m_DevInfo;
    // Devices report the flag as a number; a JSON true counts too.
    const QJsonValue present = info.value(QLatin1String(keys.present));
    if (present.isBool() ? !present.toBool() : jsonWord(present) == 0)
        return false;
    const qulonglong number = channel->m_channelNo;
    quint32 word = 0;
    if (number < 32) {
        word = jsonWord(info.value(QLatin1String(keys.word)));
    } else {
        // Eight extension words cover channels 32 to 287; beyond them the
        // device has granted nothing.
        const qulonglong element = number / 32 - 1;
        const QJsonArray extension = info.value(QLatin1String(keys.extension)).toArray();
        if (element >= 8 || element >= static_cast<qulonglong>(extension.size()))
            return false;
        word = jsonWord(extension.at(static_cast<int>(element)));
    }
    return (word >> (number % 32)) & 1u;
}

bool currentUserMayCapture(ktChannelData *channel)
{
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return channel != nullptr && rights != nullptr && rights->canCapture(channel);
}

bool currentUserMayRecord(ktChannelData *channel)
{
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return channel != nullptr && rights != nullptr && rights->canRecord(channel);
}
