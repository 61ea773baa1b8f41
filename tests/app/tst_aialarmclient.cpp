// The real client's AI alarm tab (tab 2 of the AI configuration window) on
// three recorders of devsim over their HTTP side: "A" offers face groups,
// PVD, PID, LCD, cross counting and face attendance; "B" lists the same
// pages but lacks the PID and LCD capability; "C" is like A. The tab is
// driven as an operator drives it, with the real pointer: the tab and its
// device list, the face-group table's linkage editor and channel picker,
// the PVD page's copy to channels, PID on B, the attendance rule, the copy
// of A's settings to B and C (once stopped by C, once whole) and a recorder
// that has gone offline. What the recorders received and hold is read from
// devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/probedinput.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString alarmClientPassword = QStringLiteral("AiAlarm#2026");
const QString alarmDevicePassword = QStringLiteral("Admin#2054");
const int alarmChannels = 4;

// The linkage of the "Staff" group: the device's defaults, but channel 2
// keeps the background picture (bit 1 of "SaveImg") without the snapshot.
QJsonObject staffLinkage()
{
    QJsonArray outputs;
    QJsonArray zeros;
    QJsonArray schedule;
    QJsonArray week;
    for (int day = 0; day < 7; ++day)
        week.append(QJsonArray{255, 255, 255, 255, 255, 255});
    for (int channel = 0; channel < alarmChannels; ++channel) {
        // The local outputs' mask, then the mask of the IP cameras' output 1.
        outputs.append(QJsonArray{QJsonArray{0}, QJsonArray{0}});
        zeros.append(0);
        schedule.append(week);
    }
    return QJsonObject{{"ChnAlarmOut", outputs},       {"ChnBuzzerOpt", zeros},        {"LatchTimeOpt", zeros},
                       {"SaveImg", QJsonArray{1, 2, 1, 1}}, {"ShowThumbnail", QJsonArray{15}}, {"SendEmail", QJsonArray{0}},
                       {"UploadToFtp", QJsonArray{0}}, {"UploadToCloud", QJsonArray{0}}, {"Record", QJsonArray{0}},
                       {"Push", QJsonArray{0}},        {"AlarmSchedule", schedule},    {"ShowHide", 0}};
}

QJsonObject alarmRecorder(const char *id, const char *name, bool pidLcd, bool settings)
{
    QJsonArray pages;
    for (const char *key : {"alarm_ai_fr", "alarm_ai_pvd", "alarm_ai_pid", "alarm_ai_lcd", "alarm_ai_cc", "alarm_ai_fa"})
        pages.append(QJsonObject{{"page", key}});
    QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Allow"}, {"Policy", 0}, {"CanDel", 0}, {"Enabled", 1}},
                              QJsonObject{{"Id", 2}, {"Name", "Deny"}, {"Policy", 1}, {"CanDel", 0}},
                              QJsonObject{{"Id", 3}, {"Name", "Stranger"}, {"Policy", 2}, {"CanDel", 0}},
                              QJsonObject{{"Id", 4}, {"Name", "Staff"}, {"Policy", 0}, {"CanDel", 1},
                                          {"PolicyConfigs", QJsonArray{staffLinkage()}}}}},
        {"alarm_out", QJsonObject{{"Local", QJsonArray{"Local->1", "Local->2"}},
                                  {"Ipc", QJsonArray{QJsonObject{{"Channel", 2}, {"AlarmOutCnt", 1}}}}}}};
    if (settings) {
        // A's PVD: channel 1 sounds 90 s, channel 4 is refused; its
        // attendance rule is on, daily, Monday, channel 1.
        const QJsonObject pvd{{"channels", QJsonArray{1, 2, 3, 4}},
                              {"values", QJsonObject{{"CH1", QJsonObject{{"buzzer", "90"}}}}},
                              {"refused", QJsonObject{{"CH4", "No licence"}}}};
        const QJsonObject attendance{{"values", QJsonObject{{"enable", true},
                                                            {"mode", "Day"},
                                                            {"working_days", QJsonArray{"Mon."}},
                                                            {"channel", QJsonArray{"CH1"}}}}};
        ai.insert("alarm", QJsonObject{{"PVD", pvd}, {"FDAttendance", attendance}});
    }
    return QJsonObject{
        {"id", id},
        {"name", name},
        {"class", "nvr"},
        {"channels", alarmChannels},
        {"ai", ai},
        {"device_info", QJsonObject{{"support_face_config", true},
                                    {"support_face_attribute", true},
                                    {"support_ai_pidlcd", pidLcd},
                                    {"support_ai_cc", true},
                                    {"support_face_attendance", true}}},
        {"device_pages",
         QJsonArray{QJsonObject{{"title", "AI"}, {"sub", QJsonArray{QJsonObject{{"title", "Alarm"}, {"pages", pages}}}}}}},
        {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), alarmDevicePassword)}}};
}

