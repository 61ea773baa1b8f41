// The floodlight, siren and red-blue light buttons of the live page in
// device-login mode, against simulated devices through the real device object,
// HTTP client and parameter road: a recorder with the HTTP JSON interface and
// a camera without it (parameter 715).
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/testtimescale.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/video/ktvolumewidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"

#include <memory>

namespace tstlightsdevsim {

// The simulated users and the login in loginTo both use this value, so a change here keeps the two
// sides in step.
const char kPassword[] = "Light#2024";
// requestsTo compares these paths with the recorded request path as whole strings, so a prefix or
// a different case does not match.
const char kGetPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Get";
const char kSetPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Set";

// Installed as the channel objects' device lookup. The id is ignored because there is a single
// login device in this mode, whatever device id a channel carries.
DeviceIteminfo *loginDevice(qulonglong)
{
    return Model_ServiceLocator::getLoginDevice();
}

QJsonObject smallMedia()
{
    return QJsonObject{{"main", QJsonObject{{"width", 320}, {"height", 180}, {"bitrate", 200000}}},
                       {"sub", QJsonObject{{"width", 160}, {"height", 90}, {"bitrate", 100000}}},
                       {"fps", 5},
                       {"loop_seconds", 2}};
}

// The recorder: every channel reports a floodlight and a siren; channel 1 has
// fixed values, channel 2 adjustable ones, channel 12 fixed ones; the others
// answer the Get with an error.
QJsonObject recorderConfig()
{
    QJsonArray channelInfo;
    for (int i = 0; i < 16; ++i)
        channelInfo.append(QJsonObject{{"ability", QJsonArray{"Mainstream", "Substream", "Floodlight", "AudioAlarm"}}});
    QJsonArray lights;
    // The array is indexed from zero while the device names channels from one, so lights[11] is
    // the channel called "CH12". Entries left null have no light state, which is what makes the
    // Get fail for index 2; indexes 12 to 15 have no entry here.
    for (int i = 0; i < 12; ++i)
        lights.append(QJsonValue());
    // Floodlight and red-blue light start on and the siren starts off. Several tests rely on this
    // starting state, so a test that switches one of them has to switch it back.
    lights[0] = QJsonObject{{"floodlight", true}, {"red_blue", true}};
    // Giving a value together with a range is what makes the channel adjustable; the slider is
    // later expected to show 40 between 10 and 90.
    lights[1] = QJsonObject{{"floodlight_value", 40}, {"floodlight_range", QJsonArray{10, 90}},
                            {"siren_value", 3}, {"siren_range", QJsonArray{1, 10}}};
    lights[11] = QJsonObject{{"siren", true}};
    return QJsonObject{{"id", "nvr"},          {"class", "nvr"},      {"channels", 16},
                       {"channel_info", channelInfo}, {"lights", QJsonObject{{"channels", lights}}},
                       {"device_info", QJsonObject{{"talkback", "TalkHalf"}, {"sound", true}}},
                       {"media", smallMedia()},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The camera without an HTTP JSON interface: floodlight and siren by its
// page control bits, red-blue light by its control bit array.
QJsonObject cameraConfig()
{
    // The bit masks are cast to double because QJsonValue has no constructor for unsigned int and
    // the conversion would be ambiguous. Both masks are far below 2^53, so a double holds them
    // exactly: bits 27 and 28 together give 402653184.
    return QJsonObject{
        {"id", "cam"},
        {"class", "ipc"},
        {"channels", 1},
        {"http_api", false},
        {"capabilities", QJsonObject{{"PageControl2", double((1u << 27) | (1u << 28))},
                                     {"ControlBitArray", QJsonArray{0, 0, 0, 0, double(1u << 28), 0, 0, 0}}}},
        {"lights", QJsonObject{{"channels", QJsonArray{QJsonObject{{"floodlight", true}}}}}},
        {"media", smallMedia()},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Builds the text of an alarm push: one alarm holding one channel entry, with the switches given
// by the caller. The values 55 and 4 are fixed and differ from those in recorderConfig, so a
// slider at 55 shows that the push was applied.
QString pushedAlarm(const QString &channel, bool floodlight, bool siren, bool redBlue)
{
    const QJsonObject light{{"floodlight_switch", floodlight}, {"audioAlarm_switch", siren},
                            {"redBlueLight_switch", redBlue}, {"floodlight_value", 55}, {"audioAlarm_value", 4}};
    const QJsonObject info{
        {"result", "success"},
        {"data", QJsonObject{{"alarm_list", QJsonArray{QJsonObject{
                                                 {"channel_alarm", QJsonArray{QJsonObject{
                                                                       {"channel", channel},
                                                                       {"Floodlight_AudioAlarm", light}}}}}}}}}};
    return QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact));
}

} // namespace tstlightsdevsim

// The simulator process, the login and the channel objects live across tests, while the page is
// rebuilt for each one. Qt Test runs the slots in declaration order, so keeping the recorder tests
// together before the camera tests means one change of device in a full run. What a test changes
// on a simulated device is still there for the next test.
class tst_KTPreviewLightsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The recorder, over its HTTP JSON interface.
    void getReplyChecksTheButtons();
    void adjustableValueOpensItsPopup();
    // Qt Test pairs this slot with fixedValueSendsTheSet through the _data suffix and runs that
    // test once for each row, with init and cleanup around every row.
    void fixedValueSendsTheSet_data();
    void fixedValueSendsTheSet();
    void sirenCancelUnchecksAndSendsNothing();
    void pushedAlarmAppliesToItsChannelOnly();
    void retargetForgetsTheLastChannelsState();
    void replyOfAnotherChannelIsDropped();
    void deviceTalkButtonStartsAndStops();

    // The camera, over parameter 715.
    void parameterReadChecksTheButtons();
    void parameterSirenCancelSendsNothing();
    void parameterClickWritesTheButtons();
    void failedParameterSetUnchecksFloodlightAndSiren();
    void parameterStatusMessageSetsTheButtons();

private:
    // Leaves the page's login device connected to the simulated device with this id and fills
    // m_channels. Does nothing when that device is already the current one.
    void loginTo(const QString &id, int channels);
    // Makes the channel's cell current; with HTTP, waits for its Get.
    void selectChannel(int channel);
    // Returns the parsed bodies of the recorded requests to one path on the current device, in the
    // order in which the simulator lists them.
    QJsonArray requestsTo(const char *path);
    // Both readers ask the simulator itself, not the page, so they show what really reached the
    // device. The channel is counted from zero.
    QJsonObject channelLights(const QString &device, int channel);
    QByteArray lightRecord(const QString &device, int channel);
    KTPreviewUi *ui() const { return m_page->ui(); }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Members are destroyed in reverse order, so the page goes before the service objects it uses,
    // and those go before the simulator process.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<KTPreview> m_page;
    // Owns the channel objects. The login device's m_ChnList holds the same pointers and has to be
    // emptied whenever these are deleted.
    QList<ktChannelData *> m_channels;
    // Id of the simulated device logged in to, empty before the first login. It is written at the
    // end of loginTo, and the request helpers read it to pick the device.
    QString m_device;
    // Counts the dialogs whose title is language text 312, the question asked before the siren is
    // switched. init sets it back to zero.
    int m_confirmations = 0;
    // The result handed to every dialog the page opens through the runner. A test sets it to -1 to
    // refuse, and init restores the confirming answer.
    int m_answer = ResultConfirmed;
};

void tst_KTPreviewLightsDevsim::initTestCase()
{
    using namespace tstlightsdevsim;
    QVERIFY(m_dir.isValid());
    // The table is found through the ZELVO_SOURCE_DIR environment variable, so the test needs it
    // set. The dialog runner below compares titles with text from this table.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // Set before the service objects are created, and put back to 0 in cleanupTestCase because it
    // is a global.
    deviceLoginMode = 1;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&loginDevice);
    createMapIconsAndImages();
    auto *user = new KTUser;
    user->ID = 1;
    user->Name = QStringLiteral("admin");
    user->Type = 0;
    Model_ServiceLocator::setCurrentUser(user);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    // One simulator process serves both devices for the whole run; loginTo later asks it for the
    // port of the device it needs.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorderConfig(), cameraConfig()}}}),
             qPrintable(m_devsim.errorText()));
    // Replaces the modal dialogs, which would otherwise wait for a user. The answer is returned
    // inside the click, so tests can check m_confirmations on the very next line. Dialogs with
    // other titles get the same answer but are not counted.
    KTPreview::setDialogRunner([this](QWidget *, const QString &title) {
        if (title == LanguageTable::text(312))
            ++m_confirmations;
        return m_answer;
    });
}

