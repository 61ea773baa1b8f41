// The AI alarm tab against three simulated recorders on the HTTP route: the
// list, the buttons of the chosen recorder's page list and its face-group
// read; a function the recorder does not offer; the face-group save and its
// refusal; a recorder without groups; an unreadable reply and a logged-out
// recorder; the copy of A's settings to B and C: the reads of A, then the
// writes to each target in turn, and a copy that stops at a refused write.
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmfdmodel.h"
#include "ai/alarms/ktalarmwidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace AlarmDevsimTest {

const char password[] = "Alarms#2054";
// Limit for one wait. The copy test spends it on a whole copy to two recorders, not on a single
// request.
const int waitMs = TestTimeScale::ms(20000);

// Describes one recorder. The id is the key for the control commands, and pidLcd sets a single
// support flag; the page list stays the same, so a recorder can list the PID and LCD pages while
// its flag says no.
QJsonObject recorder(const QString &id, const QString &name, bool pidLcd)
{
    // The order matters: the list test expects the buttons in columns 0 to 5 in this same
    // sequence.
    QJsonArray pages;
    for (const char *key : {"alarm_ai_fr", "alarm_ai_pvd", "alarm_ai_pid", "alarm_ai_lcd", "alarm_ai_cc", "alarm_ai_fa"})
        pages.append(QJsonObject{{"page", key}});
    // Table rows follow this array from 0, so "Staff" with Id 4 is row 3 and "Contractors" with Id
    // 5 is row 4. "Remark" and "Enabled" are there to show that a save returns keys the page does
    // not edit.
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Allow"}, {"Policy", 0}, {"CanDel", 0}, {"Enabled", 1}, {"Remark", "kept"}},
                              QJsonObject{{"Id", 2}, {"Name", "Deny"}, {"Policy", 1}, {"CanDel", 0}},
                              QJsonObject{{"Id", 3}, {"Name", "Stranger"}, {"Policy", 2}, {"CanDel", 0}},
                              QJsonObject{{"Id", 4}, {"Name", "Staff"}, {"Policy", 0}, {"CanDel", 1}},
                              // A watch list the operator may not switch: no "CanDel".
                              QJsonObject{{"Id", 5}, {"Name", "Contractors"}, {"Policy", 1}}}}};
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

} // namespace AlarmDevsimTest

// The three sessions and the simulators live for the whole run; the tab, notices, refusals and
// request logs start fresh for each test. Values saved to a recorder remain, so a test that
// depends on a stored value has to read or set it first.
class tst_ktAlarmWidgetDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void listsRecordersAndReadsGroupsOfTheChosen();
    void copyStopsAtARefusedWrite();
    void copyReadsSourceThenWritesEachTarget();
    void functionNotOfferedAsksNothing();
    void groupSaveAndRefusal();
    void policiesShowAsTheDeviceHoldsThem();
    void similarityOutOfRangeIsRefusedAtSave_data();
    void similarityOutOfRangeIsRefusedAtSave();
    void recorderWithoutGroups();
    void unreadableReplyAndLoggedOutRecorder();

private:
    // A plain private method and not a slot, so Qt Test does not run it as a test by itself.
    void copyFromAToBAndC();
    QStringList requestedPaths(const QString &device);
    bool waitEnds();
    void choose(const QString &name);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Kept in the order a, b, c: the tests use index 0 for Recorder A and index 1 for Recorder B.
    // The sessions are owned here and deleted in cleanupTestCase().
    QList<DeviceIteminfo *> m_sessions;
    std::unique_ptr<ktAlarmWidget> m_tab;
    QList<int> m_notices;
    // Texts the tab gives to its refusal sink, kept apart from the numbered notices so that a test
    // can tell a refused entry from a reported result.
    QStringList m_refusals;
};