// The paths the tab's copy reads from its source, then writes to a target.
const QStringList copyReadPaths{
    "/API/AI/Alarm/AttributeDetect/Range", "/API/AI/Alarm/AttributeDetect/Get", "/API/AI/Setup/PVD/Range",
    "/API/AI/Setup/PVD/Get",               "/API/AI/Setup/LCD/Range",           "/API/AI/Setup/LCD/Get",
    "/API/AI/Setup/PID/Range",             "/API/AI/Setup/PID/Get",             "/API/AI/Setup/CrossCount/Range",
    "/API/AI/Setup/CrossCount/Get",        "/API/AI/Setup/CD/Range",            "/API/AI/Setup/CD/Get",
    "/API/AI/Setup/QD/Range",              "/API/AI/Setup/QD/Get",              "/API/AI/Setup/LPD/Range",
    "/API/AI/Setup/LPD/Get",               "/API/AI/Setup/RSD/Range",           "/API/AI/Setup/RSD/Get",
    "/API/AI/FDAttendance/Range",          "/API/AI/FDAttendance/Get",          "/API/AI/FDGroup/Get"};
const QStringList copyWritePaths{"/API/AI/Alarm/AttributeDetect/Set", "/API/AI/Setup/PVD/Set",
                                 "/API/AI/Setup/PID/Set",             "/API/AI/Setup/LCD/Set",
                                 "/API/AI/Setup/CrossCount/Set",      "/API/AI/Setup/CD/Set",
                                 "/API/AI/Setup/QD/Set",              "/API/AI/Setup/LPD/Set",
                                 "/API/AI/Setup/RSD/Set",             "/API/AI/FDAttendance/Set",
                                 "/API/AI/FDGroup/Modify"};

} // namespace

class tst_AiAlarmClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void tabOpensOnClickWithTheThreeRecorders();
    void linkageEditorOnChannelTwoReachesTheRecorder();
    void pvdCopyToChannelsIsOneSet();
    void pidOnBShowsNothingAndAsksNothing();
    void attendanceRuleReachesTheRecorder();
    void copyToBAndCStoppedByCThenWhole();
    void offlineRecorderIsNotAsked();

private:
    bool startClient();
    QImage shot(const QString &name) const { return m_screen.grab(QStringLiteral("aialarm-") + name); }
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool clickPath(const QString &path) { return clickWidget(m_probe.widget(path)); }
    // A check box is clicked on its indicator: a box stretched by its
    // layout takes no click beyond its text.
    bool clickBox(const QJsonObject &box) const
    {
        const QRect r = WidgetProbeClient::rectOf(box);
        return box.value("visible").toBool() && m_screen.click(QPoint(r.left() + 8, r.center().y()));
    }
    bool waitGone()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    bool noticeSeen(int textId) { return m_probe.notices().contains(LanguageTable::text(textId)); }
    QStringList listNames();
    bool clickListEntry(const QString &name);
    // Chooses A (or another recorder) and waits for its face groups.
    bool chooseRecorder(const QString &name);
    // The object names of the function buttons shown, row by row.
    QStringList shownFunctionButtons();
    // The shown check box under path that shows text.
    QJsonObject boxShowing(const QString &path, const QString &text)
    {
        return m_probe.widgetShowing(path + QStringLiteral("/*"), text, QStringLiteral("QCheckBox"));
    }
    // Opens the combo box and clicks the entry of that text in its list.
    bool chooseInCombo(const QString &path, const QString &text);
    int knobSide(const QJsonObject &switchWidget);
    bool closeDialog(const QString &title);
    QJsonArray groupRows() { return m_probe.cells(QStringLiteral("ktAlarmWidget/m_FDtabelView")); }
    QJsonObject store(const char *device) { return m_devsim.control({{"cmd", "ai_store"}, {"device", device}}); }
    QJsonObject heldGroup(const char *device, const QString &name);
    QJsonArray aiRequests(const char *device, bool clear = false)
    {
        return m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    QStringList aiPaths(const char *device, bool clear = false)
    {
        QStringList paths;
        for (const QJsonValue &r : aiRequests(device, clear))
            paths << r.toObject().value("path").toString();
        return paths;
    }
    void clearRequests()
    {
        for (const char *device : {"nvra", "nvrb", "nvrc"})
            aiRequests(device, true);
    }
    // Whether target holds source's linkage settings on every channel the
    // source does not refuse, its attendance rule and its face groups.
    QString differenceOfCopy(const char *source, const char *target);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    bool m_tabOpen = false;
};

