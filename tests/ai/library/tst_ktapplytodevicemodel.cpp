// The apply-to-device list: which devices it lists and how, its ticks and the
// header state they report, the delegate's tick box and online icons, and the
// delete-on-devices dialog's header box and its answer when nothing usable is
// ticked.
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktapplytodevicedelegate.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktfaceconfigdevicedialog.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/tables/checkboxrect.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <vector>

namespace ApplyListTest {

// One line of a fleet table. It is filled from brace lists, so the order of the fields matters:
// {40, "D", true, false, true} is device 40 named D, with face support, offline, with a hub.
struct DeviceSpec
{
    qulonglong id;
    QString name;
    bool faceOp;
    bool online;
    // When false, m_FaceOperate stays as the device's constructor left it, and the tests expect
    // such a device to be unusable even while it is online.
    bool hub;
};

// Sessions that never log in, shaped as a login would leave them.
class Fleet
{
public:
    explicit Fleet(const QList<DeviceSpec> &specs)
    {
        for (const DeviceSpec &spec : specs) {
            auto device = std::make_unique<DeviceIteminfo>(false, nullptr);
            device->ID = spec.id;
            device->Name = spec.name;
            device->SupportFaceOP = spec.faceOp;
            // Being online is not enough for the list: {50, "E", true, true, false} gets status 1
            // here, but has no hub and is expected to show as offline.
            device->m_LoginStatus = spec.online ? 1 : 0;
            if (spec.hub)
                device->m_FaceOperate = new FaceOperateObj(device.get(), device.get());
            m_devices.push_back(std::move(device));
        }
    }
    // Hands out borrowed pointers in the order of the specs, unsorted. They are valid only while
    // the fleet lives, and a caller must not delete them.
    QList<DeviceIteminfo *> list() const
    {
        QList<DeviceIteminfo *> out;
        for (const auto &device : m_devices)
            out << device.get();
        return out;
    }

private:
    // Owns the devices. When the vector grows, only the owning pointers move, so the devices keep
    // their addresses.
    std::vector<std::unique_ptr<DeviceIteminfo>> m_devices;
};

// Five devices given out of ID order: no face support (20), online with a hub
// (10, 30), offline (40), online without a hub (50).
QList<DeviceSpec> mixedFleet()
{
    // Sorted by ID and without X this gives A, C, D, E, so a missing sort and a missing filter
    // would both show in the names.
    return {{30, "C", true, true, true},
            {10, "A", true, true, true},
            {20, "X", false, true, true},
            {40, "D", true, false, true},
            {50, "E", true, true, false}};
}

// Reads the names through the display role, as a view does, so the result shows the row order a
// user would see.
QStringList rowNames(const KTApplyToDeviceModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, KTApplyToDeviceModel::ColumnName).data().toString();
    return names;
}

// A recorded emission is the list of its arguments, and the first one is the state. The numbers
// are those of Qt::CheckState: 0 unchecked, 1 partly checked, 2 checked.
QList<int> spyStates(const QSignalSpy &spy)
{
    QList<int> states;
    for (const QList<QVariant> &call : spy)
        states << call.at(0).toInt();
    return states;
}

// Paints one cell without a view. The option carries just a rectangle and the enabled state, so no
// selection or hover look mixes into the pixels that the caller compares.
QImage paintCell(KTApplyToDeviceDelegate &delegate, const QModelIndex &index, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. The white ground makes two paintings comparable and lets
    // a caller recognise an untouched pixel.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled;
    delegate.paint(&painter, option, index);
    // The painter has to let go of the image before the image is returned.
    painter.end();
    return image;
}

} // namespace ApplyListTest

// The model tests build their own models, while the two dialog tests work on the shared one from
// Model_ServiceLocator, which init() empties. A slot ending in _data fills the table for the slot
// of the same name, which then runs once per table row.
class tst_KTApplyToDeviceModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsFaceDevicesInIdOrder();
    void refreshTicksOnlyTheCurrentDevice_data();
    void refreshTicksOnlyTheCurrentDevice();
    void ticksAndHeaderState();
    void refusedWrites_data();
    void refusedWrites();
    void statusTextShowsInItsColumn();
    void tickBoxClicksInTheTable();
    void onlineAndOfflineIcons();
    void dialogHeaderBoxFollowsTheRows();
    void dialogWithNothingUsableTickedSendsNothing_data();
    void dialogWithNothingUsableTickedSendsNothing();
};

