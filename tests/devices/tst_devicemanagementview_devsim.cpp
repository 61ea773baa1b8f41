// Device management as the operator sees it, against devsim's recorders: a
// channel renamed in the groups tab takes its new name and sorted place in
// the row at once; an import tells how many devices it added and how many it
// left out; the operation columns keep the room of their buttons while the
// channel names take the rest; the export's save dialog opens in the
// documents folder, then in the folder of the last export.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "devices/checkboxtableview.h"
#include "devices/devicelistexport.h"
#include "devices/ktequipmentdelegate.h"
#include "devices/widget_device_group.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "widgets/dialogs/widget_channel_modify.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "devicetableclient.h"
#include "showntexts.h"
#include "skinshots.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace DeviceViewTest {

const char kPassword[] = "View#2024";
// ControlBit bit 25: the device looks for firmware online.
constexpr int kOnlineUpgradeBit = 1 << 25;

// Each device accepts admin with kPassword, the same pair addDevice() types into the form and the
// import test writes into its file.
QJsonObject device(const char *id, const char *deviceClass, int channels)
{
    return QJsonObject{{"id", id},
                       {"class", deviceClass},
                       {"channels", channels},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace DeviceViewTest

class tst_DeviceManagementViewDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void renamedChannelShownAtOnce();
    // This test adds "spare" in its second row. Its first row expects two configured devices, so a
    // device added earlier would change the numbers of both rows.
    void importTellsAddedAndSkipped_data();
    void importTellsAddedAndSkipped();
    void operationsKeepTheirButtons_data();
    void operationsKeepTheirButtons();
    void channelNamesTakeTheRest_data();
    void channelNamesTakeTheRest();
    void exportOpensInDocumentsThenLastFolder();

private:
    // The search goes by name and gives null when no device has it, which is why waits test the
    // pointer before they read the online flag.
    DeviceIteminfo *session(const QString &name) const;
    void addDevice(const QString &name, int port);
    // True means that the import came to its end in time. It does not say that a device was added,
    // which the caller checks by the list.
    bool importFile(const QString &path);
    QString dialogFolderOfExport();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceTableClient m_client;
    // The file chooser given to the page reads this member when it is called, so the path stays
    // valid after importFile() has returned.
    QString m_openPath;
};

void tst_DeviceManagementViewDevsim::initTestCase()
{
    using namespace DeviceViewTest;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceTableClient::openHome(m_dir.path(), {QStringLiteral("admin")});
    if (QTest::currentTestFailed())
        return;
    // "lobby" offers newer firmware: its row shows four operation buttons.
    QJsonObject lobby = device("lobby", "nvr", 8);
    lobby.insert("upgrade", QJsonObject{{"old_version", "V5.2.1"}, {"new_version", "V5.3.0"}, {"message", "Fixes."}});
    // The capability bit goes together with the upgrade data above: the bit marks the device as
    // one that looks for firmware online, and the data is the offer it gets.
    lobby.insert("capabilities", QJsonObject{{"ControlBit", kOnlineUpgradeBit}});
    // The "spare" recorder runs from the start but is not added here, so the import can bring it
    // in as a new device that is able to log in.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{lobby, device("yard", "ipc", 1),
                                                                device("spare", "ipc", 1)}}}),
             qPrintable(m_devsim.errorText()));

    // The skin is applied before the client starts, so the widths measured later are those of the
    // styled tables.
    qApp->setStyleSheet(skinStyleSheet(QString()));
    m_client.start();
    if (QTest::currentTestFailed())
        return;
    m_client.page()->show();
    addDevice(QStringLiteral("lobby"), m_devsim.devicePort("lobby"));
    addDevice(QStringLiteral("yard"), m_devsim.devicePort("yard"));
    QTRY_COMPARE_WITH_TIMEOUT(DeviceTableClient::devices()->deviceList().size(), 2, TestTimeScale::ms(60000));
    for (const char *name : {"lobby", "yard"})
        QTRY_VERIFY_WITH_TIMEOUT(session(name) != nullptr && session(name)->m_bOnline.load(), TestTimeScale::ms(60000));
    // A notice is read by polling after the import, so it has to stay up longer than the tests
    // need to find it.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

