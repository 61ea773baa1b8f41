// The real client's attendance personnel on devsim's demo recorders, driven
// with the real pointer and keyboard: the live attendance screen's set-up
// button opens the AI configuration window at its attendance tab on the
// personnel page of the screen's recorder, which asks that recorder once for
// the face ids of every group and once for every face and stores the rows;
// Obtain for the second AI recorder replaces them. Checked rows export to a
// workbook of seven columns; a name changed in the face dialog reaches the
// recorder, the row and its stored row; a deleted face leaves the recorder
// and the list is read again. A person's corrections: an entry over three
// dates added, rewritten (the panel turns) and another deleted leave exactly
// that entry stored, and the calculation page shows the leave.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/probedinput.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/xlsxcells.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Qt Test runs these slots in the order they are declared, against one client process, one
// recorder simulator and one database, so a slot builds on the page, stored rows and members that
// earlier slots left. A step reads a widget's rectangle from the probe, clicks or types there,
// then waits until the effect shows. Effects are compared in up to three places: the simulator's
// face store and request log, the table on the screen, and rows of base.db. Requests are cleared
// just before an action where a slot counts them afterwards, so the counts cover that action
// alone.
const QString clientPassword = QStringLiteral("Person#2060");
const QString liveRecorder = QStringLiteral("nvr16");
const QString officeRecorder = QStringLiteral("dvr4");
const QString liveName = QStringLiteral("Warehouse NVR");
const QString officeName = QStringLiteral("Front Office DVR");
const QString page = QStringLiteral("personnelManagementPage");
const QString calculationPage = QStringLiteral("m_AttandanceCalculationPage");
const QString leaveType = QStringLiteral("Personal");
const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The demo's two AI recorders, as the demo runs them.
QJsonObject config()
{
    // Starts from the small demo and replaces its device list with a filtered copy. The other
    // settings of the demo pass through unchanged, and the kept recorders stay in the demo's own
    // order.
    QJsonObject demo = DemoConfig::small(160, 160);
    QJsonArray kept;
    for (const QJsonValue &value : demo.value(QLatin1String("devices")).toArray()) {
        QJsonObject device = value.toObject();
        const QString id = device.value(QLatin1String("id")).toString();
        if (id != liveRecorder && id != officeRecorder)
            continue;
        // Removing a key that a device lacks does nothing, so one list of names serves both
        // recorders whichever of these sections each one has.
        for (const char *key : {"channel_info", "occupancy", "pictures", "logs", "channel_names", "p2p_id", "iot_id"})
            device.remove(QLatin1String(key));
        kept.append(device);
    }
    demo.insert(QStringLiteral("devices"), kept);
    return demo;
}

} // namespace

// Holds everything the slots share. The first slot finds the live recorder's database id and the
// second the office recorder's. From the second slot on the personnel page lists the office
// recorder, which the export, rename, delete and corrections slots take for granted. The
// corrections slot then leaves the person and the dates that the calculation slot reads, so a slot
// moved or run alone lacks its starting state.
class tst_AttendancePersonnelClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void setupButtonLoadsTheScreensRecorder();
    void obtainForAnotherRecorderReplacesTheRows();
    void checkedRowsExportAsSevenColumns();
    void modifiedNameReachesRecorderRowAndStore();
    void deletedFaceLeavesRecorderAndListReloads();
    void correctionsAddedRewrittenAndDeleted();
    void calculationShowsTheLeave();

