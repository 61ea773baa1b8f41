// The face recognition tab: its device list (first filling and rebuild), the
// choice of a device, the waiting dialog, the dispatch of replies by request
// index, the model page's one-model rule and Set body, the groups page's
// "Group N" numbering, group limit, reads, saves and removals, and the
// stop request on closing. Requests are recorded in place of the HTTP client.
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktfaceconfigurationdelegate.h"
#include "ai/library/ktfacegroupsconfigmodel.h"
#include "ai/library/ktfacegroupsdelegate.h"
#include "ai/library/ktfacemodelconfiguration.h"
#include "ai/library/ktrecognition.h"
#include "comm/deviceiteminfo.h"
#include "support/fakedevice.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

// A device object that keeps what its face parameter session was given.
class RecognitionStopDevice : public FakeDevice
{
public:
    QList<QByteArray> sent;
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QByteArray(data, length);
        return 0;
    }
};

namespace {

struct RecSentRequest
{
    DeviceIteminfo *dev = nullptr;
    QString path;
    QJsonObject body;
    int index = 0;
};

// A configured device as the tab sees it.
DeviceIteminfo *recognitionDevice(qulonglong id, const QString &name, bool face, int https, bool ipc, bool online)
{
    auto *dev = new DeviceIteminfo(false, nullptr);
    dev->ID = id;
    dev->Name = name;
    dev->SupportFaceOP = face;
    dev->m_IsHttps = https;
    dev->m_DevKind = ipc ? 4 : 10;
    dev->m_bOnline = online;
    dev->m_LoginStatus = online ? 1 : 0;
    dev->m_ConnState = online ? 0 : 1;
    return dev;
}

QJsonObject recGroupObject(int id, const QString &name, int policy = 0, int canDel = 1)
{
    return QJsonObject{{QStringLiteral("Id"), id},
                       {QStringLiteral("Name"), name},
                       {QStringLiteral("Policy"), policy},
                       {QStringLiteral("CanDel"), canDel},
                       {QStringLiteral("Enabled"), 1},
                       {QStringLiteral("DetectType"), 0},
                       {QStringLiteral("AlarmKeep"), 7}};
}

QJsonObject recGroupsReply(const QJsonArray &groups, int count)
{
    QJsonObject data{{QStringLiteral("Result"), 0}, {QStringLiteral("Group"), groups}, {QStringLiteral("Count"), count}};
    return QJsonObject{{QStringLiteral("data"), data}};
}

QJsonObject recModelRow(const QString &channel, const QString &model, bool on)
{
    return QJsonObject{{QStringLiteral("channel"), channel},
                       {QStringLiteral("face_recognition"), model},
                       {QStringLiteral("face_detection"), QStringLiteral("D1")},
                       {QStringLiteral("enable_face_recognition"), on}};
}

QJsonObject recModelReply(const QJsonArray &rows, const QJsonValue &autoSelect = QJsonValue::Undefined)
{
    QJsonObject data{{QStringLiteral("rows"), rows}};
    if (!autoSelect.isUndefined())
        data.insert(QStringLiteral("auto_select_enable"), autoSelect);
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("data"), data}};
}

QString recCompact(const QJsonObject &obj)
{
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

} // namespace

class tst_ktRecognition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void modelSetBody_data();
    void modelSetBody();
    void nextGroupNumber_data();
    void nextGroupNumber();
    void groupModifyResult_data();
    void groupModifyResult();

    void deviceListFirstFillingAndRebuild();
    void sameNamesChooseLowerIdAndPageDecidesRequest();
    void switchingDevicesMovesTheReplyConnection();
    void replyDispatch_data();
    void replyDispatch();
    void waitDialogOpensOnceAndTimesOut();
    void modelPageOneModelRuleAndSave();
    void modelPageAutoSelectDisablesSwitches();
    void groupsReadFillsTableAndDeviceMap();
    void groupsWithoutDeviceTellAndSendNothing();
    void groupLimitAndAddName();
    void groupEditsReachDeviceOnlyWithSave();
    void closingPostsStopSearch();
    void replyLogCarriesNoPersonalData();
    void closingWithoutHttpApiStopsThroughTheHub();

private:
    ktRecognition *makeTab();
    void chooseDevice(const QString &name);
    QList<int> sentIndexes() const;

    std::unique_ptr<ktRecognition> m_tab;
    QList<DeviceIteminfo *> m_devices;
    QList<RecSentRequest> m_sent;
    QList<int> m_notices;
};

