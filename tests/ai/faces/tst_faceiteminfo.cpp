// The face detail and edit dialog without a device: its code tables and age
// editor, what the show dialog makes of a snapshot, the requests its buttons
// send, and how it answers replies: only to its own requests, never to those
// of a nested dialog of the same device.
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceiteminfo.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktattendancefaceimagewidget.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/seldevfacepicdialog.h"
#include "ai/library/ktpicselwidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "support/fakedevice.h"
#include "support/logcapture.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QValidator>
#include <QtTest>

namespace FaceItemInfoTest {

// A device object that keeps the envelopes its face parameter session got.
class RecordingDevice : public FakeDevice
{
public:
    // Envelopes in the order they were sent. Tests clear the list themselves before the step whose
    // requests they want to see alone.
    QList<QJsonObject> sent;
    // Takes the place of a real send. The bytes are copied and parsed before returning, so nothing
    // here depends on the caller's buffer afterwards. The handle is ignored, and 0 is returned
    // each time, which the dialog takes as sent: its requests stay outstanding until a reply or
    // the guard ends them.
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
};

// A handle just for passing around: RecordingDevice ignores it and nothing here dereferences it.
// What matters is that it is not null, since a null session makes requests fail, as
// unansweredRequests() shows.
void *const faceParamHandle = reinterpret_cast<void *>(quintptr(0x116));

QString base64Of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A real, decodable picture of 24 by 30 pixels; extraPictureAddReply() checks that size after the
// round trip. Tests that merely compare bytes use plain strings such as "face crop" instead, which
// are no images at all.
QByteArray pngOf(const QColor &colour)
{
    QImage image(24, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Looks the caption up in the loaded table, so expectations follow the language file instead of
// repeating its wording. It must not be called before initTestCase() has loaded that file.
QString text(int id)
{
    return LanguageTable::text(id);
}

} // namespace FaceItemInfoTest

using namespace FaceItemInfoTest;

// Each test gets a new session, device object and reply hub from init(), while the temporary
// folder and the language table serve the whole run. A typical test builds a dialog, calls one of
// its init functions, feeds replies in with answer() and looks at the form widgets, the notices
// and the envelopes the device recorded. Nested dialogs and the file chooser are replaced through
// setDialogRunner() and setFileChooser(), so nobody has to click.
class tst_FaceItemInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void codeTables_data();
    void codeTables();
    void ageEditor_data();
    void ageEditor();
    void snapshotFields_data();
    void snapshotFields();
    void setUpRequests_data();
    void setUpRequests();
    void personRecordFillsTheEditors();
    void okSendsTheFace_data();
    void okSendsTheFace();
    void addOrModifyReply_data();
    void addOrModifyReply();
    void repliesReachOnlyTheirDialog();
    void nestedModifyLeavesTheShowDialogOpen();
    void extraPictureAddReply_data();
    void extraPictureAddReply();
    void removalMatchesExtraPicturesById();
    void replyLogLinesCarryNoPersonalData();
    void unansweredRequests_data();
    void unansweredRequests();

private:
    // Sends a reply to one of the dialog's requests through the device's hub.
    void answer(FaceItemInfo &dialog, const QString &action, QJsonObject data);
    // The "data" of the envelopes sent since the last call, by msgType.
    QList<QJsonObject> sentOf(const QString &msgType);
    // Answers the picture source chooser with "local image" and the file
    // dialog with the given files.
    void pickFiles(FaceItemInfo &dialog, const QStringList &files);
    QStringList writePictures(int count);
    static bool shown(FaceItemInfo &dialog, const char *name);

    QTemporaryDir m_dir;
    DeviceIteminfo *m_session = nullptr;
    RecordingDevice *m_device = nullptr;
};

void tst_FaceItemInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Pointers and results travel as signal arguments; queued connections and signal spies need
    // these types registered first.
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceSessionServices::install();
}

void tst_FaceItemInfo::init()
{
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->ID = 51;
    m_session->Name = QStringLiteral("Lobby NVR");
    m_device = new RecordingDevice;
    m_session->m_conn = m_device;
    m_session->m_FaceParamSession = faceParamHandle;
    m_session->m_IsHttps = 2;
    m_session->m_FaceOperate = new FaceOperateObj(m_session, m_session);
    // The policy number is one less than the group id throughout, so a mix-up of the two gives a
    // wrong text: group 2 has policy 1, which policyText() turns into text 1022.
    m_session->faceGroups = {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}}},
                             {2, QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}}},
                             {3, QJsonObject{{"Id", 3}, {"Name", "Barred"}, {"Policy", 2}}}};
    // The groups count as already read. Tests that compare the whole list of sent envelopes expect
    // no group request in it.
    m_session->faceGroupsLoaded = true;
}

void tst_FaceItemInfo::cleanup()
{
    // The session releases its device object with itself.
    delete m_session;
    m_session = nullptr;
    m_device = nullptr;
}

void tst_FaceItemInfo::answer(FaceItemInfo &dialog, const QString &action, QJsonObject data)
{
    // The id ties the reply to one dialog and one action: it is built from the dialog's own page
    // tag, just as the requests carry it. Without it no dialog would take the reply. data is
    // passed by value, so adding the id leaves the caller's object alone.
    data.insert(QStringLiteral("MsgId"), FaceOperateObj::makeMsgId(dialog.pageTag(), action));
    // Goes in through the hub's own routing, so that and the dialog's filtering are both part of
    // the test.
    m_session->m_FaceOperate->routeReply(QJsonObject{{"msgType", "AI_" + action}, {"data", data}}, m_session, 0, true);
}

// Filters by msgType, keeps the sending order and leaves the recorded list as it is. Callers clear
// m_device->sent first when older envelopes of the same type would get in the way.
QList<QJsonObject> tst_FaceItemInfo::sentOf(const QString &msgType)
{
    QList<QJsonObject> data;
    for (const QJsonObject &envelope : qAsConst(m_device->sent)) {
        if (envelope.value("msgType").toString() == msgType)
            data << envelope.value("data").toObject();
    }
    return data;
}

void tst_FaceItemInfo::pickFiles(FaceItemInfo &dialog, const QStringList &files)
{
    // Takes the place of the modal run of nested dialogs. The click makes the chooser record its
    // choice, and 1 is the result it ends with for either button. Other content is answered with
    // -1, as if closed.
    dialog.setDialogRunner([](QWidget *content, const QString &) {
        auto *option = qobject_cast<AddOptionDialog *>(content);
        if (option == nullptr)
            return -1;
        option->localButton()->click();
        return 1;
    });
    // files is copied into the lambda because the chooser runs later, when this function has
    // returned.
    dialog.setFileChooser([files](KTFileDialog &fileDialog) { fileDialog.selectedFiles = files; });
}