private:
    bool startClient();
    // Visibility and rectangle come from one probe answer, so they describe the same moment. A
    // hidden widget gives false without a click being sent.
    bool clickPath(const QString &path)
    {
        const QJsonObject w = m_probe.widget(path);
        return w.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(w).center());
    }
    bool focusMain()
    {
        // Without a window manager a closed pop-up leaves the keyboard with
        // no window.
        const QString main = m_driver.findWindow("1920x10");
        // With --sync xdotool returns only after the window has the focus, so a key sent next
        // cannot arrive before it.
        return !main.isEmpty() && m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), main});
    }
    // Steps a combo box with the keyboard until it shows text.
    bool chooseInCombo(const QString &path, const QString &text);
    QJsonArray requests(const QString &device, bool clear = false)
    {
        return m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", clear}}).value("requests").toArray();
    }
    // The personnel page's requests of one type (the live screen's own
    // reads of the same kind left out).
    QList<QJsonObject> sent(const QString &device, const QString &msgType)
    {
        // Both conditions must hold: the message type, and a MsgId that begins with the page's
        // prefix. The result holds the data objects alone, so callers read GrpId or FacesId from
        // them directly, in the order the simulator reports the requests.
        QList<QJsonObject> found;
        for (const QJsonValue &r : requests(device)) {
            const QString msgId = r.toObject().value("data").toObject().value("MsgId").toString();
            if (r.toObject().value("msgType").toString() == msgType
                && msgId.startsWith(QLatin1String("PersonnelManagement_")))
                found << r.toObject().value("data").toObject();
        }
        return found;
    }
    QJsonArray storeFaces(const QString &device)
    {
        // Asks the simulator anew on each call, so a wait that calls it sees the recorder's
        // present faces. The device is the configuration id such as dvr4, not the name shown in
        // the client.
        return m_devsim.control({{"cmd", "ai_store"}, {"device", device}}).value("faces").toArray();
    }
    QJsonArray rows() { return m_probe.cells(page + QStringLiteral("/PersonTable")); }
    QString cellText(const QJsonArray &table, int row, int column)
    {
        // QJsonArray::at gives an undefined value outside its range, so a row or column that does
        // not exist reads as empty text instead of ending the test.
        return table.at(row).toArray().at(column).toObject().value("text").toString();
    }
    QRect cellRect(const QJsonArray &table, int row, int column)
    {
        return WidgetProbeClient::rectOf(table.at(row).toArray().at(column).toObject());
    }
    // One of the three buttons of a person's row: modify, corrections, delete.
    bool clickRowButton(int row, int button);
    bool clickCheck(const QString &table, int row)
    {
        const QRect box = cellRect(m_probe.cells(table), row, 0);
        // The click lands 10 pixels in from the left edge of column 0, at half the row's height.
        // It toggles the box, so a second call on the same row clears it again.
        return !box.isEmpty() && m_screen.click(QPoint(box.left() + 10, box.center().y()));
    }
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        // Values become text whatever their SQL type, which is why counts are compared with
        // strings such as "1". A NULL turns into an empty string.
        for (const QVariant &v : m_db.column(QStringLiteral("base.db"), sql, values))
            out << v.toString();
        return out;
    }
    bool waitIdle()
    {
        // True as soon as no waiting dialog is visible, so also when none has opened yet. Callers
        // therefore wait first for a result such as the row count, and use this to let the rest of
        // the work finish.
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    bool keysOn(const QString &editor, const QStringList &keys)
    {
        // The click 8 pixels in from the left edge picks the editor's first section, the hours of
        // a time editor. All keys go out in one xdotool call, so nine "Up" keys raise the hour by
        // nine.
        const QRect r = WidgetProbeClient::rectOf(m_probe.widget(editor));
        return !r.isEmpty() && m_screen.click(QPoint(r.left() + 8, r.center().y()))
            && m_driver.xdotool(QStringList{QStringLiteral("key")} + keys);
    }
    // The calendar of the corrections panel: its day buttons in grid order.
    QList<QRect> dayCells(QStringList *texts);
    QRect dayCell(const QDate &date);
    bool saveAs(const QString &path);
    // Types the day into a date editor's last section.
    bool typeDay(const QString &editor, int day);

    // The order of these members matters: the driver takes m_x, and the screen takes the driver,
    // m_x and the path of m_dir, as the probe does too. Members are initialised in declaration
    // order and destroyed in reverse, so the folder must stay first to exist before its users and
    // to be removed after them.
    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    ClientDatabases m_db;
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_config = config();
    // The client's own numbers for the two recorders, read back from TPersonnelManagement once
    // rows are stored. They are unrelated to the configuration ids, and stay 0 until the first two
    // slots have run.
    qlonglong m_liveDeviceId = 0;
    qlonglong m_officeDeviceId = 0;
    int m_personId = 0;
    QString m_personName;
    // The three dates of the corrections entry in rising order, all in one month. Empty until the
    // corrections slot has chosen them, and the calculation slot fails at once if they still are.
    QList<QDate> m_dates;
};

void tst_AttendancePersonnelClient::initTestCase()
{
    // A skip inside initTestCase skips every test slot as well, so a machine without the tools
    // reports a skip and not a row of failures.
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    // Loaded before any comparison, because the slots look up expected captions and notices by
    // text number instead of spelling them out. ZELVO_SOURCE_DIR has to name the source tree.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QCOMPARE(m_config.value("devices").toArray().size(), 2);
    // The simulator runs and its devices are installed before the client starts, because
    // startClient waits for a login on both recorders and would otherwise run into its timeout.
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("personnel.json")), &error),
             qPrintable(error));
    // The office recorder keeps at least 40 faces in its two groups.
    QVERIFY(storeFaces(officeRecorder).size() >= 40);
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // A leave type with two sub-types, as the leave page stores them.
    m_db.column(QStringLiteral("base.db"), QStringLiteral("INSERT INTO TAttendanceLeaveSetting (Leave_Type) VALUES (?)"),
                {leaveType});
    // The order of insertion counts: "Family" gets the lower ID, and the corrections dialog is
    // later expected to open with it as the chosen sub-type.
    for (const QString &sub : {QStringLiteral("Family"), QStringLiteral("Sick")})
        m_db.column(QStringLiteral("base.db"), QStringLiteral("INSERT INTO TAttendanceType (L_Type, Type) VALUES (?, ?)"),
                    {leaveType, sub});
    QCOMPARE(column(QStringLiteral("SELECT Type FROM TAttendanceType ORDER BY ID")),
             (QStringList{QStringLiteral("Family"), QStringLiteral("Sick")}));
}

