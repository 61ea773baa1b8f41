/*
 * Drives the view builder dialog without a user: each test fills a KTView record, opens the dialog
 * on it, works its fields, cells, tree or buttons, and then checks the record, the signals and the
 * notice shown. The tests share one tree, built once with its two devices and an administrator as
 * current user, so a channel's stream or a node's state set by one test is still there for the
 * next. For that reason the streams and the notice text are reset before each test row. Most tests
 * keep the record and the dialog on the stack, with the record declared first because the dialog
 * holds a pointer to it.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/treefixture.h"
#include "preview/views/addcruisetaskdialog.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/ktview.h"
#include "preview/views/ktviewscreen.h"
#include "storage/ktuser.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"
#include "widgets/tables/grouptreedrag.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The tree: device nodes of 20, 40, 60 and 3 channels, and groups whose
// streams the menu cases choose.
enum : qulonglong {
    // Group and channel ids have to stay apart, because TreeFixture::node() is asked for either
    // kind by id alone. Groups lie below 100 and channels start above 1000.
    Recorder20 = 10,
    Recorder40 = 11,
    Recorder60 = 12,
    Camera3 = 13,
    MixedGroup = 20,
    EmptyGroup = 21,
    MainOnlyGroup = 22,
    FirstChannel = 1000
};

// Channel ids of a group, in tree order.
qulonglong channelId(qulonglong group, int n)
{
    // Each group gets a block of 100 ids, enough for the largest one with 60 channels. The second
    // channel of MixedGroup (20) is 1000 + 2000 + 1 = 3001, and Recorder60 (12) covers 2200 to
    // 2259. A group of more than 100 channels would run into the next block.
    return FirstChannel + group * 100 + qulonglong(n);
}

} // namespace

// The view builder: what it opens with, the layout it chooses for dropped
// channels, when it refuses to save and what a save writes, when leaving asks,
// and its tree's stream menu and drags.
class tst_AddCruiseTaskDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, init() before each data row, and cleanupTestCase() after
    // the last test.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void automaticLayoutChoice_data();
    void automaticLayoutChoice();
    void groupDropChoosesTheLayout_data();
    void groupDropChoosesTheLayout();
    void layoutMenuSwitchesAndHides();
    void storedLayoutIndexOpens_data();
    void storedLayoutIndexOpens();
    void saveRefusals_data();
    void saveRefusals();
    void openingLoadsTheCells();
    void taskSaveWritesTheRecord();
    void viewModeInforms_data();
    void viewModeInforms();
    void hasChanges_data();
    void hasChanges();
    void cancelAsksOnlyAfterChanges_data();
    void cancelAsksOnlyAfterChanges();
    void treeMenuEntries_data();
    void treeMenuEntries();
    void streamForAGroupsChannels();
    void treeDragCarriesTheNode_data();
    void treeDragCarriesTheNode();

private:
    // Usable only between initTestCase() and cleanupTestCase(), while the locator that was filled
    // there exists.
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    ktChannelData *channel(qulonglong group, int n) const { return tree()->findChannel(channelId(group, n)); }
    static QString notice();
    static void markNotice();
    static QModelIndex shownIndex(AddCruiseTaskDialog &dialog, ktItemData *item);
    static int shownCells(AddCruiseTaskDialog &dialog);

    // The tree and the other shared objects go with the locator, which cleanupTestCase() resets by
    // hand. The two devices therefore outlive the channels that find them through the lookup.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_mainOnlyDevice;
    std::unique_ptr<DeviceIteminfo> m_device;
};

QString tst_AddCruiseTaskDialog::notice()
{
    // Without a popup the result is a null string, which differs from the marker, so a test
    // expecting the marker fails instead of passing by accident.
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_AddCruiseTaskDialog::markNotice()
{
    // A popup keeps the text of its last notice. Overwriting it with a known text lets a test tell
    // "no notice was shown" from one left by an earlier row.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

QModelIndex tst_AddCruiseTaskDialog::shownIndex(AddCruiseTaskDialog &dialog, ktItemData *item)
{
    // The tree view shows the shared model through a sort and filter proxy, so a source index has
    // to be mapped before the view can use it. The result is invalid when the proxy filters the
    // row out, and callers that depend on the row check for that.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(dialog.taskTree()->model());
    return proxy != nullptr ? proxy->mapFromSource(Model_ServiceLocator::getTreeModel()->indexForItem(item))
                            : QModelIndex();
}

int tst_AddCruiseTaskDialog::shownCells(AddCruiseTaskDialog &dialog)
{
    // isVisibleTo() asks whether a cell would show if the screen did. Unlike isVisible() it also
    // counts correctly while the dialog itself has not been shown.
    int shown = 0;
    for (const KTViewFrame *frame : dialog.viewScreen()->frames())
        shown += frame->isVisibleTo(dialog.viewScreen()) ? 1 : 0;
    return shown;
}

void tst_AddCruiseTaskDialog::initTestCase()
{
    // The language file is found through the environment, so the test has to be started with
    // ZELVO_SOURCE_DIR set to the source tree.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The expected notices and labels are taken from this table. Stopping here when it did not
    // load gives one clear failure instead of many odd ones.
    QVERIFY(!LanguageTable::text(1385).isEmpty());
    // QSignalSpy stores signal arguments as QVariant, so an enum argument must be known to the
    // meta type system before a spy records it.
    qRegisterMetaType<ResultType>("ResultType");
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    QVERIFY(tree() != nullptr);

    // A row gives id, name and parent id. The test nodes hang directly below the devices root (1),
    // and the custom root (2) stays empty.
    QList<TreeFixture::GroupRow> groups = {
        {1, QStringLiteral("devices"), 0, 1},         {2, QStringLiteral("custom"), 0, 2},
        {Recorder20, QStringLiteral("NVR20"), 1, 1},  {Recorder40, QStringLiteral("NVR40"), 1, 1},
        {Recorder60, QStringLiteral("NVR60"), 1, 1},  {Camera3, QStringLiteral("Three"), 1, 1},
        {MixedGroup, QStringLiteral("Mixed"), 1, 1},  {EmptyGroup, QStringLiteral("Empty"), 1, 1},
        {MainOnlyGroup, QStringLiteral("MainOnly"), 1, 1}};
    QList<TreeFixture::ChannelRow> channels;
    // EmptyGroup is left out on purpose: the menu test needs a group without channels.
    const QList<QPair<qulonglong, int>> sizes = {
        {Recorder20, 20}, {Recorder40, 40}, {Recorder60, 60}, {Camera3, 3}, {MixedGroup, 4}, {MainOnlyGroup, 4}};
    for (const auto &size : sizes) {
        // Names count from one and positions from zero: n = 1 in MixedGroup gives id 3001, name
        // "G20-CH2", device 8 and position 1.
        for (int n = 0; n < size.second; ++n)
            channels.append({channelId(size.first, n), QStringLiteral("G%1-CH%2").arg(size.first).arg(n + 1),
                             size.first, size.first == MainOnlyGroup ? 7u : 8u, qulonglong(n)});
    }
    TreeFixture::load(*tree(), groups, channels);
    // State 0 lets a node offer its stream menu. treeMenuEntries() sets 1 to play an offline
    // device and puts 0 back.
    for (const TreeFixture::GroupRow &row : groups)
        tree()->findGroup(row.id)->m_state = 0;

    // The main-only group's device reports its first two channels as having
    // no sub stream; device 8 holds the other channels.
    m_mainOnlyDevice = std::make_unique<DeviceIteminfo>(false);
    m_mainOnlyDevice->ID = 7;
    m_mainOnlyDevice->m_IsHttps = 0;
    auto *wrap = new KTDevParamWrap(m_mainOnlyDevice.get());
    // The records are appended in channel order, so record n describes the channel at position n
    // of MainOnlyGroup. Two main-only channels out of four let the menu rows test both sides of
    // the limit.
    for (int n = 0; n < 4; ++n) {
        auto *record = new KTDevParamWrap::ChannelRecord{};
        record->mainStreamOnly = n < 2 ? 1 : 0;
        wrap->m_ChannelList.append(record);
    }
    m_mainOnlyDevice->m_ParamWrap = wrap;
    m_device = std::make_unique<DeviceIteminfo>(false);
    m_device->ID = 8;
    m_device->m_IsHttps = 0;
    // The map holds plain pointers under the device ids used in the channel rows, 7 and 8.
    // Ownership stays with the two members of this class.
    TreeFixture::devices().insert(7, m_mainOnlyDevice.get());
    TreeFixture::devices().insert(8, m_device.get());
    // Channels find their device through this function. It has to be set before a test asks for
    // stream abilities, or the main-only records could not be reached.
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);

    // An administrator may view every channel live.
    auto *user = new KTUser;
    user->ID = 1;
    user->Name = QStringLiteral("admin");
    user->Type = 0;
    Model_ServiceLocator::setCurrentUser(user);
    // groupDropChoosesTheLayout() uses the manager without a null check, so its existence is
    // settled here.
    QVERIFY(KTVideoScreenLayoutManager::instance() != nullptr);
}

void tst_AddCruiseTaskDialog::cleanupTestCase()
{
    // The lookup is emptied first, so nothing that runs while the locator is torn down finds a
    // device through it.
    TreeFixture::devices().clear();
    m_locator.reset();
}

void tst_AddCruiseTaskDialog::init()
{
    // Stream 1 is the sub stream. Tests change streams on the shared channel objects, and rows
    // such as "as they were" in hasChanges() are true only if each row starts from this state.
    for (ktChannelData *c : tree()->channelMap())
        c->m_streamType = 1;
    markNotice();
}

void tst_AddCruiseTaskDialog::automaticLayoutChoice_data()
{
    // "opening" and "chosen" are layout indexes, not window counts. Index 0 has one window, 1 has
    // 4, 5 has 10, 10 has 16, 13 has 22, 16 has 48 and 17 has 64. So 20 channels on index 1 do not
    // fit into 4 windows and move on to index 13, while 3 channels on index 10 go down to index 1.
    QTest::addColumn<int>("opening");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("chosen");
    QTest::newRow("20 channels on 4 windows take 22") << 1 << 20 << 13;
    QTest::newRow("40 channels take 48") << 1 << 40 << 16;
    QTest::newRow("60 channels take 64, past the list") << 1 << 60 << 17;
    QTest::newRow("3 channels shrink 16 windows to 4") << 10 << 3 << 1;
    QTest::newRow("one channel takes one window") << 1 << 1 << 0;
    QTest::newRow("10 channels take the first 10-window layout") << 1 << 10 << 5;
    QTest::newRow("a custom layout gives way to a preset") << 21 << 5 << 2;
    QTest::newRow("a fitting layout stays") << 13 << 20 << 13;
}

void tst_AddCruiseTaskDialog::automaticLayoutChoice()
{
    QFETCH(int, opening);
    QFETCH(int, channels);
    QFETCH(int, chosen);
    KTView view;
    view.ScreenIndex = opening;
    AddCruiseTaskDialog dialog(&view);
    // An index the dialog cannot use opens as layout 1. This check makes sure the row really
    // starts from its own layout and not from that fallback.
    QCOMPARE(dialog.layoutIndex(), opening);
    // The screen's own signal is emitted with a bare channel count, which tests the choice without
    // a drop. Both ends live in the GUI thread, so the dialog has reacted by the time emit
    // returns.
    emit dialog.viewScreen()->ChangeScreenLayoutRequest(channels);
    QCOMPARE(dialog.layoutIndex(), chosen);
}

void tst_AddCruiseTaskDialog::groupDropChoosesTheLayout_data()
{
    // "windows" is the cell count of the chosen layout. Together with the size of the group it
    // tells how many cells stay empty: 20 channels in 22 windows leave two.
    QTest::addColumn<int>("opening");
    QTest::addColumn<qulonglong>("group");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("windows");
    QTest::newRow("20 channels on 4 windows") << 1 << qulonglong(Recorder20) << 13 << 22;
    QTest::newRow("40 channels") << 1 << qulonglong(Recorder40) << 16 << 48;
    QTest::newRow("60 channels") << 1 << qulonglong(Recorder60) << 17 << 64;
    QTest::newRow("3 channels on an empty 16-window layout") << 10 << qulonglong(Camera3) << 1 << 4;
    QTest::newRow("3 channels on a custom layout") << 21 << qulonglong(Camera3) << 1 << 4;
}

void tst_AddCruiseTaskDialog::groupDropChoosesTheLayout()
{
    QFETCH(int, opening);
    QFETCH(qulonglong, group);
    QFETCH(int, chosen);
    QFETCH(int, windows);
    KTView view;
    view.ScreenIndex = opening;
    AddCruiseTaskDialog dialog(&view);
    // The starting layout is checked in visible cells too. Without this, a wrong count before the
    // drop could look like a result of it.
    QCOMPARE(shownCells(dialog),
             KTVideoScreenLayoutManager::instance()->layoutAt(opening)->windowCount());
    // The group dragged from the builder's tree and dropped on the screen.
    dialog.show();
    // Row rectangles mean something only once the tree is laid out. The window is therefore
    // exposed, the tree expanded and the row scrolled into view before its centre is taken as the
    // drag point.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CruiseTaskTree *taskTree = dialog.taskTree();
    taskTree->expandAll();
    const QModelIndex row = shownIndex(dialog, tree()->findGroup(group));
    taskTree->scrollTo(row);
    // The tree is asked for the drag data directly and the screen is handed it below, so no
    // platform drag loop is needed. The data belongs to this test.
    std::unique_ptr<QMimeData> mime(taskTree->dragDataAt(taskTree->visualRect(row).center(), nullptr));
    QVERIFY(mime != nullptr);
    // The tree is passed along as the source, because the drop has to lead from the data back to
    // the dragged node.
    QVERIFY(dialog.viewScreen()->dropTreeItem(taskTree, mime.get()));
    QCOMPARE(dialog.layoutIndex(), chosen);
    QCOMPARE(shownCells(dialog), windows);
    const int channels = tree()->channelsUnder(tree()->findGroup(group)).size();
    // Channels fill the cells from the front without gaps. For Camera3 in 4 windows, cells 0 to 2
    // hold a channel and cell 3 is empty.
    for (int cell = 0; cell < windows; ++cell)
        QCOMPARE(dialog.viewScreen()->frames().at(cell)->channel() != nullptr, cell < channels);
}

void tst_AddCruiseTaskDialog::layoutMenuSwitchesAndHides()
{
    KTView view;
    view.ScreenIndex = 1;
    AddCruiseTaskDialog dialog(&view);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The button is found by its object name, so renaming it breaks this test and not the build.
    auto *layoutButton = dialog.findChild<QToolButton *>(QStringLiteral("m_pBtnLayout"));
    QVERIFY(layoutButton != nullptr);
    QTest::mouseClick(layoutButton, Qt::LeftButton);
    QVERIFY(dialog.layoutMenu()->isVisible());
    // Calls the handler of the 16-window entry, which has to do two things: switch to layout index
    // 10 and close the menu.
    dialog.layoutMenu()->layout16Response();
    QCOMPARE(dialog.layoutIndex(), 10);
    QVERIFY(!dialog.layoutMenu()->isVisible());
    // An index that names no layout changes nothing.
    dialog.switchScreenLayout(26);
    // 26 is the first index past the custom slots. The layout chosen before has to stay, with no
    // fallback to index 1 as there is on opening.
    QCOMPARE(dialog.layoutIndex(), 10);
}

void tst_AddCruiseTaskDialog::storedLayoutIndexOpens_data()
{
    // A stored index that names no layout opens as 1, the 4-window layout. Valid indexes are kept,
    // including custom slots and the 128-window layout, which the automatic choice rows never
    // expect.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("opened");
    QTest::newRow("below the layouts") << -1 << 1;
    QTest::newRow("one past the custom slots") << 26 << 1;
    QTest::newRow("far beyond") << 1000 << 1;
    QTest::newRow("a custom slot") << 21 << 21;
    QTest::newRow("128 windows") << 18 << 18;
}

void tst_AddCruiseTaskDialog::storedLayoutIndexOpens()
{
    QFETCH(int, stored);
    QFETCH(int, opened);
    KTView view;
    view.ScreenIndex = stored;
    AddCruiseTaskDialog dialog(&view);
    QCOMPARE(dialog.layoutIndex(), opened);
}

void tst_AddCruiseTaskDialog::saveRefusals_data()
{
    // "refusal" is the language table id of the expected notice, and 0 stands for a save that goes
    // through. The two name lists are separate so that rows can show which of them a mode looks
    // at: a task checks only taskNames, a view only viewNames.
    QTest::addColumn<bool>("viewMode");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("taskNames");
    QTest::addColumn<QStringList>("viewNames");
    QTest::addColumn<int>("refusal");

    const QStringList none;
    const QStringList taken = {QStringLiteral("Gate"), QStringLiteral("Yard")};
    QTest::newRow("task: empty name") << false << QString() << QString() << "10" << none << none << 550;
    QTest::newRow("task: another task's name") << false << QString() << "Yard" << "10" << taken << none << 286;
    QTest::newRow("task: names differ in case") << false << QString() << "yard" << "10" << taken << none << 0;
    QTest::newRow("task: empty dwell time") << false << QString() << "Hall" << QString() << taken << none << 551;
    QTest::newRow("task: dwell time 0") << false << QString() << "Hall" << "0" << taken << none << 1385;
    QTest::newRow("task: unfinished dwell time 3") << false << QString() << "Hall" << "3" << taken << none << 0;
    QTest::newRow("task: the view's own names do not count") << false << "Old" << "Yard" << "10" << none << taken << 0;
    QTest::newRow("view: empty name") << true << "Old" << QString() << "0" << none << none << 550;
    QTest::newRow("view: another view's name") << true << "Old" << "Gate" << "0" << none << taken << 1373;
    // The stored name is itself in the taken list here. Without an exception for the record's own
    // name, no view could be saved again unchanged.
    QTest::newRow("view: own unchanged name among the taken") << true << "Gate" << "Gate" << "0" << none << taken
                                                              << 0;
    // An empty dwell time reads as 0 through toInt(), and that is what the record is expected to
    // hold after this save.
    QTest::newRow("view: no dwell time needed") << true << QString() << "Hall" << QString() << none << taken << 0;
    QTest::newRow("view: task names do not count") << true << QString() << "Yard" << "0" << taken << none << 0;
}

void tst_AddCruiseTaskDialog::saveRefusals()
{
    QFETCH(bool, viewMode);
    QFETCH(QString, storedName);
    QFETCH(QString, name);
    QFETCH(QString, time);
    QFETCH(QStringList, taskNames);
    QFETCH(QStringList, viewNames);
    QFETCH(int, refusal);

    KTView view;
    view.Name = storedName;
    // No row enters 20, so a dwell time written in spite of a refusal would show.
    view.Time = 20;
    view.ScreenIndex = 1;
    // The view's list travels in the record and the task list goes in through setTakenNames().
    // Both are set in either mode, to prove that the other one is ignored.
    view.takenNames = viewNames;
    AddCruiseTaskDialog dialog(&view);
    dialog.setTakenNames(taskNames);
    if (viewMode)
        dialog.setViewMode();
    // QPointer turns null when the dialog deletes a node, which is how the checks below tell a
    // node handed over from one that was only lent.
    QList<QPointer<ktTreeItem>> informed;
    QList<int> informedTypes;
    connect(&dialog, &AddCruiseTaskDialog::sigInform, this, [&](ktTreeItem *item, int type) {
        informed << item;
        informedTypes << type;
    });
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    // setText() is not stopped by a validator on the field, so values a user could only leave half
    // typed, such as "3", reach the save check as well.
    dialog.nameEdit()->setText(name);
    dialog.timeEdit()->setText(time);
    dialog.OnSaveBtnClick();

    if (refusal != 0) {
        QCOMPARE(notice(), LanguageTable::text(refusal));
        QCOMPARE(done.count(), 0);
        QVERIFY(informed.isEmpty());
        // Nothing reaches the record, and the input stays.
        QCOMPARE(view.Name, storedName);
        QCOMPARE(view.Time, 20);
        QCOMPARE(dialog.nameEdit()->text(), name);
        QCOMPARE(dialog.timeEdit()->text(), time);
    } else {
        // The marker from init() is still there, so a successful save showed no notice.
        QCOMPARE(notice(), QStringLiteral("-- marker --"));
        QCOMPARE(done.count(), 1);
        // The dialog reports 1 for a save and -1 for leaving, with the edited record itself as
        // second argument.
        QCOMPARE(done.at(0).at(0).toInt(), 1);
        QCOMPARE(done.at(0).at(1).value<QObject *>(), static_cast<QObject *>(&view));
        QCOMPARE(view.Name, name);
        QCOMPARE(view.Time, time.toInt());
        QCOMPARE(informed.size(), viewMode ? 1 : 0);
        // A new view's node is the receiver's; a changed view's the dialog frees.
        for (int i = 0; i < informed.size(); ++i) {
            // Type 3 announces a changed view, whose node is gone by now. Type 1 announces a new
            // one, whose node the test has to delete. Deleting through a null QPointer does
            // nothing, so one statement serves both.
            QCOMPARE(informed.at(i).isNull(), informedTypes.at(i) == 3);
            delete informed.at(i).data();
        }
    }
}

void tst_AddCruiseTaskDialog::openingLoadsTheCells()
{
    ktChannelData *gate = channel(MixedGroup, 0);
    ktChannelData *hall = channel(MixedGroup, 1);
    KTView view;
    view.Name = QStringLiteral("Lobby");
    view.Time = 10;
    // Index 4 is a layout of nine windows, so the cells used below, 0 to 7, all exist.
    view.ScreenIndex = 4;
    view.cells.insert(0, ViewCellChannel{gate->id(), 1});
    view.cells.insert(3, ViewCellChannel{hall->id(), 0});
    // The same channel in a later cell keeps that cell and its stream.
    view.cells.insert(5, ViewCellChannel{gate->id(), 0});
    // No channel has this id, so cell 7 has to open empty without disturbing the others.
    view.cells.insert(7, ViewCellChannel{999999, 1});
    AddCruiseTaskDialog dialog(&view);
    const QVector<KTViewFrame *> &frames = dialog.viewScreen()->frames();
    QCOMPARE(shownCells(dialog), 9);
    QCOMPARE(frames.at(0)->channel(), static_cast<ktChannelData *>(nullptr));
    QCOMPARE(frames.at(3)->channel(), hall);
    QCOMPARE(frames.at(5)->channel(), gate);
    QCOMPARE(frames.at(7)->channel(), static_cast<ktChannelData *>(nullptr));
    // Opening writes the stored streams to the shared channel objects. Both channels start on 1
    // from init(). Gate ends on 0 because cell 5 is taken, not cell 0 with its stream 1.
    QCOMPARE(gate->streamType(), qulonglong(0));
    QCOMPARE(hall->streamType(), qulonglong(0));
    // Text 563 is a pattern for channel name and stream name. 564 names the main stream and 565
    // the sub stream.
    QCOMPARE(frames.at(5)->labelText(), LanguageTable::text(563).arg(gate->name(), LanguageTable::text(564)));

    // Saved again, the view keeps what could be shown.
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.OnSaveBtnClick();
    QCOMPARE(done.count(), 1);
    // Of the four stored cells, 0 falls away as the duplicate of 5, and 7 because its channel is
    // unknown.
    QCOMPARE(view.cells.keys(), (QList<qint64>{3, 5}));
    QCOMPARE(view.cells.value(5).channelId, gate->id());
    QCOMPARE(view.cells.value(5).streamType, quint64(0));
}

void tst_AddCruiseTaskDialog::taskSaveWritesTheRecord()
{
    KTView view;
    // The ids tie the record to its stored row and its plan. The dialog has no fields for them, so
    // a save must leave them alone.
    view.ID = 5;
    view.CruisePlanID = 3;
    view.Name = QStringLiteral("Old");
    view.Time = 10;
    view.ScreenIndex = 1;
    // A cell whose channel no longer exists is not written back.
    view.cells.insert(2, ViewCellChannel{999999, 0});
    AddCruiseTaskDialog dialog(&view);
    dialog.nameEdit()->setText(QStringLiteral("Entrance"));
    dialog.timeEdit()->setText(QStringLiteral("45"));
    dialog.switchScreenLayout(4);
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(view.Name, QStringLiteral("Entrance"));
    QCOMPARE(view.Time, 45);
    QCOMPARE(view.ScreenIndex, 4);
    QVERIFY(view.cells.isEmpty());
    QCOMPARE(view.ID, qint64(5));
    QCOMPARE(view.CruisePlanID, qint64(3));

    // Cells hidden by a smaller layout are not saved.
    ktChannelData *gate = channel(MixedGroup, 0);
    ktChannelData *hall = channel(MixedGroup, 1);
    gate->m_streamType = 0;
    // Given no particular cell (-1), the channels take the free cells from the front: Gate goes to
    // 0 and Hall to 1. Hall stays on sub stream, so the two differ in what is saved.
    dialog.viewScreen()->bindChannels({gate, hall}, -1, false);
    // Layout 0 has a single window, which hides the cell of Hall but does not unbind it.
    dialog.switchScreenLayout(0);
    dialog.OnSaveBtnClick();
    QCOMPARE(view.ScreenIndex, 0);
    QCOMPARE(view.cells.size(), 1);
    QCOMPARE(view.cells.value(0).channelId, gate->id());
    QCOMPARE(view.cells.value(0).streamType, quint64(0));
    // With four windows Hall shows again and is saved without being bound anew. This proves that
    // the smaller layout dropped it from the record only, not from the screen.
    dialog.switchScreenLayout(1);
    dialog.OnSaveBtnClick();
    QCOMPARE(view.cells.keys(), (QList<qint64>{0, 1}));
    QCOMPARE(view.cells.value(1).channelId, hall->id());
    QCOMPARE(view.cells.value(1).streamType, quint64(1));
}

void tst_AddCruiseTaskDialog::viewModeInforms_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<int>("type");
    // Whether a view is new is decided by its stored name: an empty one makes type 1, any other
    // type 3. The name typed later plays no part in it.
    QTest::newRow("a new view") << QString() << 1;
    QTest::newRow("a changed view") << "Lobby" << 3;
}

void tst_AddCruiseTaskDialog::viewModeInforms()
{
    QFETCH(QString, storedName);
    QFETCH(int, type);
    KTView view;
    view.Name = storedName;
    view.ScreenIndex = 1;
    AddCruiseTaskDialog dialog(&view);
    dialog.setViewMode();
    QVERIFY(!dialog.isTaskMode());
    QVERIFY(dialog.timeEdit()->isHidden());
    // What the receiver sees while the signal runs; a changed view's node is
    // only lent to it.
    std::unique_ptr<ktTreeItem> item;
    QPointer<ktTreeItem> informedNode;
    int informedType = 0;
    connect(&dialog, &AddCruiseTaskDialog::sigInform, this, [&](ktTreeItem *node, int kind) {
        informedNode = node;
        // The contents are copied during the signal, since a lent node no longer exists when the
        // checks below run.
        item = std::make_unique<ktTreeItem>();
        item->Name = node->Name;
        item->ScreenIndex = node->ScreenIndex;
        item->cells = node->cells;
        // The node must have no parent, or its parent would delete it as well as the receiver. If
        // this check fails it leaves only the lambda, so informedType stays 0 and the comparison
        // further down fails too.
        QCOMPARE(node->QObject::parent(), static_cast<QObject *>(nullptr));
        informedType = kind;
    });
    dialog.nameEdit()->setText(QStringLiteral("Parking"));
    dialog.switchScreenLayout(10);
    ktChannelData *gate = channel(MixedGroup, 0);
    dialog.viewScreen()->bindChannels({gate}, -1, false);
    dialog.OnSaveBtnClick();
    QVERIFY(item != nullptr);
    QCOMPARE(informedType, type);
    QCOMPARE(item->Name, QStringLiteral("Parking"));
    QCOMPARE(item->ScreenIndex, 10);
    QCOMPARE(item->cells.keys(), (QList<qint64>{0}));
    QCOMPARE(item->cells.value(0).channelId, gate->id());
    QCOMPARE(item->cells.value(0).streamType, quint64(1));
    // The record passed in is updated along with the node. The caller can therefore rely on
    // either.
    QCOMPARE(view.cells.keys(), (QList<qint64>{0}));
    QCOMPARE(informedNode.isNull(), type == 3);
    if (type == 1)
        delete informedNode.data();
    QCOMPARE(view.Name, QStringLiteral("Parking"));
    QCOMPARE(view.ScreenIndex, 10);
}

void tst_AddCruiseTaskDialog::hasChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    QTest::newRow("just opened") << "none" << false;
    QTest::newRow("name edited") << "name" << true;
    QTest::newRow("name edited and restored") << "name back" << false;
    QTest::newRow("dwell time edited") << "time" << true;
    // The dwell time counts by its value: "030" and the stored 30 are the same number.
    QTest::newRow("dwell time with a leading zero") << "time zero" << false;
    QTest::newRow("layout switched") << "layout" << true;
    QTest::newRow("layout switched and back") << "layout back" << false;
    // Taken together, this row and the next show that the order of the channels counts and not
    // their cell numbers. Gate in 0 and Hall moved from 1 to 3 still read Gate, Hall. Swapped,
    // they read Hall, Gate.
    QTest::newRow("a channel moved to a free cell") << "move" << false;
    QTest::newRow("two channels swapped") << "swap" << true;
    QTest::newRow("a cell's stream changed") << "stream" << true;
    QTest::newRow("a cell's stream changed and back") << "stream back" << false;
    QTest::newRow("a cell unbound") << "unbind" << true;
    QTest::newRow("a channel added") << "add" << true;
    QTest::newRow("the group's channels on main stream") << "group main" << true;
    QTest::newRow("the group's channels on sub stream, as they were") << "group sub" << false;
}

void tst_AddCruiseTaskDialog::hasChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    KTView view;
    view.Name = QStringLiteral("Lobby");
    view.Time = 30;
    view.ScreenIndex = 1;
    ktChannelData *gate = channel(MixedGroup, 0);
    ktChannelData *hall = channel(MixedGroup, 1);
    // Both cells are stored with the stream the channels already have, so opening the dialog
    // changes nothing by itself.
    view.cells.insert(0, ViewCellChannel{gate->id(), 1});
    view.cells.insert(1, ViewCellChannel{hall->id(), 1});
    AddCruiseTaskDialog dialog(&view);
    KTViewScreen *screen = dialog.viewScreen();
    const QVector<KTViewFrame *> &frames = screen->frames();
    QCOMPARE(frames.at(1)->channel(), hall);
    // mainStreamAll() and subStreamAll() work on the tree's current row, so MixedGroup is made
    // current. The other rows do not depend on it.
    dialog.taskTree()->setCurrentIndex(shownIndex(dialog, tree()->findGroup(MixedGroup)));
    if (change == QLatin1String("move")) {
        screen->doSwitchViewFrame(frames.at(1), frames.at(3));
        QCOMPARE(frames.at(3)->channel(), hall);
    } else if (change == QLatin1String("swap")) {
        screen->doSwitchViewFrame(frames.at(0), frames.at(1));
        QCOMPARE(frames.at(0)->channel(), hall);
    } else if (change == QLatin1String("stream")) {
        // The stream and unbind handlers act on the selected cell, so the selection has to come
        // first.
        screen->selectFrame(frames.at(1));
        screen->OnMainStreamClick();
    } else if (change == QLatin1String("stream back")) {
        screen->selectFrame(frames.at(1));
        screen->OnMainStreamClick();
        screen->OnSubStreamClick();
    } else if (change == QLatin1String("unbind")) {
        screen->selectFrame(frames.at(0));
        screen->OnUnbindClick();
    } else if (change == QLatin1String("add")) {
        screen->bindChannels({channel(MixedGroup, 2)}, -1, false);
    } else if (change == QLatin1String("group main")) {
        // This switches the four channels of the group, among them the two on the screen, whose
        // streams then differ from the stored ones.
        dialog.mainStreamAll();
    } else if (change == QLatin1String("group sub")) {
        dialog.subStreamAll();
    } else if (change == QLatin1String("name")) {
        dialog.nameEdit()->setText(QStringLiteral("Lobby 2"));
    } else if (change == QLatin1String("name back")) {
        dialog.nameEdit()->setText(QStringLiteral("Lobby 2"));
        dialog.nameEdit()->setText(QStringLiteral("Lobby"));
    } else if (change == QLatin1String("time")) {
        dialog.timeEdit()->setText(QStringLiteral("31"));
    } else if (change == QLatin1String("time zero")) {
        dialog.timeEdit()->setText(QStringLiteral("030"));
    } else if (change == QLatin1String("layout")) {
        dialog.switchScreenLayout(10);
    } else if (change == QLatin1String("layout back")) {
        dialog.switchScreenLayout(10);
        dialog.switchScreenLayout(1);
    }
    // "none" matches no branch above and arrives here untouched. A misspelt change would do the
    // same, so a new row needs its own branch.
    QCOMPARE(dialog.hasChanges(), changed);
}

void tst_AddCruiseTaskDialog::cancelAsksOnlyAfterChanges_data()
{
    // "answer" is what the replaced question dialog returns: 0 lets the user leave, -1 keeps the
    // builder open.
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("unchanged closes without a question") << false << 0 << false << true;
    QTest::newRow("changed, the user leaves") << true << 0 << true << true;
    QTest::newRow("changed, the user stays") << true << -1 << true << false;
}

void tst_AddCruiseTaskDialog::cancelAsksOnlyAfterChanges()
{
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    KTView view;
    view.Name = QStringLiteral("Lobby");
    view.Time = 30;
    view.ScreenIndex = 1;
    AddCruiseTaskDialog dialog(&view);
    QStringList questions;
    // The runner stands in for showing the question modally, which would block the test. It notes
    // the title and text and returns the answer of the row.
    dialog.setDialogRunner([&](QWidget *content, const QString &title) {
        QString shown;
        if (qobject_cast<Widget_ConfirmBox *>(content) != nullptr) {
            // Text 552 is noted only if a confirm box really shows it in a label. Otherwise the
            // part after the bar stays empty and the comparison below fails.
            for (const QLabel *label : content->findChildren<QLabel *>()) {
                if (label->text() == LanguageTable::text(552))
                    shown = label->text();
            }
        }
        questions << title + QLatin1Char('|') + shown;
        return answer;
    });
    if (edit)
        dialog.nameEdit()->setText(QStringLiteral("Hall"));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(questions.first(), LanguageTable::text(312) + QLatin1Char('|') + LanguageTable::text(552));
    QCOMPARE(done.count(), closed ? 1 : 0);
    if (closed)
        QCOMPARE(done.at(0).at(0).toInt(), -1);
    // Leaving never writes the record.
    QCOMPARE(view.Name, QStringLiteral("Lobby"));
}

void tst_AddCruiseTaskDialog::treeMenuEntries_data()
{
    // "streams" lists one stream per channel in tree order: 0 is main, 1 sub and 2 mobile. "menu"
    // is the result of prepareMenu(). Where it is false, the two enabled columns are not checked.
    QTest::addColumn<qulonglong>("node");
    QTest::addColumn<QList<int>>("streams");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("mainEnabled");
    QTest::addColumn<bool>("subEnabled");
    QTest::newRow("all main") << qulonglong(MixedGroup) << QList<int>{0, 0, 0, 0} << true << false << true;
    QTest::newRow("all sub") << qulonglong(MixedGroup) << QList<int>{1, 1, 1, 1} << true << true << false;
    QTest::newRow("mixed") << qulonglong(MixedGroup) << QList<int>{0, 1, 1, 0} << true << true << true;
    QTest::newRow("mixed with a mobile stream") << qulonglong(MixedGroup) << QList<int>{0, 1, 2, 1} << true << true
                                                << true;
    // A group without channels behaves like one that is wholly on main stream: only the sub entry
    // is offered.
    QTest::newRow("no channels") << qulonglong(EmptyGroup) << QList<int>{} << true << false << true;
    // Channels without a sub stream must not keep the sub entry alive. Two channels are on main
    // and two are main-only, so nothing is left to switch. In the next row three are on main
    // against two main-only, so one can still go to sub.
    QTest::newRow("main-only channels on main, the rest on sub")
        << qulonglong(MainOnlyGroup) << QList<int>{0, 0, 1, 1} << true << true << false;
    QTest::newRow("one more on main than main-only channels")
        << qulonglong(MainOnlyGroup) << QList<int>{0, 0, 0, 1} << true << true << true;
    QTest::newRow("a device node") << qulonglong(Camera3) << QList<int>{0, 1, 0} << true << true << true;
    QTest::newRow("the node of an offline device") << qulonglong(Camera3) << QList<int>{0, 1, 0} << false << true
                                                   << true;
    QTest::newRow("a channel") << channelId(MixedGroup, 0) << QList<int>{} << false << true << true;
}

void tst_AddCruiseTaskDialog::treeMenuEntries()
{
    QFETCH(qulonglong, node);
    QFETCH(QList<int>, streams);
    QFETCH(bool, menu);
    QFETCH(bool, mainEnabled);
    QFETCH(bool, subEnabled);
    ktItemData *item = TreeFixture::node(*tree(), node);
    QVERIFY(item != nullptr);
    const QList<ktChannelData *> channels = tree()->channelsUnder(item);
    // Keeps the rows honest: a group row has to give a stream for each of its channels. A channel
    // row has no such list and is let through.
    if (qobject_cast<ktGroupData *>(item) != nullptr)
        QCOMPARE(channels.size(), streams.size());
    for (int n = 0; n < channels.size() && n < streams.size(); ++n)
        channels.at(n)->m_streamType = qulonglong(streams.at(n));
    // The word "offline" in the row's name sets the node's state, so renaming that row would
    // change what it tests.
    ktGroupData *offline = QByteArray(QTest::currentDataTag()).contains("offline") ? tree()->findGroup(node) : nullptr;
    if (offline != nullptr)
        offline->m_state = 1;

    KTView view;
    AddCruiseTaskDialog dialog(&view);
    CruiseTaskTree *taskTree = dialog.taskTree();
    // Entries left in the opposite state show the rule set both.
    taskTree->mainStreamAction()->setEnabled(!mainEnabled);
    taskTree->subStreamAction()->setEnabled(!subEnabled);
    const QModelIndex index = shownIndex(dialog, item);
    QVERIFY(index.isValid());
    QCOMPARE(taskTree->prepareMenu(index), menu);
    // The tree is shared, so the state is put back here, ahead of the early return for rows
    // without a menu.
    if (offline != nullptr)
        offline->m_state = 0;
    if (!menu)
        return;
    QCOMPARE(taskTree->mainStreamAction()->isEnabled(), mainEnabled);
    QCOMPARE(taskTree->subStreamAction()->isEnabled(), subEnabled);
    // Comparing the whole list also fixes the order, main before sub, and rules out further
    // entries.
    QCOMPARE(taskTree->groupMenu()->actions(),
             (QList<QAction *>{taskTree->mainStreamAction(), taskTree->subStreamAction()}));
    QCOMPARE(taskTree->mainStreamAction()->text(), LanguageTable::text(234));
    QCOMPARE(taskTree->subStreamAction()->text(), LanguageTable::text(235));
}

void tst_AddCruiseTaskDialog::streamForAGroupsChannels()
{
    KTView view;
    AddCruiseTaskDialog dialog(&view);
    CruiseTaskTree *taskTree = dialog.taskTree();
    ktGroupData *mixed = tree()->findGroup(MixedGroup);
    // A channel of another group, shown beside Gate, reveals a switch that reaches beyond the
    // chosen group.
    ktChannelData *outside = channel(Camera3, 0);
    outside->m_streamType = 1;
    QCOMPARE(tree()->channelsUnder(mixed).size(), 4);

    ktChannelData *gate = channel(MixedGroup, 0);
    dialog.viewScreen()->bindChannels({outside, gate}, -1, false);
    KTViewFrame *gateCell = dialog.viewScreen()->frames().at(1);
    QCOMPARE(gateCell->channel(), gate);

    // The menu actions carry no node of their own. They take the tree's current row as their
    // target.
    taskTree->setCurrentIndex(shownIndex(dialog, mixed));
    taskTree->mainStreamAction()->trigger();
    for (ktChannelData *c : tree()->channelsUnder(mixed))
        QCOMPARE(c->streamType(), qulonglong(0));
    // The cell showing one of them says so.
    QCOMPARE(gateCell->labelText(), LanguageTable::text(563).arg(gate->name(), LanguageTable::text(564)));
    // The neighbouring cell still names the sub stream, so only the cells of the switched group
    // were relabelled.
    QCOMPARE(dialog.viewScreen()->frames().at(0)->labelText(),
             LanguageTable::text(563).arg(outside->name(), LanguageTable::text(565)));
    taskTree->subStreamAction()->trigger();
    for (ktChannelData *c : tree()->channelsUnder(mixed))
        QCOMPARE(c->streamType(), qulonglong(1));
    QCOMPARE(gateCell->labelText(), LanguageTable::text(563).arg(gate->name(), LanguageTable::text(565)));

    // A channel row is not a group: nothing changes.
    taskTree->setCurrentIndex(shownIndex(dialog, outside));
    taskTree->mainStreamAction()->trigger();
    QCOMPARE(outside->streamType(), qulonglong(1));
}

void tst_AddCruiseTaskDialog::treeDragCarriesTheNode_data()
{
    QTest::addColumn<qulonglong>("node");
    QTest::addColumn<bool>("picture");
    // The third row shows that the devices root can be dragged but comes without a picture.
    QTest::newRow("a group") << qulonglong(MixedGroup) << true;
    QTest::newRow("a channel") << channelId(Camera3, 1) << true;
    QTest::newRow("the devices root") << qulonglong(1) << false;
}

void tst_AddCruiseTaskDialog::treeDragCarriesTheNode()
{
    QFETCH(qulonglong, node);
    QFETCH(bool, picture);
    ktItemData *item = TreeFixture::node(*tree(), node);
    KTView view;
    AddCruiseTaskDialog dialog(&view);
    CruiseTaskTree *taskTree = dialog.taskTree();
    taskTree->expandAll();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QModelIndex shown = shownIndex(dialog, item);
    QVERIFY(shown.isValid());
    taskTree->scrollTo(shown);
    const QPoint start = taskTree->visualRect(shown).center();

    // Every drag that runs is read and cancelled at once.
    QList<QDrag *> drags;
    // Nodes and picture widths are copied while the drag exists. The pointers in "drags" serve
    // only for comparing and counting, since a finished drag may already be deleted.
    QList<ktItemData *> nodes;
    QList<int> pictureWidths;
    auto readDrag = [&] {
        // A QDrag is a child of the widget it starts from, so it can be found there. The timer
        // looks repeatedly, and the contains() test keeps one drag from being counted twice.
        QDrag *drag = taskTree->findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly);
        if (drag != nullptr && !drags.contains(drag)) {
            drags << drag;
            nodes << GroupTreeDrag::treeNode(taskTree, drag->mimeData());
            pictureWidths << drag->pixmap().width();
        }
    };
    QTimer canceller;
    // Starting a drag can enter an event loop of its own that waits for a drop. A timer with
    // interval 0 fires inside that loop as well and ends it.
    canceller.setInterval(0);
    connect(&canceller, &QTimer::timeout, this, [&] {
        // The drag has to be read before it is cancelled, because its data may not survive the
        // cancelling.
        readDrag();
        QDrag::cancel();
    });
    canceller.start();
    QTest::mousePress(taskTree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 3; ++step) {
        // The events are built by hand so that they carry the left button as held down, without
        // which a view sees no drag. With a start distance of 10 the steps lie 20, 40 and 60
        // pixels to the right, so the first is already past the threshold.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(step * 2 * QApplication::startDragDistance(), 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(taskTree->viewport(), &move);
    }
    QTest::mouseRelease(taskTree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    canceller.stop();
    // Where the platform runs no drag loop, the drag is over when exec returns.
    readDrag();

    // Three moves must give one drag: once it has run, the remaining moves may not start another.
    QCOMPARE(drags.size(), 1);
    QCOMPARE(nodes.first(), item);
    // A drag without a picture has a null pixmap, whose width is 0.
    QCOMPARE(pictureWidths.first(), picture ? 30 : 0);
}

// The test class is declared in a source file and not in a header, so its moc output has to be
// included after it.
QTEST_MAIN(tst_AddCruiseTaskDialog)
#include "tst_addcruisetaskdialog.moc"
