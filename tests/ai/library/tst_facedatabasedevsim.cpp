// The face database page against two simulated AI recorders on the HTTP
// route: recorder A's database backed up through the page (paused while a
// chunk is on its way and resumed) is byte for byte what the device holds;
// imported into recorder B it replaces B's store and B's groups are read
// again; a link dropped mid-backup comes back by re-login and the resumed
// backup is still intact; a refused chunk is not kept and a damaged file is
// refused, each with a notice; an import that B never answers, or during
// which B drops off, ends within its time-out as a failure.
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktfaceconfigbackupdatabasedialog.h"
#include "ai/library/ktfaceconfigdatebasemodel.h"
#include "ai/library/ktrecognition.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace FaceDbDevsimTest {

const char password[] = "Backup#2053";
const int waitMs = TestTimeScale::ms(20000);
// The feature index makes A's database span three chunks.
const int indexBytes = 1100000;

QJsonObject recorder(const QString &id, const QString &name, const QJsonArray &groups, int index)
{
    QJsonArray faces;
    for (int n = 0; n < 4; ++n)
        faces.append(QJsonObject{{"Id", 100 + n}, {"GrpId", groups.first().toObject().value("Id")},
                                 {"Name", QStringLiteral("Person %1").arg(n)}});
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", QJsonObject{{"groups", groups}, {"faces", faces}, {"database_index_bytes", index}}},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

QString md5Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString noticeOf(int id)
{
    const QString text = LanguageTable::text(id);
    return text.isEmpty() ? QStringLiteral("<no text %1>").arg(id) : text;
}

} // namespace FaceDbDevsimTest

using namespace FaceDbDevsimTest;

class tst_FaceDataBaseDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void backupPausedMidChunkThenImportIntoAnother();
    void droppedLinkMidBackupResumesIntact();
    void refusedBackupChunkIsNotKept();
    void damagedFileIsRefused();
    void silentOrDroppedDeviceEndsTheImport_data();
    void silentOrDroppedDeviceEndsTheImport();

private:
    DeviceIteminfo *logIn(const QString &id, const QString &name, qulonglong deviceId);
    QJsonObject maintain(const QString &device, QJsonObject command = QJsonObject());
    int rowOf(const QString &name) const;
    // Runs the backup and import dialogs the page opens: fn drives the dialog
    // and answers its result.
    void answerDialogs(const std::function<int(KTFaceConfigBackupDataBaseDialog *)> &fn);
    // Clicks the dialog's select button and waits for the transfer to end,
    // by success (1) or a failure notice (-1).
    static int runTransfer(KTFaceConfigBackupDataBaseDialog *dialog);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    QList<DeviceIteminfo *> m_devices;
    std::unique_ptr<ktRecognition> m_tab;
    QList<int> m_notices;
};

void tst_FaceDataBaseDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    // A dropped device logs in again at once.
    DeviceIteminfo::setTimerIntervals(TestTimeScale::ms(200), 3000, 1000);
    DeviceSessionServices::install();
    const QJsonArray groupsA{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                             QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}},
                             QJsonObject{{"Id", 4}, {"Name", "Stranger"}, {"Policy", 0}}};
    const QJsonArray groupsB{QJsonObject{{"Id", 7}, {"Name", "Night shift"}, {"Policy", 0}}};
    const QJsonObject config{{"devices", QJsonArray{recorder("a", "Recorder A", groupsA, indexBytes),
                                                    recorder("b", "Recorder B", groupsB, 0)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    logIn("a", "Recorder A", 41);
    logIn("b", "Recorder B", 42);
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        QTRY_VERIFY_WITH_TIMEOUT(device->faceGroupsLoaded, waitMs);
        QVERIFY(device->support_face_config);
        QCOMPARE(device->m_IsHttps, 0);
    }
    ktRecognition::setDeviceSource([this] { return m_devices; });
}

void tst_FaceDataBaseDevsim::init()
{
    m_notices.clear();
    m_tab = std::make_unique<ktRecognition>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    m_tab->setWaitRunner([](WaitingDialog *) {});
    QCOMPARE(rowOf("Recorder A"), 0);
    QCOMPARE(rowOf("Recorder B"), 1);
}

void tst_FaceDataBaseDevsim::cleanup()
{
    m_tab.reset();
    for (const char *device : {"a", "b"}) {
        maintain(device, {{"clear", true}});
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    }
}

void tst_FaceDataBaseDevsim::cleanupTestCase()
{
    ktRecognition::setDeviceSource({});
    for (DeviceIteminfo *device : qAsConst(m_devices)) {
        device->logout(false);
        delete device;
    }
    m_devices.clear();
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000);
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

DeviceIteminfo *tst_FaceDataBaseDevsim::logIn(const QString &id, const QString &name, qulonglong deviceId)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = deviceId;
    session->Name = name;
    session->ChannelNum = 4;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = static_cast<quint16>(m_devsim.devicePort(id));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(password);
    session->login(0, 1, QString());
    m_devices << session;
    (void)QTest::qWaitFor([session] { return session->m_LoginStatus == 1 && session->m_FaceOperate != nullptr; }, waitMs);
    return session;
}

