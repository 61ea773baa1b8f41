// The copy of the AI alarm settings of one simulated recorder to two others
// on the HTTP route: the reads of the source, then the writes to each target
// in turn, and a copy that stops at a refused write.
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "faceID/ktalarmcopywidget.h"
#include "faceID/ktalarmwidget.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/waitingdialog.h"

#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace AlarmCopyDevsimTest {

// The simulator's "admin" user and the logins of the sessions both take this constant, so the two
// sides cannot drift apart.
const char password[] = "Alarms#2054";
// An upper limit for each wait, 20 s scaled by TestTimeScale. The waits poll and go on as soon as
// their condition holds, so a larger value slows down only a failing run.
const int waitMs = TestTimeScale::ms(20000);

// Describes one recorder to the simulator. The three devices differ only in id, name and pidLcd,
// so any other difference between their request lists comes from the copy itself. Group 1 alone
// carries Enabled and Remark, and group 4 alone has CanDel 1, so the copied groups are not all
// alike.
QJsonObject recorder(const QString &id, const QString &name, bool pidLcd)
{
    QJsonArray pages;
    for (const char *key : {"alarm_ai_fr", "alarm_ai_pvd", "alarm_ai_pid", "alarm_ai_lcd", "alarm_ai_cc", "alarm_ai_fa"})
        pages.append(QJsonObject{{"page", key}});
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Allow"}, {"Policy", 0}, {"CanDel", 0}, {"Enabled", 1}, {"Remark", "kept"}},
                              QJsonObject{{"Id", 2}, {"Name", "Deny"}, {"Policy", 1}, {"CanDel", 0}},
                              QJsonObject{{"Id", 3}, {"Name", "Stranger"}, {"Policy", 2}, {"CanDel", 0}},
                              QJsonObject{{"Id", 4}, {"Name", "Staff"}, {"Policy", 0}, {"CanDel", 1}}}}};
    return QJsonObject{
        {"id", id},
        {"name", name},
        {"class", "nvr"},
        {"channels", 4},
        {"ai", ai},
        {"device_info", QJsonObject{{"support_face_config", true},
                                    {"support_face_attribute", true},
                                    {"support_ai_pidlcd", pidLcd},
                                    {"support_ai_cc", true},
                                    {"support_face_attendance", true}}},
        {"device_pages", QJsonArray{QJsonObject{{"title", "AI"},
                                                {"sub", QJsonArray{QJsonObject{{"title", "Alarm"}, {"pages", pages}}}}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

} // namespace AlarmCopyDevsimTest

// The simulator and the three logged-in sessions are set up once and shared by both tests, while
// each test gets a new widget. Request logs and failure rules live in the simulator and outlast a
// test, so init() and cleanup() have to clear them.
class tst_ktAlarmWidgetCopyDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void copyStopsAtARefusedWrite();
    void copyReadsSourceThenWritesEachTarget();

private:
    void copyFromAToBAndC();
    QStringList requestedPaths(const QString &device);
    bool waitEnds();
    void choose(const QString &name);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    QList<DeviceIteminfo *> m_sessions;
    std::unique_ptr<ktAlarmWidget> m_tab;
    QList<int> m_notices;
};

void tst_ktAlarmWidgetCopyDevsim::initTestCase()
{
    using namespace AlarmCopyDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder("a", "Recorder A", true),
                                                               recorder("b", "Recorder B", false),
                                                               recorder("c", "Recorder C", true)}}}),
             qPrintable(m_devsim.errorText()));
    int id = 540;
    // The ports come from the running simulator, so it has to be started before this loop. The
    // sessions get the IDs 541, 542 and 543 and the names "Recorder A" to "Recorder C", which
    // choose() and the copy request use. The logins are only begun here and run side by side; the
    // next loop waits for each.
    for (const char *device : {"a", "b", "c"}) {
        auto *session = new DeviceIteminfo(true, nullptr);
        session->ID = ++id;
        session->Name = QStringLiteral("Recorder ") + QString::fromLatin1(device).toUpper();
        session->ChannelNum = 4;
        session->Address = QStringLiteral("127.0.0.1");
        session->Port = static_cast<quint16>(m_devsim.devicePort(QLatin1String(device)));
        session->User = QStringLiteral("admin");
        session->Password = QString::fromLatin1(password);
        session->login(0, 1, QString());
        m_sessions << session;
    }
    for (DeviceIteminfo *session : m_sessions) {
        QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, waitMs);
        QCOMPARE(session->m_IsHttps, 0);
        QVERIFY(session->support_face_config);
        QTRY_VERIFY_WITH_TIMEOUT(!session->m_AiMenu.isEmpty(), waitMs);
        // The session reads the face groups itself after its login: that
        // read is over before the tests count requests.
        QTRY_VERIFY_WITH_TIMEOUT(session->faceGroupsLoaded, waitMs);
    }
    // Makes sure that the flag set to false for B has reached its session, so that the two targets
    // of the copy really differ.
    QVERIFY(!m_sessions.at(1)->support_ai_pidlcd);
    ktAlarmWidget::setDeviceSource([this]() { return m_sessions; });
}