void tst_KTPreviewLightsDevsim::loginTo(const QString &id, int channels)
{
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    if (m_device == id)
        return;
    // The old connection is closed before its channel objects are deleted. The page is already
    // gone at this point, since cleanup destroys it after every test, so no video cell still
    // points at a channel.
    if (login->m_conn != nullptr)
        login->logout(true);
    qDeleteAll(m_channels);
    m_channels.clear();
    login->m_ChnList.clear();
    Model_ServiceLocator::setLoginDeviceInfo(nullptr, QStringLiteral("127.0.0.1"), m_devsim.devicePort(id),
                                             QStringLiteral("admin"), QString::fromLatin1(tstlightsdevsim::kPassword));
    login->ID = 1;
    login->Name = id;
    login->ChannelNum = channels;
    // Cleared so that the wait below cannot be satisfied by the status left over from the previous
    // device.
    login->m_LoginStatus = 0;
    login->CreateConnection();
    login->login(0, 1, QString());
    // The login finishes asynchronously. QTRY_VERIFY keeps the event loop running while it waits,
    // which lets the result arrive; a plain check here would fail.
    QTRY_VERIFY_WITH_TIMEOUT(login->m_LoginStatus == 1 && login->m_ParamWrap != nullptr, TestTimeScale::ms(60000));
    // The recorder's HTTP object may come later than the login itself, so it is waited for. The
    // camera has to be marked with 2, no HTTP interface, by the time the login is done, so it is
    // compared at once.
    if (id == QLatin1String("nvr"))
        QTRY_VERIFY_WITH_TIMEOUT(login->m_IsHttps != 2 && login->m_httpObj != nullptr, TestTimeScale::ms(60000));
    else
        QCOMPARE(login->m_IsHttps, 2);
    // Channel numbers start at zero, so the channel with number 0 is the one the device calls
    // "CH1". The ids start at 1000, which keeps them apart from the channel numbers.
    for (int i = 0; i < channels; ++i) {
        auto *channel = new ktChannelData;
        channel->setId(qulonglong(1000 + i));
        channel->m_deviceId = login->ID;
        channel->m_channelNo = qulonglong(i);
        channel->m_streamType = 1;
        channel->m_previewStatus = 1;
        channel->m_online = true;
        m_channels.append(channel);
    }
    login->m_ChnList = m_channels;
    m_device = id;
}

