// The configured-device table page: found devices are stored with their
// channels, rights and alarm defaults and then logged in (at once, or through
// the queue beyond 30); row operations act on the device the row showed when
// it was clicked, even when the list re-sorts while a dialog is open.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/widget_device_add.h"
#include "devices/widget_device_table.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QLabel>
#include <QtTest>

#include "support/basequeries.h"

namespace DeviceTableTest {
// Set by init() and reset to null by cleanup(), so it points to a model only while a test function
// runs.
KTEquipmentModel *g_devices = nullptr;
} // namespace DeviceTableTest

// The device list as the locator hands it out.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    // Defined here in the test program, so the page's lookups through the locator reach the model
    // that init() made, without a started client.
    return DeviceTableTest::g_devices;
}

namespace DeviceTableTest {

using BaseQueries::count;

// Builds a search result as the page receives it. The row has no parent: the caller owns it and
// must keep it until the page has finished storing. The http flag decides which port is stored:
// with true the tests below expect 80, with false 9000.
KTEquipment *foundRow(const QString &name, const QString &ip, bool http, int channels = 2)
{
    auto *row = new KTEquipment;
    row->m_Name = name;
    row->m_Ip = ip;
    // The two ports differ so that the stored Port tells which of them the page chose.
    row->m_MediaPort = 9000;
    row->m_WebPort = 80;
    row->m_bHttpSupport = http;
    row->m_ChannelNum = channels;
    row->m_User = QStringLiteral("admin");
    row->m_Password = QStringLiteral("pw");
    // A vendor no dispatch knows: a login reaches no network.
    row->m_ProtocolType = 99;
    return row;
}

// Returns an empty string when the resource can't be opened; set as a style sheet, that means no
// skin at all.
QString skinSheet()
{
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    return qss.open(QIODevice::ReadOnly) ? QString::fromUtf8(qss.readAll()) : QString();
}

// Counts devices that have a connection object. This shows that a login was begun, not that a
// device answered, which suits rows whose vendor reaches no network.
int loggedIn(const KTEquipmentModel &model)
{
    int n = 0;
    for (DeviceIteminfo *device : model.devices())
        n += device->m_conn != nullptr ? 1 : 0;
    return n;
}

} // namespace DeviceTableTest

using DeviceTableTest::count;

// QtTest calls init() and cleanup() around every test function and every data row, so each starts
// with an empty device list and a new page. The two databases are opened once and shared, which is
// why init() empties tables.
class tst_Widget_Device_Table : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void foundDevicesStored_data();
    void foundDevicesStored();
    void deviceWhoseRowsFailAppearsNowhere();
    void registrationDuringAStore_data();
    void registrationDuringAStore();
    void modifyActsOnTheClickedDevice();
    void deleteActsOnTheClickedDevice();
    void otherColumnsDoNotSort();
    void reconnectAsksWithItsTexts();
    void remoteSettingByVendorAndKind();
    void columnsFitHeadersAndNames_data();
    void columnsFitHeadersAndNames();
    void statusIconToolTipTellsTheLoginStatus();

private:
    // Stores n devices through the page and returns once the page reports the end, so the caller
    // can use the model at once.
    void addStored(int n, int channels = 1);

    QTemporaryDir m_dir;
    KTEquipmentModel *m_devices = nullptr;
    widget_device_table *m_page = nullptr;
    // Titles of the dialogs asked for since init(), in order. An empty list proves that no dialog
    // was opened.
    QStringList m_titles;
    // Plays the user in the current dialog: it gets the dialog's content, may set the result
    // object, and returns the code the dialog would end with.
    std::function<int(QWidget *, QObject **)> m_answer;
};