bool tst_AttendancePersonnelClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    // Registration comes first and sets the password that the login then uses. The main window is
    // waited for only after both have been typed.
    if (!m_driver.typeRegistration(clientPassword) || !m_driver.typeLogin(clientPassword))
        return false;
    if (!QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000)))
        return false;
    m_probe.reset();
    // A recorder counts as ready once the simulator reports at least one login from the client.
    // Both must be ready before a slot runs, since each of them is asked for faces later.
    const auto ready = [&](const QString &device) {
        return m_devsim.control({{"cmd", "sessions"}, {"device", device}}).value("logins").toInt() > 0;
    };
    return QTest::qWaitFor([&] { return ready(liveRecorder) && ready(officeRecorder); }, TestTimeScale::ms(60000));
}

void tst_AttendancePersonnelClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AttendancePersonnelClient::cleanup()
{
    // Runs after each slot. Clearing the notices lets a later slot's check that no failure was
    // announced judge that slot alone.
    m_screen.grabOnFailure();
    m_probe.clearNotices();
}

bool tst_AttendancePersonnelClient::chooseInCombo(const QString &path, const QString &text)
{
    // The text is read from the probe on each call, so the same test serves for the early return
    // and for the wait after each key.
    const auto shown = [&] { return m_probe.text(path) == text; };
    if (shown())
        return true;
    // A click gives the box the keyboard (its list opens; Escape closes it).
    if (!clickPath(path) || !m_driver.key(QStringLiteral("Escape")) || !focusMain())
        return false;
    // From entry i the keys visit i+1, i+2, i+1, i and i-1, so the text is found up to two entries
    // below the start or one above it. In a list of two with the second chosen, the Down keys
    // change nothing and the first Up reaches the other. Each key gets up to two seconds, scaled,
    // before the next is sent.
    for (const QString &key : {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Up"),
                               QStringLiteral("Up"), QStringLiteral("Up")}) {
        if (!m_driver.key(key))
            return false;
        if (QTest::qWaitFor(shown, TestTimeScale::ms(2000)))
            return true;
    }
    return false;
}

bool tst_AttendancePersonnelClient::clickRowButton(int row, int button)
{
    // Three 25-pixel buttons 5 pixels apart in the middle of the last column.
    const QRect cell = cellRect(rows(), row, 8);
    if (cell.isEmpty())
        return false;
    // The buttons and gaps take 3 * 25 + 2 * 5 = 85 pixels and the rest is split evenly. In a cell
    // 105 pixels wide the first button starts 10 pixels in. A step of 30 is one button and one
    // gap, and 12 is about half a button, so the clicks land 22, 52 and 82 pixels from the cell's
    // left edge.
    const int left = cell.left() + (cell.width() - 2 * 5 - 3 * 25) / 2;
    const QPoint at(left + button * 30 + 12, cell.center().y());
    return m_screen.moveTo(at) && m_screen.click(at);
}

QList<QRect> tst_AttendancePersonnelClient::dayCells(QStringList *texts)
{
    QList<QPair<QRect, QString>> cells;
    for (const QJsonValue &b :
         m_probe.widgets(QStringLiteral("m_ptransWidget/m_pFrameDate/*"), QStringLiteral("KtCalendarButton")))
        cells.append({WidgetProbeClient::rectOf(b.toObject()), b.toObject().value("text").toString()});
    // The probe's order need not be the grid's order, so the buttons are sorted by top edge and
    // then by left edge. This gives reading order as long as the buttons of one week share the
    // same top.
    std::sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QList<QRect> rects;
    // Rectangles and texts are filled in step, so an index found in one is valid in the other. The
    // texts are appended, so the caller has to pass an empty list.
    for (const auto &c : cells) {
        rects << c.first;
        texts->append(c.second);
    }
    return rects;
}

QRect tst_AttendancePersonnelClient::dayCell(const QDate &date)
{
    // The shown month's first day is the grid's first "1": the days before
    // it are the previous month's last ones.
    QStringList texts;
    const QList<QRect> cells = dayCells(&texts);
    const int first = texts.indexOf(QStringLiteral("1"));
    // Six weeks of seven days must be there, otherwise the calendar is not fully shown and the
    // empty rectangle tells the caller so.
    if (cells.size() != 42 || first < 0)
        return QRect();
    // If the grid begins 29, 30, 1, then first is 2 and the 5th is at index 2 + 5 - 1 = 6. Only
    // the day number is used, so the date must belong to the month on show.
    return cells.value(first + date.day() - 1);
}

bool tst_AttendancePersonnelClient::saveAs(const QString &path)
{
    return typeIntoFileDialog(m_probe, m_screen, m_driver, path);
}

bool tst_AttendancePersonnelClient::typeDay(const QString &editor, int day)
{
    // "yyyy-M-d": a click on the year, two Tabs to the day, then its digits.
    const QRect r = WidgetProbeClient::rectOf(m_probe.widget(editor));
    // Year and month stay as the editor has them, so this gives the right date only within the
    // month already shown. Return commits the typed digits. The focus is set again after the click
    // so that the keys reach the main window.
    return !r.isEmpty() && m_screen.click(QPoint(r.left() + 8, r.center().y())) && focusMain()
        && m_driver.key(QStringLiteral("Tab")) && m_driver.key(QStringLiteral("Tab"))
        && m_driver.type(QString::number(day)) && m_driver.key(QStringLiteral("Return"));
}

