#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/treefixture.h"
#include "preview/panels/previewtree.h"
#include "preview/views/ktviewscreen.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/tables/grouptreedrag.h"

#include <QAction>
#include <QCursor>
#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

enum : qulonglong {
    RecorderGroup = 10,
    TrioGroup = 20,   // three channels the operator may view
    MixedGroup = 21,  // one of three refused
    LockedGroup = 22, // both refused
    FirstRecorderChannel = 100,
    TrioChannel = 300,
    MixedChannel = 310,
    LockedChannel = 320,
    RefusedChannel = 330,
    StrayChannel = 340 // its device is unknown
};

constexpr int recorderChannels = 20;
constexpr int layout4 = 1;
constexpr int layout6 = 2;
constexpr int layout16 = 10;

QList<qulonglong> refusedIds()
{
    return {MixedChannel + 1, LockedChannel, LockedChannel + 1, RefusedChannel};
}

} // namespace

// The view editor screen: cells of the chosen split layout filled by tree
// drops, moved between each other, given a stream and collected as a view.
class tst_KTViewScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layoutPlacesCellsAndKeepsHiddenOnes();
    void groupDrop_data();
    void groupDrop();
    void channelDrop_data();
    void channelDrop();
    void untrustedTreeDropChangesNothing_data();
    void untrustedTreeDropChangesNothing();
    void fillingStopsAt128Cells();
    void loadAndCollectFollowTheLayout();
    void unbindAllFreesHiddenCells();
    void labelShowsNameAndStream_data();
    void labelShowsNameAndStream();
    void menuStreamEntries_data();
    void menuStreamEntries();
    void menuActionsWorkOnTheSelectedCell();
    void selectionStyles();
    void cellDrop_data();
    void cellDrop();
    void cellDragStart_data();
    void cellDragStart();
    // Last: the brand stays set for the rest of the process.
    void backgroundFollowsTheBrand();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    ktChannelData *channel(qulonglong id) const { return tree()->findChannel(id); }
    KTViewScreen *makeScreen(int layoutIndex);
    static KTVideoScreenLayout *layoutAt(int index)
    {
        return KTVideoScreenLayoutManager::instance()->layoutAt(index);
    }
    static qulonglong idIn(const KTViewScreen *screen, int cell);
    static QString noticeText();
    static void markNotice();
    // Cells 0 .. n - 1 take recorder channels 0 .. n - 1.
    void fillRecorderChannels(KTViewScreen *screen, int n);

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<KTViewScreen> m_screen;
    std::unique_ptr<PreviewTree> m_liveTree;
};

void tst_KTViewScreen::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1134).isEmpty());
    QVERIFY(!LanguageTable::text(563).isEmpty());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(tree() != nullptr);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);

    QList<TreeFixture::ChannelRow> channels;
    for (int i = 0; i < recorderChannels; ++i)
        channels.append({FirstRecorderChannel + qulonglong(i), QStringLiteral("CH%1").arg(i + 1), RecorderGroup, 1,
                         qulonglong(i)});
    for (int i = 0; i < 3; ++i) {
        channels.append({TrioChannel + qulonglong(i), QStringLiteral("Trio%1").arg(i + 1), TrioGroup, 1, qulonglong(i)});
        channels.append({MixedChannel + qulonglong(i), QStringLiteral("Mixed%1").arg(i + 1), MixedGroup, 1,
                         qulonglong(i)});
    }
    channels.append({LockedChannel, QStringLiteral("Locked1"), LockedGroup, 1, 0});
    channels.append({LockedChannel + 1, QStringLiteral("Locked2"), LockedGroup, 1, 1});
    channels.append({RefusedChannel, QStringLiteral("Vault"), RecorderGroup, 1, 30});
    channels.append({StrayChannel, QStringLiteral("Stray"), RecorderGroup, 99, 0});
    TreeFixture::load(*tree(),
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {RecorderGroup, QStringLiteral("NVR"), 1, 1},
                       {TrioGroup, QStringLiteral("Trio"), 2, 2},
                       {MixedGroup, QStringLiteral("Mixed"), 2, 2},
                       {LockedGroup, QStringLiteral("Locked"), 2, 2}},
                      channels);
    QVERIFY(channel(TrioChannel + 2) != nullptr && channel(StrayChannel) != nullptr);

    // Recorder 1 is known and restricts nothing; device 99 is not known.
    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->ID = 1;
    m_recorder->m_IsHttps = 0;
    TreeFixture::devices().insert(1, m_recorder.get());
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);

    // An operator: live view where a channel right row allows it.
    auto *user = new KTUser;
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);
    const QList<qulonglong> refused = refusedIds();
    for (ktChannelData *c : tree()->channelMap()) {
        auto *right = new KTChannelRight;
        right->init(7, qint64(c->id()));
        right->LiveView = !refused.contains(c->id());
        Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(c->id()), right);
    }
    QVERIFY(!Model_ServiceLocator::getCurrentUserRight()->canLiveView(channel(RefusedChannel)));
    QVERIFY(Model_ServiceLocator::getCurrentUserRight()->canLiveView(channel(TrioChannel)));

    m_liveTree = std::make_unique<PreviewTree>();
}

