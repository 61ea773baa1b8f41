// The real client on the demo devices, driven as an operator sets up a live
// channel: channel 1 of the recorder plays in the live grid, the cell's menu
// opens its settings dialog, whose still picture shows channel 1; the
// channel name dragged on that picture and applied lands on the device in
// the device's coordinates; a colour slider dragged for seconds reaches the
// device at most once per tick of the dialog's timer, the device keeping the
// last values, and Default brings the factory colour back; a camera with a
// floodlight gets the third tab, whose switch reaches the device. A camera
// without a web side takes the same changes over its parameter pages. What
// the screen shows is read from grabs of the display; what the device got,
// from devsim.
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/livetreeclient.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"
#include "support/xtestpointer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Settings#2026");
const QString recorder = QStringLiteral("nvr16");
const QString floodlightCamera = QStringLiteral("ipc-entrance");
// Its web side taken away here: the dialog goes over pages 573, 508 and 715.
const QString plainCamera = QStringLiteral("ipc-parking");

// The live page on the maximised 1920 x 1080 window: the device tree's tab,
// the bottom bar's stop-all button and the grid's first cell.
const QPoint deviceTab(35, 97);
const QPoint stopAllButton(479, 988);
const QRect firstCell(403, 65, 744, 442);
const QPoint restPoint(1000, 1060);
// The tree rows of the cameras (below the root, before the recorder): the
// first camera's, then the third device's once the first shows its channel.
constexpr int floodlightCameraRow = 1;
constexpr int plainCameraRow = 4;

// The cell's menu: entries 40 pixels high from 5 below its top; the colour
// entry is the last before the first separator, after stop, snapshot,
// recording and, where the channel talks, talk. Its three entries below the
// separators and the menu's frame take the rest of its height.
constexpr int menuEntryHeight = 40;
constexpr int menuTop = 5;
constexpr int menuRestHeight = 3 * menuEntryHeight + 28;

// The dialog's window: its frame's title line, then the content (743 x 316
// at least) with the still picture (352 x 288) at its top right. The parts
// of the tabs lie relative to the window's top left: the tab bar's tabs,
// the on-screen text tab's Apply, the colour tab's brightness slider (its
// groove's ends) and Default, the light tab's switch.
constexpr int titleHeight = 30;
const QSize contentSize(743, 316);
const QSize pictureSize(352, 288);
const QPoint tabAt[3] = {QPoint(36, 51), QPoint(107, 51), QPoint(191, 51)};
const QPoint applyButton(388, 300);
const QPoint brightnessLeft(55, 162);
const QPoint brightnessRight(335, 162);
const QPoint defaultButton(216, 281);
const QPoint lightSwitch(300, 130);

QJsonObject settingsDemo()
{
    QJsonObject config = DemoConfig::small(160, 160);
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        if (device.value(QLatin1String("id")).toString() != plainCamera)
            continue;
        device.insert(QStringLiteral("http_api"), false);
        QJsonObject capabilities = device.value(QLatin1String("capabilities")).toObject();
        capabilities.insert(QStringLiteral("PageControl2"), double((1u << 27) | (1u << 28)));
        capabilities.insert(QStringLiteral("ControlBitArray"), QJsonArray{0, 0, 0, 0, double(1u << 28), 0, 0, 0});
        device.insert(QStringLiteral("capabilities"), capabilities);
        device.insert(QStringLiteral("lights"),
                      QJsonObject{{"channels", QJsonArray{QJsonObject{{"floodlight", true}}}}});
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

QJsonObject bodyOf(const QJsonValue &request)
{
    return QJsonDocument::fromJson(request.toObject().value(QLatin1String("body")).toString().toUtf8()).object();
}

} // namespace