void tst_Widget_Device_Table::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The driver has to be registered before the first database is opened through it, and the
    // schema upgrade needs the base database in place.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    upgradeBaseSchema();
    deviceLoginMode = 0;
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_Widget_Device_Table::init()
{
    // These two tables are compared with exact counts, so they must start empty. The alarm table
    // is not emptied, and its check therefore only asks for a minimum.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TDevice")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TGroupChannel")));
    m_devices = new KTEquipmentModel;
    // An hour between queue steps: a queued login stays queued, so a test can see the queue
    // running with nobody logged in yet.
    m_devices->setLoginQueueInterval(3600 * 1000);
    // Set before the page is built, so that a lookup during its construction already finds the
    // model.
    DeviceTableTest::g_devices = m_devices;
    m_page = new widget_device_table;
    m_titles.clear();
    m_answer = [](QWidget *, QObject **) { return 0; };
    // Reads m_answer at the time of the call, so a test can replace it at any point without
    // setting a new runner.
    m_page->setDialogRunner([this](QWidget *content, const QString &title, QObject **result) {
        m_titles << title;
        return m_answer(content, result);
    });
    m_page->resize(1000, 400);
}

void tst_Widget_Device_Table::cleanup()
{
    // The page goes first because it works on the model. The connections are then closed while the
    // devices still exist, and the model is deleted last.
    delete m_page;
    m_devices->logoutAll();
    DeviceTableTest::g_devices = nullptr;
    delete m_devices;
}

void tst_Widget_Device_Table::addStored(int n, int channels)
{
    QList<KTEquipment *> rows;
    for (int i = 0; i < n; ++i)
        rows << DeviceTableTest::foundRow(QStringLiteral("dev%1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("10.0.%1.1").arg(i), false, channels);
    // The spy is connected before the call so that a signal sent early is counted too.
    QSignalSpy stopped(m_page, &widget_device_table::StopWaitForDialgRequest);
    m_page->addFoundDevices(rows, QPoint(10, 10));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 20000);
    // The rows may be freed only now: until the stop signal the page can still be storing from
    // them.
    qDeleteAll(rows);
}

// The rows sit on both sides of the limit: 30 devices are all logged in directly, while 31 all go
// to the queue, not just the one above the limit.
void tst_Widget_Device_Table::foundDevicesStored_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("atOnce");
    QTest::addColumn<bool>("queued");
    QTest::newRow("two devices log in at once") << 2 << 2 << false;
    QTest::newRow("thirty log in at once") << 30 << 30 << false;
    QTest::newRow("thirty-one go through the queue") << 31 << 0 << true;
}

