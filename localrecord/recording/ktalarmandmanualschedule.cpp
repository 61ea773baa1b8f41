#include "localrecord/recording/ktalarmandmanualschedule.h"

#include "model/ktlocalrecordplan.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlstatement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

ktAlarmAndManualSchedule::ktAlarmAndManualSchedule(QObject *parent)
    : QObject(parent)
{
}

namespace AlarmAndManualScheduleDetail {

SqlStatement insertOf(const KTLocalRecordPlan *plan)
{
    return SqlStatement{QStringLiteral("INSERT INTO TAlarmAndManualSchedule( ChannelID, IsChecked, IsStart) VALUES "
                                       "(:ChannelID,:IsChecked,:IsStart)"),
                        {plan->ChannelID, plan->IsChecked, plan->IsStart}};
}

} // namespace AlarmAndManualScheduleDetail

bool ktAlarmAndManualSchedule::insertPlan(const KTLocalRecordPlan *plan)
{
    if (plan == nullptr)
        return false;
    const SqlStatement insert = AlarmAndManualScheduleDetail::insertOf(plan);
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&insert, &ok](ktDataBase *db) {
        ok = db != nullptr && db->isOpen() && db->exec(insert);
    });
    return ok;
}

void ktAlarmAndManualSchedule::postPlan(const KTLocalRecordPlan *plan)
{
    if (plan == nullptr)
        return;
    const SqlStatement insert = AlarmAndManualScheduleDetail::insertOf(plan);
    DataBaseWrap::instance(QStringLiteral("Local"))->postSql([insert](ktDataBase *db) {
        if (db != nullptr && db->isOpen())
            db->exec(insert);
    });
}

void ktAlarmAndManualSchedule::loadAll(QList<KTLocalRecordPlan *> &out)
{
    QList<KTLocalRecordPlan *> loaded;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&loaded](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT ChannelID, IsChecked, IsStart FROM TAlarmAndManualSchedule;"))) {
            qWarning() << "sql errno:" << query.lastError().text();
            return;
        }
        QThread *home = QCoreApplication::instance() != nullptr ? QCoreApplication::instance()->thread() : nullptr;
        while (query.next()) {
            auto *plan = new KTLocalRecordPlan;
            plan->ChannelID = query.value(0).toULongLong();
            plan->IsChecked = query.value(1).toBool();
            plan->IsStart = query.value(2).toBool();
            if (home != nullptr)
                plan->moveToThread(home);
            loaded.append(plan);
        }
    });
    out.append(loaded);
}
