// The network modify dialog of a found device: the form filled from the
// record, the address and port refusals that leave the record as found, and
// what an accepted form writes and asks the page to apply.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_modify_new.h"
#include "services/dev_info_s.h"
#include "onlinedialogtestsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace DeviceModifyNewTest {
// Null outside the span from initTestCase to cleanupTestCase, so a dialog that may raise a notice
// should be used only within it.
Model_MsgHelper *g_notices = nullptr;
} // namespace DeviceModifyNewTest

// The notice service as the locator hands it out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    // Read anew at each call, so the dialog gets the helper installed at that moment.
    return DeviceModifyNewTest::g_notices;
}

namespace DeviceModifyNewTest {

DEV_INFO_S sdkRecorder(const QString &mode)
{
    DEV_INFO_S record;
    record.ip = QStringLiteral("192.0.2.20");
    record.netmask = QStringLiteral("255.255.255.0");
    record.gateway = QStringLiteral("192.0.2.1");
    // The mode is taken over as given, even empty or unknown, so rows can test how the dialog
    // reads odd values. User and password are not set here.
    record.network_mode = mode;
    record.media_port = 9000;
    record.web_port = 80;
    return record;
}

// original_ip is left out, because the dialog fills it when it opens; the fields compared are
// those that an accepted form may change.
bool sameAsFound(const DEV_INFO_S &a, const DEV_INFO_S &b)
{
    return a.ip == b.ip && a.netmask == b.netmask && a.gateway == b.gateway && a.network_mode == b.network_mode
        && a.media_port == b.media_port && a.web_port == b.web_port && a.user == b.user
        && a.password == b.password;
}

// The records the dialog asked the page to apply.
struct Requests
{
    // Pointers and not copies, so a test can check that the request carries its own record.
    QList<DEV_INFO_S *> records;

    explicit Requests(widget_device_modify_new *form)
    {
        // The lambda holds the address of this object, so it must not be copied or moved and has
        // to live until the last request. The form as context ends the connection when the form
        // goes.
        QObject::connect(form, &widget_device_modify_new::ModifyOnlineDevRequest, form,
                         [this](DEV_INFO_S *record) { records << record; });
    }
};

} // namespace DeviceModifyNewTest

class tst_Widget_Device_Modify_New : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void formAsBuilt();
    void filledFromTheRecord_data();
    void filledFromTheRecord();
    void dhcpSwitchesTheAddressFields();
    void refusalsLeaveTheRecord_data();
    void refusalsLeaveTheRecord();
    void acceptedFormFillsTheRecord_data();
    void acceptedFormFillsTheRecord();
    void endDialogEndsWithThePagesResult();

private:
    // Created in initTestCase and deleted in cleanupTestCase; the global pointer does not own it.
    Model_MsgHelper *m_notices = nullptr;
};

void tst_Widget_Device_Modify_New::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The label checks compare with these texts. Were one empty, a label without text would pass,
    // so the run stops and names the id.
    for (int id : {768, 772, 773, 774, 775, 776, 777, 778, 779})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_notices = new Model_MsgHelper;
    m_notices->setShowTimes(60000, 60000);
    DeviceModifyNewTest::g_notices = m_notices;
}

void tst_Widget_Device_Modify_New::cleanupTestCase()
{
    // Cleared ahead of the delete, so no call to the locator can return a dangling pointer.
    DeviceModifyNewTest::g_notices = nullptr;
    delete m_notices;
}

void tst_Widget_Device_Modify_New::init()
{
    // Several refusal rows expect an empty notice, which a text left by the row before would
    // spoil.
    OnlineDialogTest::clearNotice();
}