void tst_KTApplyToDeviceModel::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    // With the variable unset, the path would start at /resources.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // If a text were empty, a comparison such as that of the OK button with text 754 could pass
    // with both sides empty. Qt Test skips the tests when initTestCase() fails, so the run stops
    // here instead.
    for (int id : {157, 268, 485, 754, 1440, 1441, 1848})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
}

// Runs before every test and every data row. The shared model outlives a test, so ticks and the
// current name from an earlier dialog would otherwise still be there. The name is cleared first
// because a refresh ticks the rows that carry it.
void tst_KTApplyToDeviceModel::init()
{
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    model.setCurrentDeviceName(QString());
    model.refreshDevicesFrom({});
}

void tst_KTApplyToDeviceModel::listsFaceDevicesInIdOrder()
{
    using namespace ApplyListTest;
    Fleet fleet(mixedFleet());
    KTApplyToDeviceModel model;
    model.refreshDevicesFrom(fleet.list());

    QCOMPARE(rowNames(model), (QStringList{"A", "C", "D", "E"}));
    QCOMPARE(model.columnCount(), 4);
    QList<int> online;
    for (int row = 0; row < model.rowCount(); ++row) {
        online << model.index(row, KTApplyToDeviceModel::ColumnOnline).data().toInt();
        QCOMPARE(model.rowAt(row)->online, online.last());
        // After a refresh the row's device pointer is null; the name and the online state are held
        // in the row itself.
        QVERIFY(model.rowAt(row)->device == nullptr);
        QVERIFY(model.index(row, KTApplyToDeviceModel::ColumnStatus).data().toString().isEmpty());
        // The check column gives an invalid QVariant, not an empty text; the tick is read through
        // CheckedRole instead.
        QVERIFY(!model.index(row, KTApplyToDeviceModel::ColumnCheck).data().isValid());
        for (int column = 0; column < 4; ++column)
            QCOMPARE(model.index(row, column).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    // Offline, or online without a face hub: shown offline.
    QCOMPARE(online, (QList<int>{1, 1, 0, 0}));
    // 49 is 1 + 16 + 32: selectable, user-checkable and enabled. The editable flag, 2, is not in
    // it.
    QCOMPARE(int(model.flags(model.index(0, 0))), 49);
    // 33 is 1 + 32, the same flags without user-checkable.
    QCOMPARE(int(model.flags(model.index(0, 3))), 33);
    QCOMPARE(model.headers(), (QStringList{LanguageTable::text(157), LanguageTable::text(1440),
                                           LanguageTable::text(268), LanguageTable::text(1441)}));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), LanguageTable::text(1440));
    // The four columns are numbered 0 to 3, so 4 is the first section past the end.
    QVERIFY(!model.headerData(4, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

// Each case shows one list, ticks some of its rows, then sets a current device name and refreshes
// to a second list. Expected are the ticks after that refresh and the states reported to the
// header on the way.
void tst_KTApplyToDeviceModel::refreshTicksOnlyTheCurrentDevice_data()
{
    QTest::addColumn<QStringList>("firstNames");
    QTest::addColumn<QList<int>>("earlierTicks");
    QTest::addColumn<QStringList>("secondNames");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<int>>("reported");

    // B is row 1. One tick among four rows makes the header state 1.
    QTest::newRow("earlier dialog's ticks are dropped")
        << QStringList{"A", "B", "C", "D"} << QList<int>{0, 2, 3} << QStringList{"A", "B", "C", "D"} << "B"
        << QList<int>{1} << QList<int>{1};
    // Rows 3 and 2 do not exist in the second list, so a tick kept from the first would point past
    // its end.
    QTest::newRow("fewer devices: no tick names a lost row")
        << QStringList{"A", "B", "C", "D"} << QList<int>{3, 2} << QStringList{"A", "B"} << "A" << QList<int>{0}
        << QList<int>{1};
    // Adding the tick on top of the old one would give {1, 1}, and two entries for two rows could
    // pass for a fully ticked list.
    QTest::newRow("current device already ticked: held once")
        << QStringList{"A", "B"} << QList<int>{1} << QStringList{"A", "B"} << "B" << QList<int>{1}
        << QList<int>{1};
    // The match is by name, so both rows called N are ticked. Two of three is still state 1, and
    // it is reported once, not once per tick.
    QTest::newRow("two devices of the current name") << QStringList{"A", "B"} << QList<int>{}
                                                     << QStringList{"N", "A", "N"} << "N" << QList<int>{0, 2}
                                                     << QList<int>{1};
    // One tick in a list of one row is the whole list, so the state is 2 and not 1.
    QTest::newRow("the only row") << QStringList{"A", "B"} << QList<int>{0} << QStringList{"A"} << "A"
                                  << QList<int>{0} << QList<int>{2};
    // No name matches, yet 0 is still reported; without that, a header box checked by the earlier
    // ticks would stay checked.
    QTest::newRow("current device not listed")
        << QStringList{"A", "B"} << QList<int>{0, 1} << QStringList{"A", "B"} << "Z" << QList<int>{}
        << QList<int>{0};
}

void tst_KTApplyToDeviceModel::refreshTicksOnlyTheCurrentDevice()
{
    using namespace ApplyListTest;
    QFETCH(QStringList, firstNames);
    QFETCH(QList<int>, earlierTicks);
    QFETCH(QStringList, secondNames);
    QFETCH(QString, current);
    QFETCH(QList<int>, ticked);
    QFETCH(QList<int>, reported);

    // IDs count up from 1 in the order of the names, so sorting by ID changes nothing and a
    // position in the names is also the row number.
    auto fleetOf = [](const QStringList &names) {
        QList<DeviceSpec> specs;
        for (int i = 0; i < names.size(); ++i)
            specs << DeviceSpec{qulonglong(i + 1), names.at(i), true, true, true};
        return specs;
    };
    Fleet first(fleetOf(firstNames));
    Fleet second(fleetOf(secondNames));
    KTApplyToDeviceModel model;
    model.refreshDevicesFrom(first.list());
    for (int row : earlierTicks)
        QVERIFY(model.setData(model.index(row, 0), 2, KTApplyToDeviceModel::CheckedRole));

    // Created after the first refresh and its ticks, so their reports are not counted.
    QSignalSpy states(&model, &KTApplyToDeviceModel::checkStateToHeaderView);
    // The name has to be set before the refresh, because the refresh is what turns it into ticks.
    model.setCurrentDeviceName(current);
    model.refreshDevicesFrom(second.list());

    QCOMPARE(model.checkedRows(), ticked);
    QCOMPARE(spyStates(states), reported);
    // Gathered in ascending row order, as the expected lists are written. This checks that the
    // role a view reads agrees with checkedRows().
    QList<int> byRole;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data(KTApplyToDeviceModel::CheckedRole).toBool())
            byRole << row;
    }
    QCOMPARE(byRole, ticked);
    QStringList names;
    for (int row : ticked)
        names << model.rowAt(row)->name;
    // Two ticked rows named N are expected to give the name N once.
    names.removeDuplicates();
    QCOMPARE(model.checkedOnlineNames(), names);
}

void tst_KTApplyToDeviceModel::ticksAndHeaderState()
{
    using namespace ApplyListTest;
    Fleet fleet({{1, "A", true, true, true}, {2, "B", true, false, true}, {3, "C", true, true, true}});
    KTApplyToDeviceModel model;
    model.refreshDevicesFrom(fleet.list());
    QSignalSpy states(&model, &KTApplyToDeviceModel::checkStateToHeaderView);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // One by one: partly until the last.
    for (int row : {2, 0, 1})
        QVERIFY(model.setData(model.index(row, 0), 2, KTApplyToDeviceModel::CheckedRole));
    // One and two ticks of three rows give 1, the third tick gives 2.
    QCOMPARE(spyStates(states), (QList<int>{1, 1, 2}));
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(2, 0));
    // Ticked rows come back in the order they were ticked, not in row order, and
    // checkedOnlineNames() keeps that order too.
    QCOMPARE(model.checkedRows(), (QList<int>{2, 0, 1}));
    // The offline row B is ticked but never a target.
    QCOMPARE(model.checkedOnlineNames(), (QStringList{"C", "A"}));

    // A second tick of a ticked row is held once: one untick frees it.
    states.clear();
    // Ticking again is accepted and reported like a first tick. That is the 2 in the states
    // checked below; the 1 comes from the untick.
    QVERIFY(model.setData(model.index(0, 0), 2, KTApplyToDeviceModel::CheckedRole));
    QCOMPARE(model.checkedRows(), (QList<int>{2, 0, 1}));
    QVERIFY(model.setData(model.index(0, 0), 0, KTApplyToDeviceModel::CheckedRole));
    QCOMPARE(model.checkedRows(), (QList<int>{2, 1}));
    QVERIFY(!model.isRowChecked(0));
    QCOMPARE(spyStates(states), (QList<int>{2, 1}));

    // The header box sets every row, without reporting back.
    states.clear();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.headerViewStateToTable(2);
    // The earlier order {2, 1} is gone: setting every row replaces the ticks and lists them in row
    // order.
    QCOMPARE(model.checkedRows(), (QList<int>{0, 1, 2}));
    QCOMPARE(model.headerState(), 2);
    model.headerViewStateToTable(0);
    QVERIFY(model.checkedRows().isEmpty());
    QCOMPARE(model.headerState(), 0);
    // Each of the two calls announces itself as one model reset, which makes attached views read
    // the whole list again.
    QCOMPARE(resets.size(), 2);
    // A report here would go back to the very box that caused the change.
    QVERIFY(states.isEmpty());

    // Untouched by clearCheckedRows: no signal at all.
    QVERIFY(model.setData(model.index(1, 0), 2, KTApplyToDeviceModel::CheckedRole));
    states.clear();
    changed.clear();
    // Drops the ticks silently. Views and the header box are not told, so a caller that keeps them
    // on screen has to bring them up to date itself.
    model.clearCheckedRows();
    QVERIFY(model.checkedRows().isEmpty());
    QVERIFY(states.isEmpty());
    QVERIFY(changed.isEmpty());
}