class tst_ChannelSettingsClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void dialogShowsThePlayingChannel();
    void nameDraggedAndAppliedReachesTheDevice();
    void colourDragSendsAtMostOnePerTick();
    void defaultRestoresTheFactoryColour();
    void floodlightChannelOffersTheLightTab();
    void cameraWithoutWebSideUsesItsPages();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool restPointer() const { return m_screen.moveTo(restPoint); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // Plays the channel shown at the tree row (the device's rows opened
    // first) in the first cell and opens its settings from the cell's menu;
    // false when a step did not come.
    // false when a step did not come, with the step in m_failedStep.
    bool openSettings(int deviceRow, int channelRow, int device, int channel, bool openDevice = false);
    bool closeSettings();
    // The place of a client window not among the known ones whose place
    // passes the test (its id into id); invalid while there is none.
    template<typename Test>
    QRect newWindowWhere(const QStringList &known, Test test, QString *id = nullptr) const
    {
        for (const QString &window : m_driver.clientWindows()) {
            if (known.contains(window))
                continue;
            const QRect shape = m_screen.windowRect(window);
            if (shape.isValid() && test(shape)) {
                if (id)
                    *id = window;
                return shape;
            }
        }
        return QRect();
    }
    QPoint inDialog(const QPoint &at) const { return m_window.topLeft() + at; }
    // The status line below the tabs.
    QRect statusLine() const { return QRect(m_window.topLeft() + QPoint(5, titleHeight + 293), QSize(420, 20)); }
    QRect picture() const
    {
        return QRect(m_window.topLeft() + QPoint(m_window.width() - 5 - pictureSize.width(), titleHeight + 5),
                     pictureSize);
    }
    // The recorder's requests to a path since the list was last cleared.
    QJsonArray requestsTo(const QString &device, const QString &path);
    // The device's colour of channel 1: "hue", "bright", "contrast", "saturation".
    QJsonObject deviceColour(const QString &device);
    // Where the device draws the channel name of channel 1, in its 704 x 576 space.
    QPoint deviceNamePosition(const QString &device);
    // Drags the name label on the dialog's picture from where the device
    // draws it to a point of the picture.
    bool dragName(const QString &device, const QPoint &to);
    QByteArray paramRecord(const QString &device, int page);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo = settingsDemo();
    QString m_dialog;
    QString m_failedStep;
    QString m_channelKey = QStringLiteral("CH1");
    QRect m_window;
    QJsonObject m_factoryColour;
};

void tst_ChannelSettingsClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_devsim.start(m_demo), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_demo, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(m_driver.startProgram(m_client, ClientDriver::program()));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    // The devices with a web side have their HTTP sessions: the dialog's
    // road is chosen by them.
    for (const QString &id : {recorder, floodlightCamera}) {
        WAIT_VERIFY(m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", id}})
                            .value(QLatin1String("web_sessions")).toInt() > 0,
                    60000);
    }
    QVERIFY(m_driver.key(QStringLiteral("F3")));
}

void tst_ChannelSettingsClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_ChannelSettingsClient::cleanup()
{
    m_screen.grabOnFailure();
    // A failed step leaves no modal dialog in the way of the next test.
    if (QTest::currentTestFailed())
        closeSettings();
}