// Checks the list, the logins and both databases after one batch. With 31 devices of two channels
// it expects 31 rows in TDevice, 62 in TGroupChannel, at least 372 alarm rows, no login yet and a
// running queue.
void tst_Widget_Device_Table::foundDevicesStored()
{
    QFETCH(int, devices);
    QFETCH(int, atOnce);
    QFETCH(bool, queued);
    addStored(devices, 2);
    QCOMPARE(m_devices->deviceList().size(), devices);
    QCOMPARE(DeviceTableTest::loggedIn(*m_devices), atOnce);
    QCOMPARE(m_devices->isLoginQueueRunning(), queued);
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TDevice")), devices);
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TGroupChannel")), 2 * devices);
    QVERIFY(count(QStringLiteral("Alarm"), QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig")) >= 12 * devices);
    QVERIFY(!m_page->storingDevices());
    // No HTTP probe answer: the media port, without HTTP check.
    DeviceIteminfo *first = m_devices->deviceList().first();
    QCOMPARE(int(first->Port), 9000);
    QVERIFY(!first->EnableHttpCheck);
}

// One failing device must not take its batch with it: of three rows two are stored, and the third
// is missing from both the list and the table. The wait still ends with a single stop signal.
void tst_Widget_Device_Table::deviceWhoseRowsFailAppearsNowhere()
{
    QList<KTEquipment *> rows{DeviceTableTest::foundRow(QStringLiteral("good"), QStringLiteral("10.1.0.1"), true),
                              DeviceTableTest::foundRow(QStringLiteral("good"), QStringLiteral("10.1.0.2"), true),
                              DeviceTableTest::foundRow(QStringLiteral("bad"), QStringLiteral("10.1.0.3"), true)};
    // Too long to be stored: its rows are rolled back.
    rows.last()->m_User = QString(40, QLatin1Char('u'));
    QSignalSpy stopped(m_page, &widget_device_table::StopWaitForDialgRequest);
    m_page->addFoundDevices(rows, QPoint(10, 10));
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 20000);
    QStringList names;
    for (DeviceIteminfo *device : m_devices->deviceList())
        names << device->Name;
    names.sort();
    // Two found devices of one name are stored under two names.
    QCOMPARE(names, (QStringList{"good", "good(1)"}));
    // These rows carry the HTTP flag, so the web port is stored and not the media port 9000.
    QCOMPARE(int(m_devices->deviceList().first()->Port), 80);
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TDevice")), 2);
    qDeleteAll(rows);
}

void tst_Widget_Device_Table::registrationDuringAStore_data()
{
    QTest::addColumn<bool>("firstAnswered");
    // The database is held while the second batch waits behind the first,
    // before or after the first batch's answer reached the page.
    QTest::newRow("both batches wait") << false;
    QTest::newRow("the first batch answered") << true;
}

// Adds a second batch while the first is still under way. A semaphore blocks the database at a
// chosen point, so the order of events is fixed and doesn't depend on how fast the database is.
// Both batches must be stored in full, and the page must report the end once.
void tst_Widget_Device_Table::registrationDuringAStore()
{
    QFETCH(bool, firstAnswered);
    // Starts with no permits, so the posted job blocks in acquire() until the test releases one.
    QSemaphore held;
    auto holdDatabase = [&held] {
        DataBaseWrap::instance(QStringLiteral("base"))->postSql([&held](ktDataBase *) { held.acquire(); });
    };
    // Frees the blocked job when a failing check returns early, since otherwise the database would
    // stay blocked. It is declared after the semaphore and so is destroyed before it. One job
    // needs one permit; the eight released here are more than enough.
    struct Release
    {
        QSemaphore &held;
        ~Release() { held.release(8); }
    } release{held};
    QList<KTEquipment *> first{DeviceTableTest::foundRow(QStringLiteral("first-a"), QStringLiteral("10.2.0.1"), false),
                               DeviceTableTest::foundRow(QStringLiteral("first-b"), QStringLiteral("10.2.0.2"), false)};
    QList<KTEquipment *> second{DeviceTableTest::foundRow(QStringLiteral("second"), QStringLiteral("10.2.0.3"), false)};
    QSignalSpy stopped(m_page, &widget_device_table::StopWaitForDialgRequest);
    // Held first, both batches queue behind the blocking job. Held between the two calls instead,
    // the first batch is stored and answered while the second still waits.
    if (!firstAnswered)
        holdDatabase();
    m_page->addFoundDevices(first, QPoint(10, 10));
    if (firstAnswered)
        holdDatabase();
    m_page->addFoundDevices(second, QPoint(10, 10));
    // Two devices in the list show that the first answer has reached the page. Only then may the
    // second batch go on, or the case would not differ from the other one.
    if (firstAnswered)
        QTRY_COMPARE_WITH_TIMEOUT(m_devices->deviceList().size(), 2, 20000);
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->storingDevices(), 20000);
    QStringList names;
    for (DeviceIteminfo *device : m_devices->deviceList())
        names << device->Name;
    names.sort();
    QCOMPARE(names, (QStringList{"first-a", "first-b", "second"}));
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TDevice")), 3);
    // Three devices with foundRow's default of two channels each.
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TGroupChannel")), 6);
    // The wait ends once, with the last batch.
    QCOMPARE(stopped.count(), 1);
    qDeleteAll(first);
    qDeleteAll(second);
}