QStringList tst_FaceItemInfo::writePictures(int count)
{
    // Counts on across calls and tests, so file names do not repeat in the shared folder and
    // neighbouring pictures differ in colour: the first has hue 40, the second 80, the ninth 360 %
    // 360 = 0.
    static int written = 0;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("extra%1.png").arg(++written));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(pngOf(QColor::fromHsv((written * 40) % 360, 200, 200)));
        files << path;
    }
    return files;
}

// isVisibleTo() answers for the state the widget would have with the dialog shown, so the dialog
// need not be on screen. A name without a widget counts as not shown, the same as a hidden one.
bool tst_FaceItemInfo::shown(FaceItemInfo &dialog, const char *name)
{
    QWidget *widget = dialog.formWidget(QLatin1String(name));
    return widget != nullptr && widget->isVisibleTo(&dialog);
}

void tst_FaceItemInfo::codeTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    const QString unknown = LanguageTable::text(1096);
    QTest::newRow("capture -1") << "type" << -1 << QString();
    // Indexed by capture type, 0 to 6. The text ids are not consecutive, hence a table: type 3
    // reads text 1414. The rows around it pin down the edges, -1 and 7, which give an empty text.
    const int captureIds[] = {1431, 1006, 1007, 1414, 1413, 1415, 1416};
    for (int type = 0; type <= 6; ++type)
        QTest::addRow("capture %d", type) << "type" << type << text(captureIds[type]);
    QTest::newRow("capture 7") << "type" << 7 << QString();

    QTest::newRow("gender -1") << "gender" << -1 << unknown;
    QTest::newRow("gender 0") << "gender" << 0 << text(1469);
    QTest::newRow("gender 1") << "gender" << 1 << text(1470);
    // Values past the end fall back to the last entry for gender, wear and expression, while -1
    // reads as unknown. Capture type and policy differ: outside their range the text is empty.
    QTest::newRow("gender 9") << "gender" << 9 << text(1470);

    QTest::newRow("wear -1") << "wear" << -1 << unknown;
    QTest::newRow("wear 0") << "wear" << 0 << text(158);
    QTest::newRow("wear 1") << "wear" << 1 << text(1478);
    QTest::newRow("wear 6") << "wear" << 6 << text(1478);

    QTest::newRow("expression -1") << "expression" << -1 << unknown;
    QTest::newRow("expression 0") << "expression" << 0 << text(1479);
    QTest::newRow("expression 1") << "expression" << 1 << text(1480);
    QTest::newRow("expression 2") << "expression" << 2 << text(1481);
    QTest::newRow("expression 8") << "expression" << 8 << text(1481);

    QTest::newRow("policy -1") << "policy" << -1 << QString();
    QTest::newRow("policy 0") << "policy" << 0 << text(1021);
    QTest::newRow("policy 1") << "policy" << 1 << text(1022);
    QTest::newRow("policy 2") << "policy" << 2 << text(1023);
    QTest::newRow("policy 3") << "policy" << 3 << QString();

    QTest::newRow("age -1") << "age" << -1 << unknown;
    QTest::newRow("age 0") << "age" << 0 << "0";
    QTest::newRow("age 47") << "age" << 47 << "47";
}

void tst_FaceItemInfo::codeTables()
{
    QFETCH(QString, table);
    QFETCH(int, value);
    QFETCH(QString, expected);
    // Lets the table name pick the function under test. Every table name in the rows needs an
    // entry: value() returns a null function pointer for an unknown key, and the result is called
    // right away.
    const QMap<QString, QString (*)(int)> tables{{"type", &FaceItemInfo::captureTypeText},
                                                 {"gender", &FaceItemInfo::genderText},
                                                 {"wear", &FaceItemInfo::wearText},
                                                 {"expression", &FaceItemInfo::expressionText},
                                                 {"policy", &FaceItemInfo::policyText},
                                                 {"age", &FaceItemInfo::ageText}};
    QCOMPARE(tables.value(table)(value), expected);
    // Every text of the tables is filled in.
    if (value >= 0 && table != "age")
        QVERIFY(expected.isEmpty() || !expected.trimmed().isEmpty());
}

void tst_FaceItemInfo::ageEditor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("typed"); // what typing the text key by key leaves

    // Two digits are the shortest acceptable age, so "7" is still intermediate and "00" is fine.
    // The upper limit is 255.
    QTest::newRow("empty") << "" << int(QValidator::Intermediate) << "";
    QTest::newRow("one digit") << "7" << int(QValidator::Intermediate) << "7";
    QTest::newRow("00") << "00" << int(QValidator::Acceptable) << "00";
    QTest::newRow("99") << "99" << int(QValidator::Acceptable) << "99";
    QTest::newRow("100") << "100" << int(QValidator::Acceptable) << "100";
    QTest::newRow("199") << "199" << int(QValidator::Acceptable) << "199";
    QTest::newRow("249") << "249" << int(QValidator::Acceptable) << "249";
    QTest::newRow("255") << "255" << int(QValidator::Acceptable) << "255";
    // The line edit refuses the key that would make the text invalid and keeps what stood before:
    // from 2, 5, 6 the 6 is dropped and 25 is left.
    QTest::newRow("256") << "256" << int(QValidator::Invalid) << "25";
    QTest::newRow("300") << "300" << int(QValidator::Invalid) << "30";
    QTest::newRow("four digits") << "1000" << int(QValidator::Invalid) << "100";
    QTest::newRow("letter") << "4a" << int(QValidator::Invalid) << "4";
    // The minus is refused but typing goes on, so the 1 after it still gets in.
    QTest::newRow("minus") << "-1" << int(QValidator::Invalid) << "1";
}

void tst_FaceItemInfo::ageEditor()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(QString, typed);
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, m_session, QJsonObject{{"Id", 101}});
    auto *age = qobject_cast<QLineEdit *>(dialog.formWidget("m_EdtAge"));
    QVERIFY(age != nullptr && age->validator() != nullptr);
    // validate() takes text and cursor position by reference and may change them, so it gets
    // copies.
    QString probe = text;
    int position = probe.size();
    QCOMPARE(int(age->validator()->validate(probe, position)), state);
    QTest::keyClicks(age, text);
    QCOMPARE(age->text(), typed);
}