void tst_AiAlarmClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config{{"devices", QJsonArray{alarmRecorder("nvra", "A", true, true),
                                                    alarmRecorder("nvrb", "B", false, false),
                                                    alarmRecorder("nvrc", "C", true, false)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("alarm.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // Every recorder logged in with its web session, and the session's own
    // read of the face groups over, before anything is counted.
    const auto ready = [&](const char *device) {
        const QJsonObject s = m_devsim.control({{"cmd", "sessions"}, {"device", device}});
        return s.value("logins").toInt() > 0 && s.value("web_sessions").toInt() > 0
            && aiPaths(device).contains(QStringLiteral("/API/AI/FDGroup/Get"));
    };
    WAIT_VERIFY(ready("nvra") && ready("nvrb") && ready("nvrc"), 60000);
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 18),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktRecognition/m_pListGroup")), 30000);
    QVERIFY(waitGone());
    clearRequests();
    shot(QStringLiteral("a-opened"));
}

bool tst_AiAlarmClient::startClient()
{
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()))
        return false;
    if (!m_driver.typeRegistration(alarmClientPassword) || !m_driver.typeLogin(alarmClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_AiAlarmClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AiAlarmClient::cleanup()
{
    m_screen.grabOnFailure();
    // A dialog a failed step left open would take every later click.
    if (QTest::currentTestFailed()) {
        for (int round = 0; round < 3; ++round) {
            for (const QJsonValue &button : m_probe.widgets(QStringLiteral("dialog_titlebar/toolbutton"))) {
                if (button.toObject().value("visible").toBool())
                    clickWidget(button.toObject());
            }
        }
    }
    for (const char *device : {"nvra", "nvrb", "nvrc"})
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
}

QStringList tst_AiAlarmClient::listNames()
{
    QStringList names;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktAlarmWidget/m_pListGroup")))
        names << row.toArray().at(0).toObject().value("text").toString();
    return names;
}

bool tst_AiAlarmClient::clickListEntry(const QString &name)
{
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktAlarmWidget/m_pListGroup"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == name)
            return m_screen.click(WidgetProbeClient::rectOf(cell).center());
    }
    return false;
}

bool tst_AiAlarmClient::chooseRecorder(const QString &name)
{
    const QByteArray device = "nvr" + name.toLower().toLatin1();
    // Chosen and showing its groups already: a second click so soon after
    // the first would make a double click, which chooses nothing.
    if (listNames().indexOf(name) == m_probe.widget(QStringLiteral("ktAlarmWidget/m_pListGroup")).value("currentRow").toInt()
        && m_probe.widget(QStringLiteral("ktAlarmWidget/StackedWidget")).value("currentIndex").toInt() == 0
        && m_probe.visible(QStringLiteral("ktAlarmWidget/m_FDtabelView")) && groupRows().size() == 4
        && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")))
        return true;
    aiRequests(device.constData(), true);
    if (!clickListEntry(name))
        return false;
    // The read is listed before its answer, and the waiting dialog is up
    // before the client answers the probe again.
    const bool shown = QTest::qWaitFor(
        [&] {
            return aiPaths(device.constData()).contains(QStringLiteral("/API/AI/FDGroup/Get"))
                && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")) && groupRows().size() == 4
                && m_probe.visible(QStringLiteral("ktAlarmWidget/m_FDtabelView"));
        },
        TestTimeScale::ms(30000));
    if (!shown)
        qWarning("%s not shown: %s, waiting %d, %d rows", qPrintable(name),
                 qPrintable(aiPaths(device.constData()).join(QLatin1Char(','))),
                 int(m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog"))), int(groupRows().size()));
    return shown;
}

QStringList tst_AiAlarmClient::shownFunctionButtons()
{
    QList<QJsonObject> buttons;
    for (const QJsonValue &button : m_probe.widgets(QStringLiteral("ktAlarmWidget/*"), QStringLiteral("KTFaceDevBtn"))) {
        if (button.toObject().value("visible").toBool())
            buttons << button.toObject();
    }
    std::sort(buttons.begin(), buttons.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QRect ra = WidgetProbeClient::rectOf(a);
        const QRect rb = WidgetProbeClient::rectOf(b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QStringList names;
    for (const QJsonObject &button : buttons)
        names << button.value("name").toString();
    return names;
}

bool tst_AiAlarmClient::chooseInCombo(const QString &path, const QString &text)
{
    return ::chooseInCombo(m_probe, m_screen, m_driver, path, text);
}

// Where a switch's knob rests: 1 at the right (on), 0 at the left (off), -1
// when it is not found or still sliding.
int tst_AiAlarmClient::knobSide(const QJsonObject &switchWidget)
{
    const QRect track = WidgetProbeClient::rectOf(switchWidget);
    for (const QJsonValue &label : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QLabel"))) {
        const QRect knob = WidgetProbeClient::rectOf(label.toObject());
        if (label.toObject().value("visible").toBool() && track.contains(knob) && knob.width() < track.width()) {
            if (knob.left() - track.left() <= 2)
                return 0;
            if (track.right() - knob.right() <= 2)
                return 1;
            return -1;
        }
    }
    return -1;
}

bool tst_AiAlarmClient::closeDialog(const QString &title)
{
    for (const QJsonValue &button : m_probe.widgets(QStringLiteral("dialog_titlebar/toolbutton"))) {
        const QJsonObject b = button.toObject();
        if (b.value("visible").toBool() && b.value("window").toString() == title)
            return clickWidget(b);
    }
    return false;
}

QJsonObject tst_AiAlarmClient::heldGroup(const char *device, const QString &name)
{
    for (const QJsonValue &group : store(device).value("groups").toArray()) {
        if (group.toObject().value("Name").toString() == name)
            return group.toObject();
    }
    return QJsonObject();
}

QString tst_AiAlarmClient::differenceOfCopy(const char *source, const char *target)
{
    const QJsonObject from = store(source);
    const QJsonObject to = store(target);
    const QJsonObject fromAlarm = from.value("alarm").toObject();
    const QJsonObject toAlarm = to.value("alarm").toObject();
    if (fromAlarm.isEmpty())
        return QStringLiteral("the source holds no linkage settings");
    for (auto function = fromAlarm.constBegin(); function != fromAlarm.constEnd(); ++function) {
        const QJsonObject refused = function.value().toObject().value("refused").toObject();
        const QJsonObject channels = function.value().toObject().value("channels").toObject();
        const QJsonObject held = toAlarm.value(function.key()).toObject().value("channels").toObject();
        for (auto channel = channels.constBegin(); channel != channels.constEnd(); ++channel) {
            if (!refused.contains(channel.key()) && held.value(channel.key()) != channel.value())
                return QStringLiteral("%1 %2: %3 against %4")
                    .arg(function.key(), channel.key(),
                         QString::fromUtf8(QJsonDocument(held.value(channel.key()).toObject()).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(QJsonDocument(channel.value().toObject()).toJson(QJsonDocument::Compact)));
        }
    }
    if (to.value("attendance") != from.value("attendance"))
        return QStringLiteral("attendance %1 against %2")
            .arg(QString::fromUtf8(QJsonDocument(to.value("attendance").toObject()).toJson(QJsonDocument::Compact)),
                 QString::fromUtf8(QJsonDocument(from.value("attendance").toObject()).toJson(QJsonDocument::Compact)));
    if (to.value("groups") != from.value("groups"))
        return QStringLiteral("the face groups differ");
    return QString();
}

// The window opened on its recognition tab: the alarm tab does not exist
// until its tab is clicked, and listing the three recorders asks none of
// them anything. A click on A shows A's six buttons in the order of its
// page list and reads its face groups at once, and only them.
void tst_AiAlarmClient::tabOpensOnClickWithTheThreeRecorders()
{
    QVERIFY(m_probe.widgets(QStringLiteral("*"), QStringLiteral("ktAlarmWidget")).isEmpty());
    const QJsonObject tabs = m_probe.widget(QStringLiteral("tabbar"), QStringLiteral("QTabBar"));
    QVERIFY(tabs.value("visible").toBool());
    // Four tabs of one width: the third's middle.
    const QRect bar = WidgetProbeClient::rectOf(tabs);
    QVERIFY(m_screen.click(QPoint(bar.left() + bar.width() * 5 / 8, bar.center().y())));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktAlarmWidget/m_pListGroup")), 30000);
    QCOMPARE(m_probe.widget(QStringLiteral("tabWidget"), QStringLiteral("QTabWidget")).value("currentIndex").toInt(), 2);
    WAIT_COMPARE(listNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}), 30000);
    for (const char *device : {"nvra", "nvrb", "nvrc"})
        QVERIFY2(aiPaths(device).isEmpty(), qPrintable(aiPaths(device).join(QLatin1Char(','))));
    m_tabOpen = true;
    shot(QStringLiteral("b-tab"));

    QVERIFY(chooseRecorder(QStringLiteral("A")));
    QCOMPARE(shownFunctionButtons(),
             (QStringList{QStringLiteral("m_pBtnFaceDetection"), QStringLiteral("m_pBtnHVDetection"),
                          QStringLiteral("m_pBtnPID"), QStringLiteral("m_pBtnLCD"),
                          QStringLiteral("m_pBtnCrossCounting"), QStringLiteral("m_pBtnFaceAttendance")}));
    QCOMPARE(aiPaths("nvra", true), QStringList{QStringLiteral("/API/AI/FDGroup/Get")});
    QVERIFY(aiPaths("nvrb").isEmpty());
    QVERIFY(aiPaths("nvrc").isEmpty());
    QStringList names;
    for (const QJsonValue &row : groupRows())
        names << row.toArray().at(1).toObject().value("editor").toObject().value("text").toString();
    QCOMPARE(names, (QStringList{QStringLiteral("Allow"), QStringLiteral("Deny"), QStringLiteral("Stranger"),
                                 QStringLiteral("Staff")}));
    shot(QStringLiteral("c-groups"));
}

// The linkage editor of "Staff", opened by its icon, on channel 2: buzzer
// 20 s, latch 5 s, the snapshot saved, local output 2 and the output of the
// IP camera on channel 3. Its Save sends the whole table, and A then holds
// exactly those values on channel 2 and nothing new on the others. The
// channel picker then takes channel 2 out of the group's alarm channels,
// which reaches A with the page's Save.
void tst_AiAlarmClient::linkageEditorOnChannelTwoReachesTheRecorder()
{
    if (!m_tabOpen)
        QSKIP("needs the alarm tab");
    QVERIFY(chooseRecorder(QStringLiteral("A")));
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(groupRows().at(3).toArray().at(5).toObject()).center()));
    const QString editor = QStringLiteral("ktFDAlarmwidget");
    WAIT_VERIFY(m_probe.visible(editor + QStringLiteral("/m_comChannel")), 30000);
    QCOMPARE(m_probe.text(editor + QStringLiteral("/m_comChannel")), QStringLiteral("CH1"));
    shot(QStringLiteral("c-linkage-editor"));
    QVERIFY(chooseInCombo(editor + QStringLiteral("/m_comChannel"), QStringLiteral("CH2")));
    const QString seconds = LanguageTable::text(1587);
    QVERIFY(chooseInCombo(editor + QStringLiteral("/m_comBuzzer"), QStringLiteral("20") + seconds));
    QVERIFY(chooseInCombo(editor + QStringLiteral("/m_comLatchTime"), QStringLiteral("5") + seconds));
    const QJsonObject savePicture = m_probe.widget(editor + QStringLiteral("/m_BtnSavePicture"));
    QCOMPARE(knobSide(savePicture), 0);
    QVERIFY(clickWidget(savePicture));
    WAIT_COMPARE(knobSide(savePicture), 1, 30000);

    QVERIFY(clickPath(editor + QStringLiteral("/m_BtnTriggerAlarm")));
    const QString picker = QStringLiteral("ktAlarmOutWidget");
    const QString ipOutput = QStringLiteral("IP") + LanguageTable::text(1573) + QStringLiteral("3->1");
    WAIT_VERIFY(!boxShowing(picker, ipOutput).isEmpty(), 30000);
    for (const QString &name : {QStringLiteral("Local->2"), ipOutput}) {
        QVERIFY2(!boxShowing(picker, name).value("checked").toBool(), qPrintable(name));
        QVERIFY(clickBox(boxShowing(picker, name)));
        WAIT_VERIFY(boxShowing(picker, name).value("checked").toBool(), 30000);
    }
    QVERIFY(!boxShowing(picker, QStringLiteral("Local->1")).value("checked").toBool());
    shot(QStringLiteral("d-outputs"));
    QVERIFY(clickWidget(m_probe.widgetShowing(picker + QStringLiteral("/*"), LanguageTable::text(754),
                                              QStringLiteral("QPushButton"))));
    WAIT_VERIFY(!m_probe.visible(picker), 30000);

    const QJsonObject before = heldGroup("nvra", QStringLiteral("Staff"));
    QCOMPARE(before.value("PolicyConfigs").toArray().at(0).toObject(), staffLinkage());
    clearRequests();
    m_probe.clearNotices();
    QVERIFY(clickPath(editor + QStringLiteral("/m_BtnSave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("e-linkage-saved"));
    QCOMPARE(aiPaths("nvra", true), QStringList{QStringLiteral("/API/AI/FDGroup/Modify")});
    QVERIFY(closeDialog(QStringLiteral("Staff")));
    WAIT_VERIFY(!m_probe.visible(editor), 30000);

    QJsonObject expected = staffLinkage();
    expected.insert("ChnBuzzerOpt", QJsonArray{0, 2, 0, 0});
    expected.insert("LatchTimeOpt", QJsonArray{0, 4, 0, 0});
    expected.insert("SaveImg", QJsonArray{1, 3, 1, 1});
    QJsonArray outputs = expected.value("ChnAlarmOut").toArray();
    outputs[1] = QJsonArray{QJsonArray{2}, QJsonArray{4}};
    expected.insert("ChnAlarmOut", outputs);
    const QJsonObject held = heldGroup("nvra", QStringLiteral("Staff"));
    QVERIFY2(held.value("PolicyConfigs").toArray() == QJsonArray{expected},
             QJsonDocument(held.value("PolicyConfigs").toArray()).toJson(QJsonDocument::Compact).constData());
    // The groups the editor did not touch went back as they were read.
    QCOMPARE(heldGroup("nvra", QStringLiteral("Allow")), heldGroup("nvrb", QStringLiteral("Allow")));

    // The channel picker of the same row: channel 2 out.
    QCOMPARE(held.value("EnableChnAlarm").toArray(), QJsonArray{15});
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(groupRows().at(3).toArray().at(7).toObject()).center()));
    const QString channel2 = LanguageTable::text(1573) + QStringLiteral("2");
    WAIT_VERIFY(boxShowing(picker, channel2).value("checked").toBool(), 30000);
    QVERIFY(clickBox(boxShowing(picker, channel2)));
    WAIT_VERIFY(!boxShowing(picker, channel2).value("checked").toBool(), 30000);
    QVERIFY(clickWidget(m_probe.widgetShowing(picker + QStringLiteral("/*"), LanguageTable::text(754),
                                              QStringLiteral("QPushButton"))));
    WAIT_VERIFY(!m_probe.visible(picker), 30000);
    QCOMPARE(heldGroup("nvra", QStringLiteral("Staff")).value("EnableChnAlarm").toArray(), QJsonArray{15});
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnFDSave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    const QJsonObject picked = heldGroup("nvra", QStringLiteral("Staff"));
    QCOMPARE(picked.value("EnableChnAlarm").toArray(), QJsonArray{13});
    QCOMPARE(picked.value("PolicyConfigs").toArray(), QJsonArray{expected});
}

// A's PVD page shows channel 1's 90 s buzzer as 1 min 30 s and its own
// record channel; the operator adds record channel 3 and copies channel 1
// to 2 and 3: Save sends one Set of channels 1 to 3 (channel 4 is refused
// and left out), "chn_index" in the first only, and A then holds channel 1's
// values on 2 and 3.
void tst_AiAlarmClient::pvdCopyToChannelsIsOneSet()
{
    if (!m_tabOpen)
        QSKIP("needs the alarm tab");
    QVERIFY(chooseRecorder(QStringLiteral("A")));
    clearRequests();
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnHVDetection")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktAlarmWidget/m_pComboxBuzzer")), 30000);
    QVERIFY(waitGone());
    WAIT_VERIFY(noticeSeen(1348), 30000);
    QCOMPARE(aiPaths("nvra", true),
             (QStringList{QStringLiteral("/API/AI/Setup/PVD/Range"), QStringLiteral("/API/AI/Setup/PVD/Get")}));
    QCOMPARE(m_probe.text(QStringLiteral("ktAlarmWidget/m_pComboxChannel")), QStringLiteral("CH1"));
    QCOMPARE(m_probe.widget(QStringLiteral("ktAlarmWidget/m_pComboxChannel")).value("items").toArray(),
             (QJsonArray{"CH1", "CH2", "CH3", "CH4"}));
    QCOMPARE(m_probe.text(QStringLiteral("ktAlarmWidget/m_pComboxBuzzer")),
             QStringLiteral("1") + LanguageTable::text(1586) + QStringLiteral("30") + LanguageTable::text(1587));
    const auto recordButton = [&](const QString &text) {
        return m_probe.widgetShowing(QStringLiteral("ktAlarmWidget/RecordButton"), text, QStringLiteral("QPushButton"));
    };
    QVERIFY(recordButton(QStringLiteral("1")).value("checked").toBool());
    QVERIFY(!recordButton(QStringLiteral("3")).value("checked").toBool());
    QVERIFY(clickWidget(recordButton(QStringLiteral("3"))));
    WAIT_VERIFY(recordButton(QStringLiteral("3")).value("checked").toBool(), 30000);

    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnSharedCopy")));
    const QString copier = QStringLiteral("ktAlarmCopyWidget");
    WAIT_VERIFY(!boxShowing(copier, QStringLiteral("CH3")).isEmpty(), 30000);
    QCOMPARE(m_probe.text(copier + QStringLiteral("/m_pComChannel")), QStringLiteral("CH1"));
    for (const QString &target : {QStringLiteral("CH2"), QStringLiteral("CH3")}) {
        QVERIFY(clickBox(boxShowing(copier, target)));
        WAIT_VERIFY(boxShowing(copier, target).value("checked").toBool(), 30000);
    }
    shot(QStringLiteral("f-pvd-copy"));
    QVERIFY(clickPath(copier + QStringLiteral("/m_pBtnSave")));
    WAIT_VERIFY(!m_probe.visible(copier), 30000);
    QVERIFY(aiPaths("nvra").isEmpty());

    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnSharedSave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    const QJsonArray requests = aiRequests("nvra", true);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).toObject().value("path").toString(), QStringLiteral("/API/AI/Setup/PVD/Set"));
    const QJsonObject sent = requests.at(0).toObject().value("data").toObject().value("channel_info").toObject();
    QCOMPARE(sent.keys(), (QStringList{QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH3")}));
    QVERIFY(sent.value("CH1").toObject().contains("chn_index"));
    QVERIFY(!sent.value("CH2").toObject().contains("chn_index"));
    QVERIFY(!sent.value("CH3").toObject().contains("chn_index"));

    const QJsonObject pvd = store("nvra").value("alarm").toObject().value("PVD").toObject();
    const QJsonObject channels = pvd.value("channels").toObject();
    const QJsonObject ch1 = channels.value("CH1").toObject();
    QCOMPARE(ch1.value("buzzer").toString(), QStringLiteral("90"));
    QCOMPARE(ch1.value("record_channel").toArray(), (QJsonArray{"CH1", "CH3"}));
    QCOMPARE(channels.value("CH2").toObject(), ch1);
    QCOMPARE(channels.value("CH3").toObject(), ch1);
    QVERIFY(channels.value("CH4").toObject() != ch1);
}

// B lists the PID page but lacks its capability: the page opens without a
// row, says its settings are read, and B hears nothing.
void tst_AiAlarmClient::pidOnBShowsNothingAndAsksNothing()
{
    if (!m_tabOpen)
        QSKIP("needs the alarm tab");
    QVERIFY(chooseRecorder(QStringLiteral("B")));
    QVERIFY(m_probe.visible(QStringLiteral("ktAlarmWidget/m_pBtnPID")));
    clearRequests();
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnPID")));
    WAIT_COMPARE(m_probe.widget(QStringLiteral("ktAlarmWidget/StackedWidget")).value("currentIndex").toInt(), 1, 30000);
    WAIT_VERIFY(noticeSeen(1348), 30000);
    shot(QStringLiteral("g-pid-on-b"));
    for (const char *control : {"m_pComboxChannel", "m_pComboxBuzzer", "m_pBtnSendEmail", "m_pBtnSharedSave",
                                "m_pBtnSharedCopy", "m_pCboxAll"})
        QVERIFY2(!m_probe.visible(QStringLiteral("ktAlarmWidget/") + QLatin1String(control)), control);
    QVERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")));
    QCOMPARE(aiPaths("nvrb"), QStringList());
}

// A's attendance rule, daily on channel 1 and Mondays: the operator makes
// it weekly on Wednesday, adds Friday and channel 3; Save writes that to A.
void tst_AiAlarmClient::attendanceRuleReachesTheRecorder()
{
    if (!m_tabOpen)
        QSKIP("needs the alarm tab");
    QVERIFY(chooseRecorder(QStringLiteral("A")));
    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnFaceAttendance")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktAlarmWidget/m_pComBoxMode")), 30000);
    QVERIFY(waitGone());
    const QString page = QStringLiteral("ktAlarmWidget/scrollArea_FA");
    WAIT_VERIFY(!boxShowing(page, QStringLiteral("CH3")).isEmpty(), 30000);
    QCOMPARE(m_probe.text(QStringLiteral("ktAlarmWidget/m_pComBoxMode")), LanguageTable::text(999));
    QVERIFY(boxShowing(page, LanguageTable::text(1326)).value("checked").toBool());
    QVERIFY(!boxShowing(page, LanguageTable::text(1330)).value("checked").toBool());
    // The rule's groups show by the recorder's names for them, not by their ids.
    for (const char *group : {"Allow", "Deny", "Stranger"})
        QVERIFY2(!boxShowing(page, QLatin1String(group)).isEmpty(), group);
    QVERIFY(boxShowing(page, QStringLiteral("1")).isEmpty());
    QVERIFY(chooseInCombo(QStringLiteral("ktAlarmWidget/m_pComBoxMode"), LanguageTable::text(1001)));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktAlarmWidget/m_pComBoxSubMode")), 30000);
    QVERIFY(chooseInCombo(QStringLiteral("ktAlarmWidget/m_pComBoxSubMode"), LanguageTable::text(1328)));
    for (const QString &box : {LanguageTable::text(1330), QStringLiteral("CH3")}) {
        QVERIFY(clickBox(boxShowing(page, box)));
        WAIT_VERIFY(boxShowing(page, box).value("checked").toBool(), 30000);
    }
    shot(QStringLiteral("h-attendance"));
    clearRequests();
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnFASave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    QCOMPARE(aiPaths("nvra", true), QStringList{QStringLiteral("/API/AI/FDAttendance/Set")});
    const QJsonObject held = store("nvra").value("attendance").toObject();
    QCOMPARE(held.value("enable").toBool(), true);
    QCOMPARE(held.value("mode").toString(), QStringLiteral("Week"));
    QCOMPARE(held.value("mode_week").toString(), QStringLiteral("Wed."));
    QCOMPARE(held.value("working_days").toArray(), (QJsonArray{"Fri.", "Mon."}));
    QCOMPARE(held.value("channel").toArray(), (QJsonArray{"CH3", "CH1"}));
    QCOMPARE(held.value("group").toArray(), QJsonArray{"1"});
}