// The dialog's answer re-sorts the list, so row 0 changes from dev00 to dev02 before the edit is
// applied. If the page looked up the row again, the names would be dev00, dev01 and renamed;
// expected are dev01, dev02 and renamed.
void tst_Widget_Device_Table::modifyActsOnTheClickedDevice()
{
    addStored(3);
    const int row = 0;
    DeviceIteminfo *clicked = m_devices->deviceAt(row);
    // The ID stays with the device wherever sorting moves it, so it is what the check after the
    // dialog uses.
    const qulonglong id = clicked->ID;
    m_answer = [this](QWidget *content, QObject **result) {
        // The list re-sorts while the dialog is open.
        m_devices->sort(2, Qt::DescendingOrder);
        auto *form = qobject_cast<Widget_Device_Add *>(content);
        form->m_pDeviceName->setText(QStringLiteral("renamed"));
        // Fills in the dialog's session, which is then handed to the page as the result together
        // with the accepting code 1.
        form->addDevice();
        *result = form->session();
        return 1;
    };
    m_page->ModifyInfo(row);
    QCOMPARE(m_titles, QStringList{LanguageTable::text(613)});
    QCOMPARE(m_devices->findDeviceById(id)->Name, QStringLiteral("renamed"));
    QStringList names;
    for (DeviceIteminfo *device : m_devices->deviceList())
        names << device->Name;
    names.sort();
    QCOMPARE(names, (QStringList{"dev01", "dev02", "renamed"}));
}

// The same re-sort as for modifying, but during the delete question. ID and name are noted
// beforehand because the device can't be read once it is deleted.
void tst_Widget_Device_Table::deleteActsOnTheClickedDevice()
{
    addStored(3);
    const qulonglong id = m_devices->deviceAt(0)->ID;
    const QString name = m_devices->deviceAt(0)->Name;
    m_answer = [this](QWidget *, QObject **) {
        m_devices->sort(2, Qt::DescendingOrder);
        // In the question dialogs 0 means yes: the deletion goes ahead here, and in the reconnect
        // test 0 connects while -1 does not.
        return 0;
    };
    QSignalSpy stopped(m_page, &widget_device_table::StopWaitForDialgRequest);
    m_page->deleteInfo(0);
    QCOMPARE(m_titles, QStringList{LanguageTable::text(610)});
    QCOMPARE(m_devices->findDeviceById(id), static_cast<DeviceIteminfo *>(nullptr));
    QCOMPARE(m_devices->deviceList().size(), 2);
    for (DeviceIteminfo *device : m_devices->deviceList())
        QVERIFY(device->Name != name);
    // The device leaves the list during the call, but its database rows go later, so the count
    // below has to wait for the signal.
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TDevice")), 2);
}

// Sorting can be asked for through the page or through the view, and both are tried. Column 2 does
// sort: descending, it brings dev02 to the top.
void tst_Widget_Device_Table::otherColumnsDoNotSort()
{
    addStored(3);
    m_page->sortByColumnRes(2);
    QCOMPARE(m_devices->deviceAt(0)->Name, QStringLiteral("dev00"));
    m_page->tableView()->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(m_devices->deviceAt(0)->Name, QStringLiteral("dev02"));
    // dev02 stays on top as the mark: an ascending sort by one of these columns that fell back to
    // the names would bring dev00 up again.
    for (int column : {0, 1, 7, 8, 9, 10}) {
        m_page->sortByColumnRes(column);
        m_page->tableView()->sortByColumn(column, Qt::AscendingOrder);
        QCOMPARE(m_devices->deviceAt(0)->Name, QStringLiteral("dev02"));
    }
}

// Starts from a logged-out device and asks twice: after -1 it must stay without a connection,
// after 0 it must have one. Both questions are shown, hence two equal titles.
void tst_Widget_Device_Table::reconnectAsksWithItsTexts()
{
    addStored(1);
    DeviceIteminfo *device = m_devices->deviceAt(0);
    device->logout(false);
    QVERIFY(device->m_conn == nullptr);
    m_answer = [](QWidget *, QObject **) { return -1; };
    m_page->reconnectSlot(0);
    QVERIFY(device->m_conn == nullptr);
    QStringList asked;
    // Collects the label texts while the dialog's content exists; after the call the widget may be
    // gone.
    m_answer = [&asked](QWidget *content, QObject **) {
        for (const QLabel *label : content->findChildren<QLabel *>())
            asked << label->text();
        return 0;
    };
    m_page->reconnectSlot(0);
    QCOMPARE(m_titles, (QStringList{"Connect Device", "Connect Device"}));
    // Drops the answer that refers to the local list before the next check, which may leave the
    // function.
    m_answer = [](QWidget *, QObject **) { return 0; };
    QVERIFY2(asked.contains(QStringLiteral("Connect to this device again?")), qPrintable(asked.join(QLatin1Char('|'))));
    QVERIFY(device->m_conn != nullptr);
}

