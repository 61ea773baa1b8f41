// The information, network and user pages of a switch's configuration window:
// what each shows of the replies it is handed and the body each builds for a
// save.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "switch/ktremoteswitchsettinginfo.h"
#include "switch/ktremoteswitchsettingnetwork.h"
#include "switch/ktremoteswitchsettinguser.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace SwitchPagesTest {

const QString Marker = QStringLiteral("-- marker --");

QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

template<typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QString::fromLatin1(name));
}

// Save and Refresh share their style name; Refresh is the second.
QPushButton *button(QWidget *page, int which)
{
    const QList<QPushButton *> buttons = page->findChildren<QPushButton *>(QStringLiteral("tablebtn"));
    return buttons.value(which);
}

QLineEdit *field(QWidget *page, const char *name)
{
    return child<QLineEdit>(page, name);
}

} // namespace SwitchPagesTest

using namespace SwitchPagesTest;

class tst_SwitchConfigPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void infoPortRows_data();
    void infoPortRows();
    void infoSaveBody_data();
    void infoSaveBody();
    void infoRefreshNoticeOnce();

    void networkRead_data();
    void networkRead();
    void networkSaveBody_data();
    void networkSaveBody();
    void networkEmptyReplyIgnored();

    void userSave_data();
    void userSave();
    void userReadWithoutAccount();
    void userConfirmsInItsFrame();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_SwitchConfigPages::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_SwitchConfigPages::init()
{
    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);
}

void tst_SwitchConfigPages::cleanupTestCase()
{
    m_locator.reset();
}

void tst_SwitchConfigPages::infoPortRows_data()
{
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("copper, gigabit")
        << QByteArray(R"({"index":1,"port_name":"GE1","bandwidth":1000,"port_type":0})")
        << QStringList{"1", "GE1", "1000M", "Electrical interface"};
    QTest::newRow("copper, second kind")
        << QByteArray(R"({"index":7,"port_name":"FE7","bandwidth":100,"port_type":1})")
        << QStringList{"7", "FE7", "100M", "Electrical interface"};
    QTest::newRow("fibre") << QByteArray(R"({"index":9,"port_name":"SFP1","bandwidth":1000,"port_type":2})")
                           << QStringList{"9", "SFP1", "1000M", "Optical interface"};
    QTest::newRow("unknown type") << QByteArray(R"({"index":10,"port_name":"X","bandwidth":10,"port_type":3})")
                                  << QStringList{"10", "X", "10M", ""};
    QTest::newRow("no type") << QByteArray(R"({"index":11})") << QStringList{"11", "", "0M", ""};
}

void tst_SwitchConfigPages::infoPortRows()
{
    QFETCH(QByteArray, port);
    QFETCH(QStringList, cells);

    ktRemoteSwitchSettingInfo page;
    // A neighbour in front of the port under test shows the rows keep the
    // reply's order.
    const QJsonObject first = json(R"({"index":99,"port_name":"first","bandwidth":1,"port_type":0})");
    const QJsonArray ports{first, QJsonDocument::fromJson(port).object()};
    page.setPortInfo(QJsonObject{{"data", QJsonObject{{"port", ports}}}});

    auto *table = child<QTableWidget>(&page, "tableWidget");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("first"));
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(table->item(1, column)->text(), cells.at(column));
        QCOMPARE(table->item(1, column)->textAlignment(), int(Qt::AlignCenter));
    }

    // A later read replaces the rows; one without data leaves none.
    page.setPortInfo(QJsonObject{{"htt_status", 200}});
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(lastNotice(), Marker);
}

