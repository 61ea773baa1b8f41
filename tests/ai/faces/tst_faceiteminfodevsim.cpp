// The face detail and edit dialog against simulated AI recorders, one with an
// HTTP side and one reached over its face parameter channel only: a matched
// snapshot shows its group, policy, similarity and extra pictures; a modified
// name, a face enrolled from an unmatched snapshot and extra pictures added
// and removed end up in the device's store; a nested modify leaves the show
// dialog open; a refused or lost request leaves the edit dialog open with
// notice 1312 for another try.
#include "ai/faces/addfacetogrpwidget.h"
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceiteminfo.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktattendancefaceimagewidget.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"

namespace FaceItemInfoDevsimTest {

// The simulator's user list and logIn() both read this constant, so the account and the login
// cannot drift apart.
const char password[] = "Faces#2051";
// Upper limit for the waits in these tests. A wait ends as soon as its condition holds, so a
// larger value slows down failing runs only.
const int waitMs = TestTimeScale::ms(20000);

// Builds the configuration of one simulated recorder. Both recorders get the same groups and
// people, so one test body with the same expected values fits either route. The people are divided
// among the tests: 101 is shown and then renamed, 201 gets extra pictures, 202 is renamed from a
// nested dialog and 203 takes the failed requests. Changing a name or group here changes what
// those tests must expect.
QJsonObject recorder(const QString &id, bool httpSide)
{
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                              QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}},
                              QJsonObject{{"Id", 3}, {"Name", "Barred"}, {"Policy", 2}}}},
        {"faces", QJsonArray{QJsonObject{{"Id", 101}, {"GrpId", 2}, {"Name", "Ada"}, {"Phone", "02079460000"},
                                         {"IdCode", "GB4471190"}, {"extra_faces", 2}},
                             QJsonObject{{"Id", 201}, {"GrpId", 3}, {"Name", "Dale"}},
                             QJsonObject{{"Id", 202}, {"GrpId", 2}, {"Name", "Eve"}},
                             QJsonObject{{"Id", 203}, {"GrpId", 1}, {"Name", "Finn"}}}}};
    QJsonObject device{{"id", id},
                       {"name", id.toUpper() + " recorder"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", ai},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
    if (httpSide) {
        device.insert("device_info", QJsonObject{{"support_face_config", true}});
    } else {
        // Without an HTTP side the client must learn from the capability bits that faces can be
        // reached at all. 0xC0 is 0x40 + 0x80, which sets exactly bits 6 and 7 of the first entry.
        device.insert("http_port", -1);
        // Face alarms (bit 6) and the face functions over the SDK (bit 7).
        device.insert("capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0, 0, 0, 0, 0, 0, 0}}});
    }
    return device;
}

QString text(int id)
{
    return LanguageTable::text(id);
}

// Gives null when the name is unknown or belongs to another kind of widget. Callers use the result
// unchecked, so a renamed form field crashes the test instead of failing a comparison.
QLineEdit *edit(FaceItemInfo &dialog, const char *name)
{
    return qobject_cast<QLineEdit *>(dialog.formWidget(QLatin1String(name)));
}

// The kind and id are drawn into the picture itself. A test can therefore send a picture through
// the dialog and the device and still tell from the stored copy which one arrived.
QString base64Picture(int kind, qint64 id)
{
    return QString::fromLatin1(FacePicture::jpeg(FacePictureCode{kind, id}).toBase64());
}

} // namespace FaceItemInfoDevsimTest

using namespace FaceItemInfoDevsimTest;

// One simulator process serves the whole run, and its stores keep what earlier tests changed. Qt
// Test runs the slots in the order declared here, and showMatchedFace() expects the name "Ada"
// that modifyName() later replaces with "Ada King", so these two must not swap places. Each data
// row opens its own session through logIn(), drives a dialog, and then asks the simulator what it
// really stored; cleanup() ends the session and lifts the faults.
class tst_FaceItemInfoDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void showMatchedFace_data();
    void showMatchedFace();
    void modifyName_data();
    void modifyName();
    void addFromUnmatchedSnapshot_data();
    void addFromUnmatchedSnapshot();
    void extraPicturesFromFiles_data();
    void extraPicturesFromFiles();
    void nestedModifyKeepsTheShowDialog_data();
    void nestedModifyKeepsTheShowDialog();
    void failedModifyStaysOpen_data();
    void failedModifyStaysOpen();

private:
    void devices();
    DeviceIteminfo *logIn(const QString &device);
    QJsonObject storedFace(const QString &device, int id);
    QJsonArray storedExtras(const QString &device, int faceId);
    // Fills the edit dialog's name once the person's record has arrived and
    // presses OK; true when the dialog ended with 1.
    bool saveName(FaceItemInfo &dialog, const QString &name);

    // Holds the databases and the picture files. It is declared before the simulator, so it is
    // destroyed after it, and the directory disappears with it.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Owned here: logIn() sets it and cleanup() deletes it. The tests keep their dialogs on the
    // stack, so a dialog is gone before the session it points to.
    DeviceIteminfo *m_session = nullptr;
};

