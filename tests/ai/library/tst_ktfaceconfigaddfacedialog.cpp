// The add and modify face dialog against device objects that record what
// their face parameter sessions are sent: which device gets a modify and
// which an add, group creation on a device that lacks the group and the face
// under the group's new id afterwards, the row statuses, the notices when
// nothing can be saved, the validators, the group list, the attendance
// mode's result and the head picture from the snapshot picker.
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktfaceconfigaddfacedialog.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "support/fakedevice.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QValidator>
#include <QtTest>

#include <memory>

namespace AddFaceDialogTest {

// Runs the dialog without any network: the recording device stores each envelope the dialog's
// requests produce, and reply() feeds made-up answers into the same hub, so a test sees both sides
// in order. This pointer is what the getMsgHelper defined below returns, so notices can be read
// back; it has to be set before a dialog is built. The three recorders are made anew for each test
// run. The apply-to-device model is shared by the whole process and must be emptied before the
// recorders are deleted.
Model_MsgHelper *g_addFaceNotices = nullptr;

// Takes the place of a connection: each message is parsed and appended to sent in order of
// sending, and the returned 0 reports success. The handle is ignored. The bytes are bounded by
// length, so no terminating zero is needed.
class AddFaceRecordingDevice : public FakeDevice
{
public:
    QList<QJsonObject> sent;
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
};

// The fake device never looks at this handle, so it merely has to be a recognisable non-null value
// and must not be dereferenced.
void *const addFaceParamHandle = reinterpret_cast<void *>(quintptr(0x108));
// The id needs more than 32 bits yet stays far below 2^53, so it survives the trip through a JSON
// double exactly, while a cut to int would show.
const qint64 faceId = (qint64(1) << 38) + 11;
// This is 8589934593. Cut to 32 bits it would become 1, the id of "Staff" on recorder A, so a
// narrowing mistake would yield a plausible but wrong group.
const qint64 newGroupId = (qint64(1) << 33) + 1;

// PNG keeps the pixels exactly and the same n gives the same text, so pictures can be compared as
// strings. The red part is n * 41 modulo 256: 1 gives 41, 5 gives 205 and 9 gives 369 - 256 = 113.
QString addFacePicture(int n)
{
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(QColor(n * 41 % 256, 60, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Holds plain pointers, so a copy refers to the same session and device. The sessions are deleted
// in cleanup(), which then resets the pair to null.
struct Recorder
{
    DeviceIteminfo *session = nullptr;
    AddFaceRecordingDevice *device = nullptr;
};

// Builds a session that looks logged in without a login: status, connection, face parameter
// handle, hub and groups are all set by hand. With online false the status is 0, and the dialog
// must then leave the device out.
Recorder makeRecorder(qulonglong id, const QString &name, bool online, const QMap<qint64, QString> &groups)
{
    Recorder r;
    r.session = new DeviceIteminfo(false, nullptr);
    r.session->ID = id;
    r.session->Name = name;
    r.session->SupportFaceOP = true;
    r.session->m_LoginStatus = online ? 1 : 0;
    r.device = new AddFaceRecordingDevice;
    r.session->m_conn = r.device;
    r.session->m_FaceParamSession = addFaceParamHandle;
    // In contrast to the value 0 of the HTTP route, this value sends the requests through the
    // connection object, where the recording device picks them up.
    r.session->m_IsHttps = 2;
    r.session->m_FaceOperate = new FaceOperateObj(r.session, r.session);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        r.session->faceGroups.insert(it.key(), QJsonObject{{"Id", double(it.key())}, {"Name", it.value()}});
    return r;
}

QJsonObject enrolledFace()
{
    return QJsonObject{{"Id", double(faceId)}, {"GrpId", 1},        {"Name", "Grace"},   {"Age", 45},
                       {"Sex", 1},             {"Country", "US"},   {"Nation", "Am"},    {"NativePlace", "NY"},
                       {"IdCode", "1906"},     {"Job", "Admiral"},  {"Phone", "555"},    {"Email", "g@x.org"},
                       {"Domicile", "VA"},     {"Remark", "COBOL"}, {"Image1", addFacePicture(1)}};
}

} // namespace AddFaceDialogTest

// Defined in the test itself, so that the dialog code linked here gets the test's message helper.
// It returns null before initTestCase and after cleanupTestCase.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return AddFaceDialogTest::g_addFaceNotices;
}

using namespace AddFaceDialogTest;

class tst_KTFaceConfigAddFaceDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void validators_data();
    void validators();
    void groupChoices();
    void targets_data();
    void targets();
    void nothingToSave_data();
    void nothingToSave();
    void groupCreationRefused();
    void attendanceResult_data();
    void attendanceResult();
    void headPictureFromSnapshots_data();
    void headPictureFromSnapshots();
    void closingClearsTicks();
    void headerBoxFollowsTicks();

private:
    // The dialog of recorder A, the list holding A, B and C (C offline), with
    // A ticked and the rows named in ticked ticked too.
    std::unique_ptr<KTFaceConfigAddFaceDialog> openDialog(int mode, const QStringList &ticked);
    QList<QJsonObject> sentOf(const Recorder &r, const QString &msgType) const;
    void reply(const Recorder &r, const QString &msgId, QJsonObject data);
    QString lastNotice() const;
    QString statusOf(const QString &name) const;

    // The dialog's own device, online and holding the group "Staff".
    Recorder m_a;
    // Online but without "Staff", so saving has to create the group there first.
    Recorder m_b;
    // Has "Staff" but is offline, so it may be ticked and still must be sent nothing.
    Recorder m_c;
    int m_waits = 0;
};

void tst_KTFaceConfigAddFaceDialog::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The tests compare notices and statuses with these texts. An id without text would let an
    // empty notice match, so that is ruled out at the start.
    for (int id : {485, 1280, 1283, 1314, 1315, 1316, 1847})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    DeviceSessionServices::install();
    g_addFaceNotices = new Model_MsgHelper;
    g_addFaceNotices->setShowTimes(600000, 600000);
}