void tst_ktRecognition::initTestCase()
{
    ktRecognition::setDeviceSource([this]() { return m_devices; });
}

void tst_ktRecognition::cleanupTestCase()
{
    ktRecognition::setDeviceSource({});
}

void tst_ktRecognition::init()
{
    m_sent.clear();
    m_notices.clear();
}

void tst_ktRecognition::cleanup()
{
    m_tab.reset();
    qDeleteAll(m_devices);
    m_devices.clear();
}

ktRecognition *tst_ktRecognition::makeTab()
{
    m_tab = std::make_unique<ktRecognition>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    m_tab->setWaitRunner([](WaitingDialog *) {});
    m_tab->setRequestSender([this](DeviceIteminfo *dev, const QString &path, const QJsonObject &body, int index) {
        m_sent << RecSentRequest{dev, path, body, index};
    });
    return m_tab.get();
}

void tst_ktRecognition::chooseDevice(const QString &name)
{
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
}

QList<int> tst_ktRecognition::sentIndexes() const
{
    QList<int> out;
    for (const RecSentRequest &request : m_sent)
        out << request.index;
    return out;
}

void tst_ktRecognition::modelSetBody_data()
{
    QTest::addColumn<QList<bool>>("states");
    QTest::addColumn<bool>("autoShown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no rows") << QList<bool>{} << false << QStringLiteral("{\"data\":{\"rows\":[]},\"version\":\"1.0\"}");
    QTest::newRow("no rows, auto-select shown")
        << QList<bool>{} << true
        << QStringLiteral("{\"data\":{\"auto_select_enable\":true,\"rows\":[]},\"version\":\"1.0\"}");
    QTest::newRow("two rows")
        << QList<bool>{true, false} << false
        << QStringLiteral("{\"data\":{\"rows\":[{\"channel\":\"CH1\",\"enable_face_recognition\":true,"
                          "\"face_detection\":\"D\",\"face_recognition\":\"A\"},{\"channel\":\"CH2\","
                          "\"enable_face_recognition\":false,\"face_detection\":\"D\",\"face_recognition\":\"A\"}]},"
                          "\"version\":\"1.0\"}");
}

void tst_ktRecognition::modelSetBody()
{
    QFETCH(QList<bool>, states);
    QFETCH(bool, autoShown);
    QFETCH(QString, expected);
    std::vector<FaceModelConfigRow> records(states.size());
    QList<FaceModelConfigRow *> rows;
    for (int i = 0; i < states.size(); ++i) {
        records[i].channel = QStringLiteral("CH%1").arg(i + 1);
        records[i].face_recognition = QStringLiteral("A");
        records[i].face_detection = QStringLiteral("D");
        records[i].enable_face_recognition = states.at(i);
        rows << &records[i];
    }
    QCOMPARE(recCompact(ktRecognition::modelSetBody(rows, autoShown, true)), expected);
}

void tst_ktRecognition::nextGroupNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("expected");
    QTest::newRow("Group 1, Group 2") << QStringList{"Group 1", "Group 2"} << 3;
    QTest::newRow("Group 3 and another name") << QStringList{"Group 3", "Visitors"} << 4;
    QStringList fifteen;
    for (int k = 2; k <= 16; ++k)
        fifteen << QStringLiteral("Group %1").arg(k);
    QTest::newRow("Group 2 to Group 16") << fifteen << 1;
    QTest::newRow("text around the number blocks nothing") << QStringList{"My Group 3", "Group 3 staff"} << 3;
    QTest::newRow("lower case does not count") << QStringList{"group 3", "x"} << 3;
    QTest::newRow("empty table") << QStringList{} << 1;
    QTest::newRow("taken numbers skipped") << QStringList{"Group 2", "Group 3", "Group 4"} << 5;
}

void tst_ktRecognition::nextGroupNumber()
{
    QFETCH(QStringList, names);
    QFETCH(int, expected);
    QCOMPARE(ktRecognition::nextGroupNumber(names), expected);
}

void tst_ktRecognition::groupModifyResult_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<int>("notice");
    QTest::newRow("[0, 0]") << QJsonValue(QJsonArray{0, 0}) << 1281;
    QTest::newRow("[0, 3]") << QJsonValue(QJsonArray{0, 3}) << 1171;
    QTest::newRow("[]") << QJsonValue(QJsonArray{}) << 1171;
    QTest::newRow("a number") << QJsonValue(0) << 1171;
}

