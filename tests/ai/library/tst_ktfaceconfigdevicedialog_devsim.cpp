// The delete-on-devices dialog against two simulated AI recorders on the HTTP
// route: the faces go from every ticked device and the rows say "Delete
// complete"; a device that refuses the removal (a "Result" list or a failed
// number) keeps its faces and its row says so; with nothing usable ticked the
// dialog tells the operator (485) and neither sends nor waits; a device that
// logged out after the list was built gets no request. Whatever ends a
// request the dialog waits on, the operator reads one failure, the dialog's:
// the face hub adds none, not even when the HTTP client gives the request up
// later; a request no page waits on is still told by the hub. Each row's
// online mark follows its device while the dialog is open.
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktfaceconfigdevicedialog.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace DeleteOnDevicesTest {

const char password[] = "Remove#2051";
const int waitMs = TestTimeScale::ms(20000);
const QList<int> enrolled{101, 102, 103, 104, 105, 106};

QJsonObject recorder(const QString &id)
{
    QJsonArray faces;
    for (int face : enrolled)
        faces.append(QJsonObject{{"Id", face}, {"GrpId", 1}, {"Name", QStringLiteral("Person %1").arg(face)}});
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}}}},
                         {"faces", faces}};
    return QJsonObject{{"id", id},
                       {"name", id.toUpper() + " recorder"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", ai},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

// The records as the group face editor's table holds them.
QList<QJsonObject> faceRecords(const QList<int> &ids)
{
    QList<QJsonObject> records;
    for (int id : ids)
        records << QJsonObject{{"Id", id}, {"GrpId", 1}, {"Name", QStringLiteral("Person %1").arg(id)}};
    return records;
}

} // namespace DeleteOnDevicesTest

using namespace DeleteOnDevicesTest;

class tst_KTFaceConfigDeviceDialogDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void deletesOnEveryTickedDevice();
    void refusalShowsAFailure_data();
    void refusalShowsAFailure();
    void nothingUsableTicked();
    void silentOrDroppedDeviceFailsOnce_data();
    void silentOrDroppedDeviceFailsOnce();
    void hubAddsNoSecondNotice_data();
    void hubAddsNoSecondNotice();
    void requestNoPageWaitsOnIsToldByTheHub();
    void onlineMarkFollowsTheDevice();
    // Last: B stays logged out.
    void deviceLoggedOutAfterTheListWasBuilt();

private:
    DeviceIteminfo *logIn(const QString &device, qulonglong id);
    QList<int> storedFaces(const QString &device);
    QJsonArray removals(const QString &device);
    // A dialog opened from A's editor, the list built from A and B (and C,
    // configured but never logged in), with B's row ticked as well when asked.
    std::unique_ptr<KTFaceConfigDeviceDialog> openDialog(bool tickB);
    int rowOf(const QString &name) const;
    QString statusOf(const QString &name) const;

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceIteminfo *m_a = nullptr;
    DeviceIteminfo *m_b = nullptr;
    std::unique_ptr<DeviceIteminfo> m_c;
    QList<int> m_notices;
    // The face hubs' own failure notices.
    QStringList m_hubNotices;
    int m_waits = 0;
};

void tst_KTFaceConfigDeviceDialogDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    // A dropped device logs in again at once.
    DeviceIteminfo::setTimerIntervals(TestTimeScale::ms(200), 3000, 1000);
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1848).isEmpty());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder("a"), recorder("b")}}}),
             qPrintable(m_devsim.errorText()));
    m_a = logIn(QStringLiteral("a"), 11);
    m_b = logIn(QStringLiteral("b"), 12);
    for (DeviceIteminfo *device : {m_a, m_b}) {
        QCOMPARE(device->m_LoginStatus, 1);
        QCOMPARE(device->m_IsHttps, 0);
        QVERIFY(device->SupportFaceOP);
        QVERIFY(device->m_FaceOperate != nullptr);
    }
    // A configured face device that never logged in.
    m_c = std::make_unique<DeviceIteminfo>(false, nullptr);
    m_c->ID = 13;
    m_c->Name = QStringLiteral("C recorder");
    m_c->SupportFaceOP = true;
}

void tst_KTFaceConfigDeviceDialogDevsim::init()
{
    m_notices.clear();
    m_hubNotices.clear();
    FaceOperateObj::setNoticeSink([this](const QString &text) { m_hubNotices << text; });
    m_waits = 0;
    for (const char *device : {"a", "b"}) {
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    }
}

