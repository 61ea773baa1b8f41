/*
 * Drives a real preview page with simulated mouse input and checks the outcome at both ends: the
 * command log of a simulator process and the notice popup. initTestCase builds the whole world
 * once, in order: database, simulator, service locator, device sessions, channels, user rights,
 * page. The tests then share that page, the two logged-in devices and the simulator's settings, so
 * a test that changes a simulator setting or a login puts it back before it ends. Commands travel
 * asynchronously, which is why the checks poll with a timeout instead of reading a result straight
 * after a press.
 */
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "preview/ptz/ptzpushbutton.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <memory>

namespace KtPreviewVendorPtz {

// One password for both ends: the simulator's user list and the sessions that log in with it.
const char kPassword[] = "Ptz-Vendor-7";

// Owns the device sessions, keyed by device ID; cleanupTestCase deletes them. It is a
// function-local static because the device lookup is a plain function and cannot reach the test
// object's members.
QMap<qulonglong, DeviceIteminfo *> &sessions()
{
    static QMap<qulonglong, DeviceIteminfo *> byId;
    return byId;
}

DeviceIteminfo *findSession(qulonglong id)
{
    // An unknown id gives null and, unlike operator[], adds no entry to the map.
    return sessions().value(id, nullptr);
}

QJsonObject smallMedia()
{
    // Both streams are tiny and run at two frames a second, so several cells can play without
    // loading the machine that also runs the timing test.
    return QJsonObject{{"main", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
                       {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
                       {"fps", 2},
                       {"loop_seconds", 2}};
}

// The point of the disc's "up" zone: 60 pixels above the centre, in its ring.
QPoint discUp(const QWidget *disc)
{
    // Widget coordinates grow downwards, so "up" is a subtraction: a disc of 200 by 200 gives the
    // point (100, 40).
    return QPoint(disc->width() / 2, disc->height() / 2 - 60);
}

} // namespace KtPreviewVendorPtz

// The live page's PTZ panel on the channels of a Hikvision recorder (analog
// and IP channels) and a Dahua recorder, against devsim: what the operator
// presses reaches the device's channel, and what the device refuses ends in
// a failure notice.
class tst_KTPreviewPtzVendorDevsim : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the test slots in the order they are declared, with init before each of them and
    // before each data row. The order matters here because the tests share one page and the last
    // one drops it.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void panelOffersWhatTheAdapterCarries();
    void pressesReachTheDeviceChannel_data();
    void pressesReachTheDeviceChannel();
    void refusedCommandsShowAFailureNotice();
    void slowRecorderNeverHoldsTheGuiThread();
    // Last: the dark brand's look stays once set.
    void panelShots();

private:
    // Asks the simulator for the PTZ commands it has logged for one device. Tests that count
    // entries first call it with clear set and ignore the result, so that their count starts from
    // zero.
    QJsonArray ptzLog(const QString &device, bool clear = false)
    {
        return m_devsim.control({{"cmd", "ptz_log"}, {"device", device}, {"clear", clear}})
            .value("commands")
            .toArray();
    }
    // Puts the channel into the given grid cell, adding cells until that index exists, and returns
    // the cell's frame.
    PreviewVideoFrame *playIn(KTPreview *page, int cell, ktChannelData *channel);
    void select(KTPreview *page, PreviewVideoFrame *frame);
    PreviewVideoFrame *frameNamed(const QString &name) const;
    // The text of the notice popup, or an empty string while there is no popup.
    static QString noticeText();
    static NoticeKind noticeKind();
    // Puts a known text into the popup, so a later check can tell a new notice from one left by an
    // earlier step.
    static void markNotice();

    // Holds the database file. It is declared first and so destroyed last, after the members that
    // may still use the file.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<KTPreview> m_page;
    // Not owned here: both sessions belong to the sessions() map and are deleted from there.
    DeviceIteminfo *m_hik = nullptr;
    DeviceIteminfo *m_dahua = nullptr;
    ktChannelData m_hikAnalog;
    ktChannelData m_hikIp;
    ktChannelData m_dahuaChannel;
    // Frames taken from m_page's grid, under the names the data rows use. They go with that page,
    // so nothing may use them once panelShots has dropped it.
    QMap<QString, PreviewVideoFrame *> m_frames;
};

void tst_KTPreviewPtzVendorDevsim::initTestCase()
{
    using namespace KtPreviewVendorPtz;
    QVERIFY(m_dir.isValid());
    // The notice checks compare with LanguageTable::text(), so the table has to be loaded before
    // any of them runs.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    deviceLoginMode = 0;
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, false);

    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    const QJsonObject hik{{"id", "hik"},         {"vendor", "hikvision"}, {"class", "nvr"},
                          {"channels", 12},      {"analog_channels", 4},  {"http_port", -1},
                          {"media", smallMedia()}, {"users", users}};
    const QJsonObject dahua{{"id", "dh"},     {"vendor", "dahua"},     {"class", "dvr"},
                            {"channels", 4},  {"analog_channels", 4},  {"http_port", -1},
                            {"media", smallMedia()}, {"users", users}};
    // The devices' ports are read from the running simulator, so it has to start before the
    // sessions below are filled in.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{hik, dahua}}}), qPrintable(m_devsim.errorText()));

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // A channel stores only its device's id; this lookup is what turns the id into a session.
    ktChannelData::setDeviceLookup(&findSession);
    // Long show times, so that a notice is still there when a polling check comes to read it.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);

