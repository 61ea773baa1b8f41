// The initialisation dialog of a found device: its form in the page's three
// set-ups (first password, no network support, activated device), every
// refusal with its notice and an untouched record, and what an accepted form
// writes into the record and hands back.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_initialize.h"
#include "services/dev_info_s.h"
#include "widgets/inputs/widget_cipherstrength.h"
#include "onlinedialogtestsupport.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace DeviceInitializeTest {
// The locator below hands out this pointer, which is null until initTestCase sets it and again
// once cleanupTestCase has run. It is only borrowed here; the test object owns the helper.
Model_MsgHelper *g_notices = nullptr;
} // namespace DeviceInitializeTest

// The notice service as the locator hands it out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    // The test program defines this locator member itself, so whoever asks the locator for the
    // notice service gets the helper that initTestCase made. Linking a second definition into the
    // same program would clash.
    return DeviceInitializeTest::g_notices;
}

namespace DeviceInitializeTest {

// A camera without password whose rules ask for 8 to 16 characters of two of
// lower-case letters, digits and "#!".
DEV_INFO_S newCamera()
{
    // support_modify_net is not set here. firstPasswordSetUp and switchEnablesTheNetworkInputs use
    // this record as it is and need the network rows, so they rely on the record's default being
    // true.
    DEV_INFO_S record;
    record.ip = QStringLiteral("192.0.2.10");
    record.netmask = QStringLiteral("255.255.255.0");
    record.gateway = QStringLiteral("192.0.2.1");
    record.activated = false;
    record.dev_id = "cam-1";
    record.pwd_min_len = 8;
    record.pwd_max_len = 16;
    // Two of the three classes below are enough: "abcd1234" passes with letters and digits, while
    // "abcdefgh" has a valid length but one class and is refused.
    record.pwd_class_num = 2;
    record.pwd_classes = QStringList{QStringLiteral("alpha"), QStringLiteral("digit"), QStringLiteral("special")};
    record.pwd_special_chars = QStringLiteral("#!");
    return record;
}

DEV_INFO_S activatedRecorder()
{
    // The password rules of the camera stay in the record on purpose: the acceptance of "1" in
    // activated mode shows that they are not applied there.
    DEV_INFO_S record = newCamera();
    record.activated = true;
    record.dev_id = "nvr-1";
    return record;
}

// The activated recorder or the new camera, with or without network change.
DEV_INFO_S foundDevice(bool activated, bool networkChange)
{
    DEV_INFO_S record = activated ? activatedRecorder() : newCamera();
    // Set in both directions, so the table-driven tests do not depend on the record's default.
    record.support_modify_net = networkChange;
    return record;
}

// Set up as the LAN search page does before it runs the dialog.
void prepare(widget_Device_Initialize &form, DEV_INFO_S &record)
{
    // The form keeps this pointer and writes through it when the input is accepted, so the record
    // has to outlive the form's use of it. The tests declare the record first, which destroys it
    // last.
    form.setDevInfo(&record);
    if (!record.support_modify_net)
        form.hideNetSettings();
    // Both conditions count: an activated record with an empty dev_id stays in the first-password
    // set-up. This step is independent of the one above, so an activated recorder without network
    // support goes through both.
    if (record.activated && !record.dev_id.empty())
        form.setActivatedMode();
}

// Compares the three addresses and nothing else; a test that needs another field to stay unchanged
// has to compare it itself.
bool sameAddresses(const DEV_INFO_S &a, const DEV_INFO_S &b)
{
    return a.ip == b.ip && a.netmask == b.netmask && a.gateway == b.gateway;
}

} // namespace DeviceInitializeTest

// Qt Test runs initTestCase once before the tests, init before each test function and each of its
// data rows, and cleanupTestCase at the end. A slot ending in _data supplies the rows for the slot
// of the same name.
class tst_Widget_Device_Initialize : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void formAsBuilt();
    void firstPasswordSetUp();
    void withoutNetworkSupportNothingOfTheNetworkShows();
    void activatedSetUp();
    void hiddenRowsLeaveNoHole_data();
    void hiddenRowsLeaveNoHole();
    void switchEnablesTheNetworkInputs();
    void refusalsLeaveTheRecord_data();
    void refusalsLeaveTheRecord();
    void acceptance_data();
    void acceptance();

