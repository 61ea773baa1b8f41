// The group tree of device management: its menu, the move test, new groups,
// renames and deletions against a tree loaded from a real "base" database.

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktdevtreeview.h"
#include "devices/widget_group_add.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_popup.h"

#include "model/treefixture.h"
#include "showntexts.h"
#include "support/basequeries.h"
#include "support/treeloader.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Ids of the rows that init() writes, so the two have to be changed together. Groups and channels
// share one number range without overlap, because node() looks up either kind by the bare id. The
// two roots come with the database template and survive the clearing in init().
enum : qulonglong {
    DevicesRoot = 1,
    CustomRoot = 2,
    RecorderGroup = 10, // the recorder's node, holds Gate and Hall
    LobbyGroup = 20,    // custom, holds Door and Desk
    YardGroup = 21,     // custom, empty
    FloorsGroup = 22,   // custom, holds East and West
    EastGroup = 23,
    WestGroup = 24,     // holds Stair
    AnnexGroup = 25,    // custom, holds a second East
    AnnexEastGroup = 26,
    GateChannel = 100,
    HallChannel = 101,
    DoorChannel = 200,
    DeskChannel = 201,
    StairChannel = 240
};

using ShownTexts::noticeText;

QString confirmText(QWidget *content)
{
    // Takes the first label found in the box as the question.
    const QLabel *label = content->findChild<QLabel *>();
    return label != nullptr ? label->text() : QString();
}

// Types the name into the name dialog and presses its confirm button: the
// dialog's answer, or cancelled when it stayed open.
int answerName(QWidget *content, const QString &name)
{
    auto *form = qobject_cast<Widget_Group_Add *>(content);
    if (form == nullptr)
        return ResultCancelled;
    // The spy has to exist before the click, because an accepted name emits doneRequest while the
    // click is being handled. A refused name, such as "East" below Floors, leaves the spy empty.
    QSignalSpy done(form, &Widget_DialogBase::doneRequest);
    form->nameEdit()->setText(name);
    QTest::mouseClick(form->confirmButton(), Qt::LeftButton);
    return done.isEmpty() ? int(ResultCancelled) : done.at(0).at(0).toInt();
}

} // namespace

// init() rewrites the group and channel tables before every data row, loads them into a tree model
// and puts a sorting proxy and the view on top. The tests call the view's slots or send it mouse
// events, while a dialog runner installed in init() records each dialog and lets m_answer reply in
// the operator's place. Results are then checked in up to three places: the tree, the database and
// the calls noted by m_services. cleanup() takes the objects apart from the view down to the
// recorder.
class tst_KtDevTreeView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void menuStates_data();
    void menuStates();
    void contextMenu_data();
    void contextMenu();
    void moveAllowed_data();
    void moveAllowed();
    void newGroupNotices_data();
    void newGroupNotices();
    void newGroup_data();
    void newGroup();
    void rootChildGroup();
    void buttonsWithoutSelection_data();
    void buttonsWithoutSelection();
    void rename_data();
    void rename();
    void renameFailureRestoresName_data();
    void renameFailureRestoresName();
    void deleteAsks_data();
    void deleteAsks();
    void deleteSubtreeChildrenFirst();
    void deleteChannelFromMenuAsksNothing();
    void clickListsChannelsBelow();
    void hoverMarksRow_data();
    void hoverMarksRow();

private:
    ktItemData *node(qulonglong id) const;
    QModelIndex viewIndex(qulonglong id) const;
    QStringList groupNames() const;
    QStringList channelIds() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Stands in for the tree's services and notes their calls as texts such as "logGroupDeleted
    // 23", which the tests search.
    TreeFixture::Services m_services;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<ktTreeModel> m_tree;
    std::unique_ptr<QSortFilterProxyModel> m_proxy;
    std::unique_ptr<ktDevTreeView> m_view;
    // What the dialogs showed (their titles and, for questions, their texts)
    // and how the test answers them.
    QStringList m_titles;
    QStringList m_questions;
    // Gets the dialog's content and returns its result code. It is looked up when a dialog opens,
    // so a test can replace it after init() has installed the runner.
    std::function<int(QWidget *)> m_answer;
};

// Finds groups and channels alike. The deletion tests rely on getting null for an id that has left
// the tree.
ktItemData *tst_KtDevTreeView::node(qulonglong id) const
{
    return TreeFixture::node(*m_tree, id);
}

QModelIndex tst_KtDevTreeView::viewIndex(qulonglong id) const
{
    // The view shows the proxy, so an index of the tree model has to be mapped before visualRect()
    // or a slot of the view can use it. The node is looked up anew on each call, which keeps the
    // index right after rows have moved.
    return m_proxy->mapFromSource(m_tree->indexForItem(node(id)));
}

