// The on-screen text tab of the live channel settings dialog. A scripted
// device object shows what the parameter road sends (the whole channel array,
// the element's key order, names cut to their field); a simulated recorder
// and camera on 127.0.0.1 show Apply on both roads end to end, read back from
// what the device stored.
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/video/previewpicstream.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"

#include <memory>

namespace tstvsosd {

// Both sides of the login use this constant: initTestCase gives it to the simulated users and
// loggedIn puts it into the session, so the two cannot drift apart.
const char kPassword[] = "Osd#2024";

// Parameter requests are recorded, pictures are never delivered.
class ScriptedDevice : public ktDev
{
public:
    // The device only records; no reply ever comes from it. A test that needs an answer must
    // deliver one itself, through answerOsdLoad or by sending a QDevDataEvent to the dialog.
    ScriptedDevice() : ktDev(99) {}

    // One recorded webSetParam call. The two texts are kept unparsed, because the key order of the
    // data is itself under test and would be lost in a QJsonObject.
    struct Set
    {
        QString header;
        QString data;
        int msgId;
    };
    // The message id comes first and the request text second. Both lists live as long as the test
    // object, so init() empties them before each test.
    QList<QPair<int, QString>> gets;
    QList<Set> sets;

    // The handle is a made-up non-null number, not an address. It must never be dereferenced, and
    // closePreview ignores it.
    void *openPreview(StreamOpenRequest *) override { return reinterpret_cast<void *>(quintptr(0x5000)); }
    void closePreview(void *) override {}
    void webGetParam(QString request, int msgId, QObject *) override { gets.append({msgId, request}); }
    void webSetParam(QString header, QString data, int msgId, QObject *) override
    {
        sets.append({header, data, msgId});
    }
    // Filters by message id, so a count of text-tab sends is not disturbed by any other parameter
    // the dialog might write.
    QList<Set> osdSets() const
    {
        QList<Set> found;
        for (const Set &set : sets) {
            if (set.msgId == 573)
                found.append(set);
        }
        return found;
    }
};

// The sessions the channel lookup can see. The list owns nothing: one entry is a member of the
// test object, the others are deleted in cleanupTestCase, which empties this list first. Being a
// function-local static, it exists from its first use.
QList<DeviceIteminfo *> &sessions()
{
    static QList<DeviceIteminfo *> list;
    return list;
}

// Handed to ktChannelData::setDeviceLookup as a plain function pointer, which is why the sessions
// sit in a function-level list and not in the test object. An unknown id gives nullptr.
DeviceIteminfo *findSession(qulonglong id)
{
    for (DeviceIteminfo *session : sessions()) {
        if (session->ID == id)
            return session;
    }
    return nullptr;
}

// The parameter road's array of a four-channel recorder; channel 1 is edited.
QJsonObject osdElement(int channel, int newNameFlag, const QString &name)
{
    // ChnNamePos_X grows with the channel, so mixed-up elements would not compare equal.
    // "Unlisted" stands for a key the dialog does not know: it must survive in the channels left
    // alone and is absent from the rebuilt element. ChnName is cut at 39 characters here, which
    // equals 39 bytes only for ASCII names.
    QJsonObject element{{"ChnNameFlag", 1},      {"PreviewTimeFlag", 1}, {"RecTimeFlag", 1},
                        {"TimeMode", 0},         {"DateMode", 1},        {"ChnNamePos_X", 16 + channel},
                        {"ChnNamePos_Y", 528},   {"DateTimePos_X", 16},  {"DateTimePos_Y", 16},
                        {"NewNameFlag", newNameFlag}, {"Covert", 0},     {"FlickerCtrl", 2},
                        {"WaterMark", 1},        {"WaterMaskPosX", 300}, {"ChnName2", "Second"},
                        {"ColorArr", QJsonArray{1, 2, 3, 4}},            {"MulitRowOsdContent", ""},
                        {"ChnName", name.left(39)}, {"NewChName", name}, {"Unlisted", 9}};
    return element;
}

// Only channel 1 takes the given name; the others are CH1, CH3 and CH4. The flag goes into all
// four elements.
QJsonArray osdArray(int newNameFlag, const QString &name = QStringLiteral("Lobby"))
{
    QJsonArray array;
    for (int channel = 0; channel < 4; ++channel)
        array.append(osdElement(channel, newNameFlag, channel == 1 ? name : QStringLiteral("CH%1").arg(channel + 1)));
    return array;
}

// The top-level elements of an array text, each as it was written.
QList<QByteArray> elementTexts(const QByteArray &array)
{
    // Cuts the raw text instead of parsing it, since a parsed object no longer knows the order its
    // keys were written in. For [{"a":[1]},{}] the outer bracket makes depth 1, each element opens
    // at depth 2, and the inner array reaches 3 and is ignored, so the result is {"a":[1]} and {}.
    // Plain values at the top level are not collected.
    QList<QByteArray> elements;
    int depth = 0;
    int start = -1;
    bool inString = false;
    for (int i = 0; i < array.size(); ++i) {
        const char c = array.at(i);
        // Brackets inside a string must not change the depth. A backslash skips the character
        // after it, so an escaped quote does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth == 2)
                start = i;
        } else if (c == '}' || c == ']') {
            // The depth is tested before it is lowered: a closing bracket met at depth 2 ends an
            // element, while the array's own bracket is met at depth 1 and adds nothing.
            if (depth-- == 2)
                elements.append(array.mid(start, i - start + 1));
        }
    }
    return elements;
}