void tst_ktRecognition::groupModifyResult()
{
    QFETCH(QJsonValue, result);
    QFETCH(int, notice);
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_tab->SaveFaceGroupInfo();
    QVERIFY(m_tab->waitDialog() != nullptr);
    const QJsonObject reply{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Result"), result}}}};
    emit m_devices.first()->sendHttpObjSigCognition(ktRecognition::GroupModifyIndex, reply, 0);
    QCOMPARE(m_notices.last(), notice);
    QVERIFY(m_tab->waitDialog() == nullptr);
    // The groups are not read again after a save.
    QCOMPARE(sentIndexes(), (QList<int>{ktRecognition::ModelGetIndex, ktRecognition::GroupModifyIndex}));
}

void tst_ktRecognition::deviceListFirstFillingAndRebuild()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true)
              << recognitionDevice(2, QStringLiteral("B"), true, 1, false, false)
              << recognitionDevice(3, QStringLiteral("Cam"), true, 0, true, true)
              << recognitionDevice(4, QStringLiteral("Sdk"), true, 2, false, true)
              << recognitionDevice(5, QStringLiteral("Plain"), false, 0, false, true);
    makeTab();
    QListWidget *list = m_tab->form().m_pListGroup;
    const auto entries = [list]() {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            out << QStringLiteral("%1:%2").arg(item->text()).arg(item->data(Qt::UserRole).toInt());
            if (item->flags() != (Qt::ItemIsSelectable | Qt::ItemIsEnabled) || item->sizeHint().height() != 30)
                out << QStringLiteral("bad entry %1 %2").arg(int(item->flags())).arg(item->sizeHint().height());
        }
        return out;
    };
    // First filling: no IPC, never the SDK route, every entry online.
    QCOMPARE(entries(), (QStringList{"A:364", "B:364"}));
    // A rebuild lists the IPC and shows the login state.
    m_tab->updataDevLogin();
    QCOMPARE(entries(), (QStringList{"A:364", "B:379", "Cam:364"}));
    QVERIFY(m_sent.isEmpty());
}

void tst_ktRecognition::sameNamesChooseLowerIdAndPageDecidesRequest()
{
    m_devices << recognitionDevice(5, QStringLiteral("Same"), true, 0, false, true)
              << recognitionDevice(9, QStringLiteral("Same"), true, 0, false, true);
    makeTab();
    QListWidget *list = m_tab->form().m_pListGroup;
    QCOMPARE(list->count(), 2);
    // Either entry resolves to the device with the lower ID.
    m_tab->OnSingleClicked(list->item(1));
    QCOMPARE(m_tab->currentDevice(), m_devices.at(0));
    QCOMPARE(sentIndexes(), QList<int>{ktRecognition::ModelGetIndex});
    QCOMPARE(m_sent.first().path, QStringLiteral("/API/AI/Model/Get"));
    QCOMPARE(recCompact(m_sent.first().body), QStringLiteral("{\"version\":\"1.0\"}"));
    m_tab->stopWaitForDialg();

    // On the groups page the choice reads the groups; on the database page
    // nothing is sent and the list is hidden.
    m_sent.clear();
    QMetaObject::invokeMethod(m_tab->form().m_pBtnGroupPage, "click");
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), 1);
    m_tab->stopWaitForDialg();
    m_tab->OnSingleClicked(list->item(0));
    QCOMPARE(sentIndexes(), (QList<int>{ktRecognition::GroupGetIndex, ktRecognition::GroupGetIndex}));
    QCOMPARE(recCompact(m_sent.last().body),
             QStringLiteral("{\"data\":{\"DefaultVal\":0,\"SimpleInfo\":0,\"TypeFlags\":1,\"WithInternal\":0},"
                            "\"version\":\"1.0\"}"));
    m_tab->stopWaitForDialg();
    m_sent.clear();
    QMetaObject::invokeMethod(m_tab->form().m_pBtnUploadPage, "click");
    QVERIFY(m_tab->form().m_pListGroup->isHidden());
    m_tab->OnSingleClicked(list->item(0));
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_tab->form().m_pBtnUploadPage->property("selected").toBool());
    QVERIFY(!m_tab->form().m_pBtnGroupPage->property("selected").toBool());
}