QJsonObject tst_FaceDataBaseDevsim::maintain(const QString &device, QJsonObject command)
{
    command.insert("cmd", "maintain");
    command.insert("device", device);
    return m_devsim.control(command);
}

int tst_FaceDataBaseDevsim::rowOf(const QString &name) const
{
    const KTFaceConfigDateBaseModel &model = *qobject_cast<KTFaceConfigDateBaseModel *>(m_tab->form().m_pDataView->model());
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 1).data().toString() == name)
            return row;
    }
    return -1;
}

void tst_FaceDataBaseDevsim::answerDialogs(const std::function<int(KTFaceConfigBackupDataBaseDialog *)> &fn)
{
    m_tab->setDialogRunner([fn](QWidget *content, const QString &) {
        auto *dialog = qobject_cast<KTFaceConfigBackupDataBaseDialog *>(content);
        return dialog != nullptr ? fn(dialog) : -1;
    });
}

int tst_FaceDataBaseDevsim::runTransfer(KTFaceConfigBackupDataBaseDialog *dialog)
{
    QSignalSpy done(dialog, &Widget_DialogBase::doneRequest);
    if (dialog->selectButton()->isEnabled())
        dialog->selectButton()->click();
    const bool ended = QTest::qWaitFor(
        [&] { return done.count() > 0 || (!dialog->isRunning() && !dialog->pauseButton()->isEnabled()); }, waitMs);
    return ended && done.count() > 0 ? done.first().first().toInt() : -1;
}