void tst_Widget_Device_Modify_New::formAsBuilt()
{
    DEV_INFO_S record = DeviceModifyNewTest::sdkRecorder(QStringLiteral("static"));
    // The record goes in through the constructor; the form is filled from it at once and later
    // writes to it, so it has to outlive the form.
    widget_device_modify_new form(nullptr, &record);
    QCOMPARE(form.objectName(), QStringLiteral("Mydialogwidget"));
    QCOMPARE(form.size(), QSize(330, 280));
    // The minimum equals the size as built, so the form cannot be made smaller than its layout was
    // planned for.
    QCOMPARE(form.minimumSize(), QSize(330, 280));
    QCOMPARE(form.dhcpCheck()->text(), LanguageTable::text(772));
    const QList<QPair<const char *, int>> labels{{"ClientPort", 773}, {"HTTPPort", 775},   {"IPAddress", 776},
                                                 {"SubnetMask", 779}, {"GateWay", 774},    {"UserName", 778},
                                                 {"PassWord", 777}};
    for (const auto &label : labels) {
        auto *widget = form.findChild<QLabel *>(QLatin1String(label.first));
        QVERIFY2(widget != nullptr, label.first);
        QCOMPARE(widget->text(), LanguageTable::text(label.second));
    }
    QCOMPARE(form.okButton()->text(), LanguageTable::text(768));
    QCOMPARE(form.okButton()->objectName(), QStringLiteral("tablebtn"));
    QVERIFY(form.okButton()->isDefault());
    QCOMPARE(form.passwordEdit()->echoMode(), QLineEdit::Password);
    // The port fields take digits only (a five-digit number above 65535 may
    // stay while typing; the accept refuses it).
    for (QLineEdit *port : {form.mediaPortEdit(), form.webPortEdit()}) {
        // The form has filled in the ports of the record, which would mix with the keys typed
        // next.
        port->clear();
        // The minus, the letter and the point are dropped and 7, 0, 0, 0 remain.
        QTest::keyClicks(port, QStringLiteral("-7a0.00"));
        QCOMPARE(port->text(), QStringLiteral("7000"));
        // The 1 makes 70001, the fifth digit; the 2 would be a sixth and is not taken.
        QTest::keyClicks(port, QStringLiteral("12"));
        QCOMPARE(port->text(), QStringLiteral("70001"));
    }
}

void tst_Widget_Device_Modify_New::filledFromTheRecord_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("dhcp");
    QTest::newRow("static") << "static" << false;
    QTest::newRow("dhcp") << "dhcp" << true;
    QTest::newRow("empty mode counts as DHCP") << "" << true;
    // The comparison respects case: "Static" is not "static", so the box is checked as for any
    // unknown mode.
    QTest::newRow("unknown mode counts as DHCP") << "Static" << true;
}

void tst_Widget_Device_Modify_New::filledFromTheRecord()
{
    QFETCH(QString, mode);
    QFETCH(bool, dhcp);
    DEV_INFO_S record = DeviceModifyNewTest::sdkRecorder(mode);
    // Credentials already in the record must not show up in the form, which starts with "admin"
    // and an empty password whatever is stored.
    record.user = QStringLiteral("someone");
    record.password = QStringLiteral("stale");
    widget_device_modify_new form(nullptr, &record);
    QCOMPARE(form.dhcpCheck()->isChecked(), dhcp);
    QCOMPARE(form.mediaPortEdit()->text(), QStringLiteral("9000"));
    QCOMPARE(form.webPortEdit()->text(), QStringLiteral("80"));
    QCOMPARE(form.ipEdit()->text(), record.ip);
    QCOMPARE(form.maskEdit()->text(), record.netmask);
    QCOMPARE(form.gatewayEdit()->text(), record.gateway);
    QCOMPARE(form.userEdit()->text(), QStringLiteral("admin"));
    QVERIFY(!form.userEdit()->isReadOnly());
    QVERIFY(form.passwordEdit()->text().isEmpty());
    // Opening the dialog is enough to write this field: sdkRecorder does not set it, so the value
    // comes from the constructor.
    QCOMPARE(record.original_ip, record.ip);
    for (QLineEdit *edit : {form.ipEdit(), form.maskEdit(), form.gatewayEdit()})
        QCOMPARE(edit->isEnabled(), !dhcp);
}

