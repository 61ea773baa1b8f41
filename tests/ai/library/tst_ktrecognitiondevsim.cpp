// The face recognition tab against a simulated AI recorder on the HTTP
// route: the model page's one-model rule reaches the recorder with Save;
// the groups page adds "Group 3", renames and switches a group only with
// Save, removes a group, and every read refreshes the session's group map;
// refusals of the recorder give their notices and end the wait.
#include "ai/library/ktfaceconfigurationdelegate.h"
#include "ai/library/ktfacegroupsconfigmodel.h"
#include "ai/library/ktfacemodelconfiguration.h"
#include "ai/library/ktrecognition.h"
#include "ai/library/ktselectfacegroupdialog.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace RecognitionDevsimTest {

// Used both for the simulated recorder's user and for the session's login, so the two always
// match.
const char password[] = "Groups#2053";
// Upper limit for the waits below. A wait ends as soon as its condition holds, so the full time is
// spent only when something fails.
const int waitMs = TestTimeScale::ms(20000);

// Recognition starts switched off in each row, so a true state read back later can only come from
// a save made by the test.
QJsonObject modelRowOf(const QString &channel, const QString &model)
{
    return QJsonObject{{"channel", channel},
                       {"face_recognition", model},
                       {"face_detection", "D"},
                       {"enable_face_recognition", false}};
}

// Channels CH1 and CH2 share model "A" and CH3 has "B", which gives the one-model rule both a
// follower and an outsider. "Group 2" starts with policy 1 and enabled 1, so setting both to 0 in
// the groups test is a visible change.
QJsonObject recorder()
{
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Group 1"}, {"Policy", 0}, {"CanDel", 1}, {"Enabled", 1}},
                              QJsonObject{{"Id", 2}, {"Name", "Group 2"}, {"Policy", 1}, {"CanDel", 1}, {"Enabled", 1}}}},
        {"models", QJsonObject{{"rows", QJsonArray{modelRowOf("CH1", "A"), modelRowOf("CH2", "A"),
                                                   modelRowOf("CH3", "B")}}}}};
    return QJsonObject{{"id", "api"},
                       {"name", "Recorder A"},
                       {"class", "nvr"},
                       {"channels", 3},
                       {"ai", ai},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

} // namespace RecognitionDevsimTest

// One simulator and one logged-in session serve the whole run, while the tab is built anew for
// each test and each data row. Recorder state therefore carries over between tests, and the two
// tests that change it put it back at their end.
class tst_ktRecognitionDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void modelSwitchesReachTheRecorderWithSave();
    void groupsAddRenameSaveRemove();
    void refusals_data();
    void refusals();

private:
    // Not a plain getter: each call also empties the simulator's request log.
    QStringList requestedPaths();
    bool waitEnds();
    QStringList groupNames() const;

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Owned by the test: created in initTestCase and deleted in cleanupTestCase, after the last
    // tab is gone.
    DeviceIteminfo *m_session = nullptr;
    std::unique_ptr<ktRecognition> m_tab;
    // Notice ids in the order the tab reported them, emptied before each test.
    QList<int> m_notices;
};

void tst_ktRecognitionDevsim::initTestCase()
{
    using namespace RecognitionDevsimTest;
    QVERIFY(m_dir.isValid());
    // Makes the pointer type known to Qt's meta-type system, which arguments of queued signals
    // need.
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    // The databases live in the temporary directory under the names that cleanupTestCase closes
    // again.
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    // The simulator has to run before the session is filled in, because the port is asked from it
    // below.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));

    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 53;
    m_session->Name = QStringLiteral("Recorder A");
    m_session->ChannelNum = 3;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("api")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    // The login's outcome arrives through the event loop, which this macro keeps spinning while it
    // polls.
    QTRY_COMPARE_WITH_TIMEOUT(m_session->m_LoginStatus, 1, waitMs);
    QCOMPARE(m_session->m_IsHttps, 0);
    QVERIFY(m_session->SupportFaceOP);
    // The groups have their own flag, so login status 1 is not taken as proof that they have
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->faceGroupsLoaded, waitMs);
    // The lambda captures this test object and hands out its session, so the source must be
    // replaced before the session is deleted.
    ktRecognition::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_session}; });
}