void tst_KTPreviewLightsDevsim::init()
{
    m_confirmations = 0;
    m_answer = ResultConfirmed;
    // The test's name selects the device: a name containing "parameter" or "Parameter" runs on the
    // camera, the rest on the recorder. Both spellings are needed, as in
    // failedParameterSetUnchecksFloodlightAndSiren. A new camera test must carry the word in its
    // name and a new recorder test must not.
    const bool http = QByteArray(QTest::currentTestFunction()).indexOf("parameter") < 0
                      && QByteArray(QTest::currentTestFunction()).indexOf("Parameter") < 0;
    loginTo(http ? QStringLiteral("nvr") : QStringLiteral("cam"), http ? 16 : 1);
    // Tests compare the number of Set requests with fixed values such as 0 or 1, so requests of
    // the previous test or data row must not be counted.
    m_devsim.httpRequests(m_device, true);
    m_page = std::make_unique<KTPreview>();
    m_page->resize(1200, 800);
    m_page->show();
    // isVisible() on a button is true only when its window is shown too, so the visibility checks
    // in the tests depend on this.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void tst_KTPreviewLightsDevsim::cleanup()
{
    // A new page for each test means no cached floodlight reply or button state carries over, and
    // it frees the cells before loginTo may delete the channels they show.
    m_page.reset();
}

void tst_KTPreviewLightsDevsim::cleanupTestCase()
{
    // The runner captures this test object, so it is removed before the object goes away.
    KTPreview::setDialogRunner(nullptr);
    Model_ServiceLocator::setCurrentUser(nullptr);
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice()) {
        if (login->m_conn != nullptr)
            login->logout(true);
        // The device's list is emptied before the channels are deleted, so the device is not left
        // with dangling pointers while the service objects are torn down.
        login->m_ChnList.clear();
    }
    qDeleteAll(m_channels);
    m_channels.clear();
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
    deviceLoginMode = 0;
}

