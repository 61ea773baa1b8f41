// The ONVIF maintenance page's firmware upload over the network: to devsim's
// camera behind HTTP digest (the device gets exactly the file's bytes with
// the right password, a wrong one ends in failure), and to devices on two
// loopback hosts, where only the device's own host is given the password.
// No log line shows the password, whatever logging is on.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "remote/kthttp.h"
#include "remote/ktremoteparametersettingmaintain.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"

#include "support/devsimprocess.h"
#include "support/logcapture.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Both simulated accounts use this value, and the log checks search for it. The wrong-password row
// differs from it in the last character alone.
const QString CameraPassword = QStringLiteral("Upl0ad-Cam!");

// The bytes depend only on index and seed, so a test can rebuild them. With seed 3, byte 0 is 3,
// byte 1 is 10 and byte 8 is 29 + 56 + 3 = 88. The pattern repeats only after 2048 bytes, so
// dropped or shifted data changes the content.
QByteArray firmwareBytes(int size, int seed)
{
    // Leaving the buffer uninitialized is fine because the loop writes each index; a size of 0
    // gives an empty array.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(((i >> 3) * 29 + i * 7 + seed) & 0xff);
    return bytes;
}

// A page for a device with the given account on 127.0.0.1; the operator
// confirms with the stored password and picks `firmware`, and what the window
// does, posting to the address the device named, is played with `url`.
struct UploadPage
{
    // Declared before the page, so it is destroyed after it and the pointer given to setDevice
    // stays valid for the page's whole life.
    DeviceIteminfo device{false, nullptr};
    ktRemoteParameterSettingMaintain page;

    UploadPage(const QString &user, const QString &password, const QString &firmware, const QString &url)
    {
        device.User = user;
        device.Password = password;
        device.Address = QStringLiteral("127.0.0.1");
        page.setDevice(&device);
        // Plays the operator, so no dialog waits for input. The lambda copies the password because
        // it runs after the constructor's arguments are gone. What is typed equals what is stored,
        // so a row with the wrong camera password still gets past this step and fails at the
        // device.
        page.setConfirmRunner([password](ktVerifyPassWord *confirmation) {
            confirmation->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))->setText(password);
            confirmation->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
        });
        page.setFileChooser([firmware] { return firmware; });
        // Starting the upload from the signal means the post happens only once the page itself has
        // asked for it.
        QObject::connect(&page, &ktRemoteParameterSettingMaintain::upgradeSig, &page,
                         [this, url] { page.startUpload(url); });
    }

    // Two passes rather than one: the file has to be picked before the upgrade button is pressed,
    // whatever order findChildren returns the buttons in. If no button text matches, nothing is
    // clicked and the caller's wait for ended() runs out.
    void upgrade()
    {
        for (QPushButton *button : page.findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("..."))
                button->click();
        }
        for (QPushButton *button : page.findChildren<QPushButton *>()) {
            if (button->text() == LanguageTable::text(1812))
                button->click();
        }
    }

    QString status() const { return page.findChild<QLabel *>(QStringLiteral("m_pLabInformation"))->text(); }
    // The outcome is read from the label: text 1817 is success and 1818 failure. Other text counts
    // as still running.
    bool ended() const
    {
        return status() == LanguageTable::text(1817) || status() == LanguageTable::text(1818);
    }
};

// A device that asks for HTTP digest and takes whatever carries an
// Authorization header; it records what reached it.
ScriptedAnswer digestChallenger(const ScriptedRequest &request)
{
    ScriptedAnswer answer;
    // The credentials are not checked here, so the tests inspect the recorded header themselves.
    if (request.headers.contains("authorization"))
        return answer;
    // A post without credentials ends here, and the client has to post again to succeed.
    answer.status = 401;
    answer.body = "authentication required";
    answer.headers.append(qMakePair(QByteArray("WWW-Authenticate"),
                                    QByteArray("Digest realm=\"loopback\", qop=\"auth\", nonce=\"5f0c2b7a91\", "
                                               "algorithm=MD5")));
    return answer;
}

} // namespace