void tst_Widget_Device_Modify_New::dhcpSwitchesTheAddressFields()
{
    // Starts with the address fields disabled, so the first click has to enable them and the
    // second to disable them again.
    DEV_INFO_S record = DeviceModifyNewTest::sdkRecorder(QStringLiteral("dhcp"));
    widget_device_modify_new form(nullptr, &record);
    QTest::mouseClick(form.dhcpCheck(), Qt::LeftButton);
    // Confirms that the click toggled the box; otherwise the checks on the fields would describe
    // the old state.
    QVERIFY(!form.dhcpCheck()->isChecked());
    for (QLineEdit *edit : {form.ipEdit(), form.maskEdit(), form.gatewayEdit()})
        QVERIFY(edit->isEnabled());
    QTest::mouseClick(form.dhcpCheck(), Qt::LeftButton);
    for (QLineEdit *edit : {form.ipEdit(), form.maskEdit(), form.gatewayEdit()})
        QVERIFY(!edit->isEnabled());
}

void tst_Widget_Device_Modify_New::refusalsLeaveTheRecord_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("checkDhcp");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mediaPort");
    QTest::addColumn<QString>("webPort");
    QTest::addColumn<QString>("notice");
    // Compared word for word with the notice. An empty text in this column means that the form
    // refuses without any notice, so the missing request is the only sign.
    const QString conflict = QStringLiteral("The web port and the media port must differ.");
    QTest::newRow("three parts") << "static" << false << "192.0.2" << "9000" << "80" << "";
    QTest::newRow("part above 255") << "static" << false << "192.0.2.256" << "9000" << "80" << "";
    QTest::newRow("trailing text") << "static" << false << "192.0.2.30x" << "9000" << "80" << "";
    QTest::newRow("empty address") << "static" << false << "" << "9000" << "80" << "";
    // Checking the box disables the address field, but its content is still examined on accept.
    QTest::newRow("DHCP still needs a valid address") << "static" << true << "192.0.2" << "9000" << "80" << "";
    // The new mode and address must not reach the record when the ports stop it.
    QTest::newRow("equal ports, switched to DHCP") << "static" << true << "192.0.2.31" << "80" << "80" << conflict;
    // The record starts as DHCP and the unchecked box asks for static, the reverse of the row
    // above.
    QTest::newRow("equal ports, switched to static") << "dhcp" << false << "192.0.2.31" << "80" << "80" << conflict;
    // Two empty fields both become 0 and therefore count as equal ports.
    QTest::newRow("both ports empty read as 0") << "static" << false << "192.0.2.31" << "" << "" << conflict;
    // Not a port: neither cut to 16 bits nor refused as a conflict.
    QTest::newRow("port above 65535") << "static" << false << "192.0.2.31" << "70000" << "80" << "";
    // "0" and an empty field give the same number, so this is a conflict although the texts
    // differ.
    QTest::newRow("one empty port and 0") << "static" << false << "192.0.2.31" << "0" << "" << conflict;
}

void tst_Widget_Device_Modify_New::refusalsLeaveTheRecord()
{
    QFETCH(QString, mode);
    QFETCH(bool, checkDhcp);
    QFETCH(QString, ip);
    QFETCH(QString, mediaPort);
    QFETCH(QString, webPort);
    QFETCH(QString, notice);
    DEV_INFO_S record = DeviceModifyNewTest::sdkRecorder(mode);
    widget_device_modify_new form(nullptr, &record);
    // Copied after the form was built, so it holds the record as the open dialog found it.
    const DEV_INFO_S found = record;
    form.dhcpCheck()->setChecked(checkDhcp);
    form.ipEdit()->setText(ip);
    // setText skips the typing limits, so the accept has to judge the value itself. Cut to 16
    // bits, 70000 would become 4464, which differs from 80 and would pass; the range must be
    // checked before the number is narrowed.
    form.mediaPortEdit()->setText(mediaPort);
    form.webPortEdit()->setText(webPort);
    // sdkRecorder sets no password, so one written before the refusal would show in the comparison
    // at the end.
    form.passwordEdit()->setText(QStringLiteral("pw"));
    DeviceModifyNewTest::Requests requests(&form);
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    // Refused means neither a request nor an ending: the dialog stays open with the input in
    // place.
    QCOMPARE(requests.records.count(), 0);
    QCOMPARE(done.count, 0);
    QCOMPARE(OnlineDialogTest::noticeText(), notice);
    QVERIFY(DeviceModifyNewTest::sameAsFound(record, found));
}

