// Recording strategies: which half hour of the week a moment falls in, the
// day plans as stored, the names and their numbers, and strategies, schedule
// rows and alarm or manual channels through the "Local" database and back.
#include "core/languagetable.h"
#include "localrecord/recording/ktlocalrecordscheduletable.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/ktlocalrecordstrategytable.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "model/ktchanneldata.h"
#include "model/ktlocalrecordplan.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace tstlocalrecordstrategy {

DataBaseWrap *local()
{
    return DataBaseWrap::instance(QStringLiteral("Local"));
}

int rowCount(const QString &table)
{
    int count = -1;
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next())
            count = query.value(0).toInt();
    });
    return count;
}

// Waits until every task posted before it has run.
void drain()
{
    local()->sendSql([](ktDataBase *) {});
}

QByteArray cells(std::initializer_list<int> leading)
{
    QByteArray row(KTLocalRecordStrategy::CellsPerDay, '\0');
    int i = 0;
    for (int v : leading)
        row[i++] = char(v);
    return row;
}

QString zeros(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("0,");
    return text;
}

// Takes the completion events of the schedule load.
class Receiver : public QObject
{
public:
    QList<int> okValues;

protected:
    void customEvent(QEvent *event) override
    {
        if (auto *done = dynamic_cast<QDataBaseEvent *>(event)) {
            if (done->eventType() == 1046 && done->kind() == 3)
                okValues << done->ok();
        }
    }
};

} // namespace tstlocalrecordstrategy

class tst_LocalRecordStrategy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void planCells_data();
    void planCells();
    void readPlanRow_data();
    void readPlanRow();
    void planRowText_data();
    void planRowText();
    void recordsOnlyNormalHalfHours_data();
    void recordsOnlyNormalHalfHours();
    void names_data();
    void names();
    void newStrategyNumbers_data();
    void newStrategyNumbers();
    void roundTripThroughTheTables();
    void eleventhStrategyIsRefused();
    void deleteStrategyRows_data();
    void deleteStrategyRows();
    void fillStrategyListMakesTheFirstOnce();
    void recorderCopyFollowsTheEditor();
    void alarmManualChannelNotedOnce();
    void writeStatesStoresTheFlags();
    void closedDatabaseRefusesAndKeepsEdits();

private:
    QTemporaryDir m_dir;
};

void tst_LocalRecordStrategy::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    QCOMPARE(LanguageTable::text(274), QStringLiteral("Plan"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
}

void tst_LocalRecordStrategy::init()
{
    tstlocalrecordstrategy::local()->sendSql([](ktDataBase *db) {
        for (const char *table : {"TLocalRecordStrategy", "TLocalRecordSchedule", "TAlarmAndManualSchedule"})
            QVERIFY(db->exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    });
}

void tst_LocalRecordStrategy::planCells_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("cell");
    // 2024-03-03 is a Sunday.
    QTest::newRow("Sunday 23:45") << QDateTime(QDate(2024, 3, 3), QTime(23, 45)) << 0 << 47;
    QTest::newRow("Monday 00:10") << QDateTime(QDate(2024, 3, 4), QTime(0, 10)) << 1 << 0;
    QTest::newRow("Wednesday 12:29") << QDateTime(QDate(2024, 3, 6), QTime(12, 29, 59)) << 3 << 24;
    QTest::newRow("Wednesday 12:30") << QDateTime(QDate(2024, 3, 6), QTime(12, 30)) << 3 << 25;
    QTest::newRow("Saturday 00:00") << QDateTime(QDate(2024, 3, 9), QTime(0, 0)) << 6 << 0;
}

void tst_LocalRecordStrategy::planCells()
{
    QFETCH(QDateTime, moment);
    QFETCH(int, row);
    QFETCH(int, cell);
    QCOMPARE(KTLocalRecordStrategy::planCellIndex(moment), row * 48 + cell);
}

void tst_LocalRecordStrategy::readPlanRow_data()
{
    using namespace tstlocalrecordstrategy;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("5, keeps bits 0 and 2 in cell 0") << "5," << cells({5});
    QTest::newRow("48 zeros") << zeros(48) << cells({});
    QTest::newRow("short row: the rest stays 0") << "1,2,3," << cells({1, 2, 3});
    QTest::newRow("long row: past the 48th ignored") << QString(zeros(47) + QStringLiteral("2,9,9,")) << [] {
        QByteArray row = cells({});
        row[47] = 2;
        return row;
    }();
    QTest::newRow("not a number reads 0") << "x,3,,7" << cells({0, 3, 0, 7});
    QTest::newRow("over a byte is cut to it") << "257," << cells({1});
    QTest::newRow("empty text") << "" << cells({});
}

void tst_LocalRecordStrategy::readPlanRow()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QByteArray row(48, char(0x55));
    KTLocalRecordStrategy::readPlanRow(text, reinterpret_cast<quint8 *>(row.data()));
    QCOMPARE(row, expected);
}