// The keys of an object text in the order written.
QStringList keysInOrder(const QByteArray &object)
{
    // QJsonObject returns its keys sorted, so each key is looked up in the text and the keys are
    // then sorted by position. The search includes both quotes and the colon, which keeps ChnName
    // from matching inside ChnName2 or as a string value. It relies on compact text with no space
    // before the colon, and a nested key of the same name that comes earlier would be found first.
    QStringList keys;
    const QJsonObject parsed = QJsonDocument::fromJson(object).object();
    QList<QPair<int, QString>> placed;
    for (const QString &key : parsed.keys())
        placed.append({int(object.indexOf("\"" + key.toUtf8() + "\":")), key});
    std::sort(placed.begin(), placed.end());
    for (const auto &entry : placed)
        keys.append(entry.second);
    return keys;
}

// The name is shown and the clock is hidden, so a test can tell whether the two check boxes were
// swapped. Without date and time the key is missing altogether, not null.
QJsonObject httpOsd(const QJsonValue &timeFormat, const QString &dateFormat, bool withDateTime)
{
    QJsonObject osd{{"name", QJsonObject{{"text", "Gate"}, {"pos", QJsonObject{{"x", 16}, {"y", 528}}}, {"show", true}}}};
    if (withDateTime)
        osd.insert("datetime", QJsonObject{{"date_format", dateFormat},
                                           {"pos", QJsonObject{{"x", 16}, {"y", 16}}},
                                           {"time_format", timeFormat},
                                           {"show", false}});
    return osd;
}

// The reply shape the dialog reads: the channel's object sits under data, channel_info and a key
// such as CH2.
QJsonObject httpReply(const QString &key, const QJsonObject &osd)
{
    return QJsonObject{{"result", "success"},
                       {"data", QJsonObject{{"channel_info", QJsonObject{{key, osd}}}}}};
}

// Low byte first: the bytes 0x2C 0x01 give 300. The casts to quint8 keep a byte of 0x80 or more
// from being sign-extended into the upper half. Both at and at + 1 must lie within the record.
quint16 u16At(const QByteArray &record, int at)
{
    return quint16(quint8(record.at(at)) | (quint8(record.at(at + 1)) << 8));
}

} // namespace tstvsosd

// Fixture for both roads. The scripted session, device and channel are shared by all tests, so a
// test that changes them has to put them back; the dialog is new for each test. Simulator sessions
// are made on first use and kept to the end. Qt Test runs the slots in the order they are
// declared.
class tst_PreviewVideoSettingOsd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Parameter road, scripted device.
    void loadFillsTheControls();
    void nameIsCutToItsField_data();
    void nameIsCutToItsField();
    void applySendsTheWholeArrayInKeyOrder();
    void applyStaysOffAfterAFailedLoad_data();
    void applyStaysOffAfterAFailedLoad();
    void failedSetKeepsApplyUsable();
    void syncWithAnEmptyNameOnlyShowsTheTip();
    void nameButtonsStoreTheClientsName_data();
    void nameButtonsStoreTheClientsName();

    // HTTP JSON road replies.
    void timeFormatPicksTheClockItem_data();
    void timeFormatPicksTheClockItem();

    // Both roads against the simulator.
    void httpApplySendsTheObjectBack_data();
    void httpApplySendsTheObjectBack();
    void parameterApplyStoresOnlyThisChannel();

private:
    // A dialog on the scripted device for channel 1 of a four-channel
    // recorder (HTTP mode as given), with its text load answered by reply.
    void openScripted(int httpMode);
    void answerOsdLoad(const QByteArray &reply);
    DeviceIteminfo *loggedIn(const QString &id);
    void openOnDevsim(const QString &id, int channel);
    QJsonArray httpRequestsTo(const QString &device, const QString &path);
    Ui::PreviewVideoSetting *form() const { return m_dialog->form(); }

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    // Lives in the test object and is only pointed to from sessions(), so it must not be deleted
    // along with the simulator sessions.
    DeviceIteminfo m_scriptedSession{false};
    tstvsosd::ScriptedDevice m_device;
    ktChannelData m_channel;
    // Sessions by simulated device id, owned here. loggedIn reuses an entry, so each device is
    // logged in to once.
    QMap<QString, DeviceIteminfo *> m_devsimSessions;
    // Owned here and freed only in cleanupTestCase, because the dialog is given the bare pointer
    // and must not outlive the channel.
    QList<ktChannelData *> m_devsimChannels;
    // Declared last, so it is destroyed before the device and channel it points to even if no
    // cleanup ran.
    std::unique_ptr<PreviewVideoSetting> m_dialog;
};

