// LAN searches and network changes of the maker's devices as the search page
// runs them: through ktDevSearch, the SDK wrapper and the network library,
// against the device simulator's discovery port. The broadcast form runs in
// a private network namespace the test makes for itself.
#include "eventcatcher.h"

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevsearch.h"

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Shared by every simulated device, by the network change request, and by the check that the
// simulator's listing does not contain it.
const char kPassword[] = "Lan#Search2024";
const int kWaitMs = TestTimeScale::ms(60000);
// Set in the copy of this test that runs inside its own network namespace.
const char kNamespaceVariable[] = "ZELVO_LAN_TEST_NAMESPACE";

// True only in the copy that runNamespaceCopy() starts. Being set is what counts, not the value.
bool inNamespace()
{
    return qEnvironmentVariableIsSet(kNamespaceVariable);
}

// Model and firmware are built from the arguments so that the tests can foretell them: id "nvr"
// with 16 channels becomes "MODEL-NVR" and "V1.16 build 240101".
QJsonObject device(const QString &id, const QString &name, const QString &mac, const QString &p2pId, int channels)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"channels", channels},
                       {"model", QStringLiteral("MODEL-%1").arg(id.toUpper())},
                       {"firmware", QStringLiteral("V1.%1 build 240101").arg(channels)},
                       {"mac", mac},
                       {"p2p_id", p2pId},
                       {"http_port", -1},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Three devices that differ in kind, channel count and P2P id; the DVR has an empty one. Inside
// the namespace the simulator listens on every address, since a broadcast would not reach a socket
// bound to loopback alone.
QJsonObject lanConfig()
{
    QJsonObject nvr = device("nvr", "Warehouse NVR", "00:1C:27:5A:10:87", "ZLV5216N0187XQ", 16);
    nvr.insert("device_info", QJsonObject{{"dev_type", double(0)}});
    nvr.insert("class", "nvr");
    QJsonObject dvr = device("dvr", "Shop DVR", "00:1C:27:5A:20:11", "", 4);
    dvr.insert("class", "dvr");
    dvr.insert("analog_channels", 4);
    QJsonObject ipc = device("ipc", "Gate Camera", "00:1C:27:5A:30:05", "ZLV2231C0005KT", 1);
    ipc.insert("class", "ipc");
    return QJsonObject{{"discovery_port", 0},
                       {"discovery_address", inNamespace() ? "0.0.0.0" : "127.0.0.1"},
                       {"devices", QJsonArray{nvr, dvr, ipc}}};
}

// One search through ktDevSearch: the results as the receiver got them.
struct SearchRun
{
    // The search keeps reporting to this object, so it must outlive the search. The destructor
    // ends the search in its body, before any member goes.
    EventCatcher receiver;
    // Only its address matters: it is handed over with the request and has to come back in every
    // event.
    int user = 0;
    ktDevSearch *search = nullptr;

    // The search begins as soon as the object is made. devRequest is a local and gone when the
    // constructor returns, while the receiver and user it points to live on as members.
    explicit SearchRun(const QByteArray &request)
    {
        DevSearchRequest devRequest{0, &receiver, &user, request.constData()};
        search = createDevSearch(&devRequest);
    }
    // Also runs after a test has destroyed the search by itself, so destroyDevSearch() is then
    // called again with the pointer as the first call left it.
    ~SearchRun() { destroyDevSearch(&search); }

    // The end of a search is the event whose data is null. It is counted, not just noted, so that
    // a second end would show.
    int ends() const
    {
        int count = 0;
        for (const EventCatcher::Caught &event : receiver.events)
            count += event.data.isNull() ? 1 : 0;
        return count;
    }
    bool ended() const { return ends() > 0; }
    // The devices found, by MAC address.
    QMultiMap<QString, QJsonObject> devices() const
    {
        // A multimap keeps a device that was reported twice as two entries, where a plain map
        // would hide the repeat.
        QMultiMap<QString, QJsonObject> found;
        for (const EventCatcher::Caught &event : receiver.events) {
            if (!event.data.isNull())
                found.insert(QJsonDocument::fromJson(event.data).object().value("mac addr").toString(),
                                  QJsonDocument::fromJson(event.data).object());
        }
        return found;
    }
};

} // namespace

