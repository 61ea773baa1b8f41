/*
 * Exercises what happens to the channels of deleted devices, against a real SQLCipher database in
 * a temporary directory. Cases write rows to TDelGroupChannel, load them into ktChannelData
 * records, build ktDelTreeModel over those records and read the result back as text, ids or icons.
 * Loads and deletions run as database tasks and report back by events, so a LoadReceiver collects
 * the completions and QTRY macros spin the event loop until they arrive. The model and view cases
 * need no database rows and take hand-made records instead. The locator, the plan manager and the
 * process-wide list of deleted channels are shared by the whole run, so a case that adds plans or
 * device rows takes them out again, and the case that starts the services is declared last.
 */
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/ktdeltreemodel.h"
#include "localrecord/playback/ktdeltreeview.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktlocalrecordplan.h"
#include "model/kttreemodel.h"
#include "services/ktdelgroupchannel.h"
#include "services/ktequipmentmodel.h"
#include "services/ktequipmenttable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Counts the completion events of kept-channel loads and of device deletions.
class LoadReceiver : public QObject
{
public:
    // Both counters accumulate over the receiver's life, so a second load or deletion through the
    // same receiver is awaited as 2, not 1.
    int loaded = 0;
    // -1 means no completion has been seen yet; afterwards it holds the event's own result, 0 or
    // 1.
    int ok = -1;
    int sizeWhenLoaded = -1;
    int deletions = 0;
    int deletionOk = -1;
    // Optional list whose size is read inside the event handler. It shows whether the records were
    // already in place when the completion was delivered, which a check after the wait could not
    // tell.
    QList<ktChannelData *> *watched = nullptr;

protected:
    // Qt calls this on the receiver's thread from the event loop, so the counters need no lock,
    // but they change only while the loop runs. Events that are neither a device deletion nor a
    // kept-channel load are dropped.
    void customEvent(QEvent *event) override
    {
        auto *done = dynamic_cast<QDataBaseEvent *>(event);
        // Deletion completions are told apart by event type and kind together, and return early so
        // that they cannot be counted as loads.
        if (done != nullptr && done->eventType() == KTEquipmentTable::EventType && done->kind() == 2) {
            ++deletions;
            deletionOk = done->ok();
            return;
        }
        if (done == nullptr || done->eventType() != 1052 || done->kind() != 5)
            return;
        ++loaded;
        ok = done->ok();
        if (watched != nullptr)
            sizeWhenLoaded = watched->size();
    }
};

// A kept channel as a deletion leaves it: no parent, group fields of the
// group it belonged to.
struct Kept
{
    qulonglong id = 0;
    const char *name = "";
    qulonglong groupId = 0;
    const char *groupName = "";
};

// Builds records without a parent, so the caller owns them and frees them with qDeleteAll. Fields
// not set here, such as device id and channel number, keep the defaults of ktChannelData; a case
// that needs them fills them in afterwards.
QList<ktChannelData *> makeKept(const QList<Kept> &rows)
{
    QList<ktChannelData *> out;
    for (const Kept &row : rows) {
        auto *channel = new ktChannelData(nullptr);
        channel->m_id = row.id;
        channel->setName(QString::fromUtf8(row.name));
        channel->m_groupId = row.groupId;
        channel->m_keptGroupId = row.groupId;
        channel->m_groupName = QString::fromUtf8(row.groupName);
        out.append(channel);
    }
    return out;
}

// Runs the statements in order as one database task and returns true if they all succeeded. The
// lambda writes to a local variable by reference, so this relies on sendSql returning after the
// task has run.
bool execBase(const QStringList &statements)
{
    bool ok = true;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        // exec stands left of &&, so a failed statement does not stop the later ones. With a
        // failure followed by a success, both run and the result is still false.
        for (const QString &sql : statements)
            ok = db->exec(sql) && ok;
    });
    return ok;
}

// Waits until every task posted to "base" so far has run.
void drainBase()
{
    BaseQueries::base()->sendSql([](ktDataBase *) {});
}

// "group/channel, channel | group/channel" of a model, top row first.
QString treeText(const ktDelTreeModel &model)
{
    // The model has three levels: one top row, groups below it, channels below those. A top row
    // "Deleted" with group Lobby holding Gate and Hall would read "Deleted:Lobby/Gate,Hall"; with
    // no groups the text ends at the colon.
    QStringList groups;
    const QModelIndex top = model.index(0, 0);
    for (int g = 0; g < model.rowCount(top); ++g) {
        const QModelIndex group = model.index(g, 0, top);
        QStringList channels;
        for (int c = 0; c < model.rowCount(group); ++c)
            channels << model.index(c, 0, group).data().toString();
        groups << group.data().toString() + QLatin1Char('/') + channels.join(QLatin1Char(','));
    }
    return top.data().toString() + QLatin1Char(':') + groups.join(QLatin1Char('|'));
}

// Keeps the list order, so comparing the result checks the order of the records as well as which
// ones are present.
QStringList idsOf(const QList<ktChannelData *> &channels)
{
    QStringList ids;
    for (const ktChannelData *channel : channels)
        ids << QString::number(channel->m_id);
    return ids;
}

} // namespace