void tst_FaceItemInfo::snapshotFields_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QJsonObject>("snapshot");
    QTest::addColumn<QVariantMap>("texts");   // form name -> text shown
    QTest::addColumn<QStringList>("visible"); // form names shown
    QTest::addColumn<QStringList>("hidden");  // form names hidden

    // The times are seconds since 1970, shown without a time zone shift: 86400 + 3661 is one day,
    // one hour, one minute and one second. Channel 0 shows as CH1. The four pictures hold
    // different bytes, so the test can tell which pair the dialog chose.
    const QJsonObject base{{"Id", 101},
                           {"DeviceName", "Gate NVR"},
                           {"Chn", 0},
                           {"StartTime", 0},
                           {"EndTime", 86400 + 3661},
                           {"Image2", base64Of("face crop")},
                           {"Image4", base64Of("face scene")},
                           {"ObjectImage", base64Of("object crop")},
                           {"Background", base64Of("object scene")}};
    // Caption and value label of each attribute, which are shown or hidden together.
    const QStringList attributeRows{"m_LabGender", "m_LabSnapGender", "m_LabAge",          "m_LabSnapAge",
                                    "m_LabGlasses", "m_LabSnapGlasses", "m_LabMask",       "m_LabSnapMask",
                                    "m_LabExpression", "m_LabSnapExpression"};
    // What belongs to a matched person: hidden as long as initShowInfo() is told there is no
    // match.
    const QStringList unmatchedHidden{"m_RightWidget", "m_AlarmPolicyLab", "m_SimilarityLab"};

    QTest::newRow("unmatched face without attributes")
        << int(FaceItemInfo::ShowFaceMode) << false << base
        << QVariantMap{{"m_LabSnapDev", "Gate NVR"},
                       {"m_LabSnapCh", "CH1"},
                       {"m_LabSnapStartTime", "1970-01-01 00:00:00"},
                       {"m_LabSnapEndTime", "1970-01-02 01:01:01"},
                       {"m_LabCapType", text(1431)}}
        << QStringList{"m_pCapType", "m_LabCapType", "m_BtnAddTo", "m_BtnExitAdd"}
        << attributeRows + unmatchedHidden;

    // A key that is there with -1 differs from a missing key: the attribute row appears and reads
    // Unknown, whereas with the base snapshot it is hidden.
    QJsonObject undetermined = base;
    for (const char *key : {"Gender", "fAttrAge", "MouthMask", "GlassesType", "Expression"})
        undetermined.insert(key, -1);
    undetermined.insert("Chn", 3);
    QTest::newRow("attributes not determined")
        << int(FaceItemInfo::ShowFaceMode) << false << undetermined
        << QVariantMap{{"m_LabSnapCh", "CH4"},
                       {"m_LabSnapGender", "Unknown"},
                       {"m_LabSnapAge", "Unknown"},
                       {"m_LabSnapGlasses", "Unknown"},
                       {"m_LabSnapMask", "Unknown"},
                       {"m_LabSnapExpression", "Unknown"}}
        << attributeRows << unmatchedHidden;

    // Gender 0 and GlassesType 0 are real answers and must not be mistaken for missing ones. A
    // null Expression counts as missing, so its row is hidden.
    QJsonObject told = base;
    told.insert("Gender", 0);
    told.insert("fAttrAge", 34);
    told.insert("MouthMask", 1);
    told.insert("GlassesType", 0);
    told.insert("Expression", QJsonValue::Null);
    QTest::newRow("attributes told, a null one hidden")
        << int(FaceItemInfo::ShowFaceMode) << false << told
        << QVariantMap{{"m_LabSnapGender", text(1469)},
                       {"m_LabSnapAge", "34"},
                       {"m_LabSnapMask", text(1478)},
                       {"m_LabSnapGlasses", text(158)}}
        << QStringList{"m_LabSnapGender", "m_LabSnapAge", "m_LabSnapMask", "m_LabSnapGlasses"}
        << QStringList{"m_LabExpression", "m_LabSnapExpression"};

    // The attributes are still in the snapshot as -1, but object mode shows no attribute rows and
    // offers no adding to a group, so the rows, m_BtnAddTo and m_BtnExitAdd are hidden.
    QJsonObject object = undetermined;
    object.insert("Type", 3);
    QTest::newRow("object of type 3")
        << int(FaceItemInfo::ShowObjectMode) << false << object << QVariantMap{{"m_LabCapType", text(1414)}}
        << QStringList{"m_LabCapType"} << attributeRows + unmatchedHidden + QStringList{"m_BtnAddTo", "m_BtnExitAdd"};

    // A type outside the table leaves the value label empty while m_pCapType stays shown.
    QJsonObject odd = base;
    odd.insert("Type", 9);
    QTest::newRow("unknown capture type") << int(FaceItemInfo::ShowObjectMode) << false << odd
                                          << QVariantMap{{"m_LabCapType", QString()}} << QStringList{"m_pCapType"}
                                          << QStringList{"m_BtnAddTo"};

    // Similarity is rounded to two decimals, 87.456 to 87.46%. GrpId 2 is looked up in the
    // session's groups, giving the name Guests and, through its policy 1, text 1022.
    QJsonObject matched = told;
    matched.insert("GrpId", 2);
    matched.insert("Similarity", 87.456);
    QTest::newRow("matched in a known group")
        << int(FaceItemInfo::ShowFaceMode) << true << matched
        << QVariantMap{{"m_LabSimilarity", "87.46%"}, {"m_LabGroup", "Guests"}, {"m_LabAlarmPolicy", text(1022)}}
        << QStringList{"m_RightWidget", "m_BtnModify", "m_BtnExitModify", "m_LabSimilarity", "m_LabAlarmPolicy"}
        << QStringList{"m_BtnOK", "m_BtnAddImg", "m_BtnBroswer", "m_BtnAddTo", "m_BtnExitAdd", "m_BtnRemove"};

    // The session has no group 9: name and policy stay empty, but the matched side is still shown.
    // A whole number gets its decimals too, 70.00%.
    matched.insert("GrpId", 9);
    matched.insert("Similarity", 70);
    QTest::newRow("matched in a group the device no longer has")
        << int(FaceItemInfo::ShowFaceMode) << true << matched
        << QVariantMap{{"m_LabSimilarity", "70.00%"}, {"m_LabGroup", QString()}, {"m_LabAlarmPolicy", QString()}}
        << QStringList{"m_RightWidget"} << QStringList{"m_BtnAddTo"};
}

void tst_FaceItemInfo::snapshotFields()
{
    QFETCH(int, mode);
    QFETCH(bool, matched);
    QFETCH(QJsonObject, snapshot);
    QFETCH(QVariantMap, texts);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hidden);

    FaceItemInfo dialog(mode, m_session, snapshot);
    dialog.initShowInfo(matched);

    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        auto *label = qobject_cast<QLabel *>(dialog.formWidget(it.key()));
        QVERIFY2(label != nullptr, qPrintable(it.key()));
        QCOMPARE(label->text(), it.value().toString());
    }
    for (const QString &name : visible)
        QVERIFY2(shown(dialog, qPrintable(name)), qPrintable(name + " hidden"));
    for (const QString &name : hidden)
        QVERIFY2(!shown(dialog, qPrintable(name)), qPrintable(name + " shown"));

    // Objects and faces use different snapshot keys: ObjectImage with Background, or Image2 with
    // Image4.
    const bool object = mode == FaceItemInfo::ShowObjectMode;
    QCOMPARE(dialog.snapPicture()->imageData(), QByteArray(object ? "object crop" : "face crop"));
    QCOMPARE(dialog.backPicture()->imageData(), QByteArray(object ? "object scene" : "face scene"));
    // The person is shown, never edited, here.
    for (const char *editor : {"m_EdtName", "m_EdtAge", "m_EdtPhoneNum", "m_EdtIdCode", "m_ComSex", "m_EdtEmail"})
        QVERIFY(!dialog.formWidget(QLatin1String(editor))->isEnabled());
}