void tst_KTPreviewLightsDevsim::selectChannel(int channel)
{
    KTVideoScreen *grid = m_page->videoScreen();
    ktChannelData *ch = m_channels.at(channel);
    // Finds the cell that currently shows the channel, or null. The return type is written out
    // because the two return statements would otherwise deduce different types.
    const auto cellOf = [grid, ch]() -> PreviewVideoFrame * {
        for (PreviewVideoFrame *frame : grid->cells()) {
            if (frame->channel() == ch)
                return frame;
        }
        return nullptr;
    };
    // Taken before the selection changes, so the wait at the end sees a new Get and not one from
    // an earlier selection. That wait ends when the request has reached the device, not when the
    // reply is back; tests that need the reply wait for floodlightReply() themselves.
    const int gets = requestsTo(tstlightsdevsim::kGetPath).size();
    // One change of the current cell, so one light read is under way.
    PreviewVideoFrame *cell = cellOf();
    if (cell != nullptr) {
        grid->setSelectedVideo(cell);
    } else {
        // The channel has no cell yet. The selection is cleared first, and openChannel then makes
        // the new cell the current one, which the check below confirms.
        grid->setSelectedVideo(nullptr);
        grid->openChannel(ch);
        cell = cellOf();
    }
    QVERIFY(cell != nullptr);
    QCOMPARE(grid->selectedVideo(), cell);
    if (m_device == QLatin1String("nvr"))
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(tstlightsdevsim::kGetPath).size() > gets, TestTimeScale::ms(30000));
}

QJsonArray tst_KTPreviewLightsDevsim::requestsTo(const char *path)
{
    QJsonArray found;
    for (const QJsonValue &request : m_devsim.httpRequests(m_device)) {
        // A body that is not valid JSON gives an empty object and is still counted, so the size of
        // the result is the number of requests.
        if (request.toObject().value("path").toString() == QLatin1String(path))
            found.append(QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object());
    }
    return found;
}

QJsonObject tst_KTPreviewLightsDevsim::channelLights(const QString &device, int channel)
{
    const QJsonObject reply = m_devsim.control(QJsonObject{{"cmd", "lights"}, {"device", device}});
    return reply.value("channels").toArray().at(channel).toObject();
}

QByteArray tst_KTPreviewLightsDevsim::lightRecord(const QString &device, int channel)
{
    QByteArray deviceRecord;
    QList<QByteArray> records;
    // Parameter 715 has one record per channel. An empty array means that the read failed or the
    // device has no record for this channel.
    if (!m_devsim.readParam(device, 715, deviceRecord, records) || channel >= records.size())
        return QByteArray();
    return records.at(channel);
}

void tst_KTPreviewLightsDevsim::getReplyChecksTheButtons()
{
    selectChannel(0);
    QVERIFY(ui()->m_pBtnLight->isVisible());
    QVERIFY(ui()->m_pBtnBuzzer->isVisible());
    const QJsonObject asked = requestsTo(tstlightsdevsim::kGetPath).last().toObject();
    QCOMPARE(asked.value("data").toObject().value("channel").toString(), QStringLiteral("CH1"));
    // A filled reply shows that the page has taken the Get's answer; the button checks below would
    // be too early without this wait.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->floodlightReply().isEmpty(), TestTimeScale::ms(30000));
    QVERIFY(ui()->m_pBtnLight->isChecked());
    QVERIFY(ui()->m_pBtnRBLight->isChecked());
    QVERIFY(!ui()->m_pBtnBuzzer->isChecked());
    QVERIFY(ui()->m_LightWid->soundOn);
    QVERIFY(!ui()->m_AudioAlarmWid->soundOn);
}