void tst_PreviewVideoSettingOsd::initTestCase()
{
    using namespace tstvsosd;
    QVERIFY(m_dir.isValid());
    // Tests compare shown messages with LanguageTable::text, so the table must be filled before
    // any dialog is built. The path depends on ZELVO_SOURCE_DIR being set in the environment.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The driver has to be registered before the database is opened on the next line.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // From here on a channel finds its session by m_deviceId through findSession, so a session has
    // to be in sessions() before a dialog uses one of its channels.
    ktChannelData::setDeviceLookup(&findSession);
    deviceLoginMode = 0;
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);

    // The values have to agree with the rest of the fixture: the id 7 equals m_channel.m_deviceId,
    // and the four channels match the four elements of osdArray.
    m_scriptedSession.ID = 7;
    m_scriptedSession.ChannelNum = 4;
    m_scriptedSession.m_DevKind = 3;
    m_scriptedSession.m_ParamWrap = new KTDevParamWrap(&m_scriptedSession);
    m_scriptedSession.m_ParamWrap->init(3, QJsonObject{{"ChannelNum", 4}, {"AnalogChNum", 0}, {"UiType", 0}}, 0, false);
    sessions().append(&m_scriptedSession);
    m_channel.setId(700);
    // Differs on purpose from "Lobby", the name the device reports, so the client's name and the
    // device's name cannot be confused in a check.
    m_channel.setName(QStringLiteral("Lobby here"));
    m_channel.m_deviceId = 7;
    // Channel numbers count from zero: 1 is the second element of the parameter array and CH2 on
    // the HTTP road.
    m_channel.m_channelNo = 1;

    // The recorder has the HTTP JSON interface; the camera has none and
    // answers over its parameter pages, with the long name field.
    const QJsonObject nvr{{"id", "nvr"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"date_format", "DD/MM/YYYY"},
                          {"channel_names", QJsonArray{"Gate", "Lobby"}},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    // A copy of the recorder above that differs only in its id and in having no date and time in
    // its text object. It keeps the same channel names and date order.
    QJsonObject plain = nvr;
    plain.insert("id", "plain");
    plain.insert("osd", QJsonObject{{"datetime", false}});
    const QJsonObject cam{{"id", "cam"},
                          {"class", "nvr"},
                          {"channels", 2},
                          {"http_api", false},
                          {"osd", QJsonObject{{"long_name", true}}},
                          {"channel_names", QJsonArray{"Door", "Drive"}},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, plain, cam}}}), qPrintable(m_devsim.errorText()));
}

void tst_PreviewVideoSettingOsd::init()
{
    m_device.gets.clear();
    m_device.sets.clear();
}

void tst_PreviewVideoSettingOsd::cleanup()
{
    // The dialog goes first, while the device, channel and session it uses still exist.
    m_dialog.reset();
    // The tooltip belongs to the application, not to the dialog. One left over would satisfy the
    // visibility check of a later test.
    QToolTip::hideText();
}

void tst_PreviewVideoSettingOsd::cleanupTestCase()
{
    m_dialog.reset();
    // Only a session that got a connection is logged out, so a run that stopped before login still
    // cleans up.
    for (DeviceIteminfo *session : qAsConst(m_devsimSessions)) {
        if (session->m_conn != nullptr)
            session->logout(true);
    }
    // The lookup list is emptied before the sessions are deleted, so findSession cannot return a
    // dangling pointer.
    tstvsosd::sessions().clear();
    qDeleteAll(m_devsimSessions);
    qDeleteAll(m_devsimChannels);
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
}