// Read from the database and not from the tree, so a before-and-after comparison shows whether
// anything was stored.
QStringList tst_KtDevTreeView::groupNames() const
{
    QStringList names;
    for (const QVariant &name : BaseQueries::column(QStringLiteral("SELECT Name FROM TGroup ORDER BY ID")))
        names << name.toString();
    return names;
}

QStringList tst_KtDevTreeView::channelIds() const
{
    QStringList ids;
    for (const QVariant &id : BaseQueries::column(QStringLiteral("SELECT ID FROM TGroupChannel ORDER BY ID")))
        ids << id.toString();
    return ids;
}

void tst_KtDevTreeView::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // This is the text of the failed-rename notice. Were it empty, comparing the notice with it
    // would prove nothing.
    QVERIFY(!LanguageTable::text(1961).isEmpty());
    QVERIFY(m_dir.isValid());
    // QSignalSpy keeps signal arguments as QVariant, so the argument types of showAllchannel and
    // doneRequest have to be registered before the first spy is made.
    qRegisterMetaType<QList<ktChannelData *>>();
    qRegisterMetaType<ResultType>("ResultType");
    // The driver has to be known to Qt SQL before the base can be opened through it.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    // Services and device lookup are set once for the whole run as plain pointers.
    // cleanupTestCase() takes them back before the test object goes.
    ktTreeModelServices::setServices(&m_services);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
}

void tst_KtDevTreeView::init()
{
    // renameFailureRestoresName() leaves its trigger in the database. It would refuse the updates
    // of later renames, so both triggers go before anything else.
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS refuse_group_update")));
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS refuse_channel_update")));
    // Ids 1 and 2 are the fixed groups, the parents of the rows inserted below. Everything above
    // goes, including groups that earlier tests created under generated ids.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TGroup WHERE ID > 2")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TGroupChannel")));
    // "East" exists twice on purpose, below Floors (22) and below Annex (25): moving the second
    // one to Floors has to fail on the name. Yard stays empty and Floors holds nothing but groups,
    // which other rows of moveAllowed() need.
    QVERIFY(BaseQueries::run(QStringLiteral(
        "INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES (10, 'NVR', 1, 1), (20, 'Lobby', 2, 2), "
        "(21, 'Yard', 2, 2), (22, 'Floors', 2, 2), (23, 'East', 22, 2), (24, 'West', 22, 2), "
        "(25, 'Annex', 2, 2), (26, 'East', 25, 2)")));
    // Every channel names device 1, also those in custom groups, so all five depend on the one
    // recorder registered below.
    QVERIFY(BaseQueries::run(QStringLiteral(
        "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES (100, 'Gate', 10, 1, 0), "
        "(101, 'Hall', 10, 1, 1), (200, 'Door', 20, 1, 0), (201, 'Desk', 20, 1, 1), (240, 'Stair', 24, 1, 2)")));

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->ID = 1;
    m_recorder->GroupID = RecorderGroup;
    m_recorder->Name = QStringLiteral("NVR");
    // Channels find their device through this map, so the recorder is entered before the tree is
    // loaded. The map holds a plain pointer while m_recorder keeps the ownership.
    TreeFixture::devices().insert(1, m_recorder.get());
    // The services object outlives the single test. Without clearing, a check such as the one for
    // "detachChannelAlarms 200" could be met by a call from an earlier row.
    m_services.calls.clear();

    m_tree = std::make_unique<ktTreeModel>();
    TreeLoader loader(m_tree.get());
    m_tree->loadFromDatabase(&loader);
    // Groups and channels may arrive through the event loop, so the test waits for both before it
    // attaches the fixed groups.
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_tree->attachFixedGroups();
    // Stair is the deepest channel, 22 > 24 > 240. If it hangs in the right place, groups and
    // channels were joined correctly.
    QCOMPARE(m_tree->findChannel(StairChannel)->parentItem(), m_tree->findGroup(WestGroup));

    m_proxy = std::make_unique<QSortFilterProxyModel>();
    m_proxy->setSourceModel(m_tree.get());
    m_view = std::make_unique<ktDevTreeView>();
    m_view->setModel(m_proxy.get());
    m_view->setProxyModel(m_proxy.get());
    m_view->setContextMenuEnabled(true);
    // Without mouse tracking Qt reports moves only while a button is held, and hoverMarksRow()
    // moves the mouse with none pressed.
    m_view->setMouseTracking(true);
    // visualRect() is empty for a row below a collapsed parent. The tests aim clicks and moves at
    // the centre of that rectangle, so the tree has to be open.
    m_view->expandAll();
    m_view->resize(300, 500);
    m_titles.clear();
    m_questions.clear();
    m_answer = [](QWidget *) { return int(ResultCancelled); };
    // The runner takes the place of a modal dialog: it notes the title, and for a confirm box the
    // question, then returns the test's answer at once. An empty m_titles therefore means that no
    // dialog was asked for through it.
    m_view->setDialogRunner([this](QWidget *content, const QString &title) {
        m_titles << title;
        if (qobject_cast<Widget_ConfirmBox *>(content) != nullptr)
            m_questions << confirmText(content);
        return m_answer(content);
    });
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The notice belongs to a shared popup, so a text left by the previous test has to go before a
    // test reads it.
    ShownTexts::clearNotice();
}

