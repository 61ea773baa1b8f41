// The real client's attendance rules tab (tab 3 of the AI configuration
// window, page 18), driven as an operator drives it, with the real pointer
// and keyboard: the basic rules saved (their row and the confirmation) and
// refused when the times run backwards; on the overtime page two levels
// switched on, one real drag of Monday's level 1 end by two columns, the
// weekend rule and the save (three rows, the weekend flag on the chosen
// level); a yearly holiday entered in the holiday dialog, leave types and a
// sub-type added, all stored when the window's tab is closed; and after a
// restart every page shows what was stored. What the client stored
// is read from its base database. No device is needed.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

class tst_AttendanceRulesClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void basicRulesSavedAndBackwardTimesRefused();
    void overtimeDragAndSaveStoresThreeLevels();
    void holidaysAndLeaveStoredWhenTheTabCloses();
    void restartShowsWhatWasStored();

private:
    bool startClient(bool firstRun);
    bool openRulesTab();
    bool clickPath(const QString &path)
    {
        const QJsonObject w = m_probe.widget(path);
        return w.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(w).center());
    }
    // A click on the hour of a time editor ("h:mm"), then keys.
    bool keysOnHour(const QString &editor, const QStringList &keys)
    {
        const QRect r = WidgetProbeClient::rectOf(m_probe.widget(editor));
        return !r.isEmpty() && m_screen.click(QPoint(r.left() + 8, r.center().y()))
               && m_driver.xdotool(QStringList{QStringLiteral("key")} + keys);
    }
    QString editorText(const QString &editor) { return m_probe.text(editor + QStringLiteral("/qt_spinbox_lineedit")); }
    bool checked(const QString &path) { return m_probe.widget(path).value("checked").toBool(); }
    bool noticeSeen(int textId) { return m_probe.notices().contains(LanguageTable::text(textId)); }
    QStringList rows(const QString &sql)
    {
        QStringList out;
        for (const QVariant &v : m_db.column(QStringLiteral("base.db"), sql))
            out << v.toString();
        return out;
    }
    QStringList leaveNames();
    // The visible button of the text id under a page, the leftmost first.
    QList<QJsonObject> buttonsShowing(const QString &path, int textId);
    QStringList columnTexts(const QString &view, int column);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    ClientDatabases m_db;
    QProcess m_client;
};

namespace {

const QString rulesClientPassword = QStringLiteral("Rules#2026");
const QString basicRow = QStringLiteral(
    "SELECT Weekend_settings || '|' || On_duty_time || '|' || Off_duty_time || '|' || In_effective_time || '|' "
    "|| Out_effective_time FROM TAttendanceBasicRules");
const QString overtimeRows = QStringLiteral(
    "SELECT Overtime_level || '|' || Level_state || '|' || Mon || '|' || Tue || '|' || Sun || '|' || "
    "Weekend_overtime FROM TAttendanceOvertimeSetting ORDER BY Overtime_level");

} // namespace

void tst_AttendanceRulesClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient(true));
    QVERIFY(openRulesTab());
}

void tst_AttendanceRulesClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AttendanceRulesClient::cleanup()
{
    m_screen.grabOnFailure();
    m_probe.clearNotices();
}

bool tst_AttendanceRulesClient::startClient(bool firstRun)
{
    m_probe.reset();
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()))
        return false;
    if (firstRun && !m_driver.typeRegistration(rulesClientPassword))
        return false;
    if (!m_driver.typeLogin(rulesClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

bool tst_AttendanceRulesClient::openRulesTab()
{
    const auto waitFor = [](const std::function<bool()> &done) {
        return QTest::qWaitFor(done, TestTimeScale::ms(30000));
    };
    return waitFor([&] {
               return m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"),
                                     18);
           })
           && waitFor([&] { return m_probe.visible(QStringLiteral("Face_Config/tabWidget")); })
           && m_probe.invoke(QStringLiteral("Face_Config/tabWidget"), QStringLiteral("QTabWidget"),
                             QStringLiteral("setCurrentIndex"), 3)
           && waitFor([&] { return m_probe.visible(QStringLiteral("basicSetupwidget/m_tEditOnWork")); });
}

QStringList tst_AttendanceRulesClient::leaveNames()
{
    // The list's delegate paints each name from the user role + 1.
    QStringList names;
    for (const QJsonValue &row : m_probe.roleCells(QStringLiteral("leaveSetupWidget/m_GroupView"), {Qt::UserRole + 1}))
        names << row.toArray().at(0).toObject().value("roles").toObject().value(QString::number(Qt::UserRole + 1)).toString();
    return names;
}

QList<QJsonObject> tst_AttendanceRulesClient::buttonsShowing(const QString &path, int textId)
{
    QList<QJsonObject> found;
    for (const QJsonValue &b : m_probe.widgets(path)) {
        if (b.toObject().value("visible").toBool() && b.toObject().value("text").toString() == LanguageTable::text(textId))
            found << b.toObject();
    }
    std::sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).x() < WidgetProbeClient::rectOf(b).x();
    });
    return found;
}