void tst_PreviewVideoSettingOsd::openScripted(int httpMode)
{
    // Mode 2 takes the parameter road; any test of the HTTP road passes another value. It is set
    // before setChannel, because the load request is expected to be out by the time this function
    // returns.
    m_scriptedSession.m_IsHttps = httpMode;
    m_dialog = std::make_unique<PreviewVideoSetting>();
    m_dialog->setChannel(&m_device, &m_channel);
    m_dialog->show();
    // A failed check in a helper returns from the helper only. The test is marked as failed, but
    // its remaining lines still run.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void tst_PreviewVideoSettingOsd::answerOsdLoad(const QByteArray &reply)
{
    // The event carries result 0 for success. It lives on the stack and points into reply, which
    // is fine because sendEvent delivers before it returns; the controls can be checked straight
    // after the call. postEvent would need a heap event and text that lives longer.
    QDevDataEvent event(DevOpCode::ParamGetReply, 573, 0, reply.constData(), nullptr);
    QCoreApplication::sendEvent(m_dialog.get(), &event);
}

void tst_PreviewVideoSettingOsd::loadFillsTheControls()
{
    openScripted(2);
    QCOMPARE(m_device.gets.size() >= 1, true);
    bool asked = false;
    // The dialog may ask for other things as well, so the text request is searched for rather than
    // expected at a fixed place. Type 1000 is the read; the write in
    // applySendsTheWholeArrayInKeyOrder has type 2000.
    for (const auto &get : qAsConst(m_device.gets)) {
        const QJsonObject request = QJsonDocument::fromJson(get.second.toUtf8()).object();
        asked = asked
                || (get.first == 573 && request.value("message").toInt() == 573 && request.value("type").toInt() == 1000);
    }
    QVERIFY(asked);
    // Until the reply arrives there is nothing valid to edit or to send back, so both stay off.
    QVERIFY(!form()->groupBox_name->isEnabled());
    QVERIFY(!form()->m_pBtnApply->isEnabled());

    QJsonArray array = tstvsosd::osdArray(0);
    // This is a copy of the element; the changes count only after the replace below. They all
    // differ from the values osdElement sets, so a control left at its default would be noticed.
    // PreviewTimeFlag stays 1, which leaves one box checked and one not.
    QJsonObject element = array.at(1).toObject();
    element.insert("ChnNameFlag", 0);
    element.insert("TimeMode", 1);
    element.insert("DateMode", 2);
    element.insert("ChnNamePos_X", 352);
    element.insert("ChnNamePos_Y", 288);
    array.replace(1, element);
    answerOsdLoad(QJsonDocument(array).toJson());

    QVERIFY(form()->groupBox_name->isEnabled());
    QVERIFY(form()->m_pBtnApply->isEnabled());
    QCOMPARE(form()->lineEdit_name->text(), QStringLiteral("Lobby"));
    QVERIFY(!form()->m_pChkShowName->isChecked());
    QVERIFY(form()->m_pChkShowTime->isChecked());
    QCOMPARE(form()->combox_dateFormat->currentIndex(), 2);
    QCOMPARE(form()->combox_timeFormat->currentIndex(), 1);
    // Device places become the picture's pixels (352 x 288), rounded down.
    QCOMPARE(form()->PictureStream->namePosition(), QPoint(176, 144));
}

void tst_PreviewVideoSettingOsd::nameIsCutToItsField_data()
{
    QTest::addColumn<int>("newNameFlag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sentKey");
    QTest::addColumn<QString>("absentKey");
    QTest::addColumn<QString>("sent");

    // Longer than both name fields, so each of the first two rows has to cut it.
    const QString ascii(130, QLatin1Char('n'));
    // The flag value 0xA5 selects NewChName with 127 bytes; 0 selects ChnName with 39. Only one of
    // the two keys may be sent.
    QTest::newRow("long name field: 127 of 130 ASCII characters")
        << 0xA5 << ascii << "NewChName" << "ChnName" << QString(127, QLatin1Char('n'));
    QTest::newRow("short name field: 39 of 130")
        << 0 << ascii << "ChnName" << "NewChName" << QString(39, QLatin1Char('n'));
    // The limit counts UTF-8 bytes, not characters. Each of these takes two, so 19 make 38 bytes
    // and a twentieth would make 40, one over the limit of 39.
    QTest::newRow("two-byte characters end on a whole one within 39 bytes")
        << 0 << QString(30, QChar(0xe9)) << "ChnName" << "NewChName" << QString(19, QChar(0xe9));
    // At three bytes each, 42 characters make 126 bytes; the next would end at 129, past 127.
    QTest::newRow("three-byte characters end on a whole one within 127 bytes")
        << 0xA5 << QString(50, QChar(0x4e2d)) << "NewChName" << "ChnName" << QString(42, QChar(0x4e2d));
    QTest::newRow("a name that fits goes as typed")
        << 0 << QStringLiteral("Yard \u00e9ast") << "ChnName" << "NewChName" << QStringLiteral("Yard \u00e9ast");
}

void tst_PreviewVideoSettingOsd::nameIsCutToItsField()
{
    QFETCH(int, newNameFlag);
    QFETCH(QString, typed);
    QFETCH(QString, sentKey);
    QFETCH(QString, absentKey);
    QFETCH(QString, sent);
    openScripted(2);
    answerOsdLoad(QJsonDocument(tstvsosd::osdArray(newNameFlag)).toJson());
    form()->lineEdit_name->setText(typed);
    form()->m_pBtnApply->click();

    QCOMPARE(m_device.osdSets().size(), 1);
    const QJsonArray data = QJsonDocument::fromJson(m_device.osdSets().first().data.toUtf8()).array();
    const QJsonObject element = data.at(1).toObject();
    QCOMPARE(element.value(sentKey).toString(), sent);
    QVERIFY(!element.contains(absentKey));
    // Checks the expectation in the table itself: together with the comparison above it proves
    // that the sent name fits its field in bytes.
    QVERIFY(sent.toUtf8().size() <= (newNameFlag == 0xA5 ? 127 : 39));
}

void tst_PreviewVideoSettingOsd::applySendsTheWholeArrayInKeyOrder()
{
    openScripted(2);
    const QJsonArray array = tstvsosd::osdArray(0);
    answerOsdLoad(QJsonDocument(array).toJson());
    // Positions are set as a drag would leave them, in pixels of the 352 x 288 picture.
    form()->PictureStream->setOsdLayout(QStringLiteral("Lobby"), QPoint(10, 20), QPoint(100, 110));
    form()->m_pChkShowName->setChecked(false);
    form()->combox_timeFormat->setCurrentIndex(1);
    QVERIFY(form()->m_pBtnApply->isEnabled());
    form()->m_pBtnApply->click();
    // Apply goes off with the click and stays off until the answer, so a second click cannot send
    // a second set meanwhile.
    QVERIFY(!form()->m_pBtnApply->isEnabled());

    QCOMPARE(m_device.osdSets().size(), 1);
    const tstvsosd::ScriptedDevice::Set set = m_device.osdSets().first();
    // The header only names the message; the array travels in the second argument. The data check
    // passes for an empty string as well as for a missing key, since toString gives an empty
    // string for both.
    const QJsonObject header = QJsonDocument::fromJson(set.header.toUtf8()).object();
    QCOMPARE(header.value("message").toInt(), 573);
    QCOMPARE(header.value("type").toInt(), 2000);
    QCOMPARE(header.value("data").toString(), QString());

    // The raw text is split first, because the order of the keys has to be read from what was
    // really sent.
    const QList<QByteArray> elements = tstvsosd::elementTexts(set.data.toUtf8());
    QCOMPARE(elements.size(), 4);
    // The channels not edited must come back complete, including NewNameFlag and Unlisted. They
    // are compared as objects, so their key order is not checked.
    for (int channel : {0, 2, 3})
        QCOMPARE(QJsonDocument::fromJson(elements.at(channel)).object(), array.at(channel).toObject());

    // The edited element is rebuilt from a fixed key list. NewNameFlag, NewChName and Unlisted
    // were loaded but are not in it, while keys the device never gave, such as Transparent, are.
    // The name key comes last.
    const QStringList expectedKeys{
        "ChnNameFlag",     "PreviewTimeFlag", "RecTimeFlag",      "TimeMode",        "DateMode",
        "ChnNamePos_X",    "ChnNamePos_Y",    "DateTimePos_X",    "DateTimePos_Y",   "Covert",
        "FlickerCtrl",     "Transparent",     "DisplayRule",      "WaterMark",       "WaterMaskPosX",
        "WaterMaskPosY",   "AHD_QESwitch",    "ChnName2Enable",   "NewOsdLenEnable", "NewChNameStrlen",
        "ChnNamePosX2",    "ChnNamePosY2",    "ShowChnNameFlag2", "MulitRowOsdPosX", "MulitRowOsdPosY",
        "ShowMulitRowOsdEnable", "ShowMulitRowOsdFlag", "TypeAlignment", "FontSize", "ChnName2",
        "MulitRowOsdContent", "MulitRowOsdContent2", "ColorArr", "ChnName"};
    QCOMPARE(tstvsosd::keysInOrder(elements.at(1)), expectedKeys);

    const QJsonObject sent = QJsonDocument::fromJson(elements.at(1)).object();
    // Pixel (10, 20) on the 352 x 288 picture is (20, 40) on the device.
    QCOMPARE(sent.value("ChnNamePos_X").toInt(), 20);
    QCOMPARE(sent.value("ChnNamePos_Y").toInt(), 40);
    // The date and time scale by the same factor of two: 100 becomes 200 and 110 becomes 220.
    QCOMPARE(sent.value("DateTimePos_X").toInt(), 200);
    QCOMPARE(sent.value("DateTimePos_Y").toInt(), 220);
    QCOMPARE(sent.value("ChnNameFlag").toInt(), 0);
    QCOMPARE(sent.value("TimeMode").toInt(), 1);
    // The date control was not touched, so the loaded value 1 must come back.
    QCOMPARE(sent.value("DateMode").toInt(), 1);
    // Keys the device gave come back as they were, those it did not as null.
    QCOMPARE(sent.value("FlickerCtrl").toInt(), 2);
    QCOMPARE(sent.value("ColorArr").toArray(), (QJsonArray{1, 2, 3, 4}));
    QCOMPARE(sent.value("ChnName2").toString(), QStringLiteral("Second"));
    // isNull is true only for a key that is present with null; a missing key would be undefined
    // and fail here.
    QVERIFY(sent.value("FontSize").isNull());
    QCOMPARE(sent.value("ChnName").toString(), QStringLiteral("Lobby"));

    // The device's answer gives the button back and tells the status line.
    QDevDataEvent answer(DevOpCode::ParamSetReply, 573, 0, "", nullptr);
    QCoreApplication::sendEvent(m_dialog.get(), &answer);
    QVERIFY(form()->m_pBtnApply->isEnabled());
}

void tst_PreviewVideoSettingOsd::applyStaysOffAfterAFailedLoad_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no array") << QByteArray("err");
    // The array parses, but it holds one element and the dialog's channel is index 1.
    QTest::newRow("an array without this channel") << QByteArray(R"([{"ChnName":"CH1","ChnNameFlag":1}])");
    // Here index 1 exists but has no keys, so it cannot serve as a base for a set either.
    QTest::newRow("an empty element for this channel") << QByteArray(R"([{"ChnName":"CH1"},{}])");
}