void tst_LocalRecordStrategy::planRowText_data()
{
    using namespace tstlocalrecordstrategy;
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("all zero") << cells({}) << zeros(48);
    QTest::newRow("first half hour") << cells({1}) << QString(QStringLiteral("1,") + zeros(47));
    QTest::newRow("both kinds") << cells({3, 2}) << QString(QStringLiteral("3,2,") + zeros(46));
}

void tst_LocalRecordStrategy::planRowText()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, text);
    QCOMPARE(KTLocalRecordStrategy::planRowText(reinterpret_cast<const quint8 *>(row.constData())), text);
    QByteArray back(48, char(0x55));
    KTLocalRecordStrategy::readPlanRow(text, reinterpret_cast<quint8 *>(back.data()));
    QCOMPARE(back, row);
}

void tst_LocalRecordStrategy::recordsOnlyNormalHalfHours_data()
{
    QTest::addColumn<int>("recordType");
    QTest::addColumn<int>("cellValue");
    QTest::addColumn<bool>("records");
    QTest::newRow("normal bit") << 0 << 1 << true;
    QTest::newRow("alarm bit only") << 0 << 2 << false;
    QTest::newRow("empty cell") << 0 << 0 << false;
    QTest::newRow("alarm strategy with the normal bit") << 1 << 3 << false;
}

void tst_LocalRecordStrategy::recordsOnlyNormalHalfHours()
{
    QFETCH(int, recordType);
    QFETCH(int, cellValue);
    QFETCH(bool, records);
    const QDateTime moment(QDate(2024, 3, 4), QTime(10, 40));
    KTLocalRecordStrategy s;
    s.RecordType = recordType;
    s.plans[KTLocalRecordStrategy::planCellIndex(moment)] = quint8(cellValue);
    QCOMPARE(s.recordsAt(moment), records);
    QCOMPARE(s.values().recordsAt(moment), records);
    // The half hour before is empty in every case.
    QVERIFY(!s.recordsAt(moment.addSecs(-30 * 60)));
    QVERIFY(!KTLocalRecordStrategyValues().recordsAt(moment));
}

void tst_LocalRecordStrategy::names_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("number");
    QTest::newRow("word and number") << "Plan-3" << "Plan" << "Plan-3" << 3;
    QTest::newRow("another language") << "Plan-3" << "Plano" << "Plano-3" << 3;
    QTest::newRow("no dash: as stored, counts 0") << "Garage" << "Plan" << "Garage" << 0;
    QTest::newRow("word with a dash") << "Rec-Plan-12" << "Rec-Plan" << "Rec-Plan-12" << 12;
    QTest::newRow("dash in the shown word") << "Plan-4" << "Zeit-Plan" << "Zeit-Plan-4" << 4;
    QTest::newRow("no number after the dash") << "Plan-x" << "Plan" << "Plan-x" << 0;
    QTest::newRow("first default") << "Plan-1" << "Plan" << "Plan-1" << 1;
}

void tst_LocalRecordStrategy::names()
{
    QFETCH(QString, stored);
    QFETCH(QString, word);
    QFETCH(QString, shown);
    QFETCH(int, number);
    QCOMPARE(KTLocalRecordStrategy::shownName(stored, word), shown);
    QCOMPARE(KTLocalRecordStrategy::nameNumber(stored), number);
    QCOMPARE(KTLocalRecordStrategy::nameNumber(shown), number);
}

