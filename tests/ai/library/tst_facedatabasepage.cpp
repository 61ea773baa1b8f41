// The face database page's device rows and their cells: which devices are
// listed and how, which row button a click on the view reaches, and what the
// tab's upload and download do with the device of a row: which device acts,
// what it is asked, and when the backup or import dialog opens.
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktfaceconfigbackupdatabasedialog.h"
#include "ai/library/ktfaceconfigdatabasedelegate.h"
#include "ai/library/ktfaceconfigdatebasemodel.h"
#include "ai/library/ktrecognition.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/dialogs/waitingdialog.h"

#include "support/fakedevice.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace FaceDbPageTest {

// Describes one device for makeDevices. The rows fill it by position, so {"A", true, 1, true,
// true} means name, face configuration, kind, connected, hub. Reordering the fields would silently
// change what the rows mean.
struct DeviceSetup
{
    QString name;
    bool faceConfig;
    // Kinds 1 and 2 are listed by the model in these rows. Kind 4 is left out even with face
    // configuration set.
    int kind;
    bool online;
    // Decides whether the device gets a FaceOperateObj. A connected device without one is listed
    // as offline, and the tab refuses it with notice 1310.
    bool hub;
};

// A device whose face parameter session keeps what it was sent.
class DbPageRecordingDevice : public FakeDevice
{
public:
    QList<QJsonObject> sent;
    // Copies the bytes by their given length, so the text needs no terminating zero and the caller
    // may release its buffer afterwards. Bytes that are not a JSON object still add an empty
    // entry, so the number of sends stays right.
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
};

// Holds the arguments of one request sender call, so that a test can compare them after the slot
// has returned. The device is borrowed from m_devices.
struct PostedRequest
{
    DeviceIteminfo *device;
    QString path;
    QJsonObject body;
    int index;
};

// A dialog the tab opened: its mode, device and title.
struct OpenedDialog
{
    // 1 is the backup and 2 the import. -1 marks content that is not a
    // KTFaceConfigBackupDataBaseDialog.
    int mode;
    DeviceIteminfo *device;
    QString title;
};

// Builds a device's answer to the face Id request. MsgId tells whose question it answers, so a
// test passes a foreign one to check that the tab ignores it.
QJsonObject faceIdsReply(const QString &msgId, const QJsonArray &ids)
{
    return QJsonObject{{"msgType", "AI_getAddedFacesId"},
                       {"data", QJsonObject{{"MsgId", msgId}, {"FaceIds", ids}, {"Result", 0}}}};
}

} // namespace FaceDbPageTest

// QTest columns and QFETCH carry values in QVariant, which needs these declarations. They must
// stand outside the namespace and before the first column of either type.
Q_DECLARE_METATYPE(FaceDbPageTest::DeviceSetup)
Q_DECLARE_METATYPE(QList<FaceDbPageTest::DeviceSetup>)

using namespace FaceDbPageTest;

// A test makes its devices first, then a tab over them, then calls a slot of the tab or feeds a
// reply to a device's hub. The hooks set in makeTab write to the lists below instead of opening
// dialogs or sending requests, and the test compares those lists. cleanup empties them, so no row
// sees what an earlier one left.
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
    void downloadAsksOutsideTheStrangers_data();
    void downloadAsksOutsideTheStrangers();
    void faceAnswerOpensTheBackup_data();
    void faceAnswerOpensTheBackup();
    void uploadOpensTheImport_data();
    void uploadOpensTheImport();
    void rowNamesTheConnectedDeviceOfLowestId();
    void lateAnswerOfAnEarlierDeviceIsIgnored();

private:
    // Appends to m_devices and returns the whole list, including devices from earlier calls in the
    // same test.
    QList<DeviceIteminfo *> makeDevices(const QList<DeviceSetup> &setups);
    // A tab over the devices made so far, recording what it sends, shows and opens.
    ktRecognition *makeTab(int dialogResult = 1);
    DeviceIteminfo *withSdkSession(DeviceIteminfo *device);

    // Owned by the test and deleted in cleanup. The tab gets plain pointers to them.
    QList<DeviceIteminfo *> m_devices;
    std::unique_ptr<ktRecognition> m_tab;
    QList<PostedRequest> m_posted;
    QList<int> m_notices;
    QList<OpenedDialog> m_opened;
};

