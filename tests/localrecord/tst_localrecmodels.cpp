// The two tables of the channels that record locally and the check-box
// delegate: status texts, the header check, switching checked channels on,
// the rows the tree gives, and the strategy editor's save, which never makes
// the GUI thread wait for the database.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/localrecdelegate.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "model/treefixture.h"
#include "support/basequeries.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSemaphore>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Drives the two models and the check-box delegate with hand-made channels and compares rows,
// signals and the saved table with fixed expectations. Both models are process-wide instances, so
// rows outlive a test function unless they are taken out: init() insists on an empty operating
// model, and cleanup() removes what m_channels lists from both models before deleting it. Most
// tests make a channel with channel(), give it a status with list() and then read the model back.
// Tests that borrow channels from the tree set up in initTestCase() have to remove them from the
// models themselves, because the tree owns them.
class tst_LocalRecModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void statusTexts_data();
    void statusTexts();
    void headerStates_data();
    void headerStates();
    void rowsInIdOrderWithTheirColumns();
    void startChecked_data();
    void startChecked();
    void removeChannelSwitchesOff();
    void delegatePress_data();
    void delegatePress();
    void delegateLeavesDisabledRows();
    void insertRecChnInfoTwice();
    void rebuildFromTreeListsRecordableStrategies();
    void reportQueuedBeforeRemovalIsDropped();
    void saveSchedulesDoesNotWaitForTheDatabase();
    void snapshotCopiesTheRows();

private:
    // Makes a channel without a parent and enters it in m_channels, which makes cleanup() its
    // owner. The check value uses Qt's numbers: 0 unchecked, 1 partly checked, 2 checked.
    ktChannelData *channel(qulonglong id, int check = 0, bool on = false);
    // Lists a channel that the tree does not hold.
    void list(ktChannelData *c, int code)
    {
        model()->setStatus(c, code);
        model()->refresh();
    }
    LocalRecOperatModel *model() { return LocalRecOperatModel::instance(); }

    // Declared ahead of m_locator, so the folder with the database files is destroyed after the
    // services, also when cleanupTestCase() has not reset them.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Channels that cleanup() takes out of both models and then deletes, in the order they were
    // made. A channel owned by the tree must not be left in here when a test ends.
    QList<ktChannelData *> m_channels;
};

void tst_LocalRecModels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // Later checks compare model texts with LanguageTable::text(). With no language file loaded
    // both sides could be empty and still match, so the run stops here instead.
    QVERIFY(!LanguageTable::text(1110).isEmpty());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getTreeModel());
    QVERIFY(Model_ServiceLocator::getLocalRecordScheduleMng());
    // The tree's channels, none with a strategy yet.
    TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {10, QStringLiteral("NVR"), 1, 1}},
                      {{303, QStringLiteral("three"), 10, 1, 2},
                       {301, QStringLiteral("one"), 10, 1, 0},
                       {302, QStringLiteral("two"), 10, 1, 1},
                       {304, QStringLiteral("none"), 10, 1, 3},
                       {401, QStringLiteral("held"), 10, 1, 4}});
}

void tst_LocalRecModels::cleanupTestCase()
{
    // The tree frees its nodes, also those the fixture loaded that were never
    // hung under its root.
    m_locator.reset();
}

void tst_LocalRecModels::init()
{
    // The tests address rows by number, so a row left over from an earlier test would shift them.
    // A failure here makes Qt Test skip the test function.
    QCOMPARE(model()->rowCount(), 0);
    // startChecked() leaves its folder in the shared model; this clears it for the next test.
    model()->setRecordRoot(QString());
}

void tst_LocalRecModels::cleanup()
{
    // Runs after each data row too. Tests may have removed some of these channels already, or
    // never listed them; removing an unlisted channel changes nothing, so the loop needs no check.
    for (ktChannelData *c : qAsConst(m_channels)) {
        model()->removeChannel(c);
        LocalRecShowModel::instance()->removeChannel(c);
    }
    // Comes after the loop because the models hold plain pointers to these channels and would
    // otherwise keep rows for deleted objects.
    qDeleteAll(m_channels);
    m_channels.clear();
    // Reports reach the model queued; what a removal holds back clears as
    // the queue moves on.
    QCoreApplication::sendPostedEvents(model());
}