void tst_ktRecognitionDevsim::init()
{
    m_notices.clear();
    // Drops requests left from the login or an earlier test, so the path checks see only what this
    // test causes.
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "api"}, {"clear", true}});
    m_tab = std::make_unique<ktRecognition>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    // The replies end the wait from the event loop the test spins.
    m_tab->setWaitRunner([](WaitingDialog *) {});
    m_tab->show();
    // The device source offers a single session, so item 0 is the recorder in the clicks below.
    QCOMPARE(m_tab->form().m_pListGroup->count(), 1);
}

// Qt Test runs this after a failed test too. Clearing the refusals here keeps one row's refusal
// from reaching the next row.
void tst_ktRecognitionDevsim::cleanup()
{
    m_tab.reset();
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "api"}, {"clear", true}});
}

void tst_ktRecognitionDevsim::cleanupTestCase()
{
    ktRecognition::setDeviceSource({});
    // The session is still null when initTestCase failed before creating it, since this function
    // runs in that case as well.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    // Closed here, before the temporary directory removes its files when the test object is
    // destroyed.
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// Fetching and clearing happen in one command, so a call returns just the paths requested since
// the previous call or since init.
QStringList tst_ktRecognitionDevsim::requestedPaths()
{
    QStringList paths;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", "api"}, {"clear", true}});
    for (const QJsonValue &request : reply.value("requests").toArray())
        paths << request.toObject().value("path").toString();
    return paths;
}

// Spins the event loop until the tab has no wait dialog, and returns false on timeout. With no
// dialog open it returns true at once, so call it directly after the action that starts the wait.
bool tst_ktRecognitionDevsim::waitEnds()
{
    return QTest::qWaitFor([this] { return m_tab->waitDialog() == nullptr; }, RecognitionDevsimTest::waitMs);
}

QStringList tst_ktRecognitionDevsim::groupNames() const
{
    return m_tab->groupsModel()->groupNames();
}

void tst_ktRecognitionDevsim::modelSwitchesReachTheRecorderWithSave()
{
    m_tab->OnSingleClicked(m_tab->form().m_pListGroup->item(0));
    QVERIFY(waitEnds());
    QCOMPARE(m_tab->modelConfiguration()->rowCount(), 3);
    QVERIFY(m_tab->form().m_pBtnAutoSelect->isHidden());
    QList<KTAlarmConfigBtn *> switches = m_tab->modelDelegate()->switches();
    QCOMPARE(switches.size(), 3);
    // Only CH1 is switched. CH2 must follow because it also uses model "A", while CH3 on "B" must
    // stay off.
    switches.at(0)->setStatus(true);
    QCOMPARE(switches.at(1)->getStatus(), true);
    QCOMPARE(switches.at(2)->getStatus(), false);
    // The only request is the read from opening the page, so switching sent nothing. The call also
    // empties the log for the check after Save.
    QCOMPARE(requestedPaths(), QStringList{"/API/AI/Model/Get"});

    m_tab->OnBtnSaveClick();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices.last(), 1281);
    // Read back from the recorder: exactly those states.
    m_tab->OnBtnModelRefreshClick();
    QVERIFY(waitEnds());
    QList<bool> states;
    // Checks the row data filled by the new read, not the switches that were set by hand.
    for (FaceModelConfigRow *row : m_tab->modelConfiguration()->rows())
        states << row->enable_face_recognition;
    QCOMPARE(states, (QList<bool>{true, true, false}));
    QCOMPARE(requestedPaths(), (QStringList{"/API/AI/Model/Set", "/API/AI/Model/Get"}));

    // Switch everything off again for the other tests.
    m_tab->modelDelegate()->switches().at(0)->setStatus(false);
    // The switches are asked from the delegate again, because the list taken earlier dates from
    // before the refresh.
    m_tab->modelDelegate()->switches().at(1)->setStatus(false);
    m_tab->OnBtnSaveClick();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices.last(), 1281);
}

