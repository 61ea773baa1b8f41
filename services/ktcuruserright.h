#pragma once

#include "services/ktchannelright.h"

#include <QMutex>
#include <QObject>

class KTUser;
class ktChannelData;

// The rights of the logged-in client account: feature rights from its TUser
// flags, channel rights from its TChannelRight rows (cached here) and, for live
// view, playback, PTZ and download, what the channel's device allows.
class KTCurUserRight : public QObject
{
    Q_OBJECT
public:
    explicit KTCurUserRight(KTUser *user, QObject *parent = nullptr);
    ~KTCurUserRight() override;

    KTChannelRight *findChannelRight(ktChannelData *channel) const;
    // Takes ownership of the row, replacing one cached for the id.
    void cacheChannelRight(qint64 channelId, KTChannelRight *right);
    // Called by the full-rights grants on the database thread: caches a
    // full-rights row when the account is the one these rights belong to.
    static void cacheGrantedRight(qint64 userId, qint64 channelId);

    bool isAdministrator() const;

    bool hasDeviceRight() const;
    bool hasLogRight() const;
    bool hasEmapRight() const;
    bool hasAlarmConfigRight() const;
    bool hasAISearchRight() const;
    bool hasDataAnalyzeRight() const;
    bool hasTopologyRight() const;
    bool hasAttendanceRight() const;
    bool hasAISceneRight() const;
    bool hasAIConfigRight() const;

    bool canLiveView(ktChannelData *channel) const;
    bool canControlPTZ(ktChannelData *channel) const;
    bool canPlayback(ktChannelData *channel) const;
    bool canDownloadRecord(ktChannelData *channel) const;
    bool canCapture(ktChannelData *channel) const;
    bool canRecord(ktChannelData *channel) const;
    bool canRemoteRecord(ktChannelData *channel) const;
    bool canLocalPlayback(ktChannelData *channel) const;

    // The device side of a right: 0 preview, 1 playback, 2 PTZ, 3 backup.
    bool deviceAllows(int rightType, ktChannelData *channel) const;

    KTUser *user() const { return m_user; }

private:
    bool typeZero() const;
    bool featureRight(bool flag) const;
    // Client-only channel right: the row's right, all for the administrator.
    bool clientRight(ktChannelData *channel, bool KTChannelRight::*right) const;
    bool deviceSideRight(ktChannelData *channel, bool KTChannelRight::*right, int rightType) const;

    mutable QMutex m_mutex;
    KTChannelRightMap m_rights;
    KTUser *m_user = nullptr;
};

// Whether the signed-in user may take a snapshot of, or record, the channel
// from a video window's control bar: false without a channel or a user.
bool currentUserMayCapture(ktChannelData *channel);
bool currentUserMayRecord(ktChannelData *channel);
