#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The log a simulated device keeps, and its three ways out: the HTTP search
// "/API/Maintenance/Log/Search", the JSON query "LOG_getlogInfo" answered in
// parts, and the log search page 160608. Rows come from the configuration's
// "logs" array (docs/devsim "Device log"), without it a week of factory rows
// (defaultRows); the control commands device_logs and log replace or add
// rows.
class DeviceLog
{
public:
    struct Row
    {
        int mainType = 0;      // 0 system, 1 operation, 2 alarm, 3 account, 4 record, 5 storage, 6 network, 7 AI
        int subType = 0;
        QDateTime time;        // device local time
        int channel = -1;      // from 0; -1: none
        int operation = 0;     // the event number
        QString text;          // the HTTP search's "sub_type" text
        int intelligentType = 0;   // AI rows: 0 face, 1 human/vehicle
        QJsonObject intelligent;   // AI rows: laid over "IntelligentInfo"
        // The details of the log search's 64-byte entry.
        int level = 0;
        QString user = QStringLiteral("admin");
        QString address = QStringLiteral("127.0.0.1");
        QString targetUser;    // account rows: the account acted on
        int seconds = 1800;    // record rows: the recording's length; system rows: the clock's step
        int disk = 1;          // storage rows
        QString serial = QStringLiteral("SN0001");
        int result = 0;        // storage rows, signed byte
        int record = 0;        // alarm and network rows
    };

    // Reads a "logs" array; false with the reason for a row that does not read.
    static bool parseRows(const QJsonArray &rows, QList<Row> &out, QString &error);

    void setRows(const QList<Row> &rows) { m_rows = rows; }
    // Added rows take their place by time (rows of the same time keep their order).
    void appendRows(const QList<Row> &rows);
    // A day's login, configuration change, alarm, record, storage and
    // network rows (08:00 to 13:00), for the seven days up to `today`.
    static QList<Row> defaultRows(const QDate &today);
    const QList<Row> &rows() const { return m_rows; }

    // Rows per part of a "LOG_getlogInfo" reply (at least 1), and whether
    // the last part leaves "SendOver" out (the reply never ends).
    void setChunking(int rowsPerPart, bool noEnd);
    bool noEnd() const { return m_noEnd; }

    // HTTP search: the request body, the reply body.
    QJsonObject httpSearch(const QJsonObject &request) const;
    // The parts of the reply to a "LOG_getlogInfo" query text, in order;
    // empty when the text is no such query.
    QList<QByteArray> queryParts(const QByteArray &queryText) const;
    // Whether this text is a "LOG_getlogInfo" query.
    static bool isLogQuery(const QByteArray &queryText);
    // The log search of the SDK (the network library's 24-byte query
    // record: start and end time, main type, sub type, 255 for all): the
    // found entries, 64 bytes each, in blocks of at most kBlockEntries back
    // to back (each int32 count, int32 entry size, the entries); empty when
    // none matched. False for a record that does not read.
    bool entryBlock(const QByteArray &queryRecord, QByteArray &block) const;
    static constexpr int kBlockEntries = 16;
    static constexpr int kEntryBytes = 64;
    // One row as the log search's 64-byte entry.
    static QByteArray entryBytes(const Row &row);

    // "System", "Operate", ... of a main type; empty for none.
    static QString mainTypeWord(int mainType);

private:
    QList<Row> matching(const QDateTime &start, const QDateTime &end, int mainType, int subType = 255) const;

    QList<Row> m_rows;
    int m_rowsPerPart = 50;
    bool m_noEnd = false;
};