void tst_PreviewVideoSettingOsd::applyStaysOffAfterAFailedLoad()
{
    QFETCH(QByteArray, reply);
    openScripted(2);
    answerOsdLoad(reply);
    QVERIFY(!form()->groupBox_name->isEnabled());
    QVERIFY(!form()->m_pBtnApply->isEnabled());
    // Even a click that reaches the slot sends nothing.
    m_dialog->setLiveInfo();
    QVERIFY(m_device.osdSets().isEmpty());
}

void tst_PreviewVideoSettingOsd::failedSetKeepsApplyUsable()
{
    openScripted(2);
    answerOsdLoad(QJsonDocument(tstvsosd::osdArray(0)).toJson());
    form()->lineEdit_name->setText(QStringLiteral("Renamed"));
    form()->m_pBtnApply->click();
    // Same event as a good answer except for the result, -1 instead of 0.
    QDevDataEvent answer(DevOpCode::ParamSetReply, 573, -1, "", nullptr);
    QCoreApplication::sendEvent(m_dialog.get(), &answer);
    QVERIFY(form()->m_pBtnApply->isEnabled());
    // What the operator typed is kept, so the set can be tried again without typing it anew.
    QCOMPARE(form()->lineEdit_name->text(), QStringLiteral("Renamed"));
    // The picture keeps the name it had: the device did not take the new one.
    QCOMPARE(form()->PictureStream->nameLabel()->text(), QStringLiteral("Lobby"));
    form()->m_pBtnApply->click();
    // Two recorded sets prove that the second click was really sent and not just accepted by the
    // button.
    QCOMPARE(m_device.osdSets().size(), 2);
}

