// The destination tree of the channel-add dialog: where the drop line of a
// move goes, which ticked channels become new channels of the chosen group
// and under which names, and what the add hands to the database.

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "devices/ktaddchanneltreeview.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "model/treefixture.h"
#include "support/basequeries.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Groups and channels share one number range here because node() looks both up by id alone, so no
// value may be used twice. Groups 1 and 2, the devices and custom roots, are written as plain
// numbers in init().
enum : qulonglong {
    RecorderGroup = 10, // the recorder's node, holds Gate and Hall
    SiteGroup = 30,     // holds the groups B-Wing and D-Wing
    BWingGroup = 31,
    DWingGroup = 32,
    MixedGroup = 33,    // holds the group M and the channel Post
    MGroup = 34,
    LobbyGroup = 40,    // holds the recorder's channel 1
    YardGroup = 41,     // empty
    CWingGroup = 50,    // moved around: C-Wing, A-Annex, Zone, N
    AAnnexGroup = 51,
    ZoneGroup = 52,
    NGroup = 53,
    GateChannel = 100,
    HallChannel = 101,
    PostChannel = 330,
    LobbyChannel = 400
};

// Receives the insert task's completion as the channel-add dialog does.
class InsertReceiver : public QObject
{
public:
    QList<int> values;

protected:
    // Only this event type is known to be a QDataBaseEvent, so the cast must stay behind the
    // check.
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(QDataBaseEvent::GroupChannelTable))
            values << static_cast<QDataBaseEvent *>(event)->kind();
    }
};

} // namespace

class tst_KtAddChannelTreeView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void dropLine_data();
    void dropLine();
    void channelCopies_data();
    void channelCopies();
    void addStoresTickedChannels();
    void addOfHeldChannelsStoresNothing();
    void addNeedsAGroup_data();
    void addNeedsAGroup();
    void hoverMarksRow();

private:
    ktItemData *node(qulonglong id) const;
    QModelIndex viewIndex(qulonglong id) const;
    // The device-view rows of the recorder; skips the test when the tree
    // model builds no device view.
    QList<ktChannelData *> deviceView();

    QTemporaryDir m_dir;
    TreeFixture::Services m_services;
    // Declared in the order of dependence: the tree's channels look up the recorder, the proxy
    // reads the tree, the view shows the proxy. Members are destroyed in reverse, the order
    // cleanup() keeps as well.
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<ktTreeModel> m_tree;
    std::unique_ptr<QSortFilterProxyModel> m_proxy;
    std::unique_ptr<ktaddChannelTreeView> m_view;
};

ktItemData *tst_KtAddChannelTreeView::node(qulonglong id) const
{
    return TreeFixture::node(*m_tree, id);
}

QModelIndex tst_KtAddChannelTreeView::viewIndex(qulonglong id) const
{
    return m_proxy->mapFromSource(m_tree->indexForItem(node(id)));
}

// Runs once. The driver must be registered before the database in the temporary folder is started
// from its template. The two accounts added here fix the right rows expected later: two for each
// stored channel.
void tst_KtAddChannelTreeView::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1161).isEmpty());
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES ('admin', 0), ('guard', 1)")));
    ktTreeModelServices::setServices(&m_services);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    // The ticks share the remote playback check and its limit.
    getMaxPlaybackChannels() = 16;
}