void tst_FaceItemInfoDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    // Loaded before any dialog exists, because the tests compare labels and notices with entries
    // of this table. The environment variable must be set: when it is unset the path starts at
    // "/resources" and no longer leads into the source tree.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    const QJsonObject config{{"devices", QJsonArray{recorder("api", true), recorder("sdk", false)}}};
    // On failure the simulator's own error text is reported, and Qt Test then skips the test
    // functions, none of which could work without it.
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
}

// Runs after each data row, even when a check has ended the test function early. Faults are
// therefore lifted here and not at the end of a test, where a failed check would leave them in
// force for the next row.
void tst_FaceItemInfoDevsim::cleanup()
{
    // Null when the test ended before logIn() created a session.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    for (const char *device : {"api", "sdk"}) {
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
        m_devsim.control({{"cmd", "face_param"}, {"device", device}, {"fault", "none"}});
    }
    // Only "api" is named, since the other recorder has no HTTP side to script.
    m_devsim.control({{"cmd", "script_http"}, {"device", "api"}, {"path", "/API/AI/Faces/Modify"}, {"clear", true}});
}

// Closes the databases in the reverse order of their start, while the directory with their files
// still exists.
void tst_FaceItemInfoDevsim::cleanupTestCase()
{
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Shared rows for the tests that must behave alike on both routes. The values are the ids given to
// recorder() in initTestCase(), and the simulator's control commands take the same ids.
void tst_FaceItemInfoDevsim::devices()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("HTTP side") << "api";
    QTest::newRow("SDK route only") << "sdk";
}

// Opens the session for the current row. It overwrites m_session without deleting an earlier one,
// so call it once per row. A login that times out still returns the session, never null; the
// failure then shows in the caller's checks, such as the one on faceGroupsLoaded.
DeviceIteminfo *tst_FaceItemInfoDevsim::logIn(const QString &device)
{
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 41;
    m_session->Name = device;
    m_session->ChannelNum = 4;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(device));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    // The login completes through events, so the wait must keep the event loop running; a plain
    // sleep would never see the status change.
    if (!QTest::qWaitFor([this] { return m_session->m_LoginStatus == 1; }, waitMs))
        return m_session;
    // The device queries that open the face parameter channel of an
    // SDK-only recorder.
    bool changed = false;
    m_session->queryDevInfo(changed);
    // The group cache fills once the face route is open.
    (void)QTest::qWaitFor([this] { return m_session->faceGroupsLoaded; }, waitMs);
    // A group cache that did not fill in time is not reported here, so a test that depends on
    // group names has to check faceGroupsLoaded itself.
    return m_session;
}

// Asks the simulator directly, past the session and the dialog, so the answer shows what reached
// the device and not what the client believes. An unknown id gives an empty object, whose missing
// fields read as "" or 0 and fail the caller's comparisons.
QJsonObject tst_FaceItemInfoDevsim::storedFace(const QString &device, int id)
{
    const QJsonObject store = m_devsim.control({{"cmd", "ai_store"}, {"device", device}, {"pictures", true}});
    for (const QJsonValue &face : store.value("faces").toArray()) {
        if (face.toObject().value("Id").toInt() == id)
            return face.toObject();
    }
    return QJsonObject();
}

