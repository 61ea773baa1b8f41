// The stored switch events of "Alarm": created on first use, saved as a whole
// in one transaction, read back per configured switch in stored order, and
// changed one switch at a time.
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "switch/kteventhandlingmodel.h"
#include "switch/ktswitchalarmeventtable.h"

#include <QTemporaryDir>
#include <QtTest>

#include "switcheventstore.h"

namespace SwitchAlarmEventTableTest {

SwitchEventRecord event(int port, const QString &time, const QString &content)
{
    SwitchEventRecord record;
    record.port = port;
    record.time = time;
    record.source = QStringLiteral("Switch Device:sw");
    record.portInfo = port < 0 ? QString() : QStringLiteral("Port:Eth%1").arg(port);
    record.content = content;
    return record;
}

// "port|time|content" per event, each switch's events after its name.
using Listing = QMap<QString, QStringList>;

QList<SwitchEventRecord> events(const QStringList &texts)
{
    QList<SwitchEventRecord> list;
    for (const QString &text : texts) {
        const QStringList parts = text.split(QLatin1Char('|'));
        list << event(parts.value(0).toInt(), parts.value(1), parts.value(2));
    }
    return list;
}

QStringList texts(const QList<SwitchEventRecord> &list)
{
    QStringList found;
    for (const SwitchEventRecord &record : list) {
        found << QStringLiteral("%1|%2|%3").arg(record.port).arg(record.time, record.content);
        if (record.port < 0 && !record.portInfo.isEmpty())
            found << QStringLiteral("port text on a switch-wide event");
        if (record.check != 0)
            found << QStringLiteral("loaded checked");
    }
    return found;
}

} // namespace SwitchAlarmEventTableTest

class tst_ktSwitchAlarmEventTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void missingTableIsCreatedOnFirstRead();
    void saveReplacesEverything_data();
    void saveReplacesEverything();
    void rowsOfUnknownDevicesAreNotLoaded();
    void failedSaveKeepsTheStoredEvents();
    void changesOfOneSwitch();

private:
    QMap<DeviceIteminfo *, QList<SwitchEventRecord>> toMap(const SwitchAlarmEventTableTest::Listing &listing) const;
    SwitchAlarmEventTableTest::Listing toListing(const QMap<DeviceIteminfo *, QList<SwitchEventRecord>> &map) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QString m_path;
    QMap<QString, DeviceIteminfo *> m_switches;
};

void tst_ktSwitchAlarmEventTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SwitchEventStore::start(m_dir, m_locator, m_path);
    m_switches.insert(QStringLiteral("core"), SwitchEventStore::addSwitch(31, QStringLiteral("core")));
    m_switches.insert(QStringLiteral("edge"), SwitchEventStore::addSwitch(7, QStringLiteral("edge")));
}

void tst_ktSwitchAlarmEventTable::init()
{
    SwitchEventStore::run(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
    SwitchEventStore::run(QStringLiteral("DROP TABLE IF EXISTS TSwitchAlarmEvent"));
}

void tst_ktSwitchAlarmEventTable::cleanupTestCase()
{
    SwitchEventStore::stop(m_locator);
}

QMap<DeviceIteminfo *, QList<SwitchEventRecord>>
tst_ktSwitchAlarmEventTable::toMap(const SwitchAlarmEventTableTest::Listing &listing) const
{
    QMap<DeviceIteminfo *, QList<SwitchEventRecord>> map;
    for (auto it = listing.cbegin(); it != listing.cend(); ++it)
        map.insert(m_switches.value(it.key()), SwitchAlarmEventTableTest::events(it.value()));
    return map;
}

SwitchAlarmEventTableTest::Listing
tst_ktSwitchAlarmEventTable::toListing(const QMap<DeviceIteminfo *, QList<SwitchEventRecord>> &map) const
{
    SwitchAlarmEventTableTest::Listing listing;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        listing.insert(it.key() ? it.key()->Name : QStringLiteral("null"), SwitchAlarmEventTableTest::texts(it.value()));
    return listing;
}

void tst_ktSwitchAlarmEventTable::missingTableIsCreatedOnFirstRead()
{
    QCOMPARE(SwitchEventStore::committedRows(m_path), QStringList{"no table"});
    QVERIFY(ktSwitchAlarmEventTable().readAlarmEvents().isEmpty());
    QCOMPARE(SwitchEventStore::committedRows(m_path), QStringList());
    // Exactly the layout other clients of the file expect.
    QStringList created;
    SwitchEventStore::alarm()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'TSwitchAlarmEvent'"));
        while (query.next())
            created << query.value(0).toString();
    });
    QCOMPARE(created, QStringList{
        "CREATE TABLE TSwitchAlarmEvent(ID             INTEGER  PRIMARY KEY   AUTOINCREMENT,DeviceID       INT     "
        "NOT NULL,Port           INT,  Time           TEXT, Source         TEXT, PortInfo       TEXT, EventContent   "
        "TEXT )"});
}