bool tst_ChannelSettingsClient::openSettings(int deviceRow, int channelRow, int device, int channel, bool openDevice)
{
    const auto fail = [this](int step) {
        m_failedStep = QString::number(step);
        return false;
    };
    // The grid empty, then the channel in the first cell.
    if (!click(stopAllButton))
        return fail(1);
    for (const QJsonValue &entry : m_demo.value(QLatin1String("devices")).toArray()) {
        const QString id = entry.toObject().value(QLatin1String("id")).toString();
        if (!QTest::qWaitFor([&] { return m_devsim.mediaSessions(id) == 0; }, TestTimeScale::ms(30000)))
            return fail(2);
    }
    if (!click(deviceTab))
        return fail(3);
    if (liveTreeRowCount(m_screen) == 1 && !click(liveArrow(0, 0)))
        return fail(4);
    if (!QTest::qWaitFor([&] { return liveTreeRowCount(m_screen) > deviceRow; }, TestTimeScale::ms(30000)))
        return fail(5);
    const int rows = liveTreeRowCount(m_screen);
    if (openDevice) {
        if (!click(liveArrow(deviceRow, 1))
            || !QTest::qWaitFor([&] { return liveTreeRowCount(m_screen) > rows; }, TestTimeScale::ms(30000)))
            return fail(6);
    }
    if (!m_screen.doubleClick(liveLabel(channelRow, 2)) || !restPointer())
        return fail(7);
    if (!QTest::qWaitFor([&] { return BlockStripReader::shownChannel(screen().copy(firstCell)) == qMakePair(device, channel); },
                         TestTimeScale::ms(60000)))
        return fail(8);

    // The cell's menu, then its colour entry.
    const QStringList known = m_driver.clientWindows();
    const QPoint cellPoint = firstCell.center();
    if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(cellPoint.x()),
                           QString::number(cellPoint.y()), QStringLiteral("click"), QStringLiteral("3")}))
        return fail(9);
    QRect menuRect;
    const auto menuShown = [&] {
        menuRect = newWindowWhere(known, [](const QRect &shape) { return shape.height() >= 250; });
        return menuRect.isValid();
    };
    if (!QTest::qWaitFor(menuShown, TestTimeScale::ms(30000)))
        return fail(10);
    const int entriesAbove = (menuRect.height() - menuRestHeight) / menuEntryHeight;
    if (entriesAbove < 4)
        return fail(11);
    const QStringList withMenu = m_driver.clientWindows();
    if (!click(menuRect.topLeft()
               + QPoint(menuRect.width() / 2, menuTop + menuEntryHeight * (entriesAbove - 1) + menuEntryHeight / 2)))
        return fail(12);
    QRect shape;
    const auto dialogShown = [&] {
        shape = newWindowWhere(withMenu, [](const QRect &window) { return window.width() >= contentSize.width(); },
                               &m_dialog);
        return shape.isValid();
    };
    if (!QTest::qWaitFor(dialogShown, TestTimeScale::ms(30000)))
        return fail(13);
    if (m_driver.waitForFocus(QByteArray()).isEmpty())
        return fail(14);
    m_window = shape;
    return restPointer();
}

bool tst_ChannelSettingsClient::closeSettings()
{
    if (m_dialog.isEmpty())
        return true;
    const QString dialog = m_dialog;
    m_dialog.clear();
    return m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog})
        && m_driver.key(QStringLiteral("Escape")) && m_driver.waitGone(dialog);
}

QJsonArray tst_ChannelSettingsClient::requestsTo(const QString &device, const QString &path)
{
    QJsonArray found;
    for (const QJsonValue &request : m_devsim.httpRequests(device)) {
        if (request.toObject().value(QLatin1String("path")).toString() == path)
            found.append(request);
    }
    return found;
}

QByteArray tst_ChannelSettingsClient::paramRecord(const QString &device, int page)
{
    QByteArray deviceRecord;
    QList<QByteArray> channels;
    if (!m_devsim.readParam(device, page, deviceRecord, channels) || channels.isEmpty())
        return QByteArray();
    return channels.first();
}

QJsonObject tst_ChannelSettingsClient::deviceColour(const QString &device)
{
    // Page 508 keeps hue, brightness, contrast and saturation at bytes 8 to 11.
    const QByteArray record = paramRecord(device, 508);
    if (record.size() < 12)
        return QJsonObject();
    return QJsonObject{{"hue", quint8(record.at(8))},
                       {"bright", quint8(record.at(9))},
                       {"contrast", quint8(record.at(10))},
                       {"saturation", quint8(record.at(11))}};
}

bool tst_ChannelSettingsClient::dragName(const QString &device, const QPoint &to)
{
    const QPoint at = deviceNamePosition(device);
    if (at.x() < 0)
        return false;
    const QPoint from(at.x() * pictureSize.width() / 704, at.y() * pictureSize.height() / 576);
    // Inside the label, off its edge.
    const QPoint grip(4, 4);
    return m_screen.drag(picture().topLeft() + from + grip, picture().topLeft() + to + grip);
}