class tst_OnvifUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void uploadToDevsim_data();
    void uploadToDevsim();
    void onlyTheDeviceHostGetsThePassword_data();
    void onlyTheDeviceHostGetsThePassword();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    QTemporaryDir m_dir;
};

void tst_OnvifUpload::initTestCase()
{
    // Lets QSignalSpy store signal arguments of this type.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The tests tell success from failure by these two texts, so equal ones would make the
    // outcomes indistinguishable.
    QVERIFY(LanguageTable::text(1817) != LanguageTable::text(1818));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    QVERIFY(m_dir.isValid());

    // Both accounts share one password, so a refused operator upload comes down to the account
    // level and not to a bad login.
    const QJsonArray users{QJsonObject{{"name", "admin"}, {"password", CameraPassword}, {"level", "admin"}},
                           QJsonObject{{"name", "op"}, {"password", CameraPassword}, {"level", "operator"}}};
    const QJsonObject cam{{"id", "cam"}, {"vendor", "onvif"}, {"class", "ipc"}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam}}}), qPrintable(m_devsim.errorText()));
}

// Releases things in the reverse order of initTestCase.
void tst_OnvifUpload::cleanupTestCase()
{
    m_devsim.stop();
    m_locator.reset();
}

void tst_OnvifUpload::uploadToDevsim_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password"); // stored for the device, and confirmed
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("taken");

    // 614403 bytes, deliberately not a multiple of 1024, so the data ends in a partial block.
    QTest::newRow("administrator, right password") << "admin" << CameraPassword << 600 * 1024 + 3 << true;
    QTest::newRow("small file") << "admin" << CameraPassword << 1 << true;
    QTest::newRow("wrong password") << "admin" << QStringLiteral("Upl0ad-Cam?") << 4096 << false;
    QTest::newRow("account below administrator") << "op" << CameraPassword << 4096 << false;
}

void tst_OnvifUpload::uploadToDevsim()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, size);
    QFETCH(bool, taken);

    // The seed follows the size: 614403 gives 206, 4096 gives 80 and 1 gives 1, so files of
    // different sizes also differ in content.
    const QByteArray firmware = firmwareBytes(size, size % 251);
    const QString path = m_dir.filePath(QStringLiteral("camera-%1.bin").arg(size));
    {
        // The inner scope closes the file, which flushes it to disk before the page reads it.
        // Truncate matters because the two 4096-byte rows share one path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(firmware), qint64(firmware.size()));
    }
    // One devsim process serves all rows, so uploads listed by an earlier row must be cleared or
    // they would be counted below.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}, {"clear", true}})
                .value("ok")
                .toBool());

    // Capturing begins before the page is given the password, so anything logged during setup is
    // covered too.
    LogCapture capture(LogCapture::Everything);
    UploadPage p(user, password, path,
                 QStringLiteral("http://127.0.0.1:%1/onvif/upgrade").arg(m_devsim.httpPort("cam")));
    // Attached before the upgrade starts, so no answer can be missed.
    QSignalSpy answers(p.page.findChild<KTHttp *>(), &KTHttp::httpRespSig);
    p.upgrade();
    QTRY_VERIFY_WITH_TIMEOUT(p.ended(), TestTimeScale::ms(60000));
    capture.finish();
    QCOMPARE(p.status(), LanguageTable::text(taken ? 1817 : 1818));
    // One upload reports one result, even when digest takes more than one post.
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.first().at(0).toInt(), taken ? 1 : 0);

    // devsim lists each post by size and hash; the one it took came with
    // the administrator's digest and is the file, byte for byte.
    const QByteArray hash = QCryptographicHash::hash(firmware, QCryptographicHash::Sha256).toHex();
    int accepted = 0;
    for (const QJsonValue &value :
         m_devsim.control(QJsonObject{{"cmd", "onvif_requests"}, {"device", "cam"}}).value("requests").toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("operation").toString() != QLatin1String("upload"))
            continue;
        // Refused posts are compared as well: each listed upload must carry the complete file.
        QCOMPARE(entry.value("bytes").toInt(), firmware.size());
        QCOMPARE(entry.value("sha256").toString().toLatin1(), hash);
        // An operator's post is not counted even if it authenticated, so that row expects zero.
        if (entry.value("authenticated").toBool() && entry.value("user").toString() == QLatin1String("admin"))
            ++accepted;
    }
    QCOMPARE(accepted, taken ? 1 : 0);
    // In the wrong-password row these are two values, the one tried and the real one; neither may
    // appear.
    LogCapture::verifyNoneShown({password, CameraPassword});
}