void tst_ktAlarmWidgetDevsim::initTestCase()
{
    using namespace AlarmDevsimTest;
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
    // B is the only one started without PID and LCD support; the check after the logins confirms
    // that its session has learned this.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder("a", "Recorder A", true),
                                                               recorder("b", "Recorder B", false),
                                                               recorder("c", "Recorder C", true)}}}),
             qPrintable(m_devsim.errorText()));
    // Incremented before use, so the sessions get 541, 542 and 543.
    int id = 540;
    for (const char *device : {"a", "b", "c"}) {
        auto *session = new DeviceIteminfo(true, nullptr);
        session->ID = ++id;
        // Turns "a" into "Recorder A". choose() and the copy chooser find a recorder by this exact
        // name.
        session->Name = QStringLiteral("Recorder ") + QString::fromLatin1(device).toUpper();
        session->ChannelNum = 4;
        session->Address = QStringLiteral("127.0.0.1");
        session->Port = static_cast<quint16>(m_devsim.devicePort(QLatin1String(device)));
        session->User = QStringLiteral("admin");
        session->Password = QString::fromLatin1(password);
        // The logins are only started here and run side by side; the next loop waits for each one
        // to finish.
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
    // Precondition of functionNotOfferedAsksNothing(): without it that test would ask B for a
    // function it supports.
    QVERIFY(!m_sessions.at(1)->support_ai_pidlcd);
    ktAlarmWidget::setDeviceSource([this]() { return m_sessions; });
}

void tst_ktAlarmWidgetDevsim::init()
{
    m_notices.clear();
    // Empties the request logs, so that what an earlier test sent is not counted in this one.
    for (const char *device : {"a", "b", "c"})
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    m_tab = std::make_unique<ktAlarmWidget>();
    // The sink is in place before a recorder is chosen, so the notices of the first read are
    // caught too. No recorder is chosen here; each test does that itself.
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    m_refusals.clear();
    m_tab->setRefusalSink([this](const QString &text) { m_refusals << text; });
    // The replies end the wait from the event loop the test spins.
    m_tab->setWaitRunner([](WaitingDialog *) {});
    m_tab->show();
}

void tst_ktAlarmWidgetDevsim::cleanup()
{
    m_tab.reset();
    // Lifts the failures a test has set up. Doing it here covers a test that stopped at a failed
    // check, which would otherwise leave the next test with a failing recorder.
    for (const char *device : {"a", "b", "c"})
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
}