void tst_ktRecognitionDevsim::groupsAddRenameSaveRemove()
{
    // The group page must be shown before the click, so that selecting the recorder loads its
    // groups.
    m_tab->showGroupPage();
    m_tab->OnSingleClicked(m_tab->form().m_pListGroup->item(0));
    QVERIFY(waitEnds());
    QCOMPARE(groupNames(), (QStringList{"Group 1", "Group 2"}));
    QCOMPARE(m_notices.last(), 212);

    m_tab->AddFaceGroupforDev();
    QVERIFY(waitEnds());
    QCOMPARE(groupNames(), (QStringList{"Group 1", "Group 2", "Group 3"}));
    // The read refreshed the session's group map that the other face pages use.
    QStringList mapNames;
    for (const QJsonObject &group : m_session->faceGroups)
        mapNames << group.value("Name").toString();
    QCOMPARE(mapNames, (QStringList{"Group 1", "Group 2", "Group 3"}));
    // Called only to empty the log, so the later check covers the local edits alone.
    requestedPaths();

    // Rename, policy and enabled switch stay local until Save.
    KTFaceGroupsConfigModel *model = m_tab->groupsModel();
    // Row 1 is "Group 2". The name is edited in column 1, the policy goes through column 0 with
    // its own role, and the enabled switch sits in column 4.
    QVERIFY(model->setData(model->index(1, 1), QStringLiteral("Visitors"), Qt::EditRole));
    QVERIFY(model->setData(model->index(1, 0), 0, KTFaceGroupsConfigModel::PolicyRole));
    QTableView *view = m_tab->form().m_pFaceView;
    auto *enabled = qobject_cast<KTAlarmConfigBtn *>(view->indexWidget(model->index(1, 4)));
    QVERIFY(enabled != nullptr);
    // Goes through the switch widget instead of the model, so the value read back below also
    // proves that the widget is wired to the saved data.
    enabled->setStatus(false);
    QVERIFY(requestedPaths().isEmpty());
    m_tab->SaveFaceGroupInfo();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices.last(), 1281);
    // Before any read: the move-to dialog offers the saved name.
    {
        // The dialog is built from the session alone, so the new name must already be in the
        // session's data after Save.
        KTSelectFaceGroupDialog moveTo(nullptr, m_session);
        QStringList offered;
        for (int i = 0; i < moveTo.findChild<QComboBox *>(QStringLiteral("m_pComboxGroup"))->count(); ++i)
            offered << moveTo.findChild<QComboBox *>(QStringLiteral("m_pComboxGroup"))->itemText(i);
        QVERIFY2(offered.contains(QStringLiteral("Visitors")) && !offered.contains(QStringLiteral("Group 2")),
                 qPrintable(offered.join(QLatin1Char(','))));
    }
    m_tab->GetFaceGroupsInfo();
    QVERIFY(waitEnds());
    QCOMPARE(groupNames(), (QStringList{"Group 1", "Visitors", "Group 3"}));
    // Both values were 1 in the recorder's starting data, so 0 after a fresh read shows that the
    // save arrived.
    QCOMPARE(model->index(1, 0).data(KTFaceGroupsConfigModel::PolicyRole).toInt(), 0);
    QCOMPARE(model->index(1, 0).data(KTFaceGroupsConfigModel::EnabledRole).toInt(), 0);
    // The session's map is keyed by group id, so 2 is the id here, whereas the same group is row 1
    // in the model.
    QCOMPARE(m_session->faceGroups.value(2).value("Name").toString(), QStringLiteral("Visitors"));

    // Removing "Group 3" reads the groups again; then the store is as before.
    const int newId = model->index(2, 0).data(KTFaceGroupsConfigModel::GroupIdRole).toInt();
    // The id comes from the model, since the recorder assigns it.
    m_tab->DeleteFaceGroupInfo(newId);
    QVERIFY(waitEnds());
    QCOMPARE(groupNames(), (QStringList{"Group 1", "Visitors"}));
    QVERIFY(!m_session->faceGroups.contains(newId));
    // Restores name, policy and enabled state of group 2, as the simulator keeps them for the
    // tests that follow.
    QVERIFY(model->setData(model->index(1, 1), QStringLiteral("Group 2"), Qt::EditRole));
    QVERIFY(model->setData(model->index(1, 0), 1, KTFaceGroupsConfigModel::PolicyRole));
    QVERIFY(model->setData(model->index(1, 4), 1, KTFaceGroupsConfigModel::EnabledRole));
    m_tab->SaveFaceGroupInfo();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices.last(), 1281);
}

