// The real client's AI set-up tab (tab 1 of the AI configuration window) on
// devsim: recorder "A" (16 channels over its HTTP side, whose set-up page
// list holds PVD, a key the client does not know, face detection, the heat
// map, LPD and RSD), recorder "B" that has turned the client away, a
// face-capable IP camera and a recorder without face support. The operator
// drives it with the real pointer: the device list, the face-detection page
// and its live picture, a quadrilateral placed by four clicks, refused face
// sizes, a second channel, the PVD snap and range options, the heat-map area
// drawn and deleted, a Set refused because an excluding function is on, A
// gone offline while chosen, and A deleted while its picture plays. What A
// received and holds is read from devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/localrecordwindow.h"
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

const QString setupClientPassword = QStringLiteral("AiSetup#2026");
const QString setupDevicePassword = QStringLiteral("Admin#2055");
// The picture every drawing page shows beside its form, and the device's
// rule coordinate range (devsim's default).
const QSize pictureSize(320, 240);
const int coordinateRange = 1000;

QJsonObject setupDevice(const char *id, const char *name, const char *deviceClass, int channels, bool face)
{
    QJsonObject device{{"id", id},
                       {"name", name},
                       {"class", deviceClass},
                       {"channels", channels},
                       // Small short loops: little to code, the channel in the strip.
                       {"media", QJsonObject{{"loop_seconds", 4}}},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), setupDevicePassword)}}};
    if (face) {
        QJsonArray pages;
        for (const char *key : {"chn_ai_pvd", "chn_unknown", "chn_ai_fd", "chn_heat_map", "chn_ai_lpd", "chn_ai_rsd"})
            pages.append(QJsonObject{{"page", key}});
        device.insert("device_info", QJsonObject{{"support_face_config", true}});
        device.insert("device_pages",
                      QJsonArray{QJsonObject{{"title", "AI"},
                                             {"sub", QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", pages}}}}}});
    }
    return device;
}

// Where a click at picture pixel p lands in the device's coordinates, as the
// pages convert it: product first, quotient truncated.
QPoint deviceOf(QPoint p)
{
    return QPoint(p.x() * coordinateRange / pictureSize.width(), p.y() * coordinateRange / pictureSize.height());
}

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

QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// The rows of a vertical rule edge at picture column x, between y 40 and
// 200: a pixel there (or beside it, where antialiasing spread the pen) is
// clearly more yellow than the picture three pixels either side, without
// being brighter in blue as the picture's white grid lines are.
int edgeRows(const QImage &picture, int x)
{
    int rows = 0;
    for (int y = 40; y <= 200; ++y) {
        bool edge = false;
        for (int at = x - 1; at <= x + 1 && !edge; ++at) {
            const QColor c = picture.pixelColor(at, y);
            const QColor l = picture.pixelColor(at - 3, y);
            const QColor r = picture.pixelColor(at + 3, y);
            edge = c.green() - (l.green() + r.green()) / 2 > 30 && c.blue() <= (l.blue() + r.blue()) / 2 + 5;
        }
        rows += edge ? 1 : 0;
    }
    return rows;
}

} // namespace

class tst_AiSetupClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void tabListsTheRecordersAndOpensFaceDetection();
    void faceDetectionAreaSizesAndSecondChannel();
    void pvdSnapOptionsAndFullScreen();
    void heatMapAreaDrawnAndDeleted();
    void refusedSetAndOfflineRecorder();
    void deletingTheRecorderEndsItsStream();

private:
    bool startClient();
    QImage shot(const QString &name) const
    {
        return m_screen.grab(name.isEmpty() ? QString() : QStringLiteral("aisetup-") + name);
    }
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool clickPath(const QString &path) { return clickWidget(m_probe.widget(path)); }
    bool waitGone()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    bool noticeSeen(int textId) { return m_probe.notices().contains(LanguageTable::text(textId)); }
    QStringList listNames();
    // The object names of the function buttons shown, row by row, each with
    // its row's top.
    QStringList shownFunctionButtons(QList<int> *tops = nullptr);
    bool chooseInCombo(const QString &path, const QString &text);
    // Opens a function by its button and waits for its form of a channel:
    // CH1 the first time, the page's own choice after that.
    bool openFunction(const QString &button, const QString &channelCombo, const QString &function,
                      const QString &channel = QStringLiteral("CH1"));
    // The top left corner of a page's picture on the screen: the picture
    // stands 30 pixels right of the channel combo box and 30 below the top
    // of the page.
    QPoint pictureBesideCombo(const QString &page, const QString &combo);
    QPoint hmPicture();
    QImage pictureOnScreen(QPoint origin, const QString &shotName = QString())
    {
        return shot(shotName).copy(QRect(origin, pictureSize));
    }
    // Clicks the picture at each of the points (picture pixels).
    bool clickPicture(QPoint origin, const QList<QPoint> &pixels);
    // Replaces a spin box's text by typing, as an operator does.
    bool typeInto(const QString &path, const QString &text);
    // A page's controls take input once its function is switched on.
    bool switchOn(const QString &toggle, const QString &control);
    QJsonArray aiRequests(bool clear = false)
    {
        return m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    QStringList aiPaths(bool clear = false)
    {
        QStringList paths;
        for (const QJsonValue &r : aiRequests(clear))
            paths << r.toObject().value("path").toString();
        return paths;
    }
    // The channels of the one Set A received since the last clear, checked
    // to be the only request.
    QJsonObject onlySet(const QString &path);
    int mediaSessions()
    {
        return m_devsim.control({{"cmd", "sessions"}, {"device", "nvra"}}).value("media_sessions").toInt(-1);
    }
    QJsonObject sessions(const char *device) { return m_devsim.control({{"cmd", "sessions"}, {"device", device}}); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    bool m_tabOpen = false;
};

void tst_AiSetupClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config{{"devices", QJsonArray{setupDevice("nvra", "A", "nvr", 16, true),
                                                    setupDevice("nvrb", "B", "nvr", 4, true),
                                                    setupDevice("cam", "Cam", "ipc", 1, true),
                                                    setupDevice("plain", "Plain", "nvr", 4, false)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("setup.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // Every device logged in, the AI recorders with their web sessions and
    // their face-group read (the session knows their face support by then).
    const auto ready = [&](const char *device, bool web) {
        const QJsonObject s = sessions(device);
        if (s.value("logins").toInt() <= 0)
            return false;
        if (!web)
            return true;
        const QJsonObject requests = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}});
        bool read = false;
        for (const QJsonValue &r : requests.value("requests").toArray())
            read = read || r.toObject().value("path").toString() == QStringLiteral("/API/AI/FDGroup/Get");
        return s.value("web_sessions").toInt() > 0 && read;
    };
    WAIT_VERIFY(ready("nvra", true) && ready("nvrb", true) && ready("cam", false) && ready("plain", false), 60000);
    // B turns the client away from now on: it stays listed, offline.
    const int attemptsB = sessions("nvrb").value("login_attempts").toInt();
    QVERIFY(m_devsim.control({{"cmd", "block"}, {"device", "nvrb"}, {"on", true}}).value("ok").toBool());
    WAIT_VERIFY(sessions("nvrb").value("login_attempts").toInt() > attemptsB, 60000);
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 18),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktRecognition/m_pListGroup")), 30000);
    QVERIFY(waitGone());
    aiRequests(true);
}

bool tst_AiSetupClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    // A recorder that turned the client away is tried again soon after it
    // lets it in.
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(setupClientPassword) || !m_driver.typeLogin(setupClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_AiSetupClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AiSetupClient::cleanup()
{
    m_screen.grabOnFailure();
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/Setup/FD/Set"}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", false}});
}

