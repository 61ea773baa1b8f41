// The colour tab of the live channel settings dialog. First against a device
// object that records the parameter requests (ranges by device, merged sets,
// the factory colour) and against HTTP replies handed to the dialog; then
// through the real device object and HTTP client against the simulator, a
// recorder over its HTTP JSON interface and a camera over parameter 508.
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/ktdev.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tstcolour {

const char kPassword[] = "Colour#2024";
const char kSetPath[] = "/API/ChannelConfig/Color/Set";
const char kDefaultPath[] = "/API/ChannelConfig/Color/Default";

// Text that is not valid JSON, or is not a JSON object, comes back as an empty object. A malformed
// request therefore shows up as missing fields in the checks rather than as a parse error.
QJsonObject parsedObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A device object that opens the picture stream without a network and keeps
// the parameter requests the dialog sends.
class ColourTestDevice : public ktDev
{
public:
    // One recorded request, already parsed. A get leaves data empty, because only webSetParam()
    // carries a second JSON text.
    struct Request
    {
        QJsonObject header;
        QJsonObject data;
        int message;
    };

    explicit ColourTestDevice(int vendorType) : ktDev(vendorType) {}

    QList<Request> gets;
    QList<Request> sets;

    // Filters by message number and keeps the order of arrival. The checks count colour requests
    // through it, so requests recorded under other message numbers do not change those counts.
    QList<Request> ofMessage(const QList<Request> &requests, int message) const
    {
        QList<Request> found;
        for (const Request &request : requests) {
            if (request.message == message)
                found << request;
        }
        return found;
    }

    // The handle only has to be non-null. It points at no memory, and closePreview() below leaves
    // it alone, so nothing here may dereference it.
    void *openPreview(StreamOpenRequest *) override { return reinterpret_cast<void *>(quintptr(0x5150)); }
    void closePreview(void *) override {}
    // The receiver argument is ignored and no answer is produced. The dialog stays in its waiting
    // state until the test sends an event with replyParamGet().
    void webGetParam(QString request, int message, QObject *) override
    {
        gets << Request{parsedObject(request), QJsonObject(), message};
    }
    // The JSON texts are parsed on arrival, so tests compare objects and do not depend on key
    // order or spacing. As with a get, the answer comes only from the test, through
    // replyParamSet().
    void webSetParam(QString header, QString data, int message, QObject *) override
    {
        sets << Request{parsedObject(header), parsedObject(data), message};
    }
};

// Returns a reference to a function-local static, so openFake() and cleanup() assign the current
// fake session through the call itself. It owns nothing. The session belongs to m_session, and
// this pointer must be cleared before that object goes.
DeviceIteminfo *&fakeSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// The lookup that ktChannelData is given in initTestCase(). The fake session answers only for its
// own ID. Every other ID, known or not, gets the login device, so the fake's ID 7 and the ID 1 set
// in loginTo() have to stay different.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *fake = fakeSession();
    if (fake != nullptr && fake->ID == deviceId)
        return fake;
    return Model_ServiceLocator::getLoginDevice();
}

QJsonObject smallMedia()
{
    return QJsonObject{{"main", QJsonObject{{"width", 320}, {"height", 180}, {"bitrate", 200000}}},
                       {"sub", QJsonObject{{"width", 160}, {"height", 90}, {"bitrate", 100000}}},
                       {"fps", 5},
                       {"loop_seconds", 2}};
}

// The simulator's colour: ranges and factory values (docs/devsim "Picture colour").
const int kFactory[4] = {50, 128, 128, 128};
// Both arrays are in the order of sliders(): hue, brightness, contrast, saturation. They are
// indexed together with it, so the three orders must change together.
const int kRangeMax[4] = {100, 255, 255, 255};

} // namespace tstcolour

// Each test opens the dialog in one of two ways. openFake() gives it a recording device and the
// test plays the device's part with the reply helpers or RevHttpRes(). openSimulated() gives it
// the real login connection to the simulator and the test reads back what the device stored.
// cleanup() drops the dialog and the fake objects after each test or data row, while the simulator
// login is kept and reused until another device is needed.
class tst_PreviewVideoSettingColour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    // A device object that records the parameter requests.
    void parameterRanges_data();
    void parameterRanges();
    void oneSetPerTick_data();
    void oneSetPerTick();
    void parameterDefault_data();
    void parameterDefault();
    void failedParameterSetKeepsTheSliders();
    // HTTP replies handed to the dialog.
    void httpValuesAndDefaultButton_data();
    void httpValuesAndDefaultButton();
    void failedHttpDefaultKeepsTheButtonDisabled_data();
    void failedHttpDefaultKeepsTheButtonDisabled();

    // The simulator.
    void httpRoadReachesTheDevice();
    void simulatorSetTakesValuesWithinRange_data();
    void simulatorSetTakesValuesWithinRange();
    void parameterRoadReachesTheDevice();

