// Device management against a simulated 16-channel recorder on 127.0.0.1, as
// the operator does it on the device table: the recorder is added through the
// add dialog and logs in with its group and channels; duplicates and bad
// entries are refused with their texts; a modify with new credentials logs it
// out and in again under its new name; a blocked recorder shows as blocked and
// logs in again on reconnect; a dropped recorder that refuses logins for two
// seconds comes back by itself; one channel goes offline and back alone; a
// restarted client loads and logs the recorder in; deletion removes nodes,
// rows and the device's login.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "devices/ktequipmentdelegate.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/ktdatabase.h"
#include "support/testtimescale.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "devicetableclient.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"

#include <functional>

namespace DeviceManagementTest {

// The simulated recorder is started with these same passwords, so the logins of the add and modify
// tests depend on both sides using the constants.
const char kAdminPassword[] = "Record#2024";
const char kViewerPassword[] = "Viewer#2024";
const char kName[] = "Warehouse NVR";

using Entry = DeviceAddEntry;
using BaseQueries::count;

// A query without rows gives an empty string instead of failing, so a comparison that polls can
// start before the row has been written.
QString text(const QString &sql)
{
    const QVariantList values = BaseQueries::column(sql);
    return values.isEmpty() ? QString() : values.first().toString();
}

// The rows a proxy of the given filter type shows below a source index.
int shownRows(ktTreeModelProxy &proxy, const QModelIndex &sourceParent)
{
    // A source index that the proxy filters out maps to an invalid index, and the row count of
    // that is the count of the top level. The caller therefore checks the mapped index before it
    // trusts the number.
    return proxy.rowCount(proxy.mapFromSource(sourceParent));
}

} // namespace DeviceManagementTest

class tst_DeviceManagementDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs the slots in the order of their declaration, and from here on they share one
    // recorder. This one adds it and sets m_deviceId, the modify test gives it the name the
    // restart test expects, and the last one deletes it. Moving a slot changes what the next ones
    // find.
    void addedRecorderLogsInWithItsChannels();
    void refusals_data();
    void refusals();
    void modifyLogsInAgainUnderNewNameAndCredentials();
    void oneChannelGoesOfflineAlone();
    void blockedRecorderReconnects();
    void droppedRecorderComesBackByItself();
    void restartedClientLogsTheRecorderIn();
    void deleteRemovesNodesRowsAndLogin();

private:
    // The recorder is looked up by its id on each call, so no pointer is kept across a restart or
    // a deletion. It is null when the model has no such device.
    DeviceIteminfo *recorder() const;
    int recorderRow() const;
    QList<ktChannelData *> channels() const;
    ktGroupData *group() const;
    // This is the number of sessions open now: it falls to 0 when the client stops.
    // loginAttempts() below is a running total, so tests compare it with a value noted earlier.
    int logins() { return m_devsim.control({{"cmd", "sessions"}, {"device", "nvr16"}}).value("logins").toInt(); }
    int loginAttempts()
    {
        return m_devsim.control({{"cmd", "sessions"}, {"device", "nvr16"}}).value("login_attempts").toInt();
    }
    void startClient();
    void stopClient();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceTableClient m_client;
    // The page comes from m_client and is null between stopClient() and the next startClient().
    widget_device_table *m_page = nullptr;
    QStringList m_titles;
    // Each test sets its own answer before it opens a dialog. The lambdas may refer to locals of
    // their test, so an answer must not be used once that test has returned.
    std::function<int(QWidget *, QObject **)> m_answer;
    // The id is stored when the recorder is added and stays valid over the client restart, because
    // the device is loaded from the database under the same id.
    qulonglong m_deviceId = 0;
};