void tst_KTPreviewLightsDevsim::adjustableValueOpensItsPopup()
{
    selectChannel(1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->floodlightReply().isEmpty(), TestTimeScale::ms(30000));
    QCOMPARE(ui()->m_LightWid->slider()->value(), 40);
    QCOMPARE(ui()->m_LightWid->slider()->minimum(), 10);
    QCOMPARE(ui()->m_LightWid->slider()->maximum(), 90);

    // The click shows the brightness instead of switching, and keeps the button.
    ui()->m_pBtnLight->click();
    // A click toggles a checkable button by itself, so the page has to undo it. The floodlight of
    // this channel is off, and the button must go on showing that.
    QVERIFY(!ui()->m_pBtnLight->isChecked());
    QVERIFY(ui()->m_LightWid->isVisible());
    QVERIFY(ui()->m_LightWid->shown);
    QVERIFY(!ui()->m_AudioAlarmWid->isVisible());
    QVERIFY(!ui()->m_volWid->isVisible());
    // The pop-ups exclude each other: opening the siren's closes the brightness one. No
    // confirmation is counted, because with an adjustable siren the click switches nothing yet.
    ui()->m_pBtnBuzzer->click();
    QVERIFY(ui()->m_AudioAlarmWid->isVisible());
    QVERIFY(!ui()->m_LightWid->isVisible());
    QVERIFY(!ui()->m_LightWid->shown);
    QCOMPARE(m_confirmations, 0);

    // The pop-up changes the value on the device.
    ui()->m_pBtnLight->click();
    // The pop-up's own button switches the floodlight on, and the slider then sets the brightness.
    // Each sends a Set, hence the lower bound of two below. The slider is moved last, so the wait
    // is for its value, 70, which lies inside the range of 10 to 90.
    ui()->m_LightWid->button()->click();
    ui()->m_LightWid->slider()->setValue(70);
    QTRY_COMPARE_WITH_TIMEOUT(channelLights("nvr", 1).value("floodlight_value").toInt(), 70, TestTimeScale::ms(30000));
    QVERIFY(channelLights("nvr", 1).value("floodlight_switch").toBool());
    QCOMPARE(channelLights("nvr", 1).value("last_operation").toString(), QStringLiteral("Floodlight"));
    QVERIFY(requestsTo(tstlightsdevsim::kSetPath).size() >= 2);
}

void tst_KTPreviewLightsDevsim::fixedValueSendsTheSet_data()
{
    QTest::addColumn<bool>("siren");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("operation");
    // The row names follow the starting state of channel index 0: its floodlight is on, so a click
    // turns it off, and its siren is off, so a click turns it on.
    QTest::newRow("floodlight off") << false << "floodlight_switch" << "Floodlight";
    QTest::newRow("siren on, confirmed") << true << "audioAlarm_switch" << "AudioAlarm";
}

void tst_KTPreviewLightsDevsim::fixedValueSendsTheSet()
{
    QFETCH(bool, siren);
    QFETCH(QString, key);
    QFETCH(QString, operation);
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->floodlightReply().isEmpty(), TestTimeScale::ms(30000));
    // Read from the device and not assumed, so the expected value is the opposite of whatever was
    // there: true before the floodlight click means false in the Set and on the device.
    const bool before = channelLights("nvr", 0).value(key).toBool();

    (siren ? ui()->m_pBtnBuzzer : ui()->m_pBtnLight)->click();
    // The siren asks before it is switched and the floodlight does not.
    QCOMPARE(m_confirmations, siren ? 1 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(tstlightsdevsim::kSetPath).size(), 1, TestTimeScale::ms(30000));
    const QJsonObject body = requestsTo(tstlightsdevsim::kSetPath).first().toObject();
    QCOMPARE(body.value("result").toString(), QStringLiteral("success"));
    const QJsonObject data = body.value("data").toObject();
    QCOMPARE(data.value("channel").toString(), QStringLiteral("CH1"));
    QCOMPARE(data.value(key).toBool(), !before);
    QCOMPARE(data.value("operation_type").toString(), operation);
    QTRY_COMPARE_WITH_TIMEOUT(channelLights("nvr", 0).value(key).toBool(), !before, TestTimeScale::ms(30000));

    // Put the device back for the next row.
    (siren ? ui()->m_pBtnBuzzer : ui()->m_pBtnLight)->click();
    QTRY_COMPARE_WITH_TIMEOUT(channelLights("nvr", 0).value(key).toBool(), before, TestTimeScale::ms(30000));
}