void tst_KTFaceConfigAddFaceDialog::cleanupTestCase()
{
    delete g_addFaceNotices;
    g_addFaceNotices = nullptr;
}

void tst_KTFaceConfigAddFaceDialog::init()
{
    // "Blocked" and "Stranger" are there to be left out of the group choice, and the id 2^34 of
    // "Night" shows whether ids keep their full width.
    m_a = makeRecorder(3, "Recorder A", true,
                       {{1, "Staff"}, {2, "Guests"}, {4, "Blocked"}, {5, "Stranger"}, {(qint64(1) << 34), "Night"}});
    // Id 2 is "Guests" on A and "Other" here. Ids mean nothing across devices, so a group has to
    // be matched by name.
    m_b = makeRecorder(5, "Recorder B", true, {{2, "Other"}});
    m_c = makeRecorder(9, "Recorder C", false, {{1, "Staff"}});
    m_waits = 0;
    g_faceSnapEngine = 0;
    // The dash marks the state before a test: if lastNotice() still returns it, nothing was shown
    // since.
    g_addFaceNotices->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_KTFaceConfigAddFaceDialog::cleanup()
{
    // The model's rows refer to the sessions, so it is emptied before they are deleted.
    Model_ServiceLocator::getApplyToDeviceModel().refreshDevicesFrom({});
    for (Recorder *r : {&m_a, &m_b, &m_c}) {
        delete r->session;
        *r = Recorder();
    }
}

std::unique_ptr<KTFaceConfigAddFaceDialog> tst_KTFaceConfigAddFaceDialog::openDialog(int mode,
                                                                                      const QStringList &ticked)
{
    auto dialog = std::make_unique<KTFaceConfigAddFaceDialog>(nullptr, m_a.session);
    // The runner only counts and returns, so the click on save comes back while the dialog is
    // still waiting and the test can send the replies itself.
    dialog->setWaitRunner([this](WaitingDialog *) { ++m_waits; });
    dialog->setDeviceSource([this] { return QList<DeviceIteminfo *>{m_c.session, m_b.session, m_a.session}; });
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    model.refreshDevicesFrom({m_a.session, m_b.session, m_c.session});
    for (int row = 0; row < model.rowCount(); ++row) {
        // The value 2 is Qt::Checked; 0 in the other tests is Qt::Unchecked.
        if (ticked.contains(model.rowAt(row)->name))
            model.setData(model.index(row, 0), 2, KTApplyToDeviceModel::CheckedRole);
    }
    dialog->mode = mode;
    if (mode == 1) {
        dialog->loadFaceRecord(enrolledFace());
    } else {
        // A new head picture from a local file.
        dialog->setDialogRunner([](QWidget *content, const QString &) {
            if (auto *option = qobject_cast<AddOptionDialog *>(content))
                option->choice = AddOptionDialog::LocalImage;
            return int(ResultAccepted);
        });
        // The file is deleted when this branch ends, so the click that reads it has to happen in
        // here. The flush is needed because the dialog opens it by path, apart from this object's
        // buffer.
        QTemporaryFile file;
        if (file.open()) {
            file.write(QByteArray::fromBase64(addFacePicture(1).toLatin1()));
            file.flush();
        }
        const QString path = file.fileName();
        dialog->setFileChooser([path](KTFileDialog &files) { files.selectedFiles = QStringList{path}; });
        dialog->findChild<QPushButton *>("m_pBtnChangeHead")->click();
        dialog->findChild<QLineEdit *>("m_pLineNameEditPage")->setText("Alan");
        dialog->findChild<QLineEdit *>("m_pLineAgeEditPage")->setText("41");
        dialog->findChild<KTXPComboBox *>("m_pComboxGroup")->setCurrentText("Staff");
    }
    return dialog;
}

// Returns the data part of the matching envelopes in sending order, without the envelope around
// it.
QList<QJsonObject> tst_KTFaceConfigAddFaceDialog::sentOf(const Recorder &r, const QString &msgType) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &envelope : qAsConst(r.device->sent)) {
        if (envelope.value("msgType").toString() == msgType)
            found << envelope.value("data").toObject();
    }
    return found;
}