private:
    // A dialog bound to channel 2 of a fake device; httpMode 2 is the
    // parameter road.
    PreviewVideoSetting *openFake(int vendorType, int deviceKind, int httpMode);
    // A dialog bound to channel of the simulated device, logged in first.
    PreviewVideoSetting *openSimulated(const QString &id, int channel);
    void loginTo(const QString &id, int channels);
    QList<QSlider *> sliders() const;
    QList<QSpinBox *> spinBoxes() const;
    QList<int> sliderValues() const;
    void replyParamGet(const QJsonObject &values);
    void replyParamSet(int result);
    QByteArray colourRecord(const QString &device, int channel);
    QJsonArray requestsTo(const char *path);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The dialog holds raw pointers to the device and channel below. Member destruction runs in
    // reverse order and would free those first, so cleanup() resets everything explicitly,
    // starting here.
    std::unique_ptr<PreviewVideoSetting> m_dialog;
    std::unique_ptr<DeviceIteminfo> m_session;
    std::unique_ptr<tstcolour::ColourTestDevice> m_device;
    std::unique_ptr<ktChannelData> m_channel;
    // Owns its channels, which are released with qDeleteAll(). The login device's m_ChnList holds
    // the same pointers without being responsible for deleting them here.
    QList<ktChannelData *> m_loginChannels;
    // The simulator id of the current login, empty before the first one. loginTo() uses it to skip
    // a repeated login, and requestsTo() uses it to choose whose HTTP requests to read.
    QString m_loggedIn;
};

// Runs once. The language table, database and service locator are set up before the simulator
// starts, and a failed check here makes Qt Test skip the test functions.
void tst_PreviewVideoSettingColour::initTestCase()
{
    using namespace tstcolour;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Label checks compare against LanguageTable::text(). If the table had not loaded, both sides
    // could be empty and the comparison would prove nothing, so the texts are required to exist
    // first.
    for (int id : {17, 18, 19, 864})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // The simulated devices are reached by device login; the fake one is not.
    deviceLoginMode = 1;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Lets channels find the fake session as well as the login device. cleanupTestCase() takes the
    // function out again.
    ktChannelData::setDeviceLookup(&findSession);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);

    QJsonObject recorder{{"id", "nvr"},
                         {"class", "nvr"},
                         {"channels", 4},
                         {"media", smallMedia()},
                         {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    // With http_api off this device has only the parameter road, and loginTo() checks that the
    // login ends with m_IsHttps at 2. The recorder above leaves the key out and is expected to
    // offer HTTP.
    QJsonObject camera{{"id", "cam"},
                       {"class", "ipc"},
                       {"channels", 1},
                       {"http_api", false},
                       {"media", smallMedia()},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder, camera}}}), qPrintable(m_devsim.errorText()));
}

// Runs after every test function and data row. The order matters: the dialog goes first because it
// points at the device and channel, then the lookup is cleared so that findSession() cannot return
// a deleted session. The simulator login and its channels are left in place for the next test.
void tst_PreviewVideoSettingColour::cleanup()
{
    m_dialog.reset();
    tstcolour::fakeSession() = nullptr;
    // m_conn only borrows the object owned by m_device. Clearing it means the session is destroyed
    // without a connection to act on, and m_device remains the single owner.
    if (m_session != nullptr)
        m_session->m_conn = nullptr;
    m_session.reset();
    m_device.reset();
    m_channel.reset();
}

// The login device may be connected to the simulator still, so it is logged out first. Its channel
// list is emptied before the channels are deleted, which leaves no dangling pointers in it while
// the locator is torn down.
void tst_PreviewVideoSettingColour::cleanupTestCase()
{
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice()) {
        if (login->m_conn != nullptr)
            login->logout(true);
        login->m_ChnList.clear();
    }
    qDeleteAll(m_loginChannels);
    m_loginChannels.clear();
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
    deviceLoginMode = 0;
}

// Builds device, session, channel and dialog from the inside out, replacing what an earlier call
// left. setChannel() comes last because it starts the loading: on the parameter road the colour
// request is already in gets when this returns.
PreviewVideoSetting *tst_PreviewVideoSettingColour::openFake(int vendorType, int deviceKind, int httpMode)
{
    // The channel's own device, not the one logged in.
    deviceLoginMode = 0;
    m_device = std::make_unique<tstcolour::ColourTestDevice>(vendorType);
    m_session = std::make_unique<DeviceIteminfo>(false);
    // Has to equal m_deviceId of the channel below. Otherwise findSession() would pass over the
    // fake and hand out the login device.
    m_session->ID = 7;
    m_session->m_DevKind = deviceKind;
    m_session->m_LoginStatus = 1;
    m_session->m_IsHttps = httpMode;
    m_session->m_conn = m_device.get();
    tstcolour::fakeSession() = m_session.get();
    m_channel = std::make_unique<ktChannelData>();
    m_channel->setId(700);
    m_channel->m_deviceId = 7;
    // Parameter requests carry this number as "type", which is why the tests expect 2 there. On
    // the HTTP road the same number goes into defaultChannelName() to get the JSON key of the
    // channel.
    m_channel->m_channelNo = 2;
    m_dialog = std::make_unique<PreviewVideoSetting>();
    m_dialog->setChannel(m_device.get(), m_channel.get());
    return m_dialog.get();
}

// The order is hue, brightness, contrast, saturation, and mColorSlider is the hue. Test rows and
// expected lists use these positions, as does spinBoxes(), so index i means the same control
// everywhere.
QList<QSlider *> tst_PreviewVideoSettingColour::sliders() const
{
    Ui::PreviewVideoSetting *form = m_dialog->form();
    return {form->mColorSlider, form->mBrightnessSlider, form->mContrastSlider, form->mSaturationSlider};
}