// Lets QList<Kept> travel through the QVariant columns of the data tables. The macro specialises a
// Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kept)

// The channels of deleted devices: their rows in TDelGroupChannel, the two
// tree models over them, the view, and the road from a device deletion to
// both trees and back after a restart.
class tst_DeletedChannels : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order of their declaration, and a slot ending in _data feeds
    // the slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loadFilters_data();
    void loadFilters();
    void loadHandsRecordsOverOnReceiverThread();
    void loadForGoneReceiverAddsNothing();
    void treeLayout_data();
    void treeLayout();
    void checkBoxesByMode_data();
    void checkBoxesByMode();
    void tickingChannelAsksForMarks();
    void tickingGroupTicksItsChannels();
    void channelAndGroupTickedListsChannelTwice();
    void rebuildDropsTicks();
    void planStatesAndIcon();
    void viewTypes();
    void deletionWritesKeptRowsInItsTransaction_data();
    void deletionWritesKeptRowsInItsTransaction();
    // Stays last: it starts the locator's services and leaves the process-wide list filled and
    // both shared tree models built, while it begins by checking that neither exists yet.
    void deletingDevicesKeepsTheirChannels();

private:
    // Declared before the locator and therefore destroyed after it, so the database files outlive
    // the objects that use them.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

namespace {

// Joins the nine columns of a kept row into one string, so a whole row compares as a single value,
// for example "101|CH1|10|4|0|0|0|dvr4|dvr4". In SQL a NULL in any column would turn the whole
// string into NULL. The ordering makes the result independent of insertion order.
const char keptRowsSql[] =
    "SELECT GroupChID || '|' || Name || '|' || GroupID || '|' || DeviceID || '|' || NO || '|' || "
    "StreamType || '|' || Reserve2 || '|' || GroupName || '|' || DeviceName FROM TDelGroupChannel "
    "ORDER BY GroupChID";

} // namespace

void tst_DeletedChannels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The top row of the trees takes its text from this table, and the expected strings are built
    // from the same entry, so it has to be loaded before any model is read.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Needed so that QSignalSpy can store the record pointer a signal carries and hand it back
    // through value<ktChannelData *>().
    qRegisterMetaType<ktChannelData *>();
    // The driver has to be known to Qt SQL before either database is opened.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    const QString local = m_dir.filePath(QStringLiteral("Local.db"));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Local.db"), local));
    // QFile::copy carries the permissions of the source over, so a copy of a read-only file would
    // be read-only too; the owner gets write access before the database is opened.
    QFile::setPermissions(local, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(DataBaseWrap::instance(QStringLiteral("Local"))->start(local));
    upgradeBaseSchema();
    // The locator's objects without its start-up loads: the schedule manager,
    // the channel icons and the tree services the deletion road calls.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
}

// Destroys the locator while the application object and the temporary directory still exist,
// rather than leaving it to the destructor of the test object.
void tst_DeletedChannels::cleanupTestCase()
{
    m_locator.reset();
}

// Runs before each test function and again before each data row, so kept rows written by one case
// are not seen by the next. Other tables are not touched; a case that fills them and must not
// affect its successors cleans up itself.
void tst_DeletedChannels::init()
{
    QVERIFY(execBase({QStringLiteral("DELETE FROM TDelGroupChannel")}));
}

void tst_DeletedChannels::loadFilters_data()
{
    // A filter of 0 means the filter is not set. Ids are compared in order, so the rows are also
    // expected in ascending channel id.
    QTest::addColumn<qulonglong>("channelId");
    QTest::addColumn<qulonglong>("deviceId");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("no filter: every row") << 0ull << 0ull << QStringList{"11", "21", "22"};
    QTest::newRow("one channel") << 21ull << 0ull << QStringList{"21"};
    QTest::newRow("one device") << 0ull << 2ull << QStringList{"21", "22"};
    QTest::newRow("both: the device wins") << 11ull << 2ull << QStringList{"21", "22"};
    QTest::newRow("unknown device: empty") << 0ull << 99ull << QStringList{};
}