void tst_ktAlarmWidgetCopyDevsim::init()
{
    m_notices.clear();
    // The logs are emptied before the widget exists, so that requests left from the setup or from
    // an earlier test are not counted.
    for (const char *device : {"a", "b", "c"})
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    m_tab = std::make_unique<ktAlarmWidget>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    // The replies end the wait from the event loop the test spins.
    m_tab->setWaitRunner([](WaitingDialog *) {});
    m_tab->show();
}

void tst_ktAlarmWidgetCopyDevsim::cleanup()
{
    // The widget goes while the sessions it works on are still alive. Clearing the failure rules
    // here, which runs after a failed test too, keeps the refusal set for C out of the next test.
    m_tab.reset();
    for (const char *device : {"a", "b", "c"})
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
}

void tst_ktAlarmWidgetCopyDevsim::cleanupTestCase()
{
    // The source's lambda hands out the session pointers, so it is taken away before they are
    // deleted. The sessions belong to this test and are deleted by hand.
    ktAlarmWidget::setDeviceSource({});
    for (DeviceIteminfo *session : m_sessions) {
        session->logout(false);
        delete session;
    }
    m_sessions.clear();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Gives the paths the device has logged since the log was last emptied, and empties it with the
// same command. A second call in a row starts from an empty log, so a caller that needs the paths
// twice has to keep the list.
QStringList tst_ktAlarmWidgetCopyDevsim::requestedPaths(const QString &device)
{
    QStringList paths;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    for (const QJsonValue &request : reply.value("requests").toArray())
        paths << request.toObject().value("path").toString();
    return paths;
}

// Spins the event loop, in which the replies arrive, until the widget has no wait dialog. It is
// true at once when no wait is open, and false when waitMs runs out.
bool tst_ktAlarmWidgetCopyDevsim::waitEnds()
{
    return QTest::qWaitFor([this] { return m_tab->waitDialog() == nullptr; }, AlarmCopyDevsimTest::waitMs);
}

void tst_ktAlarmWidgetCopyDevsim::choose(const QString &name)
{
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
    QVERIFY(waitEnds());
}

void tst_ktAlarmWidgetCopyDevsim::copyFromAToBAndC()
{
    choose(QStringLiteral("Recorder A"));
    // Choosing A may send requests of its own. They are read and dropped here, so that the lists
    // the tests compare begin with the copy.
    for (const char *device : {"a", "b", "c"})
        requestedPaths(device);
    m_notices.clear();
    // Takes the user's place at the dialog: the chooser is not shown, its copyRequest is emitted
    // directly. B is named before C, and the tests count on that order. Any other content gives -1
    // and requests no copy.
    m_tab->setDialogRunner([](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<ktAlarmCopyWidget *>(content);
        if (chooser == nullptr)
            return -1;
        emit chooser->copyRequest(QStringLiteral("Recorder A"), {QStringLiteral("Recorder B"), QStringLiteral("Recorder C")});
        return 0;
    });
    m_tab->copyDevToDevs();
    // The copy goes on in the event loop after copyDevToDevs() has returned. Both conditions are
    // needed, as the groups of A are read again once the writes are over.
    QVERIFY(QTest::qWaitFor([this] { return !m_tab->isCopying() && m_tab->waitDialog() == nullptr; },
                            AlarmCopyDevsimTest::waitMs));
}

void tst_ktAlarmWidgetCopyDevsim::copyStopsAtARefusedWrite()
{
    // The rule covers one path on C alone. B comes first and gets its ten Set requests and one
    // Modify, 11 in all. C takes the Sets of AttributeDetect and PVD, and its list must end with
    // the refused third one.
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "c"}, {"path", "/API/AI/Setup/PID/Set"}, {"result", "failed"}});
    copyFromAToBAndC();
    // The failure is told, then A's groups are read again for its page.
    QCOMPARE(m_notices, (QList<int>{1565, 1348}));
    // B has the whole copy; C stopped at its PID Set.
    QCOMPARE(requestedPaths("b").size(), 11);
    QCOMPARE(requestedPaths("c").last(), QStringLiteral("/API/AI/Setup/PID/Set"));
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(0));
}

