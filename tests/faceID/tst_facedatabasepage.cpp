// The face database page's device rows and their cells: which devices are
// listed and how, and which row button a click on the view reaches.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "faceID/faceoperateobj.h"
#include "faceID/ktfaceconfigdatabasedelegate.h"
#include "faceID/ktfaceconfigdatebasemodel.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace FaceDbPageTest {

// A plain description of one device for the data tables, turned into a DeviceIteminfo by
// makeDevices(). In the tables, kinds 1 and 2 are listed and kind 4 is not; hub decides whether
// the device gets a FaceOperateObj.
struct DeviceSpec
{
    QString name;
    bool faceConfig;
    int kind;
    bool online;
    bool hub;
};

} // namespace FaceDbPageTest

// QTest::addColumn() and QFETCH carry the list in a QVariant, which needs this declaration. It has
// to stand at global scope, outside the namespace.
Q_DECLARE_METATYPE(QList<FaceDbPageTest::DeviceSpec>)

using namespace FaceDbPageTest;

class tst_FaceDataBasePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void listedDevices_data();
    void listedDevices();
    void cellsAndHeaders();
    void rowButtons_data();
    void rowButtons();

private:
    QList<DeviceIteminfo *> makeDevices(const QList<DeviceSpec> &specs);
    // Owns the devices that makeDevices() creates; the models only receive the pointers.
    QList<DeviceIteminfo *> m_devices;
};

void tst_FaceDataBasePage::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

// Qt Test calls this after each data row, when the test's local model is already gone. Clearing
// the list matters as much as deleting, since makeDevices() would otherwise hand out dangling
// pointers next time.
void tst_FaceDataBasePage::cleanup()
{
    qDeleteAll(m_devices);
    m_devices.clear();
}

// Appends to m_devices and returns the whole list, including devices from earlier calls in the
// same test. IDs restart at 1 on each call, so devices from two calls can share an ID.
QList<DeviceIteminfo *> tst_FaceDataBasePage::makeDevices(const QList<DeviceSpec> &specs)
{
    qulonglong id = 1;
    for (const DeviceSpec &spec : specs) {
        auto *device = new DeviceIteminfo(false, nullptr);
        device->ID = id++;
        device->Name = spec.name;
        device->support_face_config = spec.faceConfig;
        device->m_DevKind = spec.kind;
        device->m_bOnline = spec.online;
        if (spec.hub)
            device->m_FaceOperate = new FaceOperateObj(device, device);
        m_devices << device;
    }
    return m_devices;
}

void tst_FaceDataBasePage::listedDevices_data()
{
    QTest::addColumn<QList<DeviceSpec>>("devices");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("online");

    // Of the four, Cam drops out for its kind and Plain for lacking face configuration. B is
    // offline but still listed, with 0 in the online column.
    QTest::newRow("recorders listed, IPC and plain devices not")
        << QList<DeviceSpec>{{"A", true, 1, true, true},
                             {"Cam", true, 4, true, true},
                             {"Plain", false, 1, true, true},
                             {"B", true, 2, false, true}}
        << QStringList{"A", "B"} << QList<int>{1, 0};
    // The online flag alone is not enough: m_bOnline is true here, yet without m_FaceOperate the
    // column reads 0.
    QTest::newRow("connected without a face hub shows offline")
        << QList<DeviceSpec>{{"NoHub", true, 1, true, false}} << QStringList{"NoHub"} << QList<int>{0};
    QTest::newRow("no devices") << QList<DeviceSpec>{} << QStringList{} << QList<int>{};
}