void tst_KTFaceConfigAddFaceDialog::reply(const Recorder &r, const QString &msgId, QJsonObject data)
{
    // The MsgId inside the data tells which request is being answered. The data comes in by value,
    // so the caller's object stays as it was.
    data.insert("MsgId", msgId);
    r.session->m_FaceOperate->routeReply(QJsonObject{{"data", data}}, r.session, 0, true);
}

QString tst_KTFaceConfigAddFaceDialog::lastNotice() const
{
    Widget_Popup *popup = g_addFaceNotices->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

QString tst_KTFaceConfigAddFaceDialog::statusOf(const QString &name) const
{
    for (ApplyDeviceRow *row : Model_ServiceLocator::getApplyToDeviceModel().rows()) {
        if (row->name == name)
            return row->status;
    }
    // A text no real status uses, so a missing row cannot pass for one with an empty status.
    return QStringLiteral("<no row>");
}

void tst_KTFaceConfigAddFaceDialog::validators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");

    const int ok = QValidator::Acceptable;
    const int partly = QValidator::Intermediate;
    const int no = QValidator::Invalid;
    QTest::newRow("age 255") << "m_pLineAgeEditPage" << "255" << ok;
    QTest::newRow("age 199") << "m_pLineAgeEditPage" << "199" << ok;
    QTest::newRow("age 42") << "m_pLineAgeEditPage" << "42" << ok;
    // One digit is only intermediate, while two digits such as 42 are acceptable. For three digits
    // the limit is 255: 199 passes and 256 is refused outright.
    QTest::newRow("age 7 while typing") << "m_pLineAgeEditPage" << "7" << partly;
    QTest::newRow("age 256") << "m_pLineAgeEditPage" << "256" << no;
    QTest::newRow("age 1000") << "m_pLineAgeEditPage" << "1000" << no;
    QTest::newRow("age with a letter") << "m_pLineAgeEditPage" << "4a" << no;
    QTest::newRow("phone digits") << "m_pLinePhoneNumEditPage" << "0123456789" << ok;
    QTest::newRow("phone with a plus") << "m_pLinePhoneNumEditPage" << "+4420" << no;
    QTest::newRow("id code digits") << "m_pLineIdCodeEditPage" << "110105" << ok;
    QTest::newRow("id code with an X") << "m_pLineIdCodeEditPage" << "11010X" << no;
}

void tst_KTFaceConfigAddFaceDialog::validators()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, state);

    KTFaceConfigAddFaceDialog dialog(nullptr, m_a.session);
    const QValidator *validator = dialog.findChild<QLineEdit *>(field)->validator();
    QVERIFY(validator != nullptr);
    // validate takes the text and the position by reference and may change them, so it is given
    // variables of its own.
    QString input = text;
    int position = input.size();
    QCOMPARE(int(validator->validate(input, position)), state);
}

