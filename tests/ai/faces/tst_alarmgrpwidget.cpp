/*
 * Tests a check list pop-up of face groups and two item delegates that toggle a check state kept
 * in a model role of a tree row. The pop-up tests fill it from a JSON map, click through the
 * list's own event handling and read back texts, check states and the signals sent on hiding. The
 * delegate tests build a one-row tree, hand events straight to editorEvent() or click in the view,
 * and compare both roles, since one delegate builds on the other but must change its own role
 * alone. Click positions come from the style, so widgets are shown before they are clicked.
 */
#include "ai/faces/alarmgrpwidget.h"
#include "ai/faces/ktfaceidmodeldelege.h"
#include "ai/faces/kthvobjectmodeldelege.h"
#include "model/kttreemodel.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

namespace {

using GroupMap = QMap<qint64, QJsonObject>;

// QMap iterates by key, so the groups come out as 1, 4, 7, 9, 12 whatever the insertion order
// here; the expected text lists rely on that. Group 12 has no Name and has to show up as an item
// with an empty text.
GroupMap sampleGroups()
{
    GroupMap map;
    map.insert(7, QJsonObject{{"Id", 7}, {"Name", "Staff"}});
    map.insert(1, QJsonObject{{"Id", 1}, {"Name", "Family"}});
    map.insert(4, QJsonObject{{"Id", 4}, {"Name", "Blocked"}});
    map.insert(9, QJsonObject{{"Id", 9}, {"Name", "Stranger"}});
    map.insert(12, QJsonObject{{"Id", 12}});
    return map;
}

QStringList itemTexts(const AlarmGrpWidget &popup)
{
    QStringList texts;
    for (QListWidgetItem *item : popup.getAllItems())
        texts.append(item->text());
    return texts;
}

// Folds the three check states into two: a partly checked item reads as false here, the same as an
// unchecked one.
QVector<bool> checks(const AlarmGrpWidget &popup)
{
    QVector<bool> states;
    for (QListWidgetItem *item : popup.getAllItems())
        states.append(item->checkState() == Qt::Checked);
    return states;
}

// Clicks an item's check box through the list's own event handling, so Qt
// flips the box before itemClicked reaches the pop-up.
void clickCheckBox(QListWidget *list, QListWidgetItem *item)
{
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    // The style places the indicator from these flags and the text, so they have to match what the
    // list really draws for a checkable item; otherwise the rectangle does not lie over the box.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// A tree row as the device tree gives it: checkable, enabled, with values in
// both search check roles.
struct TreeFixture {
    QStandardItemModel model;
    // Declared after the model, so it is destroyed first and does not outlive the model it shows.
    QTreeView view;
    QStandardItem *row = nullptr;

    TreeFixture(const QVariant &faceValue, const QVariant &objectValue)
    {
        row = new QStandardItem(QStringLiteral("CH1"));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setData(faceValue, ktTreeModel::FaceDeviceCheckRole);
        row->setData(objectValue, ktTreeModel::HumanVehicleCheckRole);
        model.appendRow(row);
        view.setModel(&model);
        view.resize(240, 120);
    }

    QModelIndex index() const { return model.index(0, 0); }

    // Rebuilds the option a view would pass to its delegate for this row, so editorEvent() can be
    // called directly. The rectangle comes from the view's layout, which is why callers show the
    // view first.
    QStyleOptionViewItem option() const
    {
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.state |= QStyle::State_Enabled;
        option.rect = view.visualRect(index());
        option.widget = &view;
        return option;
    }

    // Centre of the check box as the style lays it out, in viewport coordinates. It works on a
    // copy of option() with the check indicator and the text switched on, because option() itself
    // sets neither.
    QPoint boxCentre(int role) const
    {
        QStyleOptionViewItem styled = option();
        styled.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        styled.checkState = Qt::CheckState(index().data(role).toInt());
        styled.text = index().data().toString();
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &styled, &view).center();
    }
};

} // namespace

// Qt needs these at global scope, ahead of the first use, to store the types in a QVariant: test
// table columns and QFETCH go through one, and so do the arguments QSignalSpy records.
Q_DECLARE_METATYPE(QEvent::Type)
Q_DECLARE_METATYPE(QListWidgetItem *)

// The face group pop-up and the check delegates of the face search tree.
class tst_AlarmGrpWidget : public QObject
{
    Q_OBJECT

private slots:
    void groupListLeavesOutUnknownFaceGroups_data();
    void groupListLeavesOutUnknownFaceGroups();
    void allItemAndGroupItemsAgree();
    void hidingReportsTheCheckedItems();
    void updateButtonAsksForGroups();