void tst_DeviceManagementViewDevsim::addDevice(const QString &name, int port)
{
    // Name and port are captured by value because the runner stays on the page after this function
    // has returned, until another one replaces it.
    m_client.page()->setDialogRunner([name, port](QWidget *content, const QString &, QObject **result) {
        auto *form = qobject_cast<Widget_Device_Add *>(content);
        DeviceTableClient::fill(form, DeviceAddEntry{name, QStringLiteral("127.0.0.1"), QString::number(port),
                                                     QStringLiteral("admin"),
                                                     QString::fromLatin1(DeviceViewTest::kPassword)});
        return DeviceTableClient::pressAdd(form, result);
    });
    m_client.page()->addDevice();
}

DeviceIteminfo *tst_DeviceManagementViewDevsim::session(const QString &name) const
{
    for (DeviceIteminfo *device : DeviceTableClient::devices()->deviceList()) {
        if (device->Name == name)
            return device;
    }
    // The waits in initTestCase() poll this null until the added device appears in the list.
    return nullptr;
}

void tst_DeviceManagementViewDevsim::renamedChannelShownAtOnce()
{
    widget_device_group tab;
    // The tab has its own window but shows the shared tree and the one ktDevTableModel, so what is
    // set here outlives the tab.
    tab.resize(980, 520);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    CheckBoxTableView *table = tab.channelTable();
    // The lobby's channels, by name.
    table->ShowCurrentChannel(tree->channelsUnder(tree->findGroup(qulonglong(session("lobby")->GroupID))));
    // Ascending order gives the new name "Zz back door" a known place at the end, behind the other
    // seven channels.
    table->sortByColumn(widget_device_group::ChannelNameSection, Qt::AscendingOrder);
    QAbstractItemModel *shown = table->model();
    QCOMPARE(shown->rowCount(), 8);
    const QModelIndex first = shown->index(0, widget_device_group::ChannelNameSection);
    auto *channels = ktDevTableModel::instance();
    // The channel object is taken before the rename. Afterwards row 0 belongs to another channel,
    // and this pointer is what shows that the row moved.
    ktChannelData *channel = channels->rowObjectFromProxyIndex(first);
    QVERIFY(channel != nullptr);

    // Renamed through its row's edit button, saved as the operator saves it.
    const QString newName = QStringLiteral("Zz back door");
    // The value stays 0 until the form reports that it is done, so a save that was refused would
    // fail the comparison with ResultAccepted.
    int result = 0;
    table->setDialogRunner([&](QWidget *content, const QString &) {
        auto *form = qobject_cast<widget_channel_modify *>(content);
        if (form == nullptr)
            return int(ResultCancelled);
        // The connection is made before the click, since the result is returned right after it.
        // With the form as context, the connection ends when the form is destroyed.
        QObject::connect(form, &Widget_DialogBase::doneRequest, form, [&result](ResultType r, QObject *) { result = r; });
        form->nameEdit()->setText(newName);
        form->saveButton()->click();
        return result;
    });
    // Row 0 is the row in the current sort order, so it is the same channel that was looked up
    // above.
    table->modifyChannelRow(0);
    QCOMPARE(result, int(ResultAccepted));
    QCOMPARE(channel->name(), newName);
    // The row took its new name and its place by name at once: last, and
    // the first row is another channel now.
    QTRY_COMPARE(shown->index(shown->rowCount() - 1, widget_device_group::ChannelNameSection).data().toString(),
                 newName);
    QVERIFY(channels->rowObjectFromProxyIndex(shown->index(0, 0)) != channel);
    // The model is a single shared instance. Emptying it keeps these channels from showing in the
    // tab of a later test.
    ktDevTableModel::instance()->setChannels({});
}