void tst_LocalRecordStrategy::newStrategyNumbers_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::newRow("1, 2, 5 gives 6") << QStringList{"Plan-1", "Plan-2", "Plan-5"} << "Plan%1" << "Plan-6";
    QTest::newRow("empty list gives 1") << QStringList{} << "Plan%1" << "Plan-1";
    QTest::newRow("a name without dash counts 0") << QStringList{"Garage", "Plan-2"} << "Plan%1" << "Plan-3";
    QTest::newRow("word holding a dash") << QStringList{"Rec-Plan-4", "Rec-Plan-9"} << "Rec-Plan%1" << "Rec-Plan-10";
}

void tst_LocalRecordStrategy::newStrategyNumbers()
{
    QFETCH(QStringList, names);
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QCOMPARE(KTLocalRecordStrategy::newStrategyName(names, pattern), name);
}

void tst_LocalRecordStrategy::roundTripThroughTheTables()
{
    using namespace tstlocalrecordstrategy;
    localrecordscheduleModelMng writer;
    KTLocalRecordStrategy *first = writer.addStrategy(QStringLiteral("Rec-Plan-1"));
    QVERIFY(first);
    QVERIFY(first->ID != 0);
    KTLocalRecordStrategy *second = writer.addStrategy(QStringLiteral("O'Neil \"yard\"; DROP TABLE x"));
    QVERIFY(second);
    QVERIFY(second->ID != first->ID);
    second->LocalRecordStreamType = 0;
    second->RecordType = 1;
    second->TemplateType = 4;
    second->switchFileTime = 7;
    for (int i = 0; i < KTLocalRecordStrategy::PlanSize; i += 5)
        second->plans[i] = quint8(i % 4);
    second->plans[335] = 1;
    QVERIFY(writer.updateStrategy(second));

    ktChannelData channelA;
    channelA.m_id = 900;
    channelA.m_recordStrategyId = int(second->ID);
    channelA.m_localRecordState = 2;
    channelA.m_localRecordFlag = true;
    ktChannelData channelB;
    channelB.m_id = 901;
    channelB.m_recordStrategyId = int(first->ID);
    KTLocalRecordScheduleTable schedules;
    QSignalSpy saved(&schedules, &KTLocalRecordScheduleTable::dbSaveNotify);
    local()->sendSql([&](ktDataBase *db) {
        schedules.insertSchedules(QMap<qulonglong, ktChannelData *>{{900, &channelA}, {901, &channelB}}, db);
    });
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(1).toBool(), true);
    writer.registerAlarmManualChannel(42, true);

    localrecordscheduleModelMng reader;
    Receiver receiver;
    reader.loadAll(&receiver);
    QTRY_COMPARE(receiver.okValues, QList<int>{1});
    QCOMPARE(reader.strategies.size(), 2);
    const KTLocalRecordStrategy *back = reader.findStrategy(second->ID);
    QVERIFY(back);
    QCOMPARE(back->Name, second->Name);
    QCOMPARE(back->LocalRecordStreamType, 0);
    QCOMPARE(back->RecordType, 1);
    QCOMPARE(back->TemplateType, 4);
    QCOMPARE(back->switchFileTime, 7);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(back->plans), 336),
             QByteArray(reinterpret_cast<const char *>(second->plans), 336));
    // The word follows the language; the number stays.
    QCOMPARE(reader.findStrategy(first->ID)->Name, QStringLiteral("Plan-1"));
    QCOMPARE(reader.findStrategy(first->ID)->LocalRecordStreamType, 1);
    QCOMPARE(reader.findStrategy(first->ID)->switchFileTime, 30);
    QVERIFY(!reader.findStrategy(qulonglong(qlonglong(-1))));

    QCOMPARE(reader.schedules.size(), 2);
    for (const KTLocalRecordPlan *plan : qAsConst(reader.schedules)) {
        const bool a = plan->ChannelID == 900;
        QCOMPARE(plan->StrategyID, qlonglong(a ? second->ID : first->ID));
        QCOMPARE(plan->IsChecked, a);
        QCOMPARE(plan->IsStart, a);
    }
    QCOMPARE(reader.alarmManualSchedules.size(), 1);
    QCOMPARE(reader.alarmManualSchedules.at(0)->ChannelID, 42ull);
    QVERIFY(reader.alarmManualSchedules.at(0)->IsChecked);
    QCOMPARE(reader.alarmManualSchedules.at(0)->StrategyID, qlonglong(-1));
    // The loaded objects are the GUI thread's.
    QCOMPARE(back->thread(), QThread::currentThread());
    QCOMPARE(reader.schedules.at(0)->thread(), QThread::currentThread());
    QCOMPARE(rowCount(QStringLiteral("TLocalRecordStrategy")), 2);
}