ktChannelData *tst_LocalRecModels::channel(qulonglong id, int check, bool on)
{
    auto *c = new ktChannelData(nullptr);
    c->m_id = id;
    c->setName(QStringLiteral("Channel %1").arg(id));
    c->m_localRecordState = check;
    c->m_localRecordFlag = on;
    m_channels.append(c);
    return c;
}

void tst_LocalRecModels::statusTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("textId");
    // The last four pairs share text 1096, the fallback for a code without a text of its own: 1
    // and 7 are gaps inside the range, 13 and -1 lie beyond its two ends.
    const QList<QPair<int, int>> table{{0, 1110}, {2, 1091}, {3, 1111}, {4, 1093}, {5, 1094},  {6, 1095},
                                       {8, 1112}, {9, 1113}, {10, 1109}, {11, 1114}, {12, 1167}, {1, 1096},
                                       {7, 1096}, {13, 1096}, {-1, 1096}};
    for (const auto &row : table)
        QTest::addRow("code %d", row.first) << row.first << row.second;
}

void tst_LocalRecModels::statusTexts()
{
    QFETCH(int, code);
    QFETCH(int, textId);
    QCOMPARE(LocalRecOperatModel::statusText(code), LanguageTable::text(textId));
    // The second half checks the same code through a row: the channel is listed with 10, the
    // report replaces that, and column 5 must show the new text. The slot is called directly, so
    // no event loop has to run in between.
    ktChannelData *c = channel(50);
    list(c, 10);
    model()->localRecordStatusChanegeRes(c, code);
    QCOMPARE(model()->data(model()->index(0, 5)).toString(), LanguageTable::text(textId));
}

void tst_LocalRecModels::headerStates_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("state");
    // With no rows, "all rows are checked" would hold trivially; the header must show unchecked
    // (0) here, not checked (2).
    QTest::newRow("empty model") << 0 << 0 << 0;
    QTest::newRow("none of three") << 3 << 0 << 0;
    QTest::newRow("one of three") << 3 << 1 << 1;
    QTest::newRow("all three") << 3 << 3 << 2;
}

void tst_LocalRecModels::headerStates()
{
    QFETCH(int, rows);
    QFETCH(int, checked);
    QFETCH(int, state);
    // The first rows get the tick: with 3 rows and 1 checked, channel 100 has state 2 while 101
    // and 102 have 0, which makes the header partly checked (1).
    for (int i = 0; i < rows; ++i)
        list(channel(100 + i, i < checked ? 2 : 0), 10);
    // Created after the rows are listed, so that the count of one below belongs to
    // updateHeaderCheck() alone. That call has to signal for an empty model as well.
    QSignalSpy header(model(), &LocalRecOperatModel::checkStateToHeaderView);
    model()->updateHeaderCheck();
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.at(0).at(0).toInt(), state);
    // The header's own box drives every row, and the header follows a row's tick.
    if (rows > 0) {
        model()->onCheckStateChange(2);
        QVERIFY(model()->setData(model()->index(0, 0), 0, Qt::CheckStateRole));
        // From all rows checked, clearing row 0 of three leaves two checked, so the header goes to
        // 1; were it the sole row, none would be left and the header would go to 0. Ticking it
        // again brings back 2.
        QCOMPARE(header.last().at(0).toInt(), rows == 1 ? 0 : 1);
        QVERIFY(model()->setData(model()->index(0, 0), 2, Qt::CheckStateRole));
        QCOMPARE(header.last().at(0).toInt(), 2);
    }
}