void tst_ktRecognition::switchingDevicesMovesTheReplyConnection()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true)
              << recognitionDevice(2, QStringLiteral("B"), true, 0, false, true);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_tab->stopWaitForDialg();
    chooseDevice(QStringLiteral("B"));
    QVERIFY(m_tab->waitDialog() != nullptr);
    // A late answer of the old device is not taken; the new one's is.
    emit m_devices.at(0)->sendHttpObjSigCognition(ktRecognition::ModelGetIndex, QJsonObject(), 1);
    QVERIFY(m_notices.isEmpty());
    QVERIFY(m_tab->waitDialog() != nullptr);
    emit m_devices.at(1)->sendHttpObjSigCognition(ktRecognition::ModelGetIndex,
                                                   recModelReply(QJsonArray{recModelRow("CH1", "A", true)}), 0);
    QVERIFY(m_tab->waitDialog() == nullptr);
    QCOMPARE(m_tab->modelConfiguration()->rowCount(), 1);
}

void tst_ktRecognition::replyDispatch_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("res");
    QTest::addColumn<int>("notice");
    QTest::addColumn<QList<int>>("followUp");
    const QJsonObject refused{{QStringLiteral("result"), QStringLiteral("fail")}};
    const QJsonObject ok{{QStringLiteral("result"), QStringLiteral("success")}};
    const auto result = [](int r) {
        return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Result"), r}}}};
    };
    QTest::newRow("unreadable body") << 85 << QJsonObject{{QStringLiteral("x"), 1}} << 1 << 1515 << QList<int>{};
    QTest::newRow("time-out, empty object") << 79 << QJsonObject() << 2 << 1515 << QList<int>{};
    QTest::newRow("empty object, res 0") << 78 << QJsonObject() << 0 << 1515 << QList<int>{};
    QTest::newRow("res 2 with a body") << 78 << ok << 2 << 1517 << QList<int>{};
    QTest::newRow("model read refused") << 78 << refused << 0 << 1527 << QList<int>{};
    QTest::newRow("model saved") << 79 << ok << 0 << 1281 << QList<int>{};
    QTest::newRow("model save refused") << 79 << refused << 0 << 1171 << QList<int>{};
    QTest::newRow("groups read refused") << 85 << result(5) << 0 << 1527 << QList<int>{};
    QTest::newRow("groups read without data") << 85 << ok << 0 << 1527 << QList<int>{};
    QTest::newRow("add refused") << 86 << result(1) << 0 << 1529 << QList<int>{};
    QTest::newRow("add accepted reads again") << 86 << result(0) << 0 << 0 << QList<int>{85};
    QTest::newRow("remove refused") << 88 << result(2) << 0 << 1528 << QList<int>{};
    QTest::newRow("remove accepted reads again") << 88 << result(0) << 0 << 0 << QList<int>{85};
    QTest::newRow("unknown index ignored") << 84 << ok << 0 << 0 << QList<int>{};
}

void tst_ktRecognition::replyDispatch()
{
    QFETCH(int, index);
    QFETCH(QJsonObject, reply);
    QFETCH(int, res);
    QFETCH(int, notice);
    QFETCH(QList<int>, followUp);
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    QVERIFY(m_tab->waitDialog() != nullptr);
    m_sent.clear();
    emit m_devices.first()->sendHttpObjSigCognition(index, reply, res);
    QCOMPARE(m_notices, notice == 0 ? QList<int>{} : QList<int>{notice});
    QCOMPARE(sentIndexes(), followUp);
    // The chain's last handler closed the wait; a follow-up keeps it up.
    const bool waiting = !followUp.isEmpty() || index == 84;
    QCOMPARE(m_tab->waitDialog() != nullptr, waiting);
}

void tst_ktRecognition::waitDialogOpensOnceAndTimesOut()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    int runs = 0;
    m_tab->setWaitRunner([&runs](WaitingDialog *) { ++runs; });
    m_tab->setWaitMs(TestTimeScale::ms(60000));
    chooseDevice(QStringLiteral("A"));
    WaitingDialog *first = m_tab->waitDialog();
    QVERIFY(first != nullptr);
    QVERIFY(m_tab->waitTimer()->isActive());
    const int remaining = m_tab->waitTimer()->remainingTime();
    m_tab->OnBtnModelRefreshClick();
    QCOMPARE(m_tab->waitDialog(), first);
    QCOMPARE(runs, 1);
    // Not restarted: the second request finds the time-out already running.
    QVERIFY(m_tab->waitTimer()->remainingTime() <= remaining);
    m_tab->stopWaitForDialg();

    QVERIFY(m_notices.isEmpty());

    // A reply that never comes: the time-out closes the dialog and says the
    // device did not answer, once; the reply that comes later changes nothing.
    m_tab->setWaitMs(TestTimeScale::ms(50));
    m_tab->OnBtnModelRefreshClick();
    QPointer<WaitingDialog> dialog = m_tab->waitDialog();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(m_tab->waitDialog() == nullptr, TestTimeScale::ms(5000));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), TestTimeScale::ms(5000));
    QCOMPARE(m_notices, QList<int>{2031});
    m_tab->recHttpResp(ktRecognition::ModelGetIndex, QJsonObject(), 1);
    QCOMPARE(m_notices, QList<int>{2031});
    m_notices.clear();

    // The device goes while the page waits: the wait ends at once.
    m_tab->setWaitMs(TestTimeScale::ms(60000));
    m_tab->OnBtnModelRefreshClick();
    QVERIFY(m_tab->waitDialog() != nullptr);
    DeviceIteminfo *device = m_devices.first();
    device->m_LoginStatus = 0;
    emit device->sendConnectStatus(1, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_tab->waitDialog() == nullptr, TestTimeScale::ms(5000));
    QCOMPARE(m_notices, QList<int>{2030});
}