void tst_LocalRecordStrategy::eleventhStrategyIsRefused()
{
    using namespace tstlocalrecordstrategy;
    localrecordscheduleModelMng manager;
    QStringList names;
    for (int i = 0; i < KTLocalRecordStrategy::MaxStrategies; ++i) {
        const QString name = KTLocalRecordStrategy::newStrategyName(names, QStringLiteral("Plan%1"));
        QVERIFY2(manager.addStrategy(name), qPrintable(name));
        names << name;
    }
    QCOMPARE(names.last(), QStringLiteral("Plan-10"));
    QVERIFY(!manager.addStrategy(QStringLiteral("Plan-11")));
    QCOMPARE(manager.strategies.size(), 10);
    QCOMPARE(rowCount(QStringLiteral("TLocalRecordStrategy")), 10);
}

void tst_LocalRecordStrategy::deleteStrategyRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("row -1") << -1 << false;
    QTest::newRow("row equal to the count") << 3 << false;
    QTest::newRow("first row") << 0 << true;
    QTest::newRow("last row") << 2 << true;
}

void tst_LocalRecordStrategy::deleteStrategyRows()
{
    using namespace tstlocalrecordstrategy;
    QFETCH(int, row);
    QFETCH(bool, deleted);
    localrecordscheduleModelMng manager;
    for (const char *name : {"Plan-1", "Plan-2", "Plan-3"})
        QVERIFY(manager.addStrategy(QLatin1String(name)));
    const qulonglong id = deleted ? manager.strategyAt(row)->ID : 0;
    QCOMPARE(manager.deleteStrategy(row), deleted);
    drain();
    QCOMPARE(manager.strategies.size(), deleted ? 2 : 3);
    QCOMPARE(rowCount(QStringLiteral("TLocalRecordStrategy")), deleted ? 2 : 3);
    if (deleted) {
        QVERIFY(!manager.findStrategy(id));
        QVERIFY(!manager.strategyValues(id).found);
    }
    QVERIFY(!manager.strategyAt(-1));
    QVERIFY(!manager.strategyAt(manager.strategies.size()));
}

void tst_LocalRecordStrategy::fillStrategyListMakesTheFirstOnce()
{
    localrecordscheduleModelMng manager;
    QListWidget list;
    manager.fillStrategyList(&list);
    QCOMPARE(manager.strategies.size(), 1);
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.item(0)->text(), QStringLiteral("Plan-1"));
    QCOMPARE(list.item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(list.item(0)->sizeHint(), QSize(0, 25));
    QListWidget again;
    manager.fillStrategyList(&again);
    QCOMPARE(manager.strategies.size(), 1);
    QCOMPARE(again.count(), 1);
}