QList<QSpinBox *> tst_PreviewVideoSettingColour::spinBoxes() const
{
    Ui::PreviewVideoSetting *form = m_dialog->form();
    return {form->mColorSpinBox, form->mBrightnessSpinBox, form->mContrastSpinBox, form->mSaturationSpinbox};
}

QList<int> tst_PreviewVideoSettingColour::sliderValues() const
{
    QList<int> values;
    for (QSlider *slider : sliders())
        values << slider->value();
    return values;
}

// Delivers the answer to a colour get as the device layer would, as an event with the JSON text.
// An empty object is sent as an empty string, not as "{}". The event is given a pointer into the
// local text, which is enough because sendEvent() returns only after the dialog has handled it.
void tst_PreviewVideoSettingColour::replyParamGet(const QJsonObject &values)
{
    const QByteArray text = QJsonDocument(values).toJson(QJsonDocument::Compact);
    QDevDataEvent event(DevOpCode::ParamGetReply, PreviewVideoSetting::ColourMessage, 0,
                        values.isEmpty() ? "" : text.constData(), nullptr);
    QCoreApplication::sendEvent(m_dialog.get(), &event);
}

// Answers a colour set. The tests use 0 for success and -1 for failure, and the text is empty in
// both cases.
void tst_PreviewVideoSettingColour::replyParamSet(int result)
{
    QDevDataEvent event(DevOpCode::ParamSetReply, PreviewVideoSetting::ColourMessage, result, "", nullptr);
    QCoreApplication::sendEvent(m_dialog.get(), &event);
}

// The range follows from vendor type and device kind. Only kind 1 has several rows, because there
// the Chroma value in the reply selects it: 0 gives 63, 1 gives 255 and 50 gives 100. Vendor type
// 1 is paired with kind 3, which alone would give 255, to show that the vendor wins.
void tst_PreviewVideoSettingColour::parameterRanges_data()
{
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<int>("deviceKind");
    QTest::addColumn<int>("chroma");
    QTest::addColumn<int>("maximum"); // -1: the range the form was built with

    QTest::newRow("Hikvision: 0..63 whatever the kind") << 1 << 3 << 1 << 63;
    QTest::newRow("kind 0: 0..63") << 0 << 0 << 1 << 63;
    QTest::newRow("kind 1, Chroma 0: 0..63") << 0 << 1 << 0 << 63;
    QTest::newRow("kind 1, Chroma 1: 0..255") << 0 << 1 << 1 << 255;
    QTest::newRow("kind 1, Chroma 50: 0..100") << 0 << 1 << 50 << 100;
    QTest::newRow("kind 2 keeps its range") << 0 << 2 << 1 << -1;
    QTest::newRow("kind 3: 0..255") << 0 << 3 << 1 << 255;
    QTest::newRow("kind 4: 0..255") << 0 << 4 << 1 << 255;
    QTest::newRow("kind 5 keeps its range") << 0 << 5 << 1 << -1;
    QTest::newRow("kind 6: 0..255") << 0 << 6 << 1 << 255;
}

// Checks the one get sent on opening, then the ranges and values after the reply. The colour group
// must stay disabled until the reply arrives, so nobody can change values the device has not
// reported.
void tst_PreviewVideoSettingColour::parameterRanges()
{
    QFETCH(int, vendorType);
    QFETCH(int, deviceKind);
    QFETCH(int, chroma);
    QFETCH(int, maximum);
    openFake(vendorType, deviceKind, 2);
    const QList<tstcolour::ColourTestDevice::Request> gets =
        m_device->ofMessage(m_device->gets, PreviewVideoSetting::ColourMessage);
    QCOMPARE(gets.size(), 1);
    QCOMPARE(gets[0].header.value("type").toInt(), 2);
    QCOMPARE(gets[0].header.value("message").toInt(), 508);
    QVERIFY(!m_dialog->form()->groupBox_rgb->isEnabled());
    // Read before the reply is sent. For the rows that keep their range, the maximum afterwards
    // must equal the one the form had at this point.
    if (maximum < 0)
        maximum = sliders()[0]->maximum();

    // The values are chosen to overrun the smaller ranges. With a maximum of 63 and Chroma 1 the
    // sliders end at 1, 40, 63, 63; with a maximum of 100 and Chroma 50 they end at 50, 40, 70,
    // 100. Sharpness has no slider and must not disturb the others.
    replyParamGet(QJsonObject{{"Chroma", chroma}, {"Brightness", 40}, {"contrast", 70}, {"saturation", 250},
                              {"sharpness", 9}});
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(sliders()[i]->minimum(), 0);
        QCOMPARE(sliders()[i]->maximum(), maximum);
        QCOMPARE(spinBoxes()[i]->maximum(), maximum);
        QCOMPARE(spinBoxes()[i]->value(), sliders()[i]->value());
    }
    QCOMPARE(sliderValues(),
             (QList<int>{qMin(chroma, maximum), qMin(40, maximum), qMin(70, maximum), qMin(250, maximum)}));
    QVERIFY(m_dialog->form()->groupBox_rgb->isEnabled());
    // Loading sends nothing back.
    m_dialog->setAllInfo();
    QVERIFY(m_device->ofMessage(m_device->sets, PreviewVideoSetting::ColourMessage).isEmpty());
}