void tst_KTFaceConfigDeviceDialogDevsim::cleanupTestCase()
{
    FaceOperateObj::setNoticeSink(nullptr);
    for (DeviceIteminfo *device : {m_a, m_b}) {
        if (device != nullptr) {
            device->logout(false);
            delete device;
        }
    }
    m_a = m_b = nullptr;
    m_c.reset();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

DeviceIteminfo *tst_KTFaceConfigDeviceDialogDevsim::logIn(const QString &device, qulonglong id)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = id;
    session->Name = device.toUpper() + QStringLiteral(" recorder");
    session->ChannelNum = 4;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = static_cast<quint16>(m_devsim.devicePort(device));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(password);
    session->login(0, 1, QString());
    if (QTest::qWaitFor([session] { return session->m_LoginStatus == 1 && session->faceGroupsLoaded; }, waitMs))
        return session;
    return session;
}

QList<int> tst_KTFaceConfigDeviceDialogDevsim::storedFaces(const QString &device)
{
    QList<int> ids;
    const QJsonObject store = m_devsim.control({{"cmd", "ai_store"}, {"device", device}});
    for (const QJsonValue &face : store.value("faces").toArray())
        ids << face.toObject().value("Id").toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QJsonArray tst_KTFaceConfigDeviceDialogDevsim::removals(const QString &device)
{
    QJsonArray found;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}});
    for (const QJsonValue &request : reply.value("requests").toArray()) {
        if (request.toObject().value("msgType").toString() == QLatin1String("AI_deleteFaces"))
            found.append(request);
    }
    return found;
}

std::unique_ptr<KTFaceConfigDeviceDialog> tst_KTFaceConfigDeviceDialogDevsim::openDialog(bool tickB)
{
    auto dialog = std::make_unique<KTFaceConfigDeviceDialog>(nullptr, m_a);
    dialog->setDeviceSource([this] { return QList<DeviceIteminfo *>{m_c.get(), m_b, m_a}; });
    dialog->setNoticeSink([this](int id) { m_notices << id; });
    // The modal wait is not run: the replies arrive in the test's own loop.
    dialog->setWaitRunner([this](WaitingDialog *) { ++m_waits; });
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    if (tickB)
        model.setData(model.index(rowOf(QStringLiteral("B recorder")), 0), 2, KTApplyToDeviceModel::CheckedRole);
    return dialog;
}

int tst_KTFaceConfigDeviceDialogDevsim::rowOf(const QString &name) const
{
    const KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.rowAt(row)->name == name)
            return row;
    }
    return -1;
}

QString tst_KTFaceConfigDeviceDialogDevsim::statusOf(const QString &name) const
{
    const KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    const int row = rowOf(name);
    return row >= 0 ? model.index(row, KTApplyToDeviceModel::ColumnStatus).data().toString()
                    : QStringLiteral("no row");
}

void tst_KTFaceConfigDeviceDialogDevsim::deletesOnEveryTickedDevice()
{
    std::unique_ptr<KTFaceConfigDeviceDialog> dialog = openDialog(true);
    const KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    QCOMPARE(model.checkedRows(), (QList<int>{0, 1}));
    QCOMPARE(model.rowAt(2)->online, 0);
    dialog->faces = faceRecords({101, 102});
    QSignalSpy done(dialog.get(), &Widget_DialogBase::doneRequest);

    dialog->OnBtnOkClick();
    // Both requests are out before the wait starts.
    QCOMPARE(m_waits, 1);
    QVERIFY(dialog->waitDialog() != nullptr);
    QCOMPARE(statusOf("A recorder"), LanguageTable::text(1848));
    QCOMPARE(statusOf("B recorder"), LanguageTable::text(1848));
    QVERIFY(statusOf("C recorder").isEmpty());
    QCOMPARE(model.rowAt(rowOf("A recorder"))->device, m_a);
    QCOMPARE(model.rowAt(rowOf("B recorder"))->device, m_b);

    QTRY_COMPARE_WITH_TIMEOUT(statusOf("A recorder"), KTFaceConfigDeviceDialog::deleteCompleteText(), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(statusOf("B recorder"), KTFaceConfigDeviceDialog::deleteCompleteText(), waitMs);
    // Both answers ended the wait; the deletion is told once and the dialog
    // ends itself.
    QVERIFY(dialog->waitDialog() == nullptr);
    QVERIFY(!dialog->waitTimer()->isActive());
    QCOMPARE(m_notices, QList<int>{2161});
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(ResultAccepted));
    // OK again (as a confirmation pressed twice) asks nobody again.
    dialog->OnBtnOkClick();
    for (const char *device : {"a", "b"}) {
        QCOMPARE(storedFaces(device), (QList<int>{103, 104, 105, 106}));
        const QJsonArray sent = removals(device);
        QCOMPARE(sent.size(), 1);
        const QJsonObject data = sent.at(0).toObject().value("data").toObject();
        QCOMPARE(sent.at(0).toObject().value("path").toString(), QStringLiteral("/API/AI/Faces/Remove"));
        QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceConfigDeviceDialog_Config_Zelvo"));
        QCOMPARE(data.value("Count").toInt(), 2);
        QCOMPARE(data.value("FaceInfo").toArray().size(), 2);
        QCOMPARE(data.value("FaceInfo").toArray().at(1).toObject().value("Id").toInt(), 102);
    }
}