bool tst_DeviceManagementViewDevsim::importFile(const QString &path)
{
    widget_device_table *page = m_client.page();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // The spy is created before the import begins, because a short import may finish before the
    // wait below starts.
    QSignalSpy finished(tree, &ktTreeModel::importFinished);
    m_openPath = path;
    // The chooser gives a path for opening and an empty one for saving, so a save by mistake would
    // get no file.
    page->setFileChooser([this](bool save) { return save ? QString() : m_openPath; });
    page->importDevice();
    // An import has two stages: the list is read first, then its devices are added. Asking for the
    // second while the first still runs would find no import and return too early.
    if (!QTest::qWaitFor([page] { return !page->isReadingDeviceList(); }, TestTimeScale::ms(60000)))
        return false;
    // If the signal has come, or no import is running, there is nothing to wait for. Waiting for a
    // signal then would use up the whole timeout.
    if (!finished.isEmpty() || !tree->isImporting())
        return true;
    return finished.wait(TestTimeScale::ms(60000)) || !finished.isEmpty();
}

void tst_DeviceManagementViewDevsim::importTellsAddedAndSkipped_data()
{
    QTest::addColumn<bool>("withSpare");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("kind");
    // The devices of the export are all configured here already.
    QTest::newRow("own export again: nothing added") << false << 0 << 2 << int(NoticeKind::Information);
    // The file lists three devices, two of them already configured, so one is added and two are
    // skipped. The notice is a success as soon as something was added.
    QTest::newRow("with a new recorder: that one added") << true << 1 << 2 << int(NoticeKind::Success);
}

void tst_DeviceManagementViewDevsim::importTellsAddedAndSkipped()
{
    QFETCH(bool, withSpare);
    QFETCH(int, added);
    QFETCH(int, skipped);
    QFETCH(int, kind);
    DeviceListExport list;
    QList<DeviceIteminfo *> listed = DeviceTableClient::devices()->deviceList();
    // The object is declared outside the block because the list holds its address until
    // addDevices() has read it.
    DeviceIteminfo spare(true);
    if (withSpare) {
        spare.Name = QStringLiteral("spare");
        spare.Address = QStringLiteral("127.0.0.1");
        spare.Port = quint16(m_devsim.devicePort("spare"));
        spare.User = QStringLiteral("admin");
        spare.Password = QString::fromLatin1(DeviceViewTest::kPassword);
        spare.ChannelNum = 1;
        // The number 9001 ties the device to the group written below. The two must be equal within
        // the file.
        spare.ID = 9001;
        spare.GroupID = 9001;
        listed.append(&spare);
    }
    list.addDevices(listed);
    if (withSpare) {
        // The group of "spare" does not exist in this client, so its element is added by hand with
        // the ID that spare.GroupID refers to.
        QDomElement group = list.document().createElement(QStringLiteral("Groups"));
        group.setAttribute(QStringLiteral("GroupName"), QStringLiteral("spare"));
        group.setAttribute(QStringLiteral("ID"), 9001);
        group.setAttribute(QStringLiteral("ParentID"), 1);
        list.root().appendChild(group);
    }
    // The flag becomes 0 or 1 in the file name, so each row writes its own file.
    const QString path = m_dir.filePath(QStringLiteral("import-%1.xml").arg(withSpare));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(list.text());
    // Closing writes the buffered text out before the page opens the same file.
    file.close();

    const int before = DeviceTableClient::devices()->deviceList().size();
    // The notice of the row before is removed, so that its text cannot be taken for the answer to
    // this import.
    ShownTexts::clearNotice();
    QVERIFY(importFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(DeviceTableClient::devices()->deviceList().size(), before + added,
                              TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(ShownTexts::noticeText(), LanguageTable::text(2207).arg(added).arg(skipped),
                              TestTimeScale::ms(60000));
    // The text is already the expected one here, so the kind read from the window belongs to this
    // notice.
    QCOMPARE(int(Model_MsgHelper::instance()->popupWindow()->shownKind()), kind);
    if (withSpare)
        QTRY_VERIFY_WITH_TIMEOUT(session("spare") != nullptr && session("spare")->m_bOnline.load(),
                                 TestTimeScale::ms(60000));
}

void tst_DeviceManagementViewDevsim::operationsKeepTheirButtons_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow page") << 760;
    QTest::newRow("page of the form") << 1000;
    QTest::newRow("wide page") << 1600;
}

void tst_DeviceManagementViewDevsim::operationsKeepTheirButtons()
{
    QFETCH(int, width);
    KTEquipmentModel *devices = DeviceTableClient::devices();
    // The row is searched each time it is needed, so a changed order does no harm. Without the
    // device it is -1, which gives an invalid cell and no valid rectangle.
    const auto lobbyRow = [devices] {
        for (int r = 0; r < devices->rowCount(); ++r) {
            if (devices->deviceAt(r)->Name == QLatin1String("lobby"))
                return r;
        }
        return -1;
    };
    // The count comes from the delegate's own function, fed with the two roles of the cell, so the
    // test measures with the number of buttons that the row is given.
    const auto buttons = [devices, &lobbyRow] {
        const QModelIndex cell = devices->index(lobbyRow(), KTEquipmentModel::OperationColumn);
        return KTEquipmentDelegate::operations(cell.data(KTEquipmentModel::UpgradeStateRole).toInt(),
                                               cell.data(KTEquipmentModel::RecoveryInUseRole).toBool())
            .size();
    };
    // The firmware offer adds the fourth button.
    QTRY_COMPARE_WITH_TIMEOUT(buttons(), 4, TestTimeScale::ms(60000));
    // The widths are set after the fourth button is known to be there, because the fullest row
    // decides how much room the column needs.
    widget_device_table *page = m_client.page();
    page->resize(width, 500);
    QTableView *view = page->tableView();
    // Every button of the fullest row lies inside its cell, once the widths settled.
    const auto lastButtonInside = [&] {
        // Checking the left edge of the first button and the right edge of the last one covers
        // those in between. An invalid cell fails at once.
        const QRect cell = view->visualRect(devices->index(lobbyRow(), KTEquipmentModel::OperationColumn));
        const int count = buttons();
        return cell.isValid() && KTEquipmentDelegate::buttonRect(cell, count, 0).left() >= cell.left()
            && KTEquipmentDelegate::buttonRect(cell, count, count - 1).right() <= cell.right();
    };
    QTRY_VERIFY2(lastButtonInside(),
                 qPrintable(QStringLiteral("operations %1 px wide")
                                .arg(view->columnWidth(KTEquipmentModel::OperationColumn))));
    // The page gets one width again after each row, so later tests and the pictures do not depend
    // on the last one tried.
    page->resize(1200, 500);
}

void tst_DeviceManagementViewDevsim::channelNamesTakeTheRest_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("tab of the form") << 980;
    QTest::newRow("wide tab") << 1800;
}