// All tests share one simulator and one discovery port, so a test that changes a device must put
// it back or come after those that expect the old state. The same program also runs a second time
// inside a network namespace, where the set-up and the simulator are repeated for the broadcast
// form.
class tst_LanSearchDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void searchReportsEachDeviceOnceThenOneEnd_data();
    void searchReportsEachDeviceOnceThenOneEnd();
    void deviceWithDiscoveryOffIsMissing();
    void searchesRunSideBySide();
    void aDestroyedSearcherGetsNothing();
    void networkChange_data();
    void networkChange();
    void broadcastSearchInAPrivateNamespace();

private:
    QString runNamespaceCopy(const QString &function, bool &skipped);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    int m_discoveryPort = 0;
};

void tst_LanSearchDevsim::initTestCase()
{
    // A new network namespace starts with lo down and without this route, so both commands have to
    // succeed before the simulator is started.
    if (inNamespace()) {
        // Broadcasts on lo reach the simulator bound to every address.
        for (const QStringList &command :
             {QStringList{"link", "set", "lo", "up"},
              QStringList{"route", "add", "broadcast", "255.255.255.255", "dev", "lo", "table", "local", "src",
                          "127.0.0.1"}}) {
            QProcess ip;
            ip.start("ip", command);
            QVERIFY(ip.waitForFinished(kWaitMs));
            QCOMPARE(ip.exitCode(), 0);
        }
    }
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_devsim.start(lanConfig()), qPrintable(m_devsim.errorText()));
    // The configuration names port 0, so the port really in use has to be asked for. A missing
    // value reads as 0 and fails the next check.
    m_discoveryPort = m_devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(m_discoveryPort > 0);
    const QString iniPath = m_dir.filePath("KTNet.ini");
    QFile ini(iniPath);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Outside the namespace the search is sent to loopback, inside it to the broadcast address.
    // The search time grows with the time scale but is held to at most 60000 ms.
    ini.write(QStringLiteral("search_addr=%1\nsearch_port=%2\nsearch_time_ms=%3\n")
                  .arg(inNamespace() ? "255.255.255.255" : "127.0.0.1")
                  .arg(m_discoveryPort)
                  .arg(qMin(TestTimeScale::ms(3000), 60000))
                  .toUtf8());
    // Closed before its path is handed on, so that the whole text is in the file when it is read.
    ini.close();
    // Set during set-up, ahead of the first search that any test starts.
    qputenv("ZELVO_KTNET_INI", QFile::encodeName(iniPath));
}

void tst_LanSearchDevsim::searchReportsEachDeviceOnceThenOneEnd_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("range of 127.0.0.1")
        << QByteArray(R"({"oem type": "default", "start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
    QTest::newRow("range around 127.0.0.1")
        << QByteArray(R"({"oem type": "brand072", "start ip": "127.0.0.0", "stop ip": "127.0.0.3"})");
    // broadcastSearchInAPrivateNamespace() asks for this row by its name, so the two texts have to
    // change together.
    QTest::newRow("whole segment") << QByteArray(R"({"oem type": "default"})");
    // An empty stop address does not narrow the search: all three devices are expected here as
    // well.
    QTest::newRow("start without stop") << QByteArray(R"({"start ip": "127.0.0.1", "stop ip": ""})");
}

// Every form of request has to find the same three devices, followed by exactly one end event.
void tst_LanSearchDevsim::searchReportsEachDeviceOnceThenOneEnd()
{
    QFETCH(QByteArray, request);
    SearchRun run(request);
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), kWaitMs);
    // Nothing follows the end.
    QVERIFY(run.receiver.events.last().data.isNull());
    QCOMPARE(run.ends(), 1);
    for (const EventCatcher::Caught &event : run.receiver.events) {
        QCOMPARE(event.type, int(DevOpCode::SearchResult));
        // The pointer given with the request comes back unchanged, so a receiver can tell which
        // search an event belongs to.
        QCOMPARE(event.user, static_cast<void *>(&run.user));
    }
    const QMultiMap<QString, QJsonObject> found = run.devices();
    // keys() is sorted and repeats a key for each entry, so this finds a missing device, a strange
    // one and one reported twice.
    QCOMPARE(found.keys(), (QStringList{"00:1C:27:5A:10:87", "00:1C:27:5A:20:11", "00:1C:27:5A:30:05"}));

    const QJsonObject nvr = found.value("00:1C:27:5A:10:87");
    QCOMPARE(nvr.value("ip").toString(), QString("127.0.0.1"));
    // The port is compared with the one the simulator really opened, since the configuration does
    // not fix it.
    QCOMPARE(nvr.value("media port").toInt(), m_devsim.devicePort("nvr"));
    QCOMPARE(nvr.value("device name").toString(), QString("Warehouse NVR"));
    QCOMPARE(nvr.value("device type").toString(), QString("MODEL-NVR"));
    QCOMPARE(nvr.value("device version").toString(), QString("V1.16 build 240101"));
    QCOMPARE(nvr.value("channel number").toInt(), 16);
    QCOMPARE(nvr.value("p2p id").toString(), QString("ZLV5216N0187XQ"));
    QCOMPARE(nvr.value("network mode").toString(), QString("static"));
    QCOMPARE(nvr.value("netmask").toString(), QString("255.0.0.0"));
    const QJsonObject dvr = found.value("00:1C:27:5A:20:11");
    // The DVR has no P2P id. An absent value reads as an empty text too, so either form passes.
    QCOMPARE(dvr.value("p2p id").toString(), QString());
    QCOMPARE(dvr.value("analogy channel number").toInt(), 4);
    QCOMPARE(dvr.value("media port").toInt(), m_devsim.devicePort("dvr"));
}