void tst_PreviewVideoSettingOsd::syncWithAnEmptyNameOnlyShowsTheTip()
{
    openScripted(2);
    answerOsdLoad(QJsonDocument(tstvsosd::osdArray(0)).toJson());
    // Both texts are noted before the click, because the point of the test is that the refused
    // sync changes neither of them.
    const QString localName = form()->lineEdit_LocalName->text();
    const QString status = form()->mInfoLabel->text();
    form()->lineEdit_name->clear();
    form()->m_pBtnSync->click();
    // A tooltip may appear only after the event loop has run, so this waits instead of checking
    // once.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), LanguageTable::text(36));
    QCOMPARE(m_channel.name(), QStringLiteral("Lobby here"));
    QCOMPARE(form()->lineEdit_LocalName->text(), localName);
    QCOMPARE(form()->mInfoLabel->text(), status);
    QVERIFY(m_device.osdSets().isEmpty());
}

void tst_PreviewVideoSettingOsd::nameButtonsStoreTheClientsName_data()
{
    QTest::addColumn<bool>("fromDevice");
    QTest::addColumn<QString>("typed");
    QTest::newRow("the device's name through the sync button") << true << QStringLiteral("Lobby \u00e9ast");
    QTest::newRow("a name of the operator's own") << false << QStringLiteral("Front desk");
}

void tst_PreviewVideoSettingOsd::nameButtonsStoreTheClientsName()
{
    QFETCH(bool, fromDevice);
    QFETCH(QString, typed);
    // The rename is checked in the database too, so the row must exist under the channel's id,
    // 700. Replacing it gives each data row the same starting name, whatever the one before
    // stored.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT OR REPLACE INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, "
                                            "StreamType, Reserve2) VALUES(700, 'Lobby here', 1, 7, 1, 1, 0)")));
    // The channel object is shared, and a row that failed halfway never reaches the restoring line
    // at the end.
    m_channel.setName(QStringLiteral("Lobby here"));
    openScripted(2);
    answerOsdLoad(QJsonDocument(tstvsosd::osdArray(0)).toJson());
    if (fromDevice) {
        form()->lineEdit_name->setText(typed);
        form()->m_pBtnSync->click();
    } else {
        form()->lineEdit_LocalName->setText(typed);
        form()->m_pModifyLoaclName->click();
    }
    // The new name has to arrive in three places: the channel object, the edit field and the
    // table. A save that missed one would show a different name later.
    QCOMPARE(m_channel.name(), typed);
    QCOMPARE(form()->lineEdit_LocalName->text(), typed);
    QCOMPARE(form()->mInfoLabel->text(), LanguageTable::text(145));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name FROM TGroupChannel WHERE ID = 700")),
             QVariantList{typed});
    // The client's name is the client's: nothing goes to the device.
    QVERIFY(m_device.osdSets().isEmpty());
    m_channel.setName(QStringLiteral("Lobby here"));
}

void tst_PreviewVideoSettingOsd::timeFormatPicksTheClockItem_data()
{
    QTest::addColumn<QJsonValue>("timeFormat");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<int>("timeItem");
    QTest::addColumn<int>("dateItem");
    // Item 0 of the clock list is 24-hour and item 1 is 12-hour. The date items are month first
    // (0), year first (1) and day first (2).
    QTest::newRow("24 is the 24-hour item") << QJsonValue(24) << "YYYY-MM-DD" << 0 << 1;
    QTest::newRow("0 counts as 24-hour") << QJsonValue(0) << "MM/DD/YYYY" << 0 << 0;
    QTest::newRow("12 is the 12-hour item") << QJsonValue(12) << "DD/MM/YYYY" << 1 << 2;
    // A format not in the list must not leave the box without a selection; it falls back to item 0
    // and leaves the clock choice alone.
    QTest::newRow("an unknown date order picks the first") << QJsonValue(12) << "YY.MM.DD" << 1 << 0;
}

void tst_PreviewVideoSettingOsd::timeFormatPicksTheClockItem()
{
    QFETCH(QJsonValue, timeFormat);
    QFETCH(QString, dateFormat);
    QFETCH(int, timeItem);
    QFETCH(int, dateItem);
    openScripted(0);
    // The reply is handed in directly, with no request behind it. Its key must be CH2, since the
    // dialog edits zero-based channel 1.
    m_dialog->analyzeLiveChannelInfo(tstvsosd::httpReply("CH2", tstvsosd::httpOsd(timeFormat, dateFormat, true)), 0);
    QVERIFY(form()->groupBox_name->isEnabled());
    QCOMPARE(form()->combox_timeFormat->currentIndex(), timeItem);
    QCOMPARE(form()->combox_dateFormat->currentIndex(), dateItem);
    QCOMPARE(form()->lineEdit_name->text(), QStringLiteral("Gate"));
    QVERIFY(form()->m_pChkShowName->isChecked());
    QVERIFY(!form()->m_pChkShowTime->isChecked());
}