void tst_KTFaceConfigDeviceDialogDevsim::refusalShowsAFailure_data()
{
    QTest::addColumn<QJsonValue>("refusal");
    QTest::addColumn<int>("face");
    QTest::addColumn<QList<int>>("notices");
    // A list reaches the dialog, which tells the operator (1425); a failed
    // number is screened by the face hub, which leaves the telling to the
    // dialog waiting on it (2032, the device refused).
    QTest::newRow("Result list [3]") << QJsonValue(QJsonArray{3}) << 103 << QList<int>{1425};
    QTest::newRow("Result 1") << QJsonValue(1) << 104 << QList<int>{2032};
}

void tst_KTFaceConfigDeviceDialogDevsim::refusalShowsAFailure()
{
    QFETCH(QJsonValue, refusal);
    QFETCH(int, face);
    QFETCH(QList<int>, notices);
    QCOMPARE(m_devsim.control({{"cmd", "ai_fail"}, {"device", "b"}, {"msgType", "AI_deleteFaces"},
                               {"Result", refusal}})
                 .value("ok")
                 .toBool(),
             true);
    std::unique_ptr<KTFaceConfigDeviceDialog> dialog = openDialog(true);
    dialog->faces = faceRecords({face});
    dialog->OnBtnOkClick();

    QTRY_COMPARE_WITH_TIMEOUT(statusOf("B recorder"), KTFaceConfigDeviceDialog::deleteFailedText(), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(statusOf("A recorder"), KTFaceConfigDeviceDialog::deleteCompleteText(), waitMs);
    QVERIFY(dialog->waitDialog() == nullptr);
    QCOMPARE(m_notices, notices);
    QVERIFY2(m_hubNotices.isEmpty(), qPrintable(m_hubNotices.join('|')));
    QVERIFY(!storedFaces("a").contains(face));
    QVERIFY(storedFaces("b").contains(face));
}

void tst_KTFaceConfigDeviceDialogDevsim::nothingUsableTicked()
{
    std::unique_ptr<KTFaceConfigDeviceDialog> dialog = openDialog(false);
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    // Only the never logged-in C ticked.
    model.headerViewStateToTable(0);
    model.setData(model.index(rowOf("C recorder"), 0), 2, KTApplyToDeviceModel::CheckedRole);
    dialog->faces = faceRecords({105});
    dialog->OnBtnOkClick();

    QCOMPARE(m_notices, QList<int>{485});
    QCOMPARE(m_waits, 0);
    QVERIFY(dialog->waitDialog() == nullptr);
    QVERIFY(statusOf("C recorder").isEmpty());
    // A request that went out would be logged before any later one: a group
    // read put behind it shows none did.
    m_a->m_FaceOperate->getGroupConfig(m_a, QStringLiteral("FDGroup_getInitGroupConfig_Zelvo"), 98);
    QTRY_VERIFY_WITH_TIMEOUT(m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}})
                                     .value("requests")
                                     .toArray()
                                     .size()
                                 > 0,
                             waitMs);
    QVERIFY(removals("a").isEmpty());
    QVERIFY(removals("b").isEmpty());
    QVERIFY(storedFaces("a").contains(105));
}

void tst_KTFaceConfigDeviceDialogDevsim::silentOrDroppedDeviceFailsOnce_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("reason");
    QTest::newRow("silent device: its time-out") << false << 2031;
    QTest::newRow("device dropped while asked") << true << 2030;
}

