/*
 * Tests two widgets that choose face groups: one picks a single enrolment group from a combo box,
 * the other ticks compare groups for one device out of several. Group maps are built from id and
 * name pairs, fed in, and read back through combo entries, check boxes and getters. Both widgets
 * end through doneRequest, which is either counted by a spy or ends a modal run in a hosting
 * frame. The compare tests share one set-up, fill(), whose states also mark groups that get no
 * check box, so traces of those would show up in the results.
 */
#include "ai/faces/addfacetogrpwidget.h"
#include "ai/faces/groupwidget.h"
#include "comm/deviceiteminfo.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

using GroupMap = QMap<qint64, QJsonObject>;
using GroupStates = QMap<qint64, bool>;

QJsonObject group(qint64 id, const QString &name)
{
    return QJsonObject{{QStringLiteral("Id"), id}, {QStringLiteral("Name"), name},
                       {QStringLiteral("Policy"), 1}};
}

// The id is both map key and Id field, so the two cannot disagree. Iteration is by ascending id; a
// repeated id would keep the last name.
GroupMap groups(const QList<QPair<qint64, QString>> &entries)
{
    GroupMap map;
    for (const auto &entry : entries)
        map.insert(entry.first, group(entry.first, entry.second));
    return map;
}

QStringList comboTexts(const KTXPComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

// Read as 64 bits, since an id such as 5000000000 does not fit in an int.
QList<qint64> comboIds(const KTXPComboBox &combo)
{
    QList<qint64> ids;
    for (int i = 0; i < combo.count(); ++i)
        ids.append(combo.itemData(i, Qt::UserRole).toLongLong());
    return ids;
}

QStringList boxTexts(const GroupWidget &chooser)
{
    QStringList texts;
    for (QCheckBox *box : chooser.groupBoxes())
        texts.append(box->text());
    return texts;
}

QVector<bool> boxStates(const GroupWidget &chooser)
{
    QVector<bool> states;
    for (QCheckBox *box : chooser.groupBoxes())
        states.append(box->isChecked());
    return states;
}

// Null if no row has exactly this name; callers below pass names of devices they have added.
QListWidgetItem *deviceRow(const GroupWidget &chooser, const QString &name)
{
    const QList<QListWidgetItem *> found = chooser.deviceList()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks a check box on its indicator, which is where a box without caption
// takes clicks.
void clickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

Q_DECLARE_METATYPE(GroupMap)

// The two face group choosers: the enrolment group of one device and the
// compare groups of one device out of several.
class tst_FaceGroupChoosers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<ResultType>("ResultType"); }
    void enrolmentOffersOnlyRealGroups_data();
    void enrolmentOffersOnlyRealGroups();
    void enrolmentReturnsTheChosenGroup();

    void compareBoxesFourToARow();
    void allBoxFollowsTheGroupBoxes();
    void onlyTheDeviceOnShowKeepsChoices();
    void resultHoldsTheCheckedGroupsOfTheDeviceOnShow();

private:
    // The chooser is handed pointers to these two objects, so the tests declare Devices before the
    // chooser: the devices are then destroyed after it.
    struct Devices {
        DeviceIteminfo a{false};
        DeviceIteminfo b{false};
        Devices()
        {
            a.Name = QStringLiteral("Gate");
            a.ID = 11;
            b.Name = QStringLiteral("Lobby");
            b.ID = 12;
        }
    };
    static GroupMap fiveGroups();
    static void fill(GroupWidget &chooser, Devices &devices, DeviceIteminfo *current);
};

void tst_FaceGroupChoosers::enrolmentOffersOnlyRealGroups_data()
{
    QTest::addColumn<GroupMap>("deviceGroups");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<bool>("addEnabled");

    // Group 4 is recognised by its id, as the name Visitors shows. The map order also puts Family
    // (1) before Staff (7).
    QTest::newRow("group 4 left out whatever its name")
        << groups({{7, "Staff"}, {4, "Visitors"}, {1, "Family"}}) << QStringList{"Family", "Staff"}
        << QList<qint64>{1, 7} << true;
    QTest::newRow("stranger group left out")
        << groups({{9, "Stranger"}, {2, "VIP"}}) << QStringList{"VIP"} << QList<qint64>{2} << true;
    QTest::newRow("64-bit ids kept")
        << groups({{5000000000LL, "Wide"}}) << QStringList{"Wide"} << QList<qint64>{5000000000LL} << true;
    QTest::newRow("only unknown-face groups: Add disabled")
        << groups({{4, "Blocked"}, {9, "Stranger"}}) << QStringList{} << QList<qint64>{} << false;
    QTest::newRow("no groups: Add disabled") << GroupMap() << QStringList{} << QList<qint64>{} << false;
}