private:
    // Owned by this object from initTestCase to cleanupTestCase; g_notices points to the same
    // helper.
    Model_MsgHelper *m_notices = nullptr;
};

void tst_Widget_Device_Initialize::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The refusal rows build their expected notice from this text. If the file did not load, the
    // expectation would be an empty string, which a missing notice would match, so the run stops
    // here. The helper is not yet created then, and the delete in cleanupTestCase acts on null.
    QVERIFY(!LanguageTable::text(1888).isEmpty());
    m_notices = new Model_MsgHelper;
    m_notices->setShowTimes(60000, 60000);
    DeviceInitializeTest::g_notices = m_notices;
}

void tst_Widget_Device_Initialize::cleanupTestCase()
{
    // The pointer is cleared before the delete, so the locator never hands out a destroyed helper.
    DeviceInitializeTest::g_notices = nullptr;
    delete m_notices;
}

void tst_Widget_Device_Initialize::init()
{
    // A notice left over from the previous row would be read as the answer of the next one, and
    // acceptance expects no notice text whatsoever.
    OnlineDialogTest::clearNotice();
}

void tst_Widget_Device_Initialize::formAsBuilt()
{
    // No record is set, so this checks the state the constructor alone leaves behind, before
    // prepare fills fields or hides rows.
    widget_Device_Initialize form;
    QCOMPARE(form.size(), QSize(266, 267));
    QCOMPARE(form.maximumWidth(), 266);
    QCOMPARE(form.userEdit()->text(), QStringLiteral("admin"));
    QVERIFY(form.userEdit()->isReadOnly());
    QCOMPARE(form.passwordEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(form.confirmEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(form.saveButton()->text(), QStringLiteral("Save"));
    QCOMPARE(form.saveButton()->objectName(), QStringLiteral("tablebtn"));
    // The labels have no accessor and are found by object name. Other tests here look up the same
    // names, so renaming one in the dialog breaks them too.
    const QList<QPair<const char *, const char *>> labels{{"m_pLabUser", "User"},
                                                          {"m_pLabPassword", "Password"},
                                                          {"m_pLabconfirm", "Confirm password"},
                                                          {"m_pLabIp", "IP Address"},
                                                          {"m_pLabMask", "Subnet Mask"},
                                                          {"m_pLabGateway", "Gateway"}};
    for (const auto &label : labels) {
        auto *widget = form.findChild<QLabel *>(QLatin1String(label.first));
        // Ends the test with the name of the missing label before the null pointer is used below.
        QVERIFY2(widget != nullptr, label.first);
        QCOMPARE(widget->text(), QLatin1String(label.second));
        QVERIFY(widget->minimumHeight() >= 23);
    }
    // The switch and the address fields must agree from the start: switch off means fields
    // disabled.
    QVERIFY(!form.networkSwitch()->getStatus());
    for (QLineEdit *edit : {form.ipEdit(), form.maskEdit(), form.gatewayEdit()})
        QVERIFY(!edit->isEnabled());
}

void tst_Widget_Device_Initialize::firstPasswordSetUp()
{
    DEV_INFO_S record = DeviceInitializeTest::newCamera();
    widget_Device_Initialize form;
    DeviceInitializeTest::prepare(form, record);
    // The addresses are filled in although the switch is off and the fields are disabled, so the
    // user sees the present values before deciding to change them.
    QCOMPARE(form.ipEdit()->text(), record.ip);
    QCOMPARE(form.maskEdit()->text(), record.netmask);
    QCOMPARE(form.gatewayEdit()->text(), record.gateway);
    // The device's rules show on both password fields.
    const QString rules = form.policy().ruleText();
    // Only the two limits from newCamera are looked for, which leaves the wording of the rule text
    // free. The tool tips are then compared with that same string.
    QVERIFY(rules.contains(QStringLiteral("8")));
    QVERIFY(rules.contains(QStringLiteral("16")));
    QCOMPARE(form.passwordEdit()->toolTip(), rules);
    QCOMPARE(form.confirmEdit()->toolTip(), rules);
    // The form is never shown in this test, so isVisible would be false for its children in any
    // case. isHidden tells whether a widget itself was hidden.
    QVERIFY(!form.confirmEdit()->isHidden());
    QVERIFY(!form.findChild<Widget_CipherStrength *>()->isHidden());
    QVERIFY(!form.networkSwitch()->isHidden());
    QVERIFY(!form.networkSwitch()->getStatus());
}

void tst_Widget_Device_Initialize::withoutNetworkSupportNothingOfTheNetworkShows()
{
    DEV_INFO_S record = DeviceInitializeTest::newCamera();
    record.support_modify_net = false;
    widget_Device_Initialize form;
    DeviceInitializeTest::prepare(form, record);
    QVERIFY(form.networkSwitch()->isHidden());
    for (const char *name : {"m_pLabIp", "m_pLabMask", "m_pLabGateway"})
        QVERIFY(form.findChild<QLabel *>(QLatin1String(name))->isHidden());
    for (QLineEdit *edit : {form.ipEdit(), form.maskEdit(), form.gatewayEdit()})
        QVERIFY(edit->isHidden());
}

void tst_Widget_Device_Initialize::activatedSetUp()
{
    // The record is activated and has a dev_id, so prepare switches the form to activated mode.
    DEV_INFO_S record = DeviceInitializeTest::activatedRecorder();
    widget_Device_Initialize form;
    DeviceInitializeTest::prepare(form, record);
    // One password field remains, and its label takes over this wording; the label that normally
    // carries it is hidden, as checked below.
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("m_pLabPassword"))->text(), QStringLiteral("Confirm password"));
    // The switch is on although nobody can see it. That enables the address fields without a click
    // and makes getInputInfo report a network change for an activated device.
    QVERIFY(form.networkSwitch()->getStatus());
    QVERIFY(form.networkSwitch()->isHidden());
    QVERIFY(form.findChild<Widget_CipherStrength *>()->isHidden());
    QVERIFY(form.confirmEdit()->isHidden());
    QVERIFY(form.findChild<QLabel *>(QStringLiteral("m_pLabconfirm"))->isHidden());
    for (QLineEdit *edit : {form.ipEdit(), form.maskEdit(), form.gatewayEdit()})
        QVERIFY(edit->isEnabled());
}