void tst_KTViewScreen::cleanupTestCase()
{
    m_screen.reset();
    m_liveTree.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
    TreeFixture::devices().clear();
}

void tst_KTViewScreen::init()
{
    for (ktChannelData *c : tree()->channelMap())
        c->m_streamType = 0;
    markNotice();
}

void tst_KTViewScreen::cleanup()
{
    m_screen.reset();
}

KTViewScreen *tst_KTViewScreen::makeScreen(int layoutIndex)
{
    m_screen = std::make_unique<KTViewScreen>();
    m_screen->move(60, 60);
    m_screen->resize(800, 600);
    m_screen->setScreenLayout(layoutAt(layoutIndex));
    m_screen->show();
    if (!QTest::qWaitForWindowExposed(m_screen.get()))
        return nullptr;
    return m_screen.get();
}

qulonglong tst_KTViewScreen::idIn(const KTViewScreen *screen, int cell)
{
    if (cell < 0 || cell >= screen->frames().size() || screen->frames().at(cell)->channel() == nullptr)
        return 0;
    return screen->frames().at(cell)->channel()->id();
}

QString tst_KTViewScreen::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_KTViewScreen::markNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

void tst_KTViewScreen::fillRecorderChannels(KTViewScreen *screen, int n)
{
    QMap<ktChannelData *, int> cells;
    for (int i = 0; i < n; ++i)
        cells.insert(channel(FirstRecorderChannel + qulonglong(i)), i);
    screen->loadCells(cells);
}

void tst_KTViewScreen::layoutPlacesCellsAndKeepsHiddenOnes()
{
    KTViewScreen *screen = makeScreen(layout6);
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->frames().size(), 6);
    auto *grid = qobject_cast<QGridLayout *>(screen->layout());
    QVERIFY(grid != nullptr);
    // The first window is the 2 x 2 block at the top left.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(screen->frames().at(0)), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 2, 2}));
    grid->getItemPosition(grid->indexOf(screen->frames().at(1)), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 2, 1, 1}));

    // A custom layout places its windows by their spans.
    KTVideoScreenLayout custom(2, 2, nullptr);
    QList<CustomScreenCell> cells;
    CustomScreenCell wide;
    wide.value = 1;
    wide.rowSpan = 1;
    wide.columnSpan = 2;
    CustomScreenCell covered;
    covered.value = 0;
    CustomScreenCell plain;
    plain.value = 1;
    plain.rowSpan = 1;
    plain.columnSpan = 1;
    cells << wide << covered << plain << plain;
    QVERIFY(custom.setCustomCells(cells, 2, 2));
    screen->setScreenLayout(&custom);
    QCOMPARE(screen->frames().size(), 6);
    grid = qobject_cast<QGridLayout *>(screen->layout());
    grid->getItemPosition(grid->indexOf(screen->frames().at(0)), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 1, 2}));
    QTRY_VERIFY(screen->frames().at(2)->isVisible());
    for (int i = 3; i < 6; ++i)
        QVERIFY(!screen->frames().at(i)->isVisible());
    screen->setScreenLayout(layoutAt(layout4));
}

namespace {

QList<qulonglong> cellIds(QList<qulonglong> ids, int count)
{
    while (ids.size() < count)
        ids.append(0);
    return ids;
}

QList<qulonglong> recorderIds(int count)
{
    QList<qulonglong> ids;
    for (int i = 0; i < count; ++i)
        ids.append(FirstRecorderChannel + qulonglong(i));
    return ids;
}

} // namespace

