// Firmware upgrades from a file through the device object, the maker's
// wrapper and the network library to a simulated recorder: the file
// reaches the device byte for byte, the progress texts come in order up to
// "upgrade ok" and the recorder comes back with the offered version; the
// cameras behind it by channel; a missing file, a file too large and a
// refusal of the device each give their text; a stop while the device
// holds the upload back ends the upload with nothing reported after it.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "eventcatcher.h"

#include <ktnet/ktnet.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "Firmware2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
const qint64 kFileBytes = 5 * 1024 * 1024;
const qint64 kMaxFileBytes = 6 * 1024 * 1024;
// Far beyond what the socket buffers between client and device hold, so the
// held upload cannot have left the client whole.
const qint64 kHeldFileBytes = 48 * 1024 * 1024;

// Describes one recorder to the simulator. The cases lean on its numbers: 64 channels so that
// camera 40 exists, steps whose first members 0, 50 and 100 come back as the reported percents,
// and V1.0.0 before an upgrade against V2.0.0 after it. The size limit goes in as a double, JSON's
// number type, which holds byte counts of this size exactly.
QJsonObject recorder(const QString &id, qint64 maxFileBytes)
{
    return QJsonObject{{"id", id},
                       {"name", id},
                       {"class", "nvr"},
                       {"channels", 64},
                       {"http_port", -1},
                       {"firmware", "V1.0.0"},
                       {"upgrade", QJsonObject{{"old_version", "V1.0.0"},
                                               {"new_version", "V2.0.0"},
                                               {"steps", QJsonArray{QJsonArray{0, 3}, QJsonArray{50, 3},
                                                                    QJsonArray{100, 0}}},
                                               {"step_ms", 10},
                                               {"max_file_bytes", double(maxFileBytes)}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The texts of the upgrade's progress events, in order.
QList<QJsonObject> progressOf(const EventCatcher &receiver)
{
    QList<QJsonObject> reports;
    for (const auto &event : receiver.events) {
        if (event.type == DevOpCode::UpgradeProgress)
            reports << QJsonDocument::fromJson(event.data).object();
    }
    return reports;
}

QStringList wordsOf(const QList<QJsonObject> &reports)
{
    QStringList words;
    for (const QJsonObject &report : reports)
        words << report.value("status").toString();
    return words;
}

} // namespace

// QtTest calls init() and cleanup() around each function and each data row, so a case gets a fresh
// device object logged in to its own recorder. m_round picks that recorder, which ties the cases
// to the order below: the first two functions take nvr0 and nvr1, the five rows of refusals nvr2
// to nvr6, and the held upload nvr7 with its larger limit. A new case or row needs one more
// recorder and must not move the held upload off its own.
class tst_UpgradeDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firmwareFileReachesTheDevice();
    void camerasBehindTheRecorder();
    void refusals_data();
    void refusals();
    void stopWhileTheDeviceHoldsTheUpload();

private:
    QString writeFile(const QString &name, qint64 bytes);
    // The device's list entries of file upgrades.
    QList<QJsonObject> fileUpgrades(const QString &device);
    UpgradeContext *start(const QJsonObject &request, EventCatcher *receiver);

    DevsimProcess m_devsim;
    QTemporaryDir m_folder;
    ktDev *m_device = nullptr;
    EventCatcher m_session;
    QString m_id;
    int m_round = 0;
};

void tst_UpgradeDevsim::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QCOMPARE(KTNetInit(), 0);
    // One recorder per case and data row (an upgrade restarts it); the last
    // takes files far larger than the kernel's socket buffers hold.
    QJsonArray devices;
    for (int i = 0; i < 7; ++i)
        devices << recorder(QStringLiteral("nvr%1").arg(i), kMaxFileBytes);
    // The limit lies one byte above the held file, so the size check cannot be what ends that
    // upload.
    devices << recorder(QStringLiteral("nvr7"), kHeldFileBytes + 1);
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));
}