QStringList tst_AiSetupClient::listNames()
{
    QStringList names;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktSetupWidget/m_pListGroup")))
        names << row.toArray().at(0).toObject().value("text").toString();
    return names;
}

QStringList tst_AiSetupClient::shownFunctionButtons(QList<int> *tops)
{
    QList<QJsonObject> buttons;
    for (const QJsonValue &button : m_probe.widgets(QStringLiteral("ktSetupWidget/*"), QStringLiteral("KTFaceDevBtn"))) {
        if (button.toObject().value("visible").toBool())
            buttons << button.toObject();
    }
    std::sort(buttons.begin(), buttons.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QRect ra = WidgetProbeClient::rectOf(a);
        const QRect rb = WidgetProbeClient::rectOf(b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QStringList names;
    for (const QJsonObject &button : buttons) {
        names << button.value("name").toString();
        if (tops)
            *tops << WidgetProbeClient::rectOf(button).top();
    }
    return names;
}

bool tst_AiSetupClient::chooseInCombo(const QString &path, const QString &text)
{
    return ::chooseInCombo(m_probe, m_screen, m_driver, path, text);
}

bool tst_AiSetupClient::openFunction(const QString &button, const QString &channelCombo, const QString &function,
                                     const QString &channel)
{
    aiRequests(true);
    m_probe.clearNotices();
    if (!clickPath(QStringLiteral("ktSetupWidget/") + button))
        return false;
    const bool shown = QTest::qWaitFor(
        [&] {
            return m_probe.visible(channelCombo) && m_probe.text(channelCombo) == channel
                && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")) && noticeSeen(1348);
        },
        TestTimeScale::ms(30000));
    const QStringList expected{QStringLiteral("/API/AI/Setup/%1/Range").arg(function),
                               QStringLiteral("/API/AI/Setup/%1/Get").arg(function)};
    const QStringList paths = aiPaths(true);
    if (!shown || paths != expected) {
        qWarning("%s not shown: %s", qPrintable(function), qPrintable(paths.join(QLatin1Char(','))));
        return false;
    }
    return true;
}

QPoint tst_AiSetupClient::pictureBesideCombo(const QString &page, const QString &combo)
{
    const QRect pageRect = WidgetProbeClient::rectOf(m_probe.widget(page));
    const QRect comboRect = WidgetProbeClient::rectOf(m_probe.widget(page + QLatin1Char('/') + combo));
    return QPoint(comboRect.left() + comboRect.width() + 30, pageRect.top() + 30);
}

QPoint tst_AiSetupClient::hmPicture()
{
    // Centred over the delete buttons' column (180 wide).
    const QRect pageRect = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("heatMapWidget")));
    const QRect button = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("heatMapWidget/m_BtnDelete")));
    return QPoint(button.left() - (pictureSize.width() - 180) / 2, pageRect.top() + 30);
}