// A's settings copied to B and C by the list's copy button. First C refuses
// its PID Set: the copy ends there with 1565, B holds A's settings and C
// stops after its third write. Then the whole copy: every read of A, each
// Range before its Get, then eleven writes to B and eleven to C, 1564, and
// both hold A's settings; A is chosen again and its groups read.
void tst_AiAlarmClient::copyToBAndCStoppedByCThenWhole()
{
    if (!m_tabOpen)
        QSKIP("needs the alarm tab");
    QVERIFY(chooseRecorder(QStringLiteral("A")));
    QVERIFY(!differenceOfCopy("nvra", "nvrb").isEmpty());
    QVERIFY(!differenceOfCopy("nvra", "nvrc").isEmpty());
    const auto copy = [&](int notice) {
        clearRequests();
        m_probe.clearNotices();
        QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnCopyDev")));
        const QString chooser = QStringLiteral("ktAlarmCopyWidget");
        WAIT_VERIFY(!boxShowing(chooser, QStringLiteral("C")).isEmpty(), 30000);
        QCOMPARE(m_probe.text(chooser + QStringLiteral("/m_pComChannel")), QStringLiteral("A"));
        QVERIFY(!boxShowing(chooser, QStringLiteral("A")).value("enabled").toBool());
        for (const QString &target : {QStringLiteral("B"), QStringLiteral("C")}) {
            QVERIFY(clickBox(boxShowing(chooser, target)));
            WAIT_VERIFY(boxShowing(chooser, target).value("checked").toBool(), 30000);
        }
        QVERIFY(clickPath(chooser + QStringLiteral("/m_pBtnSave")));
        WAIT_VERIFY(noticeSeen(notice), 60000);
        QVERIFY(waitGone());
        // A is chosen again and its groups read.
        WAIT_COMPARE(aiPaths("nvra").value(copyReadPaths.size()), QStringLiteral("/API/AI/FDGroup/Get"), 30000);
        WAIT_VERIFY(groupRows().size() == 4 && m_probe.visible(QStringLiteral("ktAlarmWidget/m_FDtabelView")), 30000);
        QVERIFY(waitGone());
        QCOMPARE(m_probe.widget(QStringLiteral("ktAlarmWidget/m_pListGroup")).value("currentRow").toInt(), 0);
        QCOMPARE(aiPaths("nvra"), copyReadPaths + QStringList{QStringLiteral("/API/AI/FDGroup/Get")});
        QCOMPARE(aiPaths("nvrb"), copyWritePaths);
    };

    QVERIFY(m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvrc"}, {"path", "/API/AI/Setup/PID/Set"},
                              {"result", "failed"}})
                .value("ok")
                .toBool());
    copy(1565);
    if (QTest::currentTestFailed())
        return;
    shot(QStringLiteral("i-copy-refused"));
    QCOMPARE(aiPaths("nvrc"), copyWritePaths.mid(0, 3));
    QCOMPARE(differenceOfCopy("nvra", "nvrb"), QString());
    QVERIFY(!differenceOfCopy("nvra", "nvrc").isEmpty());

    m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvrc"}, {"clear", true}});
    copy(1564);
    if (QTest::currentTestFailed())
        return;
    shot(QStringLiteral("j-copied"));
    QCOMPARE(aiPaths("nvrc"), copyWritePaths);
    QCOMPARE(differenceOfCopy("nvra", "nvrb"), QString());
    QCOMPARE(differenceOfCopy("nvra", "nvrc"), QString());
}

// A shuts the client out while it is chosen: a function button then tells
// the operator A is not logged in and A hears nothing.
void tst_AiAlarmClient::offlineRecorderIsNotAsked()
{
    if (!m_tabOpen)
        QSKIP("needs the alarm tab");
    QVERIFY(chooseRecorder(QStringLiteral("A")));
    const auto attempts = [&] {
        return m_devsim.control({{"cmd", "sessions"}, {"device", "nvra"}}).value("login_attempts").toInt();
    };
    const int before = attempts();
    QVERIFY(m_devsim.control({{"cmd", "block"}, {"device", "nvra"}, {"on", true}}).value("ok").toBool());
    // The client has seen A go once it tries to log in again (and is refused).
    WAIT_VERIFY(attempts() > before, 60000);
    clearRequests();
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktAlarmWidget/m_pBtnHVDetection")));
    WAIT_VERIFY(noticeSeen(1310), 30000);
    shot(QStringLiteral("k-offline"));
    QVERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")));
    QCOMPARE(aiPaths("nvra"), QStringList());
    m_devsim.control({{"cmd", "block"}, {"device", "nvra"}, {"on", false}});
}

QTEST_MAIN(tst_AiAlarmClient)
#include "tst_aialarmclient.moc"