void tst_ktAlarmWidgetDevsim::cleanupTestCase()
{
    // Replaces the source first, so that it no longer hands out sessions that are about to be
    // deleted.
    ktAlarmWidget::setDeviceSource({});
    for (DeviceIteminfo *session : m_sessions) {
        session->logout(false);
        delete session;
    }
    m_sessions.clear();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Returns the paths requested since the last call, in the order the simulator lists them, and
// empties the log. Tests also call it and drop the result, to start counting from that point.
QStringList tst_ktAlarmWidgetDevsim::requestedPaths(const QString &device)
{
    QStringList paths;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    for (const QJsonValue &request : reply.value("requests").toArray())
        paths << request.toObject().value("path").toString();
    return paths;
}

bool tst_ktAlarmWidgetDevsim::waitEnds()
{
    // True at once when no wait is open, so it belongs after the action that starts a request.
    return QTest::qWaitFor([this] { return m_tab->waitDialog() == nullptr; }, AlarmDevsimTest::waitMs);
}

void tst_ktAlarmWidgetDevsim::choose(const QString &name)
{
    // The match is exact, so the names set in initTestCase() have to be passed in full.
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
    QVERIFY(waitEnds());
}

void tst_ktAlarmWidgetDevsim::listsRecordersAndReadsGroupsOfTheChosen()
{
    QListWidget *list = m_tab->form().m_pListGroup;
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Recorder A"));
    // Showing the list alone must not contact a recorder; the first request is due only when one
    // is chosen.
    QVERIFY(requestedPaths("a").isEmpty());

    choose(QStringLiteral("Recorder A"));
    QStringList shown;
    QGridLayout *grid = m_tab->form().gridLayout_3;
    for (KTFaceDevBtn *button : m_tab->findChildren<KTFaceDevBtn *>()) {
        // isHidden() tells whether the button itself was hidden, whatever the state of its
        // parents.
        if (button->isHidden())
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        // Reads the cell from the layout, so the check covers where a button stands and not only
        // that it is shown.
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        shown << QStringLiteral("%1 %2 %3").arg(row).arg(column).arg(button->objectName());
    }
    // findChildren() does not go by grid position. Sorting the "row column name" strings puts them
    // in grid order, which works as text while rows and columns have one digit.
    shown.sort();
    QCOMPARE(shown, (QStringList{"0 0 m_pBtnFaceDetection", "0 1 m_pBtnHVDetection", "0 2 m_pBtnPID",
                                 "0 3 m_pBtnLCD", "0 4 m_pBtnCrossCounting", "0 5 m_pBtnFaceAttendance"}));
    // The whole log is compared: choosing a recorder costs exactly one read.
    QCOMPARE(requestedPaths("a"), QStringList{"/API/AI/FDGroup/Get"});
    QCOMPARE(m_tab->fdModel()->rowCount(), 5);
    QVERIFY(!m_tab->form().m_FDtabelView->isHidden());
    QCOMPARE(m_notices, QList<int>{1348});
    QVERIFY(requestedPaths("b").isEmpty());
}

void tst_ktAlarmWidgetDevsim::functionNotOfferedAsksNothing()
{
    choose(QStringLiteral("Recorder B"));
    // Drops the group read caused by choosing B, so the log below starts empty.
    requestedPaths("b");
    m_notices.clear();
    m_tab->OnPIDChick();
    QCOMPARE(m_tab->form().StackedWidget->currentIndex(), 1);
    QCOMPARE(m_notices, QList<int>{1348});
    // Checked without spinning the event loop: a wait opened by the call would still be there.
    QCOMPARE(m_tab->waitDialog(), nullptr);
    // PVD, which B offers, is read: Range, then Get.
    m_tab->OnHVDetectionChick();
    QVERIFY(waitEnds());
    // The log was not emptied after OnPIDChick(), so this exact list also proves that the PID
    // button sent nothing.
    QCOMPARE(requestedPaths("b"), (QStringList{"/API/AI/Setup/PVD/Range", "/API/AI/Setup/PVD/Get"}));
}

void tst_ktAlarmWidgetDevsim::groupSaveAndRefusal()
{
    choose(QStringLiteral("Recorder C"));
    requestedPaths("c");
    ktalarmFDmodel *model = m_tab->fdModel();
    // Row 3 is the group with Id 4, which is why groups.at(3) is examined in the store afterwards.
    model->Setsimilaritydata(3, 64);

    m_notices.clear();
    // form() gives access to const widgets, while mouseClick() needs a pointer it may change.
    QTest::mouseClick(const_cast<QPushButton *>(m_tab->form().m_pBtnFDSave), Qt::LeftButton);
    QVERIFY(waitEnds());
    QCOMPARE(m_notices, QList<int>{225});
    const QJsonObject store = m_devsim.control({{"cmd", "ai_store"}, {"device", "c"}});
    const QJsonArray groups = store.value("groups").toArray();
    QCOMPARE(groups.size(), 5);
    QCOMPARE(groups.at(3).toObject().value("Similarity").toInt(), 64);
    // Keys the page never edits, unknown ones too, go back as they were read.
    QCOMPARE(groups.at(0).toObject().value("Remark"), QJsonValue("kept"));
    QCOMPARE(groups.at(0).toObject().value("Enabled"), QJsonValue(1));

    // From here C answers the Modify with Result 1. The same save that gave notice 225 must now
    // give 1171.
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "c"}, {"path", "/API/AI/FDGroup/Modify"}, {"Result", 1}});
    m_notices.clear();
    m_tab->OnFDSaveChick();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices, QList<int>{1171});
    // One Modify for the accepted save and one for the refused save. Nothing else is listed, so
    // neither save is followed by another read of the groups.
    QCOMPARE(requestedPaths("c"), (QStringList{"/API/AI/FDGroup/Modify", "/API/AI/FDGroup/Modify"}));
}