    void delegateToggles_data();
    void delegateToggles();
    void delegatePaintsTheBoxOfItsRole_data();
    void delegatePaintsTheBoxOfItsRole();
    void pointerClicksInTheTree();
};

void tst_AlarmGrpWidget::groupListLeavesOutUnknownFaceGroups_data()
{
    // The two flags are the second and fourth arguments of setGroupList(). Skipping drops groups 4
    // and 9; keepStranger cancels the skipping, so true with true gives the same list as not
    // asking to skip.
    QTest::addColumn<bool>("skipStranger");
    QTest::addColumn<bool>("keepStranger");
    QTest::addColumn<QStringList>("texts");

    const QString all = QStringLiteral("ALL");
    QTest::newRow("skipped") << true << false << QStringList{all, "Family", "Staff", ""};
    QTest::newRow("kept by the second flag")
        << true << true << QStringList{all, "Family", "Blocked", "Staff", "Stranger", ""};
    QTest::newRow("not asked to skip")
        << false << false << QStringList{all, "Family", "Blocked", "Staff", "Stranger", ""};
}

void tst_AlarmGrpWidget::groupListLeavesOutUnknownFaceGroups()
{
    AlarmGrpWidget popup;
    // The "all" item's caption is a UI text; mark it so the table can name it.
    popup.getAllItems().first()->setText(QStringLiteral("ALL"));
    QCOMPARE(popup.getAllItems().size(), 1);

    QFETCH(bool, skipStranger);
    QFETCH(bool, keepStranger);
    QFETCH(QStringList, texts);
    popup.setGroupList(sampleGroups(), skipStranger, 0, keepStranger);
    QStringList shown = itemTexts(popup);
    // Refilling from scratch: the caption of the new "all" item is the UI text.
    shown[0] = QStringLiteral("ALL");
    QCOMPARE(shown, texts);
    QCOMPARE(checks(popup), QVector<bool>(texts.size(), false));
    for (QListWidgetItem *item : popup.getAllItems())
        QVERIFY(item->flags() & Qt::ItemIsUserCheckable);

    popup.setGroupList(GroupMap(), true, 0, false);
    QCOMPARE(popup.getAllItems().size(), 1);
}

void tst_AlarmGrpWidget::allItemAndGroupItemsAgree()
{
    AlarmGrpWidget popup;
    popup.setGroupList(sampleGroups(), true, 0, false);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QListWidget *list = popup.list();
    // With 4 and 9 skipped the rows are the "all" item, Family, Staff and the nameless group. The
    // pointers stay usable because the list is not refilled below.
    const QList<QListWidgetItem *> items = popup.getAllItems();

    // Checking "all" checks the three groups. Unchecking Staff in row 2 then clears "all" but
    // leaves the other two groups, and checking Staff again completes the set and brings "all"
    // back.
    clickCheckBox(list, items.at(0));
    QCOMPARE(checks(popup), QVector<bool>(4, true));
    clickCheckBox(list, items.at(2));
    QCOMPARE(checks(popup), (QVector<bool>{false, true, false, true}));
    clickCheckBox(list, items.at(2));
    QCOMPARE(checks(popup), QVector<bool>(4, true));
    clickCheckBox(list, items.at(0));
    QCOMPARE(checks(popup), QVector<bool>(4, false));
    // The last of the three clicks makes the set complete, which must check row 0 without a click
    // on it.
    for (int row = 1; row < items.size(); ++row)
        clickCheckBox(list, items.at(row));
    QCOMPARE(checks(popup), QVector<bool>(4, true));
}

void tst_AlarmGrpWidget::hidingReportsTheCheckedItems()
{
    // Must be registered before the spy is made, or the signal's list argument cannot be recorded.
    qRegisterMetaType<QList<QListWidgetItem *>>();
    AlarmGrpWidget popup;
    popup.setGroupList(sampleGroups(), true, 0, false);
    QSignalSpy chosen(&popup, &AlarmGrpWidget::clickedGroup);

    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    popup.hide();
    QCOMPARE(chosen.count(), 1);
    QVERIFY(chosen.last().at(0).value<QList<QListWidgetItem *>>().isEmpty());

    const QList<QListWidgetItem *> items = popup.getAllItems();
    // Checked in the order 3, 1, while the signal is expected to list them in row order 1, 3.
    items.at(3)->setCheckState(Qt::Checked);
    items.at(1)->setCheckState(Qt::Checked);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // Closing only hides: the pop-up and its checks stay for the next showing.
    QVERIFY(!popup.close());
    QTRY_VERIFY(!popup.isVisible());
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.last().at(0).value<QList<QListWidgetItem *>>(), (QList<QListWidgetItem *>{items.at(1), items.at(3)}));
    QCOMPARE(checks(popup), (QVector<bool>{false, true, false, true}));
}

