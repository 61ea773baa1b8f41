// The AI set-up tab's copy to other recorders against three simulated AI
// recorders on the HTTP route: A's twenty reads, then on B and C the
// face-detection Get and the eleven Sets in order, B's Sets cut down to the
// channel it can take settings on and its schedule Set on both; B and C
// hold A's schedule afterwards, though the schedule page last showed B's;
// A is taken up again with its face-detection page read. B offline ends the
// copy before anything is sent; a heat-map Set B refuses ends it there,
// with C asked nothing.
#include "ai/aidevicelist.h"
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/setup/ktsetupschedulewidget.h"
#include "ai/setup/ktsetupwidget.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace SetupCopyDevsimTest {

const char password[] = "SetupCopy#56";
const int waitMs = TestTimeScale::ms(20000);

const char *const setupFunctions[] = {"FD", "PVD", "PID", "LCD", "CrossCount", "HeatMap", "CD", "QD", "LPD", "RSD"};

QJsonObject recorder(const QString &id, const QString &name, const QJsonObject &setup)
{
    QJsonArray pages;
    for (const char *key : {"chn_ai_fd", "chn_ai_pvd", "chn_ai_pid", "chn_ai_lcd", "chn_ai_cc", "chn_heat_map",
                            "chn_ai_cd", "chn_ai_qd", "chn_ai_lpd", "chn_ai_rsd", "schedules_ai"})
        pages.append(QJsonObject{{"page", key}});
    return QJsonObject{
        {"id", id},
        {"name", name},
        {"class", "nvr"},
        {"channels", 2},
        {"device_info", QJsonObject{{"support_face_config", true}}},
        {"device_pages", QJsonArray{QJsonObject{{"title", "AI"},
                                                {"sub", QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", pages}}}}}}},
        {"ai_setup", setup},
        {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

} // namespace SetupCopyDevsimTest

class tst_ktSetupWidgetCopyDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void copyWritesEachTargetInTurn();
    void offlineTargetEndsTheCopyAtOnce();
    void refusedHeatMapSetEndsTheCopy();

private:
    // The AI set-up and schedule requests a recorder received since the last
    // call, as path and the channel keys of the request.
    QList<QPair<QString, QStringList>> requests(const char *device);
    QStringList paths(const char *device);
    void choose(int row);
    bool waitIdle();
    // Copies A to B and C through the copy dialog and waits for the end.
    void copyAToBAndC();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    QList<DeviceIteminfo *> m_sessions;
    std::unique_ptr<ktSetupWidget> m_tab;
    QStringList m_notices;
};

void tst_ktSetupWidgetCopyDevsim::initTestCase()
{
    using namespace SetupCopyDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name),
                                               m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    // B cannot read its face detection on CH2.
    const QJsonObject bSetup{{"FD", QJsonObject{{"refused", QJsonObject{{"CH2", "No licence"}}}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder("a", "Recorder A", {}),
                                                               recorder("b", "Recorder B", bSetup),
                                                               recorder("c", "Recorder C", {})}}}),
             qPrintable(m_devsim.errorText()));
    int id = 560;
    for (const char *device : {"a", "b", "c"}) {
        auto *session = new DeviceIteminfo(true, nullptr);
        session->ID = ++id;
        session->Name = QStringLiteral("Recorder ") + QString::fromLatin1(device).toUpper();
        session->ChannelNum = 2;
        session->Address = QStringLiteral("127.0.0.1");
        session->Port = static_cast<quint16>(m_devsim.devicePort(QLatin1String(device)));
        session->User = QStringLiteral("admin");
        session->Password = QString::fromLatin1(password);
        session->login(0, 1, QString());
        m_sessions << session;
    }
    for (DeviceIteminfo *session : qAsConst(m_sessions)) {
        QTRY_COMPARE_WITH_TIMEOUT(session->m_LoginStatus, 1, waitMs);
        QCOMPARE(session->m_IsHttps, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!session->m_AiMenu.isEmpty(), waitMs);
        QVERIFY(session->m_httpObj != nullptr);
    }
    AiDeviceList::setDeviceSource([this]() { return m_sessions; });
}

void tst_ktSetupWidgetCopyDevsim::init()
{
    m_notices.clear();
    m_tab = std::make_unique<ktSetupWidget>();
    m_tab->setNoticeSink([this](const QString &text) { m_notices << text; });
    m_tab->show();
    QCOMPARE(m_tab->form().m_pListGroup->count(), 3);
    QVERIFY(m_tab->form().m_pBtnCopyDev->isEnabled());
}

void tst_ktSetupWidgetCopyDevsim::cleanup()
{
    m_tab.reset();
    for (const char *device : {"a", "b", "c"}) {
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
        paths(device);
    }
}

void tst_ktSetupWidgetCopyDevsim::cleanupTestCase()
{
    AiDeviceList::setDeviceSource({});
    for (DeviceIteminfo *session : qAsConst(m_sessions)) {
        session->logout(false);
        delete session;
    }
    m_sessions.clear();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

QList<QPair<QString, QStringList>> tst_ktSetupWidgetCopyDevsim::requests(const char *device)
{
    QList<QPair<QString, QStringList>> out;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    for (const QJsonValue &value : reply.value("requests").toArray()) {
        const QJsonObject request = value.toObject();
        const QString path = request.value("path").toString();
        if (!path.startsWith("/API/AI/Setup/") && !path.startsWith("/API/Schedules/AI/"))
            continue;
        out << qMakePair(path, request.value("data").toObject().value("channel_info").toObject().keys());
    }
    return out;
}

QStringList tst_ktSetupWidgetCopyDevsim::paths(const char *device)
{
    QStringList out;
    for (const auto &request : requests(device))
        out << request.first;
    return out;
}

bool tst_ktSetupWidgetCopyDevsim::waitIdle()
{
    return QTest::qWaitFor(
        [this] { return !m_tab->isCopying() && !m_tab->isPageLoading() && !m_tab->isSavePending() && m_tab->waitDialog() == nullptr; },
        SetupCopyDevsimTest::waitMs);
}

void tst_ktSetupWidgetCopyDevsim::choose(int row)
{
    QListWidget *list = m_tab->form().m_pListGroup;
    list->setCurrentRow(row);
    m_tab->OnSingleClicked(list->item(row));
    QVERIFY(waitIdle());
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(row));
}

void tst_ktSetupWidgetCopyDevsim::copyAToBAndC()
{
    for (const char *device : {"a", "b", "c"})
        paths(device);
    m_notices.clear();
    m_tab->setDialogRunner([](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<ktAlarmCopyWidget *>(content);
        // A, the list's current row, is the proposed source.
        if (chooser == nullptr || chooser->sourceCombo()->currentText() != QLatin1String("Recorder A"))
            return -1;
        chooser->selectAllBox()->setChecked(true);
        chooser->saveButton()->click();
        return 0;
    });
    m_tab->copyDevToDevs();
    QVERIFY(waitIdle());
}

void tst_ktSetupWidgetCopyDevsim::copyWritesEachTargetInTurn()
{
    using namespace SetupCopyDevsimTest;
    // A's schedule on CH1 differs from the others': PVD (the second kind)
    // is not armed on Monday from 08:00 to 12:00.
    choose(0);
    m_tab->btnScheduleClicked();
    QVERIFY(waitIdle());
    ktSetupScheduleWidget *schedule = m_tab->form().scheduleWidget;
    QCOMPARE(schedule->scheduleKinds(), (QStringList{"fd", "pvd", "pld_lcd", "cc"}));
    QCOMPARE(schedule->currentChannelKey(), QStringLiteral("CH1"));
    ktSetupScheduleWidget::WeekBuffer week = schedule->weekBuffers().value("CH1");
    const int kinds = schedule->kindCount();
    QCOMPARE(week.size(), size_t(kinds) * ktSetupScheduleWidget::KindBytes);
    for (int slot = 16; slot < 24; ++slot)
        week[size_t(((1 * kinds) + 1) * ktSetupScheduleWidget::Slots + slot)] = 0;
    schedule->saveScheChannelConfig(week.data());
    m_tab->savePage(ktSetupWidget::FuncSchedule);
    QVERIFY(waitIdle());
    const QJsonObject heldA = m_devsim.control({{"cmd", "ai_schedule"}, {"device", "a"}});
    const QJsonObject armedA = heldA.value("armed").toObject();
    QCOMPARE(armedA.value("CH1").toObject().value("pvd").toArray().size(), 8);
    QVERIFY(armedA.value("CH1") != armedA.value("CH2"));
    // The schedule page shows B's schedule last; then A is chosen again.
    choose(1);
    m_tab->btnScheduleClicked();
    QVERIFY(waitIdle());
    QVERIFY(schedule->weekBuffers().value("CH1") != week);
    choose(0);

    copyAToBAndC();
    QCOMPARE(m_notices, (QStringList{LanguageTable::text(1564), LanguageTable::text(1348)}));
    QStringList reads;
    for (const char *function : setupFunctions) {
        const QString base = QStringLiteral("/API/AI/Setup/%1/").arg(QLatin1String(function));
        if (QLatin1String(function) != QLatin1String("LPD") && QLatin1String(function) != QLatin1String("RSD"))
            reads << base + "Range";
        reads << base + "Get";
    }
    reads << "/API/Schedules/AI/Range" << "/API/Schedules/AI/Get";
    QCOMPARE(reads.size(), 20);
    // A is taken up again: its face-detection page is read once more.
    QCOMPARE(paths("a"), reads + QStringList({"/API/AI/Setup/FD/Range", "/API/AI/Setup/FD/Get"}));
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(0));
    QCOMPARE(m_tab->form().m_pListGroup->currentRow(), 0);
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), int(ktSetupWidget::FuncFD));

    QStringList writes{"/API/AI/Setup/FD/Get"};
    for (const char *function : {"FD", "PVD", "PID", "LCD", "CrossCount", "HeatMap", "CD", "QD", "LPD", "RSD"})
        writes << QStringLiteral("/API/AI/Setup/%1/Set").arg(QLatin1String(function));
    writes << "/API/Schedules/AI/Set";
    const auto toB = requests("b");
    const auto toC = requests("c");
    QStringList pathsB, pathsC;
    for (const auto &request : toB)
        pathsB << request.first;
    for (const auto &request : toC)
        pathsC << request.first;
    QCOMPARE(pathsB, writes);
    QCOMPARE(pathsC, writes);
    // B takes the set-up on CH1 only, the schedule on both channels.
    for (int i = 1; i < toB.size(); ++i)
        QCOMPARE(toB.at(i).second, (i + 1 < toB.size() ? QStringList{"CH1"} : QStringList{"CH1", "CH2"}));
    for (int i = 1; i < toC.size(); ++i)
        QCOMPARE(toC.at(i).second, (QStringList{"CH1", "CH2"}));
    // Both hold A's schedule, not the one the page showed last.
    for (const char *device : {"b", "c"}) {
        const QJsonObject held = m_devsim.control({{"cmd", "ai_schedule"}, {"device", device}});
        QCOMPARE(held.value("armed").toObject(), armedA);
    }
}