void tst_FaceDataBasePage::initTestCase()
{
    // Expected captions are looked up by text id in the same table, so the tests hold no English
    // wording. The path depends on ZELVO_SOURCE_DIR being set.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_FaceDataBasePage::cleanup()
{
    // The tab goes before the devices because it works with pointers to them. The device source is
    // static and its lambda captures this object, so it outlives the tab unless it is replaced
    // here.
    m_tab.reset();
    ktRecognition::setDeviceSource({});
    qDeleteAll(m_devices);
    m_devices.clear();
    m_posted.clear();
    m_notices.clear();
    m_opened.clear();
}

ktRecognition *tst_FaceDataBasePage::makeTab(int dialogResult)
{
    // The source is set before the tab is built, so the tab can already read it while
    // constructing. The lambda returns m_devices as it is at the time of each call.
    ktRecognition::setDeviceSource([this] { return m_devices; });
    m_tab = std::make_unique<ktRecognition>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    // Returns at once instead of running the wait dialog. OnDownloadData therefore comes back with
    // the wait still pending, and the test can look at waitDialog() or deliver the answer itself.
    m_tab->setWaitRunner([](WaitingDialog *) {});
    m_tab->setRequestSender([this](DeviceIteminfo *dev, const QString &path, const QJsonObject &body, int index) {
        m_posted << PostedRequest{dev, path, body, index};
    });
    // Stands in for running the dialog: it notes what would have opened and returns the result
    // chosen by the test, 1 for done or -1 for closed.
    m_tab->setDialogRunner([this, dialogResult](QWidget *content, const QString &title) {
        auto *dialog = qobject_cast<KTFaceConfigBackupDataBaseDialog *>(content);
        m_opened << OpenedDialog{dialog != nullptr ? dialog->mode() : -1, nullptr, title};
        return dialogResult;
    });
    return m_tab.get();
}

DeviceIteminfo *tst_FaceDataBasePage::withSdkSession(DeviceIteminfo *device)
{
    device->m_conn = new DbPageRecordingDevice;
    // An invented, non-null handle. The recording device ignores the session argument, so the
    // value itself does not matter to it.
    device->m_FaceParamSession = reinterpret_cast<void *>(quintptr(0x105));
    // With 2 the request goes through the hub to m_conn. With the 0 set by makeDevices it goes to
    // the request sender.
    device->m_IsHttps = 2;
    return device;
}

QList<DeviceIteminfo *> tst_FaceDataBasePage::makeDevices(const QList<DeviceSetup> &setups)
{
    // Ids count from 1 in list order and start again with each call, so devices of two calls can
    // share an Id.
    qulonglong id = 1;
    for (const DeviceSetup &setup : setups) {
        auto *device = new DeviceIteminfo(false, nullptr);
        device->ID = id++;
        device->Name = setup.name;
        device->support_face_config = setup.faceConfig;
        device->m_DevKind = setup.kind;
        device->m_bOnline = setup.online;
        device->m_IsHttps = 0;
        if (setup.hub)
            device->m_FaceOperate = new FaceOperateObj(device, device);
        m_devices << device;
    }
    return m_devices;
}

void tst_FaceDataBasePage::listedDevices_data()
{
    QTest::addColumn<QList<DeviceSetup>>("devices");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("online");

    // Cam drops out by its kind and Plain by its missing face configuration. B is disconnected but
    // stays listed, with 0 in the online column.
    QTest::newRow("recorders listed, IPC and plain devices not")
        << QList<DeviceSetup>{{"A", true, 1, true, true},
                             {"Cam", true, 4, true, true},
                             {"Plain", false, 1, true, true},
                             {"B", true, 2, false, true}}
        << QStringList{"A", "B"} << QList<int>{1, 0};
    QTest::newRow("connected without a face hub shows offline")
        << QList<DeviceSetup>{{"NoHub", true, 1, true, false}} << QStringList{"NoHub"} << QList<int>{0};
    QTest::newRow("no devices") << QList<DeviceSetup>{} << QStringList{} << QList<int>{};
}

void tst_FaceDataBasePage::listedDevices()
{
    QFETCH(QList<DeviceSetup>, devices);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, online);
    KTFaceConfigDateBaseModel model;
    // Watches from before the first refresh, so the count of 2 below means one reset for each
    // refresh, even when the new list is empty.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A rebuild replaces what was listed before.
    model.refreshDevices(makeDevices({{"Old", true, 1, true, true}}));
    // makeDevices returns "Old" in front of the new devices, and mid(1) cuts it off. If "Old"
    // still showed up, the model would have kept a row from the first refresh.
    model.refreshDevices(makeDevices(devices).mid(1));
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.rowCount(), names.size());
    for (int row = 0; row < names.size(); ++row) {
        // Column 0 is a running number, not the device Id: B of the first row set has Id 4 but
        // shows 2.
        QCOMPARE(model.index(row, 0).data().toInt(), row + 1);
        QCOMPARE(model.index(row, 1).data().toString(), names.at(row));
        QCOMPARE(model.index(row, 2).data().toInt(), online.at(row));
        // The last column gives no display value, since its buttons come from the delegate.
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
    // Text ids of the four headers, in column order.
    const int ids[] = {157, 491, 268, 817};
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), LanguageTable::text(ids[column]));
        QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model.index(0, column).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    // The model has one row and four columns, so row 1 and column 4 both lie just past the end.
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
    model.refreshDevices(makeDevices({{"A", true, 1, true, true}, {"B", true, 1, false, true}}));
    QTableView view;
    view.setModel(&model);
    // The view does not take ownership through setItemDelegate. Having the view as parent is what
    // deletes the delegate.
    auto *delegate = new KTFaceConfigDataBaseDelegate(&view);
    view.setItemDelegate(delegate);
    view.setMouseTracking(true);
    view.verticalHeader()->hide();
    // The widths add up to 850, which fits the 900 wide view once the row header is hidden. The
    // button column is then fully visible and can be clicked.
    const int widths[] = {100, 150, 300, 300};
    for (int column = 0; column < 4; ++column)
        view.setColumnWidth(column, widths[column]);
    view.resize(900, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy uploads(delegate, &KTFaceConfigDataBaseDelegate::uploadData);
    QSignalSpy downloads(delegate, &KTFaceConfigDataBaseDelegate::downloadData);
    const QRect cell = view.visualRect(model.index(row, 3));
    // For -1 the click lands three pixels inside the corner of the cell, which is in the button
    // column but on neither button.
    const QPoint at = button >= 0 ? delegate->buttonRect(cell, button).center() : cell.topLeft() + QPoint(3, 3);
    // QRect::right() is the last pixel inside, hence the -1. A first button covering 100 to 124
    // and a second starting at 130 give 130 - 124 - 1 = 5.
    QCOMPARE(delegate->buttonRect(cell, 1).left() - delegate->buttonRect(cell, 0).right() - 1, 5);
    QCOMPARE(delegate->buttonRect(cell, 0).size(), QSize(25, 25));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(uploads.count(), button == 0 ? 1 : 0);
    QCOMPARE(downloads.count(), button == 1 ? 1 : 0);
    if (button == 0)
        QCOMPARE(uploads.at(0).at(0).toInt(), row);
    if (button == 1)
        QCOMPARE(downloads.at(0).at(0).toInt(), row);
    // Other columns carry no buttons.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(model.index(row, 2)).center());
    // The counts include the first click, so the total must not have grown: still 1 after a button
    // and 0 beside them.
    QCOMPARE(uploads.count() + downloads.count(), button >= 0 ? 1 : 0);
}

