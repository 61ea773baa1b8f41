#pragma once

#include "storage/sqlstatement.h"

#include <QByteArray>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QVector>

// The append-only file that keeps the statements queued on a database worker
// until its batch has committed them. Each queueing call becomes one record
// (its statements with their bound values, under one sequence number),
// written with a single write(2): once the call has returned, the record is
// in the system's page cache and outlives a killed process. Records carry
// their length and a CRC-32, so a record torn by a kill during the write is
// recognised and dropped when the file is read back.
//
// Thread-safe: callers append from any thread while the database thread
// drops what its batches committed.
class LogJournal
{
public:
    struct Entry
    {
        qint64 sequence = 0;
        QVector<SqlStatement> statements;
    };

    explicit LogJournal(const QString &path);
    ~LogJournal();
    LogJournal(const LogJournal &) = delete;
    LogJournal &operator=(const LogJournal &) = delete;

    QString path() const { return m_path; }

    // Opens (or creates) the file and reads its records into entries, in file
    // order. A torn or damaged tail is cut off the file, so later records
    // follow the last good one. New sequences continue above both the highest
    // one read and committed (the last sequence the database holds). False
    // when the file cannot be opened or read.
    bool open(qint64 committed, QVector<Entry> *entries);
    bool isOpen() const;
    void close();

    // Appends one record; returns its sequence, or 0 when nothing was written
    // (not open, or the write failed, which is logged).
    qint64 append(const QVector<SqlStatement> &statements);

    // Drops every record up to and including the sequence committed. Records
    // appended since (above it) stay in the file. False when the file could
    // not be changed; it then still holds the committed records, which a
    // replay skips.
    bool discardUpTo(qint64 committed);

    qint64 lastSequence() const;
    // Bytes in the file.
    qint64 size() const;

    // The record format, apart from the file.
    static QByteArray encode(qint64 sequence, const QVector<SqlStatement> &statements);
    // Reads records from the start of data up to its end or the first record
    // that is incomplete or fails its checksum; validBytes receives the length
    // of the good records.
    static QVector<Entry> decode(const QByteArray &data, qint64 *validBytes = nullptr);

private:
    bool writeAll(int fd, const char *data, qint64 size);
    bool openDescriptor();

    QString m_path;
    mutable QMutex m_mutex;
    int m_fd = -1;
    qint64 m_last = 0;
    qint64 m_size = 0;
    // Sequence and end offset of each record in the file, in file order.
    QVector<QPair<qint64, qint64>> m_records;
};