void tst_Widget_Device_Initialize::hiddenRowsLeaveNoHole_data()
{
    QTest::addColumn<bool>("activated");
    QTest::addColumn<bool>("networkChange");
    // The two rows open gaps at different places: the recorder loses the strength display, the
    // confirmation and the switch from the middle, the camera loses the switch and the address
    // rows above the button.
    QTest::newRow("activated recorder") << true << true;
    QTest::newRow("camera without network change") << false << false;
}

void tst_Widget_Device_Initialize::hiddenRowsLeaveNoHole()
{
    QFETCH(bool, activated);
    QFETCH(bool, networkChange);
    DEV_INFO_S record = DeviceInitializeTest::foundDevice(activated, networkChange);
    widget_Device_Initialize form;
    DeviceInitializeTest::prepare(form, record);
    form.show();
    // The layout gives the widgets their final geometry when the form is shown, and isVisible
    // below needs a shown form as well.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *grid = qobject_cast<QGridLayout *>(form.layout());
    QVERIFY(grid != nullptr);
    // The rows left on screen follow one another at the grid's spacing.
    QList<QWidget *> shown;
    // The list has to follow the rows from top to bottom, because each gap is measured between
    // neighbours in it. The casts give the entries the one type an initializer list needs.
    for (QWidget *widget : {static_cast<QWidget *>(form.userEdit()), static_cast<QWidget *>(form.passwordEdit()),
                            static_cast<QWidget *>(form.findChild<Widget_CipherStrength *>()),
                            static_cast<QWidget *>(form.confirmEdit()), static_cast<QWidget *>(form.networkSwitch()),
                            static_cast<QWidget *>(form.ipEdit()), static_cast<QWidget *>(form.maskEdit()),
                            static_cast<QWidget *>(form.gatewayEdit()), static_cast<QWidget *>(form.saveButton())}) {
        if (widget->isVisible())
            shown << widget;
    }
    // Keeps the loop below from passing on a nearly empty list. The recorder leaves six widgets
    // and the camera five.
    QVERIFY(shown.size() >= 4);
    for (int i = 1; i < shown.size(); ++i) {
        // bottom() is the last pixel row inside a widget, hence the extra 1. A widget at 10 with
        // height 23 ends at 32; if the next starts at 39, the gap is 39 - 32 - 1 = 6. A hidden row
        // that still took up space would push this above the spacing.
        const int gap = shown.at(i)->geometry().top() - shown.at(i - 1)->geometry().bottom() - 1;
        QVERIFY2(gap <= grid->verticalSpacing(),
                 qPrintable(QStringLiteral("%1 px above %2").arg(gap).arg(shown.at(i)->objectName())));
    }
}