bool tst_AiSetupClient::clickPicture(QPoint origin, const QList<QPoint> &pixels)
{
    for (const QPoint &p : pixels) {
        if (!m_screen.click(origin + p))
            return false;
    }
    return true;
}

bool tst_AiSetupClient::typeInto(const QString &path, const QString &text)
{
    if (!clickPath(path) || !m_driver.key(QStringLiteral("ctrl+a")) || !m_driver.type(text))
        return false;
    const QString edit = path + QStringLiteral("/qt_spinbox_lineedit");
    return QTest::qWaitFor([&] { return m_probe.text(edit) == text; }, TestTimeScale::ms(30000));
}

bool tst_AiSetupClient::switchOn(const QString &toggle, const QString &control)
{
    if (m_probe.enabled(control))
        return true;
    if (!clickPath(toggle))
        return false;
    return QTest::qWaitFor([&] { return m_probe.enabled(control); }, TestTimeScale::ms(30000));
}

QJsonObject tst_AiSetupClient::onlySet(const QString &path)
{
    const QJsonArray requests = aiRequests(true);
    if (requests.size() != 1 || requests.at(0).toObject().value("path").toString() != path) {
        qWarning("not one %s: %s", qPrintable(path), qPrintable(compact(requests)));
        return QJsonObject();
    }
    return requests.at(0).toObject().value("data").toObject().value("channel_info").toObject();
}