void tst_LocalRecModels::rowsInIdOrderWithTheirColumns()
{
    localrecordscheduleModelMng *strategies = Model_ServiceLocator::getLocalRecordScheduleMng();
    KTLocalRecordStrategy *mainStream = strategies->addStrategy(QStringLiteral("Plan-1"));
    QVERIFY(mainStream);
    mainStream->LocalRecordStreamType = 0;
    // Listed out of order on purpose: the rows must come out as 10, 20, 30. Channel 10 alone gets
    // status 0, so that its status text can be told from the others'.
    for (qulonglong id : {30, 10, 20})
        list(channel(id, 2), id == 10 ? 0 : 4);
    // m_channels keeps the order of creation, 30, 10, 20, so position 1 is channel 10, which is
    // row 0 of the model.
    m_channels.at(1)->m_recordStrategyId = int(mainStream->ID);
    QCOMPARE(model()->rowCount(), 3);
    QCOMPARE(model()->columnCount(), 7);
    QCOMPARE(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" "));
    QCOMPARE(model()->headerData(3, Qt::Horizontal).toString(), LanguageTable::text(490));
    QVERIFY(!model()->headerData(3, Qt::Vertical).isValid());
    QCOMPARE(model()->data(model()->index(0, 3)).toString(), QStringLiteral("Channel 10"));
    QCOMPARE(model()->data(model()->index(2, 3)).toString(), QStringLiteral("Channel 30"));
    // Column 1 is a running number counted from 1: row 1 shows 2, although its channel has id 20.
    QCOMPARE(model()->data(model()->index(1, 1)).toInt(), 2);
    QCOMPARE(model()->data(model()->index(0, 5)).toString(), LanguageTable::text(1110));
    QCOMPARE(model()->data(model()->index(0, 4)).toString(), LanguageTable::text(1062));
    QCOMPARE(model()->data(model()->index(0, 6)).toString(), QStringLiteral("Plan-1"));
    // Without a strategy the stream and strategy columns stay empty.
    QVERIFY(!model()->data(model()->index(1, 4)).isValid());
    QVERIFY(!model()->data(model()->index(1, 6)).isValid());
    QCOMPARE(model()->data(model()->index(1, 0), Qt::CheckStateRole).toInt(), 2);
    QVERIFY(!model()->data(model()->index(1, 1), Qt::CheckStateRole).isValid());
    // 132 is Qt::AlignCenter as a number: AlignVCenter (128) plus AlignHCenter (4).
    QCOMPARE(model()->data(model()->index(1, 2), Qt::TextAlignmentRole).toInt(), 132);
    QVERIFY(!model()->index(3, 0).isValid());
    QVERIFY(!model()->index(0, 7).isValid());
    QCOMPARE(model()->flags(model()->index(0, 0)),
             Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    QCOMPARE(model()->flags(model()->index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Any stream type but 0 is the sub stream.
    mainStream->LocalRecordStreamType = 2;
    // Nothing refreshes the model after the change above, so the stream text has to be read from
    // the strategy at the moment it is asked for.
    QCOMPARE(model()->data(model()->index(0, 4)).toString(), LanguageTable::text(1063));
    // The strategy manager is shared by the tests of this class, so the added plan is taken out
    // again.
    QVERIFY(strategies->deleteStrategy(strategies->strategies.indexOf(mainStream)));
}

void tst_LocalRecModels::startChecked_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("onAfter");
    QTest::newRow("checked, off: starts") << 2 << false << 12 << true;
    QTest::newRow("partly checked counts as checked") << 1 << false << 12 << true;
    QTest::newRow("unchecked: left alone") << 0 << false << 10 << false;
    // Status 10 must survive here: a change to 12 would mean that a channel already switched on
    // had been started a second time.
    QTest::newRow("already on: unchanged") << 2 << true << 10 << true;
}

void tst_LocalRecModels::startChecked()
{
    QFETCH(int, check);
    QFETCH(bool, on);
    QFETCH(int, status);
    QFETCH(bool, onAfter);
    ktChannelData *c = channel(7, check, on);
    list(c, 10);
    // The row has status 10 in either case, so the count follows the channel's switched-on flag
    // and not its status.
    QCOMPARE(model()->recordingCount(), on ? 1 : 0);
    model()->startChecked(QStringLiteral("/rec/root"));
    // The folder is taken over even when no channel starts, as in the unchecked case.
    QCOMPARE(model()->recordRoot(), QStringLiteral("/rec/root"));
    QCOMPARE(model()->status(c), status);
    QCOMPARE(c->m_localRecordFlag, onAfter);
    QCOMPARE(model()->recordingCount(), onAfter ? 1 : 0);
}

void tst_LocalRecModels::removeChannelSwitchesOff()
{
    ktChannelData *kept = channel(1, 2, true);
    ktChannelData *gone = channel(2, 2, true);
    list(kept, 0);
    list(gone, 0);
    QSignalSpy header(model(), &LocalRecOperatModel::checkStateToHeaderView);
    model()->removeChannel(gone);
    QCOMPARE(model()->rowCount(), 1);
    QVERIFY(!model()->hasChannel(gone));
    QVERIFY(!model()->hasStatus(gone));
    QVERIFY(!gone->m_localRecordFlag);
    QCOMPARE(gone->m_localRecordState, 0);
    QVERIFY(kept->m_localRecordFlag);
    // Both rows were checked before, so the value 2 alone proves little; what counts is that the
    // removal signalled the header at all, as the spy was created after the rows were listed.
    QCOMPARE(header.last().at(0).toInt(), 2);
    // A channel that is not listed changes nothing.
    ktChannelData *stranger = channel(3, 2, true);
    model()->removeChannel(stranger);
    // Switching off belongs to taking a row out. A channel without a row keeps its flag, even
    // though it was passed to the same method.
    QVERIFY(stranger->m_localRecordFlag);
}

void tst_LocalRecModels::delegatePress_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("onBox");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("handled");
    QTest::newRow("left press on the box toggles") << 0 << true << int(Qt::LeftButton) << true;
    QTest::newRow("beside the box") << 0 << false << int(Qt::LeftButton) << false;
    QTest::newRow("right button") << 0 << true << int(Qt::RightButton) << false;
    QTest::newRow("another column") << 1 << true << int(Qt::LeftButton) << false;
}