QPoint tst_ChannelSettingsClient::deviceNamePosition(const QString &device)
{
    // Page 573 keeps the name's place at bytes 8 and 10, 16 bits each.
    const QByteArray record = paramRecord(device, 573);
    if (record.size() < 12)
        return QPoint(-1, -1);
    const auto word = [&record](int at) { return int(quint8(record.at(at))) | int(quint8(record.at(at + 1))) << 8; };
    return QPoint(word(8), word(10));
}

// Channel 1 of the recorder plays in the first cell; the cell's menu opens
// the settings dialog on it, whose picture shows channel 1 of the recorder.
void tst_ChannelSettingsClient::dialogShowsThePlayingChannel()
{
    const int index = DemoConfig::deviceIndex(m_demo, recorder);
    QVERIFY(index >= 0);
    QVERIFY(openRecorderInLiveTree(m_screen));
    m_devsim.httpRequests(recorder, true);
    QVERIFY2(openSettings(recorderRow, recorderRow + 1, index, 1), qPrintable(m_failedStep));
    WAIT_VERIFY(BlockStripReader::shownChannel(screen().copy(picture())) == qMakePair(index, 1), 60000);
    // Every load asked for channel 1 ("CH1").
    const auto loadsAsked = [this] {
        return !requestsTo(recorder, QStringLiteral("/API/ChannelConfig/OSD/Get")).isEmpty()
            && !requestsTo(recorder, QStringLiteral("/API/ChannelConfig/Color/Range")).isEmpty();
    };
    WAIT_VERIFY(loadsAsked(), 30000);
    // Both name the channel alike, the recorder's key of channel 1.
    m_channelKey = bodyOf(requestsTo(recorder, QStringLiteral("/API/ChannelConfig/OSD/Get")).last())
                       .value(QLatin1String("data")).toObject()
                       .value(QLatin1String("channel")).toArray().at(0).toString();
    QVERIFY(m_channelKey.endsWith(QLatin1String("CH1")));
    QCOMPARE(bodyOf(requestsTo(recorder, QStringLiteral("/API/ChannelConfig/Color/Range")).last())
                 .value(QLatin1String("data")).toObject()
                 .value(QLatin1String("channel")).toArray(),
             QJsonArray{m_channelKey});
    // Every load ended well: the status line stays empty.
    WAIT_VERIFY(textBands(screen(), statusLine()).isEmpty(), 30000);
    screen(QStringLiteral("settings-a-text-tab"));
}

// The name dragged to (10, 20) on the 352 x 288 picture and applied: the
// device gets (20, 40) in its 704 x 576 space and keeps it.
void tst_ChannelSettingsClient::nameDraggedAndAppliedReachesTheDevice()
{
    QVERIFY(!m_dialog.isEmpty());
    // Where the device draws the name now, in picture pixels.
    QVERIFY(dragName(recorder, QPoint(10, 20)));
    m_devsim.httpRequests(recorder, true);
    QVERIFY(click(inDialog(applyButton)));
    QVERIFY(restPointer());
    QJsonArray sets;
    WAIT_COMPARE((sets = requestsTo(recorder, QStringLiteral("/API/ChannelConfig/OSD/Set"))).size(), 1, 30000);
    const QJsonObject sent = bodyOf(sets.first())
                                 .value(QLatin1String("data")).toObject()
                                 .value(QLatin1String("channel_info")).toObject()
                                 .value(m_channelKey).toObject()
                                 .value(QLatin1String("name")).toObject()
                                 .value(QLatin1String("pos")).toObject();
    QCOMPARE(sent.value(QLatin1String("x")).toInt(), 20);
    QCOMPARE(sent.value(QLatin1String("y")).toInt(), 40);
    QCOMPARE(deviceNamePosition(recorder), QPoint(20, 40));
    screen(QStringLiteral("settings-b-name-applied"));
}