void tst_FaceDataBasePage::listedDevices()
{
    QFETCH(QList<DeviceSpec>, devices);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, online);
    KTFaceConfigDateBaseModel model;
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A rebuild replaces what was listed before.
    model.refreshDevices(makeDevices({{"Old", true, 1, true, true}}));
    // The returned list still begins with Old, so mid(1) leaves just the new devices: five
    // pointers become four in the first data row.
    model.refreshDevices(makeDevices(devices).mid(1));
    // One reset per refresh, also when the new list is empty.
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.rowCount(), names.size());
    for (int row = 0; row < names.size(); ++row) {
        // The first column numbers the rows from 1.
        QCOMPARE(model.index(row, 0).data().toInt(), row + 1);
        QCOMPARE(model.index(row, 1).data().toString(), names.at(row));
        QCOMPARE(model.index(row, 2).data().toInt(), online.at(row));
        // The button column has no display value; the delegate supplies its content.
        QVERIFY(!model.index(row, 3).data().isValid());
    }
    model.clearRows();
    QCOMPARE(model.rowCount(), 0);
}

void tst_FaceDataBasePage::cellsAndHeaders()
{
    KTFaceConfigDateBaseModel model;
    model.refreshDevices(makeDevices({{"A", true, 1, true, true}}));
    QCOMPARE(model.columnCount(), 4);
    // Language table ids of the four header texts, in column order.
    const int ids[] = {157, 491, 268, 817};
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), LanguageTable::text(ids[column]));
        QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model.index(0, column).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    // With one row and four columns, these are the first indexes past each end.
    QVERIFY(!model.index(1, 0).isValid());
    QVERIFY(!model.index(0, 4).isValid());
    QVERIFY(!model.index(0, 1).data(Qt::ToolTipRole).isValid());
}

void tst_FaceDataBasePage::rowButtons_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("button"); // 0 upload, 1 download, -1 beside both
    QTest::newRow("upload on row 0") << 0 << 0;
    QTest::newRow("download on row 1") << 1 << 1;
    QTest::newRow("beside the buttons") << 1 << -1;
}

void tst_FaceDataBasePage::rowButtons()
{
    QFETCH(int, row);
    QFETCH(int, button);
    KTFaceConfigDateBaseModel model;
    // B is offline, and the download row clicks its button, so the buttons must work for offline
    // devices too.
    model.refreshDevices(makeDevices({{"A", true, 1, true, true}, {"B", true, 1, false, true}}));
    QTableView view;
    view.setModel(&model);
    // setItemDelegate() does not take ownership, so the view is also made the parent.
    auto *delegate = new KTFaceConfigDataBaseDelegate(&view);
    view.setItemDelegate(delegate);
    view.setMouseTracking(true);
    view.verticalHeader()->hide();
    // The widths add up to 850, which fits the 900 px view, so the button column is in sight and
    // can be clicked without scrolling.
    const int widths[] = {100, 150, 300, 300};
    for (int column = 0; column < 4; ++column)
        view.setColumnWidth(column, widths[column]);
    view.resize(900, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy uploads(delegate, &KTFaceConfigDataBaseDelegate::uploadData);
    QSignalSpy downloads(delegate, &KTFaceConfigDataBaseDelegate::downloadData);
    const QRect cell = view.visualRect(model.index(row, 3));
    const QPoint at = button >= 0 ? delegate->buttonRect(cell, button).center() : cell.topLeft() + QPoint(3, 3);
    // QRect::right() is left plus width minus 1, hence the extra 1: a 25 px button at x 10 has
    // right 34, and with the next one at 40 the gap is 40 - 34 - 1 = 5.
    QCOMPARE(delegate->buttonRect(cell, 1).left() - delegate->buttonRect(cell, 0).right() - 1, 5);
    QCOMPARE(delegate->buttonRect(cell, 0).size(), QSize(25, 25));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(uploads.count(), button == 0 ? 1 : 0);
    QCOMPARE(downloads.count(), button == 1 ? 1 : 0);
    // Only a row that expects this signal may read its argument, as at(0) needs a recorded
    // emission.
    if (button == 0)
        QCOMPARE(uploads.at(0).at(0).toInt(), row);
    if (button == 1)
        QCOMPARE(downloads.at(0).at(0).toInt(), row);
    // Other columns carry no buttons.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(model.index(row, 2)).center());
    // The sum still counts the first click, so it must stay as it was after the second one.
    QCOMPARE(uploads.count() + downloads.count(), button >= 0 ? 1 : 0);
}

QTEST_MAIN(tst_FaceDataBasePage)
#include "tst_facedatabasepage.moc"