void tst_FaceDataBaseDevsim::backupPausedMidChunkThenImportIntoAnother()
{
    DeviceIteminfo *a = m_devices.at(0);
    DeviceIteminfo *b = m_devices.at(1);
    const QString target = m_dir.filePath("a.db");
    const QJsonObject before = maintain("a");
    QVERIFY(before.value("size").toInt() > 2 * 524288);

    int chunkReplies = 0;
    qint64 sizeWhilePaused = -1;
    answerDialogs([&](KTFaceConfigBackupDataBaseDialog *dialog) {
        dialog->setSaveFileChooser([target] { return target; });
        dialog->selectButton()->click();
        // Pause as soon as the first chunk is asked for, while it is on its
        // way: connected after the dialog's own handler, so it runs after it.
        QMetaObject::Connection pauser =
            connect(a->m_FaceOperate, &FaceOperateObj::DBOperatRespondProcess, dialog, [&, dialog](QJsonObject reply) {
                const QString msgId = reply.value("data").toObject().value("MsgId").toString();
                if (msgId == "DataBase_Get_Zelvo" && dialog->requestOutstanding())
                    dialog->pauseButton()->click();
                if (msgId == "DataBase_Backup_Zelvo")
                    ++chunkReplies;
            });
        if (!QTest::qWaitFor([&] { return chunkReplies == 1; }, waitMs))
            return -2;
        // The chunk that was on its way is written; nothing more is asked.
        sizeWhilePaused = QFileInfo(target).size();
        if (dialog->isRunning() || dialog->requestOutstanding())
            return -3;
        disconnect(pauser);
        dialog->pauseButton()->click();
        return runTransfer(dialog);
    });
    m_tab->OnDownloadData(rowOf("Recorder A"));
    QTRY_VERIFY_WITH_TIMEOUT(m_notices.contains(1308), waitMs);
    QCOMPARE(sizeWhilePaused, qint64(524288));
    QCOMPARE(md5Of(target), before.value("md5").toString());
    QCOMPARE(maintain("a").value("backup").toObject().value("chunks").toInt(), 3);
    // The groups asked about leave out the stranger group.
    bool askedForFaces = false;
    for (const QJsonValue &request : m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}}).value("requests").toArray()) {
        const QJsonObject data = request.toObject().value("data").toObject();
        if (request.toObject().value("msgType").toString() == "AI_getAddedFacesId") {
            askedForFaces = true;
            QCOMPARE(data.value("GrpId").toArray(), (QJsonArray{1, 2}));
        }
    }
    QVERIFY(askedForFaces);

    // Imported into B, the file replaces B's store and B's groups are read again.
    m_notices.clear();
    answerDialogs([&](KTFaceConfigBackupDataBaseDialog *dialog) {
        dialog->setFileChooser([target](KTFileDialog &chooser) { chooser.selectedFiles = QStringList{target}; });
        return runTransfer(dialog);
    });
    QSignalSpy groupsRead(b->m_FaceOperate, &FaceOperateObj::updateAlarmGrpReq);
    m_tab->OnUploadData(rowOf("Recorder B"));
    QCOMPARE(m_notices, QList<int>{1309});
    const QJsonObject afterImport = maintain("b");
    QCOMPARE(afterImport.value("imports").toInt(), 1);
    QCOMPARE(afterImport.value("md5").toString(), before.value("md5").toString());
    QTRY_VERIFY_WITH_TIMEOUT(groupsRead.count() > 0, waitMs);
    QStringList names;
    for (const QJsonObject &group : qAsConst(b->faceGroups))
        names << group.value("Name").toString();
    QCOMPARE(names, (QStringList{"Staff", "Guests", "Stranger"}));
}

void tst_FaceDataBaseDevsim::droppedLinkMidBackupResumesIntact()
{
    DeviceIteminfo *a = m_devices.at(0);
    const QString target = m_dir.filePath("dropped.db");
    // One chunk is answered, then the link goes down with the second; the
    // device also reports its digest in lower case.
    maintain("a", {{"drop_after", 1}, {"lower_md5", true}});
    QString noticeAfterRelogin;
    bool pausedAfterRelogin = false;
    answerDialogs([&](KTFaceConfigBackupDataBaseDialog *dialog) {
        dialog->setSaveFileChooser([target] { return target; });
        dialog->selectButton()->click();
        if (!QTest::qWaitFor([&] { return dialog->lastNotice() == noticeOf(1320); }, waitMs))
            return -2;
        noticeAfterRelogin = dialog->lastNotice();
        pausedAfterRelogin = !dialog->isRunning() && dialog->pauseButton()->isEnabled();
        if (!QTest::qWaitFor([a] { return a->m_LoginStatus == 1; }, waitMs))
            return -3;
        // The operator resumes.
        dialog->pauseButton()->click();
        return runTransfer(dialog);
    });
    m_tab->OnDownloadData(rowOf("Recorder A"));
    QTRY_VERIFY_WITH_TIMEOUT(m_notices.contains(1308), waitMs);
    QCOMPARE(noticeAfterRelogin, noticeOf(1320));
    QVERIFY(pausedAfterRelogin);
    QCOMPARE(md5Of(target), maintain("a").value("md5").toString());
}

void tst_FaceDataBaseDevsim::refusedBackupChunkIsNotKept()
{
    const QString target = m_dir.filePath("refused.db");
    maintain("a", {{"refuse_chunk", 2}});
    QString notice;
    answerDialogs([&](KTFaceConfigBackupDataBaseDialog *dialog) {
        dialog->setSaveFileChooser([target] { return target; });
        const int result = runTransfer(dialog);
        notice = dialog->lastNotice();
        return result;
    });
    m_tab->OnDownloadData(rowOf("Recorder A"));
    QTRY_COMPARE_WITH_TIMEOUT(notice, noticeOf(1964), waitMs);
    QVERIFY(!m_notices.contains(1308));
    // Only the chunk before the refused one is on disk.
    QCOMPARE(QFileInfo(target).size(), qint64(524288));
}