void tst_SwitchConfigPages::infoSaveBody_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: no read
    QTest::addColumn<QString>("name");     // typed over the name read
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("read values back with a new name")
        << QByteArray(R"({"data":{"device_name":"core","device_type":"KS-2408P","port_num":10,)"
                      R"("device_id":123456,"firmware_version":"V1.2.0","mac":"00:11:22:33:44:55"}})")
        << "lobby"
        << QByteArray(R"({"data":{"device_name":"lobby","device_type":"KS-2408P","port_num":10,)"
                      R"("device_id":123456,"firmware_version":"V1.2.0","mac":"00:11:22:33:44:55"}})");
    QTest::newRow("nothing read: empty labels")
        << QByteArray() << "lobby"
        << QByteArray(R"({"data":{"device_name":"lobby","device_type":"","port_num":0,)"
                      R"("device_id":0,"firmware_version":"","mac":""}})");
    QTest::newRow("reply without data")
        << QByteArray(R"({"htt_status":200,"currentIndex":148})") << ""
        << QByteArray(R"({"data":{"device_name":"","device_type":"","port_num":0,)"
                      R"("device_id":0,"firmware_version":"","mac":""}})");
}

void tst_SwitchConfigPages::infoSaveBody()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, name);
    QFETCH(QByteArray, body);

    ktRemoteSwitchSettingInfo page;
    if (!reply.isEmpty())
        page.setDeviceBasInfo(QJsonDocument::fromJson(reply).object());
    field(&page, "m_pLineName")->setText(name);
    QSignalSpy save(&page, &ktRemoteSwitchSettingInfo::SaveDevInfoSig);
    button(&page, 0)->click();
    QCOMPARE(save.count(), 1);
    QCOMPARE(page.deviceInfoBody(), QJsonDocument::fromJson(body).object());
    // The serial number travels in the body but is never shown.
    QVERIFY(child<QLabel>(&page, "m_pLabSerNum")->isHidden());
    QVERIFY(child<QLabel>(&page, "m_pLabSerNumN")->isHidden());
}

void tst_SwitchConfigPages::infoRefreshNoticeOnce()
{
    ktRemoteSwitchSettingInfo page;
    const QJsonObject general = json(R"({"data":{"device_name":"core"}})");
    const QJsonObject ports = json(R"({"data":{"port":[]}})");

    page.setDeviceBasInfo(general);
    QCOMPARE(lastNotice(), Marker);

    QSignalSpy refresh(&page, &ktRemoteSwitchSettingInfo::refreshDeviceInfo);
    button(&page, 1)->click();
    QCOMPARE(refresh.count(), 1);
    page.setPortInfo(ports);
    QCOMPARE(lastNotice(), Marker);
    page.setDeviceBasInfo(general);
    QCOMPARE(lastNotice(), QStringLiteral("Refreshed successfully."));

    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);
    page.setDeviceBasInfo(general);
    QCOMPARE(lastNotice(), Marker);
}

void tst_SwitchConfigPages::networkRead_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("shownPort");
    QTest::addColumn<QString>("prefix");
    const QByteArray wan = R"("wan":{"ip_address":"192.168.1.10","subnet_mask":"255.255.255.0",)"
                           R"("gateway":"192.168.1.1","dns1":"8.8.8.8","dns2":"1.1.1.1",)"
                           R"("ipv6_address":"fe80::1","ipv6_prefixlen":64,"ipv6_gateway":"fe80::fe"})";
    QTest::newRow("last port wins")
        << QByteArray("{" + wan + R"(,"port":[{"internal_port":80,"vlan":1},{"internal_port":81},)"
                      R"({"internal_port":82,"extra":"kept"}]})")
        << "82" << "64";
    QTest::newRow("no ports") << QByteArray("{" + wan + R"(,"port":[]})") << "0" << "64";
    QTest::newRow("nothing but a port")
        << QByteArray(R"({"port":[{"internal_port":8080}]})") << "8080" << "0";
}