void tst_DeviceManagementViewDevsim::channelNamesTakeTheRest()
{
    QFETCH(int, width);
    widget_device_group tab;
    tab.resize(width, 520);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    CheckBoxTableView *table = tab.channelTable();
    // The lobby is used because it has eight channels, which gives several names to measure.
    table->ShowCurrentChannel(tree->channelsUnder(tree->findGroup(qulonglong(session("lobby")->GroupID))));
    QHeaderView *header = table->horizontalHeader();
    const int count = table->buttonDelegate()->buttonCount();
    QCOMPARE(count, 2);
    // The table is filled to its edge, and no wider.
    QTRY_COMPARE(header->length(), table->viewport()->width());
    // The widths are read after the header fills the viewport, since they still change before
    // that. The limit checked below is the header's own need or 2 * 20 + 3 + 10 = 53 pixels,
    // whichever is larger.
    const int operations = header->sectionSize(widget_device_group::OperationSection);
    const int names = header->sectionSize(widget_device_group::ChannelNameSection);
    // The operations column asks no more than its header and its two buttons
    // need; whatever the table has beyond its columns' needs goes to the names.
    QVERIFY2(operations <= qMax(header->sectionSizeHint(widget_device_group::OperationSection), 2 * 20 + 3 + 10),
             qPrintable(QString::number(operations)));
    // The lower limit is the same for both widths, so the names must have 180 pixels already in
    // the tab of 980.
    QVERIFY2(names >= 180, qPrintable(QString::number(names)));
    // The buttons of a row lie inside their cell, the names are shown whole.
    const QRect cell = table->visualRect(table->model()->index(0, widget_device_group::OperationSection));
    // The sizes 20, 20 and 3 are those used in the limit above. As before, the first and last
    // button stand for the whole row.
    QVERIFY(ModelTablePushbuttonDelegate::buttonRect(cell, 0, count, 20, 20, 3).left() >= cell.left());
    QVERIFY(ModelTablePushbuttonDelegate::buttonRect(cell, count - 1, count, 20, 20, 3).right() <= cell.right());
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QString name = table->model()->index(row, widget_device_group::ChannelNameSection).data().toString();
        // The 12 pixels leave room beside the text: in a column of 180 pixels a name may be 168
        // pixels wide.
        QVERIFY2(table->fontMetrics().horizontalAdvance(name) + 12 <= names, qPrintable(name));
    }
    // Pictures are saved when the variable names a folder. The width in the file name keeps those
    // of the two rows apart.
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty())
        tab.grab().save(shots + QStringLiteral("/device-groups-%1.png").arg(width));
    ktDevTableModel::instance()->setChannels({});
}