void tst_KtAddChannelTreeView::init()
{
    // A recorder of 4 analog and 4 IP channels.
    m_recorder = std::make_unique<DeviceIteminfo>(false);
    // Channel numbers count from 0 over both kinds: 0 to 3 are analog, 4 to 7 are IP. GroupID ties
    // the recorder to its node in the tree.
    m_recorder->ID = 1;
    m_recorder->GroupID = RecorderGroup;
    m_recorder->Name = QStringLiteral("NVR");
    m_recorder->ChannelNum = 8;
    m_recorder->AnalogNum = 4;
    // Lends a raw pointer while m_recorder stays the owner, so cleanup() has to clear the registry
    // before it frees the recorder.
    TreeFixture::devices().insert(1, m_recorder.get());

    m_tree = std::make_unique<ktTreeModel>();
    // Groups are given as id, name and parent id first, channels as id, name, group, device and
    // channel number. So Lobby 2 is channel 1 of device 1 under another name and in another group
    // than Hall, which makes Lobby a group that already holds that channel.
    TreeFixture::load(*m_tree,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {RecorderGroup, QStringLiteral("NVR"), 1, 1},
                       {SiteGroup, QStringLiteral("Site"), 1, 1},
                       {BWingGroup, QStringLiteral("B-Wing"), SiteGroup, 1},
                       {DWingGroup, QStringLiteral("D-Wing"), SiteGroup, 1},
                       {MixedGroup, QStringLiteral("Mixed"), 1, 1},
                       {MGroup, QStringLiteral("M"), MixedGroup, 1},
                       {LobbyGroup, QStringLiteral("Lobby"), 1, 1},
                       {YardGroup, QStringLiteral("Yard"), 1, 1},
                       {CWingGroup, QStringLiteral("C-Wing"), 1, 1},
                       {AAnnexGroup, QStringLiteral("A-Annex"), 1, 1},
                       {ZoneGroup, QStringLiteral("Zone"), 1, 1},
                       {NGroup, QStringLiteral("N"), 1, 1}},
                      {{GateChannel, QStringLiteral("Gate"), RecorderGroup, 1, 0},
                       {HallChannel, QStringLiteral("Hall"), RecorderGroup, 1, 1},
                       {PostChannel, QStringLiteral("Post"), MixedGroup, 1, 2},
                       {LobbyChannel, QStringLiteral("Lobby 2"), LobbyGroup, 1, 1}});
    m_proxy = std::make_unique<QSortFilterProxyModel>();
    m_proxy->setSourceModel(m_tree.get());
    m_view = std::make_unique<ktaddChannelTreeView>();
    m_view->setModel(m_proxy.get());
    m_view->setProxyModel(m_proxy.get());
    // Without tracking a widget gets move events only while a button is down, and hoverMarksRow()
    // moves with none.
    m_view->setMouseTracking(true);
    m_view->expandAll();
    m_view->resize(300, 600);
}

// Users go before what they use: the view before the proxy, the proxy before the tree, and the
// registry of raw pointers is emptied before the recorder is freed.
void tst_KtAddChannelTreeView::cleanup()
{
    m_view.reset();
    m_proxy.reset();
    m_tree.reset();
    TreeFixture::devices().clear();
    m_recorder.reset();
}

// The services pointer leads to a member of this object, so it is withdrawn before the object
// goes.
void tst_KtAddChannelTreeView::cleanupTestCase()
{
    ktTreeModelServices::setServices(nullptr);
    ktChannelData::setDeviceLookup(nullptr);
}

// Returns an empty list if the model builds no rows; each caller then skips by itself, as QSKIP
// leaves just the function it stands in. The rows stay with the tree and are not deleted by the
// tests.
QList<ktChannelData *> tst_KtAddChannelTreeView::deviceView()
{
    m_tree->buildDeviceView();
    return m_tree->deviceViewChannels();
}

