// The maintenance page of the ONVIF parameter window: which confirmations
// reach the window, the firmware file it reads when an upgrade is confirmed,
// the progress animation, the end of an upload and the restart countdown
// with the window locked, and the password-free answers to a device that
// names an upload address.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "remote/kthttp.h"
#include "remote/ktremoteparametersettingmaintain.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString Marker = QStringLiteral("-- marker --");
const QString DevicePassword = QStringLiteral("cam-Pass7");

QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed) & 0xff);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A page of a device whose stored password is DevicePassword; its
// confirmation is answered with `typed` (empty: closed unconfirmed) and its
// file dialog returns `chosen`.
struct Page
{
    DeviceIteminfo device{false, nullptr};
    ktRemoteParameterSettingMaintain page;
    QString typed = DevicePassword;
    QString chosen;
    int asked = 0;

    explicit Page(bool withDevice = true)
    {
        device.User = QStringLiteral("admin");
        device.Password = DevicePassword;
        device.Address = QStringLiteral("127.0.0.1");
        if (withDevice)
            page.setDevice(&device);
        page.setConfirmRunner([this](ktVerifyPassWord *confirmation) {
            ++asked;
            if (typed.isEmpty())
                return;
            confirmation->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))->setText(typed);
            confirmation->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
        });
        page.setFileChooser([this] { return chosen; });
    }

    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : page.findChildren<QPushButton *>())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }
    QPushButton *button(int textId) const { return button(LanguageTable::text(textId)); }

    void choose(const QString &path)
    {
        chosen = path;
        button(QStringLiteral("..."))->click();
    }

    QLineEdit *path() const { return page.findChild<QLineEdit *>(QStringLiteral("m_pLinePath")); }
    int bar() const { return page.findChild<QProgressBar *>(QStringLiteral("m_pPgBar"))->value(); }
    QString label(const char *name) const { return page.findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    QString status() const { return label("m_pLabInformation"); }
    bool restartBoxShown() const { return !page.findChild<QGroupBox *>(QStringLiteral("groupBox_3"))->isHidden(); }

    // The five controls a restart locks, all enabled or all disabled; 0 mixed.
    int controls() const
    {
        int enabled = 0;
        const QList<QWidget *> all{button(221), button(361), button(1812), button(QStringLiteral("...")), path()};
        for (QWidget *control : all)
            enabled += control->isEnabled() ? 1 : 0;
        return enabled == all.size() ? 1 : enabled == 0 ? -1 : 0;
    }
    bool unlocked() const { return controls() == 1; }
    bool locked() const { return controls() == -1; }
};

QList<bool> lockValues(const QSignalSpy &spy)
{
    QList<bool> values;
    for (const QList<QVariant> &call : spy)
        values << call.at(0).toBool();
    return values;
}

// A device's HTTP side that counts what reaches it.
struct UploadTarget
{
    ScriptedHttpDevice server{false};
    QString url;

    UploadTarget() { url = QStringLiteral("http://127.0.0.1:%1/onvif/upgrade").arg(server.start()); }
};

} // namespace

class tst_OnvifMaintenancePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void confirmations_data();
    void confirmations();
    void upgradeReadsTheNamedFile_data();
    void upgradeReadsTheNamedFile();
    void chosenFile();
    void progressSteps();
    void uploadEnds_data();
    void uploadEnds();
    void timersDriveTheSteps();
    void challengeHosts_data();
    void challengeHosts();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QTemporaryDir m_dir;
};

void tst_OnvifMaintenancePage::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {361, 221, 517, 1812, 1816, 1817, 1818, 1825})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    QVERIFY(m_dir.isValid());
}

void tst_OnvifMaintenancePage::init()
{
    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);
}

void tst_OnvifMaintenancePage::cleanupTestCase()
{
    m_locator.reset();
}