void tst_FaceItemInfo::setUpRequests_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("msgTypes");

    // The same two requests go out in both modes but in the opposite order, and the list
    // comparison is strict about it.
    QTest::newRow("show matched") << int(FaceItemInfo::ShowFaceMode)
                                  << QStringList{"AI_getExtraFaces", "AI_getAddedFacesById"};
    QTest::newRow("modify") << int(FaceItemInfo::ModifyMode) << QStringList{"AI_getAddedFacesById", "AI_getExtraFaces"};
    QTest::newRow("add") << int(FaceItemInfo::AddMode) << QStringList();
    QTest::newRow("show unmatched") << int(FaceItemInfo::ShowObjectMode) << QStringList();
}

void tst_FaceItemInfo::setUpRequests()
{
    QFETCH(int, mode);
    QFETCH(QStringList, msgTypes);
    // An id beyond 2^32 stays exact.
    const qint64 id = 5000000001LL;
    // The id travels as a JSON number, a double, which holds whole numbers exactly up to 2^53.
    // Squeezed through a 32-bit integer, 5000000001 would become 705032705.
    FaceItemInfo dialog(mode, m_session, QJsonObject{{"Id", double(id)}, {"GrpId", 1}, {"Image2", base64Of("crop")}});
    if (mode == FaceItemInfo::ShowFaceMode)
        dialog.initShowInfo(true);
    else if (mode == FaceItemInfo::ModifyMode)
        dialog.initModifyInfo();
    else if (mode == FaceItemInfo::AddMode)
        dialog.initAddInfo(3);
    else
        dialog.initShowInfo(false);

    QStringList sentTypes;
    for (const QJsonObject &envelope : qAsConst(m_device->sent)) {
        sentTypes << envelope.value("msgType").toString();
        const QString msgId = envelope.value("data").toObject().value("MsgId").toString();
        // The page tag in front tells the dialogs of one device apart; answer() builds its ids the
        // same way.
        QVERIFY(msgId.startsWith(dialog.pageTag() + "_"));
        QVERIFY(msgId.endsWith("_Zelvo"));
    }
    QCOMPARE(sentTypes, msgTypes);
    QCOMPARE(dialog.outstandingRequests(), msgTypes.size());
    if (!msgTypes.isEmpty()) {
        // value(0) gives an empty object if the request was not sent, so the FaceId check fails
        // instead of reading past the list.
        const QJsonObject extra = sentOf("AI_getExtraFaces").value(0);
        QCOMPARE(extra.value("FaceId").toDouble(), double(id));
        QCOMPARE(extra.value("WithImage").toInt(), 1);
        QCOMPARE(extra.value("WithFeature").toInt(), 0);
        const QJsonObject person = sentOf("AI_getAddedFacesById").value(0);
        QCOMPARE(person.value("FacesId").toArray(), QJsonArray{double(id)});
        QCOMPARE(person.value("SimpleInfo").toInt(), 0);
        QCOMPARE(person.value("WithImage").toInt(), 1);
        QCOMPARE(person.value("WithFeature").toInt(), 1);
    }
    // A person being added has no group label or extra pictures to show, so those parts are
    // hidden, and the snapshot's Image2 serves as the person's picture.
    if (mode == FaceItemInfo::AddMode) {
        QCOMPARE(dialog.matchedPicture()->imageData(), QByteArray("crop"));
        for (const char *name : {"m_LeftWidget", "m_LabGroup", "m_Labgrp", "m_BtnAddImg", "m_AddImgLab",
                                 "m_LabTitleTip", "scrollArea", "m_BtnModify"})
            QVERIFY2(!shown(dialog, name), name);
        QVERIFY(shown(dialog, "m_BtnOK"));
    }
    if (mode == FaceItemInfo::ModifyMode) {
        QVERIFY(!shown(dialog, "m_LeftWidget"));
        QCOMPARE(qobject_cast<QPushButton *>(dialog.formWidget("m_BtnExitModify"))->text(), text(755));
    }
}

void tst_FaceItemInfo::personRecordFillsTheEditors()
{
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, m_session, QJsonObject{{"Id", 101}});
    dialog.initModifyInfo();
    // Some keys are named differently from the form: Job ends up in m_EdtOccupation, Phone in
    // m_EdtPhoneNum, and Sex 1 selects index 1 of the combo box.
    const QJsonObject person{{"Id", 101},     {"GrpId", 2},          {"Chn", 1},           {"Name", "Ada"},
                             {"Sex", 1},      {"Age", 36},           {"Country", "UK"},    {"Nation", "English"},
                             {"NativePlace", "London"}, {"Phone", "0207"}, {"Email", "a@b.c"}, {"IdCode", "ID-7"},
                             {"Job", "Analyst"}, {"Domicile", "Marylebone"}, {"Remark", "VIP"},
                             {"Image1", base64Of("main picture")}};
    answer(dialog, "getAddedFacesById", QJsonObject{{"Result", 0}, {"FaceInfo", QJsonArray{person}}});

    const QMap<QString, QString> expected{{"m_EdtName", "Ada"},        {"m_EdtAge", "36"},
                                          {"m_EdtCountry", "UK"},      {"m_EdtNation", "English"},
                                          {"m_EdtNativePlace", "London"}, {"m_EdtPhoneNum", "0207"},
                                          {"m_EdtEmail", "a@b.c"},     {"m_EdtIdCode", "ID-7"},
                                          {"m_EdtOccupation", "Analyst"}, {"m_EdtDomicile", "Marylebone"},
                                          {"m_EdtRemark", "VIP"}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(qobject_cast<QLineEdit *>(dialog.formWidget(it.key()))->text(), it.value());
    QCOMPARE(qobject_cast<KTXPComboBox *>(dialog.formWidget("m_ComSex"))->currentIndex(), 1);
    QCOMPARE(dialog.matchedPicture()->imageData(), QByteArray("main picture"));
    // Two requests went out and one has been answered; the extra pictures are still awaited.
    QCOMPARE(dialog.outstandingRequests(), 1);

    // An empty answer keeps what the editors show.
    answer(dialog, "getExtraFaces", QJsonObject{{"Result", 0}, {"ExtFaceInfo", QJsonArray()}});
    QCOMPARE(dialog.faceRecords().size(), 1);
}

