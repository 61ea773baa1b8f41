/*
 * Owns the strategies, schedule rows and alarm or manual channels as raw pointers in lists, and
 * keeps a second form of the strategies for other threads: m_values, a hash of copies by id behind
 * m_valuesLock. Loading posts a task to the database thread, which fills the strategy list and
 * then publishes the copies. Later changes run through one method each, which brings the table,
 * the list and the hash into step, so that strategyValues never has to touch a list or a pointer
 * in it.
 */
#include "localrecord/recording/localrecordschedulemodelmng.h"

#include "core/languagetable.h"
#include "localrecord/recording/ktalarmandmanualschedule.h"
#include "localrecord/recording/ktlocalrecordscheduletable.h"
#include "localrecord/recording/ktlocalrecordstrategytable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QMutexLocker>

localrecordscheduleModelMng::localrecordscheduleModelMng(QObject *parent)
    : QObject(parent)
{
}

localrecordscheduleModelMng::~localrecordscheduleModelMng()
{
    qDeleteAll(strategies);
    qDeleteAll(schedules);
    qDeleteAll(alarmManualSchedules);
    delete alarmManualTable;
}

void localrecordscheduleModelMng::loadAll(QObject *locator)
{
    qDeleteAll(strategies);
    strategies.clear();
    {
        // From here until the posted load has run, strategyValues finds nothing and returns a
        // default value. The braces release the lock before anything is posted.
        QMutexLocker lock(&m_valuesLock);
        m_values.clear();
    }
    // The lists are filled on the database thread; the GUI thread reads them
    // once 1046 has arrived, which the schedules' task posts after both.
    QList<KTLocalRecordStrategy *> *strategyList = &strategies;
    const QString word = LanguageTable::text(274);
    // The text is looked up beforehand and captured by value. The manager and its list go in as
    // bare pointers, so the manager must live until the task has run.
    DataBaseWrap::instance(QStringLiteral("Local"))->postSql([this, strategyList, word](ktDataBase *db) {
        strategyList->append(KTLocalRecordStrategyTable::loadStrategiesIn(db));
        for (KTLocalRecordStrategy *s : qAsConst(*strategyList)) {
            // Only the names in memory change here; nothing is written back to the table.
            if (!s->Name.isEmpty())
                s->Name = KTLocalRecordStrategy::shownName(s->Name, word);
        }
        publishAll(*strategyList);
    });

    qDeleteAll(schedules);
    schedules.clear();
    KTLocalRecordScheduleTable scheduleTable;
    scheduleTable.loadSchedules(&schedules, locator);

    qDeleteAll(alarmManualSchedules);
    alarmManualSchedules.clear();
    // On the first load the pointer is still null, and deleting null does nothing.
    delete alarmManualTable;
    alarmManualTable = new ktAlarmAndManualSchedule;
    alarmManualTable->loadAll(alarmManualSchedules);
}

KTLocalRecordStrategy *localrecordscheduleModelMng::findStrategy(qulonglong id) const
{
    for (KTLocalRecordStrategy *s : strategies) {
        if (s->ID == id)
            return s;
    }
    return nullptr;
}

KTLocalRecordStrategy *localrecordscheduleModelMng::strategyAt(int row) const
{
    if (row < 0 || row >= strategies.size())
        return nullptr;
    return strategies.at(row);
}

KTLocalRecordStrategy *localrecordscheduleModelMng::addStrategy(const QString &name)
{
    // The editor refuses the eleventh itself; the store keeps to the limit too.
    if (strategies.size() >= KTLocalRecordStrategy::MaxStrategies) {
        notify(554, NoticeKind::Failure);
        return nullptr;
    }
    auto *s = new KTLocalRecordStrategy;
    s->Name = name;
    KTLocalRecordStrategyTable table;
    // The row is stored before the list and the hash learn of the strategy, so a failed insert
    // leaves only the object to free. publish takes s->ID as its key and so also comes after the
    // insert.
    if (!table.insertStrategy(s)) {
        notify(1075, NoticeKind::Failure);
        delete s;
        return nullptr;
    }
    strategies.append(s);
    publish(s);
    return s;
}

void localrecordscheduleModelMng::fillStrategyList(QListWidget *list)
{
    // Comes before the null check, so a call without a widget still makes the first strategy.
    // Items are appended in the order of strategies, and that shared order lets a list row serve
    // as the index for strategyAt and deleteStrategy.
    if (strategies.isEmpty())
        addStrategy(LanguageTable::text(502).arg(-1));
    if (list == nullptr)
        return;
    for (const KTLocalRecordStrategy *s : qAsConst(strategies)) {
        auto *item = new QListWidgetItem(s->Name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 25));
        list->addItem(item);
    }
}

bool localrecordscheduleModelMng::deleteStrategy(int row)
{
    if (row < 0 || row >= strategies.size()) {
        notify(113, NoticeKind::Failure);
        return false;
    }
    KTLocalRecordStrategy *s = strategies.at(row);
    if (s == nullptr) {
        notify(1076, NoticeKind::Failure);
        return false;
    }
    KTLocalRecordStrategyTable table;
    table.deleteStrategy(s->ID);
    strategies.removeAt(row);
    // unpublish needs s->ID, so it must run before the strategy is freed.
    unpublish(s->ID);
    delete s;
    return true;
}

bool localrecordscheduleModelMng::updateStrategy(KTLocalRecordStrategy *s)
{
    if (s == nullptr)
        return false;
    // The recorder follows what the editor holds, stored or not.
    if (strategies.contains(s))
        publish(s);
    KTLocalRecordStrategyTable table;
    return table.updateStrategy(s);
}

void localrecordscheduleModelMng::registerAlarmManualChannel(qulonglong channelId, bool checked)
{
    // A channel already listed keeps the IsChecked value of its first call.
    for (const KTLocalRecordPlan *plan : qAsConst(alarmManualSchedules)) {
        if (plan->ChannelID == channelId)
            return;
    }
    auto *plan = new KTLocalRecordPlan;
    plan->ChannelID = channelId;
    plan->IsChecked = checked;
    plan->IsStart = false;
    alarmManualSchedules.append(plan);
    if (alarmManualTable == nullptr)
        alarmManualTable = new ktAlarmAndManualSchedule;
    // Noted as a recording starts: the window must not wait for the index
    // work queued on the database before it. The list above already keeps
    // a second call from inserting again.
    alarmManualTable->postPlan(plan);
}

KTLocalRecordStrategyValues localrecordscheduleModelMng::strategyValues(qulonglong id) const
{
    // QHash::value gives a default-constructed value for an unknown id. The copy is made while the
    // lock is still held.
    QMutexLocker lock(&m_valuesLock);
    return m_values.value(id);
}

void localrecordscheduleModelMng::publish(const KTLocalRecordStrategy *s)
{
    QMutexLocker lock(&m_valuesLock);
    m_values.insert(s->ID, s->values());
}

void localrecordscheduleModelMng::publishAll(const QList<KTLocalRecordStrategy *> &list)
{
    QMutexLocker lock(&m_valuesLock);
    // With the ids 3, 7, 7 in the list the hash ends with two entries, and 7 holds the values of
    // the earlier strategy.
    for (const KTLocalRecordStrategy *s : list) {
        // The first of an id wins, as findStrategy finds it.
        if (!m_values.contains(s->ID))
            m_values.insert(s->ID, s->values());
    }
}

void localrecordscheduleModelMng::unpublish(qulonglong id)
{
    QMutexLocker lock(&m_valuesLock);
    m_values.remove(id);
}

void localrecordscheduleModelMng::notify(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}