    const struct
    {
        // Address of the member that receives the new session.
        DeviceIteminfo **session;
        const char *name;
        int vendor;
    } logins[] = {{&m_hik, "hik", 1}, {&m_dahua, "dh", 2}};
    qulonglong id = 1;
    for (const auto &login : logins) {
        auto *device = new DeviceIteminfo(true);
        device->ID = id++;
        device->Name = QString::fromLatin1(login.name);
        device->Address = QStringLiteral("127.0.0.1");
        device->Port = quint16(m_devsim.devicePort(device->Name));
        device->User = QStringLiteral("admin");
        device->Password = QString::fromLatin1(kPassword);
        device->FactoryType = login.vendor;
        // The session is in the map before its login starts, so a lookup by id can already find it
        // while the login is under way.
        sessions().insert(device->ID, device);
        device->login(0, 1, QString());
        *login.session = device;
    }
    // Both logins are started before either is waited for, so they run side by side. login() only
    // begins the work; the status is polled until it reads 1.
    for (DeviceIteminfo *device : {m_hik, m_dahua}) {
        QTRY_VERIFY_WITH_TIMEOUT(device->m_LoginStatus == 1, TestTimeScale::ms(60000));
        QCOMPARE(device->m_IsHttps, 2);
    }

    const struct
    {
        ktChannelData *channel;
        DeviceIteminfo *device;
        // Counts from zero across the recorder's channels. The first recorder has 4 analog
        // channels, 0 to 3, so 1 is its second analog channel and 5 is its second IP channel: 5 -
        // 4 = 1, logged by the device as 33 + 1 = 34.
        int number;
    } channels[] = {{&m_hikAnalog, m_hik, 1}, {&m_hikIp, m_hik, 5}, {&m_dahuaChannel, m_dahua, 2}};
    qulonglong channelId = 100;
    for (const auto &entry : channels) {
        // The channels get ids 100, 101 and 102. The rights below are cached under these same ids.
        entry.channel->setId(channelId++);
        entry.channel->m_deviceId = entry.device->ID;
        entry.channel->m_channelNo = qulonglong(entry.number);
        entry.channel->m_streamType = 1;
        entry.channel->m_previewStatus = 1;
    }

