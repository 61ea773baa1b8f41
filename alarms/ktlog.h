#pragma once

#include <QObject>
#include <QString>

class QDateTime;
class ktChannelData;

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
    void logLogout();
    void logScreenLocked();
    // An operation log entry of the account logged in now: the channel's name
    // or icon type was modified (main type 3, sub type 2). Nothing in
    // device-login mode, for no channel or while no account is logged in.
    void logChannelModified(ktChannelData *channel);

    // Deletes the rows of the three log tables that are older than the kept
    // days ("gen/logkeepingtime"), counted back from today 00:00.
    void deleteExpiredLogs();

    // The stored, compared and shown form of a log time.
    static QString timeText(const QDateTime &time);

private:
    KTLog() = default;
};