// The brightness slider dragged with the real pointer for about three
// seconds: the sets reach the device no more often than the dialog's 300 ms
// timer ticks (a loaded machine ticks less often, never more), and the
// device ends with the values of the last one.
void tst_ChannelSettingsClient::colourDragSendsAtMostOnePerTick()
{
    QVERIFY(!m_dialog.isEmpty());
    XTestPointer pointer;
    QVERIFY(pointer.isValid());
    QVERIFY(click(inDialog(tabAt[1])));
    QVERIFY(restPointer());
    m_factoryColour = deviceColour(recorder);
    QVERIFY(!m_factoryColour.isEmpty());
    screen(QStringLiteral("settings-c-colour-tab"));
    m_devsim.httpRequests(recorder, true);

    // 120 steps of 25 ms: from the middle of the groove (a press there brings
    // the handle under the pointer) to its right end, then a quarter of the
    // groove back, which ends well clear of the factory value in the middle.
    QList<QPoint> path;
    const QPoint left = inDialog(brightnessLeft);
    const QPoint right = inDialog(brightnessRight);
    const QPoint middle = (left + right) / 2;
    for (int i = 0; i <= 60; ++i)
        path.append(middle + (right - middle) * i / 60);
    for (int i = 1; i <= 60; ++i)
        path.append(right - (right - middle) * i / 120);
    XTestPointerScript drag(&pointer, path);
    QElapsedTimer clock;
    clock.start();
    drag.start();
    WAIT_VERIFY(drag.isDone(), 60000);
    const QString setPath = QStringLiteral("/API/ChannelConfig/Color/Set");
    // The last set carries the slider's last place: done once the device
    // holds what the last set so far carried.
    QJsonArray sets;
    QJsonObject last;
    const auto holdsLastSet = [&] {
        sets = requestsTo(recorder, setPath);
        if (sets.isEmpty())
            return false;
        last = bodyOf(sets.last())
                   .value(QLatin1String("data")).toObject()
                   .value(QLatin1String("channel_info")).toObject()
                   .value(m_channelKey).toObject();
        const QJsonObject held = deviceColour(recorder);
        for (const char *key : {"hue", "bright", "contrast", "saturation"}) {
            if (held.value(QLatin1String(key)).toInt(-2) != last.value(QLatin1String(key)).toInt(-1))
                return false;
        }
        return true;
    };
    WAIT_VERIFY(holdsLastSet(), 30000);
    const qint64 elapsed = clock.elapsed();
    // One tick may fall at the very start and one after the last move.
    const int ticks = int(elapsed / 300) + 2;
    QVERIFY2(sets.size() >= 2 && sets.size() <= ticks,
             qPrintable(QStringLiteral("%1 sets in %2 ms").arg(sets.size()).arg(elapsed)));
    QVERIFY(deviceColour(recorder) != m_factoryColour);
    screen(QStringLiteral("settings-d-colour-dragged"));
}

// Default asks the device for its factory colour; the device holds it again.
void tst_ChannelSettingsClient::defaultRestoresTheFactoryColour()
{
    QVERIFY(!m_dialog.isEmpty());
    QVERIFY(!m_factoryColour.isEmpty());
    m_devsim.httpRequests(recorder, true);
    QVERIFY(click(inDialog(defaultButton)));
    QVERIFY(restPointer());
    WAIT_COMPARE(requestsTo(recorder, QStringLiteral("/API/ChannelConfig/Color/Default")).size(), 1, 30000);
    WAIT_COMPARE(deviceColour(recorder), m_factoryColour, 30000);
    screen(QStringLiteral("settings-e-colour-default"));
    QVERIFY(closeSettings());
}