void tst_ktRecognition::modelPageOneModelRuleAndSave()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    m_tab->show();
    chooseDevice(QStringLiteral("A"));
    emit m_devices.first()->sendHttpObjSigCognition(
        ktRecognition::ModelGetIndex,
        recModelReply(QJsonArray{recModelRow("CH1", "A", false), recModelRow("CH2", "A", false), recModelRow("CH3", "B", false)}),
        0);
    QVERIFY(m_tab->form().m_pBtnModelSave->isEnabled());
    QVERIFY(m_tab->form().m_pBtnAutoSelect->isHidden());
    QList<KTAlarmConfigBtn *> switches = m_tab->modelDelegate()->switches();
    QCOMPARE(switches.size(), 3);
    const auto states = [&switches]() {
        QList<bool> out;
        for (KTAlarmConfigBtn *btn : switches)
            out << btn->getStatus();
        return out;
    };
    const auto bodyStates = [this]() {
        QList<bool> out;
        for (const QJsonValue &row : m_sent.last().body.value("data").toObject().value("rows").toArray())
            out << row.toObject().value("enable_face_recognition").toBool();
        return out;
    };
    switches.at(0)->setStatus(true);
    QCOMPARE(states(), (QList<bool>{true, true, false}));
    m_sent.clear();
    m_tab->OnBtnSaveClick();
    QCOMPARE(sentIndexes(), QList<int>{ktRecognition::ModelSetIndex});
    QCOMPARE(m_sent.last().path, QStringLiteral("/API/AI/Model/Set"));
    QCOMPARE(bodyStates(), (QList<bool>{true, true, false}));
    QVERIFY(!m_sent.last().body.value("data").toObject().contains("auto_select_enable"));
    emit m_devices.first()->sendHttpObjSigCognition(ktRecognition::ModelSetIndex,
                                                    QJsonObject{{"result", "success"}}, 0);
    QCOMPARE(m_notices.last(), 1281);

    // Switching channel 3 on switches the two others off; switching it off
    // changes no other switch.
    switches.at(2)->setStatus(true);
    QCOMPARE(states(), (QList<bool>{false, false, true}));
    switches.at(2)->setStatus(false);
    QCOMPARE(states(), (QList<bool>{false, false, false}));
    m_tab->OnBtnSaveClick();
    QCOMPARE(bodyStates(), (QList<bool>{false, false, false}));
    m_tab->stopWaitForDialg();

    // A reload replaces the switches: the old ones leave the list.
    QPointer<KTAlarmConfigBtn> old = switches.at(0);
    m_tab->OnBtnModelRefreshClick();
    emit m_devices.first()->sendHttpObjSigCognition(ktRecognition::ModelGetIndex,
                                                    recModelReply(QJsonArray{recModelRow("CH1", "C", true)}), 0);
    QTRY_VERIFY(old.isNull());
    QCOMPARE(m_tab->modelDelegate()->switches().size(), 1);
    QVERIFY(m_tab->modelDelegate()->switches().first()->getStatus());

    // A read without rows leaves the table empty; saving tells so and still
    // sends the empty rows.
    m_tab->OnBtnModelRefreshClick();
    emit m_devices.first()->sendHttpObjSigCognition(ktRecognition::ModelGetIndex, recModelReply(QJsonArray{}), 0);
    m_notices.clear();
    m_tab->OnBtnSaveClick();
    QCOMPARE(m_notices, QList<int>{1553});
    QCOMPARE(recCompact(m_sent.last().body), QStringLiteral("{\"data\":{\"rows\":[]},\"version\":\"1.0\"}"));
    m_tab->stopWaitForDialg();
}