void tst_KtDevTreeView::cleanup()
{
    QToolTip::hideText();
    // hideText() may take the tip down with a delay. rename() expects an empty tip after an
    // accepted name, so an old one has to be gone first.
    QTRY_VERIFY(QToolTip::text().isEmpty());
    // Taken apart from the outside in: the view refers to the proxy and the proxy to the tree. The
    // device map is emptied before the recorder is deleted, so it never holds a dangling pointer.
    m_view.reset();
    m_proxy.reset();
    m_tree.reset();
    TreeFixture::devices().clear();
    m_recorder.reset();
}

void tst_KtDevTreeView::cleanupTestCase()
{
    // The static pointers are cleared first, so that nothing reaches the test's services while the
    // locator is being destroyed.
    ktTreeModelServices::setServices(nullptr);
    ktChannelData::setDeviceLookup(nullptr);
    m_locator.reset();
}

void tst_KtDevTreeView::menuStates_data()
{
    QTest::addColumn<int>("itemType");
    QTest::addColumn<bool>("noRow");
    QTest::addColumn<bool>("menu");
    // New group, modify and delete, in this order. Where no menu is expected the three values are
    // not compared.
    QTest::addColumn<QList<bool>>("states");
    // This row and the next both pass a null item and differ in noRow: empty space offers a new
    // group, while a row that has no node offers modify and delete instead.
    QTest::newRow("no row under the cursor") << 0 << true << true << QList<bool>{true, false, false};
    QTest::newRow("a row without node") << 0 << false << true << QList<bool>{false, true, true};
    QTest::newRow("group or device node") << 3 << false << true << QList<bool>{true, true, true};
    QTest::newRow("channel") << 4 << false << true << QList<bool>{false, true, true};
    QTest::newRow("custom-group root") << 2 << false << true << QList<bool>{true, false, false};
    QTest::newRow("fixed group of the devices") << 1 << false << false << QList<bool>{false, false, false};
    QTest::newRow("face-picture row") << 5 << false << false << QList<bool>{false, false, false};
    QTest::newRow("device-view device row") << 8 << false << false << QList<bool>{false, false, false};
}

void tst_KtDevTreeView::menuStates()
{
    QFETCH(int, itemType);
    QFETCH(bool, noRow);
    QFETCH(bool, menu);
    QFETCH(QList<bool>, states);
    // menuStates() is static and is given the type by number, so a ktGroupData with type 4 can
    // stand for a channel and no tree is needed.
    ktGroupData item;
    item.setItemType(itemType);
    // All three start as true, so an entry expected to be false has to be written by menuStates().
    bool got[3] = {true, true, true};
    QCOMPARE(ktDevTreeView::menuStates(itemType == 0 ? nullptr : &item, noRow, got), menu);
    if (menu)
        QCOMPARE((QList<bool>{got[0], got[1], got[2]}), states);
}

void tst_KtDevTreeView::contextMenu_data()
{
    QTest::addColumn<qulonglong>("row");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QList<bool>>("states");
    QTest::newRow("custom-group root: new group only") << qulonglong(CustomRoot) << true << true
                                                       << QList<bool>{true, false, false};
    QTest::newRow("custom group") << qulonglong(YardGroup) << true << true << QList<bool>{true, true, true};
    QTest::newRow("channel") << qulonglong(DoorChannel) << true << true << QList<bool>{false, true, true};
    QTest::newRow("empty space: new group only") << qulonglong(0) << true << true
                                                 << QList<bool>{true, false, false};
    QTest::newRow("fixed group: no menu") << qulonglong(DevicesRoot) << true << false << QList<bool>();
    QTest::newRow("menu off: no menu") << qulonglong(YardGroup) << false << false << QList<bool>();
}