void tst_DeviceManagementDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The library's pause between login attempts, short: a device that comes
    // back is logged in again at once.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The refusal tests compare messages with this table. If it had not loaded, empty texts would
    // be compared with empty texts and prove nothing.
    QVERIFY(!LanguageTable::text(596).isEmpty());
    DeviceTableClient::openHome(m_dir.path(), {QStringLiteral("admin"), QStringLiteral("operator")});
    // A failed check inside a helper returns from that helper alone, so the caller has to ask for
    // the failure and leave by itself.
    if (QTest::currentTestFailed())
        return;

    // The second user exists for the modify test, which changes the login from admin to viewer.
    // The id "nvr16" is the name that later control commands use.
    const QJsonObject nvr{{"id", "nvr16"},
                          {"class", "nvr"},
                          {"channels", 16},
                          {"http_port", -1},
                          {"users", QJsonArray{DevsimProcess::user("admin", DeviceManagementTest::kAdminPassword),
                                               DevsimProcess::user("viewer", DeviceManagementTest::kViewerPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr}}}), qPrintable(m_devsim.errorText()));
    // The simulator must already be running, since the add test asks it for the port and expects a
    // login on the first attempt.
    startClient();
}

void tst_DeviceManagementDevsim::startClient()
{
    m_client.start();
    if (QTest::currentTestFailed())
        return;
    // A restarted client has to be asked for its page again, and the dialog runner is installed on
    // that page each time.
    m_page = m_client.page();
    // The runner stands in for a modal dialog: it notes the title, then lets m_answer work on the
    // content and return the result code. Without an answer it returns -1, which counts as
    // cancelled.
    m_page->setDialogRunner([this](QWidget *content, const QString &title, QObject **result) {
        m_titles << title;
        return m_answer ? m_answer(content, result) : -1;
    });
    m_page->show();
}

void tst_DeviceManagementDevsim::stopClient()
{
    // The client is stopped first and the pointer cleared after it, so that no later code uses a
    // page of the stopped client.
    m_client.stop();
    m_page = nullptr;
}

void tst_DeviceManagementDevsim::cleanupTestCase()
{
    stopClient();
}

DeviceIteminfo *tst_DeviceManagementDevsim::recorder() const
{
    return DeviceTableClient::device(m_deviceId);
}

int tst_DeviceManagementDevsim::recorderRow() const
{
    return DeviceTableClient::row(m_deviceId);
}

QList<ktChannelData *> tst_DeviceManagementDevsim::channels() const
{
    QList<ktChannelData *> list;
    Model_ServiceLocator::getTreeModel()->findChannelsOfDevice(m_deviceId, list, -1);
    return list;
}

ktGroupData *tst_DeviceManagementDevsim::group() const
{
    DeviceIteminfo *device = recorder();
    // Without a recorder there is no group id to look up, so the result is null. Tests that use
    // group() directly rely on the recorder being there.
    return device != nullptr ? Model_ServiceLocator::getTreeModel()->findGroup(static_cast<qulonglong>(device->GroupID))
                             : nullptr;
}