void tst_KTFaceConfigAddFaceDialog::groupChoices()
{
    KTFaceConfigAddFaceDialog dialog(nullptr, m_a.session);
    auto *combo = dialog.findChild<KTXPComboBox *>("m_pComboxGroup");
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    // The names come in rising order of id: 1, 2, then 2^34, with ids 4 and 5 left out.
    QCOMPARE(names, (QStringList{"Staff", "Guests", "Night"}));
    QCOMPARE(KTFaceConfigAddFaceDialog::findGroupIdByName(m_a.session, "Night"), qint64(1) << 34);
    // A name the device lacks gives -1, the same number that stands as the Id of a group still to
    // be created.
    QCOMPARE(KTFaceConfigAddFaceDialog::findGroupIdByName(m_b.session, "Staff"), qint64(-1));

    // A device without groups says so.
    DeviceIteminfo empty(false, nullptr);
    KTFaceConfigAddFaceDialog bare(nullptr, &empty);
    QCOMPARE(lastNotice(), LanguageTable::text(1314));
    QCOMPARE(bare.findChild<KTXPComboBox *>("m_pComboxGroup")->count(), 0);
}

void tst_KTFaceConfigAddFaceDialog::targets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ownType");     // what A gets
    QTest::addColumn<QString>("pending");     // row status while the replies are out

    QTest::newRow("modify: modify on A, add on B") << 1 << "AI_modifyFaces" << "Editing face";
    QTest::newRow("add: add on both") << 0 << "AI_addFaces" << "Adding face";
}

// Follows one save on three ticked devices. A has the group and gets the face at once; B first
// gets the group and, after its answer, the face; C is offline and gets nothing. Then the answers
// come in one by one, to show that each changes the row of its own device and no other.
void tst_KTFaceConfigAddFaceDialog::targets()
{
    QFETCH(int, mode);
    QFETCH(QString, ownType);
    QFETCH(QString, pending);

    auto dialog = openDialog(mode, {"Recorder B", "Recorder C"});
    QCOMPARE(dialog->selectedDevices(), (QList<DeviceIteminfo *>{m_a.session, m_b.session}));
    // Loading a face already sends requests, such as the one for the extra pictures. They are
    // dropped here so that the counts below cover the save alone.
    for (Recorder *r : {&m_a, &m_b, &m_c})
        r->device->sent.clear();
    dialog->findChild<QPushButton *>("m_pBtnSaveEditPage")->click();
    QCOMPARE(m_waits, 1);
    QVERIFY(dialog->isWaiting());

    // A has the group: the face goes at once, a modify only in modify mode.
    const QList<QJsonObject> own = sentOf(m_a, ownType);
    QCOMPARE(own.size(), 1);
    QCOMPARE(m_a.device->sent.size(), 1);
    const QJsonObject ownFace = own.first().value("FaceInfo").toArray().first().toObject();
    QCOMPARE(ownFace.value("GrpId").toInt(), 1);
    // The Id names a face the device already has, so it belongs in a modify and must be absent
    // from an add.
    QCOMPARE(ownFace.contains("Id"), mode == 1);
    if (mode == 1)
        QCOMPARE(qint64(ownFace.value("Id").toDouble()), faceId);
    QCOMPARE(ownFace.value("Image1").toString(), addFacePicture(1));
    // B lacks the group: it is created first, and no face goes yet.
    const QList<QJsonObject> groups = sentOf(m_b, "AI_addGroup");
    QCOMPARE(m_b.device->sent.size(), 1);
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().value("Group").toArray(),
             (QJsonArray{QJsonObject{{"Name", "Staff"}, {"DetectType", 0}, {"Id", -1}}}));
    QVERIFY(m_c.device->sent.isEmpty());
    QCOMPARE(statusOf("Recorder A"), pending);
    QCOMPARE(statusOf("Recorder C"), LanguageTable::text(1981));

    reply(m_b, "FaceConfigAddFaceDialog_addGroup_Zelvo",
          QJsonObject{{"Result", QJsonArray{0}},
                      {"Group", QJsonArray{QJsonObject{{"Id", double(newGroupId)}, {"Name", "Staff"}}}}});
    // The answer first enters the new group into the session. The face then goes out within the
    // same call, so no event loop has to run before the next check.
    QCOMPARE(m_b.session->faceGroups.value(newGroupId).value("Name").toString(), QStringLiteral("Staff"));
    const QList<QJsonObject> adds = sentOf(m_b, "AI_addFaces");
    QCOMPARE(adds.size(), 1);
    // Even in modify mode B gets an add, because A's face id means nothing there.
    QVERIFY(sentOf(m_b, "AI_modifyFaces").isEmpty());
    const QJsonObject added = adds.first().value("FaceInfo").toArray().first().toObject();
    QVERIFY(!added.contains("Id"));
    QCOMPARE(qint64(added.value("GrpId").toDouble()), newGroupId);
    QCOMPARE(added.value("Image1").toString(), addFacePicture(1));
    QCOMPARE(added.value("Name").toString(), ownFace.value("Name").toString());
    QCOMPARE(statusOf("Recorder B"), pending);
    QCOMPARE(dialog->faceInfo(), added);

    // The first answer ends the wait; each answer sets its own row.
    reply(m_a, "FaceConfigAddFaceDialog_modifyFaces_Zelvo", QJsonObject{{"Result", QJsonArray{0}}});
    // Both modes are answered under the same message id, with "modifyFaces" in it even where faces
    // were added. The wait is over although B has not answered; its row keeps the pending text
    // until its own answer comes.
    QVERIFY(!dialog->isWaiting());
    QCOMPARE(statusOf("Recorder A"), LanguageTable::text(1847));
    QCOMPARE(statusOf("Recorder B"), pending);
    reply(m_b, "FaceConfigAddFaceDialog_modifyFaces_Zelvo", QJsonObject{{"Result", QJsonArray{2}}});
    // Any result is per device: B's 2 is a failure, worded by the mode, while A's row keeps its
    // success.
    QCOMPARE(statusOf("Recorder B"), mode == 1 ? QStringLiteral("Failed to Edit") : QStringLiteral("Failed to add"));
    QCOMPARE(statusOf("Recorder A"), LanguageTable::text(1847));
}