// Each policy cell shows the policy the recorder holds: a combo where the
// operator may switch it, the policy's name where the device keeps it.
void tst_ktAlarmWidgetDevsim::policiesShowAsTheDeviceHoldsThem()
{
    choose(QStringLiteral("Recorder C"));
    ktalarmFDmodel *model = m_tab->fdModel();
    QCOMPARE(model->rowCount(), 5);
    auto *view = const_cast<QTableView *>(m_tab->form().m_FDtabelView);
    // Row 3 may be switched: its combo reads the policy held (allow).
    auto *switchable = qobject_cast<QComboBox *>(view->indexWidget(model->index(3, 3)));
    QVERIFY(switchable != nullptr);
    QCOMPARE(switchable->currentText(), LanguageTable::text(1021));
    // Row 4 is a watch list the device keeps: its name, and no combo that
    // would show (and save) the first entry, "Allow List".
    QWidget *fixed = view->indexWidget(model->index(4, 3));
    auto *fixedCombo = qobject_cast<QComboBox *>(fixed);
    // Compares the text the operator would see, from a combo if there is one and from the model
    // otherwise. A wrong policy is thus reported by its name before the next check asks that there
    // be no widget at all.
    QCOMPARE(fixedCombo != nullptr ? fixedCombo->currentText() : model->index(4, 3).data().toString(),
             LanguageTable::text(1022));
    QCOMPARE(fixed, nullptr);
    // Nor does its policy icon switch it: the device would keep the policy
    // and Save would still report success.
    const QRect icon = view->visualRect(model->index(4, 0));
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon.center());
    QCOMPARE(model->groups()[4].intValue(QStringLiteral("Policy")), 1);
    QCOMPARE(model->index(4, 3).data().toString(), LanguageTable::text(1022));
    // The switchable row's icon still switches it, and its combo follows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(3, 0)).center());
    QCOMPARE(model->groups()[3].intValue(QStringLiteral("Policy")), 1);
    // Retried, because the combo may catch up with the model only after the event loop has run.
    QTRY_COMPARE(switchable->currentText(), LanguageTable::text(1022));
    // The second click takes the policy from 1 back to 0, so that the save below really sends an
    // unchanged table.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(3, 0)).center());
    QCOMPARE(model->groups()[3].intValue(QStringLiteral("Policy")), 0);

    // Saving the table unchanged leaves every policy as the device held it.
    QTest::mouseClick(const_cast<QPushButton *>(m_tab->form().m_pBtnFDSave), Qt::LeftButton);
    QVERIFY(waitEnds());
    QCOMPARE(m_notices.last(), 225);
    const QJsonArray groups = m_devsim.control({{"cmd", "ai_store"}, {"device", "c"}}).value("groups").toArray();
    QCOMPARE(groups.size(), 5);
    QList<int> policies;
    for (const QJsonValue &group : groups)
        policies << group.toObject().value("Policy").toInt();
    // The same sequence as the seeded groups, including the 1 of the last one, which has no
    // "CanDel".
    QCOMPARE(policies, (QList<int>{0, 1, 2, 0, 1}));
}

// The rows stand on both sides of the upper limit, 99 and 100, with 0 as the lower limit and 150
// as a value well beyond. "refused" selects the branch the test takes after Save.
void tst_ktAlarmWidgetDevsim::similarityOutOfRangeIsRefusedAtSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("150: three digits, beyond 99") << "150" << true;
    QTest::newRow("100: one beyond") << "100" << true;
    QTest::newRow("99: the highest") << "99" << false;
    QTest::newRow("0: the lowest") << "0" << false;
}

