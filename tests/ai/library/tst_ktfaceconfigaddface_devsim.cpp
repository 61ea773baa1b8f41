// The add and modify face dialog and its picture strip against a simulated AI
// recorder on the HTTP route: the person's extra pictures come from the
// device, two local files are added and one picture removed through the
// strip, and the device's store says so afterwards; a refused removal keeps
// the picture's tile and the device's picture.
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/library/ktfaceconfigaddfacedialog.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/visitors/ktrepeatvisitorsfaceimage.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/testtimescale.h"

namespace AddFaceDevsimTest {

// Drives the real dialog and picture strip over a logged-in session to a simulated recorder, then
// checks both ends. initTestCase opens the databases, starts the simulator and logs in; the test
// needs that session with its face groups loaded. Results are read from the strip's tiles, from
// the notice popup and from the list of requests the simulator keeps. Replies arrive through the
// event loop, so the checks that depend on them poll with a time limit.
const char addFaceDevsimPassword[] = "Extras#5311";
// This is an upper limit for polling, not a fixed delay: a check that comes true early ends its
// wait at once. The limit passes through the test time scale.
const int addFaceWaitMs = TestTimeScale::ms(20000);
const qint64 personFaceId = 101;

// The person starts with two extra pictures, and the later counts build on that: 2 at first, 4
// after two files are added, still 4 after the refused removal and 3 after the confirmed one.
QJsonObject extrasRecorder()
{
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}}}},
                         {"faces", QJsonArray{QJsonObject{{"Id", personFaceId}, {"GrpId", 1}, {"Name", "Ada"},
                                                          {"Age", 36}, {"extra_faces", 2}}}}};
    return QJsonObject{{"id", "api"},
                       {"name", "Extras NVR"},
                       {"class", "nvr"},
                       {"channels", 2},
                       {"ai", ai},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", addFaceDevsimPassword)}}};
}

QByteArray extrasJpeg(int n)
{
    QImage image(60, 80, QImage::Format_RGB32);
    // The red part follows n, so the two files written in initTestCase differ: n = 0 gives 30 and
    // n = 1 gives 80.
    image.fill(QColor(30 + n * 50, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace AddFaceDevsimTest

using namespace AddFaceDevsimTest;

class tst_KTFaceConfigAddFaceDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void extraPicturesAddAndRemove();

private:
    QString notice() const;
    // The ids of the person's extra pictures the device holds, by the
    // strip's tiles after a reload of the face; the add tile left out.
    QList<qint64> shownIds(KTFaceConfigAddFaceDialog &dialog) const;
    QJsonArray requests(const QString &msgType);

    // Members are destroyed in reverse order, so the folder with the databases and pictures
    // outlasts the simulator and the locator declared below it.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owned by this class through a raw pointer: created in initTestCase, then logged out and
    // deleted in cleanupTestCase. It stays null if the set-up stops before the login.
    DeviceIteminfo *m_session = nullptr;
};

void tst_KTFaceConfigAddFaceDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Registration by name and type lets these types travel as arguments of queued signals.
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The SQL driver has to be registered before the first database is opened by the calls that
    // follow.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The long show times keep a popup up while the test waits for the device, so that notice()
    // can still read its text.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    DeviceSessionServices::install();
    for (int n = 0; n < 2; ++n) {
        QFile file(m_dir.filePath(QStringLiteral("extra%1.jpg").arg(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(extrasJpeg(n));
    }

    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{extrasRecorder()}}}), qPrintable(m_devsim.errorText()));
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 41;
    m_session->Name = QStringLiteral("Extras NVR");
    m_session->ChannelNum = 2;
    m_session->Address = QStringLiteral("127.0.0.1");
    // The port is asked from the simulator after its start, under the id "api". The same id names
    // the device in the control commands later, so the two must stay equal.
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("api")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(addFaceDevsimPassword);
    m_session->login(0, 1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->m_LoginStatus, 1, addFaceWaitMs);
    // The value 0 goes with the plain HTTP route; the test later expects the recorded add request
    // to carry the route "http".
    QCOMPARE(m_session->m_IsHttps, 0);
    // The groups arrive after the login. They have to be there before the dialog is built, because
    // its group choice is filled from the device on construction.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->faceGroupsLoaded, addFaceWaitMs);
    QVERIFY(m_session->m_FaceOperate != nullptr);
}