// Switches one device off and on again while the simulator keeps running, and searches after each
// step.
void tst_LanSearchDevsim::deviceWithDiscoveryOffIsMissing()
{
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "discovery"}, {"device", "dvr"}, {"on", false}})
                .value("ok").toBool());
    {
        // The block ends this search before discovery is switched on again, so the DVR cannot turn
        // up late in its results.
        SearchRun run(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), kWaitMs);
        QCOMPARE(run.devices().keys(), (QStringList{"00:1C:27:5A:10:87", "00:1C:27:5A:30:05"}));
    }
    // Needed by the tests that follow as well, since they expect all three devices from the same
    // simulator.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "discovery"}, {"device", "dvr"}, {"on", true}})
                .value("discovery").toBool());
    SearchRun again(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
    QTRY_VERIFY_WITH_TIMEOUT(again.ended(), kWaitMs);
    QCOMPARE(again.devices().size(), 3);
}

// Three searches with different ranges run at the same time. Each must get its own full set of
// answers and its own single end.
void tst_LanSearchDevsim::searchesRunSideBySide()
{
    SearchRun first(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
    SearchRun second(R"({})");
    SearchRun third(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.2"})");
    QTRY_VERIFY_WITH_TIMEOUT(first.ended() && second.ended() && third.ended(), kWaitMs);
    for (const SearchRun *run : {&first, &second, &third}) {
        QCOMPARE(run->ends(), 1);
        QCOMPARE(run->devices().size(), 3);
        // Together with the size of 3 this means three different devices: an answer that strayed
        // in from another search would be a repeat.
        QCOMPARE(run->devices().uniqueKeys().size(), 3);
    }
}

void tst_LanSearchDevsim::aDestroyedSearcherGetsNothing()
{
    // Held by pointer and kept until the end of the test: only its search is destroyed early, so
    // the receiver is still there to be watched.
    auto gone = std::make_unique<SearchRun>(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
    EventCatcher &goneReceiver = gone->receiver;
    destroyDevSearch(&gone->search);
    // Taken after the search was destroyed. Results that came before that are allowed; only new
    // ones would be wrong.
    const int before = goneReceiver.events.size();
    // A search started later ends later: by then the first one has ended too.
    SearchRun later(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
    QTRY_VERIFY_WITH_TIMEOUT(later.ended(), kWaitMs);
    // Hands out any event still waiting in the queue, so that the comparison below does not come
    // too early.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(goneReceiver.events.size(), before);
    QCOMPARE(later.devices().size(), 3);
}

void tst_LanSearchDevsim::networkChange_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reportedIp");

    const QByteArray right = QStringLiteral(R"({"user": "admin", "password": "%1", "mac addr": "00:1C:27:5A:30:05",
        "original ip": "127.0.0.1", "change ip": "192.0.2.20", "netmask": "255.255.255.0",
        "gateway": "192.0.2.1", "dns1": "192.0.2.53", "network mode": "static", "media port": 9000,
        "web port": 8080})").arg(kPassword).toUtf8();
    // The failing requests are made from the good one by changing a single value, so nothing else
    // can be the reason for the refusal.
    QByteArray wrongPassword = right;
    wrongPassword.replace(kPassword, "Wrong#Password1");
    QByteArray unknownUser = right;
    // Replaced together with its quotes, so that only the complete value is matched.
    unknownUser.replace("\"admin\"", "\"operator\"");
    QTest::newRow("wrong password") << wrongPassword << -1 << "127.0.0.1";
    QTest::newRow("unknown user") << unknownUser << -1 << "127.0.0.1";
    // A request that cannot be parsed gives -3, while a refused user or password gives -1.
    QTest::newRow("not JSON") << QByteArray("{\"user\": ") << -3 << "127.0.0.1";
    // Has to stay the last row: it really changes the camera's address, and the rows above expect
    // the old one.
    QTest::newRow("right MAC, user and password") << right << 0 << "192.0.2.20";
}

// Sends the change through a running search, then starts a new search to see what the camera
// reports afterwards. A refused change has to leave the address as it was.
void tst_LanSearchDevsim::networkChange()
{
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(QString, reportedIp);

    SearchRun run(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
    // The outcome is the return value of the call itself, so no event has to be waited for.
    QCOMPARE(devSearchModifyCallback(nullptr, run.search, request.constData()), result);
    // The change has its answer: the search that carried it need not run out.
    destroyDevSearch(&run.search);

    SearchRun next(R"({"start ip": "127.0.0.1", "stop ip": "127.0.0.1"})");
    QTRY_VERIFY_WITH_TIMEOUT(next.ended(), kWaitMs);
    const QJsonObject camera = next.devices().value("00:1C:27:5A:30:05");
    QCOMPARE(camera.value("ip").toString(), reportedIp);
    // Only the accepted change carries new values that can be compared; in the other rows the
    // address alone shows that nothing happened.
    if (result == 0) {
        QCOMPARE(camera.value("netmask").toString(), QString("255.255.255.0"));
        QCOMPARE(camera.value("gateway").toString(), QString("192.0.2.1"));
        QCOMPARE(camera.value("media port").toInt(), 9000);
        QCOMPARE(camera.value("web port").toInt(), 8080);
    }
    // The simulator's listing of changes never holds the password.
    const QJsonObject listing = m_devsim.control(QJsonObject{{"cmd", "network"}, {"device", "ipc"}});
    QVERIFY(listing.value("ok").toBool());
    const QByteArray listed = QJsonDocument(listing).toJson();
    // Both passwords are looked for in every row, so a refused attempt may not leave its password
    // in the listing either.
    QVERIFY(!listed.contains(kPassword));
    QVERIFY(!listed.contains("Wrong#Password1"));
}

// Runs one test function of this same program in a new network namespace. The result is empty if
// the copy ended normally with code 0, and otherwise its output, which the caller prints. The
// skipped flag is set when no such namespace can be made.
QString tst_LanSearchDevsim::runNamespaceCopy(const QString &function, bool &skipped)
{
    skipped = false;
    QProcess probe;
    // Tries the namespace with a command that does nothing, so that a machine which forbids it
    // leads to a skipped test and not a failed one. The options map the user to root and make a
    // new network namespace.
    probe.start("unshare", {"-rn", "true"});
    if (!probe.waitForFinished(kWaitMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        skipped = true;
        return QString();
    }
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tells the copy where it runs, which changes its set-up, the simulator's address and the
    // search address.
    environment.insert(kNamespaceVariable, "1");
    copy.setProcessEnvironment(environment);
    // Puts both output streams into one text, so that a failure message holds everything the copy
    // wrote.
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // The argument has the form "function:row", which makes Qt Test run just that one row.
    copy.start("unshare", {"-rn", QCoreApplication::applicationFilePath(), function});
    // The copy starts its own simulator and runs a whole search, so it gets five times the usual
    // wait before it is killed.
    if (!copy.waitForFinished(5 * kWaitMs))
        copy.kill();
    // After a kill the process still has to be collected, so that its exit status and remaining
    // output can be read.
    copy.waitForFinished(kWaitMs);
    const QString output = QString::fromLocal8Bit(copy.readAll());
    return copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 ? QString() : output;
}

void tst_LanSearchDevsim::broadcastSearchInAPrivateNamespace()
{
    // Keeps the copy from starting copies of its own if it is ever run with all its tests.
    if (inNamespace())
        QSKIP("runs from the test outside the namespace");
    bool skipped = false;
    // The same checks as in the plain search test, but with the broadcast address that
    // initTestCase() writes to the ini file inside the namespace.
    const QString failure = runNamespaceCopy("searchReportsEachDeviceOnceThenOneEnd:whole segment", skipped);
    if (skipped)
        QSKIP("no private network namespace may be made here (unshare -rn)");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(tst_LanSearchDevsim)
#include "tst_lansearchdevsim.moc"