// Groups are placed by name among the groups of the target, with channels behind them, and the
// line shows the place. Site holds B-Wing and D-Wing: A-Annex comes first and the line goes under
// Site itself, C-Wing goes between and gets the line above D-Wing, Zone comes last and gets it
// below D-Wing.
void tst_KtAddChannelTreeView::dropLine_data()
{
    QTest::addColumn<qulonglong>("source");
    QTest::addColumn<qulonglong>("target");
    // 0: refused; else the row that carries the line.
    QTest::addColumn<qulonglong>("line");
    QTest::addColumn<bool>("above");
    QTest::newRow("channel onto a group: below the group") << qulonglong(GateChannel) << qulonglong(SiteGroup)
                                                           << qulonglong(SiteGroup) << false;
    QTest::newRow("channel onto its own group: below it") << qulonglong(GateChannel) << qulonglong(RecorderGroup)
                                                          << qulonglong(RecorderGroup) << false;
    QTest::newRow("channel onto a channel: below it") << qulonglong(GateChannel) << qulonglong(PostChannel)
                                                      << qulonglong(PostChannel) << false;
    QTest::newRow("group taking the first place: below the target") << qulonglong(AAnnexGroup)
                                                                     << qulonglong(SiteGroup)
                                                                     << qulonglong(SiteGroup) << false;
    QTest::newRow("group among groups: above the row it takes") << qulonglong(CWingGroup) << qulonglong(SiteGroup)
                                                                << qulonglong(DWingGroup) << true;
    QTest::newRow("group taking the last place: below the last") << qulonglong(ZoneGroup) << qulonglong(SiteGroup)
                                                                  << qulonglong(DWingGroup) << false;
    // N sorts after M, and Post is a channel, so the line goes below M and not below the last row
    // of the group.
    QTest::newRow("group before channels: below the last group") << qulonglong(NGroup) << qulonglong(MixedGroup)
                                                                 << qulonglong(MGroup) << false;
    // From here on the moves are refused. A group dropped on its own parent would not change
    // place, while a channel on its own group, above, is accepted.
    QTest::newRow("group onto its own parent") << qulonglong(BWingGroup) << qulonglong(SiteGroup) << qulonglong(0)
                                               << false;
    QTest::newRow("group onto itself") << qulonglong(SiteGroup) << qulonglong(SiteGroup) << qulonglong(0) << false;
    QTest::newRow("group into its descendant") << qulonglong(SiteGroup) << qulonglong(BWingGroup) << qulonglong(0)
                                               << false;
    QTest::newRow("channel onto itself") << qulonglong(GateChannel) << qulonglong(GateChannel) << qulonglong(0)
                                         << false;
    QTest::newRow("group onto a channel") << qulonglong(CWingGroup) << qulonglong(GateChannel) << qulonglong(0)
                                          << false;
    QTest::newRow("the devices' fixed group") << qulonglong(1) << qulonglong(YardGroup) << qulonglong(0) << false;
}

void tst_KtAddChannelTreeView::dropLine()
{
    QFETCH(qulonglong, source);
    QFETCH(qulonglong, target);
    QFETCH(qulonglong, line);
    QFETCH(bool, above);
    QVERIFY(node(source) != nullptr && node(target) != nullptr);
    ktItemData *lineRow = nullptr;
    // Starts as the opposite of the expected value, so the comparison passes only if dropLine
    // writes the flag. Both outputs are compared for accepted moves alone.
    bool lineAbove = !above;
    const bool accepted = ktaddChannelTreeView::dropLine(node(target), node(source), &lineRow, &lineAbove);
    QCOMPARE(accepted, line != 0);
    if (accepted) {
        QCOMPARE(lineRow, node(line));
        QCOMPARE(lineAbove, above);
    }
}

// A name is the prefix of the kind, the number within the kind counted from 1, and _ with the
// device name. With 4 analog channels, number 1 gives Analog 2_NVR, and number 5 gives 5 - 4 + 1 =
// 2, so IP Camera 2_NVR.
void tst_KtAddChannelTreeView::channelCopies_data()
{
    QTest::addColumn<qulonglong>("target");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("an analog and an IP channel") << qulonglong(YardGroup) << QList<int>{1, 5}
                                                 << QStringList{QStringLiteral("Analog 2_NVR"),
                                                                QStringLiteral("IP Camera 2_NVR")};
    QTest::newRow("first and last channel") << qulonglong(YardGroup) << QList<int>{0, 7}
                                            << QStringList{QStringLiteral("Analog 1_NVR"),
                                                           QStringLiteral("IP Camera 4_NVR")};
    QTest::newRow("a channel the group holds") << qulonglong(LobbyGroup) << QList<int>{1} << QStringList();
    // Held goes by device and channel number, not by name: Lobby 2 is named differently and still
    // blocks channel 1, while channel 4 goes through.
    QTest::newRow("one held, one new") << qulonglong(LobbyGroup) << QList<int>{1, 4}
                                       << QStringList{QStringLiteral("IP Camera 1_NVR")};
    QTest::newRow("nothing ticked") << qulonglong(YardGroup) << QList<int>() << QStringList();
    QTest::newRow("a channel as target") << qulonglong(GateChannel) << QList<int>{1} << QStringList();
}