void tst_KTFaceConfigAddFaceDialog::nothingToSave_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("notice");

    QTest::newRow("only an offline device ticked") << "offline" << 485;
    QTest::newRow("ticked device without a hub") << "nohub" << 485;
    QTest::newRow("no head picture") << "picture" << 1315;
    QTest::newRow("no name") << "name" << 1316;
    QTest::newRow("no age") << "age" << 1316;
}

void tst_KTFaceConfigAddFaceDialog::nothingToSave()
{
    QFETCH(QString, what);
    QFETCH(int, notice);

    // A and C are ticked to begin with. Each case then takes away one thing the save needs.
    auto dialog = openDialog(1, {"Recorder C"});
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    if (what == "offline") {
        // Row 0 is recorder A, so unticking it leaves only the offline C.
        model.setData(model.index(0, 0), 0, KTApplyToDeviceModel::CheckedRole);
    } else if (what == "nohub") {
        delete m_a.session->m_FaceOperate;
        // The pointer is cleared along with the delete, since the dialog still looks at this
        // session when save is clicked.
        m_a.session->m_FaceOperate = nullptr;
    } else if (what == "picture") {
        QJsonObject face = enrolledFace();
        face.remove("Image1");
        dialog->loadFaceRecord(face);
    } else if (what == "name") {
        dialog->findChild<QLineEdit *>("m_pLineNameEditPage")->clear();
    } else if (what == "age") {
        dialog->findChild<QLineEdit *>("m_pLineAgeEditPage")->clear();
    }
    for (Recorder *r : {&m_a, &m_b, &m_c})
        r->device->sent.clear();
    dialog->findChild<QPushButton *>("m_pBtnSaveEditPage")->click();
    QCOMPARE(lastNotice(), LanguageTable::text(notice));
    // Nothing was saved: the failure look, never the green tick.
    QVERIFY(g_addFaceNotices->popupWindow()->showsFailure());
    QCOMPARE(m_waits, 0);
    QVERIFY(!dialog->isWaiting());
    for (Recorder *r : {&m_a, &m_b, &m_c})
        QVERIFY(r->device->sent.isEmpty());
}