void tst_KtDevTreeView::contextMenu()
{
    QFETCH(qulonglong, row);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    QFETCH(QList<bool>, states);
    m_view->setContextMenuEnabled(enabled);
    // A point 5 pixels above the lower edge. The check below makes sure that the tree ends above
    // it, because with more rows the point would hit one and the "empty space" row would test
    // something else.
    QPoint at(10, m_view->viewport()->height() - 5);
    if (row != 0)
        at = m_view->visualRect(viewIndex(row)).center();
    QVERIFY(row != 0 || !m_view->indexAt(at).isValid());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_view->viewport()->mapToGlobal(at));
    // sendEvent() delivers at once, and the menu is read right after it returns. A menu that
    // blocked until it was closed would hang the test here.
    QCoreApplication::sendEvent(m_view->viewport(), &event);
    QCOMPARE(m_view->menu()->isVisible(), shown);
    if (shown) {
        QCOMPARE((QList<bool>{m_view->newGroupAction()->isEnabled(), m_view->modifyAction()->isEnabled(),
                              m_view->deleteAction()->isEnabled()}),
                 states);
        // Compares the whole list, so an additional action or another order fails too.
        QCOMPARE(m_view->menu()->actions(),
                 (QList<QAction *>{m_view->newGroupAction(), m_view->modifyAction(), m_view->deleteAction()}));
    }
    m_view->menu()->hide();
}

void tst_KtDevTreeView::moveAllowed_data()
{
    QTest::addColumn<qulonglong>("source");
    QTest::addColumn<qulonglong>("target");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("channel onto a channel") << qulonglong(DoorChannel) << qulonglong(GateChannel) << true;
    QTest::newRow("channel onto an empty group") << qulonglong(DoorChannel) << qulonglong(YardGroup) << true;
    QTest::newRow("channel onto a group of channels") << qulonglong(StairChannel) << qulonglong(LobbyGroup) << true;
    // Floors already holds groups, and a group takes either groups or channels. For the same
    // reason Yard cannot go into Lobby, which holds channels.
    QTest::newRow("channel onto a group of groups") << qulonglong(DoorChannel) << qulonglong(FloorsGroup) << false;
    QTest::newRow("group onto an empty group") << qulonglong(AnnexGroup) << qulonglong(YardGroup) << true;
    // Floors holds East and West, so the name Yard is free there. The next row moves Annex's
    // "East" to the same target, where that name is taken.
    QTest::newRow("group onto a group of other names") << qulonglong(YardGroup) << qulonglong(FloorsGroup) << true;
    QTest::newRow("group onto a group holding its name") << qulonglong(AnnexEastGroup) << qulonglong(FloorsGroup)
                                                         << false;
    QTest::newRow("group onto a group of channels") << qulonglong(YardGroup) << qulonglong(LobbyGroup) << false;
    QTest::newRow("group onto a channel") << qulonglong(YardGroup) << qulonglong(DoorChannel) << false;
    QTest::newRow("group onto itself") << qulonglong(YardGroup) << qulonglong(YardGroup) << false;
    // Floors would end up inside itself. The next row tries the same two levels down, by way of
    // West and its channel Stair.
    QTest::newRow("group onto its own child") << qulonglong(FloorsGroup) << qulonglong(EastGroup) << false;
    QTest::newRow("group onto a grandchild's channel") << qulonglong(FloorsGroup) << qulonglong(StairChannel)
                                                       << false;
    QTest::newRow("the devices' fixed group") << qulonglong(DevicesRoot) << qulonglong(YardGroup) << false;
    QTest::newRow("the custom-group root") << qulonglong(CustomRoot) << qulonglong(RecorderGroup) << false;
}

void tst_KtDevTreeView::moveAllowed()
{
    QFETCH(qulonglong, source);
    QFETCH(qulonglong, target);
    QFETCH(bool, allowed);
    // A misspelt id would give a null node, and a refusal because of that would look like a pass
    // in the rows that expect false.
    QVERIFY(node(source) != nullptr && node(target) != nullptr);
    QCOMPARE(ktDevTreeView::moveAllowed(node(source), node(target)), allowed);
}

void tst_KtDevTreeView::newGroupNotices_data()
{
    QTest::addColumn<qulonglong>("row");
    QTest::addColumn<int>("notice");
    // Row 0 stands for an invalid index. Together with the cleared current index it leaves the
    // slot no group to work on.
    QTest::newRow("nothing chosen") << qulonglong(0) << 1879;
    QTest::newRow("a channel") << qulonglong(DoorChannel) << 1956;
    QTest::newRow("the devices' fixed group") << qulonglong(DevicesRoot) << 1956;
    QTest::newRow("a group that holds channels") << qulonglong(LobbyGroup) << 1954;
}