void tst_ktRecognition::modelPageAutoSelectDisablesSwitches()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    m_tab->show();
    chooseDevice(QStringLiteral("A"));
    emit m_devices.first()->sendHttpObjSigCognition(
        ktRecognition::ModelGetIndex,
        recModelReply(QJsonArray{recModelRow("CH1", "A", false), recModelRow("CH2", "B", false), recModelRow("CH3", "B", true)},
                   true),
        0);
    QVERIFY(!m_tab->form().m_pBtnAutoSelect->isHidden());
    QVERIFY(!m_tab->form().m_plabAutoSelect->isHidden());
    QVERIFY(m_tab->form().m_pBtnAutoSelect->getStatus());
    const QList<KTAlarmConfigBtn *> switches = m_tab->modelDelegate()->switches();
    QCOMPARE(switches.size(), 3);
    for (KTAlarmConfigBtn *btn : switches)
        QVERIFY(!btn->isEnabled());
    m_tab->form().m_pBtnAutoSelect->setStatus(false);
    for (KTAlarmConfigBtn *btn : switches)
        QVERIFY(btn->isEnabled());
    m_tab->OnBtnSaveClick();
    QCOMPARE(m_sent.last().body.value("data").toObject().value("auto_select_enable"), QJsonValue(false));
    m_tab->stopWaitForDialg();
    // Choosing the device again hides the auto-select row until a reply.
    chooseDevice(QStringLiteral("A"));
    QVERIFY(m_tab->form().m_pBtnAutoSelect->isHidden());
    QCOMPARE(m_tab->modelConfiguration()->rowCount(), 0);
    m_tab->stopWaitForDialg();
}

void tst_ktRecognition::groupsReadFillsTableAndDeviceMap()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    DeviceIteminfo *dev = m_devices.first();
    dev->faceGroups.insert(99, recGroupObject(99, QStringLiteral("Old")));
    chooseDevice(QStringLiteral("A"));
    m_tab->stopWaitForDialg();
    m_tab->showGroupPage();
    QVERIFY(!m_tab->form().m_pBtnAdd->isEnabled());
    // "Count" says five, the array holds two: the table takes two.
    const QJsonArray groups{recGroupObject(1, QStringLiteral("Stranger"), 2, 0), recGroupObject(7, QStringLiteral("VIP"))};
    emit dev->sendHttpObjSigCognition(ktRecognition::GroupGetIndex, recGroupsReply(groups, 5), 0);
    QCOMPARE(m_notices, QList<int>{212});
    QVERIFY(m_tab->form().m_pBtnAdd->isEnabled());
    QVERIFY(m_tab->waitDialog() == nullptr);
    QCOMPARE(m_tab->groupsModel()->rowCount(), 2);
    // The names read show plainly, none of them selected.
    for (int row = 0; row < 2; ++row) {
        const auto *name = qobject_cast<QLineEdit *>(m_tab->form().m_pFaceView->indexWidget(
            m_tab->groupsModel()->index(row, KTFaceGroupsDelegate::NameColumn)));
        QVERIFY(name != nullptr);
        QVERIFY2(!name->hasSelectedText(), qPrintable(name->text()));
    }
    QCOMPARE(dev->faceGroups.keys(), (QList<qint64>{1, 7}));
    QCOMPARE(dev->faceGroups.value(7).value("Name").toString(), QStringLiteral("VIP"));
    // A save sends the two groups with every key the device gave.
    m_tab->SaveFaceGroupInfo();
    const QJsonArray saved = m_sent.last().body.value("data").toObject().value("Group").toArray();
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(1).toObject(), groups.at(1).toObject());
    m_tab->stopWaitForDialg();

    // A read that the device refuses leaves the table empty and the buttons off.
    m_tab->GetFaceGroupsInfo();
    emit dev->sendHttpObjSigCognition(ktRecognition::GroupGetIndex,
                                      QJsonObject{{"data", QJsonObject{{"Result", 3}}}}, 0);
    QCOMPARE(m_notices.last(), 1527);
    QCOMPARE(m_tab->groupsModel()->rowCount(), 0);
    QVERIFY(!m_tab->form().m_pBtnSaveGroupInfo->isEnabled());
}