void tst_KTFaceConfigAddFaceDialog::groupCreationRefused()
{
    auto dialog = openDialog(0, {"Recorder B"});
    // The long limit keeps the timer out of the way, so only the refused answer can end the wait.
    dialog->setWaitTimeoutMs(600000);
    dialog->findChild<QPushButton *>("m_pBtnSaveEditPage")->click();
    QVERIFY(dialog->isWaiting());
    // The group request is dropped here, so an empty list after the refusal proves that no face
    // was sent to B without its group.
    m_b.device->sent.clear();
    reply(m_b, "FaceConfigAddFaceDialog_addGroup_Zelvo", QJsonObject{{"Result", QJsonArray{7}}, {"Group", QJsonArray{}}});
    QCOMPARE(lastNotice(), LanguageTable::text(1283));
    QVERIFY(!dialog->isWaiting());
    QVERIFY(m_b.device->sent.isEmpty());

    // A failed request of a ticked device ends a later wait too.
    dialog->findChild<QPushButton *>("m_pBtnSaveEditPage")->click();
    QVERIFY(dialog->isWaiting());
    // Carries an empty body and the error code 2, so there is no MsgId to match; the wait has to
    // end on the strength of the device alone.
    m_b.session->m_FaceOperate->routeReply(QJsonObject{}, m_b.session, 2, true);
    QVERIFY(!dialog->isWaiting());
    // Without any answer the timer ends it.
    dialog->setWaitTimeoutMs(20);
    dialog->findChild<QPushButton *>("m_pBtnSaveEditPage")->click();
    QVERIFY(dialog->isWaiting());
    // Nothing is sent back this time. The check polls with the event loop running, which the 20 ms
    // timer needs in order to fire.
    QTRY_VERIFY(!dialog->isWaiting());
}

void tst_KTFaceConfigAddFaceDialog::attendanceResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("done");

    // In attendance mode the dialog closes itself on the answer. A result of 0 ends it as accepted
    // and a refusal such as 3 as confirmed, so the caller can tell them apart.
    QTest::newRow("accepted") << 0 << int(ResultAccepted);
    QTest::newRow("refused") << 3 << int(ResultConfirmed);
}

void tst_KTFaceConfigAddFaceDialog::attendanceResult()
{
    QFETCH(int, result);
    QFETCH(int, done);

    KTFaceConfigAddFaceDialog dialog(nullptr, m_a.session);
    dialog.setWaitRunner([this](WaitingDialog *) { ++m_waits; });
    dialog.setDeviceSource([this] { return QList<DeviceIteminfo *>{m_a.session}; });
    Model_ServiceLocator::getApplyToDeviceModel().refreshDevicesFrom({m_a.session});
    dialog.mode = 1;
    // The device table is hidden in this mode, so the user cannot tick anything. The test ticks
    // nothing either, and the save must still go to the dialog's own device.
    dialog.setAttendanceMode();
    QVERIFY(dialog.findChild<QTableView *>("m_pTableDev")->isHidden());
    dialog.loadFaceRecord(enrolledFace());
    QCOMPARE(qint64(sentOf(m_a, "AI_getExtraFaces").first().value("FaceId").toDouble()), faceId);
    // The extra pictures reach the strip.
    reply(m_a, "FaceConfigAddFaceDialog_getExtraFaces_Zelvo",
          QJsonObject{{"Count", 2}, {"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", 31}, {"Image", addFacePicture(5)}}}}});
    // The count of 2 decides the size although only one picture came with the answer. The strip
    // then shows 2 + 1 = 3 tiles, the last being the one for adding.
    QCOMPARE(dialog.extraFaces().size(), 2);
    QCOMPARE(dialog.pictureStrip()->extraTiles().size(), 3);

    // The spy has to be connected before the save, because the dialog ends within the reply call.
    QSignalSpy ended(&dialog, &Widget_DialogBase::doneRequest);
    dialog.findChild<QPushButton *>("m_pBtnSaveEditPage")->click();
    QCOMPARE(sentOf(m_a, "AI_modifyFaces").size(), 1);
    reply(m_a, "FaceConfigAddFaceDialog_modifyFaces_Zelvo", QJsonObject{{"Result", QJsonArray{result}}});
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toInt(), done);
    QVERIFY(!dialog.isWaiting());
}