void tst_LocalRecModels::delegatePress()
{
    QFETCH(int, column);
    QFETCH(bool, onBox);
    QFETCH(int, button);
    QFETCH(bool, handled);
    ktChannelData *c = channel(9, 2);
    list(c, 10);
    QTableView view;
    view.setModel(model());
    view.resize(600, 200);
    LocalRecDelegate delegate;
    const QModelIndex index = model()->index(0, column);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = view.visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    // The style is asked where the box lies, since its place and size differ between styles. The
    // copy carries a check state for that question, while the delegate is given the plain option.
    QStyleOptionViewItem filled(option);
    filled.checkState = Qt::Checked;
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &filled, &view);
    QVERIFY(!box.isEmpty());
    const QPoint at = onBox ? box.center() : QPoint(option.rect.right() - 2, option.rect.center().y());
    // Guards the "beside the box" case: should a style draw the box near the right edge, the point
    // would hit it and the case would test nothing.
    QVERIFY(onBox || !box.contains(at));
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::MouseButton(button), Qt::MouseButton(button),
                      Qt::NoModifier);
    QCOMPARE(delegate.editorEvent(&press, model(), option, index), handled);
    // The channel starts checked (2), so a handled press must clear it to 0 and the second press
    // below must set it back to 2. In the other cases it stays at 2.
    QCOMPARE(c->m_localRecordState, handled ? 0 : 2);
    if (handled) {
        QVERIFY(delegate.editorEvent(&press, model(), option, index));
        QCOMPARE(c->m_localRecordState, 2);
    }
    // A release is no press.
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // A click is a press and a release. If both toggled, the box would end up as it began.
    QVERIFY(!delegate.editorEvent(&release, model(), option, index));
}

void tst_LocalRecModels::delegateLeavesDisabledRows()
{
    // A standard item model stands in because its flags can be set freely, whereas the check
    // column of LocalRecOperatModel was seen above to be enabled.
    QStandardItemModel items(1, 1);
    auto *item = new QStandardItem;
    // setFlags() replaces the whole set, so leaving out ItemIsEnabled disables the item while it
    // stays checkable.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Checked);
    items.setItem(0, 0, item);
    QTableView view;
    view.setModel(&items);
    view.resize(300, 100);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = view.visualRect(items.index(0, 0));
    QStyleOptionViewItem filled(option);
    // Set on the copy alone: the option handed to the delegate goes without the indicator feature,
    // unlike in delegatePress(), and the press on the enabled item must be handled all the same.
    filled.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &filled, &view);
    QMouseEvent press(QEvent::MouseButtonPress, box.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    LocalRecDelegate delegate;
    QVERIFY(!delegate.editorEvent(&press, &items, option, items.index(0, 0)));
    QCOMPARE(item->checkState(), Qt::Checked);
    // Enabled, the same press toggles it.
    item->setFlags(item->flags() | Qt::ItemIsEnabled);
    QVERIFY(delegate.editorEvent(&press, &items, option, items.index(0, 0)));
    QCOMPARE(item->checkState(), Qt::Unchecked);
}