void tst_KtDevTreeView::newGroupNotices()
{
    QFETCH(qulonglong, row);
    QFETCH(int, notice);
    const int groups = m_tree->allGroups().size();
    m_view->selectionModel()->clearCurrentIndex();
    m_view->OnTriggeredNewGroup(row == 0 ? QModelIndex() : viewIndex(row));
    QCOMPARE(noticeText(), LanguageTable::text(notice));
    // The notice comes instead of the name dialog, not after it.
    QVERIFY(m_titles.isEmpty());
    QCOMPARE(m_tree->allGroups().size(), groups);
}

void tst_KtDevTreeView::newGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");
    QTest::newRow("a new name") << "Stairs" << true;
    QTest::newRow("a sibling's name") << "East" << false;
    QTest::newRow("no name") << "" << false;
}

void tst_KtDevTreeView::newGroup()
{
    QFETCH(QString, name);
    QFETCH(bool, created);
    // The menu's row, not the current one.
    m_view->setCurrentIndex(viewIndex(YardGroup));
    // Collects the name that each opened dialog starts with. Comparing it later with a list of one
    // empty string shows that exactly one dialog opened and that its field was empty.
    QStringList preset;
    m_answer = [&](QWidget *content) {
        preset << static_cast<Widget_Group_Add *>(content)->groupName();
        return answerName(content, name);
    };
    const QStringList before = groupNames();
    // Floors is passed as the menu's row while Yard is current. The new group has to appear below
    // Floors, or the childCount() checks fail.
    m_view->OnTriggeredNewGroup(viewIndex(FloorsGroup));
    QCOMPARE(m_titles, QStringList{LanguageTable::text(516)});
    QCOMPARE(preset, QStringList{QString()});
    ktItemData *floors = node(FloorsGroup);
    // A refused name leaves both places alone: Floors keeps East and West, and the stored names
    // are the same as before.
    if (!created) {
        QCOMPARE(floors->childCount(), 2);
        QCOMPARE(groupNames(), before);
        return;
    }
    QCOMPARE(floors->childCount(), 3);
    // The new group is placed by name among its siblings: East, Stairs, West. That puts it at
    // position 1 and not at the end.
    auto *group = qobject_cast<ktGroupData *>(floors->childAt(1));
    QVERIFY(group != nullptr);
    QCOMPARE(group->name(), name);
    QCOMPARE(group->groupType(), 2);
    QCOMPARE(group->parentId(), qulonglong(FloorsGroup));
    QCOMPARE(m_tree->findGroup(group->id()), group);
    // Joins three columns into one value, so a single comparison covers them: name "Stairs",
    // parent 22 and group type 2 give "Stairs/22/2".
    const QVariantList stored = BaseQueries::column(
        QStringLiteral("SELECT Name || '/' || parentID || '/' || GroupType FROM TGroup WHERE ID = %1").arg(group->id()));
    QCOMPARE(stored, QVariantList{QStringLiteral("Stairs/22/2")});
    QVERIFY(m_services.calls.contains(QStringLiteral("logGroupAdded %1").arg(group->id())));
}

void tst_KtDevTreeView::rootChildGroup()
{
    QStringList preset;
    m_answer = [&](QWidget *content) {
        preset << static_cast<Widget_Group_Add *>(content)->groupName();
        return answerName(content, QStringLiteral("Garden"));
    };
    m_view->addRootChildGroup();
    // Here the dialog starts with a suggested name, unlike the one that OnTriggeredNewGroup()
    // opens with an empty field.
    QCOMPARE(preset, QStringList{LanguageTable::text(515)});
    ktGroupData *root = m_tree->customGroupRoot();
    QVERIFY(root != nullptr);
    // Lists the direct children in order of name. Both groups named East are missing because they
    // lie one level deeper, and the recorder's group because it hangs below the other root.
    QCOMPARE(ktDevTreeView::childGroupNames(root),
             (QStringList{QStringLiteral("Annex"), QStringLiteral("Floors"), QStringLiteral("Garden"),
                          QStringLiteral("Lobby"), QStringLiteral("Yard")}));
}

void tst_KtDevTreeView::buttonsWithoutSelection_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<int>("title");
    QTest::newRow("add a group") << true << 106;
    QTest::newRow("delete") << false << 57;
}

void tst_KtDevTreeView::buttonsWithoutSelection()
{
    QFETCH(bool, add);
    QFETCH(int, title);
    m_view->selectionModel()->clearCurrentIndex();
    QString shownTitle;
    QString shownText;
    // The message box runs its own event loop and blocks the call below. The timer is started
    // beforehand and fires inside that loop, where it reads the box and closes it. If no box
    // appears, both texts stay empty and the comparisons fail.
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownTitle = box->windowTitle();
            shownText = box->text();
            box->accept();
        }
    });
    const int groups = m_tree->allGroups().size();
    if (add)
        m_view->addChildGroup();
    else
        m_view->delCurGroup();
    QCOMPARE(shownTitle, LanguageTable::text(title));
    QCOMPARE(shownText, LanguageTable::text(196));
    // The hint is a plain QMessageBox and does not pass through the dialog runner, so no title is
    // noted.
    QVERIFY(m_titles.isEmpty());
    QCOMPARE(m_tree->allGroups().size(), groups);
}