void tst_DeletedChannels::loadFilters()
{
    QFETCH(qulonglong, channelId);
    QFETCH(qulonglong, deviceId);
    QFETCH(QStringList, ids);
    // Values follow the column order channel id, name, group id, device id, number, stream type,
    // Reserve2, group name, device name. Row 21 thus has group 20, device 2, number 3, stream type
    // 0 and flag 1, the values checked field by field below.
    QVERIFY(execBase({
        QStringLiteral("INSERT INTO TDelGroupChannel VALUES(11, 'Gate', 10, 1, 0, 1, 0, 'Lobby', 'dvr4')"),
        QStringLiteral("INSERT INTO TDelGroupChannel VALUES(21, 'Yard', 20, 2, 3, 0, 1, 'Back', 'nvr2')"),
        QStringLiteral("INSERT INTO TDelGroupChannel VALUES(22, 'Door', 20, 2, 4, 0, 0, 'Back', 'nvr2')"),
    }));

    QList<ktChannelData *> out;
    LoadReceiver receiver;
    KTDelGroupChannel::load(&out, &receiver, channelId, deviceId);
    // load returns before its result is there; the completion comes as an event, so the event loop
    // must run before the list is read.
    QTRY_COMPARE(receiver.loaded, 1);
    QCOMPARE(receiver.ok, 1);
    QCOMPARE(idsOf(out), ids);
    for (ktChannelData *channel : qAsConst(out)) {
        // Loaded records have no parent item, so the caller of load frees them.
        QVERIFY(channel->parentItem() == nullptr);
        // The records are QObjects. Living on the loading thread would send their queued events to
        // the database thread instead of this one.
        QCOMPARE(channel->thread(), QThread::currentThread());
        // The columns are checked on channel 21 alone, whose values differ enough to reveal
        // swapped ones. The unknown-device case has no records and skips the loop.
        if (channel->m_id != 21)
            continue;
        // Every column lands in its field.
        QCOMPARE(channel->name(), QStringLiteral("Yard"));
        QCOMPARE(channel->groupId(), 20ull);
        QCOMPARE(channel->m_keptGroupId, 20ull);
        QCOMPARE(channel->deviceId(), 2ull);
        QCOMPARE(channel->channelNo(), 3ull);
        QCOMPARE(channel->streamType(), 0ull);
        QCOMPARE(channel->m_domeFlag, 1);
        QCOMPARE(channel->m_groupName, QStringLiteral("Back"));
        QCOMPARE(channel->m_deviceName, QStringLiteral("nvr2"));
    }
    qDeleteAll(out);
}

void tst_DeletedChannels::loadHandsRecordsOverOnReceiverThread()
{
    QVERIFY(execBase({QStringLiteral("INSERT INTO TDelGroupChannel VALUES(11, 'Gate', 10, 1, 0, 0, 0, 'Lobby', 'dvr4')"),
                      QStringLiteral("INSERT INTO TDelGroupChannel VALUES(12, 'Hall', 10, 1, 1, 0, 0, 'Lobby', 'dvr4')")}));
    // A device deleted while the load runs appends on the GUI thread.
    QList<ktChannelData *> out = makeKept({{31, "Late", 30, "Attic"}});
    LoadReceiver receiver;
    receiver.watched = &out;
    KTDelGroupChannel::load(&out, &receiver);
    // Blocks until the load task is finished without running the event loop, so the completion is
    // still undelivered at this point and the list must hold just the record put there by hand.
    drainBase();
    // The task has run; the list was not touched on its thread.
    QCOMPARE(idsOf(out), QStringList{"31"});
    QTRY_COMPARE(receiver.loaded, 1);
    // Two loaded rows and the one record already present make 3, seen from inside the event
    // handler: the list is complete before the receiver hears of it.
    QCOMPARE(receiver.sizeWhenLoaded, 3);
    // Loaded rows are placed before a record added while the load was running, so older deletions
    // stay ahead of newer ones in the trees.
    QCOMPARE(idsOf(out), (QStringList{"11", "12", "31"}));

    // Loading the same table again adds no second record of a channel.
    const QList<ktChannelData *> before = out;
    KTDelGroupChannel::load(&out, &receiver);
    QTRY_COMPARE(receiver.loaded, 2);
    // Compares pointers, so the reload must keep the existing records, not replace them with equal
    // ones; code holding such a pointer may go on using it.
    QCOMPARE(out, before);
    qDeleteAll(out);
}

// A receiver may disappear while its load is pending, whether the task has run by then or not. In
// that case no records reach the list, which could have gone together with the receiver.
void tst_DeletedChannels::loadForGoneReceiverAddsNothing()
{
    QVERIFY(execBase({QStringLiteral("INSERT INTO TDelGroupChannel VALUES(11, 'Gate', 10, 1, 0, 0, 0, 'Lobby', 'dvr4')")}));
    QList<ktChannelData *> out;
    auto *receiver = new LoadReceiver;
    KTDelGroupChannel::load(&out, receiver);
    delete receiver;
    drainBase();
    LoadReceiver later;
    // A second load serves as a marker: once its completion has been delivered, anything still due
    // from the first load would have been delivered as well. It also shows that a null list is
    // accepted and still reports completion.
    KTDelGroupChannel::load(nullptr, &later);
    QTRY_COMPARE(later.loaded, 1);
    QVERIFY(out.isEmpty());
}

void tst_DeletedChannels::treeLayout_data()
{
    QTest::addColumn<QList<Kept>>("kept");
    QTest::addColumn<QString>("tree");

    // %1 stands for the text of the top row, filled in by the test from the language table.
    QTest::newRow("empty list: only the top row") << QList<Kept>{} << QStringLiteral("%1:");
    QTest::newRow("one group, named after its first channel")
        << QList<Kept>{{11, "Gate", 10, "Lobby"}, {12, "Hall", 10, "Lobby renamed"}}
        << QStringLiteral("%1:Lobby/Gate,Hall");
    // Back comes first because Yard opens the list, and Door joins the existing Back group
    // although a Lobby channel stands between them.
    QTest::newRow("groups in order of first appearance, channels in list order")
        << QList<Kept>{{21, "Yard", 20, "Back"}, {11, "Gate", 10, "Lobby"}, {22, "Door", 20, "Back"}}
        << QStringLiteral("%1:Back/Yard,Door|Lobby/Gate");
}

