#include "localrecord/recording/repairrecfile.h"

#include "comm/devlocalplay.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "services/ktdiskworkthreadwrap.h"
#include "storage/databasewrap.h"
#include "storage/devtime.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

namespace repairrecfiledetail {

Q_LOGGING_CATEGORY(lcRepair, "zelvo.localrecord", QtWarningMsg)

const int kScanFinishedEvent = 1047;

// Posted behind the index's scan on the same database thread: when it arrives
// and the scan has not answered, the scan ended without an answer (no
// database), and start-up must not wait for it.
int scanSettledEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}

// The file's own first and last moment, fields as the file gives them.
bool readFileTimes(const QString &path, QDateTime *start, QDateTime *end)
{
    char reply[512] = {};
    if (localPlayGetFileTimeRange(0, path.toUtf8().constData(), reply, int(sizeof reply)) != 0)
        return false;
    reply[sizeof reply - 1] = '\0';
    const QJsonObject times = QJsonDocument::fromJson(QByteArray(reply)).object();
    if (times.isEmpty())
        return false;
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    *start = QDateTime::fromString(times.value(QStringLiteral("begin time")).toString(), format);
    *end = QDateTime::fromString(times.value(QStringLiteral("end time")).toString(), format);
    return true;
}

} // namespace repairrecfiledetail

repairRecFile::repairRecFile(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    connect(this, &repairRecFile::repairFishSig, this, &repairRecFile::repairFishSlot, Qt::QueuedConnection);
    connect(this, &repairRecFile::repairNullFsFishSig, this, &repairRecFile::repairNullFsFishSlot,
            Qt::QueuedConnection);
}

repairRecFile::~repairRecFile()
{
    stopWorker();
    // The database thread writes into files and tableName until the scan has
    // run: let it finish before they go.
    if (m_scanRunning) {
        DataBaseWrap *local = DataBaseWrap::instance(QStringLiteral("Local"));
        if (local->isRunning())
            local->sendSql([](ktDataBase *) {});
    }
    qDeleteAll(files);
    files.clear();
}

void repairRecFile::setClock(std::function<QDateTime()> clock)
{
    m_clock = clock ? std::move(clock) : std::function<QDateTime()>([] { return QDateTime::currentDateTime(); });
}

void repairRecFile::scanUnfinishedFiles()
{
    // One pass at a time: the records of a running one are still in use.
    if (m_scanRunning || !files.isEmpty())
        return;
    files.clear();
    DataBaseWrap *local = DataBaseWrap::instance(QStringLiteral("Local"));
    if (!local->isRunning()) {
        emit sendRepairFishToUI();
        return;
    }
    m_scanRunning = true;
    m_scanAnswered = false;
    postUnfinishedScan();
    // Same thread, same road as the scan's own answer, so it comes after it.
    local->postSql([receiver = QPointer<QObject>(this)](ktDataBase *) {
        KTLocalRecordFileInfoTable::postResult(repairrecfiledetail::scanSettledEvent(), 0, 0, receiver);
    });
}

void repairRecFile::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == repairrecfiledetail::scanSettledEvent()) {
        const bool unanswered = m_scanRunning && !m_scanAnswered;
        m_scanRunning = false;
        if (unanswered) {
            qDeleteAll(files);
            files.clear();
            emit sendRepairFishToUI();
        }
        return;
    }
    if (type != repairrecfiledetail::kScanFinishedEvent || !m_scanRunning || m_scanAnswered)
        return;
    m_scanAnswered = true;
    if (files.isEmpty()) {
        emit sendRepairFishToUI();
        return;
    }
    emit repairNullFsCount(files.size());
    startWorker();
    const QList<KTLocalRecordFileInfo *> records = files;
    worker->postWork([this, records] {
        int repaired = 0;
        for (KTLocalRecordFileInfo *record : records) {
            if (record->complete)
                continue;
            QDateTime start;
            QDateTime end;
            if (!repairrecfiledetail::readFileTimes(record->filePath, &start, &end))
                continue;
            record->StartTime = start;
            record->EndTime = end;
            if (start.isValid() && end.isValid()) {
                ++repaired;
                record->complete = true;
                QMetaObject::invokeMethod(this, [this, repaired] { emit repairCurNullFsNumber(repaired); },
                                          Qt::QueuedConnection);
            }
        }
        QMetaObject::invokeMethod(this, [this] { emit repairNullFsFishSig(); }, Qt::QueuedConnection);
    });
}

void repairRecFile::repairNullFsFishSlot()
{
    if (worker != nullptr)
        worker->exitThread();
    writeRepairs();
    qDeleteAll(files);
    files.clear();
    emit sendRepairFishToUI();
}

void repairRecFile::postUnfinishedScan()
{
    KTLocalRecordFileInfoTable().findUnfinishedFiles(this, &files, &tableName);
}

void repairRecFile::writeRepairs()
{
    QList<KTRecordTimeUpdate> updates;
    const QDateTime now = m_clock();
    for (const KTLocalRecordFileInfo *record : qAsConst(files)) {
        if (!record->complete)
            continue;
        KTRecordTimeUpdate update;
        update.table = tableName;
        update.id = record->ID;
        update.StartTime = record->StartTime;
        update.EndTime = record->EndTime;
        update.SaveTime = now;
        updates.append(update);
    }
    if (!updates.isEmpty())
        KTLocalRecordFileInfoTable().updateRecordTimes(updates);
}

void repairRecFile::repairFilesInRange(const QList<KTLocalRecordFileInfo *> &records, QDateTime *begin,
                                       QDateTime *end)
{
    // The caller's times are read now: the job must not reach back into them.
    const QDateTime rangeBegin = begin != nullptr ? *begin : QDateTime();
    const QDateTime rangeEnd = end != nullptr ? *end : QDateTime();
    startWorker();
    worker->postWork([this, records, rangeBegin, rangeEnd] {
        for (KTLocalRecordFileInfo *record : records) {
            if (record->complete || getRecordFileFactoryType(record->filePath) != 0)
                continue;
            QDateTime start;
            QDateTime stop;
            if (!repairrecfiledetail::readFileTimes(record->filePath, &start, &stop))
                continue;
            record->StartTime = start;
            record->EndTime = stop;
            record->complete = start.isValid() && stop.isValid() && (!rangeBegin.isValid() || start >= rangeBegin)
                               && (!rangeEnd.isValid() || stop <= rangeEnd);
        }
        QMetaObject::invokeMethod(this, [this] { emit repairFishSig(); }, Qt::QueuedConnection);
    });
}

void repairRecFile::repairFishSlot()
{
    qCDebug(repairrecfiledetail::lcRepair) << "repair file end";
    if (worker != nullptr)
        worker->exitThread();
    emit sendRepairFishToUI();
}

void repairRecFile::stopWorker()
{
    if (worker != nullptr)
        worker->exitThread();
}

void repairRecFile::startWorker()
{
    if (worker == nullptr)
        worker = new ktDiskWorkThreadWrap(this);
    if (!worker->isRunning())
        worker->startThread(0, threadCallback(), false);
}