// Steps one device through the choices. FactoryType 3 opens the ONVIF window without a dialog;
// FactoryType 0 with kind 7 only shows a dialog, once for each call; FactoryType 0 with kind 3
// opens the web page.
void tst_Widget_Device_Table::remoteSettingByVendorAndKind()
{
    addStored(1);
    DeviceIteminfo *device = m_devices->deviceAt(0);
    device->FactoryType = 3;
    device->m_DevKind = 7;
    m_page->RemoteSetting(0);
    QVERIFY(m_page->onvifWindow() != nullptr);
    QVERIFY(m_page->onvifWindow()->deviceText().contains(device->Name));
    ktRemoteParameterSetting *first = m_page->onvifWindow();
    m_page->RemoteSetting(0);
    // The second call must reuse the open window and not make another.
    QCOMPARE(m_page->onvifWindow(), first);
    QVERIFY(m_titles.isEmpty());
    m_page->closeRemoteWindows();
    QVERIFY(m_page->onvifWindow() == nullptr);
    device->FactoryType = 0;
    m_page->RemoteSetting(0);
    m_page->RemoteSetting(0);
    QCOMPARE(m_titles.size(), 2);
    QVERIFY(m_page->webPage() == nullptr);
    device->m_DevKind = 3;
    m_page->RemoteSetting(0);
    QVERIFY(m_page->webPage() != nullptr);
    m_page->closeRemoteWindows();
}

// The fits column tells whether the columns should fill the view exactly or go beyond it and
// scroll. The long name is tried at 1400, 1150 and 800 pixels to cover both outcomes.
void tst_Widget_Device_Table::columnsFitHeadersAndNames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits");
    const QString longName = QStringLiteral("Loading Dock Camera North Gate");
    QTest::newRow("wide table, short names") << 1400 << "dev01" << true;
    QTest::newRow("wide table, long name") << 1400 << longName << true;
    QTest::newRow("just wide enough, long name") << 1150 << longName << true;
    QTest::newRow("narrow table scrolls, the name whole") << 800 << longName << false;
}