void tst_FaceItemInfo::okSendsTheFace_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("recordRead");          // modify: the person's record arrived first
    QTest::addColumn<QList<QJsonObject>>("picked"); // pictures Browse took from the device picker
    QTest::addColumn<QJsonObject>("expected");     // keys of the face sent; empty: nothing sent

    using Records = QList<QJsonObject>;
    // Two shapes of picked picture: a snapshot keeps its image under FaceImage and brings a
    // feature, a group face has Image1 and no feature.
    const QJsonObject snapFace{{"Id", 900}, {"SnapId", 77}, {"FaceImage", base64Of("snap 77")}, {"bFaceImage", true},
                               {"Feature", "F77"}, {"FtVersion", 3}};
    const QJsonObject groupFace{{"Id", 102}, {"Image1", base64Of("face 102")}};
    // An empty expected object means that nothing is sent: first for a missing name, then for a
    // modify whose person record has not arrived.
    QTest::newRow("empty name") << int(FaceItemInfo::AddMode) << "" << false << Records() << QJsonObject();
    QTest::newRow("modify before the record arrived")
        << int(FaceItemInfo::ModifyMode) << "Ada" << false << Records() << QJsonObject();
    // Group 3 comes from initAddInfo(3), channel, picture and feature from the snapshot, and name,
    // age and phone from the editors. Id -1 is also the snapshot's own value.
    QTest::newRow("add with the snapshot's face")
        << int(FaceItemInfo::AddMode) << "Bo" << false << Records()
        << QJsonObject{{"Name", "Bo"}, {"GrpId", 3}, {"Chn", 2}, {"Id", -1}, {"Image1", base64Of("snap")},
                       {"Feature", "SNAPF"}, {"FtVersion", 2}, {"Age", 7}, {"Sex", 0}, {"Phone", "0700"}};
    // With several pictures chosen the face sent takes the first one, together with its own
    // feature, although the dialog shows the last.
    QTest::newRow("add with two device pictures: the first is sent")
        << int(FaceItemInfo::AddMode) << "Bo" << false << Records{snapFace, groupFace}
        << QJsonObject{{"GrpId", 3}, {"Image1", base64Of("snap 77")}, {"Feature", "F77"}, {"FtVersion", 3}};
    QTest::newRow("add with a group face without feature")
        << int(FaceItemInfo::AddMode) << "Bo" << false << Records{groupFace}
        << QJsonObject{{"Image1", base64Of("face 102")}, {"Feature", QJsonValue::Undefined},
                       {"FtVersion", QJsonValue::Undefined}};
    // Group, channel, picture and feature come from the record read before; name and age come from
    // the editors, where the test puts 7.
    QTest::newRow("modify keeps the person's picture")
        << int(FaceItemInfo::ModifyMode) << "Ada Lovelace" << true << Records()
        << QJsonObject{{"Name", "Ada Lovelace"}, {"Id", 101}, {"GrpId", 2}, {"Chn", 1},
                       {"Image1", base64Of("person")}, {"Feature", "PF"}, {"FtVersion", 1}, {"Age", 7}};
    // The id stays 101, since the picked face's own id, 102, must not replace the person's.
    QTest::newRow("modify with a new picture")
        << int(FaceItemInfo::ModifyMode) << "Ada" << true << Records{groupFace}
        << QJsonObject{{"Id", 101}, {"Image1", base64Of("face 102")}, {"Feature", QJsonValue::Undefined}};
}

void tst_FaceItemInfo::okSendsTheFace()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(bool, recordRead);
    QFETCH(QList<QJsonObject>, picked);
    QFETCH(QJsonObject, expected);

    const QJsonObject snapshot{{"Id", -1}, {"Chn", 2}, {"Image2", base64Of("snap")}, {"Feature", "SNAPF"},
                               {"FtVersion", 2}};
    FaceItemInfo dialog(mode, m_session, mode == FaceItemInfo::ModifyMode ? QJsonObject{{"Id", 101}} : snapshot);
    if (mode == FaceItemInfo::AddMode)
        dialog.initAddInfo(3);
    else
        dialog.initModifyInfo();
    if (recordRead) {
        const QJsonObject person{{"Id", 101}, {"GrpId", 2}, {"Chn", 1}, {"Name", "Ada"}, {"Image1", base64Of("person")},
                                 {"Feature", "PF"}, {"FtVersion", 1}};
        answer(dialog, "getAddedFacesById", QJsonObject{{"FaceInfo", QJsonArray{person}}});
    }
    if (!picked.isEmpty()) {
        // Starts at -1 so that a picker that was not opened fails the comparison with 1 below.
        int pickerFlag = -1;
        // Called twice by one Browse: first with the source question, answered with the captured
        // image, then with the device picker, which gets its pictures without a device.
        dialog.setDialogRunner([&](QWidget *content, const QString &) {
            if (auto *option = qobject_cast<AddOptionDialog *>(content)) {
                option->captureButton()->click();
                return 1;
            }
            auto *picker = qobject_cast<SelDevFacePicDialog *>(content);
            if (picker == nullptr)
                return -1;
            // Read while the picker is up: the global must be 1 during its run and back at 0 once
            // Browse returns.
            pickerFlag = g_faceSnapEngine;
            picker->picSelWidget()->addPicObjs(picked, false);
            return 1;
        });
        dialog.OnBtnBrowserClicked();
        QCOMPARE(pickerFlag, 1);
        QCOMPARE(g_faceSnapEngine, 0);
        // The last picture chosen stays in view.
        const QJsonObject last = picked.last();
        QCOMPARE(dialog.matchedPicture()->imageData(),
                 QByteArray::fromBase64(last.value(last.contains("FaceImage") ? "FaceImage" : "Image1")
                                            .toString()
                                            .toLatin1()));
    }
    qobject_cast<QLineEdit *>(dialog.formWidget("m_EdtName"))->setText(name);
    // setText() is not checked by the validator, so a single digit, just intermediate when typed,
    // still gets in and is sent as 7.
    qobject_cast<QLineEdit *>(dialog.formWidget("m_EdtAge"))->setText("7");
    qobject_cast<QLineEdit *>(dialog.formWidget("m_EdtPhoneNum"))->setText("0700");
    // Drops the set-up requests, so what is left after OK was sent by OK.
    m_device->sent.clear();
    const int before = dialog.outstandingRequests();

    dialog.OnBtnOKClicked();

    // An OK that sends nothing must not leave a request behind that would wait for a reply.
    if (expected.isEmpty()) {
        QVERIFY(m_device->sent.isEmpty());
        QCOMPARE(dialog.outstandingRequests(), before);
        if (name.isEmpty())
            QCOMPARE(dialog.lastNotice(), text(287));
        return;
    }
    const QString msgType = mode == FaceItemInfo::AddMode ? "AI_addFaces" : "AI_modifyFaces";
    QCOMPARE(m_device->sent.size(), 1);
    const QJsonObject data = sentOf(msgType).value(0);
    QCOMPARE(data.value("FaceInfo").toArray().size(), 1);
    if (mode == FaceItemInfo::ModifyMode)
        QCOMPARE(data.value("count").toInt(), 1);
    else
        QVERIFY(!data.contains("count"));
    const QJsonObject face = data.value("FaceInfo").toArray().at(0).toObject();
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        if (it.value().isUndefined())
            QVERIFY2(!face.contains(it.key()), qPrintable(it.key()));
        else
            QVERIFY2(face.value(it.key()) == it.value(), qPrintable(it.key()));
    }
    QCOMPARE(dialog.outstandingRequests(), before + 1);
}

