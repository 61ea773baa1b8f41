// The maintenance page of a switch's configuration window: the bodies it
// builds after the password is confirmed, the firmware it hands over, its
// progress and restart countdowns and the locking of its controls.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "switch/ktremoteswitchsettingsysmain.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString Marker = QStringLiteral("-- marker --");
const QString DevicePassword = QStringLiteral("dev-Pass1");

QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xff);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString labelText(QWidget *page, const char *name)
{
    return page->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

QLineEdit *pathEdit(QWidget *page)
{
    return page->findChild<QLineEdit *>(QStringLiteral("m_pLinePath"));
}

int barValue(QWidget *page)
{
    return page->findChild<QProgressBar *>(QStringLiteral("m_pPgBar"))->value();
}

// The six controls a restart locks.
bool controlsEnabled(QWidget *page)
{
    for (QPushButton *button : page->findChildren<QPushButton *>(QStringLiteral("tablebtn")))
        if (!button->isEnabled())
            return false;
    return pathEdit(page)->isEnabled();
}

QList<bool> disableValues(const QSignalSpy &spy)
{
    QList<bool> values;
    for (const QList<QVariant> &call : spy)
        values << call.at(0).toBool();
    return values;
}

// A page whose confirmation is answered with `typed`; an empty answer closes
// it unconfirmed.
struct Page
{
    ktRemoteSwitchSettingSysMain page;
    QString typed = DevicePassword;
    int asked = 0;
    QString chosen;

    Page()
    {
        page.setPassword(DevicePassword);
        page.setConfirmRunner([this](ktVerifyPassWord *confirmation) {
            ++asked;
            if (typed.isEmpty())
                return;
            confirmation->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))->setText(typed);
            confirmation->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
        });
        page.setFileChooser([this] { return chosen; });
    }

    void choose(const QString &path)
    {
        chosen = path;
        page.onOpenFileClicked();
    }
};

QJsonObject upgradeData(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QJsonObject()
                         : spy.last().at(0).toJsonObject().value(QStringLiteral("data")).toObject();
}

QByteArray headBytes(const QJsonObject &data)
{
    QByteArray bytes;
    for (const QJsonValue &value : data.value(QStringLiteral("upgrade_head")).toArray())
        bytes.append(char(value.toInt(-1)));
    return bytes;
}

} // namespace

class tst_SwitchMaintenancePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void unconfirmedOperationsDoNothing_data();
    void unconfirmedOperationsDoNothing();
    void restoreAndLogDownloadStayIdle();
    void restartCountdown_data();
    void restartCountdown();
    void progressClimbsTo99AndWaits();
    void upgradeBody_data();
    void upgradeBody();
    void upgradeSendsTheFileThePathNames_data();
    void upgradeSendsTheFileThePathNames();
    void chosenFileHandling();
    void failedUpgradeUnlocks();
    void logFilePath_data();
    void logFilePath();
    void logFileOverwriteAsked_data();
    void logFileOverwriteAsked();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QTemporaryDir m_dir;
};

void tst_SwitchMaintenancePage::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    QVERIFY(m_dir.isValid());
}

void tst_SwitchMaintenancePage::init()
{
    Model_MsgHelper::instance()->showMessage(Marker, NoticeKind::Information);
}

void tst_SwitchMaintenancePage::cleanupTestCase()
{
    m_locator.reset();
}

void tst_SwitchMaintenancePage::unconfirmedOperationsDoNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("closed") << QString();
    QTest::newRow("wrong password") << QStringLiteral("not-it");
}

void tst_SwitchMaintenancePage::unconfirmedOperationsDoNothing()
{
    QFETCH(QString, typed);
    const QString firmware = m_dir.filePath(QStringLiteral("unconfirmed.sw"));
    QVERIFY(writeFile(firmware, pattern(2048, 1)));
    Page p;
    p.choose(firmware);
    p.typed = typed;
    QSignalSpy restore(&p.page, &ktRemoteSwitchSettingSysMain::restoreSig);
    QSignalSpy reboot(&p.page, &ktRemoteSwitchSettingSysMain::rebootSig);
    QSignalSpy log(&p.page, &ktRemoteSwitchSettingSysMain::DownLoadLogSig);
    QSignalSpy upgrade(&p.page, &ktRemoteSwitchSettingSysMain::upgradeSig);
    QSignalSpy disable(&p.page, &ktRemoteSwitchSettingSysMain::disablebtn);

    p.page.onRestoreClicked();
    p.page.onRebootClicked();
    p.page.onDownLoadLogClicked();
    p.page.onUpgradeClicked();

    QCOMPARE(p.asked, 4);
    QCOMPARE(restore.count() + reboot.count() + log.count() + upgrade.count() + disable.count(), 0);
    QVERIFY(controlsEnabled(&p.page));
    QCOMPARE(labelText(&p.page, "m_pLabRestart"), QString());
}