// The key tells the device which value changed, and it is not the control's index: hue is 4, while
// brightness, contrast and saturation are 1, 2 and 3.
void tst_PreviewVideoSettingColour::oneSetPerTick_data()
{
    QTest::addColumn<int>("control"); // 0 hue, 1 brightness, 2 contrast, 3 saturation
    QTest::addColumn<bool>("typed");  // typed into the spin box, else the slider moved
    QTest::addColumn<int>("key");

    QTest::newRow("hue slider") << 0 << false << 4;
    QTest::newRow("hue typed") << 0 << true << 4;
    QTest::newRow("brightness slider") << 1 << false << 1;
    QTest::newRow("brightness typed") << 1 << true << 1;
    QTest::newRow("contrast slider") << 2 << false << 2;
    QTest::newRow("contrast typed") << 2 << true << 2;
    QTest::newRow("saturation slider") << 3 << false << 3;
    QTest::newRow("saturation typed") << 3 << true << 3;
}

// Several changes to one control must leave as a single set that carries all four values. Kind 3
// is used because its range of 0..255 has room for 172.
void tst_PreviewVideoSettingColour::oneSetPerTick()
{
    QFETCH(int, control);
    QFETCH(bool, typed);
    QFETCH(int, key);
    openFake(0, 3, 2);
    // With the timer stopped, the test decides when a tick happens by calling setAllInfo() itself.
    // A running timer could send a half-typed value between two steps.
    m_dialog->flushTimer()->stop();
    replyParamGet(QJsonObject{{"Chroma", 10}, {"Brightness", 20}, {"contrast", 30}, {"saturation", 40}});
    QSignalSpy closeSpy(m_dialog.get(), &Widget_DialogBase::doneClose);

    if (typed) {
        QSpinBox *spinBox = spinBoxes()[control];
        spinBox->selectAll();
        // Typing goes digit by digit, so the spin box can pass through 1 and 17 before it reaches
        // 172. That is the typed counterpart of the three slider moves below.
        QTest::keyClicks(spinBox, QStringLiteral("172"));
        QCOMPARE(spinBox->value(), 172);
    } else {
        for (int value : {100, 150, 172})
            sliders()[control]->setValue(value);
    }
    QVERIFY(m_device->sets.isEmpty());
    // A change waits for the device: the dialog cannot be closed meanwhile.
    QVERIFY(!closeSpy.isEmpty());
    QCOMPARE(closeSpy.last().at(0).toBool(), false);

    // The second call stands for the next tick. Only one set may be recorded after both, which
    // shows that sending also clears the pending change.
    m_dialog->setAllInfo();
    m_dialog->setAllInfo();
    const auto sets = m_device->ofMessage(m_device->sets, PreviewVideoSetting::ColourMessage);
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0].header, (QJsonObject{{"message", 508}, {"type", 2}, {"data", ""}}));
    QJsonObject expected{{"key", key}, {"Chroma", 10}, {"Brightness", 20}, {"contrast", 30}, {"saturation", 40}};
    const char *names[] = {"Chroma", "Brightness", "contrast", "saturation"};
    // insert() replaces the existing entry, so only the changed control differs from the loaded
    // values. For the hue rows the result is key 4, Chroma 172, Brightness 20, contrast 30,
    // saturation 40.
    expected.insert(QLatin1String(names[control]), 172);
    QCOMPARE(sets[0].data, expected);
    // Text 19 is shown while the set waits for its answer. Text 18 follows on success, and the
    // failure tests expect 17.
    QCOMPARE(m_dialog->form()->mInfoLabel->text(), LanguageTable::text(19));

    // The answer ends the change: the close button comes back.
    replyParamSet(0);
    QCOMPARE(closeSpy.last().at(0).toBool(), true);
    QCOMPARE(m_dialog->form()->mInfoLabel->text(), LanguageTable::text(18));
}

void tst_PreviewVideoSettingColour::parameterDefault_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("done: the values are read again") << 0;
    QTest::newRow("failed: the button stays disabled") << -1;
}