// Page 0 is the model page and page 1 the group page. Both reads expect 1527 and both saves 1171,
// while add and remove have notices of their own.
void tst_ktRecognitionDevsim::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("notice");
    QTest::newRow("model read") << "/API/AI/Model/Get" << 0 << 1527;
    QTest::newRow("model save") << "/API/AI/Model/Set" << 0 << 1171;
    QTest::newRow("group read") << "/API/AI/FDGroup/Get" << 1 << 1527;
    QTest::newRow("group add") << "/API/AI/FDGroup/Add" << 1 << 1529;
    QTest::newRow("group save") << "/API/AI/FDGroup/Modify" << 1 << 1171;
    QTest::newRow("group remove") << "/API/AI/FDGroup/Remove" << 1 << 1528;
}

void tst_ktRecognitionDevsim::refusals()
{
    QFETCH(QString, path);
    QFETCH(int, page);
    QFETCH(int, notice);
    if (page == 1)
        m_tab->showGroupPage();
    // The page is first loaded without a refusal, so the table has rows and the empty table
    // checked after a refused read is a real change.
    m_tab->OnSingleClicked(m_tab->form().m_pListGroup->item(0));
    QVERIFY(waitEnds());
    const bool read = path.endsWith(QLatin1String("/Get"));
    // The model settings refuse with "result", the group paths with "Result".
    QJsonObject fail{{"cmd", "ai_fail"}, {"device", "api"}, {"path", path}};
    if (page == 0)
        fail.insert("result", "fail");
    else
        fail.insert("Result", 1);
    const QJsonObject answer = m_devsim.control(fail);
    // An answer without "ok" counts as accepted; only an explicit false stops the row, with the
    // answer printed.
    QVERIFY2(answer.value("ok").toBool(true), qPrintable(QJsonDocument(answer).toJson()));
    // Opening the page can report notices too, such as 212 for a group read. They are dropped
    // because the check below compares the whole list.
    m_notices.clear();
    if (path.endsWith(QLatin1String("Model/Get")))
        m_tab->OnBtnModelRefreshClick();
    else if (path.endsWith(QLatin1String("Model/Set")))
        m_tab->OnBtnSaveClick();
    else if (path.endsWith(QLatin1String("FDGroup/Get")))
        m_tab->GetFaceGroupsInfo();
    else if (path.endsWith(QLatin1String("Add")))
        m_tab->AddFaceGroupforDev();
    else if (path.endsWith(QLatin1String("Modify")))
        m_tab->SaveFaceGroupInfo();
    else
        m_tab->DeleteFaceGroupInfo(2);
    QVERIFY(waitEnds());
    // Comparing the whole list also catches a second notice for the same refusal.
    QCOMPARE(m_notices, QList<int>{notice});
    if (read) {
        // A refused read leaves the page's table empty and its buttons off.
        QCOMPARE(page == 0 ? m_tab->modelConfiguration()->rowCount() : m_tab->groupsModel()->rowCount(), 0);
        QVERIFY(!(page == 0 ? m_tab->form().m_pBtnModelSave : m_tab->form().m_pBtnSaveGroupInfo)->isEnabled());
    }
}

// Supplies main with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_ktRecognitionDevsim)
#include "tst_ktrecognitiondevsim.moc"