// The operator types into the similarity cell; the box keeps what was typed
// and Save refuses a value outside 0 to 99, naming the range, and sends
// nothing, so the device keeps its threshold.
void tst_ktAlarmWidgetDevsim::similarityOutOfRangeIsRefusedAtSave()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    choose(QStringLiteral("Recorder C"));
    // Read anew for each row instead of using a constant, since accepted rows change it: after the
    // row "99" the recorder holds 99 when the row "0" begins.
    const int held = m_devsim.control({{"cmd", "ai_store"}, {"device", "c"}})
                         .value("groups").toArray().at(3).toObject().value("Similarity").toInt();
    ktalarmFDmodel *model = m_tab->fdModel();
    auto *view = const_cast<QTableView *>(m_tab->form().m_FDtabelView);
    auto *cell = view->indexWidget(model->index(3, 4));
    QVERIFY(cell != nullptr);
    // The cell's widget is a container, so the spin box is looked up inside it.
    auto *spin = cell->findChild<QSpinBox *>();
    QVERIFY(spin != nullptr);
    spin->setFocus();
    // Selects the present number, so that the typed digits replace it instead of being added to
    // it.
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    // The box must not cut the entry down: "150" stays "150" until Save judges it.
    QCOMPARE(spin->text(), typed);
    // The model follows while typing, without the box losing focus, so it can briefly hold a value
    // that Save will refuse.
    QCOMPARE(model->groups()[3].intValue(QStringLiteral("Similarity")), typed.toInt());
    // Empties the log just before Save, so that both branches see only what the click sends.
    requestedPaths("c");
    m_notices.clear();

    QTest::mouseClick(const_cast<QPushButton *>(m_tab->form().m_pBtnFDSave), Qt::LeftButton);
    if (refused) {
        QCOMPARE(m_refusals, QStringList{LanguageTable::text(2000).arg(LanguageTable::text(796), "0", "99")});
        QVERIFY(m_refusals.first().contains(QStringLiteral("0 to 99")));
        QCOMPARE(m_notices, QList<int>{});
        // Checked right after the click: a refused save must not even open the wait.
        QCOMPARE(m_tab->waitDialog(), nullptr);
        QCOMPARE(requestedPaths("c"), QStringList{});
        QCOMPARE(spin->text(), typed);
    } else {
        QVERIFY(waitEnds());
        QCOMPARE(m_refusals, QStringList{});
        QCOMPARE(m_notices, QList<int>{225});
        QCOMPARE(requestedPaths("c"), QStringList{"/API/AI/FDGroup/Modify"});
    }
    const int stored = m_devsim.control({{"cmd", "ai_store"}, {"device", "c"}})
                           .value("groups").toArray().at(3).toObject().value("Similarity").toInt();
    // A refused entry leaves the value read at the start. An accepted one is stored as typed, for
    // example "99" as 99.
    QCOMPARE(stored, refused ? held : typed.toInt());
}

void tst_ktAlarmWidgetDevsim::recorderWithoutGroups()
{
    // Has to be set before the recorder is chosen, since choosing it sends this read. cleanup()
    // removes it again.
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "a"}, {"path", "/API/AI/FDGroup/Get"}, {"Result", 0}});
    choose(QStringLiteral("Recorder A"));
    QVERIFY(!m_tab->form().m_pLaNopermission->isHidden());
    QCOMPARE(m_tab->form().m_pLaNopermission->text(), LanguageTable::text(1147));
    QVERIFY(m_tab->form().m_FDtabelView->isHidden());
}

void tst_ktAlarmWidgetDevsim::unreadableReplyAndLoggedOutRecorder()
{
    choose(QStringLiteral("Recorder A"));
    // Scripted after choosing A, so that the group read still succeeds and only the PVD read meets
    // the bad body.
    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/PVD/Range"},
                      {"body", "not a JSON body"}});
    m_notices.clear();
    m_tab->OnHVDetectionChick();
    QVERIFY(waitEnds());
    // cleanup() lifts only ai_fail settings, so the scripted body is removed here, and before the
    // checks, so that a failed check cannot leave it behind.
    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/PVD/Range"}, {"clear", true}});
    QCOMPARE(m_notices, QList<int>{211});
    QCOMPARE(m_tab->form().m_pLaResHint->text(), LanguageTable::text(378));
    QVERIFY(!m_tab->form().m_pLaResHint->isHidden());
    QCOMPARE(m_tab->form().StackedWidget->currentIndex(), 1);

    // Logged out: told so, nothing sent.
    DeviceIteminfo *a = m_sessions.at(0);
    const int status = a->m_LoginStatus;
    // Only the local status is changed; the session is not logged out. It is restored right after
    // the call and before the checks, so that a failing check does not leave A unusable for later
    // tests.
    a->m_LoginStatus = 0;
    // Drops the requests of the first half, so that the last check sees only what the refresh
    // sent.
    requestedPaths("a");
    m_notices.clear();
    m_tab->OnFDRefreshChick();
    a->m_LoginStatus = status;
    QCOMPARE(m_notices, QList<int>{1310});
    QCOMPARE(m_tab->waitDialog(), nullptr);
    QVERIFY(requestedPaths("a").isEmpty());
}