// Default on the parameter road is an ordinary colour set with key 6 and the values currently
// loaded. It goes out at the next tick, not with the click. Success triggers a second get, and the
// button returns only once that get is answered.
void tst_PreviewVideoSettingColour::parameterDefault()
{
    QFETCH(int, result);
    openFake(0, 4, 2);
    m_dialog->flushTimer()->stop();
    replyParamGet(QJsonObject{{"Chroma", 10}, {"Brightness", 20}, {"contrast", 30}, {"saturation", 40}});
    QPushButton *button = m_dialog->form()->m_pBtnDefault;
    QVERIFY(button->isEnabled());

    button->click();
    QVERIFY(!button->isEnabled());
    m_dialog->setAllInfo();
    const auto sets = m_device->ofMessage(m_device->sets, PreviewVideoSetting::ColourMessage);
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0].data,
             (QJsonObject{{"key", 6}, {"Chroma", 10}, {"Brightness", 20}, {"contrast", 30}, {"saturation", 40}}));

    replyParamSet(result);
    const auto gets = m_device->ofMessage(m_device->gets, PreviewVideoSetting::ColourMessage);
    // After a failure nothing is read again, so the one get is still the one from opening the
    // dialog.
    if (result != 0) {
        QCOMPARE(gets.size(), 1);
        QVERIFY(!button->isEnabled());
        QCOMPARE(m_dialog->form()->mInfoLabel->text(), LanguageTable::text(17));
        return;
    }
    // The controls show what the device put back.
    QCOMPARE(gets.size(), 2);
    QVERIFY(!button->isEnabled());
    replyParamGet(QJsonObject{{"Chroma", 50}, {"Brightness", 128}, {"contrast", 128}, {"saturation", 128}});
    QVERIFY(button->isEnabled());
    QCOMPARE(sliderValues(), (QList<int>{50, 128, 128, 128}));
    m_dialog->setAllInfo();
    // Filling the controls from the second reply must not count as a user change. The only set is
    // still the reset itself.
    QCOMPARE(m_device->ofMessage(m_device->sets, PreviewVideoSetting::ColourMessage).size(), 1);
}

// After a refused set the dialog keeps the user's 99 on the brightness slider. It neither goes
// back to the loaded 20 nor asks the device for its values again.
void tst_PreviewVideoSettingColour::failedParameterSetKeepsTheSliders()
{
    openFake(0, 3, 2);
    m_dialog->flushTimer()->stop();
    replyParamGet(QJsonObject{{"Chroma", 10}, {"Brightness", 20}, {"contrast", 30}, {"saturation", 40}});
    sliders()[1]->setValue(99);
    m_dialog->setAllInfo();
    replyParamSet(-1);
    QCOMPARE(m_dialog->form()->mInfoLabel->text(), LanguageTable::text(17));
    QCOMPARE(sliderValues(), (QList<int>{10, 99, 30, 40}));
    QCOMPARE(m_device->ofMessage(m_device->gets, PreviewVideoSetting::ColourMessage).size(), 1);
}

void tst_PreviewVideoSettingColour::httpValuesAndDefaultButton_data()
{
    QTest::addColumn<QJsonValue>("supportDefault");
    QTest::addColumn<bool>("shown");
    QTest::newRow("support_default true: shown") << QJsonValue(true) << true;
    QTest::newRow("support_default false: hidden") << QJsonValue(false) << false;
    QTest::newRow("no support_default: hidden") << QJsonValue() << false;
}

// Hands the dialog a range reply and then a value reply. The ranges come first because the values
// have to fit them: contrast 7, for example, lies inside 5..15.
void tst_PreviewVideoSettingColour::httpValuesAndDefaultButton()
{
    QFETCH(QJsonValue, supportDefault);
    QFETCH(bool, shown);
    // No HTTP client: the dialog posts nothing and the test answers for the device.
    openFake(0, 3, 0);
    // Channel entries in the replies are looked up by name. The name is taken from the session, so
    // the test follows whatever naming the session uses for channel 2.
    const QString key = m_session->defaultChannelName(2);
    const QJsonObject ranges{{"hue", QJsonObject{{"min", 1}, {"max", 60}}},
                             {"bright", QJsonObject{{"min", 0}, {"max", 255}}},
                             {"contrast", QJsonObject{{"min", 5}, {"max", 15}}},
                             {"saturation", QJsonObject{{"min", 0}, {"max", 100}}}};
    // The range reply nests twice through "items": data, channel_info, items, the channel name,
    // items, then one min and max pair for each control. The value reply further down has the
    // channel name directly under channel_info.
    m_dialog->RevHttpRes(
        PreviewVideoSetting::ColourRange,
        QJsonObject{{"result", "success"},
                    {"data", QJsonObject{{"channel_info",
                                          QJsonObject{{"items", QJsonObject{{key, QJsonObject{{"items", ranges}}}}}}}}}},
        0);
    // Unlike the parameter road, each control takes its own range here. Two of the minima are not
    // 0, so a dialog that applied only the maximum would fail.
    const QList<int> minima{1, 0, 5, 0};
    const QList<int> maxima{60, 255, 15, 100};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(sliders()[i]->minimum(), minima[i]);
        QCOMPARE(sliders()[i]->maximum(), maxima[i]);
        QCOMPARE(spinBoxes()[i]->minimum(), minima[i]);
        QCOMPARE(spinBoxes()[i]->maximum(), maxima[i]);
    }
    QJsonObject values{{"hue", 30}, {"bright", 200}, {"contrast", 7}, {"saturation", 55}, {"sharpness", 3}};
    if (!supportDefault.isUndefined())
        values.insert("support_default", supportDefault);
    m_dialog->RevHttpRes(PreviewVideoSetting::ColourGet,
                         QJsonObject{{"result", "success"},
                                     {"data", QJsonObject{{"channel_info", QJsonObject{{key, values}}}}}},
                         0);
    QCOMPARE(sliderValues(), (QList<int>{30, 200, 7, 55}));
    QCOMPARE(spinBoxes()[1]->value(), 200);
    QVERIFY(m_dialog->form()->groupBox_rgb->isEnabled());
    // isHidden() is used because the test does not show the dialog. isVisible() would be false for
    // every child of an unshown window, whatever the dialog decided about the button.
    QCOMPARE(!m_dialog->form()->m_pBtnDefault->isHidden(), shown);
}