// The camera's channel has a floodlight: the dialog offers the third tab,
// and switching the light there reaches the camera.
void tst_ChannelSettingsClient::floodlightChannelOffersTheLightTab()
{
    const int index = DemoConfig::deviceIndex(m_demo, floodlightCamera);
    QVERIFY(index >= 0);
    QVERIFY2(openSettings(floodlightCameraRow, floodlightCameraRow + 1, index, 1, true), qPrintable(m_failedStep));
    WAIT_VERIFY(BlockStripReader::shownChannel(screen().copy(picture())) == qMakePair(index, 1), 60000);
    const auto lightSwitched = [this] {
        return m_devsim.control(QJsonObject{{"cmd", "lights"}, {"device", floodlightCamera}})
            .value(QLatin1String("channels")).toArray().at(0).toObject()
            .value(QLatin1String("floodlight_switch")).toBool();
    };
    const bool before = lightSwitched();
    QVERIFY(click(inDialog(tabAt[2])));
    QVERIFY(restPointer());
    screen(QStringLiteral("settings-f-light-tab"));
    // The switch's list: the other entry.
    const QStringList known = m_driver.clientWindows();
    QVERIFY(click(inDialog(lightSwitch)));
    WAIT_VERIFY(!m_screen.newWindow(known).isEmpty(), 30000);
    QVERIFY(m_driver.key(before ? QStringLiteral("Up") : QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(restPointer());
    WAIT_COMPARE(lightSwitched(), !before, 30000);
    screen(QStringLiteral("settings-g-light-switched"));
    QVERIFY(closeSettings());
}

// The camera without a web side: the name applied, a click on the
// brightness groove and the light switch change its pages 573, 508 and 715.
void tst_ChannelSettingsClient::cameraWithoutWebSideUsesItsPages()
{
    const int index = DemoConfig::deviceIndex(m_demo, plainCamera);
    QVERIFY(index >= 0);
    const QByteArray osd = paramRecord(plainCamera, 573);
    const QByteArray colour = paramRecord(plainCamera, 508);
    const QByteArray light = paramRecord(plainCamera, 715);
    QVERIFY(!osd.isEmpty() && !colour.isEmpty() && !light.isEmpty());
    QVERIFY2(openSettings(plainCameraRow, plainCameraRow + 1, index, 1, true), qPrintable(m_failedStep));
    WAIT_VERIFY(BlockStripReader::shownChannel(screen().copy(picture())) == qMakePair(index, 1), 60000);
    screen(QStringLiteral("settings-h-pages-text-tab"));

    // The name dragged to (30, 60) and applied: the page holds (60, 120).
    QVERIFY(dragName(plainCamera, QPoint(30, 60)));
    QVERIFY(click(inDialog(applyButton)));
    QVERIFY(restPointer());
    WAIT_COMPARE(deviceNamePosition(plainCamera), QPoint(60, 120), 30000);

    QVERIFY(click(inDialog(tabAt[1])));
    QVERIFY(click(inDialog(brightnessRight)));
    QVERIFY(restPointer());
    WAIT_VERIFY(paramRecord(plainCamera, 508) != colour, 30000);
    screen(QStringLiteral("settings-i-pages-colour"));

    QVERIFY(click(inDialog(tabAt[2])));
    const bool lightOn = m_devsim.control(QJsonObject{{"cmd", "lights"}, {"device", plainCamera}})
                             .value(QLatin1String("channels")).toArray().at(0).toObject()
                             .value(QLatin1String("floodlight_switch")).toBool();
    const QStringList known = m_driver.clientWindows();
    QVERIFY(click(inDialog(lightSwitch)));
    WAIT_VERIFY(!m_screen.newWindow(known).isEmpty(), 30000);
    QVERIFY(m_driver.key(lightOn ? QStringLiteral("Up") : QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(restPointer());
    WAIT_VERIFY(paramRecord(plainCamera, 715) != light, 30000);
    screen(QStringLiteral("settings-j-pages-light"));
    QVERIFY(closeSettings());
}

QTEST_GUILESS_MAIN(tst_ChannelSettingsClient)
#include "tst_channelsettingsclient.moc"