void tst_SwitchConfigPages::networkRead()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, shownPort);
    QFETCH(QString, prefix);

    ktRemoteSwitchSettingNetWork page;
    const QJsonObject read = QJsonDocument::fromJson(data).object();
    page.setNetworkInfo(QJsonObject{{"data", read}, {"htt_status", 200}});
    QCOMPARE(field(&page, "m_pLinePort")->text(), shownPort);
    QCOMPARE(field(&page, "m_pLineIpv6Prefix")->text(), prefix);
    QVERIFY(field(&page, "m_pLineIpv6Address")->isHidden());

    // Saved untouched, the address object and the port list go back exactly
    // as read (a missing prefix as 0, missing texts empty).
    QSignalSpy save(&page, &ktRemoteSwitchSettingNetWork::SaveNetworkInfo);
    button(&page, 0)->click();
    QCOMPARE(save.count(), 1);
    const QJsonObject sent = save.first().at(0).toJsonObject().value("data").toObject();
    QCOMPARE(sent.value("port").toArray(), read.value("port").toArray());
    const QJsonObject wan = read.value("wan").toObject();
    const QJsonObject sentWan = sent.value("wan").toObject();
    QCOMPARE(sentWan.size(), 8);
    for (auto it = sentWan.begin(); it != sentWan.end(); ++it) {
        const QJsonValue expected = it.key() == QLatin1String("ipv6_prefixlen")
                                        ? QJsonValue(wan.value(it.key()).toInt())
                                        : QJsonValue(wan.value(it.key()).toString());
        QCOMPARE(it.value(), expected);
    }
    QCOMPARE(page.lastSentAddress(), sentWan);
}

