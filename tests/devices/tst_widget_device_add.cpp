// The add and modify dialog: every refusal with its text, what an accepted
// form stores, and that a modify works on a copy so that a refused or
// cancelled edit leaves the configured device unchanged.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_add.h"
#include "services/ktequipmentmodel.h"
#include "widgets/inputs/ktlineedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace DeviceAddTest {
KTEquipmentModel *g_devices = nullptr;
} // namespace DeviceAddTest

// The device list as the locator hands it out.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    return DeviceAddTest::g_devices;
}

namespace DeviceAddTest {

DeviceIteminfo *configured(qulonglong id, const QString &name, const QString &address, int port,
                           const QString &p2pId = QString())
{
    auto *device = new DeviceIteminfo(false);
    device->ID = id;
    device->Name = name;
    device->Address = address;
    device->Port = static_cast<quint16>(port);
    device->P2PID = p2pId;
    device->User = QStringLiteral("admin");
    device->Password = QStringLiteral("secret");
    device->FactoryType = 99;
    return device;
}

void fill(Widget_Device_Add &form, const QString &name, int loginType, const QString &address, int port,
          const QString &user)
{
    form.m_pDeviceName->setText(name);
    form.m_pLoginType->setCurrentIndex(loginType);
    form.m_pIpAddress->setText(address);
    form.m_pPort->setText(QString::number(port));
    form.m_pUserName->setText(user);
}

// Types the text key by key, as the operator would.
void type(QLineEdit *field, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &press);
    }
}

// What the dialog ended with.
struct Done
{
    int count = 0;
    int result = 0;
    QObject *object = nullptr;

    explicit Done(Widget_DialogBase *form)
    {
        QObject::connect(form, &Widget_DialogBase::doneRequest, form, [this](ResultType r, QObject *o) {
            ++count;
            result = r;
            object = o;
        });
    }
};

} // namespace DeviceAddTest

class tst_Widget_Device_Add : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void acceptedAddStoresTheForm_data();
    void acceptedAddStoresTheForm();
    void modifyWorksOnACopy();
    void cancelledModifyLeavesDevice();
    void credentialsStopAtTheLimit_data();
    void credentialsStopAtTheLimit();
    void pastedLongUserNameIsRefusedWhole();
    void longCredentialsAreNeverStoredCut_data();
    void longCredentialsAreNeverStoredCut();
    void replacingA32BytePasswordTakesTheFirstKey();
    void storedPasswordIsReplacedNeverExtended_data();
    void storedPasswordIsReplacedNeverExtended();
    void lockOutCountsDownToZero_data();
    void lockOutCountsDownToZero();
    void onvifLoginTypeSwitch();

private:
    KTEquipmentModel *m_devices = nullptr;
};

void tst_Widget_Device_Add::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(596).isEmpty());
    QVERIFY(!LanguageTable::text(592).isEmpty());
    QVERIFY(!LanguageTable::text(599).isEmpty());
}

void tst_Widget_Device_Add::init()
{
    m_devices = new KTEquipmentModel;
    DeviceAddTest::g_devices = m_devices;
    m_devices->addDevice(DeviceAddTest::configured(1, QStringLiteral("Hall"), QStringLiteral("10.1.2.3"), 9000,
                                                   QStringLiteral("ZXA77777777")),
                         false);
    m_devices->addDevice(DeviceAddTest::configured(2, QStringLiteral("Gate"), QStringLiteral("10.1.2.4"), 9000),
                         false);
}

void tst_Widget_Device_Add::cleanup()
{
    DeviceAddTest::g_devices = nullptr;
    delete m_devices;
}