void tst_AlarmGrpWidget::updateButtonAsksForGroups()
{
    AlarmGrpWidget popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QVERIFY(!popup.updateButton()->isVisible());
    QVERIFY(!popup.statusLabel()->isVisible());

    popup.setUpdateVisible(true);
    QVERIFY(popup.updateButton()->isVisible());
    QVERIFY(popup.statusLabel()->isVisible());
    popup.setStatusText(QStringLiteral("Refreshing"));
    QCOMPARE(popup.statusLabel()->text(), QStringLiteral("Refreshing"));

    QSignalSpy update(&popup, &AlarmGrpWidget::updateGroup);
    QTest::mouseClick(popup.updateButton(), Qt::LeftButton);
    QCOMPARE(update.count(), 1);
}

void tst_AlarmGrpWidget::delegateToggles_data()
{
    QTest::addColumn<bool>("objects");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("insideBox");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QVariant>("after");

    const auto press = QEvent::MouseButtonPress;
    const auto release = QEvent::MouseButtonRelease;
    const auto twice = QEvent::MouseButtonDblClick;
    const auto key = QEvent::KeyPress;
    // Nine rows per delegate, 18 in total, named like "faces: right press ignored".
    for (bool objects : {false, true}) {
        const char *who = objects ? "objects" : "faces";
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(who, name))); };
        // Columns after the delegate: value before, event type, mouse button, point inside the
        // box, return value of editorEvent(), value after. A partly checked box (1) goes to
        // checked (2), not to unchecked.
        row("partly checked, left press checks") << objects << QVariant(1) << press << int(Qt::LeftButton) << true << true << QVariant(2);
        row("unchecked, left press checks") << objects << QVariant(0) << press << int(Qt::LeftButton) << true << true << QVariant(2);
        row("checked, left press unchecks") << objects << QVariant(2) << press << int(Qt::LeftButton) << true << true << QVariant(0);
        // The second press of a fast pair arrives as a double click event, so it has to toggle as
        // a press does; otherwise that click would be lost.
        row("double click toggles") << objects << QVariant(2) << twice << int(Qt::LeftButton) << true << true << QVariant(0);
        // The press has already toggled, so the release is swallowed without a change; acting on
        // both would turn 0 into 2 and back to 0 in one click.
        row("release taken, no change") << objects << QVariant(1) << release << int(Qt::LeftButton) << true << true << QVariant(1);
        row("right press ignored") << objects << QVariant(0) << press << int(Qt::RightButton) << true << false << QVariant(0);
        row("press beside the box ignored") << objects << QVariant(0) << press << int(Qt::LeftButton) << false << false << QVariant(0);
        row("key taken, no change") << objects << QVariant(1) << key << int(Qt::NoButton) << false << true << QVariant(1);
        // 5 is not a check state: the press is claimed but the value is not overwritten.
        row("unknown value left alone") << objects << QVariant(5) << press << int(Qt::LeftButton) << true << true << QVariant(5);
    }
}