void tst_KtAddChannelTreeView::channelCopies()
{
    QFETCH(qulonglong, target);
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, names);
    QVERIFY(LanguageTable::text(1161) == QLatin1String("Analog ")
            && LanguageTable::text(1162) == QLatin1String("IP Camera "));
    // The device view's rows as the tree model makes them.
    QList<ktChannelData *> rows;
    // Built by hand, so this test runs even where the tree model makes no device view. The
    // alternating online flag shows up a copy that takes a default instead of its row's value.
    for (int number = 0; number < 8; ++number) {
        auto *row = new ktChannelData(this);
        row->setItemType(7);
        row->m_id = 1;
        row->m_deviceId = 1;
        row->m_channelNo = qulonglong(number);
        row->m_streamType = 1;
        row->m_online = number % 2 == 1;
        row->m_deviceName = QStringLiteral("NVR");
        row->m_checkRemotePlayback = ticked.contains(number) ? 2 : 0;
        rows << row;
    }
    const QList<ktChannelData *> copies = ktaddChannelTreeView::channelCopies(node(target), rows);
    QStringList got;
    for (ktChannelData *copy : copies) {
        got << copy->name();
        // A copy is a new channel that is not stored yet: no parent, id 0, and type 4 instead of
        // the row's 7. It belongs to the caller, who deletes it.
        QCOMPARE(copy->parentItem(), nullptr);
        QCOMPARE(copy->itemType(), 4);
        QCOMPARE(copy->id(), qulonglong(0));
        QCOMPARE(copy->groupId(), target);
        QCOMPARE(copy->m_groupName, node(target)->name());
        QCOMPARE(copy->deviceId(), qulonglong(1));
        const ktChannelData *row = rows.at(int(copy->channelNo()));
        QCOMPARE(copy->streamType(), row->streamType());
        QCOMPARE(copy->m_online, row->m_online);
        QCOMPARE(copy->m_deviceName, QStringLiteral("NVR"));
    }
    QCOMPARE(got, names);
    qDeleteAll(copies);
    qDeleteAll(rows);
}

void tst_KtAddChannelTreeView::addStoresTickedChannels()
{
    const QList<ktChannelData *> rows = deviceView();
    if (rows.isEmpty())
        QSKIP("the tree model builds no device view");
    QCOMPARE(rows.size(), 8);
    // Ticks are set through the model and not in the field, because the model also keeps the list
    // of playback channels that is checked for emptiness at the end.
    for (ktChannelData *row : rows) {
        if (row->channelNo() == 1 || row->channelNo() == 5)
            QVERIFY(m_tree->setData(m_tree->indexForItem(row), 2, ktTreeModel::RemotePlaybackCheckRole));
    }
    const int usersRowsBefore = BaseQueries::column(QStringLiteral("SELECT ID FROM TChannelRight")).size();
    InsertReceiver receiver;
    QSignalSpy waiting(m_view.get(), &ktaddChannelTreeView::StartWaitForDialg);
    m_view->setCurrentIndex(viewIndex(YardGroup));
    // The insert runs as a task: the wait signal is out when addChildChannels returns, the
    // completion comes later as an event, so QTRY_COMPARE keeps the event loop going. The ids are
    // read after that, as a copy has id 0 until it is stored.
    m_view->addChildChannels(&receiver);
    QCOMPARE(waiting.count(), 1);
    QTRY_COMPARE(receiver.values, QList<int>{4});

    QList<ktChannelData *> &added = m_view->addedChannels();
    QCOMPARE(added.size(), 2);
    QStringList stored;
    for (ktChannelData *channel : added) {
        QVERIFY(channel->id() != 0);
        stored << BaseQueries::column(QStringLiteral("SELECT Name || '/' || GroupID || '/' || DeviceID || '/' || NO "
                                                     "FROM TGroupChannel WHERE ID = %1")
                                          .arg(channel->id()))
                      .value(0)
                      .toString();
        // Every account may use the new channel.
        QCOMPARE(BaseQueries::column(QStringLiteral("SELECT UserID FROM TChannelRight WHERE GroupChannelID = %1 "
                                                    "AND LiveView = 1 AND Playback = 1 ORDER BY UserID")
                                         .arg(channel->id()))
                     .size(),
                 2);
    }
    QCOMPARE(stored, (QStringList{QStringLiteral("Analog 2_NVR/41/1/1"), QStringLiteral("IP Camera 2_NVR/41/1/5")}));
    // Two new channels times two accounts make four rows.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TChannelRight")).size(), usersRowsBefore + 4);
    // A right with channel 0 would mean that rights were written before the insert had given the
    // ids.
    QVERIFY(BaseQueries::column(QStringLiteral("SELECT ID FROM TChannelRight WHERE GroupChannelID = 0")).isEmpty());
    // The ticks are gone, and with them the rows of the remote playback list.
    for (ktChannelData *row : rows)
        QCOMPARE(m_tree->data(m_tree->indexForItem(row), ktTreeModel::RemotePlaybackCheckRole).toInt() == 2, false);
    for (ktChannelData *row : rows)
        QCOMPARE(int(row->m_checkRemotePlayback), 0);
    QVERIFY(m_tree->playbackChannels().isEmpty());
    // The view's own list is held by reference here. Deleting and clearing go together, as the
    // view would otherwise keep pointers to freed channels.
    qDeleteAll(added);
    added.clear();
}