void tst_ktAlarmWidgetCopyDevsim::copyReadsSourceThenWritesEachTarget()
{
    copyFromAToBAndC();
    // A full copy tells 1564 where the refused one tells 1565; 1348 follows in both cases.
    QCOMPARE(m_notices, (QList<int>{1564, 1348}));
    QStringList reads;
    // Range comes before Get for each function, so nine functions give 18 paths and the three
    // added below make 21. LCD is read before PID but written after it, which is why reads and
    // writes need separate lists.
    for (const char *function : {"Alarm/AttributeDetect", "Setup/PVD", "Setup/LCD", "Setup/PID", "Setup/CrossCount",
                                 "Setup/CD", "Setup/QD", "Setup/LPD", "Setup/RSD"}) {
        reads << QStringLiteral("/API/AI/%1/Range").arg(QLatin1String(function))
              << QStringLiteral("/API/AI/%1/Get").arg(QLatin1String(function));
    }
    reads << "/API/AI/FDAttendance/Range" << "/API/AI/FDAttendance/Get" << "/API/AI/FDGroup/Get";
    QStringList writes;
    // FDAttendance fits into this loop because it has just a Set. With the group Modify added
    // after it the list has 11 paths, the count the other test expects of B.
    for (const char *function : {"Alarm/AttributeDetect", "Setup/PVD", "Setup/PID", "Setup/LCD", "Setup/CrossCount",
                                 "Setup/CD", "Setup/QD", "Setup/LPD", "Setup/RSD", "FDAttendance"})
        writes << QStringLiteral("/API/AI/%1/Set").arg(QLatin1String(function));
    writes << "/API/AI/FDGroup/Modify";
    // After the copy A is picked again and its groups read again.
    QCOMPARE(requestedPaths("a"), reads + QStringList{"/API/AI/FDGroup/Get"});
    // B gets the PID and LCD writes although its support_ai_pidlcd is false: the expected list is
    // the same for both targets.
    QCOMPARE(requestedPaths("b"), writes);
    QCOMPARE(requestedPaths("c"), writes);
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(0));
    QCOMPARE(m_tab->form().m_pListGroup->currentItem()->text(), QStringLiteral("Recorder A"));
}

QTEST_MAIN(tst_ktAlarmWidgetCopyDevsim)
#include "tst_ktalarmwidgetcopydevsim.moc"