// The tab lists the two AI recorders, not the camera nor the recorder
// without face support, and offers the copy. A click on A shows A's five
// known pages in row 0 in A's order, reads face detection, and the page's
// picture plays channel 1.
void tst_AiSetupClient::tabListsTheRecordersAndOpensFaceDetection()
{
    const QJsonObject tabs = m_probe.widget(QStringLiteral("tabbar"), QStringLiteral("QTabBar"));
    QVERIFY(tabs.value("visible").toBool());
    // Four tabs of one width: the second's middle.
    const QRect bar = WidgetProbeClient::rectOf(tabs);
    QVERIFY(m_screen.click(QPoint(bar.left() + bar.width() * 3 / 8, bar.center().y())));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("ktSetupWidget/m_pListGroup")), 30000);
    QCOMPARE(m_probe.widget(QStringLiteral("tabWidget"), QStringLiteral("QTabWidget")).value("currentIndex").toInt(), 1);
    WAIT_COMPARE(listNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}), 30000);
    QVERIFY(m_probe.enabled(QStringLiteral("ktSetupWidget/m_pBtnCopyDev")));
    QVERIFY2(aiPaths().isEmpty(), qPrintable(aiPaths().join(QLatin1Char(','))));
    shot(QStringLiteral("a-tab"));

    m_probe.clearNotices();
    bool clicked = false;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktSetupWidget/m_pListGroup"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == QStringLiteral("A"))
            clicked = m_screen.click(WidgetProbeClient::rectOf(cell).center());
    }
    QVERIFY(clicked);
    const QString channel = QStringLiteral("fdWidget/m_CombFDchannel");
    WAIT_VERIFY(m_probe.visible(channel) && m_probe.text(channel) == QStringLiteral("CH1")
                    && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")),
                30000);
    WAIT_VERIFY(noticeSeen(1348), 30000);
    QList<int> tops;
    QCOMPARE(shownFunctionButtons(&tops),
             (QStringList{QStringLiteral("m_pBtnPVD"), QStringLiteral("m_pBtnFD"), QStringLiteral("m_pBtnHeatMap"),
                          QStringLiteral("m_pBtnLPD"), QStringLiteral("m_pBtnRSD")}));
    QCOMPARE(tops.first(), tops.last());
    QCOMPARE(aiPaths(true), (QStringList{QStringLiteral("/API/AI/Setup/FD/Range"), QStringLiteral("/API/AI/Setup/FD/Get")}));
    QCOMPARE(m_probe.widget(channel).value("items").toArray().size(), 16);

    const QPoint origin = pictureBesideCombo(QStringLiteral("fdWidget"), QStringLiteral("m_CombFDchannel"));
    WAIT_COMPARE(BlockStripReader::shownChannel(pictureOnScreen(origin)), qMakePair(0, 1), 30000);
    m_tabOpen = true;
    shot(QStringLiteral("b-fd"));
}