void tst_ktSetupWidgetCopyDevsim::offlineTargetEndsTheCopyAtOnce()
{
    choose(0);
    DeviceIteminfo *b = m_sessions.at(1);
    const int status = b->m_LoginStatus;
    b->m_LoginStatus = 0;
    copyAToBAndC();
    b->m_LoginStatus = status;
    QCOMPARE(m_notices, (QStringList{LanguageTable::text(1565) + QStringLiteral(" ") + LanguageTable::text(1310), LanguageTable::text(1348)}));
    // Nothing of the copy was sent; A's face-detection page is read again.
    QCOMPARE(paths("a"), (QStringList{"/API/AI/Setup/FD/Range", "/API/AI/Setup/FD/Get"}));
    QVERIFY(paths("b").isEmpty());
    QVERIFY(paths("c").isEmpty());
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(0));
}

void tst_ktSetupWidgetCopyDevsim::refusedHeatMapSetEndsTheCopy()
{
    choose(0);
    QVERIFY(!m_devsim
                 .control({{"cmd", "ai_fail"},
                           {"device", "b"},
                           {"path", "/API/AI/Setup/HeatMap/Set"},
                           {"result", "failed"}})
                 .contains("error"));
    copyAToBAndC();
    QCOMPARE(m_notices, (QStringList{LanguageTable::text(1565), LanguageTable::text(1348)}));
    const QStringList toB = paths("b");
    QVERIFY(!toB.isEmpty());
    QCOMPARE(toB.last(), QStringLiteral("/API/AI/Setup/HeatMap/Set"));
    QCOMPARE(toB.size(), 7);
    QVERIFY(paths("c").isEmpty());
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(0));
}

QTEST_MAIN(tst_ktSetupWidgetCopyDevsim)
#include "tst_ktsetupwidgetcopydevsim.moc"