    auto *user = new KTUser;
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    // The current user is set before the rights are cached, because the cache is reached through
    // the current user's rights object.
    Model_ServiceLocator::setCurrentUser(user);
    for (ktChannelData *channel : {&m_hikAnalog, &m_hikIp, &m_dahuaChannel}) {
        auto *right = new KTChannelRight;
        // The user id must match the ID given to the user above, 7.
        right->init(7, qint64(channel->id()));
        right->LiveView = true;
        right->PTZControl = true;
        Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(channel->id()), right);
    }

    m_page = std::make_unique<KTPreview>();
    m_page->resize(1200, 800);
    m_page->show();
    // The tests check isVisible() and send mouse events, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_frames.insert(QStringLiteral("hik analog"), playIn(m_page.get(), 0, &m_hikAnalog));
    m_frames.insert(QStringLiteral("hik ip"), playIn(m_page.get(), 1, &m_hikIp));
    m_frames.insert(QStringLiteral("dahua"), playIn(m_page.get(), 2, &m_dahuaChannel));
    // Opens the PTZ panel once for all tests that work on m_page.
    m_page->ui()->m_pBtnPTZ->click();
}

void tst_KTPreviewPtzVendorDevsim::init()
{
    // Without the marker, a failure notice from the previous test could satisfy a check in the
    // next one.
    markNotice();
}

void tst_KTPreviewPtzVendorDevsim::cleanupTestCase()
{
    // The page goes first because its frames show channels and reach the sessions through them.
    // After panelShots it is already empty and the reset does nothing.
    m_page.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    // The lookup is taken away before the sessions are deleted, so no channel can be handed a
    // deleted session.
    ktChannelData::setDeviceLookup(nullptr);
    qDeleteAll(KtPreviewVendorPtz::sessions());
    KtPreviewVendorPtz::sessions().clear();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

PreviewVideoFrame *tst_KTPreviewPtzVendorDevsim::playIn(KTPreview *page, int cell, ktChannelData *channel)
{
    KTVideoScreen *grid = page->videoScreen();
    // With one cell present and index 2 wanted, this adds two cells. The loop ends only because
    // each createCell() call lengthens cells().
    while (grid->cells().size() <= cell)
        grid->createCell(false);
    PreviewVideoFrame *frame = grid->cells().at(cell);
    // The frame works with the caller's channel object, so that object must outlive its use in the
    // frame.
    frame->setChannel(channel, true);
    return frame;
}

void tst_KTPreviewPtzVendorDevsim::select(KTPreview *page, PreviewVideoFrame *frame)
{
    // The panel acts on the page's current channel, so the selection decides which device the next
    // press goes to. The comparison proves that the page has followed the selection.
    page->videoScreen()->setSelectedVideo(frame);
    QCOMPARE(page->currentChannel(), frame->channel());
}

PreviewVideoFrame *tst_KTPreviewPtzVendorDevsim::frameNamed(const QString &name) const
{
    return m_frames.value(name);
}

QString tst_KTPreviewPtzVendorDevsim::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

NoticeKind tst_KTPreviewPtzVendorDevsim::noticeKind()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    // With no popup this reads as Information, so a check for Failure cannot pass by accident.
    return popup != nullptr ? popup->shownKind() : NoticeKind::Information;
}

void tst_KTPreviewPtzVendorDevsim::markNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// isVisible() is true only when every parent is shown as well, so these checks rely on the window
// being exposed and the panel opened in initTestCase.
void tst_KTPreviewPtzVendorDevsim::panelOffersWhatTheAdapterCarries()
{
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    const PTZControlWidget::Form &form = ptz->form();
    select(m_page.get(), frameNamed(QStringLiteral("hik ip")));
    QVERIFY(ptz->isVisible());
    QVERIFY(ptz->isEnabled());
    QVERIFY(ptz->ptzEnabled());
    // The casts give the list a single element type; the form's members have different widget
    // classes.
    for (QWidget *offered : {static_cast<QWidget *>(form.PtzDisc), static_cast<QWidget *>(form.ptzhorizontalSlider),
                             static_cast<QWidget *>(form.PTZZoomIn), static_cast<QWidget *>(form.PTZFocusFar),
                             static_cast<QWidget *>(form.PTZIRISOpen), form.PTZwidget})
        QVERIFY2(offered->isVisible() && offered->isEnabled(), qPrintable(offered->objectName()));
    // Neither adapter has a restore, auto focus or lens refresh command.
    for (QWidget *absent : {form.btn_restore, form.btn_AutoFocus, form.btn_Refresh})
        QVERIFY2(!absent->isVisible(), qPrintable(absent->objectName()));
}