// Four clicks place the area; Save sends one Set with the clicks in the
// device's coordinates. Face sizes of 40 to 40 are refused before anything
// is sent. A maximum of 100 stays with CH1 while CH2 is chosen, whose
// picture then plays, and whose own area goes in the same Set.
void tst_AiSetupClient::faceDetectionAreaSizesAndSecondChannel()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    const QPoint origin = pictureBesideCombo(QStringLiteral("fdWidget"), QStringLiteral("m_CombFDchannel"));
    const QList<QPoint> area{QPoint(40, 30), QPoint(280, 45), QPoint(265, 200), QPoint(55, 215)};
    QVERIFY(clickPicture(origin, area));
    shot(QStringLiteral("c-fd-area"));
    aiRequests(true);
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("fdWidget/m_BtnFDsave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    const QJsonObject sent = onlySet(QStringLiteral("/API/AI/Setup/FD/Set"));
    const QJsonObject rule =
        sent.value("CH1").toObject().value("rule_info").toObject().value("rule_number1").toObject();
    QCOMPARE(compact(rule.value("rule_rect")), compact(cornersOf(area)));

    m_probe.clearNotices();
    QVERIFY(switchOn(QStringLiteral("fdWidget/m_BtnFDenable"), QStringLiteral("fdWidget/m_SpinbFDminPixel")));
    QVERIFY(typeInto(QStringLiteral("fdWidget/m_SpinbFDminPixel"), QStringLiteral("40")));
    QVERIFY(typeInto(QStringLiteral("fdWidget/m_SpinbFDmaxPixel"), QStringLiteral("40")));
    QVERIFY(clickPath(QStringLiteral("fdWidget/m_BtnFDsave")));
    WAIT_VERIFY(noticeSeen(1853), 30000);
    shot(QStringLiteral("d-fd-sizes-refused"));
    QVERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")));
    QCOMPARE(aiPaths(), QStringList());

    QVERIFY(typeInto(QStringLiteral("fdWidget/m_SpinbFDmaxPixel"), QStringLiteral("100")));
    QVERIFY(chooseInCombo(QStringLiteral("fdWidget/m_CombFDchannel"), QStringLiteral("CH2")));
    WAIT_COMPARE(BlockStripReader::shownChannel(pictureOnScreen(origin)), qMakePair(0, 2), 30000);
    // The page's channel asks the recorder nothing.
    QCOMPARE(aiPaths(), QStringList());
    const QList<QPoint> second{QPoint(20, 20), QPoint(150, 25), QPoint(160, 120), QPoint(25, 110)};
    QVERIFY(clickPicture(origin, second));
    shot(QStringLiteral("e-fd-ch2"));
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("fdWidget/m_BtnFDsave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    const QJsonObject both = onlySet(QStringLiteral("/API/AI/Setup/FD/Set"));
    QCOMPARE(both.value("CH1").toObject().value("max_pixel").toInt(), 100);
    QCOMPARE(both.value("CH1").toObject().value("min_pixel").toInt(), 40);
    QCOMPARE(compact(both.value("CH2").toObject().value("rule_info").toObject().value("rule_number1").toObject().value(
                 "rule_rect")),
             compact(cornersOf(second)));
    QCOMPARE(compact(both.value("CH1").toObject().value("rule_info").toObject().value("rule_number1").toObject().value(
                 "rule_rect")),
             compact(cornersOf(area)));
}

// PVD: the interval mode shows the snap number and frequency, the default
// mode hides them; the full-screen range hides the drawn rectangle and a
// press then draws nothing: Save sends the rectangle the device holds.
void tst_AiSetupClient::pvdSnapOptionsAndFullScreen()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    QVERIFY(openFunction(QStringLiteral("m_pBtnPVD"), QStringLiteral("pvdWidget/m_CombPVDchannel"), QStringLiteral("PVD")));
    const QString page = QStringLiteral("pvdWidget/");
    QVERIFY(switchOn(page + QStringLiteral("m_BtnPVDenable"), page + QStringLiteral("m_CombPVDsnapMode")));
    QVERIFY(chooseInCombo(page + QStringLiteral("m_CombPVDsnapMode"), LanguageTable::text(1616)));
    WAIT_VERIFY(m_probe.visible(page + QStringLiteral("m_CombPVDsnapNum"))
                    && m_probe.visible(page + QStringLiteral("m_SpinbPVDsnapFrequency")),
                30000);
    shot(QStringLiteral("f-pvd-interval"));
    QVERIFY(chooseInCombo(page + QStringLiteral("m_CombPVDsnapMode"), LanguageTable::text(53)));
    WAIT_VERIFY(!m_probe.visible(page + QStringLiteral("m_CombPVDsnapNum"))
                    && !m_probe.visible(page + QStringLiteral("m_SpinbPVDsnapFrequency")),
                30000);

    const QPoint origin = pictureBesideCombo(QStringLiteral("pvdWidget"), QStringLiteral("m_CombPVDchannel"));
    // The rectangle of the device's 10 % to 90 %: its left edge at pixel 32.
    WAIT_VERIFY(edgeRows(pictureOnScreen(origin), 32) > 120, 30000);
    QVERIFY(chooseInCombo(page + QStringLiteral("m_CombPVDdetectionRange"), LanguageTable::text(1624)));
    WAIT_VERIFY(edgeRows(pictureOnScreen(origin, QStringLiteral("g-pvd-fullscreen")), 32) < 20, 30000);
    QVERIFY(clickPicture(origin, {QPoint(100, 100), QPoint(200, 100), QPoint(200, 200), QPoint(100, 200)}));

    const QJsonObject held =
        m_devsim.control({{"cmd", "ai_setup"}, {"device", "nvra"}, {"function", "PVD"}}).value("get").toObject();
    const QJsonValue heldRect =
        held.value("CH1").toObject().value("rule_info").toObject().value("rule_number1").toObject().value("rule_rect");
    QVERIFY2(heldRect.isObject(), qPrintable(compact(held)));
    aiRequests(true);
    m_probe.clearNotices();
    QVERIFY(clickPath(page + QStringLiteral("m_BtnPVDsave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    const QJsonObject ch1 = onlySet(QStringLiteral("/API/AI/Setup/PVD/Set")).value("CH1").toObject();
    const QJsonObject rule = ch1.value("rule_info").toObject().value("rule_number1").toObject();
    QCOMPARE(rule.value("detection_range").toString(), QStringLiteral("FullScreen"));
    QCOMPARE(compact(rule.value("rule_rect")), compact(heldRect));
    QCOMPARE(ch1.value("snap_mode").toString(), QStringLiteral("Default"));

    // LPD and RSD open in the same way; they are looked at on their shots.
    QVERIFY(openFunction(QStringLiteral("m_pBtnLPD"), QStringLiteral("LPDWidget/m_CombPVDchannel"), QStringLiteral("LPD")));
    shot(QStringLiteral("h-lpd"));
    QVERIFY(openFunction(QStringLiteral("m_pBtnRSD"), QStringLiteral("RSDWidget/m_CombRSDchannel"), QStringLiteral("RSD")));
    shot(QStringLiteral("i-rsd"));
}

// The heat map: an area of four clicks goes to the device; selected by its
// box and deleted, the next Save sends none.
void tst_AiSetupClient::heatMapAreaDrawnAndDeleted()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    QVERIFY(openFunction(QStringLiteral("m_pBtnHeatMap"), QStringLiteral("heatMapWidget/m_CombHMchannel"),
                         QStringLiteral("HeatMap")));
    const QPoint origin = hmPicture();
    const QList<QPoint> area{QPoint(60, 50), QPoint(250, 40), QPoint(270, 190), QPoint(70, 180)};
    QVERIFY(clickPicture(origin, area));
    shot(QStringLiteral("j-hm-area"));
    aiRequests(true);
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("heatMapWidget/m_BtnHMsave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    const auto sentRect = [&] {
        return compact(onlySet(QStringLiteral("/API/AI/Setup/HeatMap/Set"))
                           .value("CH1")
                           .toObject()
                           .value("rule_info")
                           .toObject()
                           .value("rule_number1")
                           .toObject()
                           .value("rule_rect"));
    };
    QCOMPARE(sentRect(), compact(cornersOf(area)));

    // The select box lies inside the first corner, toward the picture's
    // centre; the corner is where the device value falls back in pixels.
    const QPoint first = deviceOf(area.first());
    const QPoint corner(first.x() * pictureSize.width() / coordinateRange,
                        first.y() * pictureSize.height() / coordinateRange);
    QVERIFY(m_screen.click(origin + corner + QPoint(8, 8)));
    shot(QStringLiteral("k-hm-selected"));
    QVERIFY(clickPath(QStringLiteral("heatMapWidget/m_BtnDelete")));
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("heatMapWidget/m_BtnHMsave")));
    WAIT_VERIFY(noticeSeen(225), 30000);
    QVERIFY(waitGone());
    QCOMPARE(sentRect(), compact(cornersOf({QPoint(), QPoint(), QPoint(), QPoint()})));
}