void tst_KTFaceConfigAddFaceDevsim::cleanupTestCase()
{
    // Set-up can fail before the session exists, and the clean-up still runs then. The session
    // goes first, then the locator, and the databases are closed last.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    m_locator.reset();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

QString tst_KTFaceConfigAddFaceDevsim::notice() const
{
    // Before any notice was shown there may be no popup, which reads as an empty text.
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

QList<qint64> tst_KTFaceConfigAddFaceDevsim::shownIds(KTFaceConfigAddFaceDialog &dialog) const
{
    QList<qint64> ids;
    for (KTRepeatVisitorsFaceImage *tile : dialog.pictureStrip()->extraTiles()) {
        if (tile->m_picId != -1)
            ids << tile->m_picId;
    }
    return ids;
}

QJsonArray tst_KTFaceConfigAddFaceDevsim::requests(const QString &msgType)
{
    // The simulator returns its whole list for the device, not just what is new, so the counts
    // compared in the test are running totals.
    const QJsonObject listed = m_devsim.control({{"cmd", "ai_requests"}, {"device", "api"}});
    QJsonArray found;
    for (const QJsonValue &request : listed.value("requests").toArray()) {
        if (request.toObject().value("msgType").toString() == msgType)
            found.append(request);
    }
    return found;
}

void tst_KTFaceConfigAddFaceDevsim::extraPicturesAddAndRemove()
{
    KTFaceConfigAddFaceDialog dialog(nullptr, m_session);
    ktPicSelwidget *strip = dialog.pictureStrip();
    int stripWaits = 0;
    bool confirm = true;
    // The runner returns at once instead of holding the click, so the test can look at isWaiting
    // while the answer is still out. The counter records how often a wait was begun.
    strip->setWaitRunner([&](WaitingDialog *) { ++stripWaits; });
    strip->setConfirmRunner([&](const QString &, const QString &) { return confirm; });
    strip->setDialogRunner([](QWidget *content, const QString &) {
        if (auto *option = qobject_cast<AddOptionDialog *>(content))
            option->choice = AddOptionDialog::LocalImage;
        return int(ResultAccepted);
    });
    const QStringList files{m_dir.filePath("extra0.jpg"), m_dir.filePath("extra1.jpg")};
    // The list is captured by value, so the chooser does not depend on the local variable. Inside
    // this lambda the name dialog means the file dialog and hides the face dialog outside.
    strip->setFileChooser([files](KTFileDialog &dialog) { dialog.selectedFiles = files; });

    dialog.mode = 1;
    // The record carries the head picture only. The extra pictures have to be fetched from the
    // device, which is why the tile count is polled after loading.
    const QJsonObject face{{"Id", personFaceId}, {"GrpId", 1}, {"Name", "Ada"}, {"Age", 36},
                           {"Image1", QString::fromLatin1(extrasJpeg(7).toBase64())}};
    dialog.loadFaceRecord(face);
    QTRY_COMPARE_WITH_TIMEOUT(shownIds(dialog).size(), 2, addFaceWaitMs);
    const QList<qint64> before = shownIds(dialog);
    // The device's own pictures of the person: kind 2 (extra picture) with their ids.
    for (KTRepeatVisitorsFaceImage *tile : strip->extraTiles()) {
        if (tile->m_picId == -1)
            continue;
        // Reading the code in the picture itself proves that each tile shows the picture belonging
        // to its id; a matching tile count alone would miss swapped pictures.
        const FacePictureCode code = FacePictureCodeReader::fromBytes(tile->picture()->imageData(), false);
        QCOMPARE(code.kind, 2);
        QCOMPARE(qint64(code.id), tile->m_picId);
    }

    // Two local files: sent as they are, then the face is read again.
    strip->OnPicIsClickReq(-1);
    QTRY_COMPARE_WITH_TIMEOUT(shownIds(dialog).size(), 4, addFaceWaitMs);
    QCOMPARE(notice(), LanguageTable::text(1429));
    QVERIFY(strip->addedPicObjs.isEmpty());
    const QJsonArray adds = requests("AI_addExtraFaces");
    // Both files travel in a single request, so two pictures give one recorded add.
    QCOMPARE(adds.size(), 1);
    QCOMPARE(adds.first().toObject().value("route").toString(), QStringLiteral("http"));
    QCOMPARE(adds.first().toObject().value("path").toString(), QStringLiteral("/API/AI/ExtraFaces/Add"));
    QList<qint64> added = shownIds(dialog);
    // Taking out each earlier id proves that the old pictures survived; what is left, 4 - 2 = 2,
    // are the ids given to the new ones.
    for (qint64 id : before)
        QVERIFY(added.removeOne(id));
    QCOMPARE(added.size(), 2);

    // A refused removal keeps the tile and the device's picture.
    QVERIFY(m_devsim.control({{"cmd", "ai_fail"}, {"device", "api"}, {"msgType", "AI_deleteExtraFaces"},
                              {"Result", QJsonArray{5}}})
                .value("ok")
                .toBool(true));
    KTRepeatVisitorsFaceImage *first = strip->extraTiles().first();
    // The id is kept apart from the tile, because the tile is looked up again after the face is
    // reloaded and the id is what identifies the picture across that.
    const qint64 firstId = first->m_picId;
    QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
    // The count is over the whole test so far, so 1 also means that adding the two files did not
    // run the strip's wait.
    QCOMPARE(stripWaits, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!strip->isWaiting(), addFaceWaitMs);
    QCOMPARE(notice(), LanguageTable::text(1427));
    QVERIFY(strip->extraTiles().contains(first));
    dialog.loadFaceRecord(face);
    // Three reads so far: the first load, the reading after the add and this reload. Waiting for
    // the count first makes sure that the reload was really asked of the device before the tiles
    // are judged.
    QTRY_COMPARE_WITH_TIMEOUT(requests("AI_getExtraFaces").size(), 3, addFaceWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(shownIds(dialog).contains(firstId) && shownIds(dialog).size() == 4, addFaceWaitMs);

    // Removed: the tile goes once the device confirms, and the device no
    // longer has the picture.
    first = strip->extraTiles().first();
    QCOMPARE(first->m_picId, firstId);
    QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!shownIds(dialog).contains(firstId), addFaceWaitMs);
    QCOMPARE(notice(), LanguageTable::text(1428));
    QVERIFY(!strip->isWaiting());
    dialog.loadFaceRecord(face);
    // The total goes from 3 to 4 through this reload alone, so the confirmed removal took its tile
    // away without reading the pictures again.
    QTRY_COMPARE_WITH_TIMEOUT(requests("AI_getExtraFaces").size(), 4, addFaceWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownIds(dialog).size(), 3, addFaceWaitMs);
    QVERIFY(!shownIds(dialog).contains(firstId));
}

QTEST_MAIN(tst_KTFaceConfigAddFaceDevsim)
#include "tst_ktfaceconfigaddface_devsim.moc"