// Two ways to fail: the device answers with an error, or the request itself fails with a non-zero
// res and an empty reply. A status of -1 means that the row does not check the label text.
void tst_PreviewVideoSettingColour::failedHttpDefaultKeepsTheButtonDisabled_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("res");
    QTest::addColumn<int>("status");
    QTest::newRow("device says no") << QJsonObject{{"result", "error"}} << 0 << 17;
    QTest::newRow("no answer") << QJsonObject() << 1 << -1;
}

// The button is disabled by the click and must stay so after a failed reset, even when a
// successful set is reported later. The sliders keep the loaded values 30, 20, 7, 55, since no
// factory values arrived.
void tst_PreviewVideoSettingColour::failedHttpDefaultKeepsTheButtonDisabled()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, res);
    QFETCH(int, status);
    openFake(0, 3, 0);
    const QString key = m_session->defaultChannelName(2);
    const QJsonObject values{{"hue", 30}, {"bright", 20}, {"contrast", 7}, {"saturation", 55}, {"support_default", true}};
    m_dialog->RevHttpRes(PreviewVideoSetting::ColourGet,
                         QJsonObject{{"result", "success"},
                                     {"data", QJsonObject{{"channel_info", QJsonObject{{key, values}}}}}},
                         0);
    QPushButton *button = m_dialog->form()->m_pBtnDefault;
    QVERIFY(button->isEnabled());
    button->click();
    QVERIFY(!button->isEnabled());
    m_dialog->RevHttpRes(PreviewVideoSetting::ColourDefault, reply, res);
    QVERIFY(!button->isEnabled());
    if (status >= 0)
        QCOMPARE(m_dialog->form()->mInfoLabel->text(), LanguageTable::text(status));
    // A later set answer does not bring it back.
    m_dialog->RevHttpRes(PreviewVideoSetting::ColourSet, QJsonObject{{"result", "success"}}, 0);
    QVERIFY(!button->isEnabled());
    QCOMPARE(sliderValues(), (QList<int>{30, 20, 7, 55}));
}

// Logs the shared login device in to one simulated device and gives it a matching channel list. It
// does nothing when that device is already logged in. Otherwise the old connection and channels
// are dropped first, because the same login object is reused.
void tst_PreviewVideoSettingColour::loginTo(const QString &id, int channels)
{
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    if (m_loggedIn == id)
        return;
    if (login->m_conn != nullptr)
        login->logout(true);
    qDeleteAll(m_loginChannels);
    m_loginChannels.clear();
    login->m_ChnList.clear();
    Model_ServiceLocator::setLoginDeviceInfo(nullptr, QStringLiteral("127.0.0.1"), m_devsim.devicePort(id),
                                             QStringLiteral("admin"), QString::fromLatin1(tstcolour::kPassword));
    login->ID = 1;
    login->Name = id;
    login->ChannelNum = channels;
    // Reset so that the wait below cannot be satisfied by the status of an earlier login.
    login->m_LoginStatus = 0;
    login->CreateConnection();
    login->login(0, 1, QString());
    // The login completes asynchronously, so both the status and the parameter wrapper are
    // awaited. For the recorder the HTTP client is awaited as well, since
    // simulatorSetTakesValuesWithinRange() posts through it directly.
    QTRY_VERIFY_WITH_TIMEOUT(login->m_LoginStatus == 1 && login->m_ParamWrap != nullptr, TestTimeScale::ms(60000));
    if (id == QLatin1String("nvr"))
        QTRY_VERIFY_WITH_TIMEOUT(login->m_IsHttps != 2 && login->m_httpObj != nullptr, TestTimeScale::ms(60000));
    else
        QCOMPARE(login->m_IsHttps, 2);
    // Channel numbers count from 0 and match the list index, so index 1 is the channel that HTTP
    // calls CH2. The ids start at 1000, clear of the fake channel's 700.
    for (int i = 0; i < channels; ++i) {
        auto *channel = new ktChannelData;
        channel->setId(qulonglong(1000 + i));
        channel->m_deviceId = login->ID;
        channel->m_channelNo = qulonglong(i);
        channel->m_online = true;
        m_loginChannels.append(channel);
    }
    login->m_ChnList = m_loginChannels;
    m_loggedIn = id;
}

// The channel argument is a zero-based index. The timer is stopped before setChannel() so that
// only explicit setAllInfo() calls act as ticks. Loading is still under way on return, and callers
// wait for the groups to become enabled.
PreviewVideoSetting *tst_PreviewVideoSettingColour::openSimulated(const QString &id, int channel)
{
    // Set again on every call, because openFake() switches the login mode to 0 and cleanup() does
    // not restore it.
    deviceLoginMode = 1;
    loginTo(id, id == QLatin1String("nvr") ? 4 : 1);
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    m_dialog = std::make_unique<PreviewVideoSetting>();
    m_dialog->flushTimer()->stop();
    m_dialog->setChannel(login->m_conn, m_loginChannels.value(channel));
    return m_dialog.get();
}