void tst_OnvifMaintenancePage::confirmations_data()
{
    QTest::addColumn<int>("buttonText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<bool>("sent");

    QTest::newRow("restore, device password") << 221 << DevicePassword << true << true;
    QTest::newRow("restore, dialog closed") << 221 << QString() << true << false;
    QTest::newRow("reboot, device password") << 361 << DevicePassword << true << true;
    QTest::newRow("reboot, wrong password") << 361 << QStringLiteral("cam-pass7") << true << false;
    QTest::newRow("upgrade, device password") << 1812 << DevicePassword << true << true;
    QTest::newRow("upgrade, dialog closed") << 1812 << QString() << true << false;
    QTest::newRow("upgrade, wrong password") << 1812 << QStringLiteral("nope") << true << false;
    // Nothing stored to compare with: nothing can be confirmed.
    QTest::newRow("reboot without a device") << 361 << DevicePassword << false << false;
}

void tst_OnvifMaintenancePage::confirmations()
{
    QFETCH(int, buttonText);
    QFETCH(QString, typed);
    QFETCH(bool, withDevice);
    QFETCH(bool, sent);

    const QString firmware = m_dir.filePath(QStringLiteral("confirm.bin"));
    QVERIFY(writeFile(firmware, pattern(2048, 1)));
    Page p(withDevice);
    p.choose(firmware);
    p.typed = typed;
    QSignalSpy restore(&p.page, &ktRemoteParameterSettingMaintain::restoreSig);
    QSignalSpy reboot(&p.page, &ktRemoteParameterSettingMaintain::rebootSig);
    QSignalSpy upgrade(&p.page, &ktRemoteParameterSettingMaintain::upgradeSig);
    QSignalSpy locks(&p.page, &ktRemoteParameterSettingMaintain::disablebtn);

    p.button(buttonText)->click();

    QCOMPARE(p.asked, 1);
    const QSignalSpy &expected = buttonText == 221 ? restore : buttonText == 361 ? reboot : upgrade;
    QCOMPARE(expected.count(), sent ? 1 : 0);
    QCOMPARE(restore.count() + reboot.count() + upgrade.count(), sent ? 1 : 0);
    // The page locks only for a restart, which the window reports back.
    QCOMPARE(locks.count(), 0);
    QVERIFY(p.unlocked());
}

void tst_OnvifMaintenancePage::upgradeReadsTheNamedFile_data()
{
    QTest::addColumn<QString>("step"); // what happens between choosing and Upgrade
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("asked"); // confirmations run

    QTest::newRow("file as chosen") << "none" << true << 1;
    QTest::newRow("file rewritten after it was chosen") << "rewrite" << true << 1;
    QTest::newRow("another path typed") << "type" << true << 1;
    QTest::newRow("file removed") << "remove" << false << 1;
    QTest::newRow("file emptied") << "empty" << false << 1;
    QTest::newRow("path typed to a missing file") << "typeMissing" << false << 1;
    QTest::newRow("path typed to a folder") << "typeFolder" << false << 1;
    QTest::newRow("path cleared: nothing asked") << "clear" << false << 0;
}

void tst_OnvifMaintenancePage::upgradeReadsTheNamedFile()
{
    QFETCH(QString, step);
    QFETCH(bool, sent);
    QFETCH(int, asked);

    const QString chosen = m_dir.filePath(QStringLiteral("chosen.bin"));
    const QString other = m_dir.filePath(QStringLiteral("other.bin"));
    QVERIFY(writeFile(chosen, pattern(3000, 11)));
    QVERIFY(writeFile(other, pattern(1800, 23)));
    Page p;
    p.choose(chosen);
    // Chosen but not confirmed: nothing waits to be posted.
    QVERIFY(p.page.firmwareData().isEmpty());

    QByteArray expected = pattern(3000, 11);
    if (step == "rewrite") {
        expected = pattern(1200, 42);
        QVERIFY(writeFile(chosen, expected));
    } else if (step == "type") {
        p.path()->setText(other);
        expected = pattern(1800, 23);
    } else if (step == "remove") {
        QVERIFY(QFile::remove(chosen));
    } else if (step == "empty") {
        QVERIFY(writeFile(chosen, QByteArray()));
    } else if (step == "typeMissing") {
        p.path()->setText(m_dir.filePath(QStringLiteral("missing.bin")));
    } else if (step == "typeFolder") {
        p.path()->setText(m_dir.path());
    } else if (step == "clear") {
        p.path()->clear();
    }

    QSignalSpy upgrade(&p.page, &ktRemoteParameterSettingMaintain::upgradeSig);
    p.button(1812)->click();
    QCOMPARE(p.asked, asked);
    QCOMPARE(upgrade.count(), sent ? 1 : 0);
    QCOMPARE(lastNotice(), sent ? Marker : LanguageTable::text(1816));

    // What the window's upload posts: the bytes read at the confirmation,
    // or nothing at all.
    UploadTarget target;
    QCOMPARE(p.page.firmwareData(), sent ? expected : QByteArray());
    p.page.startUpload(target.url);
    if (sent) {
        QTRY_COMPARE_WITH_TIMEOUT(target.server.requests.size(), 1, TestTimeScale::ms(20000));
        QCOMPARE(target.server.requests.first().body, expected);
        QCOMPARE(target.server.requests.first().headers.value("content-type"), QByteArray("application/octet-stream"));
        QTRY_COMPARE_WITH_TIMEOUT(p.status(), LanguageTable::text(1817), TestTimeScale::ms(20000));
    } else {
        // Bytes read before are not sent under the new name.
        QCOMPARE(lastNotice(), LanguageTable::text(1816));
        QCOMPARE(p.status(), QString());
        QCOMPARE(p.bar(), 1);
        // The server would have taken a post at once; a round trip to it
        // shows that none was under way.
        QNetworkAccessManager probe;
        QNetworkReply *reply = probe.get(QNetworkRequest(QUrl(target.url)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestTimeScale::ms(20000));
        delete reply;
        QCOMPARE(target.server.requests.size(), 1);
        QCOMPARE(target.server.requests.first().method, QByteArray("GET"));
    }
}

void tst_OnvifMaintenancePage::chosenFile()
{
    const QString firmware = m_dir.filePath(QStringLiteral("loaded.bin"));
    QVERIFY(writeFile(firmware, pattern(2000, 7)));
    Page p;

    // Nothing chosen: the notice, and the path stays empty.
    p.choose(QString());
    QCOMPARE(lastNotice(), LanguageTable::text(1816));
    QCOMPARE(p.path()->text(), QString());

    p.choose(firmware);
    QCOMPARE(p.path()->text(), firmware);

    // A confirmed upgrade is posted once: another upload asks again.
    QSignalSpy upgrade(&p.page, &ktRemoteParameterSettingMaintain::upgradeSig);
    p.button(1812)->click();
    QCOMPARE(upgrade.count(), 1);
    QCOMPARE(p.page.firmwareData(), pattern(2000, 7));
    UploadTarget target;
    p.page.startUpload(target.url);
    QVERIFY(p.page.firmwareData().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(p.status(), LanguageTable::text(1817), TestTimeScale::ms(20000));
    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);
    p.page.startUpload(target.url);
    QCOMPARE(lastNotice(), LanguageTable::text(1816));
    QCOMPARE(p.status(), LanguageTable::text(1817));
    QCOMPARE(target.server.requests.size(), 1);

    p.page.showUnsupported();
    QCOMPARE(p.status(), LanguageTable::text(1825));
}

void tst_OnvifMaintenancePage::progressSteps()
{
    Page p;
    QList<int> shown;
    for (int step = 1; step <= 103; ++step) {
        p.page.onProgressTick();
        shown << p.bar();
    }
    // Steps 1 to 99 show 1 to 99; step 100 starts over without showing it;
    // then 1, 2, 3 again.
    for (int step = 1; step <= 99; ++step)
        QCOMPARE(shown.at(step - 1), step);
    QCOMPARE(shown.mid(99), (QList<int>{99, 1, 2, 3}));

    // An upload's end leaves the count where it was: the next upload's
    // animation carries on from it.
    p.page.httpRespSlot(0);
    QCOMPARE(p.bar(), 1);
    p.page.onProgressTick();
    QCOMPARE(p.bar(), 4);
}

void tst_OnvifMaintenancePage::uploadEnds_data()
{
    QTest::addColumn<int>("ret");
    QTest::addColumn<bool>("restart");

    QTest::newRow("taken: restart countdown") << 1 << true;
    QTest::newRow("refused") << 0 << false;
    QTest::newRow("anything but 1 is a failure") << 2 << false;
}

void tst_OnvifMaintenancePage::uploadEnds()
{
    QFETCH(int, ret);
    QFETCH(bool, restart);

    Page p;
    QSignalSpy locks(&p.page, &ktRemoteParameterSettingMaintain::disablebtn);
    for (int step = 0; step < 40; ++step)
        p.page.onProgressTick();
    QCOMPARE(p.bar(), 40);

    p.page.httpRespSlot(ret);
    QCOMPARE(p.restartBoxShown(), restart);
    if (!restart) {
        QCOMPARE(p.bar(), 1);
        QCOMPARE(p.status(), LanguageTable::text(1818));
        QVERIFY(p.unlocked());
        QCOMPARE(locks.count(), 0);
        return;
    }
    QCOMPARE(p.bar(), 100);
    QCOMPARE(p.status(), LanguageTable::text(1817));
    QVERIFY(p.locked());
    QCOMPARE(lockValues(locks), QList<bool>{true});

    // 30 down to 1, locked all along.
    for (int seconds = 30; seconds >= 1; --seconds) {
        p.page.onCountdownTick();
        QCOMPARE(p.label("m_pLabCountdown"), QString::number(seconds));
        QVERIFY(p.locked());
        QVERIFY(p.restartBoxShown());
    }
    QCOMPARE(lockValues(locks), QList<bool>{true});

    // The 31st step ends it.
    p.page.onCountdownTick();
    QVERIFY(p.unlocked());
    QCOMPARE(lockValues(locks), (QList<bool>{true, false}));
    QCOMPARE(p.bar(), 1);
    QCOMPARE(p.status(), QString());
    QVERIFY(!p.restartBoxShown());

    // A reboot's countdown starts from 30 again.
    p.page.startRestartCountdown();
    QVERIFY(p.locked());
    p.page.onCountdownTick();
    QCOMPARE(p.label("m_pLabCountdown"), QStringLiteral("30"));
    QCOMPARE(lockValues(locks), (QList<bool>{true, false, true}));
}

void tst_OnvifMaintenancePage::timersDriveTheSteps()
{
    Page p;
    p.page.setTimerIntervals(1, 2);
    const QString firmware = m_dir.filePath(QStringLiteral("timers.bin"));
    QVERIFY(writeFile(firmware, pattern(1500, 5)));
    p.choose(firmware);
    p.button(1812)->click();

    // A device that holds the upload: the bar keeps cycling meanwhile.
    UploadTarget target;
    target.server.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    QList<int> seen;
    auto *bar = p.page.findChild<QProgressBar *>(QStringLiteral("m_pPgBar"));
    connect(bar, &QProgressBar::valueChanged, this, [&seen](int value) { seen << value; });
    p.page.startUpload(target.url);
    QCOMPARE(p.status(), LanguageTable::text(517));
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(99) && seen.lastIndexOf(1) > seen.indexOf(99), TestTimeScale::ms(30000));
    QCOMPARE(target.server.requests.size(), 1);

    // The device takes it: the countdown runs on its own to the unlock.
    QSignalSpy locks(&p.page, &ktRemoteParameterSettingMaintain::disablebtn);
    target.server.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(locks.count(), 2, TestTimeScale::ms(30000));
    QCOMPARE(lockValues(locks), (QList<bool>{true, false}));
    QVERIFY(p.unlocked());
    QCOMPARE(p.status(), QString());
    QCOMPARE(p.bar(), 1);
}

void tst_OnvifMaintenancePage::challengeHosts_data()
{
    QTest::addColumn<QString>("challenging");
    QTest::addColumn<QString>("posted");
    QTest::addColumn<QString>("credentialHost");
    QTest::addColumn<bool>("answered");

    QTest::newRow("the host posted to") << "127.0.0.1" << "127.0.0.1" << "" << true;
    QTest::newRow("the device's own host") << "127.0.0.1" << "127.0.0.1" << "127.0.0.1" << true;
    QTest::newRow("posted to another host than the device's") << "127.0.0.2" << "127.0.0.2" << "127.0.0.1" << false;
    QTest::newRow("redirected to another host") << "127.0.0.2" << "127.0.0.1" << "" << false;
    QTest::newRow("names differ in case only") << "Cam.Example" << "cam.example" << "CAM.example" << true;
    QTest::newRow("two spellings of one IPv6 address") << "::1" << "0:0:0:0:0:0:0:1" << "" << true;
    QTest::newRow("IPv4 against its mapped IPv6 form") << "::ffff:127.0.0.1" << "127.0.0.1" << "" << true;
    QTest::newRow("no host") << "" << "" << "" << false;
}

void tst_OnvifMaintenancePage::challengeHosts()
{
    QFETCH(QString, challenging);
    QFETCH(QString, posted);
    QFETCH(QString, credentialHost);
    QFETCH(bool, answered);
    QCOMPARE(KTHttp::mayAnswerChallenge(challenging, posted, credentialHost), answered);
}

QTEST_MAIN(tst_OnvifMaintenancePage)
#include "tst_onvifmaintenancepage.moc"