void tst_DeviceManagementDevsim::addedRecorderLogsInWithItsChannels()
{
    using namespace DeviceManagementTest;
    // The entry is captured by reference, which holds because addDevice() runs the dialog before
    // it returns. The port is read from the simulator and not fixed.
    const Entry entry{kName, QStringLiteral("127.0.0.1"), QString::number(m_devsim.devicePort("nvr16")),
                      QStringLiteral("admin"), QString::fromLatin1(kAdminPassword)};
    m_answer = [&entry](QWidget *content, QObject **result) {
        return DeviceTableClient::addThroughForm(content, result, entry);
    };
    m_page->addDevice();
    QCOMPARE(m_titles, QStringList{LanguageTable::text(511)});

    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    QTRY_COMPARE_WITH_TIMEOUT(devices->deviceList().size(), 1, TestTimeScale::ms(60000));
    // The id is taken from the model once the device is listed. Before this line recorder() has no
    // valid id to search for.
    m_deviceId = devices->deviceAt(0)->ID;
    // Both conditions are polled together: a status of 1 alone would not say that the device is
    // also marked online.
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    QCOMPARE(logins(), 1);
    // One attempt for one login means that the add led to a single login, without a retry or a
    // second one in parallel.
    QCOMPARE(loginAttempts(), 1);
    QCOMPARE(KTEquipmentDelegate::statusIcon(recorder()->m_bOnline, recorder()->m_bFirstLogin,
                                             recorder()->m_LoginStatus),
             KTEquipmentDelegate::OnlineIcon);

    // The group and the 16 channels the recorder reported, online, in the
    // tree the device pages show.
    QTRY_COMPARE_WITH_TIMEOUT(channels().size(), 16, TestTimeScale::ms(60000));
    // This check ends the test before the next lines use the group's name and state.
    QVERIFY(group() != nullptr);
    QCOMPARE(group()->name(), QString::fromLatin1(kName));
    // State 0 is the online group.
    QTRY_COMPARE_WITH_TIMEOUT(group()->m_state, 0, TestTimeScale::ms(60000));
    for (ktChannelData *channel : channels())
        QTRY_VERIFY_WITH_TIMEOUT(channel->m_online, TestTimeScale::ms(60000));
    // The proxy is local to the test and reads the shared tree, so it shows the rows a device page
    // would get from the same source without opening such a page.
    ktTreeModelProxy proxy(1);
    proxy.setSourceModel(Model_ServiceLocator::getTreeModel());
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    proxy.refilter();
    const QModelIndex groupIndex = group()->m_modelIndex;
    QVERIFY(proxy.mapFromSource(groupIndex).isValid());
    QCOMPARE(shownRows(proxy, groupIndex), 16);

    // The stored rows: device, group, channels, their rights for both
    // accounts and six alarm defaults each.
    const QString id = QString::number(m_deviceId);
    // The device and group rows are compared at once. The channel, right and alarm rows are
    // polled, so they may still be written after the login.
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TDevice"), 1);
    QCOMPARE(text("SELECT Name FROM TGroup WHERE ID = " + QString::number(recorder()->GroupID)),
             QString::fromLatin1(kName));
    QTRY_COMPARE_WITH_TIMEOUT(count("base", "SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = " + id), 16, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(
        count("base", "SELECT COUNT(DISTINCT r.GroupChannelID) FROM TChannelRight r JOIN TGroupChannel c "
                      "ON c.ID = r.GroupChannelID WHERE c.DeviceID = " + id),
        16, TestTimeScale::ms(60000));
    // The alarm table is queried by channel id, so the ids are collected from the tree. DISTINCT
    // then counts channels and not rows: six defaults for each of 16 channels are 96 rows but
    // count as 16.
    QStringList channelIds;
    for (ktChannelData *channel : channels())
        channelIds << QString::number(channel->m_id);
    QTRY_COMPARE_WITH_TIMEOUT(count("Alarm", "SELECT COUNT(DISTINCT ChannelID) FROM TChannelAlarmConfig WHERE "
                                             "ChannelID IN (" + channelIds.join(',') + ")"),
                              16, TestTimeScale::ms(60000));
}

void tst_DeviceManagementDevsim::refusals_data()
{
    using DeviceManagementTest::Entry;
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("message");
    // The rows are built when the refusals are about to run, after the add test, so the port
    // matches that of the recorder already configured.
    const QString port = QString::number(m_devsim.devicePort("nvr16"));
    const QString owner = QString::fromLatin1(DeviceManagementTest::kName);
    // The message starts with the name of the device that holds the address, followed by text 596,
    // so the expected text is the owner's name and not "Dock".
    QTest::newRow("same address under another name 596") << Entry{"Dock", "127.0.0.1", port, "admin", "x"}
                                                          << owner + LanguageTable::text(596);
    QTest::newRow("used name 595") << Entry{owner, "127.0.0.2", port, "admin", "x"} << LanguageTable::text(595);
    QTest::newRow("apostrophe 594") << Entry{"Dock's", "127.0.0.2", port, "admin", "x"} << LanguageTable::text(594);
    QTest::newRow("empty name 590") << Entry{"", "127.0.0.2", port, "admin", "x"} << LanguageTable::text(590);
    QTest::newRow("empty address 591") << Entry{"Dock", "", port, "admin", "x"} << LanguageTable::text(591);
    QTest::newRow("empty user 593") << Entry{"Dock", "127.0.0.2", port, "", "x"} << LanguageTable::text(593);
}

void tst_DeviceManagementDevsim::refusals()
{
    using namespace DeviceManagementTest;
    QFETCH(Entry, entry);
    QFETCH(QString, message);
    QString shown;
    // The message is read while the form is still open in the callback. Returning -1 then closes
    // the dialog as cancelled, since a refused form has nothing to hand over.
    m_answer = [&](QWidget *content, QObject **) {
        auto *form = qobject_cast<Widget_Device_Add *>(content);
        DeviceTableClient::fill(form, entry);
        form->addDevice();
        shown = form->lastMessage();
        return -1;
    };
    // The count is noted before the dialog so that the last line can show that no refused entry
    // reached the recorder as a login attempt.
    const int attempts = loginAttempts();
    m_page->addDevice();
    QCOMPARE(shown, message);
    QCOMPARE(Model_ServiceLocator::getEquipmentModel()->deviceList().size(), 1);
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TDevice"), 1);
    QCOMPARE(loginAttempts(), attempts);
}

void tst_DeviceManagementDevsim::modifyLogsInAgainUnderNewNameAndCredentials()
{
    using namespace DeviceManagementTest;
    // The recorder must be logged in beforehand, otherwise the login seen below could be the first
    // one and not the result of the change.
    QVERIFY(recorder() != nullptr && recorder()->m_LoginStatus == 1);
    const int attempts = loginAttempts();
    // The address and port are left as the form shows them, so the same recorder is changed and
    // what differs is the name, user and password.
    m_answer = [](QWidget *content, QObject **result) {
        auto *form = qobject_cast<Widget_Device_Add *>(content);
        form->m_pDeviceName->setText(QStringLiteral("Dock NVR"));
        form->m_pUserName->setText(QStringLiteral("viewer"));
        form->m_plinepassword->setText(QString::fromLatin1(kViewerPassword));
        return DeviceTableClient::pressAdd(form, result);
    };
    m_page->ModifyInfo(recorderRow());
    QCOMPARE(m_titles.last(), LanguageTable::text(613));
    // The device object carries the new values as soon as the dialog is done. The new login
    // follows later and is polled.
    QCOMPARE(recorder()->Name, QStringLiteral("Dock NVR"));
    QCOMPARE(recorder()->User, QStringLiteral("viewer"));
    // Logged out and in again with the new credentials.
    QTRY_VERIFY_WITH_TIMEOUT(loginAttempts() > attempts, TestTimeScale::ms(60000));
    // The attempt count had to rise first, because the status may still be that of the old login
    // and this wait would pass at once.
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    // The old session may still be closing when the new one is up, so the count is polled until
    // one is left.
    QTRY_COMPARE_WITH_TIMEOUT(logins(), 1, TestTimeScale::ms(60000));
    // The group node and its record take the name.
    QCOMPARE(group()->name(), QStringLiteral("Dock NVR"));
    QTRY_COMPARE_WITH_TIMEOUT(text("SELECT Name FROM TGroup WHERE ID = " + QString::number(recorder()->GroupID)),
                              QStringLiteral("Dock NVR"), TestTimeScale::ms(60000));
    QCOMPARE(text("SELECT Name FROM TDevice WHERE ID = " + QString::number(m_deviceId)), QStringLiteral("Dock NVR"));
    // The count is still 16 after the second login, so the channels reported again were matched to
    // those present and not added twice.
    QCOMPARE(channels().size(), 16);
}

void tst_DeviceManagementDevsim::oneChannelGoesOfflineAlone()
{
    QTRY_VERIFY_WITH_TIMEOUT(channels().size() == 16 && channels().at(5)->m_online, TestTimeScale::ms(60000));
    // An empty reply means that the simulator did not carry out the command, so the test stops
    // here and does not wait in vain.
    QVERIFY(!m_devsim.setChannel("nvr16", 5, QJsonObject{{"online", false}}).isEmpty());
    ktChannelData *five = nullptr;
    // The channel is found by its number and not by its place in the list, so the comparison does
    // not depend on the order of the tree.
    for (ktChannelData *channel : channels())
        five = channel->m_channelNo == 5 ? channel : five;
    QVERIFY(five != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!five->m_online, TestTimeScale::ms(60000));
    // This expects false for channel 5 and true for the other 15 in one comparison, so a neighbour
    // that went offline too would fail it.
    for (ktChannelData *channel : channels())
        QCOMPARE(channel->m_online, channel != five);
    // One channel offline out of 16 leaves the group in the online state.
    QCOMPARE(group()->m_state, 0);
    QVERIFY(!m_devsim.setChannel("nvr16", 5, QJsonObject{{"online", true}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(five->m_online, TestTimeScale::ms(60000));
    for (ktChannelData *channel : channels())
        QVERIFY(channel->m_online);
}

void tst_DeviceManagementDevsim::blockedRecorderReconnects()
{
    QVERIFY(!m_devsim.control({{"cmd", "block"}, {"device", "nvr16"}, {"on", true}}).isEmpty());
    // Login status 16 is the value that goes with the blocked icon, which the next comparison
    // checks.
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_LoginStatus, 16, TestTimeScale::ms(60000));
    QCOMPARE(KTEquipmentDelegate::statusIcon(recorder()->m_bOnline, recorder()->m_bFirstLogin,
                                             recorder()->m_LoginStatus),
             KTEquipmentDelegate::BlockedIcon);
    for (ktChannelData *channel : channels())
        QTRY_VERIFY(!channel->m_online);
    // The network library tries no more after the block.
    const int attempts = loginAttempts();
    // The block is lifted before the wait, so that an automatic attempt would now succeed and be
    // noticed. With a pause of at most 200 ms, the 1.5 seconds leave room for about seven
    // attempts, and none may come.
    QVERIFY(!m_devsim.control({{"cmd", "block"}, {"device", "nvr16"}, {"on", false}}).isEmpty());
    QTest::qWait(1500);
    QCOMPARE(loginAttempts(), attempts);
    QCOMPARE(recorder()->m_LoginStatus, 16);

    // Reconnect, answered No, then Yes.
    const int asked = m_titles.size();
    m_answer = [](QWidget *, QObject **) { return -1; };
    m_page->reconnectSlot(recorderRow());
    // A login would start after the call has returned, so the count is compared after a short
    // wait.
    QTest::qWait(300);
    QCOMPARE(loginAttempts(), attempts);
    m_answer = [](QWidget *, QObject **) { return int(ResultConfirmed); };
    m_page->reconnectSlot(recorderRow());
    // Two more titles show that the question was put both times, also when the answer was No.
    QCOMPARE(m_titles.size(), asked + 2);
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    QCOMPARE(logins(), 1);
    for (ktChannelData *channel : channels())
        QTRY_VERIFY_WITH_TIMEOUT(channel->m_online, TestTimeScale::ms(60000));
}

void tst_DeviceManagementDevsim::droppedRecorderComesBackByItself()
{
    QVERIFY(recorder()->m_LoginStatus == 1);
    // Refusal is switched on before the connection is dropped. In the other order the client could
    // be logged in again before the refusal holds, and the offline state would be missed.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", true}}).isEmpty());
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "nvr16"}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!recorder()->m_bOnline, TestTimeScale::ms(60000));
    // The group follows its recorder: its state goes from 0 to 1 when the recorder is offline, and
    // back to 0 below.
    QTRY_COMPARE_WITH_TIMEOUT(group()->m_state, 1, TestTimeScale::ms(60000));
    for (ktChannelData *channel : channels())
        QTRY_VERIFY_WITH_TIMEOUT(!channel->m_online, TestTimeScale::ms(60000));
    // Two seconds are about ten times the longest pause between attempts, so refused attempts fall
    // into this wait and the recorder must still be offline after them.
    QTest::qWait(2000);
    QVERIFY(!recorder()->m_bOnline);

    // Without anyone asking: the library tries again by itself (its pause
    // between attempts is short in this test).
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "nvr16"}, {"on", false}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_bOnline && recorder()->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(group()->m_state, 0, TestTimeScale::ms(60000));
    for (ktChannelData *channel : channels())
        QTRY_VERIFY_WITH_TIMEOUT(channel->m_online, TestTimeScale::ms(60000));
    // After the repeated attempts one session is open, so none of them left a second one behind.
    QCOMPARE(logins(), 1);
}