void tst_KTViewScreen::groupDrop_data()
{
    QTest::addColumn<qulonglong>("group");
    QTest::addColumn<QList<qulonglong>>("before");
    QTest::addColumn<QList<qulonglong>>("after");
    QTest::addColumn<int>("requested");
    QTest::addColumn<QString>("notice");

    const QString none = QStringLiteral("-- marker --");
    QTest::newRow("three on sixteen free cells fill cells 0 to 2")
        << qulonglong(TrioGroup) << QList<qulonglong>()
        << QList<qulonglong>({TrioChannel, TrioChannel + 1, TrioChannel + 2}) << 3 << none;
    QTest::newRow("free cells between bound ones are filled in order")
        << qulonglong(TrioGroup) << QList<qulonglong>({100, 0, 101})
        << QList<qulonglong>({100, TrioChannel, 101, TrioChannel + 1, TrioChannel + 2}) << 5 << none;
    QTest::newRow("all bound already: nothing new, the bound count is asked for")
        << qulonglong(TrioGroup) << QList<qulonglong>({0, 0, 0, 0, TrioChannel, TrioChannel + 1, TrioChannel + 2})
        << QList<qulonglong>({0, 0, 0, 0, TrioChannel, TrioChannel + 1, TrioChannel + 2}) << 3 << none;
    QTest::newRow("one refused: the others bound, its name in the notice")
        << qulonglong(MixedGroup) << QList<qulonglong>() << QList<qulonglong>({MixedChannel, MixedChannel + 2}) << 2
        << LanguageTable::text(282) + QStringLiteral("Mixed2 ") + LanguageTable::text(183);
    QTest::newRow("all refused: nothing bound, one notice")
        << qulonglong(LockedGroup) << QList<qulonglong>() << QList<qulonglong>() << 0
        << LanguageTable::text(254) + LanguageTable::text(183);
}

void tst_KTViewScreen::groupDrop()
{
    QFETCH(qulonglong, group);
    QFETCH(QList<qulonglong>, before);
    QFETCH(QList<qulonglong>, after);
    QFETCH(int, requested);
    QFETCH(QString, notice);

    KTViewScreen *screen = makeScreen(layout16);
    QVERIFY(screen != nullptr);
    QMap<ktChannelData *, int> cells;
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) != 0)
            cells.insert(channel(before.at(i)), i);
    }
    screen->loadCells(cells);
    screen->selectFrame(screen->frames().at(9));
    QSignalSpy request(screen, &KTViewScreen::ChangeScreenLayoutRequest);

    std::unique_ptr<QMimeData> mime(GroupTreeDrag::treeMimeData(tree()->indexForItem(tree()->findGroup(group))));
    QVERIFY(screen->dropTreeItem(m_liveTree.get(), mime.get()));

    QList<qulonglong> bound;
    for (int i = 0; i < screen->frames().size(); ++i)
        bound.append(idIn(screen, i));
    QCOMPARE(bound, cellIds(after, 16));
    QCOMPARE(request.count(), 1);
    QCOMPARE(request.at(0).at(0).toInt(), requested);
    QCOMPARE(noticeText(), notice);
    // A group drop clears the selection.
    QCOMPARE(screen->selectedFrame(), nullptr);
}