void tst_KTPreviewPtzVendorDevsim::pressesReachTheDeviceChannel_data()
{
    // The values in each row follow the order of these columns, and each type must match the one
    // named in QFETCH.
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("deviceChannel");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("zoomIn");
    QTest::addColumn<int>("presetCall");
    QTest::addColumn<int>("presetOffset");   // of the preset number in the logged record
    QTest::addColumn<int>("speed");          // the slider's 50 in the library's range
    // Hikvision: analog channels from 1, IP channels from 33; the preset
    // after channel, stop and speed. Dahua: channels from 1, the preset in
    // parameter 2.
    QTest::newRow("Hikvision analog channel") << "hik analog" << "hik" << 2 << 21 << 11 << 39 << 12 << 4;
    QTest::newRow("Hikvision IP channel") << "hik ip" << "hik" << 34 << 21 << 11 << 39 << 12 << 4;
    QTest::newRow("Dahua analog channel") << "dahua" << "dh" << 3 << 0 << 4 << 10 << 8 << 4;
}

// One pass per data row: hold and release the disc, press and release zoom in, call a preset, then
// compare the device's log entry by entry.
void tst_KTPreviewPtzVendorDevsim::pressesReachTheDeviceChannel()
{
    QFETCH(QString, frame);
    QFETCH(QString, device);
    QFETCH(int, deviceChannel);
    QFETCH(int, up);
    QFETCH(int, zoomIn);
    QFETCH(int, presetCall);
    QFETCH(int, presetOffset);
    QFETCH(int, speed);
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    const PTZControlWidget::Form &form = ptz->form();
    select(m_page.get(), frameNamed(frame));
    // The speed column holds only for this slider position, so a changed default fails here and
    // not as a puzzling speed in the log.
    QCOMPARE(form.ptzhorizontalSlider->value(), 50);
    // Two rows use the same recorder, so the entries of the earlier row have to go before this one
    // counts.
    ptzLog(device, true);

    // Hold "up" on the disc, then let go; press and release zoom in.
    QTest::mousePress(form.PtzDisc, Qt::LeftButton, Qt::NoModifier, KtPreviewVendorPtz::discUp(form.PtzDisc));
    // The button stays down until the device has logged the start, which shows that the press
    // alone sends a command.
    QTRY_COMPARE_WITH_TIMEOUT(ptzLog(device).size(), 1, TestTimeScale::ms(10000));
    QTest::mouseRelease(form.PtzDisc, Qt::LeftButton, Qt::NoModifier, KtPreviewVendorPtz::discUp(form.PtzDisc));
    QTest::mousePress(form.PTZZoomIn, Qt::LeftButton);
    QTest::mouseRelease(form.PTZZoomIn, Qt::LeftButton);
    // Call preset 3 (row 2).
    form.presettable->setCurrentCell(2, 0);
    // Table rows count from zero and presets from one, so row 2 is preset 3, the number looked for
    // in the record below.
    QTest::mouseClick(form.m_preset_call, Qt::LeftButton);
    // Two entries for the disc, two for zoom and one for the preset make 5; the cruise entry makes
    // 6.
    const int expected = device == QLatin1String("hik") ? 6 : 5; // a Hikvision call also joins cruise route 1
    QTRY_COMPARE_WITH_TIMEOUT(ptzLog(device).size(), expected, TestTimeScale::ms(10000));

    const QJsonArray log = ptzLog(device);
    // Covers every entry, including the Hikvision cruise one, whose command number is not compared
    // below.
    for (const QJsonValue &value : log) {
        QCOMPARE(value.toObject().value("channel").toInt(), deviceChannel);
        QCOMPARE(value.toObject().value("result").toInt(), 1);
    }
    const auto at = [&log](int i) { return log.at(i).toObject(); };
    QCOMPARE(at(0).value("command").toInt(), up);
    // Action 0 is the start sent on press, 1 the stop sent on release.
    QCOMPARE(at(0).value("action").toInt(), 0);
    QCOMPARE(at(0).value("speed").toInt(), speed);
    QCOMPARE(at(1).value("command").toInt(), up);
    QCOMPARE(at(1).value("action").toInt(), 1);
    QCOMPARE(at(2).value("command").toInt(), zoomIn);
    QCOMPARE(at(2).value("action").toInt(), 0);
    QCOMPARE(at(3).value("command").toInt(), zoomIn);
    QCOMPARE(at(3).value("action").toInt(), 1);
    QCOMPARE(at(4).value("command").toInt(), presetCall);
    const QByteArray record = QByteArray::fromHex(at(4).value("hex").toString().toLatin1());
    // The number takes four bytes, so offset 12 needs a record of at least 16 bytes and offset 8
    // one of at least 12. The check keeps the read below inside the record.
    QVERIFY(record.size() >= presetOffset + 4);
    QCOMPARE(qFromLittleEndian<quint32>(record.constData() + presetOffset), 3u);
    // The marker set by init is still showing, so none of the accepted commands raised a notice.
    QCOMPARE(noticeText(), QStringLiteral("-- marker --"));
}