// B takes the removal and never answers; it may also drop off while asked.
// The wait ends within the time-out of the request (a tenth of it here) with
// one failure, B's row says so, and the dialog stays open: nothing was
// deleted.
void tst_KTFaceConfigDeviceDialogDevsim::silentOrDroppedDeviceFailsOnce()
{
    QFETCH(bool, drop);
    QFETCH(int, reason);
    DeviceReplyWait::setTimeoutPercent(10);
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/Faces/Remove"},
                              {"delay_ms", "none"}})
                .value("ok")
                .toBool());
    std::unique_ptr<KTFaceConfigDeviceDialog> dialog = openDialog(true);
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    model.setData(model.index(rowOf(QStringLiteral("A recorder")), 0), 0, KTApplyToDeviceModel::CheckedRole);
    dialog->faces = faceRecords({105});
    QSignalSpy done(dialog.get(), &Widget_DialogBase::doneRequest);
    dialog->OnBtnOkClick();
    QCOMPARE(statusOf("B recorder"), LanguageTable::text(1848));
    QVERIFY(dialog->awaitingAnswers());
    // B has the request before it goes.
    QTRY_COMPARE_WITH_TIMEOUT(removals("b").size(), 1, waitMs);
    if (drop) {
        m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", true}});
        m_devsim.control({{"cmd", "drop"}, {"device", "b"}});
    }
    QTRY_COMPARE_WITH_TIMEOUT(statusOf("B recorder"), KTFaceConfigDeviceDialog::deleteFailedText(), waitMs);
    QVERIFY(!dialog->awaitingAnswers());
    QVERIFY(dialog->waitDialog() == nullptr);
    // The reason is the wait's own: neither the HTTP client's time-out nor
    // a closed link ended it (those reach the dialog as the hub's failure,
    // which adds no notice of the dialog's).
    QCOMPARE(m_notices, QList<int>{reason});
    QCOMPARE(done.count(), 0);
    QCOMPARE(removals("b").size(), 1);
    QVERIFY(storedFaces("b").contains(105));

    m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/Faces/Remove"}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", false}});
    DeviceReplyWait::setTimeoutPercent(100);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_b), waitMs);
}

void tst_KTFaceConfigDeviceDialogDevsim::deviceLoggedOutAfterTheListWasBuilt()
{
    std::unique_ptr<KTFaceConfigDeviceDialog> dialog = openDialog(true);
    // As the device list logs a session out.
    m_b->logout(false);
    m_b->m_LoginStatus = 2;
    QVERIFY(!m_b->isOnline());
    dialog->faces = faceRecords({106});
    dialog->OnBtnOkClick();

    QTRY_COMPARE_WITH_TIMEOUT(statusOf("A recorder"), KTFaceConfigDeviceDialog::deleteCompleteText(), waitMs);
    // B's row went offline with the logout and is not waited on.
    const KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    QCOMPARE(model.index(rowOf(QStringLiteral("B recorder")), KTApplyToDeviceModel::ColumnOnline).data().toInt(), 0);
    QVERIFY(statusOf("B recorder") != LanguageTable::text(1848));
    // A face recorder that is away says so, not that it cannot delete faces.
    QCOMPARE(statusOf("B recorder"), QStringLiteral("Device offline"));
    QVERIFY(removals("b").isEmpty());
    QVERIFY(storedFaces("b").contains(106));
    QVERIFY(!storedFaces("a").contains(106));
}

void tst_KTFaceConfigDeviceDialogDevsim::hubAddsNoSecondNotice_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("reason");
    QTest::newRow("silent device") << false << 2031;
    QTest::newRow("device dropped while asked") << true << 2030;
}