void tst_ktSwitchAlarmEventTable::saveReplacesEverything_data()
{
    QTest::addColumn<SwitchAlarmEventTableTest::Listing>("saved");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing saved: an empty table") << SwitchAlarmEventTableTest::Listing() << 0;
    QTest::newRow("one switch keeps its order, not sorted by time")
        << SwitchAlarmEventTableTest::Listing{{"core", {"3|10:00:03|off", "1|10:00:01|on", "2|10:00:02|off"}}} << 3;
    QTest::newRow("two switches come back in two lists")
        << SwitchAlarmEventTableTest::Listing{{"core", {"1|c1|on", "2|c2|off"}}, {"edge", {"8|e1|down"}}} << 3;
    QTest::newRow("switch-wide event")
        << SwitchAlarmEventTableTest::Listing{{"edge", {"-1|e1|PoE over budget", "4|e2|"}}} << 2;
}

void tst_ktSwitchAlarmEventTable::saveReplacesEverything()
{
    QFETCH(SwitchAlarmEventTableTest::Listing, saved);
    QFETCH(int, rows);
    // Stored by an earlier save: replaced, whatever switch it belongs to.
    ktSwitchAlarmEventTable().addAlarmEvent(toMap({{"core", {"9|old|stale"}}, {"edge", {"9|old|stale"}}}));
    QCOMPARE(SwitchEventStore::committedRows(m_path).size(), 2);

    ktSwitchAlarmEventTable().addAlarmEvent(toMap(saved));
    QCOMPARE(SwitchEventStore::committedRows(m_path).size(), rows);
    QCOMPARE(toListing(ktSwitchAlarmEventTable().readAlarmEvents()), saved);
}

void tst_ktSwitchAlarmEventTable::rowsOfUnknownDevicesAreNotLoaded()
{
    QVERIFY(SwitchEventStore::storeRow(999, 1, QStringLiteral("gone1"), QStringLiteral("on")));
    QVERIFY(SwitchEventStore::storeRow(31, 2, QStringLiteral("core1"), QStringLiteral("off")));
    QVERIFY(SwitchEventStore::storeRow(999, 3, QStringLiteral("gone2"), QStringLiteral("on")));
    const auto read = ktSwitchAlarmEventTable().readAlarmEvents();
    QCOMPARE(toListing(read), (SwitchAlarmEventTableTest::Listing{{"core", {"2|core1|off"}}}));
    QCOMPARE(read.value(m_switches.value("core")).first().source, QStringLiteral("Switch Device:stored"));
    QCOMPARE(read.value(m_switches.value("core")).first().portInfo, QStringLiteral("Port:Eth2"));
}

void tst_ktSwitchAlarmEventTable::failedSaveKeepsTheStoredEvents()
{
    const SwitchAlarmEventTableTest::Listing stored{{"core", {"1|c1|on", "2|c2|off"}}};
    ktSwitchAlarmEventTable().addAlarmEvent(toMap(stored));
    const QStringList before = SwitchEventStore::committedRows(m_path);
    QCOMPARE(before.size(), 2);
    // The database refuses one event of the next save, after its clear has run.
    QVERIFY(SwitchEventStore::run(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON TSwitchAlarmEvent WHEN NEW.EventContent = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    ktSwitchAlarmEventTable().addAlarmEvent(toMap({{"core", {"5|n1|on"}}, {"edge", {"6|n2|refused"}}}));
    QCOMPARE(SwitchEventStore::committedRows(m_path), before);
    QCOMPARE(toListing(ktSwitchAlarmEventTable().readAlarmEvents()), stored);
}

void tst_ktSwitchAlarmEventTable::changesOfOneSwitch()
{
    using SwitchAlarmEventTableTest::events;
    ktSwitchAlarmEventTable table;
    table.addAlarmEvent(toMap({{"core", {"1|c1|on"}}, {"edge", {"8|e1|down"}}}));

    table.insertEvents(31, events({"2|c2|off", "3|c3|on"}));
    QCOMPARE(toListing(table.readAlarmEvents()),
             (SwitchAlarmEventTableTest::Listing{{"core", {"1|c1|on", "2|c2|off", "3|c3|on"}}, {"edge", {"8|e1|down"}}}));

    table.replaceDeviceEvents(31, events({"2|c2|off"}));
    QCOMPARE(toListing(table.readAlarmEvents()),
             (SwitchAlarmEventTableTest::Listing{{"core", {"2|c2|off"}}, {"edge", {"8|e1|down"}}}));

    table.removeDeviceEvents(7);
    QCOMPARE(toListing(table.readAlarmEvents()), (SwitchAlarmEventTableTest::Listing{{"core", {"2|c2|off"}}}));
    QCOMPARE(SwitchEventStore::committedRows(m_path).size(), 1);
}

QTEST_MAIN(tst_ktSwitchAlarmEventTable)
#include "tst_ktswitchalarmeventtable.moc"