void tst_UpgradeDevsim::cleanupTestCase()
{
    KTNetRelease();
    m_devsim.stop();
}

void tst_UpgradeDevsim::init()
{
    // Each case upgrades a recorder of its own: an upgrade restarts it.
    m_id = QStringLiteral("nvr%1").arg(m_round++);
    // m_session outlives the case, so a login event left from the last one could pass for this
    // login's.
    m_session.events.clear();
    m_device = createDevice(0);
    const QJsonObject login{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(m_id)},
                            {"user", "admin"}, {"password", kPassword}, {"p2p type", "ip"},
                            {"oem type", "default"}};
    const QByteArray json = QJsonDocument(login).toJson(QJsonDocument::Compact);
    DevLoginRequest request{&m_session, &m_session, json.constData()};
    QCOMPARE(m_device->login(&request), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_session.loggedIn(), kWaitMs);
}

void tst_UpgradeDevsim::cleanup()
{
    // Runs after a failed case too, so the next init() can assign m_device without losing a live
    // object.
    destroyDevice(&m_device);
}

// Fills a file with pseudo-random bytes from a fixed seed: the content is the same in each run,
// yet its blocks differ, so a lost, repeated or swapped block changes the hash. Zero bytes gives
// an empty file; a file that cannot be opened gives a null string.
QString tst_UpgradeDevsim::writeFile(const QString &name, qint64 bytes)
{
    const QString path = QDir(m_folder.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray block(64 * 1024, '\0');
    QRandomGenerator random(0x5eed);
    // written counts whole blocks and qMin cuts the last one: for 100000 bytes the first pass
    // writes 65536, the second 34464, and 131072 ends the loop.
    for (qint64 written = 0; written < bytes; written += block.size()) {
        for (int i = 0; i < block.size(); i += 4) {
            const quint32 word = random.generate();
            std::memcpy(block.data() + i, &word, 4);
        }
        file.write(block.constData(), qMin<qint64>(block.size(), bytes - written));
    }
    return path;
}

QList<QJsonObject> tst_UpgradeDevsim::fileUpgrades(const QString &device)
{
    QList<QJsonObject> entries;
    // Asks the simulator anew on each call, so the result can be polled inside the QTRY macros; a
    // reply without requests gives an empty list.
    const QJsonObject reply = m_devsim.control(QJsonObject{{"cmd", "upgrade"}, {"device", device}});
    for (const QJsonValue &entry : reply.value("requests").toArray()) {
        if (entry.toObject().value("via").toString() == "file")
            entries << entry.toObject();
    }
    return entries;
}

// One catcher fills both receiver places. A null result means refused at once, as for the channel
// word "all"; otherwise the case passes the context to stopUpgrade() while its local catcher is
// still in scope.
UpgradeContext *tst_UpgradeDevsim::start(const QJsonObject &request, EventCatcher *receiver)
{
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    UpgradeRequest upgrade{json.constData(), receiver, receiver};
    return m_device->startUpgrade(&upgrade);
}

void tst_UpgradeDevsim::firmwareFileReachesTheDevice()
{
    const QString path = writeFile("normal.bin", kFileBytes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray sha256 = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();

    EventCatcher progress;
    UpgradeContext *upgrade = start({{"file name", path}, {"file type", "normal"}, {"sleep time", 5}}, &progress);
    QVERIFY(upgrade);
    QTRY_VERIFY_WITH_TIMEOUT(wordsOf(progressOf(progress)).contains("upgrade ok"), kWaitMs);
    const QList<QJsonObject> reports = progressOf(progress);
    // Comparing the whole list catches a percent that is doubled, missing or out of place, which
    // the wait for "upgrade ok" alone would let through.
    QCOMPARE(wordsOf(reports), (QStringList{"upgrading", "percent", "percent", "percent", "upgrade ok"}));
    QCOMPARE(reports.at(1).value("percent").toInt(), 0);
    QCOMPARE(reports.at(2).value("percent").toInt(), 50);
    QCOMPARE(reports.at(3).value("percent").toInt(), 100);

    const QList<QJsonObject> entries = fileUpgrades(m_id);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().value("bytes").toDouble(), double(kFileBytes));
    QCOMPARE(entries.first().value("sha256").toString().toLatin1(), sha256);
    QCOMPARE(entries.first().value("file_type").toInt(), 3);
    QCOMPARE(entries.first().value("state").toString(), QString("done"));

    // The recorder restarts; the login comes back to the offered version.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.control(QJsonObject{{"cmd", "upgrade"}, {"device", m_id}}).value("installed").toString(),
        QString("V2.0.0"), kWaitMs);
    // getDeviceInfo() can fail while the recorder is away; the empty string then just keeps the
    // wait below polling.
    auto version = [this] {
        QJsonObject info;
        return m_device->getDeviceInfo(&info) ? info.value("DevVer").toString() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(version(), QString("V2.0.0"), kWaitMs);
    m_device->stopUpgrade(upgrade);
}

void tst_UpgradeDevsim::camerasBehindTheRecorder()
{
    const QString path = writeFile("camera.bin", 100000);
    EventCatcher progress;
    UpgradeContext *upgrade =
        start({{"file name", path}, {"file type", "brand003 ipc"}, {"channel", "3 40"}}, &progress);
    QVERIFY(upgrade);
    QTRY_VERIFY_WITH_TIMEOUT(wordsOf(progressOf(progress)).contains("upgrade ok"), kWaitMs);
    QCOMPARE(fileUpgrades(m_id).first().value("channels").toArray(), (QJsonArray{3, 40}));
    QList<QJsonObject> camera40;
    // The reports of both cameras share one list, so camera 40's are picked out first; a report
    // without a channel reads as -1 and is passed over.
    for (const QJsonObject &report : progressOf(progress)) {
        if (report.value("channel").toInt(-1) == 40)
            camera40 << report;
    }
    // The wait above ended on the overall "upgrade ok", so the camera's own success must have come
    // by then; there is no second wait here.
    QCOMPARE(wordsOf(camera40), (QStringList{"ipc upgrade percent", "ipc upgrade percent", "ipc upgrade percent",
                                             "ipc upgrade success"}));
    QCOMPARE(camera40.at(1).value("percent").toInt(), 50);
    m_device->stopUpgrade(upgrade);

    // "all" names no cameras: refused before anything is sent.
    EventCatcher refused;
    QVERIFY(!start({{"file name", path}, {"file type", "brand003 ipc"}, {"channel", "all"}}, &refused));
    QCOMPARE(fileUpgrades(m_id).size(), 1);
}

// Some column values are markers: bytes of -1 means the file is not created, a scriptedCode of 0
// that no failure is set up, and an empty deviceState that the recorder must list no file upload
// at all.
void tst_UpgradeDevsim::refusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("scriptedCode");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("deviceState");

    QTest::newRow("missing file") << "missing.bin" << qint64(-1) << 0 << "read file error" << QString();
    QTest::newRow("empty file") << "empty.bin" << qint64(0) << 0 << "invalid file" << QString();
    // The empty file gives the same word, so the device state tells the two apart: this one, at
    // 6291457 bytes, gets as far as the recorder and is turned down there.
    QTest::newRow("larger than the device takes")
        << "large.bin" << kMaxFileBytes + 1 << 0 << "invalid file" << "refused";
    QTest::newRow("version error") << "old.bin" << qint64(4096) << 395 << "version error" << "failed";
    QTest::newRow("same version") << "same.bin" << qint64(4096) << 397 << "version same" << "failed";
}