void tst_KTPreviewLightsDevsim::sirenCancelUnchecksAndSendsNothing()
{
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->floodlightReply().isEmpty(), TestTimeScale::ms(30000));
    // Refuses the confirmation; the page then has to undo the toggle that the click has already
    // made.
    m_answer = -1;
    ui()->m_pBtnBuzzer->click();
    QCOMPARE(m_confirmations, 1);
    QVERIFY(!ui()->m_pBtnBuzzer->isChecked());

    // The red-blue light still goes out: the Set list is in order.
    ui()->m_pBtnRBLight->click();
    // Had the refused siren sent a Set, it would stand first in the list or make the count two.
    // One request with audioAlarm_switch false shows that it did not.
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(tstlightsdevsim::kSetPath).size(), 1, TestTimeScale::ms(30000));
    const QJsonObject data = requestsTo(tstlightsdevsim::kSetPath).first().toObject().value("data").toObject();
    // The red-blue light starts on, so the click asks for off. Its Set carries no operation_type,
    // unlike those of the floodlight and the siren.
    QCOMPARE(data.value("redBlueLight_switch").toBool(), false);
    QCOMPARE(data.value("audioAlarm_switch").toBool(), false);
    QVERIFY(!data.contains("operation_type"));
    // Switches the red-blue light on again, which the other tests expect as its starting state.
    ui()->m_pBtnRBLight->click();
    QTRY_VERIFY_WITH_TIMEOUT(channelLights("nvr", 0).value("redBlueLight_switch").toBool(), TestTimeScale::ms(30000));
}

void tst_KTPreviewLightsDevsim::pushedAlarmAppliesToItsChannelOnly()
{
    selectChannel(11);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->floodlightReply().isEmpty(), TestTimeScale::ms(30000));
    // The starting state is the reverse of the second push, siren on and floodlight off, so
    // applying that push changes both buttons.
    QVERIFY(ui()->m_pBtnBuzzer->isChecked());
    QVERIFY(!ui()->m_pBtnLight->isChecked());

    // "CH2" names channel 1: nothing changes. "CH12" names channel 11; being
    // later, once it shows, the first one has been handled.
    using tstlightsdevsim::pushedAlarm;
    QCOMPARE(m_devsim.pushTextMessage("nvr", 65502, pushedAlarm(QStringLiteral("CH2"), true, true, true)), 1);
    QCOMPARE(m_devsim.pushTextMessage("nvr", 65502, pushedAlarm(QStringLiteral("CH12"), true, false, false)), 1);
    QTRY_VERIFY_WITH_TIMEOUT(ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    QVERIFY(!ui()->m_pBtnBuzzer->isChecked());
    QVERIFY(!ui()->m_pBtnRBLight->isChecked());
    const QJsonObject data = m_page->floodlightReply().value("data").toObject();
    QCOMPARE(data.value("floodlight_switch").toBool(), true);
    QCOMPARE(data.value("audioAlarm_switch").toBool(), false);
    QCOMPARE(ui()->m_LightWid->slider()->value(), 55);
    // The device's state is shown, not sent back.
    QCOMPARE(requestsTo(tstlightsdevsim::kSetPath).size(), 0);
}

void tst_KTPreviewLightsDevsim::retargetForgetsTheLastChannelsState()
{
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->floodlightReply().isEmpty(), TestTimeScale::ms(30000));
    // Channel 3 has no floodlight settings: its Get fails and nothing is cached.
    selectChannel(2);
    // Checked without waiting: the state of the channel left behind must be gone as soon as the
    // other one is selected, or a click could send it to the wrong channel.
    QVERIFY(m_page->floodlightReply().isEmpty());
    ui()->m_pBtnLight->click();
    ui()->m_pBtnRBLight->click();
    ui()->m_pBtnBuzzer->click();
    // Back to channel 1: once its Get is answered, the clicks above are past.
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->floodlightReply().isEmpty(), TestTimeScale::ms(30000));
    QCOMPARE(requestsTo(tstlightsdevsim::kSetPath).size(), 0);
    // The siren button was clicked too, yet no question came up: without a cached state the page
    // neither asks nor sends.
    QCOMPARE(m_confirmations, 0);
}