// Copies A's settings to B and C through the copy chooser and waits for the
// copy to end.
void tst_ktAlarmWidgetDevsim::copyFromAToBAndC()
{
    choose(QStringLiteral("Recorder A"));
    // Empties the logs after A was chosen, so that its first group read is not taken for part of
    // the copy.
    for (const char *device : {"a", "b", "c"})
        requestedPaths(device);
    m_notices.clear();
    // Stands in for the operator: it emits the chooser's request with A as source and B and C as
    // targets. It has to be in place before copyDevToDevs() opens the chooser.
    m_tab->setDialogRunner([](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<ktAlarmCopyWidget *>(content);
        if (chooser == nullptr)
            return -1;
        emit chooser->copyRequest(QStringLiteral("Recorder A"), {QStringLiteral("Recorder B"), QStringLiteral("Recorder C")});
        return 0;
    });
    m_tab->copyDevToDevs();
    // Both conditions are needed: after the copy A's groups are read again, and the tests count
    // that read and its notice as well.
    QVERIFY(QTest::qWaitFor([this] { return !m_tab->isCopying() && m_tab->waitDialog() == nullptr; },
                            AlarmDevsimTest::waitMs));
}

void tst_ktAlarmWidgetDevsim::copyStopsAtARefusedWrite()
{
    // Only C fails, and only at its third write, so B has to come through complete while C stops
    // partway.
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "c"}, {"path", "/API/AI/Setup/PID/Set"}, {"result", "failed"}});
    copyFromAToBAndC();
    // The failure is told, then A's groups are read again for its page.
    QCOMPARE(m_notices, (QList<int>{1565, 1348}));
    // B has the whole copy; C stopped at its PID Set.
    QCOMPARE(requestedPaths("b").size(), 11);
    // Being the last path in C's log, the refused write was followed by no other, neither a retry
    // nor the next function.
    QCOMPARE(requestedPaths("c").last(), QStringLiteral("/API/AI/Setup/PID/Set"));
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(0));
}

void tst_ktAlarmWidgetDevsim::copyReadsSourceThenWritesEachTarget()
{
    copyFromAToBAndC();
    QCOMPARE(m_notices, (QList<int>{1564, 1348}));
    // Nine functions with Range and Get make 18 requests, attendance adds two and the groups one:
    // 21 reads before the first write.
    QStringList reads;
    for (const char *function : {"Alarm/AttributeDetect", "Setup/PVD", "Setup/LCD", "Setup/PID", "Setup/CrossCount",
                                 "Setup/CD", "Setup/QD", "Setup/LPD", "Setup/RSD"}) {
        reads << QStringLiteral("/API/AI/%1/Range").arg(QLatin1String(function))
              << QStringLiteral("/API/AI/%1/Get").arg(QLatin1String(function));
    }
    reads << "/API/AI/FDAttendance/Range" << "/API/AI/FDAttendance/Get" << "/API/AI/FDGroup/Get";
    // Not the order of the reads: PID is written before LCD but read after it. The lists are
    // compared in order, so the two sequences must be kept apart.
    QStringList writes;
    for (const char *function : {"Alarm/AttributeDetect", "Setup/PVD", "Setup/PID", "Setup/LCD", "Setup/CrossCount",
                                 "Setup/CD", "Setup/QD", "Setup/LPD", "Setup/RSD", "FDAttendance"})
        writes << QStringLiteral("/API/AI/%1/Set").arg(QLatin1String(function));
    writes << "/API/AI/FDGroup/Modify";
    // After the copy A is picked again and its groups read again.
    QCOMPARE(requestedPaths("a"), reads + QStringList{"/API/AI/FDGroup/Get"});
    // B gets the same eleven writes as C, PID and LCD included, although its support_ai_pidlcd is
    // false.
    QCOMPARE(requestedPaths("b"), writes);
    QCOMPARE(requestedPaths("c"), writes);
    // Copying must not change the operator's choice: both the tab's device and the marked list
    // entry are A again.
    QCOMPARE(m_tab->currentDevice(), m_sessions.at(0));
    QCOMPARE(m_tab->form().m_pListGroup->currentItem()->text(), QStringLiteral("Recorder A"));
}

QTEST_MAIN(tst_ktAlarmWidgetDevsim)
#include "tst_ktalarmwidgetdevsim.moc"