void tst_Widget_Device_Modify_New::acceptedFormFillsTheRecord_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("checkDhcp");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("expectedMode");
    QTest::newRow("static") << "static" << false << "192.0.2.31" << "static";
    // The parts are in range, so the address is accepted, and the text is stored without being
    // rewritten as 192.0.2.31.
    QTest::newRow("leading zeros kept as typed") << "static" << false << "192.000.002.031" << "static";
    // The disabled fields are still read on accept, so the mask and gateway set by the test reach
    // the record in this row too.
    QTest::newRow("DHCP writes back the disabled fields") << "static" << true << "192.0.2.20" << "dhcp";
    QTest::newRow("from DHCP to static") << "dhcp" << false << "192.0.2.32" << "static";
}

void tst_Widget_Device_Modify_New::acceptedFormFillsTheRecord()
{
    QFETCH(QString, mode);
    QFETCH(bool, checkDhcp);
    QFETCH(QString, ip);
    QFETCH(QString, expectedMode);
    DEV_INFO_S record = DeviceModifyNewTest::sdkRecorder(mode);
    widget_device_modify_new form(nullptr, &record);
    form.dhcpCheck()->setChecked(checkDhcp);
    form.ipEdit()->setText(ip);
    // Not a mask at all, which makes it plain that this text is passed on unchanged and that the
    // address check does not cover it.
    form.maskEdit()->setText(QStringLiteral("mask as typed"));
    form.gatewayEdit()->setText(QStringLiteral("192.0.2.254"));
    form.mediaPortEdit()->setText(QStringLiteral("9100"));
    form.webPortEdit()->setText(QStringLiteral("8080"));
    form.userEdit()->setText(QStringLiteral("operator"));
    QTest::keyClicks(form.passwordEdit(), QStringLiteral("Secret#1"));
    DeviceModifyNewTest::Requests requests(&form);
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(OnlineDialogTest::noticeText(), QString());
    QCOMPARE(requests.records.count(), 1);
    // The request points to the record given to the constructor, already filled in, so the
    // receiver reads the new values from it directly.
    QCOMPARE(requests.records.at(0), &record);
    // The page ends the dialog once it has sent the change.
    QCOMPARE(done.count, 0);
    QCOMPARE(record.network_mode, expectedMode);
    QCOMPARE(record.ip, ip);
    QCOMPARE(record.original_ip, QStringLiteral("192.0.2.20"));
    QCOMPARE(record.netmask, QStringLiteral("mask as typed"));
    QCOMPARE(record.gateway, QStringLiteral("192.0.2.254"));
    // The cast matches the type of the field, because QCOMPARE wants both sides to have the same
    // type.
    QCOMPARE(record.media_port, quint16(9100));
    QCOMPARE(record.web_port, quint16(8080));
    QCOMPARE(record.user, QStringLiteral("operator"));
    QCOMPARE(record.password, QStringLiteral("Secret#1"));
}

void tst_Widget_Device_Modify_New::endDialogEndsWithThePagesResult()
{
    DEV_INFO_S record = DeviceModifyNewTest::sdkRecorder(QStringLiteral("static"));
    widget_device_modify_new form(nullptr, &record);
    OnlineDialogTest::Done done(&form);
    // Result and object are passed through as given. The accept only sends the request, so this
    // call is what ends the dialog afterwards.
    form.endDialog(0, nullptr);
    QCOMPARE(done.count, 1);
    QCOMPARE(done.result, 0);
    QCOMPARE(done.object, nullptr);
}

// Each of these test sources brings its own main and its own getMsgHelper, so each has to be built
// as a separate program.
QTEST_MAIN(tst_Widget_Device_Modify_New)
#include "tst_widget_device_modify_new.moc"