void tst_FaceGroupChoosers::enrolmentOffersOnlyRealGroups()
{
    QFETCH(GroupMap, deviceGroups);
    AddFaceToGrpWidget chooser(deviceGroups);
    QFETCH(QStringList, texts);
    QFETCH(QList<qint64>, ids);
    QFETCH(bool, addEnabled);
    QCOMPARE(comboTexts(*chooser.groupCombo()), texts);
    QCOMPARE(comboIds(*chooser.groupCombo()), ids);
    QCOMPARE(chooser.addButton()->isEnabled(), addEnabled);

    // A press that reaches a disabled button ends nothing and chooses nothing.
    QSignalSpy done(&chooser, &Widget_DialogBase::doneRequest);
    chooser.show();
    QTest::mouseClick(chooser.addButton(), Qt::LeftButton);
    QCOMPARE(done.count(), chooser.addButton()->isEnabled() ? 1 : 0);
    if (!chooser.addButton()->isEnabled())
        QCOMPARE(chooser.get(), -1);
}

void tst_FaceGroupChoosers::enrolmentReturnsTheChosenGroup()
{
    const GroupMap deviceGroups = groups({{1, "Family"}, {4, "Blocked"}, {7, "Staff"}});

    // Run as the callers run it: hosted in a counted frame, modally.
    auto *chooser = new AddFaceToGrpWidget(deviceGroups);
    // Queued before the frame exists and run by the loop of exec(). Group 4 is not offered, so the
    // entries are Family and Staff, and index 1 is group 7.
    QTimer::singleShot(0, chooser, [chooser] {
        chooser->groupCombo()->setCurrentIndex(1);
        QTest::mouseClick(chooser->addButton(), Qt::LeftButton);
    });
    {
        // The frame hosts the chooser, so get() is read inside this block, before the frame goes
        // out of scope.
        Dialog_Base dialog(chooser, QStringLiteral("Add"), nullptr, true, 0);
        QCOMPARE(dialog.exec(), int(ResultAccepted));
        QCOMPARE(chooser->get(), 7);
    }

    // Closed from the frame: nothing chosen.
    auto *closed = new AddFaceToGrpWidget(deviceGroups);
    {
        Dialog_Base dialog(closed, QStringLiteral("Add"), nullptr, true, 0);
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
        QCOMPARE(dialog.exec(), int(ResultCancelled));
        QCOMPARE(closed->get(), -1);
    }
}

GroupMap tst_FaceGroupChoosers::fiveGroups()
{
    // Six groups, of which 4 gets no box: five boxes remain, enough to spill over from one row of
    // four into a second.
    return groups({{1, "G1"}, {3, "G3"}, {4, "Blocked"}, {5, "G5"}, {6, "G6"}, {8, "G8"}});
}

void tst_FaceGroupChoosers::fill(GroupWidget &chooser, Devices &devices, DeviceIteminfo *current)
{
    chooser.setDeviceGroups(&devices.a, fiveGroups());
    chooser.setDeviceGroups(&devices.b, groups({{2, "B2"}, {9, "Stranger"}}));
    // Group 4 of the first device and group 9 of the second are marked as chosen although they get
    // no box. The tests check that they neither tick "all" nor come back as chosen.
    const GroupStates aStates{{1, false}, {3, false}, {4, true}, {5, false}, {6, false}, {8, false}};
    const GroupStates bStates{{2, true}, {9, true}};
    // The map sorts by pointer value; a precedes b because it is declared first in Devices, so the
    // order is the same in each run.
    QMap<DeviceIteminfo *, GroupStates> states{{&devices.a, aStates}, {&devices.b, bStates}};
    // Without a current device an empty state map goes in, and the chooser has to pick a device
    // itself.
    chooser.setGroupInfo(states, current, current ? states.value(current) : GroupStates());
}