void tst_AttendancePersonnelClient::setupButtonLoadsTheScreensRecorder()
{
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 16),
                30000);
    const QString screen = QStringLiteral("Face_Attendance");
    WAIT_VERIFY(m_probe.visible(screen + QStringLiteral("/m_pBtnSetup")), 30000);
    // The screen may open on another recorder, and every later check of this slot is about the
    // live one. The menu is used only when the label shows a different name.
    if (m_probe.text(screen + QStringLiteral("/m_pLabCustomName")) != liveName) {
        QVERIFY(clickPath(screen + QStringLiteral("/m_pLabCustomName")));
        QJsonObject menu;
        WAIT_VERIFY((menu = m_probe.widget(QStringLiteral("*"), QStringLiteral("ktPopMenuWidget"))).value("visible").toBool(),
                    20000);
        // Becomes true only if the menu lists the recorder and the click on it went through. A
        // missing entry thus fails here and not as a timeout on the label.
        bool offered = false;
        for (const QJsonValue &action : menu.value("actions").toArray()) {
            if (action.toObject().value("text").toString() == liveName)
                offered = m_screen.click(WidgetProbeClient::rectOf(action.toObject()).center());
        }
        QVERIFY(offered);
        WAIT_COMPARE(m_probe.text(screen + QStringLiteral("/m_pLabCustomName")), liveName, 20000);
    }
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 30000);
    // Emptied only after the waiting dialog has gone, as the last thing before the button is
    // pressed, so that the counts of 1 below belong to the set-up button's own page.
    requests(liveRecorder, true);
    QVERIFY(clickPath(screen + QStringLiteral("/m_pBtnSetup")));
    WAIT_VERIFY(m_probe.visible(page + QStringLiteral("/PersonTable")), 30000);
    QCOMPARE(m_probe.widget(QStringLiteral("Face_Config/tabWidget")).value("property.currentIndex").toInt(3), 3);
    QCOMPARE(m_probe.text(page + QStringLiteral("/comDevList")), liveName);

    // The ids are kept in the order of the recorder's store. The comparison with FacesId is by
    // array, so the client must ask for the faces in that same order.
    QJsonArray faceIds;
    for (const QJsonValue &face : storeFaces(liveRecorder))
        faceIds.append(face.toObject().value("Id"));
    WAIT_COMPARE(rows().size(), faceIds.size(), 30000);
    QVERIFY(waitIdle());
    // One read of the ids of every group, one of every face.
    const QList<QJsonObject> idReads = sent(liveRecorder, QStringLiteral("AI_getAddedFacesId"));
    const QList<QJsonObject> faceReads = sent(liveRecorder, QStringLiteral("AI_getAddedFacesById"));
    // On failure the message carries the first 3000 characters of the whole request log, including
    // requests that the page's filter leaves out.
    QVERIFY2(idReads.size() == 1 && faceReads.size() == 1,
             QJsonDocument(requests(liveRecorder)).toJson(QJsonDocument::Compact).left(3000).constData());
    QCOMPARE(idReads.first().value("GrpId").toArray(), (QJsonArray{1, 2, 3, 4}));
    QCOMPARE(faceReads.first().value("FacesId").toArray(), faceIds);

    // The rows are stored under the recorder's id, one per face.
    const QStringList devices = column(QStringLiteral("SELECT DISTINCT DeviceID FROM TPersonnelManagement"));
    // A single distinct id shows that nothing was stored for the other recorder so far. That id is
    // the only link between the recorder and its rows, so it is kept for later slots.
    QCOMPARE(devices.size(), 1);
    m_liveDeviceId = devices.first().toLongLong();
    QStringList stored = column(QStringLiteral("SELECT FACEID || '|' || FACENAME FROM TPersonnelManagement "
                                               "WHERE DeviceID = ? ORDER BY FACEID"),
                                {m_liveDeviceId});
    QStringList expected;
    for (const QJsonValue &face : storeFaces(liveRecorder))
        expected << QStringLiteral("%1|%2").arg(face.toObject().value("Id").toInt()).arg(face.toObject().value("Name").toString());
    // The query orders by number, so the expected list must too. Sorted as plain text, "10|..."
    // would come before "9|...". The part before the first bar is the id.
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        return a.section('|', 0, 0).toInt() < b.section('|', 0, 0).toInt();
    });
    QCOMPARE(stored, expected);
    QCOMPARE(cellText(rows(), 0, 2), expected.first().section('|', 1));
}