void tst_FaceDataBasePage::downloadAsksOutsideTheStrangers_data()
{
    QTest::addColumn<bool>("sdkRoute");
    QTest::addColumn<QList<qint64>>("groups");
    QTest::addColumn<QJsonArray>("asked");

    // Group 4 is dropped by its Id, since the test names it "Group", and group 9 by its name
    // "Stranger". 4294967301 is 2^32 + 5 and would turn into 5 if cut to 32 bits.
    const QList<qint64> mixed{1, 2, 4, 9, 4294967301LL};
    QTest::newRow("HTTP route") << false << mixed << QJsonArray{1, 2, 4294967301LL};
    QTest::newRow("scheme undetermined: through the hub") << true << mixed << QJsonArray{1, 2, 4294967301LL};
    // With nothing left to ask for, the request still goes out, with an empty GrpId array.
    QTest::newRow("only the stranger groups") << false << QList<qint64>{4, 9} << QJsonArray{};
}

void tst_FaceDataBasePage::downloadAsksOutsideTheStrangers()
{
    QFETCH(bool, sdkRoute);
    QFETCH(QList<qint64>, groups);
    QFETCH(QJsonArray, asked);
    DeviceIteminfo *dev = makeDevices({{"A", true, 1, true, true}}).first();
    if (sdkRoute)
        withSdkSession(dev);
    for (qint64 id : groups)
        dev->faceGroups.insert(id, QJsonObject{{"Id", id}, {"Name", id == 9 ? "Stranger" : "Group"}});
    makeTab()->OnDownloadData(0);

    QJsonObject body;
    if (sdkRoute) {
        // On this route the request sender must stay unused and the device must get exactly one
        // message. The cast holds because withSdkSession installed that type.
        QVERIFY(m_posted.isEmpty());
        const QList<QJsonObject> sent = static_cast<DbPageRecordingDevice *>(dev->m_conn)->sent;
        QCOMPARE(sent.size(), 1);
        body = sent.first();
    } else {
        QCOMPARE(m_posted.size(), 1);
        QCOMPARE(m_posted.first().device, dev);
        QCOMPARE(m_posted.first().path, QStringLiteral("/API/AI/AddedFaces/GetId"));
        QCOMPARE(m_posted.first().index, 104);
        body = m_posted.first().body;
    }
    // Both routes carry the same message, so one set of checks serves them.
    QCOMPARE(body.value("msgType").toString(), QStringLiteral("AI_getAddedFacesId"));
    QCOMPARE(body.value("data").toObject().value("MsgId").toString(), QStringLiteral("Recognition_QConfig_Zelvo"));
    QCOMPARE(body.value("data").toObject().value("GrpId").toArray(), asked);
    // No answer has come yet, so the wait is still open and the row's device is remembered for
    // matching the answer.
    QVERIFY(m_tab->waitDialog() != nullptr);
    QCOMPARE(m_tab->dataBaseDevice(), dev);
}