void tst_LocalRecModels::insertRecChnInfoTwice()
{
    LocalRecShowModel *shown = LocalRecShowModel::instance();
    QSignalSpy resets(shown, &QAbstractItemModel::modelReset);
    ktChannelData *c = channel(61);
    shown->InsertRecChnInfo(channel(62));
    shown->InsertRecChnInfo(c);
    shown->InsertRecChnInfo(c);
    QCOMPARE(shown->rowCount(), 2);
    // Three inserts give three resets but two rows: inserting channel 61 again resets the model
    // without doubling its row.
    QCOMPARE(resets.count(), 3);
    QCOMPARE(shown->columnCount(), 5);
    // Channel 62 went in first, yet 61 is row 0, so this model sorts by id as well.
    QCOMPARE(shown->data(shown->index(0, 2)).toString(), QStringLiteral("Channel 61"));
    QCOMPARE(shown->data(shown->index(1, 0)).toInt(), 2);
    QCOMPARE(shown->flags(shown->index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    shown->removeChannel(c);
    QCOMPARE(shown->rowCount(), 1);
    shown->removeChannel(c);
    // The first removal brings the resets from 3 to 4; the second finds no row and must not reset
    // again.
    QCOMPARE(resets.count(), 4);
}

void tst_LocalRecModels::rebuildFromTreeListsRecordableStrategies()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // Three of the five tree channels get a strategy. 304 and 401 have none, and 302 has one but
    // no right below, which leaves 301 and 303 to be listed.
    tree->findChannel(301)->m_recordStrategyId = 4;
    tree->findChannel(302)->m_recordStrategyId = 4;
    tree->findChannel(303)->m_recordStrategyId = 1000;
    // A restricted account that may record 301 and 303 only.
    auto *user = new KTUser;
    user->ID = 77;
    user->Type = 1;
    // User and rights have to be in place before the rebuild, which filters the tree's channels by
    // them.
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    for (qint64 id : {301, 303}) {
        auto *right = new KTChannelRight;
        right->init(77, id);
        rights->cacheChannelRight(id, right);
    }
    model()->rebuildFromTree();
    LocalRecShowModel::instance()->rebuildFromTree();
    for (qulonglong id : {301, 303})
        m_channels.append(tree->findChannel(id));
    const QList<ktChannelData *> listed = model()->channels();
    QCOMPARE(listed.size(), 2);
    // The fixture loaded 303 ahead of 301, so this order is not simply the order of loading.
    QCOMPARE(listed.at(0)->m_id, 301ull);
    QCOMPARE(listed.at(1)->m_id, 303ull);
    QCOMPARE(model()->status(listed.at(0)), 10);
    QCOMPARE(LocalRecShowModel::instance()->channels(), listed);
    // The current user is shared by the whole process; without this, later tests would run under
    // the restricted account.
    Model_ServiceLocator::setCurrentUser(nullptr);
    // The tree owns these channels.
    m_channels.clear();
    // With m_channels empty, cleanup() no longer knows these two, and their rows would make the
    // next init() fail.
    for (qulonglong id : {301, 303}) {
        model()->removeChannel(tree->findChannel(id));
        LocalRecShowModel::instance()->removeChannel(tree->findChannel(id));
    }
}

void tst_LocalRecModels::reportQueuedBeforeRemovalIsDropped()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    ktChannelData *held = tree->findChannel(401);
    QVERIFY(held);
    // A new channel is listed by its first report.
    model()->localRecordStatusChanegeRes(held, 10);
    QVERIFY(model()->hasChannel(held));
    // The recorder's worker reported just before the channel was removed.
    QMetaObject::invokeMethod(model(), "localRecordStatusChanegeRes", Qt::QueuedConnection,
                              Q_ARG(ktChannelData *, held), Q_ARG(int, 0));
    // The report above still waits in the event queue, so the removal overtakes it. Taken at face
    // value on delivery, it would list the channel again, since a report is enough to create a
    // row.
    model()->removeChannel(held);
    QCoreApplication::processEvents();
    QVERIFY(!model()->hasChannel(held));
    QCOMPARE(model()->rowCount(), 0);
    // Once those are through, a report lists it again.
    model()->localRecordStatusChanegeRes(held, 10);
    QVERIFY(model()->hasChannel(held));
    // This channel belongs to the tree and is not in m_channels, so its row has to go here.
    model()->removeChannel(held);
}