// A Set refused because excluding functions are on names them after 1645;
// then A shuts the client out while it is chosen: a function button tells
// the operator A is not logged in, and A hears nothing.
void tst_AiSetupClient::refusedSetAndOfflineRecorder()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    // The page keeps the channel chosen last.
    QVERIFY(openFunction(QStringLiteral("m_pBtnFD"), QStringLiteral("fdWidget/m_CombFDchannel"), QStringLiteral("FD"),
                         QStringLiteral("CH2")));
    const QJsonObject refusal{
        {"result", "failed"},
        {"ch_error_code", QJsonArray{QJsonObject{{"chn_index", "CH1"}, {"mutual_array", QJsonArray{"PD&VD", "FD"}}}}},
        {"data", QJsonObject{{"reason", "mutual exclusion"}}}};
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/Setup/FD/Set"}, {"body", refusal}})
                .value("ok")
                .toBool());
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("fdWidget/m_BtnFDsave")));
    const QString text = LanguageTable::text(1645) + LanguageTable::text(1563) + QStringLiteral(",FD");
    WAIT_VERIFY(m_probe.notices().contains(text), 30000);
    QVERIFY(waitGone());
    shot(QStringLiteral("l-refused"));
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/Setup/FD/Set"}, {"clear", true}});

    // The list marks A offline once the client has seen it go: its icon
    // changes (the pointer rests away from the list meanwhile).
    const auto iconOfA = [&] {
        for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktSetupWidget/m_pListGroup"))) {
            const QJsonObject cell = row.toArray().at(0).toObject();
            if (cell.value("text").toString() == QStringLiteral("A")) {
                const QRect r = WidgetProbeClient::rectOf(cell);
                return shot(QString()).copy(QRect(r.left(), r.top(), 28, r.height()));
            }
        }
        return QImage();
    };
    QVERIFY(m_screen.moveTo(QPoint(1200, 900)));
    const QImage online = iconOfA();
    QVERIFY(!online.isNull());
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvra"}}).value("ok").toBool());
    WAIT_VERIFY(iconOfA() != online, 60000);
    aiRequests(true);
    m_probe.clearNotices();
    QVERIFY(clickPath(QStringLiteral("ktSetupWidget/m_pBtnPVD")));
    WAIT_VERIFY(noticeSeen(1310), 30000);
    shot(QStringLiteral("m-offline"));
    QVERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")));
    QCOMPARE(aiPaths(), QStringList());
    const int logins = sessions("nvra").value("logins").toInt();
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvra"}, {"on", false}}).value("ok").toBool());
    const bool back = QTest::qWaitFor(
        [&] { return sessions("nvra").value("logins").toInt() > logins && sessions("nvra").value("web_sessions").toInt() > 0; },
        TestTimeScale::ms(60000));
    QVERIFY2(back, qPrintable(QStringLiteral("%1 before: %2").arg(compact(sessions("nvra"))).arg(logins)));
}

