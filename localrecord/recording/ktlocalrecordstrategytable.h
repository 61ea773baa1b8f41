#pragma once

#include <QList>
#include <QObject>

class KTLocalRecordStrategy;
class ktDataBase;

// TLocalRecordStrategy of the "Local" database: one row per strategy, the
// seven day plans as text. Made on the stack around a call; every statement
// runs on the database's worker with its values bound.
class KTLocalRecordStrategyTable : public QObject
{
    Q_OBJECT
public:
    explicit KTLocalRecordStrategyTable(QObject *parent = nullptr);

    // Posted: every row becomes a strategy appended to out, which owns it.
    // The strategies belong to the application's thread. out must outlive
    // the task.
    void loadStrategies(QList<KTLocalRecordStrategy *> *out);
    // Waits: the row of s; s gets its new ID. True when the ID is not 0.
    bool insertStrategy(KTLocalRecordStrategy *s);
    // Waits: writes s over its row; false when the statement failed.
    bool updateStrategy(KTLocalRecordStrategy *s);
    // Posted.
    void deleteStrategy(qulonglong id);

    // The same, inside a task that already runs on the database thread.
    static QList<KTLocalRecordStrategy *> loadStrategiesIn(ktDataBase *db);
    static bool insertStrategyIn(ktDataBase *db, KTLocalRecordStrategy *s);
    static bool updateStrategyIn(ktDataBase *db, const KTLocalRecordStrategy *s);
    static bool deleteStrategyIn(ktDataBase *db, qulonglong id);
};