void tst_FaceItemInfo::addOrModifyReply_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QJsonObject>("reply"); // "data" of the device's answer
    QTest::addColumn<int>("done");          // the dialog's result, 0: stays open
    QTest::addColumn<int>("notice");        // text id of the notice, 0 none

    // A plain number such as 3 in Result is a failure of the request itself and gives notice 1312.
    // In an array the first entry decides: for modify, 0 then 1 closes the dialog, while 1 then 0
    // is refused with 1020. An empty array counts as refused.
    QTest::newRow("add done") << int(FaceItemInfo::AddMode) << QJsonObject{{"Result", QJsonArray{0}}} << 1 << 0;
    QTest::newRow("add refused") << int(FaceItemInfo::AddMode) << QJsonObject{{"Result", QJsonArray{1}}} << 0 << 1019;
    QTest::newRow("add without result") << int(FaceItemInfo::AddMode) << QJsonObject{{"Result", QJsonArray()}} << 0
                                        << 1019;
    QTest::newRow("add failed by the device") << int(FaceItemInfo::AddMode) << QJsonObject{{"Result", 3}} << 0 << 1312;
    QTest::newRow("modify done") << int(FaceItemInfo::ModifyMode) << QJsonObject{{"Result", QJsonArray{0, 1}}} << 1
                                 << 0;
    QTest::newRow("modify refused") << int(FaceItemInfo::ModifyMode) << QJsonObject{{"Result", QJsonArray{1, 0}}}
                                    << 0 << 1020;
    QTest::newRow("modify failed by the device") << int(FaceItemInfo::ModifyMode) << QJsonObject{{"Result", 3}} << 0
                                                 << 1312;
}

void tst_FaceItemInfo::addOrModifyReply()
{
    QFETCH(int, mode);
    QFETCH(QJsonObject, reply);
    QFETCH(int, done);
    QFETCH(int, notice);

    FaceItemInfo dialog(mode, m_session, QJsonObject{{"Id", 101}, {"Image2", base64Of("snap")}});
    QSignalSpy ended(&dialog, &Widget_DialogBase::doneRequest);
    // OK sends nothing in modify mode until the person's record is in, so that request is answered
    // first.
    if (mode == FaceItemInfo::AddMode) {
        dialog.initAddInfo(1);
    } else {
        dialog.initModifyInfo();
        answer(dialog, "getAddedFacesById", QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"Name", "Ada"}}}}});
    }
    qobject_cast<QLineEdit *>(dialog.formWidget("m_EdtName"))->setText("Ada");
    dialog.OnBtnOKClicked();
    const QString action = mode == FaceItemInfo::AddMode ? "addFaces" : "modifyFaces";

    answer(dialog, action, reply);
    // A refused request is reported after the reply is routed.
    if (notice == 1312)
        QTRY_COMPARE(dialog.lastNotice(), text(1312));

    QCOMPARE(ended.count(), done != 0 ? 1 : 0);
    if (done != 0)
        QCOMPARE(ended.at(0).at(0).toInt(), done);
    QCOMPARE(dialog.lastNotice(), notice != 0 ? text(notice) : QString());

    // A dialog that stays open must be ready for another try: the failed request no longer blocks
    // OK, and a good answer to the second one closes the dialog exactly once.
    if (done == 0) {
        // Another try goes out from the same dialog.
        m_device->sent.clear();
        dialog.OnBtnOKClicked();
        QCOMPARE(m_device->sent.size(), 1);
        answer(dialog, action, QJsonObject{{"Result", QJsonArray{0}}});
        QCOMPARE(ended.count(), 1);
    }
}

void tst_FaceItemInfo::repliesReachOnlyTheirDialog()
{
    const QJsonObject snapshot{{"Id", 101}, {"GrpId", 2}, {"Similarity", 90.0}};
    // Two dialogs for the same person on the same session hear the same replies. The page tag is
    // what separates them, so the two tags have to differ.
    FaceItemInfo show(FaceItemInfo::ShowFaceMode, m_session, snapshot);
    show.initShowInfo(true);
    FaceItemInfo modify(FaceItemInfo::ModifyMode, m_session, snapshot);
    modify.initModifyInfo();
    QVERIFY(show.pageTag() != modify.pageTag());
    QSignalSpy showEnded(&show, &Widget_DialogBase::doneRequest);
    QSignalSpy modifyEnded(&modify, &Widget_DialogBase::doneRequest);

    answer(modify, "getAddedFacesById",
           QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"GrpId", 2}, {"Name", "Ada"}}}}});
    QCOMPARE(qobject_cast<QLineEdit *>(modify.formWidget("m_EdtName"))->text(), QStringLiteral("Ada"));
    QCOMPARE(qobject_cast<QLineEdit *>(show.formWidget("m_EdtName"))->text(), QString());

    // A reply without a dialog's tag, or to a request the dialog did not
    // make, is nobody's.
    for (const QString &msgId : {QStringLiteral("FaceItemInfo_modifyFaces_Zelvo"),
                                 FaceOperateObj::makeMsgId(show.pageTag(), "modifyFaces")}) {
        // Result 0 would close a modifying dialog that took the reply, so the two spies tell if a
        // reply went to the wrong place.
        m_session->m_FaceOperate->routeReply(
            QJsonObject{{"msgType", "AI_modifyFaces"},
                        {"data", QJsonObject{{"MsgId", msgId}, {"Result", QJsonArray{0}}}}},
            m_session, 0, true);
    }
    QCOMPARE(showEnded.count() + modifyEnded.count(), 0);

    qobject_cast<QLineEdit *>(modify.formWidget("m_EdtName"))->setText("Ada Byron");
    modify.OnBtnOKClicked();
    answer(modify, "modifyFaces", QJsonObject{{"Result", QJsonArray{0}}});
    QCOMPARE(modifyEnded.count(), 1);
    QCOMPARE(showEnded.count(), 0);
    // The show dialog's own requests are still waited for.
    QCOMPARE(show.outstandingRequests(), 2);
    // An answer is taken once: a repeated one is ignored.
    answer(modify, "modifyFaces", QJsonObject{{"Result", QJsonArray{0}}});
    QCOMPARE(modifyEnded.count(), 1);
}