void tst_KTApplyToDeviceModel::refusedWrites_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::newRow("display role") << 0 << 0 << int(Qt::DisplayRole);
    // Qt's own check role is refused as well, so a standard item delegate, which writes that role,
    // could not change a tick.
    QTest::newRow("check state role") << 0 << 0 << int(Qt::CheckStateRole);
    QTest::newRow("row past the end") << 2 << 0 << KTApplyToDeviceModel::CheckedRole;
    // Row -1 leads to an invalid QModelIndex.
    QTest::newRow("invalid index") << -1 << 0 << KTApplyToDeviceModel::CheckedRole;
}

void tst_KTApplyToDeviceModel::refusedWrites()
{
    using namespace ApplyListTest;
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    Fleet fleet({{1, "A", true, true, true}, {2, "B", true, true, true}});
    KTApplyToDeviceModel model;
    model.refreshDevicesFrom(fleet.list());
    QSignalSpy states(&model, &KTApplyToDeviceModel::checkStateToHeaderView);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // An index of another model with a row this one lacks.
    KTApplyToDeviceModel bigger;
    Fleet three({{1, "A", true, true, true}, {2, "B", true, true, true}, {3, "C", true, true, true}});
    bigger.refreshDevicesFrom(three.list());
    // Row 2 comes from the three-row model, so setData() receives a valid index whose row number
    // lies past this model's two rows. The other cases use the model's own index.
    const QModelIndex index = row >= model.rowCount() ? bigger.index(row, column) : model.index(row, column);

    // A refused write returns false and leaves no trace: no tick, no report to the header and no
    // dataChanged.
    QVERIFY(!model.setData(index, 2, role));
    QVERIFY(model.checkedRows().isEmpty());
    QVERIFY(states.isEmpty());
    QVERIFY(changed.isEmpty());
}