void tst_KTViewScreen::channelDrop_data()
{
    QTest::addColumn<QList<qulonglong>>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("underPointer");
    QTest::addColumn<qulonglong>("dropped");
    QTest::addColumn<QList<qulonglong>>("after");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<bool>("refusedNotice");

    QTest::newRow("bound in cell 5, dropped while cell 2 is selected: it moves to 2")
        << QList<qulonglong>({0, 0, 0, 0, 0, TrioChannel}) << 2 << -1 << qulonglong(TrioChannel)
        << QList<qulonglong>({0, 0, TrioChannel}) << 2 << false;
    QTest::newRow("the cell under the pointer takes it and is selected")
        << QList<qulonglong>({100}) << 0 << 7 << qulonglong(TrioChannel)
        << QList<qulonglong>({100, 0, 0, 0, 0, 0, 0, TrioChannel}) << 7 << false;
    QTest::newRow("the pointer on a bound cell replaces its channel")
        << QList<qulonglong>({100, 101}) << -1 << 1 << qulonglong(TrioChannel)
        << QList<qulonglong>({100, TrioChannel}) << 1 << false;
    QTest::newRow("no selection: the first free cell, then selected")
        << QList<qulonglong>({100, 101}) << -1 << -1 << qulonglong(TrioChannel)
        << QList<qulonglong>({100, 101, TrioChannel}) << 2 << false;
    QList<qulonglong> full = recorderIds(16);
    QList<qulonglong> lastReplaced = full;
    lastReplaced[15] = TrioChannel;
    QTest::newRow("no selection, every cell bound: the last cell is rebound and selected")
        << full << -1 << -1 << qulonglong(TrioChannel) << lastReplaced << 15 << false;
    QTest::newRow("no live view right: notice, nothing bound")
        << QList<qulonglong>({100}) << 2 << 3 << qulonglong(RefusedChannel) << QList<qulonglong>({100}) << 3
        << true;
    QTest::newRow("device no longer known: nothing changes")
        << QList<qulonglong>({100}) << 2 << 3 << qulonglong(StrayChannel) << QList<qulonglong>({100}) << 2 << false;
}

void tst_KTViewScreen::channelDrop()
{
    QFETCH(QList<qulonglong>, before);
    QFETCH(int, selected);
    QFETCH(int, underPointer);
    QFETCH(qulonglong, dropped);
    QFETCH(QList<qulonglong>, after);
    QFETCH(int, selectedAfter);
    QFETCH(bool, refusedNotice);

    KTViewScreen *screen = makeScreen(layout16);
    QVERIFY(screen != nullptr);
    QMap<ktChannelData *, int> cells;
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i) != 0)
            cells.insert(channel(before.at(i)), i);
    }
    screen->loadCells(cells);
    if (selected >= 0)
        screen->selectFrame(screen->frames().at(selected));
    QTRY_VERIFY(screen->frames().at(15)->width() > 10);
    if (underPointer >= 0) {
        const KTViewFrame *cell = screen->frames().at(underPointer);
        QCursor::setPos(cell->mapToGlobal(cell->rect().center()));
    } else {
        QCursor::setPos(screen->mapToGlobal(QPoint(-20, -20)));
    }
    QSignalSpy request(screen, &KTViewScreen::ChangeScreenLayoutRequest);

    std::unique_ptr<QMimeData> mime(GroupTreeDrag::treeMimeData(tree()->indexForItem(channel(dropped))));
    QVERIFY(screen->dropTreeItem(m_liveTree.get(), mime.get()));

    QList<qulonglong> bound;
    for (int i = 0; i < screen->frames().size(); ++i)
        bound.append(idIn(screen, i));
    QCOMPARE(bound, cellIds(after, 16));
    QCOMPARE(screen->frames().indexOf(screen->selectedFrame()), selectedAfter);
    QCOMPARE(noticeText(), refusedNotice ? LanguageTable::text(183) : QStringLiteral("-- marker --"));
    QCOMPARE(request.count(), 0);
}

void tst_KTViewScreen::untrustedTreeDropChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("from a view that is no live drag source") << QStringLiteral("foreign view");
    QTest::newRow("without a source") << QStringLiteral("no source");
    QTest::newRow("payload one byte short") << QStringLiteral("short");
    QTest::newRow("payload one byte long") << QStringLiteral("long");
    QTest::newRow("an index of another model") << QStringLiteral("other model");
    QTest::newRow("through the screen's drop handler without a source") << QStringLiteral("event");
}