void tst_DeviceManagementDevsim::restartedClientLogsTheRecorderIn()
{
    stopClient();
    // The simulator must have seen the logout before the attempts are noted. Otherwise the old
    // session could be counted as the login of the restarted client.
    QTRY_COMPARE_WITH_TIMEOUT(logins(), 0, TestTimeScale::ms(60000));
    const int attempts = loginAttempts();
    startClient();
    // The id from before the restart finds the recorder again, which shows that it was loaded from
    // the database and not added anew.
    QTRY_VERIFY_WITH_TIMEOUT(recorder() != nullptr, TestTimeScale::ms(60000));
    QCOMPARE(recorder()->Name, QStringLiteral("Dock NVR"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_LoginStatus, 1, TestTimeScale::ms(60000));
    QTRY_VERIFY(recorder()->m_bOnline);
    // Starting the client costs exactly one attempt, so the loaded device is not logged in twice.
    QCOMPARE(loginAttempts(), attempts + 1);
    QCOMPARE(logins(), 1);
    QCOMPARE(channels().size(), 16);
    QCOMPARE(group()->name(), QStringLiteral("Dock NVR"));
}

void tst_DeviceManagementDevsim::deleteRemovesNodesRowsAndLogin()
{
    // The group id is noted first, because after the deletion recorder() is null and the id could
    // no longer be read.
    const qulonglong groupId = static_cast<qulonglong>(recorder()->GroupID);
    // A face-capable recorder also leaves the face pages' device list.
    recorder()->SupportFaceOP = true;
    // The spy has to exist before the deletion, as it records signals from its creation on.
    QSignalSpy faceList(Model_ServiceLocator::getTreeModel(), &ktTreeModel::removeFaceList);
    QStringList asked;
    // The question stands in a label of the dialog content, so the texts are collected before the
    // dialog is confirmed and compared after it has closed.
    m_answer = [&asked](QWidget *content, QObject **) {
        for (QLabel *label : content->findChildren<QLabel *>())
            asked << label->text();
        return int(ResultConfirmed);
    };
    const int titles = m_titles.size();
    m_page->deleteInfo(recorderRow());
    // Taking the titles from the noted size on leaves those of this deletion, and the list must
    // hold exactly one, so a single question was asked.
    QCOMPARE(m_titles.mid(titles), QStringList{LanguageTable::text(610)});
    QVERIFY2(asked.contains(LanguageTable::text(616)), qPrintable(asked.join('|')));
    // A recorder still busy after its login (its device information on the
    // way, slow on a loaded machine) goes once that is done.
    QTRY_VERIFY_WITH_TIMEOUT(recorder() == nullptr, TestTimeScale::ms(60000));
    // The signal is counted after the device has gone, so a second one sent during a delayed
    // removal would also be seen.
    QCOMPARE(faceList.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(logins(), 0, TestTimeScale::ms(60000));
    // The group and channels have to be gone from the tree as soon as the device is, while the
    // stored rows are polled below.
    QVERIFY(Model_ServiceLocator::getTreeModel()->findGroup(groupId) == nullptr);
    QVERIFY(channels().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(DeviceManagementTest::count("base", "SELECT COUNT(*) FROM TDevice"), 0, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(
        DeviceManagementTest::count("base", "SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = "
                                                + QString::number(m_deviceId)),
        0, TestTimeScale::ms(60000));
    QCOMPARE(DeviceManagementTest::count("base", "SELECT COUNT(*) FROM TGroup WHERE ID = " + QString::number(groupId)),
             0);
}

QTEST_MAIN(tst_DeviceManagementDevsim)
#include "tst_devicemanagement_devsim.moc"