void tst_FaceGroupChoosers::compareBoxesFourToARow()
{
    Devices devices;
    GroupWidget chooser;
    fill(chooser, devices, &devices.a);

    QCOMPARE(boxTexts(chooser), (QStringList{"G1", "G3", "G5", "G6", "G8"}));
    // Row and column of box n are 1 + n / 4 and n % 4: box 3 is at (1, 3), box 4 at (2, 0). Row 0
    // belongs to the "all" box.
    const QList<QPoint> cells{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}};
    for (int n = 0; n < cells.size(); ++n) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        chooser.grid()->getItemPosition(chooser.grid()->indexOf(chooser.groupBoxes().at(n)), &row, &column,
                                        &rowSpan, &columnSpan);
        QCOMPARE(QPoint(row, column), cells.at(n));
    }
    QCOMPARE(chooser.grid()->itemAtPosition(0, 0)->widget(), chooser.allBox());
    QCOMPARE(chooser.deviceList()->count(), 2);
    QVERIFY(deviceRow(chooser, "Gate")->isSelected());
}

void tst_FaceGroupChoosers::allBoxFollowsTheGroupBoxes()
{
    Devices devices;
    GroupWidget chooser;
    fill(chooser, devices, &devices.a);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // Group 4 is marked as chosen but has no box, so it must not count towards the state of "all".
    QCOMPARE(chooser.allBox()->checkState(), Qt::Unchecked);

    clickBox(chooser.groupBoxes().at(0));
    clickBox(chooser.groupBoxes().at(2));
    QCOMPARE(chooser.allBox()->checkState(), Qt::PartiallyChecked);

    // A click on the partly checked box selects everything instead of clearing it; a click on the
    // checked one clears.
    clickBox(chooser.allBox());
    QCOMPARE(chooser.allBox()->checkState(), Qt::Checked);
    QCOMPARE(boxStates(chooser), QVector<bool>(5, true));

    clickBox(chooser.allBox());
    QCOMPARE(chooser.allBox()->checkState(), Qt::Unchecked);
    QCOMPARE(boxStates(chooser), QVector<bool>(5, false));

    for (QCheckBox *box : chooser.groupBoxes())
        clickBox(box);
    QCOMPARE(chooser.allBox()->checkState(), Qt::Checked);
}

void tst_FaceGroupChoosers::onlyTheDeviceOnShowKeepsChoices()
{
    Devices devices;
    GroupWidget chooser;
    fill(chooser, devices, nullptr);
    QCOMPARE(chooser.currentDevice(), &devices.a);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    // Ticks G3 of the first device, then moves to the other and back: the tick must be gone,
    // because choices are kept for a single device at a time.
    clickBox(chooser.groupBoxes().at(1));
    chooser.ChangeListItem(deviceRow(chooser, "Lobby"));
    QCOMPARE(chooser.currentDevice(), &devices.b);
    // B's stranger group never gets a box; its chosen group 2 was cleared by
    // the click on A's box.
    QCOMPARE(boxTexts(chooser), QStringList{"B2"});
    QCOMPARE(boxStates(chooser), QVector<bool>{false});

    chooser.ChangeListItem(deviceRow(chooser, "Gate"));
    QCOMPARE(chooser.currentDevice(), &devices.a);
    QCOMPARE(boxStates(chooser), QVector<bool>(5, false));
    QCOMPARE(chooser.allBox()->checkState(), Qt::Unchecked);
}

void tst_FaceGroupChoosers::resultHoldsTheCheckedGroupsOfTheDeviceOnShow()
{
    Devices devices;
    GroupWidget chooser;
    fill(chooser, devices, &devices.a);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    QSignalSpy done(&chooser, &Widget_DialogBase::doneRequest);
    // G5 is ticked before G3, yet the ids come back ascending as 3, 5.
    clickBox(chooser.groupBoxes().at(2));
    clickBox(chooser.groupBoxes().at(1));
    chooser.addGroupFaceInfo();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toInt(), int(ResultAccepted));

    QMap<DeviceIteminfo *, GroupStates> states;
    QList<qint64> checkedIds;
    DeviceIteminfo *device = nullptr;
    chooser.getGroupInfo(states, checkedIds, device);
    QCOMPARE(device, &devices.a);
    QCOMPARE(checkedIds, (QList<qint64>{3, 5}));
    // The device on show comes back with entries for its boxes alone, so group 4 is missing. The
    // other device keeps both of its entries, 2 and 9, with their marks cleared.
    QCOMPARE(states.value(&devices.a),
             (GroupStates{{1, false}, {3, true}, {5, true}, {6, false}, {8, false}}));
    QCOMPARE(states.value(&devices.b), (GroupStates{{2, false}, {9, false}}));

    // Sends a second doneRequest on the same chooser, so the last recorded one is read.
    chooser.Canceladd();
    QCOMPARE(done.last().at(0).toInt(), int(ResultCancelled));
}

QTEST_MAIN(tst_FaceGroupChoosers)
#include "tst_facegroupchoosers.moc"