void tst_FaceDataBaseDevsim::damagedFileIsRefused()
{
    const QString path = m_dir.filePath("damaged.db");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(700000, '\x5a'));
    }
    const QJsonObject before = maintain("b");
    QString notice;
    answerDialogs([&](KTFaceConfigBackupDataBaseDialog *dialog) {
        dialog->setFileChooser([path](KTFileDialog &chooser) { chooser.selectedFiles = QStringList{path}; });
        const int result = runTransfer(dialog);
        notice = dialog->lastNotice();
        return result;
    });
    m_tab->OnUploadData(rowOf("Recorder B"));
    QCOMPARE(notice, noticeOf(1966));
    QVERIFY(!m_notices.contains(1309));
    const QJsonObject after = maintain("b");
    QCOMPARE(after.value("imports").toInt(), before.value("imports").toInt());
    QCOMPARE(after.value("md5").toString(), before.value("md5").toString());
}

void tst_FaceDataBaseDevsim::silentOrDroppedDeviceEndsTheImport_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("failure");
    QTest::newRow("silent device") << false << int(DeviceFailure::NoAnswer);
    QTest::newRow("device dropped while asked") << true << int(DeviceFailure::Offline);
}

void tst_FaceDataBaseDevsim::silentOrDroppedDeviceEndsTheImport()
{
    QFETCH(bool, drop);
    QFETCH(int, failure);
    const QString path = m_dir.filePath("small.db");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, '\x21'));
    }
    const int importsBefore = maintain("b").value("imports").toInt();
    // A tenth of the request's 20 s: the wait, not the HTTP client's own
    // time-out, ends it.
    DeviceReplyWait::setTimeoutPercent(10);
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/MaintainDB/Config"},
                              {"delay_ms", "none"}})
                .value("ok")
                .toBool());
    const auto announced = [this] {
        for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "b"}}).value("requests").toArray()) {
            if (r.toObject().value("path").toString() == QLatin1String("/API/AI/MaintainDB/Config"))
                return true;
        }
        return false;
    };
    QString notice;
    bool selectBack = false;
    bool pauseOff = false;
    bool barFailed = false;
    int barValue = -1;
    answerDialogs([&](KTFaceConfigBackupDataBaseDialog *dialog) {
        dialog->setFileChooser([path](KTFileDialog &chooser) { chooser.selectedFiles = QStringList{path}; });
        QSignalSpy done(dialog, &Widget_DialogBase::doneRequest);
        dialog->selectButton()->click();
        if (!QTest::qWaitFor(announced, waitMs))
            return -2;
        if (drop) {
            m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", true}});
            m_devsim.control({{"cmd", "drop"}, {"device", "b"}});
        }
        if (!QTest::qWaitFor([dialog] { return dialog->hasFailed(); }, waitMs))
            return -3;
        notice = dialog->lastNotice();
        selectBack = dialog->selectButton()->isEnabled();
        pauseOff = !dialog->pauseButton()->isEnabled();
        barFailed = dialog->progressBar()->property("failed").toBool();
        barValue = dialog->progressBar()->value();
        return done.isEmpty() ? -1 : 1;
    });
    m_tab->OnUploadData(rowOf("Recorder B"));
    m_devsim.control({{"cmd", "script_http"}, {"device", "b"}, {"path", "/API/AI/MaintainDB/Config"}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "b"}, {"on", false}});
    DeviceReplyWait::setTimeoutPercent(100);
    QCOMPARE(notice, deviceFailureText(DeviceFailure(failure), LanguageTable::text(2156)));
    QVERIFY(selectBack);
    QVERIFY(pauseOff);
    QVERIFY(barFailed);
    QCOMPARE(barValue, 0);
    QVERIFY(!m_notices.contains(1309));
    QCOMPARE(maintain("b").value("imports").toInt(), importsBefore);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_devices.at(1)), waitMs);
}

QTEST_MAIN(tst_FaceDataBaseDevsim)
#include "tst_facedatabasedevsim.moc"