// Three ways to fail, each with its own text: a plain failure, a missing right, and a command the
// adapter does not have. The first two are set up in the simulator; the third needs no such
// setting.
void tst_KTPreviewPtzVendorDevsim::refusedCommandsShowAFailureNotice()
{
    PTZControlWidget *ptz = m_page->ui()->m_pPtzControl;
    const PTZControlWidget::Form &form = ptz->form();
    select(m_page.get(), frameNamed(QStringLiteral("hik analog")));

    // The device fails the command.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "hik"}, {"result", 0}}).value("ok").toBool());
    // Only the press is needed for the notice; the release afterwards leaves the button up for the
    // following steps.
    QTest::mousePress(form.PTZFocusFar, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(2175), TestTimeScale::ms(10000));
    QCOMPARE(noticeKind(), NoticeKind::Failure);
    QTest::mouseRelease(form.PTZFocusFar, Qt::LeftButton);

    // The device refuses it for want of the PTZ right.
    markNotice();
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "hik"}, {"result", 2}}).value("ok").toBool());
    QTest::mousePress(form.PtzDisc, Qt::LeftButton, Qt::NoModifier, KtPreviewVendorPtz::discUp(form.PtzDisc));
    // A different text from the plain failure above, so the refusal code must survive the way from
    // the device to the notice.
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(183), TestTimeScale::ms(10000));
    QCOMPARE(noticeKind(), NoticeKind::Failure);
    QTest::mouseRelease(form.PtzDisc, Qt::LeftButton, Qt::NoModifier, KtPreviewVendorPtz::discUp(form.PtzDisc));
    // The setting lives in the simulator and outlasts this test, so the recorder is told to accept
    // commands again.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "hik"}, {"result", 1}}).value("ok").toBool());

    // A cruise the Dahua adapter does not carry is refused in words.
    markNotice();
    select(m_page.get(), frameNamed(QStringLiteral("dahua")));
    // The simulator was never told to fail commands for this device, so the failure seen here does
    // not come from the ptz-fail setting.
    QTest::mouseClick(form.m_patrol_play, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(2172), TestTimeScale::ms(10000));
    QCOMPARE(noticeKind(), NoticeKind::Failure);
}