void tst_FaceDataBasePage::faceAnswerOpensTheBackup_data()
{
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<QJsonArray>("faceIds");
    QTest::addColumn<int>("dialogResult");
    QTest::addColumn<QList<int>>("notices");
    QTest::addColumn<int>("opened");

    const QString own = QStringLiteral("Recognition_QConfig_Zelvo");
    QTest::newRow("faces held, backup done") << own << QJsonArray{11, 12} << 1 << QList<int>{1308} << 1;
    QTest::newRow("faces held, backup closed") << own << QJsonArray{11} << -1 << QList<int>{} << 1;
    // An empty answer ends the wait with notice 1458 and opens no backup.
    QTest::newRow("no faces") << own << QJsonArray{} << 1 << QList<int>{1458} << 0;
    QTest::newRow("another page's answer") << "Recognition_Other_Zelvo" << QJsonArray{11} << 1 << QList<int>{} << 0;
}

void tst_FaceDataBasePage::faceAnswerOpensTheBackup()
{
    QFETCH(QString, msgId);
    QFETCH(QJsonArray, faceIds);
    QFETCH(int, dialogResult);
    QFETCH(QList<int>, notices);
    QFETCH(int, opened);
    DeviceIteminfo *dev = makeDevices({{"A", true, 1, true, true}}).first();
    makeTab(dialogResult)->OnDownloadData(0);
    // Hands the answer straight to the hub, as if the device had sent it. The download has to come
    // first, because it sets the device and starts the wait.
    dev->m_FaceOperate->routeReply(faceIdsReply(msgId, faceIds), dev, 0, true);
    QCOMPARE(m_notices, notices);
    QCOMPARE(m_opened.size(), opened);
    if (opened > 0) {
        QCOMPARE(m_opened.first().mode, 1);
        QCOMPARE(m_opened.first().title, LanguageTable::text(1362));
    }
    // Only an answer of this page ends the wait.
    QCOMPARE(m_tab->waitDialog() == nullptr, msgId == QStringLiteral("Recognition_QConfig_Zelvo"));
}