// Reads the stored parameter 508 record of one zero-based channel from the simulator. A failed
// read or a channel beyond the records gives an empty array, so a retrying comparison simply tries
// again until its timeout.
QByteArray tst_PreviewVideoSettingColour::colourRecord(const QString &device, int channel)
{
    QByteArray deviceRecord;
    QList<QByteArray> records;
    if (!m_devsim.readParam(device, 508, deviceRecord, records) || channel >= records.size())
        return QByteArray();
    return records.at(channel);
}

// Picks the current login's HTTP requests to one path and returns their parsed bodies. The body is
// recorded as a string, hence the second JSON parse. A body that is not an object still counts, as
// an empty one.
QJsonArray tst_PreviewVideoSettingColour::requestsTo(const char *path)
{
    QJsonArray found;
    for (const QJsonValue &request : m_devsim.httpRequests(m_loggedIn)) {
        if (request.toObject().value("path").toString() == QLatin1String(path))
            found.append(QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object());
    }
    return found;
}

// Runs the whole HTTP road on the recorder's second channel: load, a merged set, then Default. It
// checks both what was posted and what the device stored.
void tst_PreviewVideoSettingColour::httpRoadReachesTheDevice()
{
    using namespace tstcolour;
    openSimulated(QStringLiteral("nvr"), 1);
    // Every load over: the last one's completion empties the status line, so
    // a change made before it would lose its result text.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->form()->groupBox_rgb->isEnabled() && m_dialog->form()->groupBox_name->isEnabled()
                                 && (m_dialog->form()->tabWidget->count() < 3
                                     || m_dialog->form()->groupBox_light->isEnabled()),
                             TestTimeScale::ms(30000));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(sliders()[i]->maximum(), kRangeMax[i]);
    QCOMPARE(sliderValues(), (QList<int>{kFactory[0], kFactory[1], kFactory[2], kFactory[3]}));
    QVERIFY(!m_dialog->form()->m_pBtnDefault->isHidden());
    m_devsim.httpRequests(m_loggedIn, true);

    // Three moves within one tick: one set with the last values.
    for (int value : {10, 20, 33})
        sliders()[0]->setValue(value);
    sliders()[2]->setValue(200);
    m_dialog->setAllInfo();
    // Bytes 8 to 13 are compared: 21 is hue 33, 80 is brightness 128, c8 is contrast 200, 80 is
    // saturation 128, 00 is no default request and 08 is sharpness 8. The comparison is retried
    // because the set is answered later.
    QTRY_COMPARE_WITH_TIMEOUT(colourRecord("nvr", 1).mid(8, 6).toHex(), QByteArray("2180c8800008"),
                              TestTimeScale::ms(30000));
    const QJsonArray sets = requestsTo(kSetPath);
    QCOMPARE(sets.size(), 1);
    // Zero-based channel 1 is posted under the name CH2. A wrong name would leave empty objects
    // along this chain, and the hue would read as 0 instead of 33.
    const QJsonObject sent =
        sets[0].toObject().value("data").toObject().value("channel_info").toObject().value("CH2").toObject();
    QCOMPARE(sent.value("hue").toInt(), 33);
    QCOMPARE(sent.value("contrast").toInt(), 200);
    // What the dialog does not control goes back as the device gave it.
    QCOMPARE(sent.value("sharpness").toInt(), 8);
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->form()->mInfoLabel->text(), LanguageTable::text(18), TestTimeScale::ms(30000));

    // The factory colour comes back from the device into the controls; a
    // slide not sent yet when Default is pressed is dropped.
    sliders()[1]->setValue(40);
    // On this road the request goes out without a setAllInfo() call, while
    // parameterRoadReachesTheDevice() needs one after the click.
    m_dialog->form()->m_pBtnDefault->click();
    QVERIFY(!m_dialog->form()->m_pBtnDefault->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->form()->m_pBtnDefault->isEnabled(), TestTimeScale::ms(30000));
    QCOMPARE(requestsTo(kDefaultPath).size(), 1);
    QCOMPARE(sliderValues(), (QList<int>{kFactory[0], kFactory[1], kFactory[2], kFactory[3]}));
    QCOMPARE(colourRecord("nvr", 1).mid(8, 4).toHex(), QByteArray("32808080"));
    // Showing the factory values sends nothing.
    m_dialog->setAllInfo();
    // The count is still the one from the first part. Neither the brightness 40 dropped by Default
    // nor the factory values loaded afterwards caused another set.
    QCOMPARE(requestsTo(kSetPath).size(), 1);
}

