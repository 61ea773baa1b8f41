#pragma once

#include "storage/sqlstatement.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceIteminfo;
class KTLogTimer;
class KTUser;
class QDateTime;
class ktChannelData;
class ktGroupData;

// The process-wide log writer. Its methods build one log entry each and hand
// the statement to the "Alarm" database worker, which writes it with its next
// batch; callers never wait for the database.
class KTLog : public QObject
{
    Q_OBJECT
public:
    static KTLog *instance();

    // A system log entry of the account logged in now; content goes to Comment.
    // Nothing is written in device-login mode or while no account is logged in.
    void addSystemLog(int kind, QString content);
    void logLogin();
    void logLogout();
    void logScreenLocked();
    void logScreenUnlocked();
    // The log page started a local search; always true.
    bool logLogSearch();
    void logLogBackup();
    // Account changes, with the account's name in the entry.
    void logUserAdded(const QString &name);
    void logUserModified(const QString &name);
    void logUserDeleted(const QString &name);

    // Operation log entries about a channel, a device or a group; nothing for
    // a null target.
    void addChannelOperationLog(ktChannelData *channel, int mainType, int subType);
    void addDeviceOperationLog(DeviceIteminfo *device, int mainType, int subType);
    void addGroupOperationLog(ktGroupData *group, int mainType, int subType);
    // An operation log entry of the account logged in now: the channel's name
    // or icon type was modified (main type 3, sub type 2). Nothing in
    // device-login mode, for no channel or while no account is logged in.
    void logChannelModified(ktChannelData *channel);
    // Operation log entries of the same kind: channels (main type 3), groups
    // (2), devices (1), each added (sub type 0), deleted (1) or modified (2),
    // and a device's remote configuration (main type 4, sub type 5).
    void logChannelAdded(ktChannelData *channel);
    void logChannelDeleted(ktChannelData *channel);
    void logGroupAdded(ktGroupData *group);
    void logGroupDeleted(ktGroupData *group);
    void logGroupModified(ktGroupData *group);
    void logDeviceAdded(DeviceIteminfo *device);
    void logDeviceDeleted(DeviceIteminfo *device);
    void logDeviceModified(DeviceIteminfo *device);
    void logRemoteConfig(DeviceIteminfo *device);
    // A channel's live stream was opened (main type 5, sub type 3) or
    // stopped (sub type 4) in a live cell.
    void logPreviewStarted(ktChannelData *channel);
    void logPreviewStopped(ktChannelData *channel);
    void logPtzControl(ktChannelData *channel);
    void logVideoSetting(ktChannelData *channel);
    void logPlaybackStarted(ktChannelData *channel);
    void logPlaybackStopped(ktChannelData *channel);
    void logLocalPlaybackStarted(ktChannelData *channel);
    void logLocalPlaybackStopped(ktChannelData *channel);

    // The alarm log entry of one new alarm-list row, not yet queued; an empty
    // statement for a row type without an alarm log type.
    SqlStatement addAlarmRowLog(uint rowType, ktChannelData *channel, const QDateTime &time);
    // The alarm log type of an alarm-list row type; -1 when it has none.
    static int alarmLogType(uint rowType);

    // Texts of the type list of a log kind (0 alarm, 1 operation, 2 system),
    // in the order the log page shows them; empty for any other kind.
    static QStringList typeNames(int logKind);

    // Searches one of the three logs; typeIndex is the position in that
    // kind's type list, user null for all accounts. Returns at once; the
    // receiver later gets one QlogEvent with the records, newest first.
    void search(KTUser *user, const QList<ktChannelData *> &channels, bool deletedDevices, int typeIndex,
                const QDateTime &start, const QDateTime &end, int logKind, QObject *receiver);

    // Deletes the rows of the three log tables that are older than the kept
    // days ("gen/logkeepingtime"), counted back from today 00:00.
    void deleteExpiredLogs();
    // The same as of now, arming timer (when given) to run it again at the
    // next midnight; returns the timer's interval in milliseconds.
    qint64 deleteExpiredLogs(const QDateTime &now, KTLogTimer *timer);
    // The day from which rows are kept ("gen/logkeepingtime" 0, 1, 2: the
    // last 6, 14, 29 days; anything else as 0), at 00:00:00.
    static QDateTime retentionCutOff(const QDateTime &now);

    // Deletes every row of the account from the three logs in one task of
    // the "Alarm" worker and returns at once; done runs afterwards on
    // context's thread (not when context is gone by then).
    void removeUserLogs(qint64 userId, QObject *context, std::function<void()> done);

    // The stored, compared and shown form of a log time.
    static QString timeText(const QDateTime &time);

private:
    KTLog() = default;
};