// A is chosen again and its picture plays; deleted in device management, it
// holds no media session of the client afterwards.
void tst_AiSetupClient::deletingTheRecorderEndsItsStream()
{
    if (!m_tabOpen)
        QSKIP("needs the set-up tab");
    const QString channel = QStringLiteral("fdWidget/m_CombFDchannel");
    const auto chooseA = [&] {
        aiRequests(true);
        for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktSetupWidget/m_pListGroup"))) {
            const QJsonObject cell = row.toArray().at(0).toObject();
            if (cell.value("text").toString() == QStringLiteral("A"))
                return m_screen.click(WidgetProbeClient::rectOf(cell).center());
        }
        return false;
    };
    // The list marks A online again once the client has logged in anew; a
    // click on it then reads face detection.
    WAIT_VERIFY(chooseA() && QTest::qWaitFor([&] { return aiPaths().contains(QStringLiteral("/API/AI/Setup/FD/Get")); },
                                             TestTimeScale::ms(3000)),
                60000);
    // The page keeps the channel chosen last, and plays it.
    WAIT_VERIFY(m_probe.text(channel) == QStringLiteral("CH2")
                    && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")),
                30000);
    const QPoint origin = pictureBesideCombo(QStringLiteral("fdWidget"), QStringLiteral("m_CombFDchannel"));
    WAIT_COMPARE(BlockStripReader::shownChannel(pictureOnScreen(origin)), qMakePair(0, 2), 30000);
    WAIT_COMPARE(mediaSessions(), 1, 30000);

    QVERIFY(m_screen.click(LocalRecordWindow::homeTab));
    QVERIFY(m_screen.click(DeviceManagementPage::tile));
    // The device table is up where its first row's delete button lies.
    const auto tableShown = [&] {
        for (const QJsonValue &table : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QTableView"))) {
            if (table.toObject().value("visible").toBool()
                && WidgetProbeClient::rectOf(table.toObject()).contains(DeviceManagementPage::rowDelete(0)))
                return true;
        }
        return false;
    };
    WAIT_VERIFY(tableShown(), 30000);
    shot(QStringLiteral("n-devices"));
    QVERIFY(DeviceManagementPage::deleteRow(m_driver, m_screen, 0));
    WAIT_COMPARE(mediaSessions(), 0, 30000);
    shot(QStringLiteral("o-deleted"));
}

QTEST_MAIN(tst_AiSetupClient)
#include "tst_aisetupclient.moc"