// Keeps the order of the device's store, which showMatchedFace() relies on when it matches tile i
// with entry i. A person without extra pictures gives an empty array.
QJsonArray tst_FaceItemInfoDevsim::storedExtras(const QString &device, int faceId)
{
    const QJsonObject store = m_devsim.control({{"cmd", "ai_store"}, {"device", device}, {"pictures", true}});
    QJsonArray extras;
    for (const QJsonValue &extra : store.value("extra_faces").toArray()) {
        if (extra.toObject().value("FaceId").toInt() == faceId)
            extras.append(extra);
    }
    return extras;
}

bool tst_FaceItemInfoDevsim::saveName(FaceItemInfo &dialog, const QString &name)
{
    // A name typed before the record is there could be overwritten when the record fills the form.
    if (!QTest::qWaitFor([&] { return !dialog.faceRecords().isEmpty(); }, waitMs))
        return false;
    int result = 0;
    // Limits the life of the connection below. When this function returns, the context is
    // destroyed and the connection goes with it, so a later doneRequest cannot write to the local
    // result.
    QObject context;
    connect(&dialog, &Widget_DialogBase::doneRequest, &context, [&result](int r) { result = r; });
    // Counted first because a retry uses a dialog that already shows a notice. With one notice
    // from the failed try, the wait below ends at the second notice, not at once on the old one.
    const int noticesBefore = dialog.notices().size();
    edit(dialog, "m_EdtName")->setText(name);
    dialog.OnBtnOKClicked();
    (void)QTest::qWaitFor([&] { return result != 0 || dialog.notices().size() > noticesBefore; }, waitMs);
    // False covers a refusal with a notice, another result and a time-out alike. A caller that
    // expects a refusal must also look at the notice.
    return result == 1;
}

void tst_FaceItemInfoDevsim::showMatchedFace_data()
{
    devices();
}

void tst_FaceItemInfoDevsim::showMatchedFace()
{
    QFETCH(QString, device);
    DeviceIteminfo *session = logIn(device);
    QVERIFY(session->faceGroupsLoaded);
    // The snapshot names the person and group by id only. The name, the group's name and its
    // policy have to come from the device, so finding them in the dialog shows that the lookups
    // worked.
    const QJsonObject snapshot{{"Id", 101},    {"GrpId", 2},     {"Similarity", 91.237}, {"DeviceName", "Gate"},
                               {"Chn", 1},     {"StartTime", 0}, {"EndTime", 2},        {"Type", 0},
                               {"Gender", 1},  {"fAttrAge", 40}};
    FaceItemInfo dialog(FaceItemInfo::ShowFaceMode, session, snapshot);
    dialog.initShowInfo(true);

    // The record and the pictures come in separate answers, so the fields are compared only once
    // no request is left open.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.outstandingRequests(), 0, waitMs);
    QCOMPARE(qobject_cast<QLabel *>(dialog.formWidget("m_LabGroup"))->text(), QStringLiteral("Guests"));
    // Group 2 is configured with policy 1, and this is the text expected for it.
    QCOMPARE(qobject_cast<QLabel *>(dialog.formWidget("m_LabAlarmPolicy"))->text(), text(1022));
    // 91.237 is rounded to two decimals, which gives 91.24.
    QCOMPARE(qobject_cast<QLabel *>(dialog.formWidget("m_LabSimilarity"))->text(), QStringLiteral("91.24%"));
    QCOMPARE(edit(dialog, "m_EdtName")->text(), QStringLiteral("Ada"));
    QCOMPARE(FacePictureCodeReader::fromBytes(dialog.matchedPicture()->imageData(), false),
             (FacePictureCode{FacePictureCode::EnrolledFace, 101}));
    // On screen the person's picture is the one the device holds.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    FacePictureCode drawn;
    // Reads the code from the painted widget. The check on the bytes above would still pass if the
    // picture were held but never drawn.
    QVERIFY(FacePictureCodeReader::read(dialog.matchedPicture()->grab().toImage(), &drawn));
    QCOMPARE(drawn, (FacePictureCode{FacePictureCode::EnrolledFace, 101}));

    // The extra pictures as the device holds them, in read-only tiles.
    const QJsonArray held = storedExtras(device, 101);
    // Matches the extra_faces count of person 101 in recorder(). Without this check, two empty
    // lists would agree with each other and prove nothing.
    QCOMPARE(held.size(), 2);
    const QList<ktAttendanceFaceImageWidget *> tiles = dialog.pictureStrip()->tiles();
    QCOMPARE(tiles.size(), 2);
    for (int i = 0; i < tiles.size(); ++i) {
        QCOMPARE(tiles.at(i)->kind(), 5);
        // Compares the id drawn in each picture with the id in the store, so swapped or repeated
        // tiles fail even though their number is right.
        QCOMPARE(FacePictureCodeReader::fromBytes(tiles.at(i)->picture(), false),
                 (FacePictureCode{FacePictureCode::ExtraFace, held.at(i).toObject().value("Id").toInt()}));
    }
}