void tst_LocalRecModels::saveSchedulesDoesNotWaitForTheDatabase()
{
    ktChannelData *a = channel(501, 2, true);
    a->m_recordStrategyId = 3;
    ktChannelData *b = channel(502, 0, false);
    b->m_recordStrategyId = 3;
    DataBaseWrap *local = DataBaseWrap::instance(QStringLiteral("Local"));
    // Seeds one row to be replaced (501, with the old strategy 9) and one to disappear (503); 502
    // has no row yet.
    local->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("DELETE FROM TLocalRecordSchedule"));
        db->exec(QStringLiteral("INSERT INTO TLocalRecordSchedule VALUES (501, 9, 0, 0)"));
        db->exec(QStringLiteral("INSERT INTO TLocalRecordSchedule VALUES (503, 9, 1, 1)"));
    });
    // The database thread is held inside an earlier task.
    QSemaphore entered;
    QSemaphore release;
    local->postSql([&](ktDataBase *) {
        entered.release();
        release.acquire();
    });
    // Makes sure the database thread is already inside the blocking task. Otherwise the checks
    // below could pass merely because of timing.
    QVERIFY(entered.tryAcquire(1, 10000));
    QSignalSpy notified(model(), &LocalRecOperatModel::dbSchedulesNotify);
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    // The first argument names the ids whose rows go, the second the channels to write: 501 is in
    // both and is replaced, 503 only goes, 502 is new.
    model()->saveSchedules({501, 503}, {{501, a}, {502, b}});
    // Getting here is the proof: the database thread stays blocked until the release further down
    // on this very thread, so a save that waited for it would never return. The rows are reset at
    // once, while the notification is still to come.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(notified.count(), 0);
    // What the task writes was read before it ran.
    a->m_localRecordFlag = false;
    release.release();
    // Waiting on the spy runs the event loop, so the notification can also arrive queued from the
    // database thread.
    QVERIFY(notified.wait(10000));
    QCOMPARE(notified.at(0).at(0).toInt(), 0);
    QCOMPARE(notified.at(0).at(1).toBool(), true);
    QStringList rows;
    local->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.exec(QStringLiteral("SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule "
                                  "ORDER BY ChannelID"));
        while (query.next()) {
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                             query.value(3).toString());
        }
    });
    // 501 is saved with IsStart 1 although its flag was cleared before the task could run, 503 is
    // gone, and 502 has its strategy with both marks at 0.
    QCOMPARE(rows, (QStringList{"501 3 1 1", "502 3 0 0"}));
}

void tst_LocalRecModels::snapshotCopiesTheRows()
{
    ktChannelData *a = channel(12, 2, true);
    a->m_recordStrategyId = 5;
    list(channel(11), 3);
    list(a, 0);
    const QList<LocalRecOperatModel::RowState> rows = model()->snapshot();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).id, 11ull);
    QCOMPARE(rows.at(0).status, 3);
    QCOMPARE(rows.at(1).channel, a);
    QCOMPARE(rows.at(1).strategyId, 5);
    QCOMPARE(rows.at(1).checkState, 2);
    QVERIFY(rows.at(1).switchedOn);
    const QList<KTLocalRecordScheduleRow> states = model()->scheduleStates();
    QCOMPARE(states.size(), 2);
    // The schedule rows keep yes or no where the model has numbers: check state 2 becomes
    // IsChecked true.
    QVERIFY(states.at(1).IsChecked && states.at(1).IsStart);
    QCOMPARE(states.at(1).StrategyID, qlonglong(5));
    model()->setSwitchedOn(a, false);
    QVERIFY(!a->m_localRecordFlag);
    // A status from another thread reaches the rows on the model's thread.
    ktChannelData *late = channel(13);
    QThread *worker = QThread::create([this, late] { model()->setStatus(late, 8); });
    worker->start();
    // The wait blocks the model's own thread, so setStatus() must return on the worker without
    // needing that thread; if it did need it, this would time out.
    QVERIFY(worker->wait(10000));
    delete worker;
    // The status arrives through the event loop, which QTRY_COMPARE keeps running; a plain
    // comparison could come too early. The row count after it shows that the status alone listed
    // the channel, without a call to refresh().
    QTRY_COMPARE(model()->status(late), 8);
    QCOMPARE(model()->rowCount(), 3);
}

QTEST_MAIN(tst_LocalRecModels)
#include "tst_localrecmodels.moc"