void tst_SwitchMaintenancePage::restoreAndLogDownloadStayIdle()
{
    Page p;
    QSignalSpy restore(&p.page, &ktRemoteSwitchSettingSysMain::restoreSig);
    QSignalSpy log(&p.page, &ktRemoteSwitchSettingSysMain::DownLoadLogSig);
    QSignalSpy disable(&p.page, &ktRemoteSwitchSettingSysMain::disablebtn);

    p.page.onRestoreClicked();
    p.page.onDownLoadLogClicked();

    QCOMPARE(restore.count(), 1);
    QCOMPARE(restore.first().at(0).toJsonObject(),
             (QJsonObject{{"data", QJsonObject{{"secondary_authentication", DevicePassword}}}}));
    QCOMPARE(log.count(), 1);
    QCOMPARE(disable.count(), 0);
    QVERIFY(controlsEnabled(&p.page));
}

void tst_SwitchMaintenancePage::restartCountdown_data()
{
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("restartText");
    QTest::addColumn<QList<bool>>("locks"); // disablebtn values until the last number shows

    QTest::newRow("reboot") << false << 60 << "Restart countdown" << QList<bool>{true};
    QTest::newRow("upgrade success") << true << 90 << "Upgrade successful. Restart countdown"
                                     << QList<bool>{true, true};
}

void tst_SwitchMaintenancePage::restartCountdown()
{
    QFETCH(bool, upgrade);
    QFETCH(int, seconds);
    QFETCH(QString, restartText);
    QFETCH(QList<bool>, locks);

    const QString firmware = m_dir.filePath(QStringLiteral("countdown.sw"));
    QVERIFY(writeFile(firmware, pattern(4096, 3)));
    Page p;
    QSignalSpy disable(&p.page, &ktRemoteSwitchSettingSysMain::disablebtn);
    QSignalSpy reboot(&p.page, &ktRemoteSwitchSettingSysMain::rebootSig);
    QSignalSpy login(&p.page, &ktRemoteSwitchSettingSysMain::loginDevice);
    if (upgrade) {
        p.choose(firmware);
        QSignalSpy sent(&p.page, &ktRemoteSwitchSettingSysMain::upgradeSig);
        p.page.onUpgradeClicked();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(labelText(&p.page, "m_pLabRestart"), QStringLiteral("Restart countdown"));
        p.page.onProgressTick();
        p.page.upgradeSucceeded();
        QCOMPARE(barValue(&p.page), 100);
    } else {
        p.page.onRebootClicked();
        QCOMPARE(reboot.count(), 1);
    }
    QCOMPARE(labelText(&p.page, "m_pLabRestart"), restartText);
    QVERIFY(!controlsEnabled(&p.page));

    for (int shown = seconds; shown >= 1; --shown) {
        p.page.onCountdownTick();
        QCOMPARE(labelText(&p.page, "m_pLabCountdown"), QString::number(shown));
    }
    QCOMPARE(disableValues(disable), locks);
    QVERIFY(!controlsEnabled(&p.page));
    QCOMPARE(login.count(), 0);

    p.page.onCountdownTick();
    QCOMPARE(login.count(), 1);
    QCOMPARE(disableValues(disable), locks + QList<bool>{false});
    QVERIFY(controlsEnabled(&p.page));
    QCOMPARE(labelText(&p.page, "m_pLabCountdown"), QString());
    QCOMPARE(labelText(&p.page, "m_pLabRestart"), QString());
    QCOMPARE(barValue(&p.page), 1);

    // The countdown timer stopped with the end: its own ticks add nothing.
    const QTimer *countdown = nullptr;
    for (const QTimer *timer : p.page.findChildren<QTimer *>())
        if (timer->interval() == 1000)
            countdown = timer;
    QVERIFY(countdown != nullptr);
    QVERIFY(!countdown->isActive());
}

void tst_SwitchMaintenancePage::progressClimbsTo99AndWaits()
{
    const QString firmware = m_dir.filePath(QStringLiteral("progress.sw"));
    QVERIFY(writeFile(firmware, pattern(1500, 5)));
    Page p;
    p.choose(firmware);
    p.page.onUpgradeClicked();
    QList<int> shown;
    for (int tick = 0; tick < 120; ++tick) {
        p.page.onProgressTick();
        shown << barValue(&p.page);
    }
    QCOMPARE(shown.first(), 1);
    QCOMPARE(shown.at(98), 99);
    QCOMPARE(shown.last(), 99);
    for (int i = 1; i < 99; ++i)
        QCOMPARE(shown.at(i), shown.at(i - 1) + 1);
}