void tst_FaceItemInfoDevsim::modifyName_data()
{
    devices();
}

void tst_FaceItemInfoDevsim::modifyName()
{
    QFETCH(QString, device);
    DeviceIteminfo *session = logIn(device);
    // With every debug line on, none tells the person's data.
    LogCapture capture(LogCapture::Everything);
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, session, QJsonObject{{"Id", 101}, {"GrpId", 2}});
    dialog.initModifyInfo();

    QVERIFY(saveName(dialog, QStringLiteral("Ada King")));
    // Ends the capture before storedFace() is called, because the simulator's answer to that query
    // carries the same personal data and is not part of what is tested.
    capture.finish();

    const QJsonObject stored = storedFace(device, 101);
    QCOMPARE(stored.value("Name").toString(), QStringLiteral("Ada King"));
    // Only the name was edited. The phone number and group must come through unchanged, which
    // fails if the request sends the edited field and blanks the rest.
    QCOMPARE(stored.value("Phone").toString(), QStringLiteral("02079460000"));
    QCOMPARE(stored.value("GrpId").toInt(), 2);
    // The picture stays the person's own.
    QCOMPARE(FacePictureCodeReader::fromBytes(stored.value("Image1").toString().toLatin1()),
             (FacePictureCode{FacePictureCode::EnrolledFace, 101}));
    // The last entry is a 32-character piece of the base64 picture, starting at offset 40, so
    // picture data written to the log is noticed as well as names and numbers.
    LogCapture::verifyNoneShown({"Ada King", "02079460000", "GB4471190",
                                 stored.value("Image1").toString().mid(40, 32)});
}

void tst_FaceItemInfoDevsim::addFromUnmatchedSnapshot_data()
{
    devices();
}