void tst_KTApplyToDeviceModel::statusTextShowsInItsColumn()
{
    using namespace ApplyListTest;
    Fleet fleet({{1, "A", true, true, true}, {2, "B", true, true, true}});
    KTApplyToDeviceModel model;
    model.refreshDevicesFrom(fleet.list());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.setRowStatus(1, QStringLiteral("Delete complete"));
    // Row 5 does not exist. The call is ignored without a signal, so the total below stays at one.
    model.setRowStatus(5, QStringLiteral("nowhere"));
    QCOMPARE(model.index(1, KTApplyToDeviceModel::ColumnStatus).data().toString(), QStringLiteral("Delete complete"));
    QVERIFY(model.index(0, KTApplyToDeviceModel::ColumnStatus).data().toString().isEmpty());
    QCOMPARE(changed.size(), 1);
    // The signal starts at the status cell, not at the beginning of the row.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(1, KTApplyToDeviceModel::ColumnStatus));
    // A refresh gives every row a fresh, empty status.
    model.refreshDevicesFrom(fleet.list());
    QVERIFY(model.index(1, KTApplyToDeviceModel::ColumnStatus).data().toString().isEmpty());
}

void tst_KTApplyToDeviceModel::tickBoxClicksInTheTable()
{
    using namespace ApplyListTest;
    Fleet fleet({{1, "A", true, true, true}, {2, "B", true, false, true}, {3, "C", true, true, true}});
    KTApplyToDeviceModel model;
    model.refreshDevicesFrom(fleet.list());

    // Two dialogs' tables on the one model.
    QTableView first;
    QTableView second;
    for (QTableView *view : {&first, &second}) {
        view->setModel(&model);
        // setItemDelegate() does not take ownership, so each delegate gets its view as parent and
        // is deleted with it.
        view->setItemDelegate(new KTApplyToDeviceDelegate(view));
        // A click must not open an editor, and the tick box has to work without any edit trigger.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Both tables get the same column width and size, so a position worked out for the first
        // can also be used to click in the second.
        view->setColumnWidth(0, 100);
        view->resize(600, 200);
        view->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&first));

    // Gives the centre of a row's tick box in viewport coordinates, taken from the first table's
    // layout, so that no fixed pixel positions are needed.
    auto boxOf = [&first](int row) {
        QStyleOptionViewItem option;
        option.rect = first.visualRect(first.model()->index(row, 0));
        return checkBoxRect(option).center();
    };
    QTest::mouseClick(first.viewport(), Qt::LeftButton, Qt::NoModifier, boxOf(1));
    // Row 1 is the offline device: it can be ticked, although checkedOnlineNames() would leave it
    // out.
    QCOMPARE(model.checkedRows(), QList<int>{1});
    QVERIFY(second.model()->index(1, 0).data(KTApplyToDeviceModel::CheckedRole).toBool());

    // Beside the box, in the name column or with the right button: no change.
    QStyleOptionViewItem cell;
    cell.rect = first.visualRect(model.index(2, 0));
    QTest::mouseClick(first.viewport(), Qt::LeftButton, Qt::NoModifier,
                      KTApplyToDeviceDelegate::rowNumberRect(cell).center());
    QTest::mouseClick(first.viewport(), Qt::LeftButton, Qt::NoModifier,
                      first.visualRect(model.index(2, 1)).center());
    QTest::mouseClick(first.viewport(), Qt::RightButton, Qt::NoModifier, boxOf(2));
    QCOMPARE(model.checkedRows(), QList<int>{1});

    // A tick made in the second table shows in the first; a further click
    // unticks.
    QTest::mouseClick(second.viewport(), Qt::LeftButton, Qt::NoModifier, boxOf(0));
    QCOMPARE(model.checkedRows(), (QList<int>{1, 0}));
    QVERIFY(first.model()->index(0, 0).data(KTApplyToDeviceModel::CheckedRole).toBool());
    QTest::mouseClick(first.viewport(), Qt::LeftButton, Qt::NoModifier, boxOf(1));
    QCOMPARE(model.checkedRows(), QList<int>{0});

    // Two quick clicks, through the window as the platform delivers them: the
    // second press reaches the view as a double-click alone. The box flips
    // twice, back to where it was.
    const auto inWindow = [&first](const QPoint &viewportPoint) {
        // Window events count from the window's corner, while boxOf() counts from the viewport,
        // which begins below the column headers.
        return first.viewport()->mapTo(&first, viewportPoint);
    };
    // Row 2 starts clear and goes on, then off. If the double-click were ignored, it would end up
    // ticked.
    QTest::mouseDClick(first.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(boxOf(2)));
    QCOMPARE(model.checkedRows(), QList<int>{0});
    // Row 0 starts ticked and goes off, then on, which tests the same from the other state.
    QTest::mouseDClick(first.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(boxOf(0)));
    QCOMPARE(model.checkedRows(), QList<int>{0});
}

