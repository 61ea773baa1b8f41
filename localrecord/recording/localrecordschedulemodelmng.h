#pragma once

#include "core/noticekind.h"

#include "localrecord/recording/ktlocalrecordstrategy.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>

class QListWidget;
class ktAlarmAndManualSchedule;

// Every recording strategy, every schedule row and every channel with alarm
// or manual recordings, in memory, for the strategy editor, the channel
// models and the recorder. Created once by the service locator; loadAll runs
// at start-up. Everything but strategyValues runs on the GUI thread.
class localrecordscheduleModelMng : public QObject
{
    Q_OBJECT
public:
    explicit localrecordscheduleModelMng(QObject *parent = nullptr);
    ~localrecordscheduleModelMng() override;

    // Reloads the three tables; the schedules' completion event 1046 reaches
    // locator after the strategies are loaded. Waits for the alarm and manual
    // rows.
    void loadAll(QObject *locator);
    // The first strategy with that ID; null when none. Callers pass a
    // channel's int strategy id widened with its sign.
    KTLocalRecordStrategy *findStrategy(qulonglong id) const;
    // Null when row is out of range.
    KTLocalRecordStrategy *strategyAt(int row) const;
    // A new strategy of that name, stored and listed; null (and notice 1075)
    // when it could not be stored, or (notice 554) when MaxStrategies exist.
    KTLocalRecordStrategy *addStrategy(const QString &name);
    // One item per strategy; on an empty manager a first strategy is made.
    void fillStrategyList(QListWidget *list);
    // Notice 113 (row out of range) or 1076 (no strategy) and false; else
    // the row is deleted and the strategy freed.
    bool deleteStrategy(int row);
    // Writes s to its row; false when that failed (s keeps its values).
    bool updateStrategy(KTLocalRecordStrategy *s);
    // Notes a channel with alarm or manual recordings once; the row is
    // posted, not waited for.
    void registerAlarmManualChannel(qulonglong channelId, bool checked);

    // Any thread (the recorder's worker): a copy of the strategy with that
    // ID as last loaded, added or written; found false when there is none.
    KTLocalRecordStrategyValues strategyValues(qulonglong id) const;

    // Held by the strategy editor while it takes a strategy away from the
    // channels and deletes it; the manager's own calls do not take it.
    QMutex mutex;
    QList<KTLocalRecordStrategy *> strategies;
    QList<KTLocalRecordPlan *> schedules;
    QList<KTLocalRecordPlan *> alarmManualSchedules;
    ktAlarmAndManualSchedule *alarmManualTable = nullptr;

private:
    void publish(const KTLocalRecordStrategy *s);
    void publishAll(const QList<KTLocalRecordStrategy *> &list);
    void unpublish(qulonglong id);
    // Shows a notice when the toast service exists.
    static void notify(int textId, NoticeKind kind);

    mutable QMutex m_valuesLock;
    QHash<qulonglong, KTLocalRecordStrategyValues> m_values;
};