void tst_SwitchConfigPages::networkSaveBody_data()
{
    QTest::addColumn<QString>("prefixText");
    QTest::addColumn<int>("prefix");
    QTest::newRow("number") << "64" << 64;
    QTest::newRow("not a number") << "sixty" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_SwitchConfigPages::networkSaveBody()
{
    QFETCH(QString, prefixText);
    QFETCH(int, prefix);

    // Before any read: empty addresses, an empty port list, and the typed
    // address sent as typed, unchecked.
    ktRemoteSwitchSettingNetWork page;
    field(&page, "m_pLineIPv4Address")->setText(QStringLiteral("127.0.0.2 "));
    field(&page, "m_pLineIpv6Prefix")->setText(prefixText);
    QSignalSpy save(&page, &ktRemoteSwitchSettingNetWork::SaveNetworkInfo);
    button(&page, 0)->click();
    QCOMPARE(save.count(), 1);
    const QJsonObject expectedWan{{"ip_address", "127.0.0.2 "}, {"subnet_mask", ""}, {"gateway", ""},
                                  {"dns1", ""},        {"dns2", ""},           {"ipv6_address", ""},
                                  {"ipv6_prefixlen", prefix}, {"ipv6_gateway", ""}};
    const QJsonObject expected{{"data", QJsonObject{{"wan", expectedWan}, {"port", QJsonArray()}}}};
    QCOMPARE(save.first().at(0).toJsonObject(), expected);
    QCOMPARE(page.lastSentAddress().value("ip_address").toString(), QStringLiteral("127.0.0.2 "));
}

void tst_SwitchConfigPages::networkEmptyReplyIgnored()
{
    ktRemoteSwitchSettingNetWork page;
    page.setNetworkInfo(json(R"({"data":{"wan":{"ip_address":"10.0.0.5"},"port":[{"internal_port":81}]}})"));
    QSignalSpy refresh(&page, &ktRemoteSwitchSettingNetWork::refreshNetwork);
    button(&page, 1)->click();
    QCOMPARE(refresh.count(), 1);

    // A timed-out read: nothing changes, no notice, the refresh still pending.
    page.setNetworkInfo(QJsonObject());
    QCOMPARE(field(&page, "m_pLineIPv4Address")->text(), QStringLiteral("10.0.0.5"));
    QCOMPARE(field(&page, "m_pLinePort")->text(), QStringLiteral("81"));
    QCOMPARE(lastNotice(), Marker);
    QSignalSpy save(&page, &ktRemoteSwitchSettingNetWork::SaveNetworkInfo);
    button(&page, 0)->click();
    QCOMPARE(save.first().at(0).toJsonObject().value("data").toObject().value("port").toArray(),
             json(R"({"p":[{"internal_port":81}]})").value("p").toArray());

    page.setNetworkInfo(json(R"({"data":{"wan":{"ip_address":"10.0.0.6"},"port":[]}})"));
    QCOMPARE(lastNotice(), QStringLiteral("Refreshed successfully."));
    QCOMPARE(field(&page, "m_pLineIPv4Address")->text(), QStringLiteral("10.0.0.6"));
}

void tst_SwitchConfigPages::userSave_data()
{
    QTest::addColumn<QByteArray>("reply");    // empty: no read
    QTest::addColumn<QStringList>("typed");   // new password and confirmation; empty: untouched
    QTest::addColumn<QStringList>("ticked");  // boxes the operator ticks (only seen before a read)
    QTest::addColumn<QString>("current");     // typed into the confirmation; empty: closed unconfirmed
    QTest::addColumn<int>("confirmations");
    QTest::addColumn<QByteArray>("body");     // empty: nothing sent
    QTest::addColumn<QString>("notice");

    const QByteArray read = R"({"data":{"user_info":{"username":"admin","password":"old-Pass1"},)"
                            R"("permission":{"log_search":true,"parameter":false,"remote_reboot":true,)"
                            R"("remote_upgrade":false,"remote_reset":false}}})";
    const QByteArray keptPermissions = R"("permission":{"log_search":true,"parameter":false,)"
                                       R"("remote_reboot":true,"remote_upgrade":false,"remote_reset":false})";
    QTest::newRow("unchanged: permissions as read, no confirmation")
        << read << QStringList() << QStringList() << "" << 0
        << QByteArray("{\"data\":{" + keptPermissions + "}}") << Marker;
    QTest::newRow("new password confirmed")
        << read << QStringList{"new-Pass2", "new-Pass2"} << QStringList() << "old-Pass1" << 1
        << QByteArray(R"({"data":{"current_password":"old-Pass1",)"
                      R"("user_info":{"username":"admin","password":"new-Pass2"},)" + keptPermissions + "}}")
        << Marker;
    QTest::newRow("wrong current password")
        << read << QStringList{"new-Pass2", "new-Pass2"} << QStringList() << "guess" << 1 << QByteArray()
        << "Wrong password.";
    QTest::newRow("confirmation closed")
        << read << QStringList{"new-Pass2", "new-Pass2"} << QStringList() << "" << 1 << QByteArray()
        << "Wrong password.";
    QTest::newRow("fields differ")
        << read << QStringList{"new-Pass2", "new-Pass3"} << QStringList() << "old-Pass1" << 0 << QByteArray()
        << "The passwords do not match.";
    QTest::newRow("permissions sent as numbers")
        << QByteArray(R"({"data":{"user_info":{"username":"op","password":"p"},)"
                      R"("permission":{"log_search":1,"parameter":0,"remote_reboot":0,"remote_upgrade":1}}})")
        << QStringList() << QStringList() << "" << 0
        << QByteArray(R"({"data":{"permission":{"log_search":true,"parameter":false,"remote_reboot":false,)"
                      R"("remote_upgrade":true,"remote_reset":false}}})")
        << Marker;
    QTest::newRow("before a read: no confirmation, boxes as ticked")
        << QByteArray() << QStringList{"new-Pass2", "new-Pass2"} << QStringList{"m_pChkRebootpermission"} << ""
        << 0
        << QByteArray(R"({"data":{"permission":{"log_search":false,"parameter":false,"remote_reboot":true,)"
                      R"("remote_upgrade":false,"remote_reset":false}}})")
        << Marker;
}

void tst_SwitchConfigPages::userSave()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, ticked);
    QFETCH(QString, current);
    QFETCH(int, confirmations);
    QFETCH(QByteArray, body);
    QFETCH(QString, notice);

    ktRemoteSwitchSettingUser page;
    int asked = 0;
    page.setConfirmRunner([&](ktVerifyPassWord *confirmation) {
        ++asked;
        if (current.isEmpty())
            return;
        confirmation->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))->setText(current);
        confirmation->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
    });
    const QList<QCheckBox *> boxes = page.findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 5);
    for (QCheckBox *box : boxes)
        QVERIFY(!box->isHidden());
    if (!reply.isEmpty()) {
        page.setUserInfo(QJsonDocument::fromJson(reply).object());
        for (QCheckBox *box : boxes)
            QVERIFY(box->isHidden());
    }
    for (const QString &name : ticked)
        page.findChild<QCheckBox *>(name)->setChecked(true);
    if (!typed.isEmpty()) {
        field(&page, "m_pLinePassword")->setText(typed.at(0));
        field(&page, "m_pLineConfirm")->setText(typed.at(1));
    }

    QSignalSpy save(&page, &ktRemoteSwitchSettingUser::changeCurPassword);
    button(&page, 0)->click();
    QCOMPARE(asked, confirmations);
    QCOMPARE(save.count(), body.isEmpty() ? 0 : 1);
    if (!body.isEmpty())
        QCOMPARE(save.first().at(0).toJsonObject(), QJsonDocument::fromJson(body).object());
    QCOMPARE(lastNotice(), notice);
    if (!typed.isEmpty())
        QCOMPARE(page.passwordText(), typed.at(0));
}