void tst_KTApplyToDeviceModel::onlineAndOfflineIcons()
{
    using namespace ApplyListTest;
    // A missing picture could leave a cell blank, so the files are checked before any pixels are
    // compared.
    for (const char *name : {"Equipmentmanagement/Online", "Equipmentmanagement/Offline", "playback/Checkbox_selected",
                             "playback/Checkbox_unselected"}) {
        const QString path = skinImagePath(QLatin1String(name), true, QStringLiteral("svg"));
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    Fleet fleet({{1, "On", true, true, true}, {2, "Off", true, false, true}, {3, "On too", true, true, true}});
    KTApplyToDeviceModel model;
    model.refreshDevicesFrom(fleet.list());
    QVERIFY(model.setData(model.index(0, 0), 2, KTApplyToDeviceModel::CheckedRole));
    KTApplyToDeviceDelegate delegate;
    const QSize cell(100, 30);

    const QImage online = paintCell(delegate, model.index(0, KTApplyToDeviceModel::ColumnOnline), cell);
    const QImage offline = paintCell(delegate, model.index(1, KTApplyToDeviceModel::ColumnOnline), cell);
    const QImage onlineToo = paintCell(delegate, model.index(2, KTApplyToDeviceModel::ColumnOnline), cell);
    // Row 0 is ticked and row 2 is not, and their names differ, so equal images show that neither
    // fact reaches the online cell.
    QCOMPARE(online, onlineToo);
    QVERIFY(online != offline);
    // The icon sits in the centred 25 x 25 button; nothing is drawn outside.
    const QRect button = KTApplyToDeviceDelegate::iconButtonRect(QRect(QPoint(0, 0), cell));
    // (100 - 25) / 2 and (30 - 25) / 2 are cut down to 37 and 2, so the button covers x 37 to 61
    // and y 2 to 26.
    QCOMPARE(button, QRect(37, 2, 25, 25));
    for (const QImage *image : {&online, &offline}) {
        bool drawnInside = false;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const bool white = image->pixel(x, y) == qRgb(255, 255, 255);
                if (!button.contains(x, y))
                    QVERIFY2(white, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                else if (!white)
                    drawnInside = true;
            }
        }
        // A delegate that painted nothing would pass the check outside the button; it fails here.
        QVERIFY(drawnInside);
    }

    // The tick box shows the tick; other columns are plain cells.
    const QImage ticked = paintCell(delegate, model.index(0, KTApplyToDeviceModel::ColumnCheck), cell);
    const QImage unticked = paintCell(delegate, model.index(2, KTApplyToDeviceModel::ColumnCheck), cell);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cell);
    const QRect box = checkBoxRect(option);
    // Just the box is compared, because the row number beside it may differ between rows 0 and 2
    // anyway.
    QVERIFY(ticked.copy(box) != unticked.copy(box));
}