void tst_KtDevTreeView::rename_data()
{
    QTest::addColumn<qulonglong>("row");
    QTest::addColumn<QString>("name");
    // The name expected afterwards in the tree, the view and the database. It differs from the
    // typed name when that was refused.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("title");
    QTest::newRow("group to a new name") << qulonglong(YardGroup) << "Garden" << "Garden" << 143;
    QTest::newRow("group to its own name") << qulonglong(YardGroup) << "Yard" << "Yard" << 143;
    // Lobby is a sibling of Yard below the custom root, and groups with the same parent may not
    // share a name. Channels may: further down Door becomes a second "Desk" in the same group.
    QTest::newRow("group to a sibling's name") << qulonglong(YardGroup) << "Lobby" << "Yard" << 143;
    QTest::newRow("channel to its own name") << qulonglong(DoorChannel) << "Door" << "Door" << 1173;
    QTest::newRow("channel to a sibling's name") << qulonglong(DoorChannel) << "Desk" << "Desk" << 1173;
}

void tst_KtDevTreeView::rename()
{
    QFETCH(qulonglong, row);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, title);
    const QString oldName = node(row)->name();
    QString preset;
    QString buttonText;
    QString tip;
    int answer = ResultCancelled;
    m_answer = [&](QWidget *content) {
        auto *form = static_cast<Widget_Group_Add *>(content);
        preset = form->groupName();
        buttonText = form->confirmButton()->text();
        // The tip has to be read right after the click, while the dialog is still open. It is the
        // sign by which a refusal is told from an accepted name.
        answer = answerName(content, name);
        tip = QToolTip::text();
        return answer;
    };
    QSignalSpy shown(m_view.get(), &ktDevTreeView::showAllchannel);
    m_view->setCurrentIndex(viewIndex(row));
    m_view->OnTriggeredModify();
    QCOMPARE(m_titles, QStringList{LanguageTable::text(title)});
    QCOMPARE(preset, oldName);
    QCOMPARE(buttonText, LanguageTable::text(140));
    QCOMPARE(node(row)->name(), stored);
    // A refused name stays in the open dialog with the reason beside it.
    QCOMPARE(tip, answer == ResultAccepted ? QString() : LanguageTable::text(622));
    // DoorChannel is the one channel id among the rows, so it decides which table is read.
    const QString table = row == DoorChannel ? QStringLiteral("TGroupChannel") : QStringLiteral("TGroup");
    const QVariantList inBase =
        BaseQueries::column(QStringLiteral("SELECT Name FROM %1 WHERE ID = %2").arg(table).arg(row));
    QCOMPARE(inBase, QVariantList{stored});
    QCOMPARE(m_proxy->data(viewIndex(row)).toString(), stored);
    // An accepted name makes the view announce its channels once, even when the name is unchanged
    // as in "Yard" to "Yard". A refused one announces nothing.
    QCOMPARE(shown.count(), answer == ResultAccepted ? 1 : 0);
}

void tst_KtDevTreeView::renameFailureRestoresName_data()
{
    QTest::addColumn<qulonglong>("row");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("group") << qulonglong(YardGroup)
                           << "CREATE TRIGGER refuse_group_update BEFORE UPDATE ON TGroup "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    QTest::newRow("channel") << qulonglong(DoorChannel)
                             << "CREATE TRIGGER refuse_channel_update BEFORE UPDATE ON TGroupChannel "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END";
}

void tst_KtDevTreeView::renameFailureRestoresName()
{
    QFETCH(qulonglong, row);
    QFETCH(QString, trigger);
    QVERIFY(BaseQueries::run(trigger));
    const QString oldName = node(row)->name();
    // "Garden" is free among the siblings, so the dialog lets it through and the trigger is the
    // one thing that stops the rename.
    m_answer = [](QWidget *content) { return answerName(content, QStringLiteral("Garden")); };
    m_view->OnTriggeredModify(viewIndex(row));
    QCOMPARE(m_titles.size(), 1);
    // The old name has to stand in the node and in what the proxy shows, or the tree would differ
    // from the database.
    QCOMPARE(node(row)->name(), oldName);
    QCOMPARE(m_proxy->data(viewIndex(row)).toString(), oldName);
    QCOMPARE(noticeText(), LanguageTable::text(1961));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
}