void tst_Widget_Device_Add::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("loginType");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");
    const QString owner = QStringLiteral("Hall");
    QTest::newRow("empty name 590") << "" << 0 << "10.0.0.1" << 9000 << "admin" << LanguageTable::text(590);
    QTest::newRow("empty address 591") << "New" << 0 << "" << 9000 << "admin" << LanguageTable::text(591);
    QTest::newRow("empty user 593") << "New" << 0 << "10.0.0.1" << 9000 << "" << LanguageTable::text(593);
    QTest::newRow("apostrophe 594") << "Bob's" << 0 << "10.0.0.1" << 9000 << "admin" << LanguageTable::text(594);
    QTest::newRow("used name 595") << "Gate" << 0 << "10.0.0.1" << 9000 << "admin" << LanguageTable::text(595);
    QTest::newRow("same address and port 596 with the owner's name")
        << "New" << 0 << "010.001.002.003" << 9000 << "admin" << owner + LanguageTable::text(596);
    QTest::newRow("same P2P id 596 with the owner's name")
        << "New" << 1 << " ZXA77777777 " << 0 << "admin" << owner + LanguageTable::text(596);
    QTest::newRow("same address, other port is accepted") << "New" << 0 << "10.1.2.3" << 9001 << "admin" << "";
    QTest::newRow("port above 65535 592") << "New" << 0 << "10.0.0.1" << 70000 << "admin" << LanguageTable::text(592);
    QTest::newRow("port 0 of an address login 592") << "New" << 0 << "10.0.0.1" << 0 << "admin"
                                                    << LanguageTable::text(592);
    QTest::newRow("port 65535 is accepted") << "New" << 0 << "10.0.0.1" << 65535 << "admin" << "";
    QTest::newRow("a P2P id needs no port") << "New" << 1 << "QQQQ12345678" << 0 << "admin" << "";
}

void tst_Widget_Device_Add::refusals()
{
    QFETCH(QString, name);
    QFETCH(int, loginType);
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, message);
    Widget_Device_Add form;
    DeviceAddTest::fill(form, name, loginType, address, port, user);
    DeviceAddTest::Done done(&form);
    form.addDevice();
    QCOMPARE(form.lastMessage(), message);
    QCOMPARE(done.count, message.isEmpty() ? 1 : 0);
    if (!message.isEmpty())
        return;
    QCOMPARE(done.result, 1);
    auto *session = qobject_cast<DeviceIteminfo *>(done.object);
    QVERIFY(session != nullptr);
    delete session;
}