void tst_UpgradeDevsim::refusals()
{
    QFETCH(QString, file);
    QFETCH(qint64, bytes);
    QFETCH(int, scriptedCode);
    QFETCH(QString, word);
    QFETCH(QString, deviceState);

    const QString path = bytes < 0 ? QDir(m_folder.path()).filePath(file) : writeFile(file, bytes);
    // Has to be set before start(), or the upload could end before the simulator knows of the
    // failure.
    if (scriptedCode != 0) {
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "upgrade-fail"}, {"device", m_id}, {"code", scriptedCode}})
                    .value("ok")
                    .toBool());
    }
    EventCatcher progress;
    UpgradeContext *upgrade = start({{"file name", path}, {"file type", "normal"}}, &progress);
    // Even a missing file gives a context here: the failure comes as a text, not as a null result.
    QVERIFY(upgrade);
    // Pins the error as the first and sole text: were "upgrading" reported before it, this or the
    // word comparison would fail.
    QTRY_COMPARE_WITH_TIMEOUT(progressOf(progress).size(), 1, kWaitMs);
    QCOMPARE(wordsOf(progressOf(progress)), QStringList{word});
    const QList<QJsonObject> entries = fileUpgrades(m_id);
    if (deviceState.isEmpty()) {
        QVERIFY(entries.isEmpty());
    } else {
        QCOMPARE(entries.size(), 1);
        // Polled because the client's text and the simulator's final state need not appear at the
        // same moment.
        QTRY_COMPARE_WITH_TIMEOUT(fileUpgrades(m_id).first().value("state").toString(), deviceState, kWaitMs);
    }
    QCOMPARE(m_devsim.control(QJsonObject{{"cmd", "upgrade"}, {"device", m_id}}).value("installed").toString(),
             QString("V1.0.0"));
    m_device->stopUpgrade(upgrade);
}