void tst_DeletedChannels::treeLayout()
{
    QFETCH(QList<Kept>, kept);
    QFETCH(QString, tree);
    const QList<ktChannelData *> channels = makeKept(kept);
    // The model refers to the records without owning them; the cases free them with qDeleteAll.
    ktDelTreeModel model(channels);
    // The top row says what it gathers in the operator's words.
    QVERIFY(!LanguageTable::text(1969).isEmpty());
    // One comparison covers group order, group names and channel order.
    QCOMPARE(treeText(model), tree.arg(LanguageTable::text(1969)));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
    QVERIFY(!model.index(1, 0).isValid());
    QVERIFY(!model.index(0, 1).isValid());
    QVERIFY(!model.parent(model.index(0, 0)).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    // Every channel row finds its record and its parent.
    for (ktChannelData *channel : channels) {
        // The lookup must give an index whose grandparent is the top row, which fixes channels at
        // the third level.
        const QModelIndex row = model.indexOfChannel(channel);
        QVERIFY(row.isValid());
        QCOMPARE(model.parent(row).parent(), model.index(0, 0));
    }
    qDeleteAll(channels);
}

void tst_DeletedChannels::checkBoxesByMode_data()
{
    // A box is shown when the model gives a valid value for CheckStateRole, so each column says
    // whether that value exists for the level in question.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("topBox");
    QTest::addColumn<bool>("groupBox");
    QTest::addColumn<bool>("channelBox");

    QTest::newRow("unbound") << 0 << false << false << false;
    QTest::newRow("log page") << 1 << false << true << true;
    QTest::newRow("local playback") << 2 << false << false << true;
}

void tst_DeletedChannels::checkBoxesByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, topBox);
    QFETCH(bool, groupBox);
    QFETCH(bool, channelBox);
    const QList<ktChannelData *> channels = makeKept({{11, "Gate", 10, "Lobby"}});
    ktDelTreeModel model(channels);
    model.setMode(mode);
    const QModelIndex top = model.index(0, 0);
    const QModelIndex group = model.index(0, 0, top);
    const QModelIndex channel = model.index(0, 0, group);
    // An invalid QVariant makes the view draw no check box at all, which differs from an unticked
    // box with the value 0.
    QCOMPARE(model.data(top, Qt::CheckStateRole).isValid(), topBox);
    QCOMPARE(model.data(group, Qt::CheckStateRole).isValid(), groupBox);
    QCOMPARE(model.data(channel, Qt::CheckStateRole).isValid(), channelBox);
    if (channelBox)
        QCOMPARE(model.data(channel, Qt::CheckStateRole).toInt(), 0);
    // The flags are the same in each mode, including 0 where no box is drawn; whether a row has a
    // box is decided by the CheckStateRole data alone.
    QCOMPARE(int(model.flags(channel)), int(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    QCOMPARE(int(model.flags(QModelIndex())), int(Qt::NoItemFlags));
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
    // The group and top rows show the offline group icon in every mode; a
    // channel row has an icon only once a mode is set.
    QCOMPARE(model.data(group, Qt::DecorationRole).value<QIcon>().cacheKey(), getGroupIcon(true).cacheKey());
    QCOMPARE(model.data(top, Qt::DecorationRole).value<QIcon>().cacheKey(), getGroupIcon(true).cacheKey());
    QCOMPARE(model.data(channel, Qt::DecorationRole).isValid(), mode != 0);
    if (mode == 1)
        QCOMPARE(model.data(channel, Qt::DecorationRole).value<QIcon>().cacheKey(),
                 getChannelStateIcon(0, false).cacheKey());
    qDeleteAll(channels);
}

void tst_DeletedChannels::tickingChannelAsksForMarks()
{
    const QList<ktChannelData *> channels = makeKept({{11, "Gate", 10, "Lobby"}, {12, "Hall", 10, "Lobby"}});
    ktDelTreeModel model(channels);
    KTDelTreeView view;
    // Binding does three things this case relies on: it puts the view's type into the model as its
    // mode, makes the model the view's source of ticked channels, and passes the model's search
    // request on as the view's own signal.
    view.bindModel(&model, 2);
    QCOMPARE(model.mode(), 2);
    QSignalSpy asked(&model, &ktDelTreeModel::localPbMonthSearchReq);
    QSignalSpy relayed(&view, &KTDelTreeView::localPbMonthSearchReqsig);
    const QModelIndex hall = model.indexOfChannel(channels.at(1));

    // Check states travel as the integers of Qt::CheckState, 2 for ticked and 0 for unticked.
    QVERIFY(model.setData(hall, 2, Qt::CheckStateRole));
    QCOMPARE(model.data(hall, Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).value<ktChannelData *>(), channels.at(1));
    // The second argument tells ticking from unticking, so one signal serves both: true here,
    // false after the box is cleared below.
    QCOMPARE(asked.at(0).at(1).toBool(), true);
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.at(0).at(0).value<ktChannelData *>(), channels.at(1));
    QCOMPARE(relayed.at(0).at(1).toBool(), true);
    QCOMPARE(view.checkedChannels(), QList<ktChannelData *>{channels.at(1)});

    QVERIFY(model.setData(hall, 0, Qt::CheckStateRole));
    QCOMPARE(relayed.count(), 2);
    QCOMPARE(relayed.at(1).at(1).toBool(), false);
    QVERIFY(view.checkedChannels().isEmpty());
    // Other roles change nothing and still answer true.
    QVERIFY(model.setData(hall, QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(asked.count(), 2);
    qDeleteAll(channels);
}

// Ticking a group shows its channels as ticked and lists them as checked, while channels of other
// groups stay as they were. Unlike ticking a single channel, it sends no search request.
void tst_DeletedChannels::tickingGroupTicksItsChannels()
{
    const QList<ktChannelData *> channels =
        makeKept({{11, "Gate", 10, "Lobby"}, {12, "Hall", 10, "Lobby"}, {21, "Yard", 20, "Back"}});
    ktDelTreeModel model(channels);
    model.setMode(1);
    QSignalSpy asked(&model, &ktDelTreeModel::localPbMonthSearchReq);
    const QModelIndex lobby = model.index(0, 0, model.index(0, 0));
    QVERIFY(model.setData(lobby, 2, Qt::CheckStateRole));
    QCOMPARE(model.data(lobby, Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(model.data(model.indexOfChannel(channels.at(0)), Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(model.data(model.indexOfChannel(channels.at(1)), Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(model.data(model.indexOfChannel(channels.at(2)), Qt::CheckStateRole).toInt(), 0);
    // No request for the channels ticked with their group.
    QCOMPARE(asked.count(), 0);
    QCOMPARE(model.checkedChannels(), (QList<ktChannelData *>{channels.at(0), channels.at(1)}));

    // Clears group and channel ticks together; the group box would otherwise keep its channels
    // checked.
    model.clearChecks();
    QVERIFY(model.checkedChannels().isEmpty());
    QCOMPARE(model.data(lobby, Qt::CheckStateRole).toInt(), 0);
    qDeleteAll(channels);
}

// Shows that a group's tick and a channel's own tick are kept apart. Callers of checkedChannels
// have to expect the same record twice when both are set.
void tst_DeletedChannels::channelAndGroupTickedListsChannelTwice()
{
    const QList<ktChannelData *> channels = makeKept({{11, "Gate", 10, "Lobby"}, {12, "Hall", 10, "Lobby"}});
    ktDelTreeModel model(channels);
    model.setMode(1);
    const QModelIndex lobby = model.index(0, 0, model.index(0, 0));
    const QModelIndex gate = model.indexOfChannel(channels.at(0));
    QVERIFY(model.setData(gate, 2, Qt::CheckStateRole));
    QVERIFY(model.setData(lobby, 2, Qt::CheckStateRole));
    // Gate counts once for its own tick and once through Lobby, Hall once through Lobby, which
    // makes three entries.
    QCOMPARE(model.checkedChannels(), (QList<ktChannelData *>{channels.at(0), channels.at(0), channels.at(1)}));

    // Unticking the group takes back what the group contributed. Gate keeps its own tick and Hall,
    // which had none, drops out.
    QVERIFY(model.setData(lobby, 0, Qt::CheckStateRole));
    QCOMPARE(model.data(lobby, Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(model.data(gate, Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(model.checkedChannels(), QList<ktChannelData *>{channels.at(0)});
    qDeleteAll(channels);
}

void tst_DeletedChannels::rebuildDropsTicks()
{
    QList<ktChannelData *> channels = makeKept({{11, "Gate", 10, "Lobby"}});
    ktDelTreeModel model(channels);
    model.setMode(2);
    QVERIFY(model.setData(model.indexOfChannel(channels.at(0)), 2, Qt::CheckStateRole));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Growing the caller's list does not alter the tree; the model has to be given the list again.
    channels += makeKept({{21, "Yard", 20, "Back"}, {12, "Hall", 10, "Lobby"}});
    model.setDeletedChannels(channels);
    // The whole tree is replaced in a single reset, so indexes taken before it are no longer valid
    // and views redraw once.
    QCOMPARE(reset.count(), 1);
    QVERIFY(model.checkedChannels().isEmpty());
    // Hall joins Lobby although Yard precedes it in the list, and Lobby stays first because Gate
    // still opens the list.
    QCOMPARE(treeText(model), LanguageTable::text(1969) + QStringLiteral(":Lobby/Gate,Hall|Back/Yard"));
    QCOMPARE(model.deletedChannels(), channels);
    qDeleteAll(channels);
}

// Building a model also writes the strategy and recording state of its channels, looked up by
// channel id in the plan manager's two lists. The five channels cover a planned one, one whose
// plan has strategy -1, a ticked and an unticked alarm or manual plan, and one without a plan.
void tst_DeletedChannels::planStatesAndIcon()
{
    localrecordscheduleModelMng *plans = Model_ServiceLocator::getLocalRecordScheduleMng();
    QVERIFY(plans != nullptr);
    const auto plan = [](qulonglong channel, qlonglong strategy, bool checked) {
        auto *row = new KTLocalRecordPlan;
        row->ChannelID = channel;
        row->StrategyID = strategy;
        row->IsChecked = checked;
        return row;
    };
    const QList<KTLocalRecordPlan *> schedules = {plan(11, 3, true), plan(12, -1, true)};
    const QList<KTLocalRecordPlan *> alarmManual = {plan(21, -1, true), plan(22, 7, false)};
    // The plans must be in the manager before the model is constructed, since the channels are
    // read straight after construction.
    plans->schedules += schedules;
    plans->alarmManualSchedules += alarmManual;

    const QList<ktChannelData *> channels = makeKept(
        {{11, "Gate", 10, "Lobby"}, {12, "Hall", 10, "Lobby"}, {21, "Yard", 20, "Back"}, {22, "Door", 20, "Back"},
         {23, "Roof", 20, "Back"}});
    // A state left over from earlier: the build has to overwrite it, and channel 22 is expected
    // back at 0 below.
    channels.at(3)->m_localRecordState = 2;
    ktDelTreeModel model(channels);
    const QList<int> strategies = {channels.at(0)->m_recordStrategyId, channels.at(1)->m_recordStrategyId,
                                   channels.at(2)->m_recordStrategyId, channels.at(3)->m_recordStrategyId,
                                   channels.at(4)->m_recordStrategyId};
    // Channel 11 takes strategy 3 from its plan and 12 takes -1. The ticked plan of channel 21
    // gives 1000 in place of its own -1, while the unticked plan of 22 gives -1, not its 7.
    // Channel 23 has no plan and gets -1.
    QCOMPARE(strategies, (QList<int>{3, -1, 1000, -1, -1}));
    // Without an account that may record, a planned channel is not ticked;
    // alarm and manual plans tick by their own flag.
    const QList<int> states = {channels.at(0)->m_localRecordState, channels.at(1)->m_localRecordState,
                               channels.at(2)->m_localRecordState, channels.at(3)->m_localRecordState,
                               channels.at(4)->m_localRecordState};
    QCOMPARE(states, (QList<int>{0, 0, 2, 0, 0}));

    // Local playback shows a channel with a strategy by its recording icon.
    model.setMode(2);
    // Null icons share one cache key, so without this check the comparison below could pass with
    // no icon loaded at all.
    QVERIFY(!getChannelStateIcon(8, false).isNull());
    QCOMPARE(model.data(model.indexOfChannel(channels.at(0)), Qt::DecorationRole).value<QIcon>().cacheKey(),
             getChannelStateIcon(8, false).cacheKey());
    QCOMPARE(model.data(model.indexOfChannel(channels.at(4)), Qt::DecorationRole).value<QIcon>().cacheKey(),
             getChannelStateIcon(0, false).cacheKey());

    // The manager outlives this case, so the rows are taken out of its lists before they are
    // deleted; otherwise it would keep dangling pointers. Other plans in the lists are left alone.
    for (KTLocalRecordPlan *row : schedules)
        plans->schedules.removeAll(row);
    for (KTLocalRecordPlan *row : alarmManual)
        plans->alarmManualSchedules.removeAll(row);
    qDeleteAll(schedules);
    qDeleteAll(alarmManual);
    qDeleteAll(channels);
}

void tst_DeletedChannels::viewTypes()
{
    const QList<ktChannelData *> channels = makeKept({{11, "Gate", 10, "Lobby"}});
    ktDelTreeModel model(channels);
    KTDelTreeView view;
    view.bindModel(&model, 1);
    QVERIFY(view.model() == &model);
    QCOMPARE(model.mode(), 1);
    // Binding opens the top row, so the groups are visible without a click.
    QVERIFY(view.isExpanded(model.index(0, 0)));
    QVERIFY(model.setData(model.indexOfChannel(channels.at(0)), 2, Qt::CheckStateRole));
    QCOMPARE(view.checkedChannels(), QList<ktChannelData *>{channels.at(0)});
    // While the view's type matches a bound kind of tree, clearing it goes through to the model's
    // ticks.
    view.clearModel();
    QVERIFY(view.checkedChannels().isEmpty());

    // Another type keeps the model but hands out nothing.
    QVERIFY(model.setData(model.indexOfChannel(channels.at(0)), 2, Qt::CheckStateRole));
    view.setModelType(3);
    QCOMPARE(view.modelType(), 3);
    QVERIFY(view.checkedChannels().isEmpty());
    // With type 3 the view leaves the model alone, so the tick set above survives the call.
    view.clearModel();
    QCOMPARE(model.checkedChannels(), QList<ktChannelData *>{channels.at(0)});
    // A rebuilt tree is shown opened again.
    model.setDeletedChannels(channels);
    QVERIFY(view.isExpanded(model.index(0, 0)));
    qDeleteAll(channels);
}

void tst_DeletedChannels::deletionWritesKeptRowsInItsTransaction_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("ok");
    QTest::addColumn<QVariantList>("channelRows");
    QTest::addColumn<QVariantList>("keptRows");

    // Names with quotes reach the table as they are: every value is bound.
    QTest::newRow("kept rows written, channel rows deleted")
        << QString() << 1 << QVariantList{}
        << QVariantList{"301|Gate's 1|30|7|0|0|0|Lobby 'A'|dvr7", "302|Hall|30|7|1|1|1|Lobby 'A'|dvr7"};
    // The trigger aborts the insert of the first kept row. Because the inserts share a transaction
    // with the deletes, channels 301 and 302 and their device must all still be there.
    QTest::newRow("kept rows refused: nothing deleted")
        << QStringLiteral("CREATE TRIGGER refuseKept BEFORE INSERT ON TDelGroupChannel "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << 0 << QVariantList{301, 302} << QVariantList{};
}

void tst_DeletedChannels::deletionWritesKeptRowsInItsTransaction()
{
    QFETCH(QString, trigger);
    QFETCH(int, ok);
    QFETCH(QVariantList, channelRows);
    QFETCH(QVariantList, keptRows);
    // The doubled quote is SQL escaping; the stored name is Gate's 1.
    QVERIFY(execBase({
        QStringLiteral("INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES(30, 'dvr7', 1, 1)"),
        QStringLiteral("INSERT INTO TDevice(ID, Address, Port, Name, FactoryType, GroupID) "
                       "VALUES(7, '127.0.0.1', 9007, 'dvr7', 0, 30)"),
        QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                       "VALUES(301, 'Gate''s 1', 30, 7, 0, 0, 0)"),
        QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                       "VALUES(302, 'Hall', 30, 7, 1, 1, 1)"),
    }));
    if (!trigger.isEmpty()) {
        QVERIFY(execBase({trigger}));
        // The refused insert logs a warning. It has to be announced beforehand, and Qt Test fails
        // the case if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^sql errno:")));
    }
    QList<ktChannelData *> kept = makeKept({{301, "Gate's 1", 30, "Lobby 'A'"}, {302, "Hall", 30, "Lobby 'A'"}});
    // Number, stream type and flag all take the index, giving 0, 0, 0 for channel 301 and 1, 1, 1
    // for 302, as in the expected rows.
    for (int i = 0; i < kept.size(); ++i) {
        kept.at(i)->m_deviceId = 7;
        kept.at(i)->m_channelNo = qulonglong(i);
        kept.at(i)->m_streamType = qulonglong(i);
        kept.at(i)->m_domeFlag = i;
        kept.at(i)->m_deviceName = QStringLiteral("dvr7");
    }
    QList<qulonglong> groups{30};
    QList<qulonglong> channels{301, 302};
    LoadReceiver receiver;
    KTEquipmentTable().deleteDevice(7, groups, channels, &receiver, kept);
    // The rows are copied at the call: the records may change or go at once.
    kept.first()->setName(QStringLiteral("Renamed"));
    qDeleteAll(kept);
    QTRY_COMPARE(receiver.deletions, 1);
    QCOMPARE(receiver.deletionOk, ok);
    // Read after the completion event, so the transaction has ended one way or the other and the
    // tables show its final state.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = 7 ORDER BY ID")),
             channelRows);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = 7")),
             QVariantList{ok == 1 ? 0 : 1});
    QCOMPARE(BaseQueries::column(QLatin1String(keptRowsSql)), keptRows);
    // The trigger would refuse the kept rows of later deletions, and device 7 would be picked up
    // when the services start, so both are removed here. The kept rows themselves are cleared by
    // init.
    QVERIFY(execBase({QStringLiteral("DROP TRIGGER IF EXISTS refuseKept"),
                      QStringLiteral("DELETE FROM TGroupChannel WHERE DeviceID = 7"),
                      QStringLiteral("DELETE FROM TDevice WHERE ID = 7"),
                      QStringLiteral("DELETE FROM TGroup WHERE ID = 30")}));
}

void tst_DeletedChannels::deletingDevicesKeepsTheirChannels()
{
    // A reference to the process-wide list, so the changes made by the load and the deletions show
    // up here directly.
    QList<ktChannelData *> &kept = Model_ServiceLocator::deletedChannels();
    QVERIFY(kept.isEmpty());
    QVERIFY(Model_ServiceLocator::getDelTreeModel() == nullptr);
    // Two devices with their groups and channels, written before the services start because the
    // device and channel trees are loaded from these tables.
    QVERIFY(execBase({
        QStringLiteral("INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES(10, 'dvr4', 1, 1)"),
        QStringLiteral("INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES(20, 'nvr2', 1, 1)"),
        QStringLiteral("INSERT INTO TDevice(ID, Address, Port, Name, FactoryType, GroupID) "
                       "VALUES(4, '127.0.0.1', 9000, 'dvr4', 0, 10)"),
        QStringLiteral("INSERT INTO TDevice(ID, Address, Port, Name, FactoryType, GroupID) "
                       "VALUES(5, '127.0.0.1', 9001, 'nvr2', 0, 20)"),
        QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                       "VALUES(101, 'CH1', 10, 4, 0, 0, 0)"),
        QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                       "VALUES(102, 'CH2', 10, 4, 1, 1, 1)"),
        QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2) "
                       "VALUES(201, 'Door', 20, 5, 0, 0, 0)"),
    }));

    // A channel kept while the load runs, before the models exist: the
    // refresh has no model to update, and the load's completion makes both
    // from the whole list.
    ktChannelData *early = makeKept({{901, "Early", 90, "Old"}}).first();
    // Exists in memory alone and has no row in TDelGroupChannel, which is why it is missing from
    // the counts and the reload further down.
    kept.append(early);
    Model_ServiceLocator::refreshDeletedChannelModels();
    Model_ServiceLocator::startServices(m_locator.get());
    QTRY_VERIFY(Model_ServiceLocator::getDelTreeModel() != nullptr);
    ktDelTreeModel *first = Model_ServiceLocator::getDelTreeModel();
    ktDelTreeModel *second = Model_ServiceLocator::getSecondDelTreeModel();
    QVERIFY(second != nullptr && second != first);
    QCOMPARE(treeText(*first), LanguageTable::text(1969) + QStringLiteral(":Old/Early"));
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    // The deletion takes its channels from the loaded trees, so both must have arrived before a
    // device is deleted.
    QTRY_VERIFY(tree->findChannel(102) != nullptr && tree->findChannel(201) != nullptr);
    QTRY_VERIFY(devices->findDeviceById(4) != nullptr);

    LoadReceiver deleted;
    // The channel tree, the kept list and both deleted-channel trees are updated before this call
    // returns, hence the plain checks that follow. The database part finishes later and is
    // awaited.
    devices->deleteDevice(4, &deleted);
    QVERIFY(tree->findChannel(101) == nullptr);
    QCOMPARE(idsOf(kept), (QStringList{"901", "101", "102"}));
    // Keeps the pointers of 101 and 102, leaving out the early record, to prove later that a
    // second deletion does not replace them.
    const QList<ktChannelData *> firstDevice = kept.mid(1);
    for (ktDelTreeModel *model : {first, second})
        QCOMPARE(treeText(*model), LanguageTable::text(1969) + QStringLiteral(":Old/Early|dvr4/CH1,CH2"));
    QTRY_COMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = 4")),
                 QVariantList{0});
    QTRY_COMPARE(deleted.deletions, 1);
    QCOMPARE(deleted.deletionOk, 1);
    // The values come from the channel rows inserted above: CH2 has number 1, stream type 1 and
    // Reserve2 1. Group and device names are both dvr4 because the group was given the device's
    // name.
    QCOMPARE(BaseQueries::column(QLatin1String(keptRowsSql)),
             (QVariantList{"101|CH1|10|4|0|0|0|dvr4|dvr4", "102|CH2|10|4|1|1|1|dvr4|dvr4"}));

    // A second deletion keeps the first device's records and adds its own.
    devices->deleteDevice(5, &deleted);
    QCOMPARE(kept.mid(1, 2), firstDevice);
    QCOMPARE(firstDevice.at(0)->name(), QStringLiteral("CH1"));
    QCOMPARE(idsOf(kept), (QStringList{"901", "101", "102", "201"}));
    for (ktDelTreeModel *model : {first, second})
        QCOMPARE(treeText(*model), LanguageTable::text(1969) + QStringLiteral(":Old/Early|dvr4/CH1,CH2|nvr2/Door"));
    QTRY_COMPARE(deleted.deletions, 2);
    QCOMPARE(deleted.deletionOk, 1);
    // Two channels of the first device and one of the second; the early record was not written.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TDelGroupChannel")), QVariantList{3});

    // After a restart of the database the load finds both devices' channels
    // again, and both kinds of tree list them.
    QVERIFY(DataBaseWrap::closeDataBase(QStringLiteral("base")));
    QVERIFY(BaseQueries::base()->start(m_dir.filePath(QStringLiteral("base.db"))));
    // A separate list, so that records still in memory cannot hide a row missing from the
    // database.
    QList<ktChannelData *> restarted;
    LoadReceiver receiver;
    KTDelGroupChannel::load(&restarted, &receiver);
    QTRY_COMPARE(receiver.loaded, 1);
    QCOMPARE(idsOf(restarted), (QStringList{"101", "102", "201"}));
    QCOMPARE(restarted.at(1)->m_deviceName, QStringLiteral("dvr4"));
    QCOMPARE(restarted.at(1)->m_domeFlag, 1);
    // A new model for each mode, so the ticks of the first round do not reach the second.
    for (int mode : {1, 2}) {
        ktDelTreeModel model(restarted);
        model.setMode(mode);
        QCOMPARE(treeText(model), LanguageTable::text(1969) + QStringLiteral(":dvr4/CH1,CH2|nvr2/Door"));
        const QModelIndex door = model.indexOfChannel(restarted.at(2));
        QVERIFY(model.setData(door, 2, Qt::CheckStateRole));
        QCOMPARE(model.checkedChannels(), QList<ktChannelData *>{restarted.at(2)});
    }
    // The process-wide list takes a reload without a second record of a channel.
    const QList<ktChannelData *> before = kept;
    LoadReceiver again;
    KTDelGroupChannel::load(&kept, &again);
    QTRY_COMPARE(again.loaded, 1);
    // The three stored rows are already in the list and are skipped, and the early record, which
    // has no row, stays in place.
    QCOMPARE(kept, before);
    qDeleteAll(restarted);
}

// Supplies main and the application object that the view and the icons need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_MAIN(tst_DeletedChannels)
#include "tst_deletedchannels.moc"