void tst_FaceItemInfoDevsim::addFromUnmatchedSnapshot()
{
    QFETCH(QString, device);
    DeviceIteminfo *session = logIn(device);
    const qint64 snapshotId = 4242;
    // Id -1 stands for a face that matched nobody, in step with the false given to initShowInfo().
    // The picture travels inside the snapshot, as there is no enrolled one to fetch.
    const QJsonObject snapshot{{"Id", -1},        {"Chn", 2},          {"Type", 0},
                               {"StartTime", 60}, {"EndTime", 62},     {"DeviceName", device},
                               {"Image2", base64Picture(FacePictureCode::SnapshotFace, snapshotId)}};
    FaceItemInfo show(FaceItemInfo::ShowFaceMode, session, snapshot);
    show.initShowInfo(false);
    // isVisibleTo() tells whether the button would appear if the dialog were shown. The dialog
    // never is, so isVisible() would be false in either case.
    QVERIFY(show.formWidget("m_BtnAddTo")->isVisibleTo(&show));
    QString groupTitle;
    // Takes the place of running nested dialogs, and its return value is the dialog's result. It
    // is called twice here: first with the group chooser, then with the edit dialog in add mode.
    // Other content gets -1, so an unexpected dialog counts as cancelled and the checks below fail
    // instead of hanging.
    show.setDialogRunner([&](QWidget *content, const QString &title) {
        if (auto *chooser = qobject_cast<AddFaceToGrpWidget *>(content)) {
            groupTitle = title;
            // Picks group 1 by its data, not by its position in the list. If the group is not
            // listed, findData() gives -1 and the combo box is left without a selection.
            chooser->groupCombo()->setCurrentIndex(chooser->groupCombo()->findData(QVariant::fromValue<qint64>(1)));
            chooser->addButton()->click();
            return chooser->get() == 1 ? 1 : -1;
        }
        auto *add = qobject_cast<FaceItemInfo *>(content);
        if (add == nullptr || add->mode() != FaceItemInfo::AddMode)
            return -1;
        int result = 0;
        connect(add, &Widget_DialogBase::doneRequest, add, [&result](int r) { result = r; });
        edit(*add, "m_EdtName")->setText(QStringLiteral("Nell"));
        add->OnBtnOKClicked();
        (void)QTest::qWaitFor([&] { return result != 0 || !add->notices().isEmpty(); }, waitMs);
        return result;
    });

    // Both nested dialogs run inside this call, so the outcome can be checked right after it
    // without another wait.
    show.OnBtnAddToClicked();

    QCOMPARE(groupTitle, text(767));
    QCOMPARE(show.lastNotice(), text(1014));
    // The device chooses the new person's id, so the entry is searched for by the name typed
    // above.
    const QJsonObject store = m_devsim.control({{"cmd", "ai_store"}, {"device", device}, {"pictures", true}});
    QJsonObject added;
    for (const QJsonValue &face : store.value("faces").toArray()) {
        if (face.toObject().value("Name").toString() == QLatin1String("Nell"))
            added = face.toObject();
    }
    QVERIFY(!added.isEmpty());
    QCOMPARE(added.value("GrpId").toInt(), 1);
    // The channel was never entered in a dialog; it comes from the snapshot's Chn.
    QCOMPARE(added.value("Chn").toInt(), 2);
    QCOMPARE(FacePictureCodeReader::fromBytes(added.value("Image1").toString().toLatin1()),
             (FacePictureCode{FacePictureCode::SnapshotFace, snapshotId}));
}

void tst_FaceItemInfoDevsim::extraPicturesFromFiles_data()
{
    devices();
}

void tst_FaceItemInfoDevsim::extraPicturesFromFiles()
{
    QFETCH(QString, device);
    DeviceIteminfo *session = logIn(device);
    QStringList files;
    for (qint64 id : {7001, 7002}) {
        // The device id is part of the file name, because both rows write to the same directory.
        const QString path = m_dir.filePath(QStringLiteral("%1-%2.jpg").arg(device).arg(id));
        QVERIFY(FacePicture::draw(FacePictureCode{FacePictureCode::ExtraFace, id}, FacePicture::faceSize())
                    .save(path, "JPG", 95));
        files << path;
    }
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, session, QJsonObject{{"Id", 201}});
    dialog.setDialogRunner([](QWidget *content, const QString &) {
        auto *option = qobject_cast<AddOptionDialog *>(content);
        if (option == nullptr)
            return -1;
        option->localButton()->click();
        return 1;
    });
    // Stands in for the user choosing files: the two paths go straight into the file dialog's
    // selection.
    dialog.setFileChooser([files](KTFileDialog &fileDialog) { fileDialog.selectedFiles = files; });
    dialog.initModifyInfo();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.outstandingRequests(), 0, waitMs);
    // Person 201 starts without extra pictures, so the two tiles expected later can only be the
    // ones added here.
    QVERIFY(dialog.pictureStrip()->tiles().isEmpty());

    dialog.OnBtnAddImgClicked();

    // Added, then read back from the device.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.pictureStrip()->tiles().size(), 2, waitMs);
    // The tiles can be complete while a request is still open. The store and the Remove button are
    // looked at only when the dialog has come to rest.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.outstandingRequests(), 0, waitMs);
    QCOMPARE(storedExtras(device, 201).size(), 2);
    QVERIFY(dialog.formWidget("m_BtnRemove")->isVisibleTo(&dialog));

    // The first tile is picture 7001, as the files were added in that order, so 7002 must be the
    // one left after the removal.
    dialog.pictureStrip()->tiles().at(0)->setChecked(true);
    dialog.OnBtnRemoveClicked();

    QTRY_COMPARE_WITH_TIMEOUT(dialog.pictureStrip()->tiles().size(), 1, waitMs);
    const QJsonArray left = storedExtras(device, 201);
    QCOMPARE(left.size(), 1);
    QCOMPARE(FacePictureCodeReader::fromBytes(left.at(0).toObject().value("Image").toString().toLatin1()),
             (FacePictureCode{FacePictureCode::ExtraFace, 7002}));
    // The dialog's own list has to shrink along with the tiles and the store.
    QCOMPARE(dialog.extraFaces().size(), 1);
}