void tst_SwitchMaintenancePage::upgradeBody_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative"); // chosen without any "/"
    QTest::addColumn<int>("size");

    QTest::newRow("long file: head is its first 1024 bytes") << "fw-long.sw" << false << 5000;
    QTest::newRow("exactly 1024 bytes") << "fw-exact.sw" << false << 1024;
    QTest::newRow("short file: head holds what there is") << "fw-short.sw" << false << 37;
    QTest::newRow("path without a slash") << "fw-bare.sw" << true << 2000;
    QTest::newRow("dots in the name") << "fw.v1.2.sw" << false << 1100;
}

void tst_SwitchMaintenancePage::upgradeBody()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    QFETCH(int, size);

    const QByteArray bytes = pattern(size, size);
    QVERIFY(writeFile(m_dir.filePath(name), bytes));
    const QString before = QDir::currentPath();
    if (relative)
        QVERIFY(QDir::setCurrent(m_dir.path()));
    Page p;
    p.choose(relative ? name : m_dir.filePath(name));
    QSignalSpy sent(&p.page, &ktRemoteSwitchSettingSysMain::upgradeSig);
    p.page.onUpgradeClicked();
    QDir::setCurrent(before);

    QCOMPARE(sent.count(), 1);
    const QJsonObject data = upgradeData(sent);
    QCOMPARE(data.value("secondary_authentication").toString(), DevicePassword);
    QCOMPARE(data.value("file_name").toString(), name);
    QCOMPARE(data.value("file_size").toDouble(), double(size));
    QCOMPARE(headBytes(data), bytes.left(1024));
    QCOMPARE(p.page.fileData(), bytes);
}

void tst_SwitchMaintenancePage::upgradeSendsTheFileThePathNames_data()
{
    QTest::addColumn<QString>("step"); // what happens between choosing and Upgrade
    QTest::addColumn<bool>("sent");

    QTest::newRow("file rewritten after it was chosen") << "rewrite" << true;
    QTest::newRow("another path typed") << "type" << true;
    QTest::newRow("file removed") << "remove" << false;
    QTest::newRow("file emptied") << "empty" << false;
    QTest::newRow("path typed to a missing file") << "typeMissing" << false;
    QTest::newRow("path cleared") << "clear" << false;
}

void tst_SwitchMaintenancePage::upgradeSendsTheFileThePathNames()
{
    QFETCH(QString, step);
    QFETCH(bool, sent);

    const QString chosen = m_dir.filePath(QStringLiteral("chosen.sw"));
    const QString other = m_dir.filePath(QStringLiteral("other.sw"));
    QVERIFY(writeFile(chosen, pattern(3000, 11)));
    QVERIFY(writeFile(other, pattern(1800, 23)));
    Page p;
    p.choose(chosen);

    QString expectedName = QStringLiteral("chosen.sw");
    QByteArray expected;
    if (step == "rewrite") {
        expected = pattern(1200, 42);
        QVERIFY(writeFile(chosen, expected));
    } else if (step == "type") {
        pathEdit(&p.page)->setText(other);
        expectedName = QStringLiteral("other.sw");
        expected = pattern(1800, 23);
    } else if (step == "remove") {
        QVERIFY(QFile::remove(chosen));
    } else if (step == "empty") {
        QVERIFY(writeFile(chosen, QByteArray()));
    } else if (step == "typeMissing") {
        pathEdit(&p.page)->setText(m_dir.filePath(QStringLiteral("missing.sw")));
    } else if (step == "clear") {
        pathEdit(&p.page)->clear();
    }

    QSignalSpy upgrade(&p.page, &ktRemoteSwitchSettingSysMain::upgradeSig);
    QSignalSpy disable(&p.page, &ktRemoteSwitchSettingSysMain::disablebtn);
    p.page.onUpgradeClicked();

    QCOMPARE(upgrade.count(), sent ? 1 : 0);
    if (sent) {
        const QJsonObject data = upgradeData(upgrade);
        QCOMPARE(data.value("file_name").toString(), expectedName);
        QCOMPARE(data.value("file_size").toDouble(), double(expected.size()));
        QCOMPARE(headBytes(data), expected.left(1024));
        QCOMPARE(p.page.fileData(), expected);
        QCOMPARE(disableValues(disable), QList<bool>{true});
        QCOMPARE(lastNotice(), Marker);
    } else {
        QCOMPARE(disable.count(), 0);
        QVERIFY(controlsEnabled(&p.page));
        QCOMPARE(lastNotice(), LanguageTable::text(1816));
        QVERIFY(p.page.fileData().isEmpty() || step == "clear");
    }
}