void tst_ktRecognition::groupsWithoutDeviceTellAndSendNothing()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, false);
    makeTab();
    m_tab->showGroupPage();
    m_tab->AddFaceGroupforDev();
    m_tab->SaveFaceGroupInfo();
    m_tab->DeleteFaceGroupInfo(3);
    QCOMPARE(m_notices, (QList<int>{485, 485, 485, 485}));
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_tab->waitDialog() == nullptr);

    // A device that is not logged in: 1310 for each, nothing sent.
    m_notices.clear();
    chooseDevice(QStringLiteral("A"));
    m_tab->AddFaceGroupforDev();
    m_tab->SaveFaceGroupInfo();
    m_tab->DeleteFaceGroupInfo(3);
    m_tab->requestModelConfig();
    QCOMPARE(m_notices, (QList<int>{1310, 1310, 1310, 1310, 1310}));
    QVERIFY(m_sent.isEmpty());
}

void tst_ktRecognition::groupLimitAndAddName()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_tab->stopWaitForDialg();
    m_tab->showGroupPage();
    DeviceIteminfo *dev = m_devices.first();
    emit dev->sendHttpObjSigCognition(
        ktRecognition::GroupGetIndex,
        recGroupsReply(QJsonArray{recGroupObject(1, QStringLiteral("Group 1")), recGroupObject(2, QStringLiteral("Group 2"))}, 2),
        0);
    m_sent.clear();
    m_tab->AddFaceGroupforDev();
    QCOMPARE(sentIndexes(), QList<int>{ktRecognition::GroupAddIndex});
    QCOMPARE(m_sent.last().path, QStringLiteral("/API/AI/FDGroup/Add"));
    QCOMPARE(recCompact(m_sent.last().body),
             QStringLiteral("{\"data\":{\"Group\":[{\"DetectType\":0,\"Name\":\"Group 3\"}]},\"version\":\"1.0\"}"));
    m_tab->stopWaitForDialg();

    QJsonArray sixteen;
    for (int k = 1; k <= 16; ++k)
        sixteen.append(recGroupObject(k, QStringLiteral("G%1").arg(k)));
    m_tab->GetFaceGroupsInfo();
    emit dev->sendHttpObjSigCognition(ktRecognition::GroupGetIndex, recGroupsReply(sixteen, 16), 0);
    m_sent.clear();
    m_notices.clear();
    m_tab->AddFaceGroupforDev();
    QCOMPARE(m_notices, QList<int>{1552});
    QVERIFY(m_sent.isEmpty());
}

void tst_ktRecognition::groupEditsReachDeviceOnlyWithSave()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    m_tab->resize(1000, 600);
    m_tab->show();
    chooseDevice(QStringLiteral("A"));
    m_tab->stopWaitForDialg();
    m_tab->showGroupPage();
    emit m_devices.first()->sendHttpObjSigCognition(
        ktRecognition::GroupGetIndex,
        recGroupsReply(QJsonArray{recGroupObject(1, QStringLiteral("Stranger"), 2, 0), recGroupObject(7, QStringLiteral("VIP"), 1)},
                    2),
        0);
    m_sent.clear();
    KTFaceGroupsConfigModel *model = m_tab->groupsModel();
    QTableView *view = m_tab->form().m_pFaceView;
    // The enabled switch is a persistent editor that writes "Enabled" at once.
    auto *enabled = qobject_cast<KTAlarmConfigBtn *>(view->indexWidget(model->index(1, 4)));
    QVERIFY(enabled != nullptr);
    QVERIFY(enabled->getStatus());
    enabled->setStatus(false);
    QCOMPARE(model->index(1, 0).data(KTFaceGroupsConfigModel::EnabledRole).toInt(), 0);
    // Rename through the model and a policy click on the deletable group.
    QVERIFY(model->setData(model->index(1, 1), QStringLiteral("Staff"), Qt::EditRole));
    const QRect square = view->visualRect(model->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, square.center());
    QCOMPARE(model->index(1, 0).data(KTFaceGroupsConfigModel::PolicyRole).toInt(), 0);
    // The stranger group cannot be deleted: its square ignores clicks.
    const QRect strangerSquare = view->visualRect(model->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, strangerSquare.center());
    QCOMPARE(model->index(0, 0).data(KTFaceGroupsConfigModel::PolicyRole).toInt(), 2);
    QVERIFY(m_sent.isEmpty());

    m_tab->SaveFaceGroupInfo();
    QCOMPARE(m_sent.last().path, QStringLiteral("/API/AI/FDGroup/Modify"));
    const QJsonObject saved = m_sent.last().body.value("data").toObject().value("Group").toArray().at(1).toObject();
    QCOMPARE(saved.value("Name").toString(), QStringLiteral("Staff"));
    QCOMPARE(saved.value("Policy").toInt(), 0);
    QCOMPARE(saved.value("Enabled").toInt(), 0);
    QCOMPARE(saved.value("AlarmKeep").toInt(), 7);
    m_tab->stopWaitForDialg();

    // The edit button opens the group face editor titled with the group's
    // name; the stranger group (policy 2) has none.
    QStringList opened;
    m_tab->setDialogRunner([&opened](QWidget *content, const QString &title) {
        opened << QStringLiteral("%1:%2").arg(QLatin1String(content->metaObject()->className()), title);
        return 0;
    });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(model->index(0, 3)).center());
    QVERIFY(opened.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(model->index(1, 3)).center());
    QCOMPARE(opened, QStringList{"ktChangeGroupFace:Staff"});

    // The delete button of the deletable row removes its group.
    m_sent.clear();
    const QRect del = view->visualRect(model->index(1, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, del.center());
    QCOMPARE(sentIndexes(), QList<int>{ktRecognition::GroupRemoveIndex});
    QCOMPARE(recCompact(m_sent.last().body),
             QStringLiteral("{\"data\":{\"Group\":[{\"Id\":7}]},\"version\":\"1.0\"}"));
    m_tab->stopWaitForDialg();
}