void tst_KtDevTreeView::deleteAsks_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<qulonglong>("row");
    QTest::addColumn<bool>("streaming");
    QTest::addColumn<bool>("confirmed");
    // Text 253 is asked while a stream of the device is open, text 59 otherwise. Both entry
    // points, menu and button, follow this for a group.
    QTest::addColumn<int>("question");
    QTest::newRow("group, streams open, cancelled") << "menu" << qulonglong(LobbyGroup) << true << false << 253;
    QTest::newRow("group, streams open, confirmed") << "menu" << qulonglong(LobbyGroup) << true << true << 253;
    QTest::newRow("group, no stream, cancelled") << "menu" << qulonglong(LobbyGroup) << false << false << 59;
    QTest::newRow("group, no stream, confirmed") << "menu" << qulonglong(LobbyGroup) << false << true << 59;
    QTest::newRow("button, group, streams open") << "button" << qulonglong(LobbyGroup) << true << true << 253;
    QTest::newRow("button, channel, cancelled") << "button" << qulonglong(DoorChannel) << false << false << 59;
    QTest::newRow("button, channel, confirmed") << "button" << qulonglong(DoorChannel) << false << true << 59;
}

void tst_KtDevTreeView::deleteAsks()
{
    QFETCH(QString, slot);
    QFETCH(qulonglong, row);
    QFETCH(bool, streaming);
    QFETCH(bool, confirmed);
    QFETCH(int, question);
    // A live stream of the recorder makes every channel of it count as in use.
    m_recorder->m_conn = createDevice(0);
    QObject receiver;
    StreamOpenRequest request;
    request.receiver = &receiver;
    request.options = "{\"channel\":0}";
    void *live = streaming ? m_recorder->m_conn->openPreview(&request) : nullptr;
    // Makes sure that the preview really opened. Otherwise a row with streams would expect
    // question 253 without the condition for it.
    QCOMPARE(live != nullptr, streaming);

    const QStringList channelsBefore = channelIds();
    const int groupsBefore = m_tree->allGroups().size();
    m_answer = [confirmed](QWidget *) { return confirmed ? int(ResultConfirmed) : int(ResultCancelled); };
    m_view->setCurrentIndex(viewIndex(row));
    if (slot == QLatin1String("menu"))
        m_view->OnTriggeredDelete();
    else
        m_view->delCurGroup();
    QCOMPARE(m_titles, QStringList{LanguageTable::text(57)});
    QCOMPARE(m_questions, QStringList{LanguageTable::text(question)});
    if (!confirmed) {
        QVERIFY(node(row) != nullptr);
        QCOMPARE(channelIds(), channelsBefore);
        QCOMPARE(m_tree->allGroups().size(), groupsBefore);
        // Joining the calls lets one search cover both logGroupDeleted and logChannelDeleted.
        QVERIFY(!m_services.calls.join(QLatin1Char(',')).contains(QLatin1String("Deleted")));
    } else {
        QVERIFY(node(row) == nullptr);
        // Door is the channel deleted directly or a child of the deleted Lobby, so it is gone in
        // either case.
        QVERIFY(node(DoorChannel) == nullptr);
        // Deleting Lobby takes Door (200) and Desk (201) along and leaves 100, 101 and 240.
        // Deleting Door alone leaves 201 as well.
        if (row == LobbyGroup) {
            QVERIFY(node(DeskChannel) == nullptr);
            QVERIFY(BaseQueries::column(QStringLiteral("SELECT ID FROM TGroup WHERE ID = 20")).isEmpty());
            QCOMPARE(channelIds(), (QStringList{QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("240")}));
        } else {
            QCOMPARE(channelIds(),
                     (QStringList{QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("201"),
                                  QStringLiteral("240")}));
        }
        // The alarm list lets the deleted channels go.
        QVERIFY(m_services.calls.contains(QStringLiteral("detachChannelAlarms 200")));
    }
    // The preview refers to the receiver on this function's stack, so it is closed before the
    // receiver goes out of scope.
    if (live != nullptr)
        m_recorder->m_conn->closePreview(live);
}