void tst_KTPreviewLightsDevsim::replyOfAnotherChannelIsDropped()
{
    // Channel 3 is asked and never answers with a state; a late success
    // naming channel 1 must not become channel 3's state.
    selectChannel(2);
    const QJsonObject late{{"result", "success"},
                           {"data", QJsonObject{{"channel", "CH1"}, {"floodlight_switch", true},
                                                {"floodlight_value", QJsonValue()}}}};
    // The reply is handed straight to the page's handler, which gives the test a late answer at a
    // known moment. The page compares the reply's "CH1" with "CH3", the name of channel index 2,
    // and drops it.
    m_page->recHttpResp(123, late, 0);
    QVERIFY(m_page->floodlightReply().isEmpty());
    QVERIFY(!ui()->m_pBtnLight->isChecked());
    // The same reply for the channel asked is taken.
    QJsonObject own = late;
    // insert replaces the existing "data" value. The object is a copy, so the earlier reply stays
    // as it was.
    own.insert("data", QJsonObject{{"channel", "CH3"}, {"floodlight_switch", true}});
    m_page->recHttpResp(123, own, 0);
    QCOMPARE(m_page->floodlightReply(), own);
    QVERIFY(ui()->m_pBtnLight->isChecked());
}

void tst_KTPreviewLightsDevsim::deviceTalkButtonStartsAndStops()
{
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    const auto sessions = [this] {
        // The default of -1 keeps a missing answer apart from a real count of 0, so the final
        // check cannot pass because the simulator failed to reply.
        return m_devsim.control(QJsonObject{{"cmd", "talk"}, {"device", "nvr"}}).value("sessions").toInt(-1);
    };
    QVERIFY(ui()->m_pBtnDevTalk->isVisible());
    ui()->m_pBtnDevTalk->click();
    // The handle and the flag change within the click, while the simulator sees the session later,
    // so just the session count is waited for. No channel is selected, as this talk belongs to the
    // device.
    QVERIFY(login->m_DevTalkHandle != nullptr);
    QVERIFY(deviceTalkActive);
    QTRY_COMPARE_WITH_TIMEOUT(sessions(), 1, TestTimeScale::ms(30000));
    ui()->m_pBtnDevTalk->click();
    QCOMPARE(login->m_DevTalkHandle, nullptr);
    QVERIFY(!deviceTalkActive);
    QTRY_COMPARE_WITH_TIMEOUT(sessions(), 0, TestTimeScale::ms(30000));
}