// Checks two things with a recorder that answers late: the GUI thread keeps running while a
// command waits, and a logout does not wait for the answer.
void tst_KTPreviewPtzVendorDevsim::slowRecorderNeverHoldsTheGuiThread()
{
    const PTZControlWidget::Form &form = m_page->ui()->m_pPtzControl->form();
    select(m_page.get(), frameNamed(QStringLiteral("hik ip")));
    // The log count has to start at zero, since this test relies on seeing exactly one entry.
    ptzLog(QStringLiteral("hik"), true);
    // Every answer of the recorder comes late: far later than the logout
    // below may take, yet within the library's wait.
    const int delayMs = 12000;
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "hik"}, {"ms", delayMs}}).value("ok").toBool());

    // The largest gap between ticks of a 10 ms timer on the GUI thread.
    QElapsedTimer sinceTick;
    qint64 largestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&] {
        // restart() returns the time since the last tick and begins the next measurement in one
        // step, so no time is lost between ticks.
        largestGap = qMax(largestGap, sinceTick.restart());
    });
    // The clock starts before the ticker so that the first tick already has a valid time to
    // measure from.
    sinceTick.start();
    ticker.start();
    QTest::mousePress(form.PtzDisc, Qt::LeftButton, Qt::NoModifier, KtPreviewVendorPtz::discUp(form.PtzDisc));
    QTest::mouseRelease(form.PtzDisc, Qt::LeftButton, Qt::NoModifier, KtPreviewVendorPtz::discUp(form.PtzDisc));
    // Press and release are both done, yet only the start is logged: the stop waits for the
    // start's answer. The polling also keeps the event loop running, which the ticker needs.
    QTRY_COMPARE_WITH_TIMEOUT(ptzLog(QStringLiteral("hik")).size(), 1, TestTimeScale::ms(10000));
    ticker.stop();
    // A healthy gap is near the 10 ms interval. A GUI thread waiting for the answer would show one
    // of about 12000 ms, so the limit of 100 leaves room for ordinary jitter. Unlike the timeouts,
    // it is not scaled.
    QVERIFY2(largestGap < 100, qPrintable(QStringLiteral("the GUI thread stood still for %1 ms").arg(largestGap)));

    // The start waits for its answer and the stop behind it: the logout cuts
    // the wait instead of sitting it out, and nothing of the gone
    // connection runs afterwards.
    QElapsedTimer logout;
    logout.start();
    m_hik->logout(false);
    // Half the delay is 6000 ms; a logout that sat out the answer would take far longer than that.
    QVERIFY2(logout.elapsed() < delayMs / 2, qPrintable(QStringLiteral("the logout took %1 ms").arg(logout.elapsed())));
    // The delay is removed before the new login below, which would otherwise be slowed by it too.
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "hik"}, {"ms", 0}}).value("ok").toBool());
    // The start that was cut off still ends in a failure notice for the operator.
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(2175), TestTimeScale::ms(10000));
    // Still one entry: the stop that waited behind the start was never sent.
    QCOMPARE(ptzLog(QStringLiteral("hik")).size(), 1);

    // panelShots plays a channel of this recorder, so it has to be logged in again.
    m_hik->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_hik->m_LoginStatus == 1, TestTimeScale::ms(60000));
}

void tst_KTPreviewPtzVendorDevsim::panelShots()
{
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    // The pictures are optional: without a target folder the test is skipped, not failed.
    if (folder.isEmpty())
        QSKIP("ZELVO_E2E_SHOTS names no folder for the pictures");
    QVERIFY(QDir().mkpath(folder));
    // The shared page is dropped so that each round below can build its own page under its own
    // look. From here on, the frames in m_frames must not be used.
    m_page.reset();
    // The default look comes first, because the brand's settings are applied only in the second
    // round and are not undone.
    for (const QString &brand : {QString(), QStringLiteral("BRAND_200")}) {
        // The panel takes its ground from the brand when it is made.
        if (!brand.isEmpty())
            LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
        // The style sheet is in place before the page is made, so the page is built with the right
        // look from the start.
        qApp->setStyleSheet(skinStyleSheet(brand));
        KTPreview page;
        page.resize(1280, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PreviewVideoFrame *frame = playIn(&page, 0, &m_hikIp);
        select(&page, frame);
        page.ui()->m_pBtnPTZ->click();
        QTRY_VERIFY(page.ui()->m_pPtzControl->isVisible());
        // Waits for running video, so that the picture shows a live cell beside the panel.
        QTRY_VERIFY_WITH_TIMEOUT(frame->video()->isPlaying(), TestTimeScale::ms(20000));
        const QString name = brand.isEmpty() ? QStringLiteral("ptz-hikvision-default") : QStringLiteral("ptz-hikvision-BRAND_200");
        QVERIFY(page.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        // Takes the channel out of the frame before the local page is destroyed; the next round
        // plays the same channel object in a new page.
        frame->setChannel(nullptr, false);
    }
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_KTPreviewPtzVendorDevsim)
#include "tst_ktpreviewptz_vendor_devsim.moc"