void tst_FaceItemInfo::nestedModifyLeavesTheShowDialogOpen()
{
    FaceItemInfo show(FaceItemInfo::ShowFaceMode, m_session, QJsonObject{{"Id", 101}, {"GrpId", 2}});
    show.initShowInfo(true);
    // Settles the show dialog's own set-up requests, so the two outstanding ones counted further
    // down are those sent after the nested dialog.
    answer(show, "getExtraFaces", QJsonObject{{"ExtFaceInfo", QJsonArray()}});
    answer(show, "getAddedFacesById", QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"Name", "Ada"}}}}});
    QCOMPARE(show.outstandingRequests(), 0);
    QSignalSpy showEnded(&show, &Widget_DialogBase::doneRequest);
    QString nestedTitle;
    int nestedMode = -1;
    // Plays the whole nested session inside the call where exec() would block: record in, name
    // changed, OK, good reply. It returns the result the nested dialog announced, after which the
    // show dialog reads its data again.
    show.setDialogRunner([&](QWidget *content, const QString &title) {
        auto *nested = qobject_cast<FaceItemInfo *>(content);
        if (nested == nullptr)
            return -1;
        nestedTitle = title;
        nestedMode = nested->mode();
        int result = 0;
        // result stays 0 if the nested dialog does not end; it has to be filled before the runner
        // returns.
        connect(nested, &Widget_DialogBase::doneRequest, nested, [&result](int r) { result = r; });
        // The device answers the nested dialog's record request; the show
        // dialog under it hears the same signal.
        answer(*nested, "getAddedFacesById",
               QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"Name", "Ada"}}}}});
        qobject_cast<QLineEdit *>(nested->formWidget("m_EdtName"))->setText("Ada Byron");
        nested->OnBtnOKClicked();
        answer(*nested, "modifyFaces", QJsonObject{{"Result", QJsonArray{0}}});
        return result;
    });

    show.OnBtnModifyClicked();

    QCOMPARE(nestedMode, int(FaceItemInfo::ModifyMode));
    QCOMPARE(nestedTitle, text(1972));
    // The modifyFaces reply carried the nested tag, so the show dialog must still be open, and its
    // name field keeps the old text until the record is read anew.
    QCOMPARE(showEnded.count(), 0);
    QCOMPARE(show.lastNotice(), text(1013));
    QCOMPARE(qobject_cast<QLineEdit *>(show.formWidget("m_EdtName"))->text(), QStringLiteral("Ada"));
    // Afterwards the show dialog reads the person and the pictures again.
    QCOMPARE(show.outstandingRequests(), 2);
    answer(show, "getAddedFacesById",
           QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"Name", "Ada Byron"}}}}});
    QCOMPARE(qobject_cast<QLineEdit *>(show.formWidget("m_EdtName"))->text(), QStringLiteral("Ada Byron"));
}

void tst_FaceItemInfo::extraPictureAddReply_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("reread");
    QTest::addColumn<QString>("notice");

    QTest::newRow("all added") << 2 << QJsonObject{{"Result", QJsonArray{0, 0}}, {"Id", QJsonArray{11, 12}}, {"Count", 2}}
                               << true << QString();
    // The entries of Result are counted, not just the first: one non-zero code among three gives
    // the notice with 1 failed, and the pictures are not read again.
    QTest::newRow("one of three failed")
        << 3 << QJsonObject{{"Result", QJsonArray{0, 1, 0}}, {"Id", QJsonArray{11, -1, 12}}, {"Count", 3}} << false
        << "Failed to add, 1 failed";
    // Two answers for three pictures: since both are 0 this counts as success, and the shortfall
    // raises no notice.
    QTest::newRow("count short of the pictures sent")
        << 3 << QJsonObject{{"Result", QJsonArray{0, 0}}, {"Id", QJsonArray{11, 12}}, {"Count", 2}} << true << QString();
    QTest::newRow("no picture chosen") << 0 << QJsonObject{{"Result", QJsonArray()}, {"Count", 0}} << true << QString();
}

void tst_FaceItemInfo::extraPictureAddReply()
{
    QFETCH(int, files);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, reread);
    QFETCH(QString, notice);

    FaceItemInfo dialog(FaceItemInfo::ModifyMode, m_session, QJsonObject{{"Id", 101}});
    dialog.initModifyInfo();
    answer(dialog, "getAddedFacesById", QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}}}}});
    answer(dialog, "getExtraFaces", QJsonObject{{"ExtFaceInfo", QJsonArray()}});
    pickFiles(dialog, writePictures(files));
    m_device->sent.clear();

    dialog.OnBtnAddImgClicked();

    const QJsonObject sent = sentOf("AI_addExtraFaces").value(0);
    QCOMPARE(sent.value("Count").toInt(), files);
    const QJsonArray entries = sent.value("ExtFaceInfo").toArray();
    QCOMPARE(entries.size(), files);
    // A new picture has no id yet and goes out as -1, with the person's id in FaceId. Decoding it
    // and comparing the size shows that the file's picture survives the base64 step unscaled.
    for (const QJsonValue &entry : entries) {
        QCOMPARE(entry.toObject().value("Id").toInt(), -1);
        QCOMPARE(entry.toObject().value("FaceId").toInt(), 101);
        QImage picture;
        QVERIFY(picture.loadFromData(QByteArray::fromBase64(entry.toObject().value("Image").toString().toLatin1())));
        QCOMPARE(picture.size(), QSize(24, 30));
    }
    // Emptied once more, so an AI_getExtraFaces found below was sent because of the reply.
    m_device->sent.clear();

    answer(dialog, "addExtraFaces", reply);

    QCOMPARE(sentOf("AI_getExtraFaces").size(), reread ? 1 : 0);
    QCOMPARE(dialog.lastNotice(), notice);
}