void tst_SwitchConfigPages::userReadWithoutAccount()
{
    ktRemoteSwitchSettingUser page;
    page.setUserInfo(json(R"({"data":{"user_info":{"username":"admin","password":"old-Pass1"}}})"));
    QCOMPARE(field(&page, "m_pLineUser")->text(), QStringLiteral("admin"));
    QCOMPARE(field(&page, "m_pLineConfirm")->text(), QStringLiteral("old-Pass1"));

    QSignalSpy refresh(&page, &ktRemoteSwitchSettingUser::refreshUser);
    button(&page, 1)->click();
    QCOMPARE(refresh.count(), 1);
    page.setUserInfo(QJsonObject());
    QCOMPARE(lastNotice(), Marker);
    QCOMPARE(field(&page, "m_pLineUser")->text(), QStringLiteral("admin"));

    // A read without the account empties the fields and the current password:
    // a new password then needs no confirmation.
    page.setUserInfo(json(R"({"data":{}})"));
    QCOMPARE(lastNotice(), QStringLiteral("Refreshed successfully."));
    for (const char *name : {"m_pLineUser", "m_pLinePassword", "m_pLineConfirm"})
        QVERIFY2(field(&page, name)->text().isEmpty(), name);
    int asked = 0;
    page.setConfirmRunner([&](ktVerifyPassWord *) { ++asked; });
    field(&page, "m_pLinePassword")->setText(QStringLiteral("x"));
    field(&page, "m_pLineConfirm")->setText(QStringLiteral("x"));
    QSignalSpy save(&page, &ktRemoteSwitchSettingUser::changeCurPassword);
    button(&page, 0)->click();
    QCOMPARE(asked, 0);
    QCOMPARE(save.count(), 1);
    QVERIFY(!save.first().at(0).toJsonObject().value("data").toObject().contains("user_info"));
}

void tst_SwitchConfigPages::userConfirmsInItsFrame()
{
    // Without a runner the confirmation runs in its own modal frame; the
    // operator types the current password there.
    ktRemoteSwitchSettingUser page;
    page.setUserInfo(json(R"({"data":{"user_info":{"username":"admin","password":"old-Pass1"}}})"));
    field(&page, "m_pLinePassword")->setText(QStringLiteral("new-Pass2"));
    field(&page, "m_pLineConfirm")->setText(QStringLiteral("new-Pass2"));
    QSignalSpy save(&page, &ktRemoteSwitchSettingUser::changeCurPassword);

    QTimer operatorAnswer;
    bool answered = false;
    connect(&operatorAnswer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *confirmation = modal != nullptr ? modal->findChild<ktVerifyPassWord *>() : nullptr;
        if (confirmation == nullptr || answered)
            return;
        answered = true;
        confirmation->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))->setText(QStringLiteral("old-Pass1"));
        confirmation->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
    });
    operatorAnswer.start(10);
    button(&page, 0)->click();
    operatorAnswer.stop();

    QVERIFY(answered);
    QCOMPARE(save.count(), 1);
    const QJsonObject data = save.first().at(0).toJsonObject().value("data").toObject();
    QCOMPARE(data.value("current_password").toString(), QStringLiteral("old-Pass1"));
    QCOMPARE(data.value("user_info").toObject().value("password").toString(), QStringLiteral("new-Pass2"));
}

QTEST_MAIN(tst_SwitchConfigPages)
#include "tst_switchconfigpages.moc"