void tst_ktRecognition::closingPostsStopSearch()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 1, false, true);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_tab->stopWaitForDialg();
    m_sent.clear();
    m_tab.reset();
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().dev, m_devices.first());
    QCOMPARE(m_sent.first().path, QStringLiteral("/API/AI/SnapedFaces/StopSearch"));
    QCOMPARE(recCompact(m_sent.first().body),
             QStringLiteral("{\"data\":{\"Engine\":[0,1],\"MsgId\":\"Zelvo\"},\"msgType\":\"AI_stopSearchSnapedFaces\"}"));
}

void tst_ktRecognition::replyLogCarriesNoPersonalData()
{
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    QJsonObject group = recGroupObject(7, QStringLiteral("Jane Q Doe"));
    group.insert(QStringLiteral("IdCode"), QStringLiteral("X1234567"));
    group.insert(QStringLiteral("Phone"), QStringLiteral("5550199"));
    QStringList lines;
    {
        LogCapture capture(LogCapture::Everything);
        emit m_devices.first()->sendHttpObjSigCognition(ktRecognition::GroupGetIndex,
                                                        recGroupsReply(QJsonArray{group}, 1), 0);
        lines = LogCapture::lines();
    }
    const QString all = lines.join(QLatin1Char('\n'));
    for (const char *secret : {"Jane Q Doe", "X1234567", "5550199"})
        QVERIFY2(!all.contains(QLatin1String(secret)), secret);
    // What the line does tell: which request was answered, and how.
    const QStringList replyLines = lines.filter(QStringLiteral("ktRecognition::recHttpResp"));
    QCOMPARE(replyLines.size(), 1);
    QVERIFY2(replyLines.first().contains(QString::number(ktRecognition::GroupGetIndex))
                 && replyLines.first().contains(QStringLiteral("Result 0")),
             qPrintable(replyLines.first()));
}

void tst_ktRecognition::closingWithoutHttpApiStopsThroughTheHub()
{
    // A device without HTTP API mode is never listed, but may still be the
    // current device when a rebuild found its scheme undetermined again.
    m_devices << recognitionDevice(1, QStringLiteral("A"), true, 0, false, true);
    DeviceIteminfo *dev = m_devices.first();
    auto *conn = new RecognitionStopDevice;
    dev->m_conn = conn;
    dev->m_FaceParamSession = reinterpret_cast<void *>(quintptr(0x53));
    dev->m_FaceOperate = new FaceOperateObj(dev, dev);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_tab->stopWaitForDialg();
    dev->m_IsHttps = 2;
    m_sent.clear();
    m_tab.reset();
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(conn->sent.size(), 1);
    const QJsonObject envelope = QJsonDocument::fromJson(conn->sent.first()).object();
    QCOMPARE(envelope.value("msgType").toString(), QStringLiteral("AI_stopSearchSnapedFaces"));
    QCOMPARE(envelope.value("data").toObject().value("Engine").toArray(), (QJsonArray{0, 1}));
    dev->m_conn = nullptr;
    delete conn;
}

QTEST_MAIN(tst_ktRecognition)
#include "tst_ktrecognition.moc"