void tst_AttendancePersonnelClient::obtainForAnotherRecorderReplacesTheRows()
{
    QVERIFY(chooseInCombo(page + QStringLiteral("/comDevList"), officeName));
    // Cleared between choosing the recorder and pressing Obtain, so only the button's reads are
    // counted.
    requests(officeRecorder, true);
    QVERIFY(clickPath(page + QStringLiteral("/btnObtain")));
    const QJsonArray faces = storeFaces(officeRecorder);
    WAIT_COMPARE(rows().size(), faces.size(), 30000);
    QVERIFY(waitIdle());
    QCOMPARE(sent(officeRecorder, QStringLiteral("AI_getAddedFacesId")).size(), 1);
    QCOMPARE(sent(officeRecorder, QStringLiteral("AI_getAddedFacesById")).size(), 1);
    QCOMPARE(sent(officeRecorder, QStringLiteral("AI_getAddedFacesId")).first().value("GrpId").toArray(),
             (QJsonArray{1, 2}));
    // The office recorder's persons alone are listed.
    QStringList names;
    for (const QJsonValue &face : faces)
        names << face.toObject().value("Name").toString();
    QStringList listed;
    const QJsonArray shown = rows();
    for (int row = 0; row < shown.size(); ++row)
        listed << cellText(shown, row, 2);
    // The order of the rows is not at issue here, so both lists are sorted. A name that occurs
    // twice must still occur twice in both.
    names.sort();
    listed.sort();
    QCOMPARE(listed, names);
    // The live recorder's rows may still be stored, since Obtain is expected to replace the listed
    // rows only. Leaving out its id must give exactly one other, the office recorder's.
    const QStringList devices = column(QStringLiteral("SELECT DISTINCT DeviceID FROM TPersonnelManagement WHERE DeviceID <> ?"),
                                       {m_liveDeviceId});
    QVERIFY2(devices.size() == 1, qPrintable(column(QStringLiteral("SELECT DeviceID || '|' || COUNT(*) FROM TPersonnelManagement GROUP BY DeviceID")).join(',')));
    m_officeDeviceId = devices.first().toLongLong();
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TPersonnelManagement WHERE DeviceID = ?"), {m_officeDeviceId}),
             QStringList{QString::number(faces.size())});
}

void tst_AttendancePersonnelClient::checkedRowsExportAsSevenColumns()
{
    // Nothing checked: nothing to export.
    QVERIFY(clickPath(page + QStringLiteral("/btnExport")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1765)), 20000);
    // Checked after the notice has come: the client must answer with the notice in place of the
    // file dialog.
    QVERIFY(!m_probe.visible(QStringLiteral("fileNameEdit")));

    const QJsonArray shown = rows();
    // Rows 1 and 3 leave a gap between them, so an export that took a range or the first two rows
    // would be noticed. The names are read before the export for the comparison below.
    const QStringList picked{cellText(shown, 1, 2), cellText(shown, 3, 2)};
    QVERIFY(clickCheck(page + QStringLiteral("/PersonTable"), 1));
    QVERIFY(clickCheck(page + QStringLiteral("/PersonTable"), 3));
    // The folder's name has a dot of its own, and the typed file name has two. From
    // persons.2026.csv the client is expected to write persons.xlsx: the name is cut at its first
    // dot and given the workbook's ending, while the dot in staff.v2 must not be taken for the
    // cut.
    const QString folder = m_dir.filePath(QStringLiteral("staff.v2"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(clickPath(page + QStringLiteral("/btnExport")));
    QVERIFY(saveAs(folder + QStringLiteral("/persons.2026.csv")));
    const QString book = folder + QStringLiteral("/persons.xlsx");
    QMap<QString, QString> cells;
    // Read again while the client is still writing the file.
    WAIT_COMPARE((cells = XlsxCells::cells(book)).value("A1"), LanguageTable::text(157), 30000);
    // G is the seventh column, so a heading in G1 and none in H1 fix the width.
    QCOMPARE(cells.value("G1"), LanguageTable::text(1040));
    QVERIFY(!cells.contains("H1"));
    // The exported lines are numbered afresh: the first is 1 although it was the second row of the
    // list.
    QCOMPARE(cells.value("A2"), QStringLiteral("1"));
    QCOMPARE((QStringList{cells.value("B2"), cells.value("B3")}), picked);
    // Each person's sex is written out in words.
    QVERIFY(cells.value("D2") == LanguageTable::text(1017) || cells.value("D2") == LanguageTable::text(1018));
    // One heading and two persons fill rows 1 to 3, so anything in A4 would be an unchecked row.
    QVERIFY(!cells.contains("A4"));
    QVERIFY(!cells.contains("H2") && !cells.contains("H3"));
    // The two rows stay checked for the operator; clear them again.
    QVERIFY(clickCheck(page + QStringLiteral("/PersonTable"), 1));
    QVERIFY(clickCheck(page + QStringLiteral("/PersonTable"), 3));
}

void tst_AttendancePersonnelClient::modifiedNameReachesRecorderRowAndStore()
{
    const int row = 2;
    const QString before = cellText(rows(), row, 2);
    // The id is looked up by name before the change, because the name is about to differ and the
    // id is what still identifies the face on the recorder and in the store.
    int faceId = 0;
    for (const QJsonValue &face : storeFaces(officeRecorder)) {
        if (face.toObject().value("Name").toString() == before)
            faceId = face.toObject().value("Id").toInt();
    }
    QVERIFY(faceId > 0);
    QVERIFY(clickRowButton(row, 0));
    const QString nameEdit = QStringLiteral("m_pLineNameEditPage");
    WAIT_VERIFY(m_probe.visible(nameEdit), 30000);
    // The field must show the old name before anything is typed, otherwise the dialog could fill
    // it in late and overwrite the new text. Ctrl+A then makes the typing replace the old name
    // instead of adding to it.
    WAIT_COMPARE(m_probe.text(nameEdit), before, 20000);
    const QString renamed = QStringLiteral("Renamed Person");
    QVERIFY(m_screen.click(m_probe.centre(nameEdit)));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(renamed));
    WAIT_COMPARE(m_probe.text(nameEdit), renamed, 20000);
    QVERIFY(clickPath(QStringLiteral("m_pBtnSaveEditPage")));
    WAIT_VERIFY(!m_probe.visible(nameEdit), 30000);

    // Reads the store anew on each try. A face that has vanished gives an empty string, which
    // cannot equal the new name, so a lost face fails the wait.
    const auto onRecorder = [&] {
        for (const QJsonValue &face : storeFaces(officeRecorder)) {
            if (face.toObject().value("Id").toInt() == faceId)
                return face.toObject().value("Name").toString();
        }
        return QString();
    };
    WAIT_COMPARE(onRecorder(), renamed, 20000);
    WAIT_COMPARE(cellText(rows(), row, 2), renamed, 20000);
    WAIT_COMPARE(column(QStringLiteral("SELECT FACENAME FROM TPersonnelManagement WHERE DeviceID = ? AND FACEID = ?"),
                        {m_officeDeviceId, faceId}),
                 QStringList{renamed}, 20000);
    // Tested last, after the recorder, the row and the store have all been waited for, so that a
    // failure announced late in the save is still seen.
    QVERIFY(!m_probe.notices().contains(QStringLiteral("modify failed !")));
}