void tst_Widget_Device_Initialize::switchEnablesTheNetworkInputs()
{
    DEV_INFO_S record = DeviceInitializeTest::newCamera();
    widget_Device_Initialize form;
    DeviceInitializeTest::prepare(form, record);
    QTest::mouseClick(form.networkSwitch(), Qt::LeftButton);
    // Waits with the event loop running, since the switch may report its new state some time after
    // the click.
    QTRY_VERIFY(form.ipEdit()->isEnabled());
    QVERIFY(form.networkSwitch()->getStatus());
    for (const char *name : {"m_pLabIp", "m_pLabMask", "m_pLabGateway"})
        QVERIFY(form.findChild<QLabel *>(QLatin1String(name))->isEnabled());
    QVERIFY(form.maskEdit()->isEnabled());
    QVERIFY(form.gatewayEdit()->isEnabled());
    // Set from code, the switch has to act at once: the checks that follow do not wait.
    form.networkSwitch()->setStatus(false);
    QVERIFY(!form.ipEdit()->isEnabled());
    QVERIFY(!form.gatewayEdit()->isEnabled());
}

void tst_Widget_Device_Initialize::refusalsLeaveTheRecord_data()
{
    QTest::addColumn<bool>("activated");
    QTest::addColumn<bool>("netSupport");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("notice");
    const QString gw = QStringLiteral("192.0.2.254");
    // The confirmation is empty as well, so this row also fixes the order: the password is checked
    // first.
    QTest::newRow("empty password") << false << true << false << "" << "" << gw
                                    << "The user name and the password cannot be empty.";
    QTest::newRow("activated, empty password") << true << true << true << "" << "" << gw
                                               << "The user name and the password cannot be empty.";
    QTest::newRow("empty confirmation") << false << true << false << "abcd1234" << "" << gw
                                        << "The confirmation password cannot be empty.";
    QTest::newRow("confirmation differs") << false << true << false << "abcd1234" << "abcd1235" << gw
                                          << "The passwords do not match.";
    // Five characters, but letters and digits, so the length is the one rule broken.
    QTest::newRow("too short for the rules")
        << false << true << false << "abc12" << "abc12" << gw << LanguageTable::text(1888).arg(8).arg(16);
    // Eight characters meet the length, so the class rule decides. The text is filled with 2
    // classes required out of the 3 the record offers.
    QTest::newRow("one kind of characters")
        << false << true << false << "abcdefgh" << "abcdefgh" << gw << LanguageTable::text(1891).arg(2).arg(3);
    QTest::newRow("switch on, empty gateway") << false << true << true << "abcd1234" << "abcd1234" << ""
                                              << "The IP address, mask and gateway cannot be empty.";
    // "current" has seven letters and no confirmation, which a first password could not pass. That
    // the notice is about the addresses shows that both checks are skipped in activated mode.
    QTest::newRow("activated, empty gateway") << true << true << true << "current" << "" << ""
                                              << "The IP address, mask and gateway cannot be empty.";
    // Hidden, yet still checked: the record had no gateway.
    QTest::newRow("activated without network support, no gateway")
        << true << false << true << "current" << "" << "" << "The IP address, mask and gateway cannot be empty.";
}