void tst_KTApplyToDeviceModel::dialogHeaderBoxFollowsTheRows()
{
    using namespace ApplyListTest;
    Fleet fleet({{1, "A", true, true, true}, {2, "B", true, true, true}, {3, "C", true, false, true}});
    // The opener is B, which becomes row 1. The list is a temporary, but the device belongs to the
    // fleet and stays.
    DeviceIteminfo *opener = fleet.list().at(1);
    KTFaceConfigDeviceDialog dialog(nullptr, opener);
    // Setting the source rebuilds the list at once: the tick and the box state checked below need
    // no further call.
    dialog.setDeviceSource([&fleet] { return fleet.list(); });
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    QCheckBox *box = dialog.headerCheckBox();
    QVERIFY(box->isTristate());
    QCOMPARE(dialog.tableView()->model(), &model);
    QCOMPARE(dialog.okButton()->text(), LanguageTable::text(754));
    QCOMPARE(dialog.okButton()->objectName(), QStringLiteral("tablebtn"));

    // The opener's device comes up ticked: the box is partly checked.
    QCOMPARE(model.checkedRows(), QList<int>{1});
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);

    // A click on the partly checked box checks it and every row.
    box->click();
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(model.checkedRows(), (QList<int>{0, 1, 2}));
    box->click();
    QCOMPARE(box->checkState(), Qt::Unchecked);
    QVERIFY(model.checkedRows().isEmpty());

    // Rows ticked one by one: partly, then checked; one off again: partly.
    for (int row : {0, 2, 1})
        model.setData(model.index(row, 0), 2, KTApplyToDeviceModel::CheckedRole);
    // The ticks were written to the model, not clicked in the dialog, so the box has followed the
    // state reported by the model.
    QCOMPARE(box->checkState(), Qt::Checked);
    model.setData(model.index(2, 0), 0, KTApplyToDeviceModel::CheckedRole);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);

    // A list rebuilt without the opener's device has no tick: the box empties.
    Fleet others({{7, "P", true, true, true}, {8, "Q", true, true, true}});
    dialog.setDeviceSource([&others] { return others.list(); });
    QVERIFY(model.checkedRows().isEmpty());
    // Neither P nor Q is the opener's device, and the box still showed partly checked from the
    // list before.
    QCOMPARE(box->checkState(), Qt::Unchecked);
}