void tst_Widget_Device_Table::columnsFitHeadersAndNames()
{
    QFETCH(int, width);
    QFETCH(QString, name);
    QFETCH(bool, fits);
    // The skin's header and cell paddings are what the widths must hold.
    qApp->setStyleSheet(DeviceTableTest::skinSheet());
    addStored(3);
    m_devices->deviceAt(1)->Name = name;
    // The name was written straight into the device, which tells the view nothing; the refresh
    // makes it take in the new text.
    m_devices->refreshRows(0);
    m_page->resize(width, 400);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    QTableView *view = m_page->tableView();
    QHeaderView *header = view->horizontalHeader();
    const auto total = [header] {
        int sum = 0;
        for (int c = 0; c < header->count(); ++c)
            sum += header->sectionSize(c);
        return sum;
    };
    // The widths may settle only after the page is shown and resized, so both comparisons are
    // retried. An exact match means neither an empty strip at the right nor a scroll bar.
    if (fits)
        QTRY_COMPARE(total(), view->viewport()->width());
    else
        QTRY_VERIFY(total() > view->viewport()->width());

    // Every header shows its whole text; the sorted one its arrow beside it.
    for (int c = 0; c < header->count(); ++c) {
        const int text = header->fontMetrics().horizontalAdvance(
            m_devices->headerData(c, Qt::Horizontal).toString());
        QVERIFY2(header->sectionSize(c) > text, qPrintable(QString::number(c)));
    }
    const int sorted = header->sortIndicatorSection();
    QCOMPARE(sorted, int(KTEquipmentModel::NameColumn));
    // Describes the sorted header section to the style, which then tells where it would draw the
    // arrow. The section's real position and size are needed for the rectangle to be comparable
    // with the text.
    QStyleOptionHeader arrow;
    arrow.initFrom(header);
    arrow.state |= QStyle::State_Horizontal;
    arrow.orientation = Qt::Horizontal;
    arrow.sortIndicator = QStyleOptionHeader::SortDown;
    arrow.rect = QRect(header->sectionViewportPosition(sorted), 0, header->sectionSize(sorted), header->height());
    const QRect arrowRect = header->style()->subElementRect(QStyle::SE_HeaderArrow, &arrow, header);
    const int text = header->fontMetrics().horizontalAdvance(m_devices->headerData(sorted, Qt::Horizontal).toString());
    // Right end of a centred text. A section starting at 100, 200 wide, with a text of 80 gives
    // 100 + (200 + 80) / 2 = 240, and the arrow must begin to the right of that.
    const int textRight = arrow.rect.left() + (arrow.rect.width() + text) / 2;
    QVERIFY2(textRight < arrowRect.left(), qPrintable(QStringLiteral("text ends at %1, arrow starts at %2")
                                                          .arg(textRight).arg(arrowRect.left())));
    // The name is not shortened, and the empty P2P id column stays narrow.
    const int nameWidth = view->fontMetrics().horizontalAdvance(name);
    // Asks for more than six pixels beyond the bare text, since cell padding takes part of the
    // column and the name would otherwise be cut.
    QVERIFY2(view->columnWidth(KTEquipmentModel::NameColumn) > nameWidth + 6,
             qPrintable(QStringLiteral("%1 for %2").arg(view->columnWidth(KTEquipmentModel::NameColumn)).arg(nameWidth)));
    // Without content the column may take only what its header needs, or 35 pixels if that is
    // more, leaving the space to the names.
    QVERIFY(view->columnWidth(KTEquipmentModel::P2pIdColumn)
            <= qMax(header->sectionSizeHint(KTEquipmentModel::P2pIdColumn), 35));
    QVERIFY(view->columnWidth(KTEquipmentModel::P2pIdColumn) < view->columnWidth(KTEquipmentModel::NameColumn));
    // The style sheet belongs to the whole application, so it is taken off again for the tests
    // that follow.
    qApp->setStyleSheet(QString());
}

// Puts the device into a fixed login state, compares the model's tool tip text with the device's
// own status text, and then brings up the tip in the view by two kinds of event.
void tst_Widget_Device_Table::statusIconToolTipTellsTheLoginStatus()
{
    addStored(1);
    DeviceIteminfo *device = m_devices->deviceAt(0);
    device->logout(false);
    // Written after the logout, so that whatever the logout leaves in these fields is replaced by
    // the state under test.
    device->m_bOnline = false;
    device->m_LoginStatus = 5;
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    QTableView *view = m_page->tableView();
    // The cell's rectangle is in viewport coordinates and is read after the window is exposed,
    // when the rows have their places.
    const QRect cell = view->visualRect(m_devices->index(0, KTEquipmentModel::StatusColumn));
    // The words of the modify dialog's login status line.
    QCOMPARE(m_devices->index(0, KTEquipmentModel::StatusColumn).data(Qt::ToolTipRole).toString(),
             device->loginStatusText());
    QCOMPARE(device->loginStatusText(), LanguageTable::text(305));
    // Moving the mouse over the icon shows it, without a button held.
    QTest::mouseMove(view->viewport(), cell.center());
    QTRY_COMPARE(QToolTip::text(), LanguageTable::text(305));
    QToolTip::hideText();
    // So does resting on the cell.
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(view->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), LanguageTable::text(305));
    QToolTip::hideText();
}

QTEST_MAIN(tst_Widget_Device_Table)
#include "tst_widget_device_table.moc"