QStringList tst_AttendanceRulesClient::columnTexts(const QString &view, int column)
{
    QStringList texts;
    for (const QJsonValue &row : m_probe.cells(view))
        texts << row.toArray().at(column).toObject().value("text").toString();
    return texts;
}

void tst_AttendanceRulesClient::basicRulesSavedAndBackwardTimesRefused()
{
    const QString onDuty = QStringLiteral("basicSetupwidget/m_tEditOnWork");
    const QString offDuty = QStringLiteral("basicSetupwidget/m_tEditOffWork");
    QCOMPARE(editorText(onDuty), QStringLiteral("8:30"));
    QVERIFY(keysOnHour(onDuty, {QStringLiteral("Up")}));
    // The sign-in window's end follows the on-duty time.
    WAIT_COMPARE(editorText(QStringLiteral("basicSetupwidget/m_tEditArriveR")), QStringLiteral("9:30"), 10000);
    QVERIFY(clickPath(QStringLiteral("basicSetupwidget/m_btnSave")));
    WAIT_VERIFY(noticeSeen(225), 10000);
    WAIT_COMPARE(rows(basicRow), QStringList{QStringLiteral("96|09:30|17:30|08:00-09:30|17:30-18:00")}, 10000);

    // Off duty before on duty: refused, nothing stored.
    m_probe.clearNotices();
    QStringList nineDown;
    for (int i = 0; i < 9; ++i)
        nineDown << QStringLiteral("Down");
    QVERIFY(keysOnHour(offDuty, nineDown));
    WAIT_COMPARE(editorText(offDuty), QStringLiteral("8:30"), 10000);
    QVERIFY(clickPath(QStringLiteral("basicSetupwidget/m_btnSave")));
    WAIT_VERIFY(noticeSeen(1862), 10000);
    QVERIFY(!noticeSeen(225));
    QCOMPARE(rows(basicRow), QStringList{QStringLiteral("96|09:30|17:30|08:00-09:30|17:30-18:00")});
}

void tst_AttendanceRulesClient::overtimeDragAndSaveStoresThreeLevels()
{
    QVERIFY(clickPath(QStringLiteral("ktAttendanceWidget/m_btnWorkOverTime")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("workOvertimeWidget/scheduleFrame")), 10000);
    QVERIFY(clickPath(QStringLiteral("workOvertimeWidget/m_chkGrade1")));
    WAIT_VERIFY(checked(QStringLiteral("workOvertimeWidget/m_chkGrade1")), 10000);
    QVERIFY(clickPath(QStringLiteral("workOvertimeWidget/m_chkGrade3")));
    WAIT_VERIFY(checked(QStringLiteral("workOvertimeWidget/m_chkGrade3")), 10000);

    // The grid's units from its size and its header label: Monday's level 1
    // ends at 2:00 (boundary 4), where the empty level 2 lies too.
    const QRect frame = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("workOvertimeWidget/scheduleFrame")));
    const QRect header = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("scheduleFrame/Time")));
    QVERIFY(!frame.isEmpty() && !header.isEmpty());
    const int left = header.x() - frame.x() + header.width() + 10;
    const int top = header.y() - frame.y() + header.height();
    const double rh = double(frame.height() - top) / 27.0;
    const double cw = double(frame.width() - left) / 48.0;
    const QPoint handle(frame.x() + int(left + 4 * cw), frame.y() + int(top + rh / 4) + int(rh));
    // Two half-hour columns and less than a third: one step per column.
    QVERIFY(m_screen.moveTo(handle));
    QVERIFY(m_screen.drag(handle, handle + QPoint(int(2.5 * cw), 0)));

    QVERIFY(clickPath(QStringLiteral("workOvertimeWidget/m_rBtnGrade3")));
    WAIT_VERIFY(checked(QStringLiteral("workOvertimeWidget/m_rBtnGrade3")), 10000);
    QVERIFY(clickPath(QStringLiteral("workOvertimeWidget/m_btnSave")));
    WAIT_VERIFY(noticeSeen(225), 10000);
    // Level 1 now ends at 3:00 on Monday and level 3 starts there; the other
    // days keep the spans of the two switches.
    QCOMPARE(rows(overtimeRows), (QStringList{QStringLiteral("1|1|0-3|0-2|0-2|0"), QStringLiteral("2|0|3-3|2-2|2-2|0"),
                                              QStringLiteral("3|1|3-6|2-6|2-6|1")}));
}