void tst_Widget_Device_Add::acceptedAddStoresTheForm_data()
{
    QTest::addColumn<int>("loginType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<int>("storedLoginType");
    QTest::newRow("address kept as typed") << 0 << " 10.0.0.9 " << " 10.0.0.9 " << "" << 0;
    QTest::newRow("P2P id trimmed, default type") << 1 << " QQQQ12345678 " << "" << "QQQQ12345678" << 2;
    QTest::newRow("P2P login with a dot is an address login") << 1 << "10.0.0.8" << "10.0.0.8" << "" << 0;
}

void tst_Widget_Device_Add::acceptedAddStoresTheForm()
{
    QFETCH(int, loginType);
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QFETCH(QString, p2pId);
    QFETCH(int, storedLoginType);
    Widget_Device_Add form;
    DeviceAddTest::fill(form, QStringLiteral("New"), loginType, typed, 9000, QStringLiteral("admin"));
    form.m_plinepassword->setText(QStringLiteral("pw"));
    QVERIFY(form.checkDeviceInput());
    DeviceIteminfo *s = form.session();
    QCOMPARE(s->Address, address);
    QCOMPARE(s->P2PID, p2pId);
    QCOMPARE(s->LoginType, storedLoginType);
    QCOMPARE(s->m_bHasP2PID, storedLoginType != 0);
    QCOMPARE(s->User, QStringLiteral("admin"));
    QCOMPARE(s->Password, QStringLiteral("pw"));
    QCOMPARE(s->FactoryType, 0);
    QCOMPARE(s->Port, quint16(9000));
}

void tst_Widget_Device_Add::modifyWorksOnACopy()
{
    DeviceIteminfo *live = m_devices->findDeviceById(2);
    Widget_Device_Add form(live);
    QVERIFY(form.session() != live);
    QCOMPARE(form.m_pDeviceName->text(), QStringLiteral("Gate"));
    // Refused: the name of another device. The live session keeps its values.
    DeviceAddTest::fill(form, QStringLiteral("Hall"), 0, QStringLiteral("10.9.9.9"), 8000, QStringLiteral("root"));
    form.addDevice();
    QCOMPARE(form.lastMessage(), LanguageTable::text(595));
    QCOMPARE(live->Name, QStringLiteral("Gate"));
    QCOMPARE(live->Address, QStringLiteral("10.1.2.4"));
    QCOMPARE(live->User, QStringLiteral("admin"));
    QVERIFY(form.isNameChanged());
    // Its own name and address are no duplicates of itself.
    DeviceAddTest::fill(form, QStringLiteral("Gate 2"), 0, QStringLiteral("10.1.2.4"), 9000, QStringLiteral("root"));
    DeviceAddTest::Done done(&form);
    form.addDevice();
    QCOMPARE(done.count, 1);
    auto *edited = qobject_cast<DeviceIteminfo *>(done.object);
    QCOMPARE(edited->Name, QStringLiteral("Gate 2"));
    QCOMPARE(edited->ID, live->ID);
    QCOMPARE(live->Name, QStringLiteral("Gate"));
    delete edited;
}

void tst_Widget_Device_Add::cancelledModifyLeavesDevice()
{
    DeviceIteminfo *live = m_devices->findDeviceById(1);
    {
        Widget_Device_Add form(live);
        form.m_pDeviceName->setText(QStringLiteral("Other"));
        DeviceAddTest::Done done(&form);
        form.Canceladd();
        QCOMPARE(done.result, -1);
    }
    QCOMPARE(live->Name, QStringLiteral("Hall"));
    QCOMPARE(live->P2PID, QStringLiteral("ZXA77777777"));
}

void tst_Widget_Device_Add::credentialsStopAtTheLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    const QString a32(32, QLatin1Char('a'));
    QTest::newRow("32 ASCII characters fit") << a32 << a32 << false;
    QTest::newRow("typing stops at 32 ASCII characters") << QString(40, QLatin1Char('a')) << a32 << true;
    QTest::newRow("two-byte characters: 16 fit in 32 bytes")
        << QString(20, QChar(0xE9)) << QString(16, QChar(0xE9)) << true;
    QTest::newRow("three-byte characters: 10 fit in 32 bytes")
        << QString(11, QChar(0x6F22)) << QString(10, QChar(0x6F22)) << true;
    QTest::newRow("a two-byte character does not fit into the last byte")
        << QString(31, QLatin1Char('a')) + QChar(0xE9) << QString(31, QLatin1Char('a')) << true;
}

void tst_Widget_Device_Add::credentialsStopAtTheLimit()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    for (bool password : {false, true}) {
        Widget_Device_Add form;
        QLineEdit *field = password ? static_cast<QLineEdit *>(form.m_plinepassword) : form.m_pUserName;
        DeviceAddTest::type(field, typed);
        QCOMPARE(field->text(), kept);
        QCOMPARE(form.lastMessage(), refused ? LanguageTable::text(599) : QString());
    }
}

void tst_Widget_Device_Add::pastedLongUserNameIsRefusedWhole()
{
    Widget_Device_Add form;
    DeviceAddTest::type(form.m_pUserName, QStringLiteral("adm"));
    QGuiApplication::clipboard()->setText(QString(30, QLatin1Char('x')));
    form.m_pUserName->paste();
    QCOMPARE(form.m_pUserName->text(), QStringLiteral("adm"));
    QCOMPARE(form.lastMessage(), LanguageTable::text(599));
    // A text that fits is taken as pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("in"));
    form.m_pUserName->paste();
    QCOMPARE(form.m_pUserName->text(), QStringLiteral("admin"));
}

void tst_Widget_Device_Add::longCredentialsAreNeverStoredCut_data()
{
    QTest::addColumn<bool>("password");
    QTest::newRow("user name") << false;
    QTest::newRow("password") << true;
}

void tst_Widget_Device_Add::longCredentialsAreNeverStoredCut()
{
    QFETCH(bool, password);
    Widget_Device_Add form;
    DeviceAddTest::fill(form, QStringLiteral("New"), 0, QStringLiteral("10.0.0.1"), 9000, QStringLiteral("admin"));
    // Text put in by the program passes no validator; the accept still checks.
    const QString tooLong(17, QChar(0xE9));
    if (password)
        form.m_plinepassword->setText(tooLong);
    else
        form.m_pUserName->setText(tooLong);
    DeviceAddTest::Done done(&form);
    form.addDevice();
    QCOMPARE(done.count, 0);
    QCOMPARE(form.lastMessage(), LanguageTable::text(599));
    QVERIFY(form.session()->User != tooLong && form.session()->Password != tooLong);
}