// B never answers the removal, or drops off while asked. The dialog's wait
// tells the failure; later the HTTP client gives the request up (its clock
// moved past the request's 20 s), or its link breaks, and that end reaches
// the hub: still only the dialog's one notice.
void tst_KTFaceConfigDeviceDialogDevsim::hubAddsNoSecondNotice()
{
    QFETCH(bool, drop);
    QFETCH(int, reason);
    DeviceReplyWait::setTimeoutPercent(10);
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/Faces/Remove"},
                              {"delay_ms", "none"}})
                .value("ok")
                .toBool());
    std::unique_ptr<KTFaceConfigDeviceDialog> dialog = openDialog(true);
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    model.setData(model.index(rowOf(QStringLiteral("A recorder")), 0), 0, KTApplyToDeviceModel::CheckedRole);
    dialog->faces = faceRecords({104});
    FaceOperateObj *hub = m_b->m_FaceOperate;
    // Requests of the cases before may still be out.
    const int before = hub->trackedRequestCount();
    dialog->OnBtnOkClick();
    QCOMPARE(hub->trackedRequestCount(), before + 1);
    QTRY_COMPARE_WITH_TIMEOUT(removals("b").size(), 1, waitMs);
    if (drop) {
        m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", true}});
        m_devsim.control({{"cmd", "drop"}, {"device", "b"}});
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QList<int>{reason}, waitMs);
    QVERIFY(!dialog->awaitingAnswers());

    // The HTTP client's own end of the request: its time-out, or the broken
    // link when the device dropped.
    const QDateTime later = QDateTime::currentDateTime().addSecs(FaceOperateObj::RequestTimeoutSeconds + 5);
    m_b->m_httpObj->setClock([later] { return later; });
    QTRY_COMPARE_WITH_TIMEOUT(hub->trackedRequestCount(), 0, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_b->m_httpObj->pendingCount(), 0, waitMs);
    m_b->m_httpObj->setClock(nullptr);
    // Whatever the routing queued is handed out.
    QCoreApplication::processEvents();
    QVERIFY2(m_hubNotices.isEmpty(), qPrintable(m_hubNotices.join('|')));
    QCOMPARE(m_notices, QList<int>{reason});
    QCOMPARE(statusOf("B recorder"), KTFaceConfigDeviceDialog::deleteFailedText());

    m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/Faces/Remove"}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", false}});
    DeviceReplyWait::setTimeoutPercent(100);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_b), waitMs);
}

// A removal sent without a page's wait (as a page that does not tell its
// own failures sends) that B never answers: the hub tells the operator once
// when the HTTP client gives it up.
void tst_KTFaceConfigDeviceDialogDevsim::requestNoPageWaitsOnIsToldByTheHub()
{
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/Faces/Remove"},
                              {"delay_ms", "none"}})
                .value("ok")
                .toBool());
    QSignalSpy failed(m_b->m_FaceOperate, &FaceOperateObj::Req_Failed);
    const int before = m_b->m_FaceOperate->trackedRequestCount();
    FaceOperateObj::sendToDevice(m_b, KTFaceConfigDeviceDialog::deleteBody(faceRecords({104})),
                                 KTFaceConfigDeviceDialog::RequestIndex);
    QCOMPARE(m_b->m_FaceOperate->trackedRequestCount(), before);
    QTRY_COMPARE_WITH_TIMEOUT(removals("b").size(), 1, waitMs);
    // Only the removal is out (a group read of B's last login may still be).
    QTRY_COMPARE_WITH_TIMEOUT(m_b->m_httpObj->pendingCount(), 1, waitMs);
    const QDateTime later = QDateTime::currentDateTime().addSecs(FaceOperateObj::RequestTimeoutSeconds + 5);
    m_b->m_httpObj->setClock([later] { return later; });
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, waitMs);
    m_b->m_httpObj->setClock(nullptr);
    QCOMPARE(m_hubNotices, QStringList{LanguageTable::text(1312)});
    m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/Faces/Remove"}, {"clear", true}});
}

// The list is built with B logged in; B drops off and later comes back
// while the dialog is open: its row's mark goes offline and online again,
// A's stays online throughout.
void tst_KTFaceConfigDeviceDialogDevsim::onlineMarkFollowsTheDevice()
{
    std::unique_ptr<KTFaceConfigDeviceDialog> dialog = openDialog(true);
    const KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    const auto online = [&model, this](const QString &name) {
        return model.index(rowOf(name), KTApplyToDeviceModel::ColumnOnline).data().toInt();
    };
    QCOMPARE(online("B recorder"), 1);
    QCOMPARE(online("A recorder"), 1);
    QCOMPARE(online("C recorder"), 0);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", true}});
    m_devsim.control({{"cmd", "drop"}, {"device", "b"}});
    QTRY_COMPARE_WITH_TIMEOUT(online("B recorder"), 0, waitMs);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(online("A recorder"), 1);
    // Nothing goes to a device whose row is offline.
    QVERIFY(!model.checkedOnlineNames().contains(QStringLiteral("B recorder")));

    m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", false}});
    QTRY_COMPARE_WITH_TIMEOUT(online("B recorder"), 1, waitMs);
    QVERIFY(DeviceWatch::sessionIsCurrent(m_b));
    QCOMPARE(online("A recorder"), 1);
    QVERIFY(model.checkedOnlineNames().contains(QStringLiteral("B recorder")));
}

QTEST_MAIN(tst_KTFaceConfigDeviceDialogDevsim)
#include "tst_ktfaceconfigdevicedialog_devsim.moc"