void tst_AlarmGrpWidget::delegateToggles()
{
    QFETCH(bool, objects);
    QFETCH(QVariant, before);
    QFETCH(QEvent::Type, type);
    QFETCH(int, button);
    QFETCH(bool, insideBox);

    const int role = objects ? ktTreeModel::HumanVehicleCheckRole : ktTreeModel::FaceDeviceCheckRole;
    const int otherRole = objects ? ktTreeModel::FaceDeviceCheckRole : ktTreeModel::HumanVehicleCheckRole;
    // The value under test goes to the delegate's own role and 1 to the other, which must still
    // read 1 after the event.
    TreeFixture tree(objects ? QVariant(1) : before, objects ? before : QVariant(1));
    tree.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree.view));
    KTFaceIDModelDelege faces;
    KTHVObjectModelDelege hv;
    KTFaceIDModelDelege *delegate = objects ? static_cast<KTFaceIDModelDelege *>(&hv) : &faces;
    QCOMPARE(delegate->checkRole(), role);

    QPoint at = tree.boxCentre(role);
    // Otherwise a point 3 pixels in from the right edge and 3 down from the top: still in the row,
    // but clear of the box.
    if (!insideBox)
        at = tree.option().rect.topRight() - QPoint(3, -3);
    bool eventTaken = false;
    if (type == QEvent::KeyPress) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier);
        eventTaken = delegate->editorEvent(&event, &tree.model, tree.option(), tree.index());
    } else {
        QMouseEvent event(type, at, Qt::MouseButton(button), Qt::MouseButton(button), Qt::NoModifier);
        eventTaken = delegate->editorEvent(&event, &tree.model, tree.option(), tree.index());
    }
    QFETCH(bool, taken);
    QFETCH(QVariant, after);
    QCOMPARE(taken, eventTaken);
    QCOMPARE(tree.index().data(role).toInt(), after.toInt());
    QCOMPARE(tree.index().data(otherRole).toInt(), 1);
}

void tst_AlarmGrpWidget::delegatePaintsTheBoxOfItsRole_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("box");
    QTest::addColumn<int>("state");

    QTest::newRow("unchecked") << QVariant(0) << true << int(Qt::Unchecked);
    QTest::newRow("partly checked") << QVariant(1) << true << int(Qt::PartiallyChecked);
    QTest::newRow("checked") << QVariant(2) << true << int(Qt::Checked);
    // A marker value and a missing value both mean that no check box is drawn; state is then not
    // compared.
    QTest::newRow("row without box") << QVariant(ktTreeModel::unShowCheckBox()) << false << 0;
    QTest::newRow("no value") << QVariant() << false << 0;
}

namespace {
// Reads the option the delegate prepares for painting.
class OptionProbe : public KTHVObjectModelDelege
{
public:
    QStyleOptionViewItem prepared(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option;
    }
};
} // namespace

void tst_AlarmGrpWidget::delegatePaintsTheBoxOfItsRole()
{
    QFETCH(QVariant, value);
    // The object role carries the value under test; the face role disagrees.
    TreeFixture tree(QVariant(2), value);
    // With 2 in the face role, a delegate reading the wrong role would report a checked box in the
    // rows where something else is expected.
    const QStyleOptionViewItem option = OptionProbe().prepared(tree.index());
    QFETCH(bool, box);
    QFETCH(int, state);
    QCOMPARE(bool(option.features & QStyleOptionViewItem::HasCheckIndicator), box);
    if (box)
        QCOMPARE(int(option.checkState), state);

    // A row without a box does not react to a press where a box would be.
    if (value.toString() == ktTreeModel::unShowCheckBox()) {
        KTHVObjectModelDelege hv;
        tree.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree.view));
        // The position is taken from the face role, which holds a real check state, because the
        // object role holds the marker here.
        QMouseEvent press(QEvent::MouseButtonPress, tree.boxCentre(ktTreeModel::FaceDeviceCheckRole),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        hv.editorEvent(&press, &tree.model, tree.option(), tree.index());
        QCOMPARE(tree.index().data(ktTreeModel::HumanVehicleCheckRole), value);
    }
}

void tst_AlarmGrpWidget::pointerClicksInTheTree()
{
    // Here the view delivers the events, press and release alike. A left click takes 1 to 2, the
    // right click changes nothing and the second left click takes 2 to 0, while the object role
    // stays 0.
    TreeFixture tree(QVariant(1), QVariant(0));
    KTFaceIDModelDelege delegate;
    tree.view.setItemDelegate(&delegate);
    tree.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree.view));
    const QPoint box = tree.boxCentre(ktTreeModel::FaceDeviceCheckRole);

    QTest::mouseClick(tree.view.viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(tree.index().data(ktTreeModel::FaceDeviceCheckRole).toInt(), 2);
    QTest::mouseClick(tree.view.viewport(), Qt::RightButton, {}, box);
    QCOMPARE(tree.index().data(ktTreeModel::FaceDeviceCheckRole).toInt(), 2);
    QTest::mouseClick(tree.view.viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(tree.index().data(ktTreeModel::FaceDeviceCheckRole).toInt(), 0);
    QCOMPARE(tree.index().data(ktTreeModel::HumanVehicleCheckRole).toInt(), 0);
}

QTEST_MAIN(tst_AlarmGrpWidget)
#include "tst_alarmgrpwidget.moc"