void tst_AttendancePersonnelClient::deletedFaceLeavesRecorderAndListReloads()
{
    const int before = rows().size();
    const int row = 4;
    const QString name = cellText(rows(), row, 2);
    int faceId = 0;
    for (const QJsonValue &face : storeFaces(officeRecorder)) {
        if (face.toObject().value("Name").toString() == name)
            faceId = face.toObject().value("Id").toInt();
    }
    QVERIFY(faceId > 0);
    // Emptied before the delete button is pressed, so that one deletion, one read of ids and one
    // read of faces are all that may follow.
    requests(officeRecorder, true);
    QVERIFY(clickRowButton(row, 2));
    const auto held = [&] {
        for (const QJsonValue &face : storeFaces(officeRecorder)) {
            if (face.toObject().value("Id").toInt() == faceId)
                return true;
        }
        return false;
    };
    // The recorder is checked first and the list second. The count falls by exactly one, for
    // example from 40 to 39, so a list reloaded only in part would not pass.
    WAIT_VERIFY(!held(), 20000);
    WAIT_COMPARE(rows().size(), before - 1, 30000);
    QVERIFY(waitIdle());
    // Read again from the recorder: the ids, then the faces without it.
    WAIT_COMPARE(sent(officeRecorder, QStringLiteral("AI_getAddedFacesById")).size(), 1, 20000);
    QCOMPARE(sent(officeRecorder, QStringLiteral("AI_deleteFaces")).size(), 1);
    QCOMPARE(sent(officeRecorder, QStringLiteral("AI_getAddedFacesId")).size(), 1);
    QVERIFY(!sent(officeRecorder, QStringLiteral("AI_getAddedFacesById")).first().value("FacesId").toArray().contains(faceId));
    const QJsonArray shown = rows();
    for (int r = 0; r < shown.size(); ++r)
        QVERIFY(cellText(shown, r, 2) != name);
    QVERIFY(!m_probe.notices().contains(LanguageTable::text(1549)));
}