QString tst_DeviceManagementViewDevsim::dialogFolderOfExport()
{
    // The page's own save dialog: its folder noted, then cancelled.
    QString folder;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&folder, &poll] {
        // A modal widget of another kind is passed over and the timer goes on, so the folder is
        // taken from a file dialog or not at all.
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            folder = dialog->directory().absolutePath();
            // The timer stops before the dialog is closed, so no further tick can find it again.
            poll.stop();
            dialog->reject();
        }
    });
    // The timer must run before the export is called. exportDevice() does not return while its
    // dialog is open, and the ticks arrive through the dialog's own event loop.
    poll.start(20);
    widget_device_table *page = m_client.page();
    // An empty chooser makes the page open its own dialog. It also removes the one that an import
    // or an earlier export has set.
    page->setFileChooser({});
    page->exportDevice();
    // The folder stays empty if no file dialog came up, and the comparison in the caller then
    // fails.
    return folder;
}

void tst_DeviceManagementViewDevsim::exportOpensInDocumentsThenLastFolder()
{
    // HOME is changed for the whole process, so the former value is kept and put back at the end.
    const QByteArray formerHome = qgetenv("HOME");
    const QString home = m_dir.filePath(QStringLiteral("home"));
    qputenv("HOME", home.toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // This makes sure that the documents folder really follows the new HOME, so the test does not
    // use the folder of the person running it.
    QVERIFY(documents.startsWith(home));
    // The temporary home starts empty, so the folder is created before the dialog is asked to open
    // in it.
    QVERIFY(QDir().mkpath(documents));
    // This comes before the export below, because from then on the dialog opens in the folder of
    // that export.
    QCOMPARE(dialogFolderOfExport(), QDir(documents).absolutePath());

    // Exported into a folder of its own: the next export starts there.
    const QString site = m_dir.filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(site));
    widget_device_table *page = m_client.page();
    // The path is answered without a dialog, so the export goes through and its folder can be
    // remembered. The call after it removes this chooser again.
    page->setFileChooser([site](bool save) { return save ? site + QStringLiteral("/devices.xml") : QString(); });
    page->exportDevice();
    QVERIFY(QFile::exists(site + QStringLiteral("/devices.xml")));
    QCOMPARE(dialogFolderOfExport(), QDir(site).absolutePath());
    qputenv("HOME", formerHome);
}

void tst_DeviceManagementViewDevsim::cleanupTestCase()
{
    // The device table with its operation buttons, in both looks.
    SkinShots::shootInBothLooks(m_client.page(), QStringLiteral("device-table-columns"));
    // The pictures are taken before this line because the page comes from the client and cannot be
    // used once that has stopped.
    m_client.stop();
}

QTEST_MAIN(tst_DeviceManagementViewDevsim)
#include "tst_devicemanagementview_devsim.moc"