void tst_SwitchMaintenancePage::chosenFileHandling()
{
    const QString firmware = m_dir.filePath(QStringLiteral("loaded.sw"));
    const QByteArray first = pattern(2000, 7);
    QVERIFY(writeFile(firmware, first));
    Page p;

    // Nothing chosen: notice and nothing loaded.
    p.choose(QString());
    QCOMPARE(lastNotice(), LanguageTable::text(1816));
    QVERIFY(p.page.fileData().isEmpty());
    QCOMPARE(pathEdit(&p.page)->text(), QString());

    p.choose(firmware);
    QCOMPARE(pathEdit(&p.page)->text(), firmware);
    QCOMPARE(p.page.fileData(), first);

    // Choosing the same file again does not read it again.
    QVERIFY(writeFile(firmware, pattern(900, 8)));
    p.choose(firmware);
    QCOMPARE(p.page.fileData(), first);
}

void tst_SwitchMaintenancePage::failedUpgradeUnlocks()
{
    const QString firmware = m_dir.filePath(QStringLiteral("failing.sw"));
    QVERIFY(writeFile(firmware, pattern(2500, 9)));
    Page p;
    QSignalSpy disable(&p.page, &ktRemoteSwitchSettingSysMain::disablebtn);
    QSignalSpy upgrade(&p.page, &ktRemoteSwitchSettingSysMain::upgradeSig);
    QSignalSpy login(&p.page, &ktRemoteSwitchSettingSysMain::loginDevice);
    p.choose(firmware);
    p.page.onUpgradeClicked();
    for (int tick = 0; tick < 10; ++tick)
        p.page.onProgressTick();
    QVERIFY(!controlsEnabled(&p.page));

    p.page.upgradeFailed();
    QCOMPARE(disableValues(disable), (QList<bool>{true, false}));
    QVERIFY(controlsEnabled(&p.page));
    QCOMPARE(labelText(&p.page, "m_pLabRestart"), QStringLiteral("Upgrade failed."));
    QCOMPARE(barValue(&p.page), 1);
    QCOMPARE(login.count(), 0);

    // The progress stopped; a second try starts from the beginning.
    p.page.upgradeFailed();
    QCOMPARE(disable.count(), 2);
    p.page.onUpgradeClicked();
    QCOMPARE(upgrade.count(), 2);
    p.page.onProgressTick();
    QCOMPARE(barValue(&p.page), 1);
    p.page.onProgressTick();
    QCOMPARE(barValue(&p.page), 2);

    // A failure reported during the restart countdown does not cut it short.
    p.page.upgradeSucceeded();
    p.page.upgradeFailed();
    QVERIFY(!controlsEnabled(&p.page));
    QCOMPARE(labelText(&p.page, "m_pLabRestart"), QStringLiteral("Upgrade successful. Restart countdown"));
}

void tst_SwitchMaintenancePage::logFilePath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");

    QTest::newRow("extension log") << "/tmp/logs/switch.log" << "/tmp/logs/switch.txt";
    QTest::newRow("no dot") << "/tmp/logs/switch" << "/tmp/logs/switch.txt";
    QTest::newRow("several dots") << "/tmp/logs/switch.2026.12.txt" << "/tmp/logs/switch.txt";
    QTest::newRow("dotted folder") << "/tmp/my.logs/switch" << "/tmp/my.logs/switch.txt";
    QTest::newRow("already txt") << "/tmp/switch.txt" << "/tmp/switch.txt";
    QTest::newRow("cancelled") << "" << "";
}

void tst_SwitchMaintenancePage::logFilePath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(ktRemoteSwitchSettingSysMain::logFilePath(chosen), written);
}

void tst_SwitchMaintenancePage::logFileOverwriteAsked_data()
{
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<bool>("existing");   // the file written to exists already
    QTest::addColumn<bool>("answer");     // the operator's answer when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("result");  // file name returned, empty: nothing written

    QTest::newRow("cut name exists, replace allowed") << "keep.2026.txt" << true << true << true << "keep.txt";
    QTest::newRow("cut name exists, refused") << "keep.2026.txt" << true << false << true << "";
    QTest::newRow("cut name is new") << "fresh.2026.txt" << false << false << false << "fresh.txt";
    QTest::newRow("dialog showed the same file") << "same.txt" << true << false << false << "same.txt";
}

void tst_SwitchMaintenancePage::logFileOverwriteAsked()
{
    QFETCH(QString, chosenName);
    QFETCH(bool, existing);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QString, result);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = ktRemoteSwitchSettingSysMain::logFilePath(dir.filePath(chosenName));
    if (existing)
        QVERIFY(writeFile(target, "earlier log"));

    ktRemoteSwitchSettingSysMain page;
    page.setLogFileChooser([&] { return dir.filePath(chosenName); });
    QStringList questions;
    page.setOverwriteQuestion([&](const QString &path) {
        questions << path;
        return answer;
    });

    const QString path = page.chooseLogFile();
    QCOMPARE(questions, asked ? QStringList{target} : QStringList());
    QCOMPARE(path, result.isEmpty() ? QString() : dir.filePath(result));
}

QTEST_MAIN(tst_SwitchMaintenancePage)
#include "tst_switchmaintenancepage.moc"