void tst_KTPreviewLightsDevsim::parameterReadChecksTheButtons()
{
    selectChannel(0);
    QVERIFY(ui()->m_pBtnLight->isVisible());
    QVERIFY(ui()->m_pBtnBuzzer->isVisible());
    QVERIFY(ui()->m_pBtnRBLight->isVisible());
    // The floodlight is the one light the camera starts with on, so its button becoming checked
    // shows that the read has been applied. The two unchecked buttons mean something only after
    // that.
    QTRY_VERIFY_WITH_TIMEOUT(ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    QVERIFY(!ui()->m_pBtnBuzzer->isChecked());
    QVERIFY(!ui()->m_pBtnRBLight->isChecked());
    QVERIFY(requestsTo(tstlightsdevsim::kGetPath).isEmpty());
}

void tst_KTPreviewLightsDevsim::parameterSirenCancelSendsNothing()
{
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    const QByteArray before = lightRecord("cam", 0);
    m_answer = -1;
    ui()->m_pBtnBuzzer->click();
    QCOMPARE(m_confirmations, 1);
    QVERIFY(!ui()->m_pBtnBuzzer->isChecked());
    // A later read answers the device's state: the siren stayed off.
    m_page->queryLightState();
    // Unchecks the button locally while the read is under way, so that its becoming checked again
    // marks the arrival of the answer. setChecked emits toggled but not clicked, so it does not
    // act as a user's click.
    ui()->m_pBtnLight->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    QCOMPARE(lightRecord("cam", 0), before);
}

void tst_KTPreviewLightsDevsim::parameterClickWritesTheButtons()
{
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    ui()->m_pBtnRBLight->click();
    QVERIFY(ui()->m_pBtnRBLight->isChecked());
    // Byte 41 of the record is the red-blue switch. The record is read again afterwards so that
    // the remaining bytes are checked after this write has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(lightRecord("cam", 0).at(41), char(1), TestTimeScale::ms(30000));
    QByteArray record = lightRecord("cam", 0);
    QCOMPARE(record.at(13), char(1)); // floodlight stays on
    QCOMPARE(record.at(15), char(0)); // siren off
    QCOMPARE(record.at(22), char(2)); // the floodlight or red-blue light was operated

    // Both floodlight and siren on: the siren is the button operated.
    ui()->m_pBtnBuzzer->click();
    QCOMPARE(m_confirmations, 1);
    QTRY_COMPARE_WITH_TIMEOUT(lightRecord("cam", 0).at(15), char(1), TestTimeScale::ms(30000));
    record = lightRecord("cam", 0);
    QCOMPARE(record.at(13), char(1));
    QCOMPARE(record.at(22), char(1));

    // Back to the factory state for the next test.
    m_answer = ResultConfirmed;
    // Switching the siren off comes first and is waited for before the red-blue light, so each
    // click is checked by its own byte.
    ui()->m_pBtnBuzzer->click();
    QTRY_COMPARE_WITH_TIMEOUT(lightRecord("cam", 0).at(15), char(0), TestTimeScale::ms(30000));
    ui()->m_pBtnRBLight->click();
    QTRY_COMPARE_WITH_TIMEOUT(lightRecord("cam", 0).at(41), char(0), TestTimeScale::ms(30000));
}

void tst_KTPreviewLightsDevsim::failedParameterSetUnchecksFloodlightAndSiren()
{
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    // Sets up a checked red-blue button without a click, so that it can be seen to survive the
    // failed write.
    ui()->m_pBtnRBLight->setChecked(true);
    const QByteArray before = lightRecord("cam", 0);
    // Tells the simulator to answer writes of parameter 715 on the camera with result 0.
    const QJsonObject failed =
        m_devsim.control(QJsonObject{{"cmd", "param-fail"}, {"device", "cam"}, {"id", 715}, {"result", 0},
                                     {"on", "set"}});
    QVERIFY2(failed.value("ok").toBool(), qPrintable(QJsonDocument(failed).toJson()));

    ui()->m_pBtnBuzzer->click();
    // The button stays checked until the device answers; the failure then arrives asynchronously
    // and unchecks it.
    QVERIFY(ui()->m_pBtnBuzzer->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!ui()->m_pBtnBuzzer->isChecked(), TestTimeScale::ms(30000));
    // The floodlight button is cleared as well, although the unchanged record shows that the
    // device's floodlight is still on. The next test gets a new page and reads the state again.
    QVERIFY(!ui()->m_pBtnLight->isChecked());
    QVERIFY(ui()->m_pBtnRBLight->isChecked());
    QCOMPARE(lightRecord("cam", 0), before);
}

void tst_KTPreviewLightsDevsim::parameterStatusMessageSetsTheButtons()
{
    selectChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    // Message 258 (72 bytes): channel at 4, floodlight mode at 8, siren at 10.
    const auto status = [](quint8 channel, quint8 floodlight, quint8 siren) {
        QByteArray record(72, '\0');
        record[4] = char(channel);
        record[8] = char(floodlight);
        record[10] = char(siren);
        return record;
    };
    // Checked by hand so that the message, which names no red-blue light as on, can be seen to
    // clear it.
    ui()->m_pBtnRBLight->setChecked(true);
    QCOMPARE(m_devsim.pushMessage("cam", 258, status(0, 0, 1)), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!ui()->m_pBtnLight->isChecked(), TestTimeScale::ms(30000));
    QVERIFY(ui()->m_pBtnBuzzer->isChecked());
    QVERIFY(!ui()->m_pBtnRBLight->isChecked());

    // Another channel's status changes nothing; the later one for channel 1
    // shows once both are handled.
    QSignalSpy floodlight(ui()->m_pBtnLight, &QAbstractButton::toggled);
    QCOMPARE(m_devsim.pushMessage("cam", 258, status(1, 1, 1)), 1);
    QCOMPARE(m_devsim.pushMessage("cam", 258, status(0, 0, 0)), 1);
    // The siren button is still checked from the first message, so its clearing shows that the
    // last message has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(!ui()->m_pBtnBuzzer->isChecked(), TestTimeScale::ms(30000));
    QCOMPARE(floodlight.count(), 0);
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_KTPreviewLightsDevsim)
#include "tst_ktpreviewlights_devsim.moc"