void tst_KtDevTreeView::deleteSubtreeChildrenFirst()
{
    m_answer = [](QWidget *) { return int(ResultConfirmed); };
    m_view->OnTriggeredDelete(viewIndex(FloorsGroup));
    QCOMPARE(m_questions, QStringList{LanguageTable::text(59)});
    QStringList deletions;
    // The log also holds other calls, such as detached alarms. Just the deletions are kept, in the
    // order in which they came.
    for (const QString &call : qAsConst(m_services.calls)) {
        if (call.contains(QLatin1String("Deleted")))
            deletions << call;
    }
    // Children go before their parent: East (23) is empty and goes first, then Stair (240), then
    // its group West (24), and Floors (22) last. Deleting from the top would leave rows whose
    // parent is already gone.
    QCOMPARE(deletions, (QStringList{QStringLiteral("logGroupDeleted 23"), QStringLiteral("logChannelDeleted 240"),
                                     QStringLiteral("logGroupDeleted 24"), QStringLiteral("logGroupDeleted 22")}));
    for (qulonglong id : {FloorsGroup, EastGroup, WestGroup, StairChannel})
        QVERIFY2(node(id) == nullptr, qPrintable(QString::number(id)));
    QVERIFY(BaseQueries::column(QStringLiteral("SELECT ID FROM TGroup WHERE ID IN (22, 23, 24)")).isEmpty());
    QVERIFY(!channelIds().contains(QStringLiteral("240")));
    // The other custom groups stay.
    QVERIFY(node(AnnexEastGroup) != nullptr);
    QVERIFY(node(DoorChannel) != nullptr);
}

void tst_KtDevTreeView::deleteChannelFromMenuAsksNothing()
{
    QSignalSpy shown(m_view.get(), &ktDevTreeView::showAllchannel);
    m_view->OnTriggeredDelete(viewIndex(DoorChannel));
    // The menu deletes a channel without a question, while delCurGroup() asks text 59 for the same
    // channel in deleteAsks().
    QVERIFY(m_titles.isEmpty());
    QVERIFY(node(DoorChannel) == nullptr);
    QVERIFY(!channelIds().contains(QStringLiteral("200")));
    QVERIFY(m_services.calls.contains(QStringLiteral("detachChannelAlarms 200")));
    QCOMPARE(shown.count(), 1);

    // A channel without device is left alone.
    TreeFixture::devices().remove(1);
    // The recorder is gone from the lookup, so Desk no longer has a device and the slot has to
    // leave it in the tree.
    m_view->OnTriggeredDelete(viewIndex(DeskChannel));
    QVERIFY(node(DeskChannel) != nullptr);
    // Fixed groups are not deleted from here.
    m_view->OnTriggeredDelete(viewIndex(CustomRoot));
    QCOMPARE(noticeText(), LanguageTable::text(1955));
    QVERIFY(m_tree->customGroupRoot() != nullptr);
}

void tst_KtDevTreeView::clickListsChannelsBelow()
{
    QSignalSpy shown(m_view.get(), &ktDevTreeView::showAllchannel);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_view->visualRect(viewIndex(FloorsGroup)).center());
    QCOMPARE(shown.count(), 1);
    const auto channels = shown.at(0).at(0).value<QList<ktChannelData *>>();
    // Floors has no channel of its own. The one listed is Stair, found one level further down in
    // West, and its group name is that of West and not of the clicked row.
    QCOMPARE(channels.size(), 1);
    QCOMPARE(channels.at(0)->id(), qulonglong(StairChannel));
    QCOMPARE(channels.at(0)->m_groupName, QStringLiteral("West"));
    QCOMPARE(channels.at(0)->m_deviceName, QStringLiteral("NVR"));
    // The custom-group root lists nothing.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_view->visualRect(viewIndex(CustomRoot)).center());
    // The count is still the 1 from the first click, so the second one sent no signal, not even
    // with an empty list.
    QCOMPARE(shown.count(), 1);
}

void tst_KtDevTreeView::hoverMarksRow_data()
{
    QTest::addColumn<qulonglong>("row");
    QTest::addColumn<bool>("mark");
    QTest::newRow("fixed group") << qulonglong(CustomRoot) << true;
    QTest::newRow("custom group") << qulonglong(YardGroup) << false;
    QTest::newRow("channel") << qulonglong(DoorChannel) << false;
}

void tst_KtDevTreeView::hoverMarksRow()
{
    QFETCH(qulonglong, row);
    QFETCH(bool, mark);
    const QModelIndex index = m_tree->indexForItem(node(row));
    QTest::mouseMove(m_view->viewport(), m_view->visualRect(viewIndex(row)).center());
    // The role has three outcomes: true for a fixed group, a valid false for other hovered rows,
    // and no value at all without the mouse. Comparing with QVariant(mark) keeps false apart from
    // no value. The wait gives the mouse move time to arrive through the event loop.
    QTRY_COMPARE(m_tree->data(index, ktTreeModel::HoverRole), QVariant(mark));
    QEvent leave(QEvent::Leave);
    // The leave event goes to the view itself and not to its viewport, and it has to remove the
    // mark completely instead of setting it to false.
    QCoreApplication::sendEvent(m_view.get(), &leave);
    QVERIFY(!m_tree->data(index, ktTreeModel::HoverRole).isValid());
}

QTEST_MAIN(tst_KtDevTreeView)
#include "tst_ktdevtreeview.moc"