void tst_FaceItemInfoDevsim::nestedModifyKeepsTheShowDialog_data()
{
    devices();
}

void tst_FaceItemInfoDevsim::nestedModifyKeepsTheShowDialog()
{
    QFETCH(QString, device);
    DeviceIteminfo *session = logIn(device);
    FaceItemInfo show(FaceItemInfo::ShowFaceMode, session, QJsonObject{{"Id", 202}, {"GrpId", 2}, {"Similarity", 80}});
    show.initShowInfo(true);
    QTRY_COMPARE_WITH_TIMEOUT(show.outstandingRequests(), 0, waitMs);
    // Attached to the outer dialog only. The nested dialog reports its own end through the same
    // signal, and the count of 0 at the end shows that this did not close the outer one.
    QSignalSpy showEnded(&show, &Widget_DialogBase::doneRequest);
    bool nestedSaved = false;
    show.setDialogRunner([&](QWidget *content, const QString &) {
        auto *modify = qobject_cast<FaceItemInfo *>(content);
        if (modify == nullptr)
            return -1;
        // Runs the whole edit inside the outer dialog's click handler, with the event loop
        // turning, so answers for both dialogs can arrive during this call.
        nestedSaved = saveName(*modify, QStringLiteral("Eve Moss"));
        // Whatever else the device answers meanwhile reaches the show dialog too.
        QTest::qWait(0);
        return nestedSaved ? 1 : -1;
    });

    show.OnBtnModifyClicked();

    QVERIFY(nestedSaved);
    // A changed person is confirmed with 1013, while addFromUnmatchedSnapshot() expects 1014 for a
    // new one.
    QCOMPARE(show.lastNotice(), text(1013));
    // The show dialog reads the person again and stays open.
    QTRY_COMPARE_WITH_TIMEOUT(edit(show, "m_EdtName")->text(), QStringLiteral("Eve Moss"), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(show.outstandingRequests(), 0, waitMs);
    QCOMPARE(showEnded.count(), 0);
    QCOMPARE(storedFace(device, 202).value("Name").toString(), QStringLiteral("Eve Moss"));
}

// Each row names the device, the control command that breaks the next modify, and whether another
// try can succeed. In the retry rows nothing lifts the fault between the two tries, so it must
// affect a single request; in the others the device stays unreachable for the modify until the row
// is over.
void tst_FaceItemInfoDevsim::failedModifyStaysOpen_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QJsonObject>("fault"); // a control command
    QTest::addColumn<bool>("retry");        // the device answers a second try

    const QJsonObject resultThree{{"cmd", "ai_fail"}, {"msgType", "AI_modifyFaces"}, {"Result", 3}};
    // The template is copied for each route because the command must name its device; adding it to
    // the copy leaves resultThree as it was.
    QJsonObject apiFault = resultThree;
    apiFault.insert("device", "api");
    QTest::newRow("HTTP: Result 3") << "api" << apiFault << true;
    QTest::newRow("HTTP: refused") << "api"
                                   << QJsonObject{{"cmd", "script_http"}, {"device", "api"},
                                                  {"path", "/API/AI/Faces/Modify"}, {"status", 503}}
                                   << false;
    QTest::newRow("HTTP: time-out") << "api"
                                    << QJsonObject{{"cmd", "script_http"}, {"device", "api"},
                                                   {"path", "/API/AI/Faces/Modify"}, {"delay_ms", "none"}}
                                    << false;
    QJsonObject sdkFault = resultThree;
    sdkFault.insert("device", "sdk");
    QTest::newRow("SDK: Result 3") << "sdk" << sdkFault << true;
    QTest::newRow("SDK: answer not JSON")
        << "sdk" << QJsonObject{{"cmd", "face_param"}, {"device", "sdk"}, {"fault", "non_json"}} << true;
    QTest::newRow("SDK: device dropped") << "sdk" << QJsonObject{{"cmd", "drop"}, {"device", "sdk"}} << false;
}