DeviceIteminfo *tst_PreviewVideoSettingOsd::loggedIn(const QString &id)
{
    // Returns the earlier session even if its login is still running; waiting is the caller's
    // task.
    if (DeviceIteminfo *known = m_devsimSessions.value(id))
        return known;
    auto *session = new DeviceIteminfo(true);
    // Taken before the insert below, so the ids run 20, 21, 22 in order of first use and stay
    // clear of the scripted session's 7.
    session->ID = qulonglong(20 + m_devsimSessions.size());
    session->Name = id;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = quint16(m_devsim.devicePort(id));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(tstvsosd::kPassword);
    session->FactoryType = 0;
    // Must match the channel counts given to the simulator in initTestCase.
    session->ChannelNum = id == QLatin1String("cam") ? 2 : 4;
    // Entered into both the map and the lookup list before login starts, so the session can be
    // found while the login is in progress. login is not waited for here.
    m_devsimSessions.insert(id, session);
    tstvsosd::sessions().append(session);
    session->login(0, 1, QString());
    return session;
}

void tst_PreviewVideoSettingOsd::openOnDevsim(const QString &id, int channelNo)
{
    DeviceIteminfo *session = loggedIn(id);
    // Setting a channel needs the connection and the parameter wrapper, so the dialog is not built
    // until both conditions hold.
    QTRY_VERIFY_WITH_TIMEOUT(session->m_LoginStatus == 1 && session->m_ParamWrap != nullptr, TestTimeScale::ms(60000));
    if (id == QLatin1String("cam"))
        QCOMPARE(session->m_IsHttps, 2);
    else
        QTRY_VERIFY_WITH_TIMEOUT(session->m_IsHttps != 2 && session->m_httpObj != nullptr, TestTimeScale::ms(60000));
    auto *channel = new ktChannelData;
    // The session id times 100 plus the channel number: channel 1 of session 20 gets 2001. That
    // stays apart from the scripted channel's 700.
    channel->setId(qulonglong(session->ID * 100 + quint64(channelNo)));
    channel->setName(QStringLiteral("%1 %2").arg(id).arg(channelNo));
    channel->m_deviceId = session->ID;
    channel->m_channelNo = qulonglong(channelNo);
    channel->m_streamType = 1;
    m_devsimChannels.append(channel);
    m_devsim.httpRequests(id, true);
    m_dialog = std::make_unique<PreviewVideoSetting>();
    m_dialog->setChannel(session->m_conn, channel);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // The group is enabled only by a usable load reply, so this wait also proves that the text was
    // read from the device.
    QTRY_VERIFY_WITH_TIMEOUT(form()->groupBox_name->isEnabled(), TestTimeScale::ms(30000));
    QVERIFY(form()->m_pBtnApply->isEnabled());
}

QJsonArray tst_PreviewVideoSettingOsd::httpRequestsTo(const QString &device, const QString &path)
{
    QJsonArray found;
    for (const QJsonValue &request : m_devsim.httpRequests(device)) {
        // Bodies are logged as text and parsed here. One that is not a JSON object still counts,
        // as an empty object, so the number of requests stays true.
        if (request.toObject().value("path").toString() == path)
            found.append(QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object());
    }
    return found;
}

void tst_PreviewVideoSettingOsd::httpApplySendsTheObjectBack_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("withDateTime");
    QTest::newRow("date order DD/MM/YYYY comes back untouched") << "nvr" << true;
    QTest::newRow("an object without date and time is sent without one") << "plain" << false;
}