void tst_FaceItemInfo::removalMatchesExtraPicturesById()
{
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, m_session, QJsonObject{{"Id", 101}});
    dialog.initModifyInfo();
    QVERIFY(!shown(dialog, "m_BtnRemove"));
    QJsonArray extras;
    // Ids start at 7, so an id taken for a position in the strip would point past the end.
    for (int id : {7, 8, 9})
        extras.append(QJsonObject{{"Id", id}, {"FaceId", 101}, {"Image", base64Of(pngOf(QColor(id * 20, 90, 90)))}});
    answer(dialog, "getExtraFaces", QJsonObject{{"ExtFaceInfo", extras}, {"Count", 3}});
    QCOMPARE(dialog.pictureStrip()->tiles().size(), 3);
    QVERIFY(shown(dialog, "m_BtnRemove"));

    // Tile 1 is the picture with id 8; the request must name that id, not the position.
    dialog.pictureStrip()->tiles().at(1)->setChecked(true);
    m_device->sent.clear();
    dialog.OnBtnRemoveClicked();

    const QJsonObject sent = sentOf("AI_deleteExtraFaces").value(0);
    QCOMPARE(sent.value("Count").toInt(), 1);
    QCOMPARE(sent.value("ExtFaceInfo").toArray(), (QJsonArray{QJsonObject{{"Id", 8}}}));
    answer(dialog, "deleteExtraFaces", QJsonObject{{"Result", QJsonArray{0}}, {"Id", QJsonArray{8}}, {"Count", 1}});
    QCOMPARE(dialog.pictureStrip()->tiles().size(), 2);
    // The dialog's own list has to shrink in step with the tiles: 7 and 9 remain.
    QList<int> left;
    for (const QJsonObject &extra : dialog.extraFaces())
        left << extra.value("Id").toInt();
    QCOMPARE(left, (QList<int>{7, 9}));
    QVERIFY(shown(dialog, "m_BtnRemove"));
    // The tiles left are numbered from 1 again.
    QStringList numbers;
    for (ktAttendanceFaceImageWidget *tile : dialog.pictureStrip()->tiles())
        numbers << tile->timeText();
    QCOMPARE(numbers, (QStringList{"1", "2"}));

    // This reply has no Id list, and the checked pictures must still go. With the strip empty, the
    // Remove button disappears again.
    dialog.pictureStrip()->setAllChecked(true);
    dialog.OnBtnRemoveClicked();
    answer(dialog, "deleteExtraFaces", QJsonObject{{"Result", QJsonArray{0, 0}}, {"Count", 2}});
    QVERIFY(dialog.pictureStrip()->tiles().isEmpty());
    QVERIFY(!shown(dialog, "m_BtnRemove"));
}

void tst_FaceItemInfo::replyLogLinesCarryNoPersonalData()
{
    const QString picture = base64Of(pngOf(Qt::darkCyan));
    // Started before the dialog is built, so lines written while it is set up are covered as well.
    LogCapture capture(LogCapture::Everything);
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, m_session, QJsonObject{{"Id", 101}});
    dialog.initModifyInfo();
    answer(dialog, "getAddedFacesById",
           QJsonObject{{"Result", 0},
                       {"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"Name", "Zeynep Kaya"}, {"Phone", "5550192"},
                                                           {"IdCode", "TR98765432"}, {"Image1", picture}}}}});
    answer(dialog, "getExtraFaces",
           QJsonObject{{"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", 5}, {"Image", picture}}}}});
    qobject_cast<QLineEdit *>(dialog.formWidget("m_EdtName"))->setText("Zeynep Kaya");
    dialog.OnBtnOKClicked();
    answer(dialog, "modifyFaces", QJsonObject{{"Result", QJsonArray{0}}});
    capture.finish();

    // The reply lines are there, naming the request.
    QVERIFY(!LogCapture::lineShowing({dialog.pageTag() + "_getAddedFacesById_Zelvo"}).isEmpty());
    // The first 24 base64 characters hold the first 18 bytes of the picture, so a shortened dump
    // is caught as well as a full one.
    LogCapture::verifyNoneShown({"Zeynep", "5550192", "TR98765432", picture.left(24)});
}

void tst_FaceItemInfo::unansweredRequests_data()
{
    QTest::addColumn<bool>("sendable");      // the face parameter session is open
    QTest::addColumn<bool>("answeredFirst"); // the set-up requests were answered before
    QTest::addColumn<int>("guardMs");

    // No answer ever comes, so how long the dialog waits decides nothing.
    QTest::newRow("session open, no answer comes") << true << false << 50;
    // Here the guard watches the OK request alone, the set-up ones being answered.
    QTest::newRow("no answer after answered ones") << true << true << 50;
    // Each failure ends one request at once: nothing is left for the guard
    // to report again.
    QTest::newRow("no session to send through") << false << false << 20000;
}

void tst_FaceItemInfo::unansweredRequests()
{
    QFETCH(bool, sendable);
    QFETCH(bool, answeredFirst);
    QFETCH(int, guardMs);
    if (!sendable)
        m_session->m_FaceParamSession = nullptr;
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, m_session, QJsonObject{{"Id", 101}});
    QSignalSpy ended(&dialog, &Widget_DialogBase::doneRequest);
    // The guard time is set before the requests it should time go out. In the other case it is
    // shortened later, after the set-up replies, so those requests do not run out meanwhile.
    if (!answeredFirst)
        dialog.setReplyGuardMs(guardMs);
    dialog.initModifyInfo();
    // Both requests are counted even without a session: their failures come in after
    // initModifyInfo() has returned, not during the call.
    QCOMPARE(dialog.outstandingRequests(), 2);
    if (answeredFirst) {
        answer(dialog, "getAddedFacesById", QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"Name", "Ada"}}}}});
        answer(dialog, "getExtraFaces", QJsonObject{{"ExtFaceInfo", QJsonArray()}});
        dialog.setReplyGuardMs(guardMs);
        dialog.OnBtnOKClicked();
        QCOMPARE(dialog.outstandingRequests(), 1);
    }

    // QTRY_COMPARE waits up to five seconds by default. A guard of 50 ms ends the requests well
    // within that; one of 20000 ms does not, so the row without a session passes only if the
    // failures themselves end the requests.
    QTRY_COMPARE(dialog.outstandingRequests(), 0);
    QVERIFY(!dialog.notices().isEmpty());
    // Compared as a set, because two requests may report the same text twice.
    QCOMPARE(QSet<QString>(dialog.notices().cbegin(), dialog.notices().cend()), QSet<QString>{text(1312)});
    QCOMPARE(ended.count(), 0);
    // An answer after the dialog gave up is ignored.
    answer(dialog, answeredFirst ? "modifyFaces" : "getAddedFacesById",
           QJsonObject{{"Result", QJsonArray{0}}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 101}, {"Name", "Late"}}}}});
    // The late reply may neither close the dialog nor overwrite the name editor with Late.
    QCOMPARE(ended.count(), 0);
    QVERIFY(qobject_cast<QLineEdit *>(dialog.formWidget("m_EdtName"))->text() != QStringLiteral("Late"));
}

QTEST_MAIN(tst_FaceItemInfo)
#include "tst_faceiteminfo.moc"