void tst_Widget_Device_Initialize::refusalsLeaveTheRecord()
{
    QFETCH(bool, activated);
    QFETCH(bool, netSupport);
    QFETCH(bool, switchOn);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, gateway);
    QFETCH(QString, notice);
    DEV_INFO_S record = DeviceInitializeTest::foundDevice(activated, netSupport);
    // Without network support the gateway of the row goes into the record before prepare, so the
    // form loads it from there just as it would from a found device.
    if (!netSupport)
        record.gateway = gateway;
    const DEV_INFO_S before = record;
    widget_Device_Initialize form;
    DeviceInitializeTest::prepare(form, record);
    // The activated set-up has already turned the switch on, so the column matters here for new
    // devices alone.
    if (switchOn && !activated)
        form.networkSwitch()->setStatus(true);
    form.ipEdit()->setText(QStringLiteral("192.0.2.77"));
    form.gatewayEdit()->setText(gateway);
    QTest::keyClicks(form.passwordEdit(), password);
    QTest::keyClicks(form.confirmEdit(), confirm);
    // Has to exist before the click, or an ending of the dialog would go uncounted.
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    QCOMPARE(done.count, 0);
    QCOMPARE(OnlineDialogTest::noticeText(), notice);
    QVERIFY(DeviceInitializeTest::sameAddresses(record, before));
}

void tst_Widget_Device_Initialize::acceptance_data()
{
    QTest::addColumn<bool>("activated");
    QTest::addColumn<bool>("netSupport");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("expectedIp");
    // Exactly the minimum of eight characters, with all three classes. The address typed in the
    // form is dropped because the switch is off.
    QTest::newRow("first password, switch off keeps the address")
        << false << true << false << "abcd12#!" << "192.0.2.77" << "192.0.2.10";
    QTest::newRow("first password, switch on writes the address as typed")
        << false << true << true << "abcd1234" << "not checked" << "not checked";
    QTest::newRow("first password, no network support") << false << false << false << "abcd1234" << "192.0.2.77"
                                                        << "192.0.2.10";
    // The current password of the device: neither confirmed nor ruled.
    QTest::newRow("activated, short current password") << true << true << true << "1" << "192.0.2.77"
                                                       << "192.0.2.77";
    // The hidden fields still hold what prepare loaded, so the write leaves the address as it was,
    // yet the form reports a network change because the hidden switch is on.
    QTest::newRow("activated without network support writes back the record")
        << true << false << true << "current" << "192.0.2.10" << "192.0.2.10";
}

void tst_Widget_Device_Initialize::acceptance()
{
    QFETCH(bool, activated);
    QFETCH(bool, netSupport);
    QFETCH(bool, switchOn);
    QFETCH(QString, password);
    QFETCH(QString, ip);
    QFETCH(QString, expectedIp);
    DEV_INFO_S record = DeviceInitializeTest::foundDevice(activated, netSupport);
    widget_Device_Initialize form;
    DeviceInitializeTest::prepare(form, record);
    if (!activated) {
        if (switchOn)
            form.networkSwitch()->setStatus(true);
        // Typed before the password, so a comparison made while typing would find the two
        // different; it has to wait for the save button.
        QTest::keyClicks(form.confirmEdit(), password);
    }
    if (netSupport)
        form.ipEdit()->setText(ip);
    QTest::keyClicks(form.passwordEdit(), password);
    OnlineDialogTest::Done done(&form);
    QTest::mouseClick(form.saveButton(), Qt::LeftButton);
    // Checked first, so an unexpected refusal fails with its own text and not merely with a count
    // of 0.
    QCOMPARE(OnlineDialogTest::noticeText(), QString());
    QCOMPARE(done.count, 1);
    QCOMPARE(done.result, 1);
    // The form hands itself over as the result object, which lets the receiver call getInputInfo
    // on it.
    QCOMPARE(done.object, &form);
    QCOMPARE(record.ip, expectedIp);
    QString user;
    QString typed;
    DEV_INFO_S *handed = nullptr;
    // Starts as the opposite of the expected value, so a call that leaves it untouched fails; the
    // null pointer above serves the same end.
    bool changeNetwork = !switchOn;
    form.getInputInfo(user, typed, handed, changeNetwork);
    QCOMPARE(user, QStringLiteral("admin"));
    QCOMPARE(typed, password);
    // The very record passed to setDevInfo comes back, not a copy, so it stays the caller's.
    QCOMPARE(handed, &record);
    QCOMPARE(changeNetwork, switchOn);
}

// Supplies main with an application object for the widgets. The include after it is needed because
// a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_Widget_Device_Initialize)
#include "tst_widget_device_initialize.moc"
