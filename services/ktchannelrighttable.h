#pragma once

#include "services/ktchannelright.h"

#include <QList>
#include <QObject>

class KTUser;
class ktChannelData;
class ktDataBase;

// Access to TChannelRight, the per-account, per-channel rights. Made on the
// caller's stack for one call; the work runs on "base".
class KTChannelRightTable : public QObject
{
    Q_OBJECT
public:
    explicit KTChannelRightTable(QObject *parent = nullptr);

    // Blocking: the user's rows; the caller owns them.
    KTChannelRightMap loadUserRights(KTUser *user);
    // Queued, one transaction each. An update adds the row of a channel the
    // account has no row for yet.
    void updateRights(const KTChannelRightMap &rights);
    void insertRights(const KTChannelRightMap &rights);
    // Blocking.
    void deleteUserRights(qint64 userId);
    // Every client account gets all rights on every channel of the list. With a
    // context it runs inside the caller's task (no transaction of its own) and
    // answers whether every insert succeeded; without one it is queued in a
    // transaction of its own and answers true.
    bool grantFullRights(const QList<ktChannelData *> &channels, ktDataBase *db);
    // The same for one channel, inside the caller's task.
    bool grantFullRightsForChannel(ktChannelData *channel, ktDataBase *db);
};