void tst_OnvifUpload::onlyTheDeviceHostGetsThePassword_data()
{
    QTest::addColumn<QString>("route"); // where the device's upload address leads
    QTest::addColumn<bool>("ownHostAsked"); // 127.0.0.1 got the post with credentials
    QTest::addColumn<int>("otherHostPosts"); // posts that reached 127.0.0.2

    QTest::newRow("the device's own host") << "own" << true << 0;
    // The single post draws a 401 and must not be repeated with credentials.
    QTest::newRow("an address on another host") << "other" << false << 1;
    // Zero posts means the redirect is not followed at all, so not even the firmware reaches the
    // other host.
    QTest::newRow("a redirect to another host") << "redirect" << false << 0;
}

void tst_OnvifUpload::onlyTheDeviceHostGetsThePassword()
{
    QFETCH(QString, route);
    QFETCH(bool, ownHostAsked);
    QFETCH(int, otherHostPosts);

    ScriptedHttpDevice own(false);
    ScriptedHttpDevice other(false);
    const quint16 ownPort = own.start();
    const quint16 otherPort = other.start(QHostAddress(QStringLiteral("127.0.0.2")));
    const QString otherUrl = QStringLiteral("http://127.0.0.2:%1/onvif/upgrade").arg(otherPort);
    other.responder = digestChallenger;
    own.responder = digestChallenger;
    if (route == QLatin1String("redirect")) {
        own.responder = [otherUrl](const ScriptedRequest &) {
            ScriptedAnswer answer;
            // A 307 keeps method and body, so a client that followed it would post the firmware
            // again to the other host.
            answer.status = 307;
            answer.body.clear();
            answer.headers.append(qMakePair(QByteArray("Location"), otherUrl.toLatin1()));
            return answer;
        };
    }
    const QString url = route == QLatin1String("other")
        ? otherUrl
        : QStringLiteral("http://127.0.0.1:%1/onvif/upgrade").arg(ownPort);

    const QString path = m_dir.filePath(QStringLiteral("hosts.bin"));
    const QByteArray firmware = firmwareBytes(5000, 3);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(firmware), qint64(firmware.size()));
    }

    LogCapture capture(LogCapture::Everything);
    UploadPage p(QStringLiteral("admin"), CameraPassword, path, url);
    p.upgrade();
    QTRY_VERIFY_WITH_TIMEOUT(p.ended(), TestTimeScale::ms(60000));
    capture.finish();
    QCOMPARE(p.status(), LanguageTable::text(ownHostAsked ? 1817 : 1818));

    // With the password for the device's own host, the second post carries
    // digest credentials.
    if (ownHostAsked) {
        // The first post draws the 401, the second answers it.
        QCOMPARE(own.requests.size(), 2);
        const QByteArray authorization = own.requests.last().headers.value("authorization");
        QVERIFY2(authorization.startsWith("Digest ") && authorization.contains("username=\"admin\""),
                 authorization.constData());
        // The retry has to send the whole body again, not just the header.
        QCOMPARE(own.requests.last().body, firmware);
    }
    // The other host is never given them.
    QCOMPARE(other.requests.size(), otherHostPosts);
    // In the rows expecting no posts this loop has nothing to look at, and the count above is the
    // check.
    for (const ScriptedRequest &request : qAsConst(other.requests))
        QVERIFY(!request.headers.contains("authorization"));
    LogCapture::verifyNoneShown({CameraPassword});
}

QTEST_MAIN(tst_OnvifUpload)
#include "tst_onvifupload.moc"