void tst_AttendanceRulesClient::holidaysAndLeaveStoredWhenTheTabCloses()
{
    // A yearly holiday from today, entered in the holiday dialog.
    QVERIFY(clickPath(QStringLiteral("ktAttendanceWidget/m_btnHoliday")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("holidaySetupWidget/tableView")), 10000);
    QList<QJsonObject> holidayAdd = buttonsShowing(QStringLiteral("holidaySetupWidget/tablebtn"), 767);
    QVERIFY(!holidayAdd.isEmpty());
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(holidayAdd.first()).center()));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktHolidayAddWidget/m_lineName")), 10000);
    QVERIFY(clickPath(QStringLiteral("ktHolidayAddWidget/m_lineName")));
    QVERIFY(m_driver.type(QStringLiteral("Founders")));
    WAIT_COMPARE(m_probe.text(QStringLiteral("ktHolidayAddWidget/m_lineName")), QStringLiteral("Founders"), 10000);
    // On its box: the check box is as wide as its column.
    const QRect loop = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("ktHolidayAddWidget/m_chkLoop")));
    QVERIFY(m_screen.click(QPoint(loop.left() + 8, loop.center().y())));
    WAIT_VERIFY(checked(QStringLiteral("ktHolidayAddWidget/m_chkLoop")), 10000);
    const QList<QJsonObject> ok = buttonsShowing(QStringLiteral("ktHolidayAddWidget/tablebtn"), 754);
    QVERIFY(!ok.isEmpty());
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(ok.first()).center()));
    WAIT_VERIFY(columnTexts(QStringLiteral("holidaySetupWidget/tableView"), 1).contains(QStringLiteral("Founders")),
                10000);

    // Two leave types, and a sub-type of the first.
    QVERIFY(clickPath(QStringLiteral("ktAttendanceWidget/m_btnLeave")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("leaveSetupWidget/m_GroupView")), 10000);
    const QList<QJsonObject> adds = buttonsShowing(QStringLiteral("leaveSetupWidget/tablebtn"), 767);
    QCOMPARE(adds.size(), 2);
    const QPoint addType = WidgetProbeClient::rectOf(adds.first()).center();
    QVERIFY(m_screen.click(addType));
    WAIT_COMPARE(leaveNames().size(), 1, 10000);
    QVERIFY(m_screen.click(addType));
    const QStringList expected{LanguageTable::text(1768), LanguageTable::text(1768) + QStringLiteral("(1)")};
    WAIT_COMPARE(leaveNames(), expected, 10000);
    const QJsonArray typeRows = m_probe.cells(QStringLiteral("leaveSetupWidget/m_GroupView"));
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(typeRows.at(0).toArray().at(0).toObject()).center()));
    // Selecting a leave type enables the sub-type's add button.
    WAIT_VERIFY(buttonsShowing(QStringLiteral("leaveSetupWidget/tablebtn"), 767).value(1).value("enabled").toBool(),
                10000);
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(adds.at(1)).center()));
    WAIT_COMPARE(columnTexts(QStringLiteral("leaveSetupWidget/m_ChirdView"), 1), QStringList{LanguageTable::text(1769)},
                 10000);
    // Nothing is stored before the window's tab closes.
    QVERIFY(rows(QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting")).isEmpty());

    // The window's tab in the title bar, after the home tab and not a
    // numbered live-view tab: its close button shows while the pointer
    // rests on it.
    QList<QRect> tabs;
    for (const QJsonValue &t : m_probe.widgets(QStringLiteral("KTTab"))) {
        if (t.toObject().value("visible").toBool())
            tabs << WidgetProbeClient::rectOf(t.toObject());
    }
    std::sort(tabs.begin(), tabs.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    for (const QJsonValue &n : m_probe.widgets(QStringLiteral("KTTab/m_LabTabNumber"))) {
        if (n.toObject().value("visible").toBool()) {
            const QPoint at = WidgetProbeClient::rectOf(n.toObject()).center();
            tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [&](const QRect &r) { return r.contains(at); }),
                       tabs.end());
        }
    }
    QCOMPARE(tabs.size(), 2);
    const QRect tabRect = tabs.at(1);
    QVERIFY(m_screen.moveTo(tabRect.center()));
    QJsonObject close;
    WAIT_VERIFY([&] {
        for (const QJsonValue &b : m_probe.widgets(QStringLiteral("KTTab/m_BtnTabClose"))) {
            if (b.toObject().value("visible").toBool() && tabRect.contains(WidgetProbeClient::rectOf(b.toObject()).center()))
                close = b.toObject();
        }
        return !close.isEmpty();
    }(), 10000);
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(close).center()));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("Face_Config/tabWidget")), 10000);
    WAIT_COMPARE(rows(QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting ORDER BY ID")), expected, 10000);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(rows(QStringLiteral("SELECT Holiday || '|' || Days || '|' || Holiday_type || '|' || Date || '|' || "
                                 "Grade || '|' || Annual_cycle FROM TAttendanceHolidaySetting")),
             QStringList{QStringLiteral("Founders|1|1|%1|0|1").arg(today)});
    QCOMPARE(rows(QStringLiteral("SELECT L_Type || '|' || Type FROM TAttendanceType")),
             QStringList{LanguageTable::text(1768) + QLatin1Char('|') + LanguageTable::text(1769)});
}