void tst_FaceItemInfoDevsim::failedModifyStaysOpen()
{
    QFETCH(QString, device);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, retry);
    DeviceIteminfo *session = logIn(device);
    // A clock that stands still until the test moves it, so the request times out on demand and
    // the test need not wait the real 20 seconds.
    QDateTime clock = QDateTime::currentDateTimeUtc();
    const bool timeOut = fault.value("delay_ms").toString() == QLatin1String("none");
    if (timeOut)
        session->m_httpObj->setClock([&clock] { return clock; });
    FaceItemInfo dialog(FaceItemInfo::ModifyMode, session, QJsonObject{{"Id", 203}, {"GrpId", 1}});
    dialog.initModifyInfo();
    // The dialog must have finished loading before the fault is set, or the fault could hit the
    // queries that fill the form instead of the modify.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.outstandingRequests(), 0, waitMs);
    QSignalSpy ended(&dialog, &Widget_DialogBase::doneRequest);
    // A command the simulator rejects would leave the device healthy, and the save below would
    // then succeed for no visible reason.
    QVERIFY(!m_devsim.control(fault).contains("error"));
    if (fault.value("cmd").toString() == QLatin1String("drop")) {
        // Nothing tells the session its face channel is gone: the dialog
        // gives the request up itself. No answer can come, so a short wait
        // decides nothing by timing.
        dialog.setReplyGuardMs(300);
    }

    // saveName() does not fit here: it would wait its full time for a notice that cannot come
    // before the clock is moved.
    if (timeOut) {
        edit(dialog, "m_EdtName")->setText(QStringLiteral("Finn Cole"));
        dialog.OnBtnOKClicked();
        // Makes sure the modify is really under way, since with nothing pending the clock step
        // would expire nothing.
        QCOMPARE(session->m_httpObj->pendingCount(), 1);
        // The client's clock moves past the 20 s the request is given.
        clock = clock.addSecs(FaceOperateObj::RequestTimeoutSeconds + 1);
        // Triggers the client's check for expired requests by hand: 21 seconds have passed on its
        // clock, one more than allowed.
        session->m_httpObj->httpTimeout();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.notices().size(), 1, waitMs);
    } else {
        QVERIFY(!saveName(dialog, QStringLiteral("Finn Cole")));
    }

    QCOMPARE(dialog.lastNotice(), text(1312));
    // Together with the notice this rules out the other reasons for a false from saveName(): the
    // dialog did report the failure and did not end.
    QCOMPARE(ended.count(), 0);
    // Over the face parameter session the failed request is done with.
    if (device == QLatin1String("sdk"))
        QCOMPARE(dialog.outstandingRequests(), 0);
    if (retry) {
        // Uses the same dialog again, so it also shows that the failed try left the form and its
        // request state usable.
        QVERIFY(saveName(dialog, QStringLiteral("Finn Cole")));
        QCOMPARE(storedFace(device, 203).value("Name").toString(), QStringLiteral("Finn Cole"));
    }
}

QTEST_MAIN(tst_FaceItemInfoDevsim)
#include "tst_faceiteminfodevsim.moc"