void tst_Widget_Device_Add::replacingA32BytePasswordTakesTheFirstKey()
{
    // The first key replaces the stored password even when that is full.
    DeviceIteminfo *live = m_devices->findDeviceById(2);
    live->Password = QString(32, QLatin1Char('p'));
    Widget_Device_Add form(live);
    form.m_plinepassword->setCursorPosition(32);
    DeviceAddTest::type(form.m_plinepassword, QStringLiteral("n"));
    QCOMPARE(form.m_plinepassword->text(), QStringLiteral("n"));
    QVERIFY(form.lastMessage().isEmpty());
    DeviceAddTest::type(form.m_plinepassword, QString(40, QLatin1Char('w')));
    QCOMPARE(form.m_plinepassword->text().size(), 32);
}

void tst_Widget_Device_Add::storedPasswordIsReplacedNeverExtended_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("field");
    QTest::newRow("a character typed at the end replaces it") << "secretX" << "X";
    QTest::newRow("backspace clears it") << "secre" << "";
}

void tst_Widget_Device_Add::storedPasswordIsReplacedNeverExtended()
{
    QFETCH(QString, edited);
    QFETCH(QString, field);
    Widget_Device_Add form(m_devices->findDeviceById(2));
    QVERIFY(!form.showHideAction()->isVisible());
    form.m_plinepassword->setText(edited);
    form.OnDevicePwdEdit(edited);
    QCOMPARE(form.m_plinepassword->text(), field);
    QVERIFY(form.showHideAction()->isVisible());
    form.m_plinepassword->setText(QStringLiteral("ab"));
    form.OnDevicePwdEdit(QStringLiteral("ab"));
    QCOMPARE(form.m_plinepassword->text(), QStringLiteral("ab"));
}

void tst_Widget_Device_Add::lockOutCountsDownToZero_data()
{
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QString>("last");
    QTest::newRow("three seconds count to zero") << "3" << "0";
    QTest::newRow("negative text stops at once") << "-4" << "-4";
    QTest::newRow("text that is no number stops at once") << "soon" << "soon";
}

void tst_Widget_Device_Add::lockOutCountsDownToZero()
{
    QFETCH(QString, remaining);
    QFETCH(QString, last);
    DeviceIteminfo *live = m_devices->findDeviceById(2);
    live->m_LoginStatus = 12;
    live->m_LockRemain = remaining;
    Widget_Device_Add form(live);
    QVERIFY(form.countDownTimer()->isActive());
    form.countDownTimer()->setInterval(5);
    QTRY_VERIFY(!form.countDownTimer()->isActive());
    QCOMPARE(live->m_LockRemain, last);
    QCOMPARE(form.m_pDevLoginStatus->text(), LanguageTable::text(1302).arg(live->m_LoginLimitCount, last));
    live->m_LoginStatus = 0;
}

void tst_Widget_Device_Add::onvifLoginTypeSwitch()
{
    DeviceIteminfo *live = m_devices->findDeviceById(2);
    live->FactoryType = 3;
    Widget_Device_Add form(live);
    QCOMPARE(form.labPort->text(), LanguageTable::text(598));
    QVERIFY(form.m_pAgreementType->isEnabled());
    form.m_pLoginType->setCurrentIndex(1);
    QCOMPARE(form.m_pAgreementType->currentIndex(), 0);
    QVERIFY(!form.m_pAgreementType->isEnabled());
    QCOMPARE(form.labPort->text(), LanguageTable::text(1909));
    form.m_pLoginType->setCurrentIndex(0);
    QCOMPARE(form.m_pAgreementType->currentData().toInt(), 3);
    QCOMPARE(form.labPort->text(), LanguageTable::text(598));
    live->FactoryType = 99;
}

QTEST_MAIN(tst_Widget_Device_Add)
#include "tst_widget_device_add.moc"