void tst_PreviewVideoSettingOsd::httpApplySendsTheObjectBack()
{
    QFETCH(QString, device);
    QFETCH(bool, withDateTime);
    openOnDevsim(device, 1);
    const QJsonObject asked = httpRequestsTo(device, "/API/ChannelConfig/OSD/Get").last().toObject();
    // The dialog asks for its own channel only, not for the whole recorder.
    QCOMPARE(asked.value("data").toObject().value("channel").toArray(), QJsonArray{"CH2"});
    QCOMPARE(form()->lineEdit_name->text(), QStringLiteral("Lobby"));
    if (withDateTime)
        QCOMPARE(form()->combox_dateFormat->currentIndex(), 2);
    // Whatever the clock controls show, a device without them gets none.
    form()->combox_timeFormat->setCurrentIndex(1);
    form()->m_pChkShowTime->setChecked(false);
    form()->lineEdit_name->setText(QStringLiteral("Loading bay"));
    form()->PictureStream->setOsdLayout(QStringLiteral("Loading bay"), QPoint(10, 20), QPoint(0, 0));
    form()->m_pBtnApply->click();

    // Apply coming back on marks the set as answered; the log and the stored record are read only
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(form()->m_pBtnApply->isEnabled(), TestTimeScale::ms(30000));
    const QJsonArray sets = httpRequestsTo(device, "/API/ChannelConfig/OSD/Set");
    QCOMPARE(sets.size(), 1);
    const QJsonObject body = sets.at(0).toObject();
    QVERIFY(!body.contains("version"));
    const QJsonObject channels = body.value("data").toObject().value("channel_info").toObject();
    // Unlike the parameter road, which returns the whole array, this road sends the edited channel
    // alone.
    QCOMPARE(channels.keys(), QStringList{"CH2"});
    const QJsonObject osd = channels.value("CH2").toObject();
    QCOMPARE(osd.contains("datetime"), withDateTime);
    const QJsonObject name = osd.value("name").toObject();
    QCOMPARE(name.value("text").toString(), QStringLiteral("Loading bay"));
    QCOMPARE(name.value("pos").toObject(), (QJsonObject{{"x", 20}, {"y", 40}}));
    if (withDateTime) {
        const QJsonObject dateTime = osd.value("datetime").toObject();
        QCOMPARE(dateTime.value("date_format").toString(), QStringLiteral("DD/MM/YYYY"));
        QCOMPARE(dateTime.value("time_format").toInt(), 12);
        QCOMPARE(dateTime.value("show").toBool(), false);
    }
    // The device took it: its channel is renamed and the picture shows the name.
    QCOMPARE(form()->PictureStream->nameLabel()->text(), QStringLiteral("Loading bay"));
    QByteArray deviceRecord;
    QList<QByteArray> records;
    // Reads the stored binary records from the simulator itself, so the result does not depend on
    // what the dialog shows.
    QVERIFY(m_devsim.readParam(device, 573, deviceRecord, records));
    QCOMPARE(tstvsosd::u16At(records.at(1), 8), quint16(20));
    QCOMPARE(tstvsosd::u16At(records.at(1), 10), quint16(40));
    // The name starts at byte 16, and the constructor stops at the first zero byte, so the padding
    // is not compared.
    QCOMPARE(QByteArray(records.at(1).constData() + 16), QByteArray("Loading bay"));
    // The upper half of the byte is the date order, 2 for DD/MM/YYYY on both devices. The lower
    // half is 1 after the 12-hour choice was sent, and stays 0 where the object carried no date
    // and time.
    QCOMPARE(quint8(records.at(1).at(58)), quint8(withDateTime ? 0x21 : 0x20));
}

void tst_PreviewVideoSettingOsd::parameterApplyStoresOnlyThisChannel()
{
    QByteArray deviceRecord;
    QList<QByteArray> before;
    // Taken before the dialog opens, as the reference for everything that must not change.
    QVERIFY(m_devsim.readParam("cam", 573, deviceRecord, before));
    QCOMPARE(before.size(), 2);
    openOnDevsim("cam", 1);
    QCOMPARE(form()->lineEdit_name->text(), QStringLiteral("Drive"));
    const QString longName = QString(130, QLatin1Char('d'));
    form()->lineEdit_name->setText(longName);
    // Pixels again, so the record should hold 20, 40, 200 and 220.
    form()->PictureStream->setOsdLayout(QStringLiteral("Drive"), QPoint(10, 20), QPoint(100, 110));
    form()->combox_dateFormat->setCurrentIndex(2);
    form()->m_pBtnApply->click();
    QTRY_VERIFY_WITH_TIMEOUT(form()->m_pBtnApply->isEnabled(), TestTimeScale::ms(30000));

    QList<QByteArray> after;
    QVERIFY(m_devsim.readParam("cam", 573, deviceRecord, after));
    QCOMPARE(after.size(), 2);
    // The other channel must be the same byte for byte, although the parameter road sends it back
    // too.
    QCOMPARE(after.at(0), before.at(0));
    const QByteArray &record = after.at(1);
    QCOMPARE(tstvsosd::u16At(record, 8), quint16(20));
    QCOMPARE(tstvsosd::u16At(record, 10), quint16(40));
    QCOMPARE(tstvsosd::u16At(record, 12), quint16(200));
    QCOMPARE(tstvsosd::u16At(record, 14), quint16(220));
    // Only the date order in the upper half is compared; item 2 was chosen above.
    QCOMPARE(quint8(record.at(58)) >> 4, 2);
    // The marker that the long name field is in use, the same value the scripted rows pass as
    // NewNameFlag.
    QCOMPARE(quint8(record.at(65)), quint8(0xA5));
    // The long field takes the first 127 characters; the short one, which the
    // dialog does not send, is written empty by the page.
    QCOMPARE(QByteArray(record.constData() + 72), QByteArray(127, 'd'));
    QCOMPARE(record.mid(16, 40), QByteArray(40, '\0'));
    // What the dialog does not edit goes back as read.
    QCOMPARE(record.mid(59, 6), before.at(1).mid(59, 6));
    // The long name field takes 127 characters and a closing zero from byte 72, so byte 200 is the
    // first one behind it. A name written too long would show here. Bytes 208 to 263 are not
    // compared.
    QCOMPARE(record.mid(200, 8), before.at(1).mid(200, 8));
    QCOMPARE(record.mid(264), before.at(1).mid(264));
}

// Creates a QApplication, which the widgets need, and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_PreviewVideoSettingOsd)
#include "tst_previewvideosetting_osd.moc"
