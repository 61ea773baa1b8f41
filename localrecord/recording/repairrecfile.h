#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class KTLocalRecordFileInfo;
class ktDiskWorkThreadWrap;

// Fills in the start and end times of record files whose recording ended
// abnormally, read from the files themselves on a worker thread of its own.
// At start-up it scans the newest day table of the index and writes the
// repaired times back; before playback it completes the caller's records for
// the caller's range and writes nothing.
class repairRecFile : public QObject
{
    Q_OBJECT
public:
    explicit repairRecFile(QObject *parent = nullptr);
    ~repairRecFile() override;

    // Start-up: looks for unfinished files in the newest day table; progress
    // through repairNullFsCount / repairCurNullFsNumber, sendRepairFishToUI
    // when done (at once when there is nothing to repair).
    void scanUnfinishedFiles();
    // Before playback: completes the records whose times lie in [begin, end].
    // The records stay the caller's and must live until sendRepairFishToUI;
    // the two times are copied.
    void repairFilesInRange(const QList<KTLocalRecordFileInfo *> &records, QDateTime *begin, QDateTime *end);
    // Ends the worker's thread and waits for it.
    void stopWorker();

    // Tests: the time written as SaveTime of the repaired rows.
    void setClock(std::function<QDateTime()> clock);

signals:
    void repairFishSig();
    void sendRepairFishToUI();
    void repairNullFsFishSig();
    void repairNullFsCount(int count);
    void repairCurNullFsNumber(int number);

public slots:
    void repairFishSlot();
    void repairNullFsFishSlot();

protected:
    void customEvent(QEvent *event) override;

private:
    void startWorker();
    void postUnfinishedScan();
    // The repaired rows' times, in one transaction.
    void writeRepairs();

    QString tableName;
    QList<KTLocalRecordFileInfo *> files;
    ktDiskWorkThreadWrap *worker = nullptr;
    std::function<QDateTime()> m_clock;
    bool m_scanRunning = false;
    bool m_scanAnswered = false;
};