void tst_KTApplyToDeviceModel::dialogWithNothingUsableTickedSendsNothing_data()
{
    // Row numbers to tick. Row 0, the one usable device, is in none of the cases, as ticking it
    // would give the dialog a target.
    QTest::addColumn<QList<int>>("ticks");
    // Rows: A online with a hub, B offline, C online without a hub.
    QTest::newRow("nothing ticked") << QList<int>{};
    QTest::newRow("offline device ticked") << QList<int>{1};
    QTest::newRow("device without a face hub ticked") << QList<int>{2};
}

void tst_KTApplyToDeviceModel::dialogWithNothingUsableTickedSendsNothing()
{
    using namespace ApplyListTest;
    QFETCH(QList<int>, ticks);
    Fleet fleet({{1, "A", true, true, true}, {2, "B", true, false, true}, {3, "C", true, true, false}});
    // There is no opener whose device could come up ticked, so the rows ticked below are the whole
    // selection.
    KTFaceConfigDeviceDialog dialog(nullptr, nullptr);
    // The source holds a reference to the fleet, which is declared before the dialog and so
    // outlives it.
    dialog.setDeviceSource([&fleet] { return fleet.list(); });
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    for (int row : ticks)
        model.setData(model.index(row, 0), 2, KTApplyToDeviceModel::CheckedRole);
    QList<int> notices;
    // The notice and the wait below go to local variables instead of the screen, so the test can
    // count them and is not held up by a window.
    dialog.setNoticeSink([&notices](int id) { notices << id; });
    int waits = 0;
    dialog.setWaitRunner([&waits](WaitingDialog *) { ++waits; });
    // One face is given, so an empty face list cannot be the reason for the refusal.
    dialog.faces = {QJsonObject{{"Id", 5}}};

    dialog.OnBtnOkClick();
    QCOMPARE(notices, QList<int>{485});
    QCOMPARE(waits, 0);
    QVERIFY(dialog.waitDialog() == nullptr);
    // The refusal has to come before any waiting is set up: no runner call, no dialog and an idle
    // timer. The rows' status texts stay empty as well.
    QVERIFY(!dialog.waitTimer()->isActive());
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(model.rowAt(row)->status.isEmpty());
}

// Supplies main() with an application object. The Q_OBJECT class is defined in a .cpp file, so its
// moc output has to be included after it.
QTEST_MAIN(tst_KTApplyToDeviceModel)
#include "tst_ktapplytodevicemodel.moc"