void tst_AttendancePersonnelClient::correctionsAddedRewrittenAndDeleted()
{
    const int row = 1;
    m_personName = cellText(rows(), row, 2);
    const QStringList ids = column(QStringLiteral("SELECT ID FROM TPersonnelManagement WHERE DeviceID = ? AND FACENAME = ?"),
                                   {m_officeDeviceId, m_personName});
    // The ID here is the row's own key and not the recorder's face id. The corrections are stored
    // under it as personID, so the name has to match exactly one row.
    QCOMPARE(ids.size(), 1);
    m_personId = ids.first().toInt();
    QVERIFY(clickRowButton(row, 1));
    const QString dialog = QStringLiteral("m_ptransWidget");
    WAIT_VERIFY(m_probe.visible(dialog + QStringLiteral("/m_pFrameDate")), 30000);
    QCOMPARE(m_probe.text(QStringLiteral("m_ptransWidget/m_pLabTitle")), LanguageTable::text(767));
    WAIT_COMPARE(m_probe.text(dialog + QStringLiteral("/m_pComMainType")), leaveType, 20000);
    QCOMPARE(m_probe.text(dialog + QStringLiteral("/m_pComSubType")), QStringLiteral("Family"));

    // Three dates of this month, today the last where it can be.
    const QDate today = QDate::currentDate();
    // The calendar shows one month, so all three dates must fall in it. On the 15th they are the
    // 13th to the 15th. On the 1st or 2nd they are the 1st to the 3rd, and the last one then lies
    // in the future.
    const QDate first = today.day() >= 3 ? today.addDays(-2) : QDate(today.year(), today.month(), 1);
    m_dates = {first, first.addDays(1), first.addDays(2)};
    const QRect from = dayCell(m_dates.first());
    const QRect to = dayCell(m_dates.last());
    QVERIFY(!from.isEmpty() && !to.isEmpty());
    QVERIFY(m_screen.moveTo(from.center()));
    QVERIFY(m_screen.drag(from.center(), to.center()));
    // 09:00 to 18:00.
    QStringList nine;
    // The editors start at hour 0, so nine steps give 09:00 and the doubled list of eighteen gives
    // 18:00.
    for (int i = 0; i < 9; ++i)
        nine << QStringLiteral("Up");
    QVERIFY(keysOn(dialog + QStringLiteral("/m_pTimeStart"), nine));
    QVERIFY(keysOn(dialog + QStringLiteral("/m_pTimeEnd"), nine + nine));

    // Hidden buttons with the same caption are passed over. No match gives a null point, so
    // callers test isNull before they click.
    const auto buttonOf = [&](int textId) {
        for (const QJsonValue &b : m_probe.widgets(QStringLiteral("tablebtn"), QStringLiteral("QPushButton"))) {
            if (b.toObject().value("visible").toBool() && b.toObject().value("text").toString() == LanguageTable::text(textId))
                return WidgetProbeClient::rectOf(b.toObject()).center();
        }
        return QPoint();
    };
    // Ordering by ID keeps the entries in the order they were added. A rewritten entry keeps its
    // place, which is why the checks after the rewrite can look at index 0.
    const QString stored = QStringLiteral("SELECT StartTime || '|' || EndTime || '|' || MainType || '|' || SubType FROM "
                                          "TAttendanceFillCheck WHERE personID = ? ORDER BY ID");
    const auto entry = [&](const QDate &start, const QString &startTime, const QDate &end, const QString &endTime) {
        return start.toString(QStringLiteral("yyyy-MM-dd ")) + startTime + QLatin1Char('|')
            + end.toString(QStringLiteral("yyyy-MM-dd ")) + endTime + QStringLiteral("|") + leaveType
            + QStringLiteral("|Family");
    };
    // The position is taken once and used for all three saves, so the button has to stay in place
    // when the panel turns to rewriting.
    QPoint save = buttonOf(224);
    QVERIFY(!save.isNull());
    QVERIFY(m_screen.click(save));
    WAIT_COMPARE(column(stored, {m_personId}),
                 QStringList{entry(m_dates.first(), "09:00:00", m_dates.last(), "18:00:00")}, 20000);

    // A second entry on the first date alone.
    QVERIFY(m_screen.click(dayCell(m_dates.first()).center()));
    QVERIFY(m_screen.click(save));
    WAIT_COMPARE(column(stored, {m_personId}).size(), 2, 20000);
    const QString table = QStringLiteral("m_pTableView");
    // The store is waited for first and the table second, so the cell read for the edit button
    // belongs to the complete list.
    WAIT_COMPARE(m_probe.cells(table).size(), 2, 20000);

    // The first entry rewritten: its edit button turns the panel over.
    const QRect edit = cellRect(m_probe.cells(table), 0, 2);
    QVERIFY(!edit.isEmpty());
    QVERIFY(m_screen.moveTo(edit.center()));
    QVERIFY(m_screen.click(edit.center()));
    // The turning picture is first waited for and only then awaited to go. Without the first wait
    // the second would pass before the turn had begun, and the keys would go to a covered panel.
    WAIT_VERIFY(m_probe.visible(QStringLiteral("*"), QStringLiteral("ktTransformWidget")), 20000);
    WAIT_COMPARE(m_probe.text(dialog + QStringLiteral("/m_pLabTitle")), LanguageTable::text(1010), 20000);
    QVERIFY(m_probe.visible(dialog + QStringLiteral("/m_pBtnBack")));
    // The turning picture lies over the panel until the turn is over.
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("ktTransformWidget")), 20000);
    // The end an hour later.
    QVERIFY(keysOn(dialog + QStringLiteral("/m_pTimeEnd"), {QStringLiteral("Up")}));
    // The calendar was last used to pick the first date alone, yet the entry must keep its three
    // dates and its start. The panel therefore has to take its values from the entry being
    // rewritten, with just the end moved from 18:00 to 19:00.
    QVERIFY(m_screen.click(save));
    WAIT_COMPARE(column(stored, {m_personId}).value(0), entry(m_dates.first(), "09:00:00", m_dates.last(), "19:00:00"),
                 20000);
    QCOMPARE(column(stored, {m_personId}).size(), 2);

    // The other entry checked and deleted: the rewritten one alone stays,
    // and the panel still rewrites it.
    QVERIFY(clickCheck(table, 1));
    QVERIFY(clickPath(QStringLiteral("m_pBtnDelete")));
    WAIT_COMPARE(column(stored, {m_personId}),
                 QStringList{entry(m_dates.first(), "09:00:00", m_dates.last(), "19:00:00")}, 20000);
    WAIT_COMPARE(m_probe.cells(table).size(), 1, 20000);
    QCOMPARE(m_probe.text(dialog + QStringLiteral("/m_pLabTitle")), LanguageTable::text(1010));
    // Counts without a person, so an entry stored by mistake under another id would show up here.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TAttendanceFillCheck")), QStringList{"1"});

    const QPoint cancel = buttonOf(755);
    QVERIFY(!cancel.isNull());
    QVERIFY(m_screen.click(cancel));
    WAIT_VERIFY(!m_probe.visible(dialog + QStringLiteral("/m_pFrameDate")), 20000);
}