// The steps must keep this order: hold the device, upload until it has taken the held amount,
// stop, count the events, then release the hold and see that the count stays.
void tst_UpgradeDevsim::stopWhileTheDeviceHoldsTheUpload()
{
    const qint64 held = 1024 * 1024;
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "upgrade-hold"}, {"device", m_id}, {"bytes", double(held)}})
                .value("ok")
                .toBool());
    const QString path = writeFile("held.bin", kHeldFileBytes);
    EventCatcher progress;
    UpgradeContext *upgrade = start({{"file name", path}, {"file type", "normal"}}, &progress);
    QVERIFY(upgrade);
    // -1 stands for no upload listed yet, which is below held and keeps the wait going.
    auto received = [this] {
        const QList<QJsonObject> entries = fileUpgrades(m_id);
        return entries.isEmpty() ? -1.0 : entries.first().value("bytes").toDouble();
    };
    QTRY_VERIFY_WITH_TIMEOUT(received() >= double(held), kWaitMs);
    QCOMPARE(fileUpgrades(m_id).first().value("state").toString(), QString("uploading"));

    m_device->stopUpgrade(upgrade);
    // Delivers what was posted before the stop, so that it is counted in reported; left in the
    // queue it would arrive during the wait below and look like a late report.
    QCoreApplication::sendPostedEvents();
    const int reported = progress.events.size();
    // The device reads on: it finds the link closed before the end of the file.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "upgrade-hold"}, {"device", m_id}}).value("ok").toBool());
    // This wait also runs the event loop, giving a late report the chance to show before the
    // counts are compared.
    QTRY_COMPARE_WITH_TIMEOUT(fileUpgrades(m_id).first().value("state").toString(), QString("aborted"), kWaitMs);
    QCOMPARE(progress.events.size(), reported);
    QCOMPARE(wordsOf(progressOf(progress)).count("upgrade ok"), 0);
    QCOMPARE(m_devsim.control(QJsonObject{{"cmd", "upgrade"}, {"device", m_id}}).value("installed").toString(),
             QString("V1.0.0"));
}

QTEST_GUILESS_MAIN(tst_UpgradeDevsim)
#include "tst_upgrade_devsim.moc"