void tst_LocalRecordStrategy::recorderCopyFollowsTheEditor()
{
    localrecordscheduleModelMng manager;
    KTLocalRecordStrategy *s = manager.addStrategy(QStringLiteral("Plan-1"));
    QVERIFY(s);
    const QDateTime moment(QDate(2024, 3, 5), QTime(9, 0));
    QVERIFY(manager.strategyValues(s->ID).found);
    QVERIFY(!manager.strategyValues(s->ID).recordsAt(moment));
    // A board edit reaches the recorder with the editor's write, not before.
    s->plans[KTLocalRecordStrategy::planCellIndex(moment)] = 1;
    s->switchFileTime = 5;
    QVERIFY(!manager.strategyValues(s->ID).recordsAt(moment));
    QVERIFY(manager.updateStrategy(s));
    QVERIFY(manager.strategyValues(s->ID).recordsAt(moment));
    QCOMPARE(manager.strategyValues(s->ID).switchFileTime, 5);
    const qulonglong id = s->ID;
    QVERIFY(manager.deleteStrategy(0));
    QVERIFY(!manager.strategyValues(id).found);
}

void tst_LocalRecordStrategy::alarmManualChannelNotedOnce()
{
    using namespace tstlocalrecordstrategy;
    localrecordscheduleModelMng manager;
    // Noted while the database thread is busy: the caller does not wait.
    QSemaphore entered;
    QSemaphore release;
    local()->postSql([&](ktDataBase *) {
        entered.release();
        release.acquire();
    });
    QVERIFY(entered.tryAcquire(1, 10000));
    manager.registerAlarmManualChannel(7, true);
    manager.registerAlarmManualChannel(7, false);
    manager.registerAlarmManualChannel(8, false);
    QCOMPARE(manager.alarmManualSchedules.size(), 2);
    release.release();
    drain();
    QCOMPARE(manager.alarmManualSchedules.size(), 2);
    QVERIFY(manager.alarmManualSchedules.at(0)->IsChecked);
    QVERIFY(!manager.alarmManualSchedules.at(0)->IsStart);
    QCOMPARE(rowCount(QStringLiteral("TAlarmAndManualSchedule")), 2);
}

void tst_LocalRecordStrategy::writeStatesStoresTheFlags()
{
    using namespace tstlocalrecordstrategy;
    ktChannelData on;
    on.m_id = 1;
    on.m_recordStrategyId = 3;
    ktChannelData off;
    off.m_id = 2;
    off.m_recordStrategyId = 3;
    off.m_localRecordState = 2;
    off.m_localRecordFlag = true;
    const QMap<qulonglong, ktChannelData *> both{{1, &on}, {2, &off}};
    KTLocalRecordScheduleTable table;
    local()->sendSql([&](ktDataBase *db) { table.insertSchedules(both, db); });
    on.m_localRecordState = 2;
    on.m_localRecordFlag = true;
    off.m_localRecordState = 0;
    off.m_localRecordFlag = false;
    table.writeStates(both);
    QMap<qulonglong, QPair<bool, bool>> stored;
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        QVERIFY(query.exec(QStringLiteral("SELECT ChannelID, IsChecked, IsStart FROM TLocalRecordSchedule")));
        while (query.next())
            stored.insert(query.value(0).toULongLong(), {query.value(1).toBool(), query.value(2).toBool()});
    });
    QCOMPARE(stored.value(1), qMakePair(true, true));
    QCOMPARE(stored.value(2), qMakePair(false, false));
}

void tst_LocalRecordStrategy::closedDatabaseRefusesAndKeepsEdits()
{
    using namespace tstlocalrecordstrategy;
    localrecordscheduleModelMng manager;
    KTLocalRecordStrategy *s = manager.addStrategy(QStringLiteral("Plan-1"));
    QVERIFY(s);
    QVERIFY(DataBaseWrap::closeDataBase(QStringLiteral("Local")));
    // Nothing stored: no strategy listed, and an edit stays in memory.
    for (int i = 0; i < 2; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("db thread not running")));
    QVERIFY(!manager.addStrategy(QStringLiteral("Plan-2")));
    QCOMPARE(manager.strategies.size(), 1);
    s->switchFileTime = 12;
    QVERIFY(!manager.updateStrategy(s));
    QCOMPARE(manager.findStrategy(s->ID)->switchFileTime, 12);
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local2.db"))));
    QCOMPARE(rowCount(QStringLiteral("TLocalRecordStrategy")), 0);
}

QTEST_MAIN(tst_LocalRecordStrategy)
#include "tst_localrecordstrategy.moc"