void tst_AttendancePersonnelClient::calculationShowsTheLeave()
{
    QVERIFY(!m_dates.isEmpty());
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 19),
                30000);
    QList<QJsonObject> tabs;
    // The tab buttons are collected anew on each try and assigned inside the condition, so after
    // the wait the list holds the very five that satisfied it. Hidden buttons are not counted.
    WAIT_VERIFY((tabs = [&] {
                    QList<QJsonObject> shown;
                    for (const QJsonValue &tab : m_probe.widgets(QStringLiteral("tabbutton"), QStringLiteral("QPushButton")))
                        if (tab.toObject().value("visible").toBool())
                            shown << tab.toObject();
                    return shown;
                }()).size() == 5,
                30000);
    // Sorted from top to bottom, as the probe's order need not match the screen. The last is then
    // the lowest tab, the one that leads to the calculation.
    std::sort(tabs.begin(), tabs.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).top() < WidgetProbeClient::rectOf(b).top();
    });
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(tabs.last()).center()));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AttendanceCalculation")), 30000);

    QVERIFY(clickPath(QStringLiteral("AttendanceCalculation")));
    WAIT_VERIFY(m_probe.visible(calculationPage + QStringLiteral("/btnSearch")), 30000);
    QVERIFY(chooseInCombo(calculationPage + QStringLiteral("/comboBox"), officeName));
    const QString start = calculationPage + QStringLiteral("/StartDateTimeEdit");
    const QString end = calculationPage + QStringLiteral("/EndDateTimeEdit");
    // Qt gives the line edit inside a date editor the name qt_spinbox_lineedit, so the shown text
    // is read there. The format has no leading zeros, so the 5th reads as 5 and not 05.
    const auto shownDate = [&](const QString &editor, const QDate &date) {
        return m_probe.text(editor + QStringLiteral("/qt_spinbox_lineedit")) == date.toString(QStringLiteral("yyyy-M-d"));
    };
    // The end is typed only if it differs, as it does early in the month when the last date is
    // still to come. Only the day is typed, which suffices because the dates lie in the current
    // month.
    if (!shownDate(end, m_dates.last()))
        QVERIFY(typeDay(end, m_dates.last().day()));
    WAIT_VERIFY(shownDate(end, m_dates.last()), 20000);
    QVERIFY(typeDay(start, m_dates.first().day()));
    WAIT_VERIFY(shownDate(start, m_dates.first()), 20000);

    QVERIFY(clickPath(calculationPage + QStringLiteral("/btnSearch")));
    const int persons = int(column(QStringLiteral("SELECT COUNT(*) FROM TPersonnelManagement WHERE DeviceID = ?"),
                                   {m_officeDeviceId})
                                .value(0)
                                .toInt());
    const QString table = calculationPage + QStringLiteral("/AttendanceTable");
    // One row for each person and date: with 39 persons and three dates the table must reach 117
    // rows. The count is taken from the store, so it already allows for the deleted face.
    WAIT_COMPARE(m_probe.cells(table).size(), persons * 3, 60000);
    QVERIFY(waitIdle());
    // The person's three dates: the entry starts on the first and ends on
    // the last, where the calculation counts it as leave of its sub-type.
    QStringList days;
    for (const QJsonValue &row : m_probe.cells(table)) {
        const QJsonArray cells = row.toArray();
        if (cells.at(2).toObject().value("text").toString() != m_personName)
            continue;
        // Date, sub-type and leave mark are joined with bars, so an empty sub-type still leaves
        // its bar, as in "|no leave". The list is compared in table order, so the person's dates
        // must come in rising order.
        days << cells.at(3).toObject().value("text").toString() + QLatin1Char('|')
                + cells.at(8).toObject().value("text").toString() + QLatin1Char('|')
                + cells.at(9).toObject().value("text").toString();
    }
    const auto day = [](const QDate &date, const QString &leave) {
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('|') + leave;
    };
    QCOMPARE(days, (QStringList{day(m_dates.at(0), QStringLiteral("Family|leave")),
                                day(m_dates.at(1), QStringLiteral("|no leave")),
                                day(m_dates.at(2), QStringLiteral("Family|leave"))}));
}

// Supplies the main function with a QApplication and runs the slots. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_AttendancePersonnelClient)
#include "tst_attendancepersonnelclient.moc"