// Lobby holds channel 1 already, so there is nothing to insert: no wait signal may go out, as no
// completion would follow to end the wait. The ticks are cleared all the same.
void tst_KtAddChannelTreeView::addOfHeldChannelsStoresNothing()
{
    const QList<ktChannelData *> rows = deviceView();
    if (rows.isEmpty())
        QSKIP("the tree model builds no device view");
    for (ktChannelData *row : rows) {
        if (row->channelNo() == 1)
            QVERIFY(m_tree->setData(m_tree->indexForItem(row), 2, ktTreeModel::RemotePlaybackCheckRole));
    }
    const QVariantList channelsBefore = BaseQueries::column(QStringLiteral("SELECT ID FROM TGroupChannel"));
    InsertReceiver receiver;
    QSignalSpy waiting(m_view.get(), &ktaddChannelTreeView::StartWaitForDialg);
    m_view->setCurrentIndex(viewIndex(LobbyGroup));
    m_view->addChildChannels(&receiver);
    QVERIFY(m_view->addedChannels().isEmpty());
    QCOMPARE(waiting.count(), 0);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TGroupChannel")), channelsBefore);
    // Gives a completion posted by mistake the chance to arrive; without it the empty list would
    // prove little.
    QCoreApplication::processEvents();
    QVERIFY(receiver.values.isEmpty());
    for (ktChannelData *row : rows)
        QCOMPARE(int(row->m_checkRemotePlayback), 0);
}

void tst_KtAddChannelTreeView::addNeedsAGroup_data()
{
    QTest::addColumn<qulonglong>("current");
    QTest::newRow("nothing chosen") << qulonglong(0);
    QTest::newRow("a channel chosen") << qulonglong(GateChannel);
}

// Unlike an add of held channels, one without a group must leave the ticks alone. A null receiver
// will do, as no insert may start in either case.
void tst_KtAddChannelTreeView::addNeedsAGroup()
{
    QFETCH(qulonglong, current);
    const QList<ktChannelData *> rows = deviceView();
    if (rows.isEmpty())
        QSKIP("the tree model builds no device view");
    QVERIFY(m_tree->setData(m_tree->indexForItem(rows.at(1)), 2, ktTreeModel::RemotePlaybackCheckRole));
    m_view->setCurrentIndex(current == 0 ? QModelIndex() : viewIndex(current));
    QSignalSpy waiting(m_view.get(), &ktaddChannelTreeView::StartWaitForDialg);
    m_view->addChildChannels(nullptr);
    QCOMPARE(waiting.count(), 0);
    QVERIFY(m_view->addedChannels().isEmpty());
    // The tick stays for a later add.
    QCOMPARE(int(rows.at(1)->m_checkRemotePlayback), 2);
}

void tst_KtAddChannelTreeView::hoverMarksRow()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    const QModelIndex gate = m_tree->indexForItem(node(GateChannel));
    QTest::mouseMove(m_view->viewport(), m_view->visualRect(viewIndex(GateChannel)).center());
    QTRY_COMPARE(m_tree->data(gate, ktTreeModel::HoverRole), QVariant(true));
    QTest::mouseMove(m_view->viewport(), m_view->visualRect(viewIndex(YardGroup)).center());
    QTRY_COMPARE(m_tree->data(m_tree->indexForItem(node(YardGroup)), ktTreeModel::HoverRole), QVariant(true));
    // Waiting for the new mark and then testing the old one at once requires that both have
    // changed by then. An unmarked row answers with an invalid QVariant, not with false.
    QVERIFY(!m_tree->data(gate, ktTreeModel::HoverRole).isValid());
}

QTEST_MAIN(tst_KtAddChannelTreeView)
#include "tst_ktaddchanneltreeview.moc"
