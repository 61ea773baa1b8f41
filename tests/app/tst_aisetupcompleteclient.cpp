// The real client's AI set-up tab on devsim's AI recorders A, B and C (two
// channels each over the HTTP side, every set-up page listed) and D, whose
// schedule offers only PVD and cross counting. The operator drives it with
// the real pointer: a crowd-detection polygon of eight clicks, crossed by
// swapping two corners and hidden by the full-screen range, the queue
// page's own values; a line-crossing line under rule 2, its direction and
// Delete All; an intrusion area under rule 2; a cross-counting line laid out
// into its area and the counter reset; D's schedule edited for one kind, a
// refused schedule Set and an empty schedule Range; and A's whole set-up
// copied to B and C. What the recorders received is read from devsim's
// control port.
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
#include <functional>

namespace {

// The same password is typed at registration and again at login in startClient, so both steps have
// to use this one constant.
const QString completeClientPassword = QStringLiteral("AiComplete#2026");
const QString completeDevicePassword = QStringLiteral("Admin#2056");
// Size in screen pixels of the picture on the set-up pages. Clicks, drags and pixel checks are
// given relative to its top left corner, so a different size would shift each expected device
// coordinate.
const QSize pictureSize(320, 240);
// Rule coordinates go to the recorder on a scale of 1000 per axis, whatever the picture's size, so
// one pixel is 3.125 units across but about 4.17 units down.
const int coordinateRange = 1000;

// Builds one recorder entry for the devsim configuration. The setup object goes in unchanged under
// ai_setup, so an empty one adds no values of the test's own for that recorder.
QJsonObject completeDevice(const char *id, const char *name, const QJsonObject &setup)
{
    // The page keys listed here are what initTestCase later expects as buttons on the set-up tab,
    // one button per key; adding or dropping a key means changing that list too.
    QJsonArray pages;
    for (const char *key : {"chn_ai_fd", "chn_ai_pvd", "chn_ai_pid", "chn_ai_lcd", "chn_ai_cc", "chn_heat_map",
                            "chn_ai_cd", "chn_ai_qd", "chn_ai_lpd", "chn_ai_rsd", "schedules_ai"})
        pages.append(QJsonObject{{"page", key}});
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"class", "nvr"},
                       {"channels", 2},
                       {"media", QJsonObject{{"loop_seconds", 4}}},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), completeDevicePassword)}},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"device_pages",
                        QJsonArray{QJsonObject{{"title", "AI"},
                                               {"sub", QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", pages}}}}}}},
                       {"ai_setup", setup}};
}

// Multiplies before dividing and lets the integer division cut the fraction: pixel (100, 40) gives
// 100*1000/320 = 312 and 40*1000/240 = 166. Expected values in the tests depend on this cutting;
// rounding would give 313 and 167.
QPoint deviceOf(QPoint p)
{
    return QPoint(p.x() * coordinateRange / pictureSize.width(), p.y() * coordinateRange / pictureSize.height());
}

// Numbers the corners from 1 in list order, so four points give x1 to y4 and eight give x1 to y8.
// The list must therefore be in the order in which the corners were clicked.
QJsonObject cornersOf(const QList<QPoint> &pixels)
{
    QJsonObject rect;
    for (int k = 0; k < pixels.size(); ++k) {
        const QPoint d = deviceOf(pixels.at(k));
        rect.insert(QStringLiteral("x%1").arg(k + 1), d.x());
        rect.insert(QStringLiteral("y%1").arg(k + 1), d.y());
    }
    return rect;
}

// Turns a JSON value into one line of text, so that a failing comparison prints both sides in
// full. QJsonObject keeps its keys sorted, so two objects with equal content give equal text
// whatever the order of insertion. A missing value gives an empty string, which differs from the
// text of an object.
QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// Rule numbers start at 1. A missing channel or rule gives an empty object instead of an error,
// and the comparison made with it afterwards then fails.
QJsonObject ruleOf(const QJsonObject &channel, int n)
{
    return channel.value("rule_info").toObject().value(QStringLiteral("rule_number%1").arg(n)).toObject();
}

// Pixels of a rule's pens, which are smoothed half into the brownish
// picture: yellow (drawn) or red (selected, boxes).
bool reddish(const QColor &c)
{
    // Compares red with the other two channels instead of asking for pure red, so a pen blended
    // with the picture still counts. Yellow does not: at (255, 255, 0) red minus green is 0, below
    // the 90 needed.
    return c.red() > 150 && c.red() - c.green() > 90 && c.red() - c.blue() > 90;
}

// Counts yellow and red pen pixels together, so a rule is found whether it is selected or not. The
// area is in the image's own coordinates and must lie inside it.
int rulePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive bounds here and in the two counters below.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool yellow = c.red() > 170 && c.green() > 160 && c.blue() < 80;
            // The conditional operator binds last: a pixel that is yellow or reddish adds one, and
            // one that passed both tests would still add only one.
            count += yellow || reddish(c) ? 1 : 0;
        }
    }
    return count;
}