void tst_KTFaceConfigAddFaceDialog::headPictureFromSnapshots_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("ticked");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("notice");

    QTest::newRow("one ticked") << int(ResultAccepted) << 1 << true << 0;
    QTest::newRow("none ticked") << int(ResultAccepted) << 0 << false << 1280;
    QTest::newRow("cancelled") << int(ResultCancelled) << 1 << false << 0;
}

// The runner is called twice: first for the choice of source, answered with captured images, then
// for the snapshot picker, which is filled with two faces. Only an accepted picker with a ticked
// face may replace the head picture.
void tst_KTFaceConfigAddFaceDialog::headPictureFromSnapshots()
{
    QFETCH(int, result);
    QFETCH(int, ticked);
    QFETCH(bool, changed);
    QFETCH(int, notice);

    KTFaceConfigAddFaceDialog dialog(nullptr, m_a.session);
    dialog.mode = 1;
    dialog.loadFaceRecord(enrolledFace());
    // The start value -1 is neither state of the flag, so a picker that never opened would show in
    // the checks below.
    int flagWhileOpen = -1;
    int modeWhileOpen = -1;
    dialog.setDialogRunner([&](QWidget *content, const QString &) {
        if (auto *option = qobject_cast<AddOptionDialog *>(content)) {
            option->choice = AddOptionDialog::CapturedImage;
            return int(ResultAccepted);
        }
        auto *picker = qobject_cast<KTRepeatSelSnapedFacePicDialog *>(content);
        if (picker == nullptr)
            return int(ResultCancelled);
        // The flag is global and set just for the time the picker is open, so it is read inside
        // the runner: 1 here and 0 again after the click.
        flagWhileOpen = g_faceSnapEngine;
        modeWhileOpen = picker->m_selectMode;
        picker->resultGrid()->showSnapedFacePics(
            {QJsonObject{{"UUId", 77}, {"FaceImage", addFacePicture(9)}}, QJsonObject{{"UUId", 78}, {"FaceImage", addFacePicture(8)}}});
        // Clears the ticks first, so that the toggle below turns face 77 on whatever state the
        // grid gave it.
        picker->resultGrid()->setAllChecked(false);
        if (ticked > 0)
            picker->resultGrid()->toggleCheckById(77);
        return result;
    });
    dialog.findChild<QPushButton *>("m_pBtnChangeHead")->click();
    QCOMPARE(flagWhileOpen, 1);
    QCOMPARE(modeWhileOpen, 1);
    QCOMPARE(g_faceSnapEngine, 0);
    // With no notice expected, the dash put up by init() must still be there. The cancelled row
    // has a ticked face and still changes nothing.
    QCOMPARE(lastNotice(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
    QCOMPARE(dialog.headPicture()->imageData(),
             QByteArray::fromBase64((changed ? addFacePicture(9) : addFacePicture(1)).toLatin1()));
}

void tst_KTFaceConfigAddFaceDialog::closingClearsTicks()
{
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    {
        auto dialog = openDialog(1, {"Recorder B"});
        // Recorder A, ticked as the dialog's own device, and B make 2. The dialog is destroyed at
        // the end of this block, and the shared model must not carry the ticks over to the next
        // dialog.
        QCOMPARE(model.checkedRows().size(), 2);
    }
    QVERIFY(model.checkedRows().isEmpty());
}

void tst_KTFaceConfigAddFaceDialog::headerBoxFollowsTicks()
{
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    auto dialog = openDialog(1, {});
    QCheckBox *box = dialog->headerCheckBox();
    // The dialog's own device alone is ticked: partly.
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    // A click on a partly ticked box ticks every row.
    box->click();
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(model.checkedRows().size(), 3);
    box->click();
    QCOMPARE(box->checkState(), Qt::Unchecked);
    // From fully ticked, a click clears every row, the dialog's own device included.
    QVERIFY(model.checkedRows().isEmpty());
    // The tick is set in the model and not through the box, to show that the box follows the
    // model: one of three rows gives the partial state again.
    model.setData(model.index(1, 0), 2, KTApplyToDeviceModel::CheckedRole);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
}

QTEST_MAIN(tst_KTFaceConfigAddFaceDialog)
#include "tst_ktfaceconfigaddfacedialog.moc"