// The same journey over parameter 508, on a camera without the HTTP interface. Success is seen in
// the stored record, in the close button coming back and in the status text.
void tst_PreviewVideoSettingColour::parameterRoadReachesTheDevice()
{
    using namespace tstcolour;
    openSimulated(QStringLiteral("cam"), 0);
    // Every load over: the last one's completion empties the status line, so
    // a change made before it would lose its result text.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->form()->groupBox_rgb->isEnabled() && m_dialog->form()->groupBox_name->isEnabled()
                                 && (m_dialog->form()->tabWidget->count() < 3
                                     || m_dialog->form()->groupBox_light->isEnabled()),
                             TestTimeScale::ms(30000));
    // A camera (kind 4) reads 0..255.
    QCOMPARE(sliders()[0]->maximum(), 255);
    QCOMPARE(sliderValues(), (QList<int>{kFactory[0], kFactory[1], kFactory[2], kFactory[3]}));
    QSignalSpy closeSpy(m_dialog.get(), &Widget_DialogBase::doneClose);

    for (int value : {150, 180, 201})
        sliders()[1]->setValue(value);
    sliders()[3]->setValue(7);
    m_dialog->setAllInfo();
    // Two controls changed before one tick and both must arrive: 32 is the untouched hue 50, c9 is
    // brightness 201, 80 is contrast 128 and 07 is saturation 7.
    QTRY_COMPARE_WITH_TIMEOUT(colourRecord("cam", 0).mid(8, 4).toHex(), QByteArray("32c98007"), TestTimeScale::ms(30000));
    // The record can change before the dialog has handled the answer. Waiting for the close button
    // to be allowed again makes sure the status text is final before it is read.
    QTRY_VERIFY_WITH_TIMEOUT(!closeSpy.isEmpty() && closeSpy.last().at(0).toBool(), TestTimeScale::ms(30000));
    QCOMPARE(m_dialog->form()->mInfoLabel->text(), LanguageTable::text(18));

    m_dialog->form()->m_pBtnDefault->click();
    m_dialog->setAllInfo();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->form()->m_pBtnDefault->isEnabled(), TestTimeScale::ms(30000));
    QCOMPARE(sliderValues(), (QList<int>{kFactory[0], kFactory[1], kFactory[2], kFactory[3]}));
    const QByteArray record = colourRecord("cam", 0);
    QCOMPARE(record.mid(8, 4).toHex(), QByteArray("32808080"));
    // The reset is asked once: the device does not keep the key.
    QCOMPARE(int(record.at(12)), 0);
}

// The refused rows expect the factory record 32 80 80 80 00 08, which is 50, 128, 128, 128, no
// default request and sharpness 8. In the accepted row 64 is hue 100 and 0f is sharpness 15, while
// contrast and saturation were not sent and keep 80.
void tst_PreviewVideoSettingColour::simulatorSetTakesValuesWithinRange_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QJsonObject>("values");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QByteArray>("stored"); // bytes 8..13 of the channel's 508 record (hue, brightness, contrast, saturation, default request, sharpness), as hex

    QTest::newRow("within range") << "CH3" << QJsonObject{{"hue", 100}, {"bright", 0}, {"sharpness", 15}} << true
                                  << QByteArray("64008080000f");
    QTest::newRow("hue above its range") << "CH3" << QJsonObject{{"hue", 101}} << false << QByteArray("328080800008");
    // Brightness 10 alone would be valid. The record must still be untouched, which shows that the
    // simulator checks all values before it stores one.
    QTest::newRow("one bad value stores none")
        << "CH3" << QJsonObject{{"bright", 10}, {"saturation", -1}} << false << QByteArray("328080800008");
    QTest::newRow("sharpness above its range") << "CH3" << QJsonObject{{"sharpness", 16}} << false
                                               << QByteArray("328080800008");
    QTest::newRow("not a whole number") << "CH3" << QJsonObject{{"contrast", 1.5}} << false
                                        << QByteArray("328080800008");
    // The recorder has four channels. The stored bytes are still those of CH3, which a set for a
    // channel that does not exist must leave alone.
    QTest::newRow("no such channel") << "CH9" << QJsonObject{{"hue", 1}} << false << QByteArray("328080800008");
}

// Tests the simulator itself, without the dialog, by posting through the login device's HTTP
// client. All rows share one device, so each begins by resetting CH3.
void tst_PreviewVideoSettingColour::simulatorSetTakesValuesWithinRange()
{
    QFETCH(QString, channel);
    QFETCH(QJsonObject, values);
    QFETCH(bool, taken);
    QFETCH(QByteArray, stored);
    deviceLoginMode = 1;
    loginTo(QStringLiteral("nvr"), 4);
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    QSignalSpy replies(login, &DeviceIteminfo::sendHttpObjSigVideoSetting);
    // Both posts use the ColourSet tag, so their replies arrive on the same signal and can be told
    // apart only by order.
    const auto post = [login](const char *path, const QJsonObject &data) {
        login->m_httpObj->postJson(QLatin1String(path), QJsonObject{{"data", data}, {"version", "1.0"}},
                                   PreviewVideoSetting::ColourSet, 20, -1);
    };
    // Each row starts from the factory colour.
    post(tstcolour::kDefaultPath, QJsonObject{{"channel", QJsonArray{"CH3"}}});
    // The reset must be answered before the set is posted. That fixes the order of the replies,
    // and the one at index 1 is then certain to belong to the set.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, TestTimeScale::ms(30000));
    post(tstcolour::kSetPath, QJsonObject{{"channel_info", QJsonObject{{channel, values}}}});
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, TestTimeScale::ms(30000));
    const QJsonObject reply = replies.at(1).at(1).toJsonObject();
    QCOMPARE(reply.value("result").toString(), taken ? QStringLiteral("success") : QStringLiteral("error"));
    // Read even when the set was refused, because an error reply alone would not show that nothing
    // was stored. Index 2 is CH3.
    QCOMPARE(colourRecord("nvr", 2).mid(8, 6).toHex(), stored);
}

// Provides main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_PreviewVideoSettingColour)
#include "tst_previewvideosetting_colour.moc"