void tst_AttendanceRulesClient::restartShowsWhatWasStored()
{
    QVERIFY(ClientDriver::stop(m_client));
    QVERIFY(startClient(false));
    QVERIFY(openRulesTab());
    QCOMPARE(editorText(QStringLiteral("basicSetupwidget/m_tEditOnWork")), QStringLiteral("9:30"));
    // The refused off-duty time was never stored.
    QCOMPARE(editorText(QStringLiteral("basicSetupwidget/m_tEditOffWork")), QStringLiteral("17:30"));
    QVERIFY(checked(QStringLiteral("workOvertimeWidget/m_chkGrade1")));
    QVERIFY(!checked(QStringLiteral("workOvertimeWidget/m_chkGrade2")));
    QVERIFY(checked(QStringLiteral("workOvertimeWidget/m_chkGrade3")));
    QVERIFY(checked(QStringLiteral("workOvertimeWidget/m_rBtnGrade3")));
    QCOMPARE(leaveNames(), (QStringList{LanguageTable::text(1768), LanguageTable::text(1768) + QStringLiteral("(1)")}));
    QVERIFY(columnTexts(QStringLiteral("holidaySetupWidget/tableView"), 1).contains(QStringLiteral("Founders")));
    QVERIFY(clickPath(QStringLiteral("ktAttendanceWidget/m_btnLeave")));
    const QJsonArray typeRows = m_probe.cells(QStringLiteral("leaveSetupWidget/m_GroupView"));
    QVERIFY(!typeRows.isEmpty());
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(typeRows.at(0).toArray().at(0).toObject()).center()));
    WAIT_COMPARE(columnTexts(QStringLiteral("leaveSetupWidget/m_ChirdView"), 1), QStringList{LanguageTable::text(1769)},
                 10000);
}

QTEST_MAIN(tst_AttendanceRulesClient)
#include "tst_attendancerulesclient.moc"