void tst_FaceDataBasePage::uploadOpensTheImport_data()
{
    QTest::addColumn<DeviceSetup>("device");
    QTest::addColumn<int>("dialogResult");
    QTest::addColumn<QList<int>>("notices");
    QTest::addColumn<int>("opened");

    QTest::newRow("import done") << DeviceSetup{"A", true, 1, true, true} << 1 << QList<int>{1309} << 1;
    QTest::newRow("import closed") << DeviceSetup{"A", true, 1, true, true} << -1 << QList<int>{} << 1;
    // Notice 1310 replaces the dialog, so the dialog result of this row is not used.
    QTest::newRow("device disconnected") << DeviceSetup{"A", true, 1, false, true} << 1 << QList<int>{1310} << 0;
    QTest::newRow("device without face hub") << DeviceSetup{"A", true, 1, true, false} << 1 << QList<int>{1310} << 0;
}

void tst_FaceDataBasePage::uploadOpensTheImport()
{
    QFETCH(DeviceSetup, device);
    QFETCH(int, dialogResult);
    QFETCH(QList<int>, notices);
    QFETCH(int, opened);
    makeDevices({device});
    makeTab(dialogResult)->OnUploadData(0);
    QCOMPARE(m_notices, notices);
    QCOMPARE(m_opened.size(), opened);
    if (opened > 0) {
        QCOMPARE(m_opened.first().mode, 2);
        QCOMPARE(m_opened.first().title, LanguageTable::text(1361));
    }
    // A download of a device the page cannot use asks nothing.
    m_notices.clear();
    // Uses the same tab again. The notices were cleared so that the 1310 expected below can come
    // only from this call.
    m_tab->OnDownloadData(0);
    QCOMPARE(m_posted.isEmpty(), opened == 0);
    if (opened == 0)
        QCOMPARE(m_notices, QList<int>{1310});
}

// The devices have Ids 1 to 3 and one name, and Id 1 is disconnected. All three rows therefore
// lead to Id 2, at index 1, whichever row was clicked.
void tst_FaceDataBasePage::rowNamesTheConnectedDeviceOfLowestId()
{
    makeDevices({{"Same", true, 1, false, true}, {"Same", true, 1, true, true}, {"Same", true, 1, true, true}});
    makeTab();
    QCOMPARE(m_tab->form().m_pDataView->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(m_tab->deviceOfDataBaseRow(row), m_devices.at(1));
    // A row past the end gives null instead of a device.
    QCOMPARE(m_tab->deviceOfDataBaseRow(3), nullptr);
}

void tst_FaceDataBasePage::lateAnswerOfAnEarlierDeviceIsIgnored()
{
    makeDevices({{"A", true, 1, true, true}, {"B", true, 1, true, true}});
    makeTab();
    m_tab->OnDownloadData(0);
    m_tab->stopWaitForDialg(); // A's wait timed out
    m_tab->OnDownloadData(1);
    QCOMPARE(m_tab->dataBaseDevice(), m_devices.at(1));
    // The MsgId is this page's own, so only the sending device can tell that the answer is late.
    // It must neither open a dialog nor end the wait for B.
    m_devices.at(0)->m_FaceOperate->routeReply(faceIdsReply("Recognition_QConfig_Zelvo", {5}), m_devices.at(0), 0,
                                               true);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_tab->waitDialog() != nullptr);
    m_devices.at(1)->m_FaceOperate->routeReply(faceIdsReply("Recognition_QConfig_Zelvo", {6}), m_devices.at(1), 0,
                                               true);
    // Only B's answer counts: one dialog and one done notice.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_notices, QList<int>{1308});
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_FaceDataBasePage)
#include "tst_facedatabasepage.moc"