void tst_KTViewScreen::untrustedTreeDropChangesNothing()
{
    QFETCH(QString, kind);
    KTViewScreen *screen = makeScreen(layout4);
    QVERIFY(screen != nullptr);
    QTreeView foreignView;
    QStandardItemModel otherModel(2, 1);

    QByteArray payload = GroupTreeDrag::encodeIndex(tree()->indexForItem(tree()->findGroup(TrioGroup)));
    const QObject *source = m_liveTree.get();
    if (kind == QLatin1String("foreign view"))
        source = &foreignView;
    else if (kind == QLatin1String("no source"))
        source = nullptr;
    else if (kind == QLatin1String("short"))
        payload.chop(1);
    else if (kind == QLatin1String("long"))
        payload.append('\0');
    else if (kind == QLatin1String("other model"))
        payload = GroupTreeDrag::encodeIndex(otherModel.index(0, 0));
    QMimeData mime;
    mime.setData(QLatin1String(GroupTreeDrag::mimeFormat), payload);
    QSignalSpy request(screen, &KTViewScreen::ChangeScreenLayoutRequest);

    if (kind == QLatin1String("event")) {
        QDropEvent drop(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Straight to the handler: outside a real drag the application
        // delivers a drop to no one.
        static_cast<QObject *>(screen)->event(&drop);
        QVERIFY(drop.isAccepted());
    } else {
        QVERIFY(!screen->dropTreeItem(source, &mime));
    }
    for (const KTViewFrame *cell : screen->frames())
        QCOMPARE(cell->channel(), nullptr);
    QCOMPARE(request.count(), 0);
}

void tst_KTViewScreen::fillingStopsAt128Cells()
{
    KTViewScreen *screen = makeScreen(layout16);
    QVERIFY(screen != nullptr);
    QList<ktChannelData *> many;
    QObject owner;
    for (int i = 0; i < 130; ++i) {
        auto *c = new ktChannelData(&owner);
        c->m_id = 5000 + qulonglong(i);
        c->setName(QStringLiteral("M%1").arg(i));
        many.append(c);
    }
    QSignalSpy request(screen, &KTViewScreen::ChangeScreenLayoutRequest);
    screen->bindChannels(many, -1, true);
    QCOMPARE(screen->frames().size(), 128);
    QCOMPARE(request.count(), 1);
    QCOMPARE(request.at(0).at(0).toInt(), 128);
    QCOMPARE(idIn(screen, 127), 5127ull);
    // Cells made by the filling wait hidden for a larger layout.
    QVERIFY(screen->frames().at(15)->isVisible());
    QVERIFY(!screen->frames().at(16)->isVisible());

    // A layout index names the window count asked for; no flag, no request.
    screen->OnUnbindAllClick();
    screen->bindChannels(many.mid(0, 2), layout16, true);
    QCOMPARE(request.count(), 2);
    QCOMPARE(request.at(1).at(0).toInt(), 16);
    screen->bindChannels(many.mid(2, 1), -1, false);
    QCOMPARE(request.count(), 2);
    QCOMPARE(idIn(screen, 2), 5002ull);
    // A channel already bound is not bound twice.
    screen->bindChannels(many.mid(0, 1), -1, false);
    QCOMPARE(idIn(screen, 3), 0ull);
    screen->OnUnbindAllClick();
}

void tst_KTViewScreen::loadAndCollectFollowTheLayout()
{
    KTViewScreen *screen = makeScreen(layout16);
    QVERIFY(screen != nullptr);
    fillRecorderChannels(screen, 10);
    channel(FirstRecorderChannel + 1)->m_streamType = 1;
    channel(FirstRecorderChannel + 2)->m_streamType = 2;
    // Entries for cells that do not exist are ignored.
    QMap<ktChannelData *, int> outside;
    outside.insert(channel(TrioChannel), 16);
    outside.insert(channel(TrioChannel + 1), -1);
    screen->loadCells(outside);
    QCOMPARE(screen->frames().size(), 16);

    QMap<qint64, ViewCellChannel> cells;
    screen->collectCells(cells);
    QCOMPARE(cells.keys(), QList<qint64>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(cells.value(1).channelId, FirstRecorderChannel + 1);
    QCOMPARE(cells.value(1).streamType, 1ull);
    QCOMPARE(cells.value(2).streamType, 2ull);
    QCOMPARE(cells.value(9).streamType, 0ull);

    screen->setScreenLayout(layoutAt(layout4));
    cells.clear();
    cells.insert(40, ViewCellChannel());
    screen->collectCells(cells);
    // Entries the caller left for other indexes stay.
    QCOMPARE(cells.keys(), QList<qint64>({0, 1, 2, 3, 40}));
    QCOMPARE(screen->frames().size(), 16);
    for (int i = 4; i < 16; ++i)
        QVERIFY(!screen->frames().at(i)->isVisible());

    screen->setScreenLayout(layoutAt(layout16));
    int shownBound = 0;
    for (const KTViewFrame *cell : screen->frames())
        shownBound += cell->isVisible() && cell->channel() != nullptr ? 1 : 0;
    QCOMPARE(shownBound, 10);
    QCOMPARE(idIn(screen, 9), FirstRecorderChannel + 9);
}

void tst_KTViewScreen::unbindAllFreesHiddenCells()
{
    KTViewScreen *screen = makeScreen(layout16);
    QVERIFY(screen != nullptr);
    fillRecorderChannels(screen, 10);
    screen->setScreenLayout(layoutAt(layout4));
    screen->OnUnbindAllClick();
    screen->setScreenLayout(layoutAt(layout16));
    for (const KTViewFrame *cell : screen->frames()) {
        QCOMPARE(cell->channel(), nullptr);
        QCOMPARE(cell->labelText(), LanguageTable::text(1134));
    }
}

void tst_KTViewScreen::labelShowsNameAndStream_data()
{
    QTest::addColumn<int>("stream");
    QTest::addColumn<int>("streamTextId");
    QTest::newRow("main") << 0 << 564;
    QTest::newRow("sub") << 1 << 565;
    QTest::newRow("mobile") << 2 << 566;
    QTest::newRow("unknown value: no stream text") << 7 << 0;
}

void tst_KTViewScreen::labelShowsNameAndStream()
{
    QFETCH(int, stream);
    QFETCH(int, streamTextId);
    KTViewFrame cell;
    QCOMPARE(cell.labelText(), LanguageTable::text(1134));
    ktChannelData *c = channel(FirstRecorderChannel + 4);
    c->m_streamType = qulonglong(stream);
    cell.setChannel(c);
    const QString streamText = streamTextId != 0 ? LanguageTable::text(streamTextId) : QString();
    QCOMPARE(cell.labelText(), LanguageTable::text(563).arg(QStringLiteral("CH5"), streamText));
    QVERIFY(cell.labelText().contains(QLatin1String("CH5")));
    cell.setChannel(nullptr);
    QCOMPARE(cell.labelText(), LanguageTable::text(1134));
}

void tst_KTViewScreen::menuStreamEntries_data()
{
    QTest::addColumn<int>("stream"); // -1: the pressed cell is free, -2: no cell pressed
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("free cell: no stream entry") << -1 << QList<bool>({false, false, false});
    QTest::newRow("no cell: no stream entry") << -2 << QList<bool>({false, false, false});
    QTest::newRow("main stream cell") << 0 << QList<bool>({false, true, true});
    QTest::newRow("sub stream cell") << 1 << QList<bool>({true, false, true});
    QTest::newRow("mobile stream cell") << 2 << QList<bool>({true, true, false});
    QTest::newRow("another value counts as mobile") << 5 << QList<bool>({true, true, false});
}

void tst_KTViewScreen::menuStreamEntries()
{
    QFETCH(int, stream);
    QFETCH(QList<bool>, enabled);
    KTViewScreen *screen = makeScreen(layout4);
    QVERIFY(screen != nullptr);
    QTRY_VERIFY(screen->frames().at(1)->width() > 10);
    if (stream >= 0) {
        ktChannelData *c = channel(FirstRecorderChannel);
        c->m_streamType = qulonglong(stream);
        screen->frames().at(1)->setChannel(c);
    }
    QMenu *menu = screen->cellMenu();
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 6);
    QVERIFY(actions.at(2)->isSeparator());
    const QList<int> texts{558, 559, -1, 560, 561, 562};
    for (int i = 0; i < actions.size(); ++i) {
        if (texts.at(i) > 0)
            QCOMPARE(actions.at(i)->text(), LanguageTable::text(texts.at(i)));
    }

    if (stream == -2)
        QTest::mousePress(screen, Qt::RightButton, Qt::NoModifier, QPoint(0, 0));
    else
        QTest::mousePress(screen->frames().at(1), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(screen->selectedFrame(), stream == -2 ? nullptr : screen->frames().at(1));
    QCOMPARE(QList<bool>({actions.at(3)->isEnabled(), actions.at(4)->isEnabled(), actions.at(5)->isEnabled()}),
             enabled);
    QVERIFY(actions.at(0)->isEnabled() && actions.at(1)->isEnabled());
    menu->hide();
}

void tst_KTViewScreen::menuActionsWorkOnTheSelectedCell()
{
    KTViewScreen *screen = makeScreen(layout4);
    QVERIFY(screen != nullptr);
    fillRecorderChannels(screen, 4);
    QTest::mousePress(screen->frames().at(3), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(screen->selectedFrame(), screen->frames().at(3));
    ktChannelData *c = screen->frames().at(3)->channel();

    const QList<QPair<QAction *, int>> streams{{screen->cellMenu()->actions().at(4), 1},
                                               {screen->cellMenu()->actions().at(5), 2},
                                               {screen->cellMenu()->actions().at(3), 0}};
    for (const auto &entry : streams) {
        entry.first->trigger();
        QCOMPARE(c->streamType(), qulonglong(entry.second));
        QVERIFY(screen->frames().at(3)->labelText().contains(LanguageTable::text(564 + entry.second)));
    }

    screen->cellMenu()->actions().at(0)->trigger();
    QCOMPARE(screen->frames().at(3)->channel(), nullptr);
    QCOMPARE(screen->frames().at(3)->labelText(), LanguageTable::text(1134));
    QCOMPARE(screen->selectedFrame(), screen->frames().at(3));
    QCOMPARE(idIn(screen, 2), FirstRecorderChannel + 2);
    // A stream entry on a free cell changes nothing.
    screen->cellMenu()->actions().at(4)->trigger();
    QCOMPARE(screen->frames().at(3)->channel(), nullptr);
    QCOMPARE(c->streamType(), 0ull);

    screen->cellMenu()->actions().at(1)->trigger();
    for (const KTViewFrame *cell : screen->frames())
        QCOMPARE(cell->channel(), nullptr);
}

void tst_KTViewScreen::selectionStyles()
{
    KTViewScreen *screen = makeScreen(layout4);
    QVERIFY(screen != nullptr);
    QTest::mousePress(screen->frames().at(1), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(screen->frames().at(1)->styleSheet(), QStringLiteral(".KTViewFrame { border:1px solid rgb(255,210,55); }"));
    QTest::mousePress(screen->frames().at(2), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(screen->selectedFrame(), screen->frames().at(2));
    QCOMPARE(screen->frames().at(1)->styleSheet(), QStringLiteral(".KTViewFrame { border: 1px solid rgb(0, 0, 0); }"));
    // The selection survives a layout change.
    screen->setScreenLayout(layoutAt(layout16));
    QCOMPARE(screen->selectedFrame(), screen->frames().at(2));

    std::unique_ptr<QMimeData> mime(GroupTreeDrag::treeMimeData(tree()->indexForItem(tree()->findGroup(TrioGroup))));
    QVERIFY(screen->dropTreeItem(m_liveTree.get(), mime.get()));
    QCOMPARE(screen->selectedFrame(), nullptr);
    QCOMPARE(screen->frames().at(2)->styleSheet(), QStringLiteral("KTViewFrame { border: 1px solid rgb(0, 0, 0);}"));
}

void tst_KTViewScreen::cellDrop_data()
{
    QTest::addColumn<qulonglong>("fromChannel");
    QTest::addColumn<qulonglong>("toChannel");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("switched");

    QTest::newRow("bound cell onto a free one: it moves")
        << qulonglong(100) << qulonglong(0) << QStringLiteral("source") << true;
    QTest::newRow("two bound cells swap, streams with them")
        << qulonglong(100) << qulonglong(101) << QStringLiteral("source") << true;
    QTest::newRow("onto itself: nothing") << qulonglong(100) << qulonglong(101) << QStringLiteral("self") << false;
    QTest::newRow("seven bytes: ignored") << qulonglong(100) << qulonglong(101) << QStringLiteral("short") << false;
    QTest::newRow("nine bytes: ignored") << qulonglong(100) << qulonglong(101) << QStringLiteral("long") << false;
    QTest::newRow("a cell of another screen: ignored")
        << qulonglong(100) << qulonglong(101) << QStringLiteral("other screen") << false;
    QTest::newRow("an address of no cell: ignored")
        << qulonglong(100) << qulonglong(101) << QStringLiteral("no cell") << false;
}

void tst_KTViewScreen::cellDrop()
{
    QFETCH(qulonglong, fromChannel);
    QFETCH(qulonglong, toChannel);
    QFETCH(QString, payload);
    QFETCH(bool, switched);

    KTViewScreen *screen = makeScreen(layout4);
    QVERIFY(screen != nullptr);
    KTViewFrame *from = screen->frames().at(0);
    KTViewFrame *to = screen->frames().at(3);
    channel(fromChannel)->m_streamType = 1;
    from->setChannel(channel(fromChannel));
    to->setChannel(toChannel != 0 ? channel(toChannel) : nullptr);

    KTViewScreen otherScreen;
    otherScreen.setScreenLayout(layoutAt(layout4));
    QByteArray bytes = from->dragIdentity();
    QCOMPARE(bytes.size(), 8);
    if (payload == QLatin1String("self")) {
        bytes = to->dragIdentity();
    } else if (payload == QLatin1String("short")) {
        bytes.chop(1);
    } else if (payload == QLatin1String("long")) {
        bytes.append('\0');
    } else if (payload == QLatin1String("other screen")) {
        bytes = otherScreen.frames().at(0)->dragIdentity();
    } else if (payload == QLatin1String("no cell")) {
        const quint64 address = from->identity() + 8;
        std::memcpy(bytes.data(), &address, sizeof(address));
    }
    QMimeData mime;
    mime.setData(QLatin1String(KTViewFrame::dragFormat), bytes);
    QSignalSpy asked(to, &KTViewFrame::switchViewFrame);

    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &enter);
    const bool namesACell = payload == QLatin1String("source") || payload == QLatin1String("self");
    QCOMPARE(enter.isAccepted(), namesACell);
    // The drop goes straight to the cell's handler, as if the enter had been
    // taken: the handler checks the payload itself.
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(to)->event(&drop);
    QVERIFY(drop.isAccepted());

    QCOMPARE(asked.count(), switched ? 1 : 0);
    QCOMPARE(from->channel(), switched ? (toChannel != 0 ? channel(toChannel) : nullptr) : channel(fromChannel));
    QCOMPARE(to->channel(), switched ? channel(fromChannel) : (toChannel != 0 ? channel(toChannel) : nullptr));
    if (switched) {
        QCOMPARE(asked.at(0).at(0).value<KTViewFrame *>(), from);
        QCOMPARE(asked.at(0).at(1).value<KTViewFrame *>(), to);
        QVERIFY(to->labelText().contains(LanguageTable::text(565)));
    }
}

void tst_KTViewScreen::cellDragStart_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("drags");
    const int far = QApplication::startDragDistance() + 2;
    QTest::newRow("bound cell moved far enough: one drag") << true << far << 1;
    QTest::newRow("bound cell moved too little: no drag") << true << 1 << 0;
    QTest::newRow("free cell: no drag") << false << far << 0;
}

void tst_KTViewScreen::cellDragStart()
{
    QFETCH(bool, bound);
    QFETCH(int, distance);
    QFETCH(int, drags);
    KTViewScreen *screen = makeScreen(layout4);
    QVERIFY(screen != nullptr);
    KTViewFrame *cell = screen->frames().at(0);
    QTRY_VERIFY(cell->width() > 40);
    if (bound)
        cell->setChannel(channel(FirstRecorderChannel));

    const QPoint start(20, 20);
    QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(distance, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(cell, &move);
    // A finished drag object is deleted later, so it is still the cell's child.
    QCOMPARE(cell->findChildren<QDrag *>().size(), drags);
    // Whatever the drag did, the cell keeps its channel.
    QCOMPARE(cell->channel(), bound ? channel(FirstRecorderChannel) : nullptr);
}

void tst_KTViewScreen::backgroundFollowsTheBrand()
{
    {
        KTViewScreen screen;
        QCOMPARE(screen.palette().color(QPalette::Inactive, QPalette::Window), QColor(18, 27, 35));
        QVERIFY(screen.autoFillBackground());
    }
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_206"), QStringLiteral("1.0"), false, true);
    QVERIFY(LocalConfig::instance()->isBrand(QStringLiteral("BRAND_206")));
    KTViewScreen screen;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(screen.palette().color(group, QPalette::Window), QColor(0, 0, 0));
}

QTEST_MAIN(tst_KTViewScreen)
#include "tst_ktviewscreen.moc"