// Leaves yellow out, unlike rulePixels, so it tells the red select box from lines that are merely
// drawn.
int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += reddish(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// Finds dark text, such as the range label and the warning. The picture or page can have dark
// pixels of its own, so callers compare the count with one taken before the text appeared.
int darkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() < 70 && c.green() < 70 && c.blue() < 70 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// QtTest runs the slots in the order of declaration, and they share one client, one devsim and one
// X display. What a test leaves behind, such as the recorder chosen or the rules saved, is where
// the next one starts, so each test opens the page or recorder it needs. The request logs are
// emptied before a step whose traffic is checked.
class tst_AiSetupCompleteClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // QtTest calls this after each test function, also after one that failed or was skipped.
    void cleanup();
    void crowdPolygonCrossedAndFullScreen();
    void lineCrossingAndIntrusionRules();
    void crossCountLineAndReset();
    void scheduleOfTwoKinds();
    void copyAToBAndC();

private:
    // Returns false at the first step that fails; initTestCase then stops there.
    bool startClient();
    // Grabs the whole screen, so positions in the result are screen coordinates. An empty name is
    // passed on without the prefix and is used for grabs that are only measured.
    QImage shot(const QString &name) const
    {
        return m_screen.grab(name.isEmpty() ? QString() : QStringLiteral("aisetupcomplete-") + name);
    }
    // Clicks the middle of the widget with the real pointer. A widget that is hidden, or an object
    // without a visible entry, gives false and no click, so the pointer does not hit whatever lies
    // at that place.
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool clickPath(const QString &path) { return clickWidget(m_probe.widget(path)); }
    // Waits until no WaitingDialog is visible anywhere in the client, for up to 30 seconds on the
    // test time scale.
    bool waitGone()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    // Looks for the exact text of the language table entry, so the table has to be loaded first.
    // Notices stay listed until cleared, so clear them before the action, or an earlier notice
    // with the same text would match.
    bool noticeSeen(int textId) { return m_probe.notices().contains(LanguageTable::text(textId)); }
    bool chooseRecorder(const QString &name);
    bool chooseInCombo(const QString &path, const QString &text);
    bool openFunction(const QString &button, const QString &channelCombo, const QString &function);
    // Top left of a page's picture on the screen, as the page places it:
    // 30 pixels right of the channel combo box, or centred over the
    // 180-pixel column of its delete buttons; 30 below the page's top.
    QPoint pictureBesideCombo(const QString &page, const QString &combo);
    // For pages whose picture is placed by the delete button instead of the channel combo box:
    // line crossing, intrusion and cross counting.
    QPoint pictureOverDelete(const QString &page);
    // Cuts a piece out of a fresh grab. With the picture's top left as origin, the result has
    // picture coordinates, and rectangles given in picture pixels can be used on it directly.
    QImage screenArea(QPoint origin, const QSize &size, const QString &shotName = QString())
    {
        return shot(shotName).copy(QRect(origin, size));
    }
    bool clickPicture(QPoint origin, const QList<QPoint> &pixels);
    // Saves the page and returns the channels of the one Set that followed.
    QJsonObject saveAndSent(const QString &button, const QString &path, const char *device = "nvra");
    // Reads the AI requests that devsim logged for one recorder. With clear set, the reply still
    // holds the requests and the next reading starts from an empty log; without it the log goes on
    // growing, which suits polling.
    QJsonArray aiRequests(const char *device, bool clear = false)
    {
        return m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    // Keeps only the set-up and schedule paths, in the order received. Other AI traffic, such as
    // the FDGroup/Get that initTestCase waits for, would otherwise upset the exact comparisons of
    // sequences.
    QStringList aiPaths(const char *device, bool clear = false)
    {
        QStringList paths;
        for (const QJsonValue &r : aiRequests(device, clear)) {
            const QString path = r.toObject().value("path").toString();
            if (path.startsWith(QLatin1String("/API/AI/Setup/")) || path.startsWith(QLatin1String("/API/Schedules/AI/")))
                paths << path;
        }
        return paths;
    }
    QJsonObject sessions(const char *device) { return m_devsim.control({{"cmd", "sessions"}, {"device", device}}); }

    // Members are built in this order and destroyed in reverse. The driver needs the display, the
    // screen needs both and the directory, and the probe needs the directory, so the order must
    // not change. The client's process object goes first at the end and the directory last.
    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    // Set as the last step of initTestCase; while it is false each test function skips instead of
    // driving a tab that is not there.
    bool m_tabOpen = false;
};

// The order matters: devsim has to run before its recorders are installed into the client's
// configuration, and the display has to be up before the client starts. The client then needs time
// to log in to the four recorders before the set-up tab is opened.
void tst_AiSetupCompleteClient::initTestCase()
{
    // A skip here leaves out the test functions as well, since QtTest does not run them after
    // initTestCase has skipped.
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    // Notices and labels are compared with entries of this table, so the client has to run with
    // the same English texts. ZELVO_SOURCE_DIR must name the source tree; when it is unset, the
    // path begins at the root directory.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    // A draws its crowd polygon over a customised range; its queue page
    // holds values of its own.
    // The rule pages' controls take input on channels switched on.
    const QJsonObject on{{"CH1", QJsonObject{{"switch", true}}}};
    // Only CH1 is given values. The queue values 42 and 1234 are what
    // crowdPolygonCrossedAndFullScreen later reads back from the page.
    const QJsonObject setupA{
        {"CD", QJsonObject{{"get", QJsonObject{{"CH1", QJsonObject{{"switch", true}, {"detection_range", "Customize"}}}}}}},
        {"QD", QJsonObject{{"get", QJsonObject{{"CH1", QJsonObject{{"max_detection_num", 42}, {"max_pro_time", 1234}}}}}}},
        {"LCD", QJsonObject{{"get", on}}},
        {"PID", QJsonObject{{"get", on}}}};
    // Two kinds give the schedule grid two rows per day, which is the 2 * 7 rows
    // scheduleOfTwoKinds works with.
    const QJsonObject setupD{{"schedule", QJsonObject{{"kinds", QJsonArray{"pvd", "cc"}}}}};
    // The order of the recorders matters: copyAToBAndC expects A in row 0 of the client's list.
    const QJsonObject config{{"devices", QJsonArray{completeDevice("nvra", "A", setupA), completeDevice("nvrb", "B", {}),
                                                    completeDevice("nvrc", "C", {}), completeDevice("nvrd", "D", setupD)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("setup.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // A recorder counts as ready when it has a login, a web session and a face-group Get in its
    // log. The log is read without clearing, so a request seen in one poll is still there in the
    // next.
    const auto ready = [&](const char *device) {
        const QJsonObject s = sessions(device);
        if (s.value("logins").toInt() <= 0 || s.value("web_sessions").toInt() <= 0)
            return false;
        for (const QJsonValue &r : aiRequests(device)) {
            if (r.toObject().value("path").toString() == QStringLiteral("/API/AI/FDGroup/Get"))
                return true;
        }
        return false;
    };
    WAIT_VERIFY(ready("nvra") && ready("nvrb") && ready("nvrc") && ready("nvrd"), 60000);
    // Repeated until the call is accepted, as the main window may not be able to take it at once.
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 18),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktRecognition/m_pListGroup")), 30000);
    QVERIFY(waitGone());
    const QJsonObject tabs = m_probe.widget(QStringLiteral("tabbar"), QStringLiteral("QTabBar"));
    const QRect bar = WidgetProbeClient::rectOf(tabs);
    // Three eighths of the bar is the middle of its second quarter: on a bar 800 pixels wide the
    // click lands 300 from the left. The wait that follows confirms that this opened the set-up
    // tab.
    QVERIFY(m_screen.click(QPoint(bar.left() + bar.width() * 3 / 8, bar.center().y())));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktSetupWidget/m_pListGroup")), 30000);
    // Drops the requests of the start-up, so that the tests see what their own steps caused.
    for (const char *device : {"nvra", "nvrb", "nvrc", "nvrd"})
        aiRequests(device, true);
    // Chosen last, because opening the tab alone does not show which recorder the function buttons
    // belong to.
    QVERIFY(chooseRecorder(QStringLiteral("A")));
    // Every function of the page list has its button.
    for (const char *button : {"m_pBtnFD", "m_pBtnPVD", "m_pBtnPID", "m_pBtnLCD", "m_pBtnCC", "m_pBtnHeatMap",
                               "m_pBtnCD", "m_pBtnQD", "m_pBtnLPD", "m_pBtnRSD", "m_pBtnSchedule"})
        QVERIFY2(m_probe.visible(QStringLiteral("ktSetupWidget/") + QLatin1String(button)), button);
    shot(QStringLiteral("a-fd"));
    m_tabOpen = true;
}

bool tst_AiSetupCompleteClient::startClient()
{
    // The client must be started with the probe's environment, as the probe is what answers the
    // later questions about its widgets and notices.
    QProcessEnvironment env = m_probe.probeEnvironment();
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(completeClientPassword) || !m_driver.typeLogin(completeClientPassword))
        return false;
    // The main window counts as open once findWindow gives a match for 1920x10, which is how the
    // display's own 1920x1080 begins.
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_AiSetupCompleteClient::cleanupTestCase()
{
    // The client is stopped before the display it draws on, since an X client cannot carry on
    // without its server.
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AiSetupCompleteClient::cleanup()
{
    // Comes first, so that the picture shows the state in which the test failed.
    m_screen.grabOnFailure();
    // Takes back the refusals and the scripted Range reply on each recorder. scheduleOfTwoKinds
    // does this itself, but a test that fails half way never gets there, and copyAToBAndC would
    // then meet a recorder that still refuses.
    for (const char *device : {"nvra", "nvrb", "nvrc", "nvrd"}) {
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
        m_devsim.control({{"cmd", "script_http"}, {"device", device}, {"path", "/API/Schedules/AI/Range"}, {"clear", true}});
    }
}

// Clicks the row whose first cell has this name and waits until the recorder's face-detection page
// is read. The click makes the client send that page's Range and Get, so tests that check the log
// clear it after this call.
bool tst_AiSetupCompleteClient::chooseRecorder(const QString &name)
{
    m_probe.clearNotices();
    bool clicked = false;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktSetupWidget/m_pListGroup"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == name)
            clicked = m_screen.click(WidgetProbeClient::rectOf(cell).center());
    }
    if (!clicked) {
        qWarning("%s is not listed", qPrintable(name));
        return false;
    }
    // The combo box may still be visible from the recorder chosen before, so visibility alone
    // proves nothing. Notice 1348 does, because the notices were cleared before the click.
    const QString channel = QStringLiteral("fdWidget/m_CombFDchannel");
    return QTest::qWaitFor(
        [&] {
            return m_probe.visible(channel) && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog"))
                && noticeSeen(1348);
        },
        TestTimeScale::ms(30000));
}

bool tst_AiSetupCompleteClient::chooseInCombo(const QString &path, const QString &text)
{
    // The leading :: is needed: without it the name would find this member function, which takes
    // only two arguments.
    return ::chooseInCombo(m_probe, m_screen, m_driver, path, text);
}

// Opens a function's page on recorder A and checks that this caused exactly a Range and then a
// Get. The function is named as in the request path, which can differ from the button: m_pBtnCC
// goes with CrossCount.
bool tst_AiSetupCompleteClient::openFunction(const QString &button, const QString &channelCombo, const QString &function)
{
    // Both the log and the notices are cleared before the click, so what is found afterwards
    // belongs to this page.
    aiRequests("nvra", true);
    m_probe.clearNotices();
    if (!clickPath(QStringLiteral("ktSetupWidget/") + button))
        return false;
    const bool shown = QTest::qWaitFor(
        [&] {
            return m_probe.visible(channelCombo) && m_probe.text(channelCombo) == QStringLiteral("CH1")
                && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")) && noticeSeen(1348);
        },
        TestTimeScale::ms(30000));
    const QStringList expected{QStringLiteral("/API/AI/Setup/%1/Range").arg(function),
                               QStringLiteral("/API/AI/Setup/%1/Get").arg(function)};
    // Read after the page is shown and cleared in the same call, so the next step starts with an
    // empty log.
    const QStringList paths = aiPaths("nvra", true);
    if (!shown || paths != expected) {
        qWarning("%s not shown: %s", qPrintable(function), qPrintable(paths.join(QLatin1Char(','))));
        return false;
    }
    return true;
}

// Adding the width to the left edge gives the first pixel right of the combo box; QRect::right()
// would be one less. A combo box at 20 with a width of 180, on a page whose top is 100, puts the
// picture at (230, 130).
QPoint tst_AiSetupCompleteClient::pictureBesideCombo(const QString &page, const QString &combo)
{
    const QRect pageRect = WidgetProbeClient::rectOf(m_probe.widget(page));
    const QRect comboRect = WidgetProbeClient::rectOf(m_probe.widget(page + QLatin1Char('/') + combo));
    return QPoint(comboRect.left() + comboRect.width() + 30, pageRect.top() + 30);
}

// The picture is 320 wide and the column 180, so it sticks out by (320 - 180) / 2 = 70 pixels on
// each side: a button at 900 puts the picture's left edge at 830.
QPoint tst_AiSetupCompleteClient::pictureOverDelete(const QString &page)
{
    const QRect pageRect = WidgetProbeClient::rectOf(m_probe.widget(page));
    const QRect button = WidgetProbeClient::rectOf(m_probe.widget(page + QStringLiteral("/m_BtnDelete")));
    return QPoint(button.left() - (pictureSize.width() - 180) / 2, pageRect.top() + 30);
}

// The order of the clicks gives the corners their numbers. Stops at the first click that fails,
// which leaves the shape unfinished on the page.
bool tst_AiSetupCompleteClient::clickPicture(QPoint origin, const QList<QPoint> &pixels)
{
    for (const QPoint &p : pixels) {
        if (!m_screen.click(origin + p))
            return false;
    }
    return true;
}

// An empty object stands for each kind of failure: no click, no success notice, a dialog that
// stays, or other requests than the one expected. The caller's comparison then fails, and the
// warning in the log gives the reason.
QJsonObject tst_AiSetupCompleteClient::saveAndSent(const QString &button, const QString &path, const char *device)
{
    // The log has to be empty before the click, since the check below demands exactly one request.
    aiRequests(device, true);
    m_probe.clearNotices();
    if (!clickPath(button))
        return QJsonObject();
    if (!QTest::qWaitFor([&] { return noticeSeen(225); }, TestTimeScale::ms(30000)) || !waitGone()) {
        qWarning("%s: no success notice: %s", qPrintable(button), qPrintable(m_probe.notices().join(QLatin1Char('|'))));
        return QJsonObject();
    }
    const QJsonArray requests = aiRequests(device, true);
    // Counts the unfiltered log, so another AI request beside the Set fails the step too, not just
    // a second Set.
    if (requests.size() != 1 || requests.at(0).toObject().value("path").toString() != path) {
        qWarning("not one %s: %s", qPrintable(path), qPrintable(compact(requests)));
        return QJsonObject();
    }
    return requests.at(0).toObject().value("data").toObject().value("channel_info").toObject();
}

// Eight clicks place the crowd polygon with its select box and range label;
// the full-screen range hides the rule rows, the delete buttons and the
// polygon, and the polygon held goes out all the same. Back on the
// customised range, corners 2 and 6 swapped by their handles cross the
// polygon: the warning shows, the Set carries sixteen zeros and the page
// keeps the polygon. The queue page shows the device's own values.
void tst_AiSetupCompleteClient::crowdPolygonCrossedAndFullScreen()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    QVERIFY(openFunction(QStringLiteral("m_pBtnCD"), QStringLiteral("CDWidget/m_ComboxChannel_3"), QStringLiteral("CD")));
    const QString page = QStringLiteral("CDWidget/");
    // The page must start on the customised range that setupA gave CH1, as the polygon is drawn on
    // that range.
    QCOMPARE(m_probe.text(page + QStringLiteral("m_ComboxDTyperange")), LanguageTable::text(1061));
    const QPoint origin = pictureBesideCombo(QStringLiteral("CDWidget"), QStringLiteral("m_ComboxChannel_3"));
    // Clockwise from the upper left, with corners 1 and 2 on the horizontal top edge that the
    // pixel checks look at. The shape is symmetrical about (160, 125), which leaves its middle
    // free of handles.
    const QList<QPoint> octagon{QPoint(100, 40),  QPoint(220, 40),  QPoint(270, 90), QPoint(270, 160),
                                QPoint(220, 210), QPoint(100, 210), QPoint(50, 160), QPoint(50, 90)};
    // Where the first corner comes back in pixels: the select box and the
    // label stand inside it, toward the picture's centre.
    const QPoint first = deviceOf(octagon.first());
    // The way to device units and back cuts twice: (100, 40) becomes (312, 166) and returns as
    // (99, 39). The checks have to look there and not at the pixel that was clicked.
    const QPoint corner(first.x() * pictureSize.width() / coordinateRange,
                        first.y() * pictureSize.height() / coordinateRange);
    const QRect box(corner, QSize(18, 18));
    const QRect label(corner + QPoint(17, 4), QSize(60, 14));
    // Three rows of 60 pixels around the edge, y 38 to 40. It starts at x 130, clear of the select
    // box, and ends above the label, so the rule's line is what gets counted.
    const QRect topEdge(QPoint(130, corner.y() - 1), QSize(60, 3));
    // Taken before the first click, as the count of dark pixels which the label has to exceed.
    const QImage before = screenArea(origin, pictureSize);
    QVERIFY(clickPicture(origin, octagon));
    // An outline of 18 by 18 pixels has 68 pixels, so 20 leaves room for smoothing and still shows
    // that the box is there.
    WAIT_VERIFY(redPixels(screenArea(origin, pictureSize), box) >= 20, 30000);
    const QImage drawn = screenArea(origin, pictureSize, QStringLiteral("b-cd-polygon"));
    QVERIFY2(darkPixels(drawn, label) > darkPixels(before, label) + 10,
             qPrintable(QStringLiteral("%1 %2").arg(darkPixels(drawn, label)).arg(darkPixels(before, label))));
    // One unbroken row of the edge gives 60 of the 180 pixels, so 50 allows a few lost to
    // blending. The message adds the colours at x 150, to show what was drawn when the count falls
    // short.
    QVERIFY2(rulePixels(drawn, topEdge) >= 50, qPrintable(QStringLiteral("%1: %2 %3 %4").arg(rulePixels(drawn, topEdge))
        .arg(drawn.pixelColor(150, corner.y() - 1).name(), drawn.pixelColor(150, corner.y()).name(), drawn.pixelColor(150, corner.y() + 1).name())));

    QVERIFY(chooseInCombo(page + QStringLiteral("m_ComboxDTyperange"), LanguageTable::text(1624)));
    WAIT_VERIFY(!m_probe.visible(page + QStringLiteral("m_BtnDelete_3"))
                    && !m_probe.visible(page + QStringLiteral("m_BtnDeleteAll_3"))
                    && !m_probe.visible(page + QStringLiteral("m_ComboxRuleNumber"))
                    && !m_probe.visible(page + QStringLiteral("m_BtnRuleSwitch")),
                30000);
    // Waits for the line itself to go, since the picture may be redrawn later than the buttons are
    // hidden.
    WAIT_VERIFY(rulePixels(screenArea(origin, pictureSize), topEdge) < 10, 30000);
    shot(QStringLiteral("c-cd-fullscreen"));
    QJsonObject ch1 = saveAndSent(page + QStringLiteral("m_BtnSave_3"), QStringLiteral("/API/AI/Setup/CD/Set")).value("CH1").toObject();
    QCOMPARE(ch1.value("detection_range").toString(), QStringLiteral("FullScreen"));
    // The full-screen range must not lose the polygon: its corners still go out, cut as deviceOf
    // cuts them, beginning with 312 and 166.
    QCOMPARE(compact(ruleOf(ch1, 1).value("rule_rect")), compact(cornersOf(octagon)));

    QVERIFY(chooseInCombo(page + QStringLiteral("m_ComboxDTyperange"), LanguageTable::text(1061)));
    WAIT_VERIFY(m_probe.visible(page + QStringLiteral("m_BtnDelete_3"))
                    && rulePixels(screenArea(origin, pictureSize), topEdge) >= 50,
                30000);
    // Selected by its box, corner 2 goes to the middle, corner 6 to where
    // 2 was, and 2 from the middle to where 6 was.
    QVERIFY(m_screen.click(origin + corner + QPoint(8, 8)));
    // A strip in screen coordinates, from the page's top down to the picture; it is therefore used
    // on whole grabs and not on screenArea.
    const QRect warning(origin + QPoint(0, -30), QSize(500, 30));
    // The strip's dark pixels before the warning shows; without this count, other text on the page
    // could pass for the warning.
    const int quiet = darkPixels(shot(QString()), warning);
    const QPoint middle(160, 125);
    // The middle serves as a resting place for the swap. Taking corner 6 straight to corner 2
    // would put two handles on one spot, and the next drag could pick up either of them.
    QVERIFY(m_screen.drag(origin + octagon.at(1), origin + middle));
    QVERIFY(m_screen.drag(origin + octagon.at(5), origin + octagon.at(1)));
    QVERIFY(m_screen.drag(origin + middle, origin + octagon.at(5)));
    WAIT_VERIFY(darkPixels(shot(QString()), warning) > quiet + 20, 30000);
    shot(QStringLiteral("d-cd-crossed"));
    ch1 = saveAndSent(page + QStringLiteral("m_BtnSave_3"), QStringLiteral("/API/AI/Setup/CD/Set")).value("CH1").toObject();
    const QJsonObject rect = ruleOf(ch1, 1).value("rule_rect").toObject();
    // The keys for the eight corners must be present even though they are zero; an empty rectangle
    // would pass the loop below without a single check.
    QCOMPARE(rect.size(), 16);
    // The default of -1 makes a value that is not a number fail, where a default of 0 would let it
    // pass.
    for (auto value = rect.begin(); value != rect.end(); ++value)
        QCOMPARE(value.value().toInt(-1), 0);
    // The page keeps the crossed polygon and its warning.
    QVERIFY(darkPixels(shot(QString()), warning) > quiet + 20);
    // Corner 1 was not moved by the swap, so its select box is still looked for at the same place.
    QVERIFY(redPixels(screenArea(origin, pictureSize), box) >= 20);

    QVERIFY(openFunction(QStringLiteral("m_pBtnQD"), QStringLiteral("QDWidget/m_ComboxChannel_3"), QStringLiteral("QD")));
    // qt_spinbox_lineedit is the name Qt gives the line edit inside a spin box; the shown number
    // is read from there.
    QCOMPARE(m_probe.text(QStringLiteral("QDWidget/m_spinBoxDType/qt_spinbox_lineedit")), QStringLiteral("42"));
    QCOMPARE(m_probe.text(QStringLiteral("QDWidget/m_spinBoxMaxTime/qt_spinbox_lineedit")), QStringLiteral("1234"));
    // The crowd page has a spin box of the same name. It must keep its own 5, which shows that the
    // queue page's 42 did not end up in it.
    QCOMPARE(m_probe.text(QStringLiteral("CDWidget/m_spinBoxDType/qt_spinbox_lineedit")), QStringLiteral("5"));
    shot(QStringLiteral("e-qd"));
}

// LCD: a drag under rule 2 sends that rule's line in device units; the
// direction B->A goes out with the line untouched; Delete All zeroes all
// four lines. PID: four clicks under rule 2 place its area.
void tst_AiSetupCompleteClient::lineCrossingAndIntrusionRules()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    QVERIFY(openFunction(QStringLiteral("m_pBtnLCD"), QStringLiteral("lcdWidget/m_ComboxChannel"), QStringLiteral("LCD")));
    QString page = QStringLiteral("lcdWidget/");
    QVERIFY(chooseInCombo(page + QStringLiteral("m_ComboxRNumber"), QStringLiteral("2")));
    // Rule 2 is chosen before anything is drawn, because the line belongs to the rule selected at
    // that moment.
    QPoint origin = pictureOverDelete(QStringLiteral("lcdWidget"));
    QVERIFY(m_screen.drag(origin + QPoint(40, 50), origin + QPoint(200, 120)));
    shot(QStringLiteral("f-lcd-line"));
    // The drag in device units: 40*1000/320 = 125 and 50*1000/240 = 208 with the fraction cut,
    // then 625 and 500 for its end.
    const QJsonObject line{{"x1", 125}, {"y1", 208}, {"x2", 625}, {"y2", 500}};
    QJsonObject ch1 = saveAndSent(page + QStringLiteral("m_BtnSave"), QStringLiteral("/API/AI/Setup/LCD/Set")).value("CH1").toObject();
    QCOMPARE(compact(ruleOf(ch1, 2).value("rule_line")), compact(line));

    QVERIFY(chooseInCombo(page + QStringLiteral("m_ComboxRType"), QStringLiteral("B->A")));
    shot(QStringLiteral("g-lcd-b-to-a"));
    ch1 = saveAndSent(page + QStringLiteral("m_BtnSave"), QStringLiteral("/API/AI/Setup/LCD/Set")).value("CH1").toObject();
    QCOMPARE(ruleOf(ch1, 2).value("rule_type").toString(), QStringLiteral("B->A"));
    // Changing the direction must neither swap the line's ends nor drop it.
    QCOMPARE(compact(ruleOf(ch1, 2).value("rule_line")), compact(line));

    QVERIFY(clickPath(page + QStringLiteral("m_BtnDeleteAll")));
    ch1 = saveAndSent(page + QStringLiteral("m_BtnSave"), QStringLiteral("/API/AI/Setup/LCD/Set")).value("CH1").toObject();
    const QJsonObject none{{"x1", 0}, {"y1", 0}, {"x2", 0}, {"y2", 0}};
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(compact(ruleOf(ch1, n).value("rule_line")), compact(none));
    // Delete All takes the lines away but leaves the rule's other settings, here the direction
    // chosen before.
    QCOMPARE(ruleOf(ch1, 2).value("rule_type").toString(), QStringLiteral("B->A"));

    QVERIFY(openFunction(QStringLiteral("m_pBtnPID"), QStringLiteral("pidWidget/m_ComboxChannel"), QStringLiteral("PID")));
    page = QStringLiteral("pidWidget/");
    QVERIFY(chooseInCombo(page + QStringLiteral("m_ComboxRNumber"), QStringLiteral("2")));
    origin = pictureOverDelete(QStringLiteral("pidWidget"));
    // In device units these corners are (187, 208), (781, 187), (828, 791) and (218, 833), with
    // fractions cut by deviceOf.
    const QList<QPoint> area{QPoint(60, 50), QPoint(250, 45), QPoint(265, 190), QPoint(70, 200)};
    QVERIFY(clickPicture(origin, area));
    shot(QStringLiteral("h-pid-area"));
    ch1 = saveAndSent(page + QStringLiteral("m_BtnSave"), QStringLiteral("/API/AI/Setup/PID/Set")).value("CH1").toObject();
    QCOMPARE(compact(ruleOf(ch1, 2).value("rule_rect")), compact(cornersOf(area)));
    // Rule 1 was never drawn, so it has to go out as four corners at zero. That shows the clicks
    // went to rule 2 alone.
    QCOMPARE(compact(ruleOf(ch1, 1).value("rule_rect")), compact(cornersOf({QPoint(), QPoint(), QPoint(), QPoint()})));
}

// A line of 400 device units is laid out into an area 150 along and 75
// across each side of its middle; the reset button sends the reset once.
void tst_AiSetupCompleteClient::crossCountLineAndReset()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    QVERIFY(openFunction(QStringLiteral("m_pBtnCC"), QStringLiteral("CCountingWidget/m_CombCCchannel"),
                         QStringLiteral("CrossCount")));
    const QString page = QStringLiteral("CCountingWidget/");
    const QPoint origin = pictureOverDelete(QStringLiteral("CCountingWidget"));
    // Pixels 80 and 208 of 320 are device 250 and 650.
    QVERIFY(m_screen.drag(origin + QPoint(80, 120), origin + QPoint(208, 120)));
    shot(QStringLiteral("i-cc-line"));
    QJsonObject ch1 =
        saveAndSent(page + QStringLiteral("m_BtnCCsave"), QStringLiteral("/API/AI/Setup/CrossCount/Set")).value("CH1").toObject();
    const QJsonObject rule = ruleOf(ch1, 1);
    // The line lies at pixel row 120 of 240, which is device 500 for both ends.
    QCOMPARE(compact(rule.value("rule_line")), compact(QJsonObject{{"x1", 250}, {"y1", 500}, {"x2", 650}, {"y2", 500}}));
    // The line's middle is (450, 500). Going 150 each way along it gives 300 and 600, and 75 each
    // way across gives 425 and 575. The corners are compared in this order too, beginning at (600,
    // 575).
    QCOMPARE(compact(rule.value("rule_rect")), compact(QJsonObject{{"x1", 600}, {"y1", 575}, {"x2", 300}, {"y2", 575},
                                                                  {"x3", 300}, {"y3", 425}, {"x4", 600}, {"y4", 425}}));
    // The default is the opposite of what is expected, here and in the two checks below, so a Set
    // without reset_count fails instead of passing.
    QCOMPARE(ch1.value("reset_count").toBool(true), false);

    ch1 = saveAndSent(page + QStringLiteral("m_BtnCCresetCount"), QStringLiteral("/API/AI/Setup/CrossCount/Set")).value("CH1").toObject();
    QCOMPARE(ch1.value("reset_count").toBool(false), true);
    // A plain save after the reset must not carry the reset again.
    ch1 = saveAndSent(page + QStringLiteral("m_BtnCCsave"), QStringLiteral("/API/AI/Setup/CrossCount/Set")).value("CH1").toObject();
    QCOMPARE(ch1.value("reset_count").toBool(true), false);
    // Devsim's own count confirms it: after two saves and one reset, CH1 was reset once.
    const QJsonObject held = m_devsim.control({{"cmd", "ai_setup"}, {"device", "nvra"}, {"function", "CrossCount"}});
    QCOMPARE(compact(held.value("reset_count")), compact(QJsonObject{{"CH1", 1}}));
}

// D offers PVD and cross counting only: their buttons alone show, and a
// drag over Monday 08:00-12:00 with CC chosen changes CC's Monday in the Set
// and nothing else. A refused Set reads 1171; an empty Range leaves the
// hint and the refresh button.
void tst_AiSetupCompleteClient::scheduleOfTwoKinds()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    QVERIFY(chooseRecorder(QStringLiteral("D")));
    // Choosing D has just read its face-detection page, so the log is emptied before the schedule
    // page is opened.
    aiRequests("nvrd", true);
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktSetupWidget/m_pBtnSchedule")));
    const QString page = QStringLiteral("scheduleWidget/");
    WAIT_VERIFY(m_probe.visible(page + QStringLiteral("m_CombSchechannel"))
                    && m_probe.text(page + QStringLiteral("m_CombSchechannel")) == QStringLiteral("CH1")
                    && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")) && noticeSeen(1348),
                30000);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(aiPaths("nvrd", true), (QStringList{QStringLiteral("/API/Schedules/AI/Range"), QStringLiteral("/API/Schedules/AI/Get")}));
    // Gathers the visible kinds in one list, so a failure names the buttons that are too many or
    // missing.
    QStringList shown;
    for (const char *button : {"m_RbtnScheFD", "m_RbtnSchePVD", "m_RbtnSchePIDLCD", "m_RbtnScheCC", "m_RbtnScheCD",
                               "m_RbtnScheQD", "m_RbtnScheLPD", "m_RbtnScheRSD"}) {
        if (m_probe.visible(page + QLatin1String(button)))
            shown << QLatin1String(button);
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("m_RbtnSchePVD"), QStringLiteral("m_RbtnScheCC")}));
    QVERIFY(clickPath(page + QStringLiteral("m_RbtnScheCC")));
    // The drag edits the kind that is chosen, so the choice has to have taken effect before the
    // grid is touched.
    WAIT_VERIFY(m_probe.widget(page + QStringLiteral("m_RbtnScheCC")).value("checked").toBool(), 30000);

    // The ruler's ticks on the row above the grid give where the grid's
    // columns start: the first stands at the label column's width.
    const QRect frame = WidgetProbeClient::rectOf(m_probe.widget(page + QStringLiteral("m_ScheduleFram")));
    // One pixel row, 27 below the frame's top and so just above the grid, which starts at 30.
    const QImage ruler = shot(QString()).copy(QRect(frame.left(), frame.top() + 27, frame.width(), 1));
    // The frame's own border is no tick.
    const QColor ground = ruler.pixelColor(3, 0);
    // A tick is a pixel whose three channels together differ from the ground by more than 60;
    // smaller differences in shade are ignored. The positions count from the frame's left edge.
    QList<int> ticks;
    for (int x = 3; x < ruler.width() - 3; ++x) {
        const QColor c = ruler.pixelColor(x, 0);
        if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) + qAbs(c.blue() - ground.blue()) > 60)
            ticks << x;
    }
    QVERIFY2(ticks.size() >= 40, qPrintable(QString::number(ticks.size())));
    // Everything after this rests on the first tick being the left edge of the 00:00 column.
    const int left = ticks.first();
    // The half hours share what the label column leaves but one pixel.
    const double cell = (frame.width() - left - 1) / 48.0;
    const int rows = 2 * 7;
    // The division is made on integers before the conversion, so a row has whole pixels: a frame
    // 460 high gives (460 - 31) / 14 = 30, and the 9 left over belong to no row.
    const double rowHeight = double((frame.height() - 31) / rows);
    // Monday is the second day: rows 2 (PVD) and 3 (CC) of the grid.
    const auto at = [&](double halfHour, double row) {
        return frame.topLeft() + QPoint(int(left + halfHour * cell), int(30 + row * rowHeight));
    };
    // From the middle of the half hour at 08:00 to the middle of the one at 11:30, which touches
    // half hours 16 to 23. The drag crosses both of Monday's rows, PVD and CC, so the check that
    // PVD is unchanged has something to prove.
    QVERIFY(m_screen.drag(at(16.5, 2.3), at(23.5, 3.7)));
    shot(QStringLiteral("j-schedule-cc"));
    // The grid is taller than the tab shows: the operator scrolls down to
    // the buttons.
    const QRect viewport = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("ktSetupWidget/scrollArea")));
    const auto buttonsShown = [&] {
        return viewport.contains(WidgetProbeClient::rectOf(m_probe.widget(page + QStringLiteral("m_BtnScherefresh"))));
    };
    // X sends wheel events to the window under the pointer, so the pointer has to be over the
    // scroll area first.
    QVERIFY(m_screen.moveTo(viewport.center()));
    // Button 5 is the wheel turning down. The limit of ten turns keeps the loop from running on
    // when the area does not scroll.
    for (int turn = 0; turn < 10 && !buttonsShown(); ++turn)
        QVERIFY(m_driver.xdotool({QStringLiteral("click"), QStringLiteral("5")}));
    WAIT_VERIFY(buttonsShown(), 30000);
    aiRequests("nvrd", true);
    m_probe.clearNotices();
    QVERIFY(clickPath(page + QStringLiteral("m_BtnSchesave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    const QJsonArray requests = aiRequests("nvrd", true);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).toObject().value("path").toString(), QStringLiteral("/API/Schedules/AI/Set"));
    const QJsonObject sent = requests.at(0).toObject().value("data").toObject().value("channel_info").toObject();
    const QJsonArray category = sent.value("CH1").toObject().value("category").toArray();
    QCOMPARE(category.size(), 2);
    for (const QJsonValue &entry : category) {
        const QString kind = entry.toObject().value("schedule_type").toString();
        const QJsonArray week = entry.toObject().value("week").toArray();
        QCOMPARE(week.size(), 7);
        for (int day = 0; day < 7; ++day) {
            const QJsonArray time = week.at(day).toObject().value("time").toArray();
            QCOMPARE(time.size(), 48);
            for (int h = 0; h < 48; ++h) {
                // A chosen half hour is sent as 0 and others as 1. Only CC on Monday (day 1) from
                // half hour 16 up to but not including 24, 08:00 to 12:00, may be 0.
                const int expected = kind == QLatin1String("cc") && day == 1 && h >= 16 && h < 24 ? 0 : 1;
                QVERIFY2(time.at(h).toInt(-1) == expected, qPrintable(QStringLiteral("%1 day %2 half hour %3").arg(kind).arg(day).arg(h)));
            }
        }
    }
    // The edit was made on CH1, so CH2 must not have a single 0 in its week.
    for (const QJsonValue &entry : sent.value("CH2").toObject().value("category").toArray()) {
        for (const QJsonValue &day : entry.toObject().value("week").toArray())
            QVERIFY(!day.toObject().value("time").toArray().contains(0));
    }

    // Makes devsim answer the next schedule Sets with a failure. The reply is checked, as an order
    // that devsim did not accept would make the wait for notice 1171 run out for no visible
    // reason.
    QVERIFY(!m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvrd"}, {"path", "/API/Schedules/AI/Set"}, {"result", "failed"}})
                 .contains("error"));
    m_probe.clearNotices();
    QVERIFY(clickPath(page + QStringLiteral("m_BtnSchesave")));
    WAIT_VERIFY(noticeSeen(1171), 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("k-schedule-refused"));
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvrd"}, {"clear", true}});

    // A successful answer without any channel in it, which is a different case from the refused
    // request above.
    const QJsonObject empty{{"result", "success"}, {"data", QJsonObject{{"channel_info", QJsonObject{{"items", QJsonObject()}}}}}};
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvrd"}, {"path", "/API/Schedules/AI/Range"}, {"body", empty}})
                .value("ok")
                .toBool());
    QVERIFY(clickPath(page + QStringLiteral("m_BtnScherefresh")));
    WAIT_VERIFY(m_probe.visible(page + QStringLiteral("m_LabScheResHint"))
                    && m_probe.text(page + QStringLiteral("m_LabScheResHint")) == LanguageTable::text(1147)
                    && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")),
                30000);
    // The refresh button has to stay, since it is the way back from the empty page and is used for
    // that below.
    QVERIFY(m_probe.visible(page + QStringLiteral("m_BtnScherefresh")));
    QVERIFY(!m_probe.visible(page + QStringLiteral("m_BtnSchesave")));
    QVERIFY(!m_probe.visible(page + QStringLiteral("m_ScheduleFram")));
    shot(QStringLiteral("l-schedule-empty"));
    // The scripted answer has to go before the refresh, otherwise the page would be empty again.
    // The grid's return shows that the page recovers without the recorder being chosen anew.
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvrd"}, {"path", "/API/Schedules/AI/Range"}, {"clear", true}});
    QVERIFY(clickPath(page + QStringLiteral("m_BtnScherefresh")));
    WAIT_VERIFY(m_probe.visible(page + QStringLiteral("m_ScheduleFram")) && !m_probe.visible(page + QStringLiteral("m_LabScheResHint")),
                30000);
}

// A's whole set-up to B and C: A's twenty reads, then on each target the
// face-detection Get and the eleven Sets in order; the toast, and A chosen
// again with its face-detection page read.
void tst_AiSetupCompleteClient::copyAToBAndC()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    // The test before this one leaves D chosen, and the recorder chosen is the source of the copy.
    QVERIFY(chooseRecorder(QStringLiteral("A")));
    // Cleared after A is chosen, because that choice itself reads the face-detection page and
    // would add two paths to the expected list.
    for (const char *device : {"nvra", "nvrb", "nvrc", "nvrd"})
        aiRequests(device, true);
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktSetupWidget/m_pBtnCopyDev")));
    const QString chooser = QStringLiteral("ktAlarmCopyWidget");
    // Looks the check box up anew at each call, so its position and state are current.
    const auto box = [&](const QString &text) {
        return m_probe.widgetShowing(chooser + QStringLiteral("/*"), text, QStringLiteral("QCheckBox"));
    };
    WAIT_VERIFY(!box(QStringLiteral("C")).isEmpty(), 30000);
    QCOMPARE(m_probe.text(chooser + QStringLiteral("/m_pComChannel")), QStringLiteral("A"));
    shot(QStringLiteral("m-copy-dialog"));
    for (const QString &target : {QStringLiteral("B"), QStringLiteral("C")}) {
        const QRect r = WidgetProbeClient::rectOf(box(target));
        // Aims 8 pixels from the left edge, where the indicator is. The middle of a wide check box
        // can lie beyond its label and miss the part that takes clicks.
        QVERIFY(m_screen.click(QPoint(r.left() + 8, r.center().y())));
        WAIT_VERIFY(box(target).value("checked").toBool(), 30000);
    }
    QVERIFY(clickPath(chooser + QStringLiteral("/m_pBtnSave")));
    // Allows more time than a single save, as the toast comes only after A's reads and twelve
    // requests to each target.
    WAIT_VERIFY(noticeSeen(1564), 60000);
    QVERIFY(waitGone());
    QStringList reads;
    for (const char *function : {"FD", "PVD", "PID", "LCD", "CrossCount", "HeatMap", "CD", "QD", "LPD", "RSD"}) {
        const QString base = QStringLiteral("/API/AI/Setup/%1/").arg(QLatin1String(function));
        // LPD and RSD are read with a Get alone. Eight functions with two reads, these two with
        // one and the schedule's two make the 20 checked below.
        if (QLatin1String(function) != QLatin1String("LPD") && QLatin1String(function) != QLatin1String("RSD"))
            reads << base + QStringLiteral("Range");
        reads << base + QStringLiteral("Get");
    }
    reads << QStringLiteral("/API/Schedules/AI/Range") << QStringLiteral("/API/Schedules/AI/Get");
    QCOMPARE(reads.size(), 20);
    const QStringList readsThenFd =
        reads + QStringList{QStringLiteral("/API/AI/Setup/FD/Range"), QStringLiteral("/API/AI/Setup/FD/Get")};
    // A is read again at the end of the copy, and that may come after the toast, so this is
    // polled. The log is not cleared in between, and each poll compares the whole sequence.
    WAIT_COMPARE(aiPaths("nvra"), readsThenFd, 30000);
    QStringList writes{QStringLiteral("/API/AI/Setup/FD/Get")};
    for (const char *function : {"FD", "PVD", "PID", "LCD", "CrossCount", "HeatMap", "CD", "QD", "LPD", "RSD"})
        writes << QStringLiteral("/API/AI/Setup/%1/Set").arg(QLatin1String(function));
    writes << QStringLiteral("/API/Schedules/AI/Set");
    QCOMPARE(aiPaths("nvrb"), writes);
    QCOMPARE(aiPaths("nvrc"), writes);
    // D was not ticked, so it must have received no set-up or schedule request at all, not even a
    // read.
    QVERIFY(aiPaths("nvrd").isEmpty());
    WAIT_VERIFY(m_probe.visible(QStringLiteral("fdWidget/m_CombFDchannel")), 30000);
    QCOMPARE(m_probe.widget(QStringLiteral("ktSetupWidget/m_pListGroup")).value("currentRow").toInt(), 0);
    // B holds A's crowd polygon (all zeros, as A got it) and its range.
    const QJsonObject heldB = m_devsim.control({{"cmd", "ai_setup"}, {"device", "nvrb"}, {"function", "CD"}}).value("get").toObject();
    QCOMPARE(heldB.value("CH1").toObject().value("detection_range").toString(), QStringLiteral("Customize"));
    shot(QStringLiteral("n-copied"));
}

// Supplies main() and runs the slots. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(tst_AiSetupCompleteClient)
#include "tst_aisetupcompleteclient.moc"
