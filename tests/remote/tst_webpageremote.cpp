// The built-in pages' requests for remote tests, upgrades and local files.
// The rules as tables: the upgrade's channel list and file types, the mail
// relay of "Auto" e-mail tests, the cloud certificate record against
// hand-written records, the cloud account file, the file choices and the
// exported workbook read back from its sheet. Then the page's requests end to
// end against a simulated recorder: the e-mail test reaches the device with
// the relay account and stays masked in the log, a firmware file chosen in the
// dialog is upgraded to 100, the certificate command reaches the device, the
// asynchronous JSON query answers, the IP-camera parameter files go both ways;
// and what waits on an offline device fails at once.

#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/eventcatcher.h"
#include "comm/ktdev.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "params/paramjson.h"
#include "remote/ktwebconext.h"
#include "remote/ktwebpage.h"
#include "remote/ktwebview.h"
#include "remote/webremoterequests.h"
#include "remote/webwritefile.h"
#include "storage/localconfig.h"
#include "support/devsimprocess.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"
#include "support/webengineenv.h"
#include "support/xlsxcells.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "webpageprobe.h"

#include <ktnet/ktnet.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kPassword[] = "Remote#Page2024";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);

// The relay account every installation has unless its settings say otherwise.
const char kRelayUser[] = "QX7RTM2WPLD4VNZ8HKE3";
const char kRelayPassword[] = "Wq9Tr2LmZx4Pv7Nc1Ks8Hd3Jf6Gb0Yu5Ea2Oi7Mn4Rt9";

Json::Value jsonOf(const QString &text)
{
    Json::Value value;
    if (!paramjson::parse(text.toStdString(), &value))
        qWarning("fixture is not JSON: %s", qPrintable(text));
    return value;
}

QString textOf(const Json::Value &value)
{
    return QString::fromStdString(paramjson::write(value)).trimmed();
}

// The compact form of a JSON text, as the answers are compared.
QString compactOf(const QString &json)
{
    return textOf(jsonOf(json));
}

QJsonObject objectOf(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A page message as the built-in pages send it.
QJsonObject pageMessage(int message, int subType, const QJsonObject &data)
{
    return QJsonObject{{"msgID", message}, {"MainType", message}, {"SubType", subType}, {"Data", data}};
}

QJsonObject recorder(const QString &id)
{
    return QJsonObject{{"id", id},
                       {"name", id},
                       {"class", "nvr"},
                       {"channels", 8},
                       {"http_port", -1},
                       {"firmware", "V1.0.0"},
                       {"upgrade", QJsonObject{{"old_version", "V1.0.0"},
                                               {"new_version", "V2.0.0"},
                                               {"steps", QJsonArray{QJsonArray{0, 3}, QJsonArray{50, 3},
                                                                    QJsonArray{100, 0}}},
                                               {"step_ms", 10},
                                               {"max_file_bytes", 4 * 1024 * 1024}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace

class tst_WebPageRemote : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void upgradeChannels_data();
    void upgradeChannels();
    void upgradeFileTypes_data();
    void upgradeFileTypes();
    void mailRelay_data();
    void mailRelay();
    void mailRelayComesFromSettings();
    void cloudCertificateRecord_data();
    void cloudCertificateRecord();
    void cloudAccountFile_data();
    void cloudAccountFile();
    void fileChoice_data();
    void fileChoice();
    void parameterFileChoice_data();
    void parameterFileChoice();
    void workbook_data();
    void workbook();
    void workbookRefused_data();
    void workbookRefused();
    void pagePathsAreNotUsed_data();
    void pagePathsAreNotUsed();

    void emailTestReachesDevice_data();
    void emailTestReachesDevice();
    void upgradeFromChosenFile();
    void cloudCertificateReachesDevice();
    void asyncJsonQuery();
    void simpleCommand();
    void pageGoesWithItsSessions();
    void ipcParameterFiles();
    void offlineDeviceRequestsFailAtOnce_data();
    void offlineDeviceRequestsFailAtOnce();
    void parameterBackupBothWays();
    // Last: the recorder is taken away and does not come back.
    void parameterBackupOfAGoneDevice();

private:
    ktDev *login(const QString &id, EventCatcher *status);
    QString writeFile(const QString &name, const QByteArray &bytes);
    QByteArray backupOf(const QString &device);
    // A backup request of the page (export: type 900, optType 0; import:
    // 2000, 1), and the page's answer to it; empty when none came.
    QJsonObject backupRequest(int type, int optType, const QJsonObject &data);
    QString upgradeAnswer(const QString &data, int subType);
    QJsonArray remoteTests();
    // The messages the page sent its built-in pages of that main and sub type.
    QList<QJsonObject> sent(int mainType, int subType) const;
    // The operator picks a folder (55) or a file (56) in the page's file
    // dialog; what the page was told of it is forgotten.
    void chooseInDialog(int subType, const QString &path);
    // The notice shown last, with its kind; empty when none shows.
    static QString failureNotice();

    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    QTemporaryDir m_dir;
    EventCatcher m_recorderStatus;
    EventCatcher m_upgradeStatus;
    ktDev *m_recorder = nullptr;
    ktDev *m_upgradeRecorder = nullptr;
    std::unique_ptr<DeviceIteminfo> m_session;
    std::unique_ptr<ktWebPage> m_page;
    // What the page's file dialogs asked, and the answer they get.
    QList<QPair<int, QString>> m_asked;
    QString m_choice;
    QList<QJsonObject> m_sent;
};

void tst_WebPageRemote::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    QCOMPARE(KTNetInit(), 0);
    // Another recorder's parameters, for a backup that differs from the recorder's own.
    QJsonObject other = recorder("nvr-other");
    other.insert("channels", 4);
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder("nvr"), recorder("nvr-up"), other}}}),
             qPrintable(m_devsim.errorText()));
    m_recorder = login("nvr", &m_recorderStatus);
    QVERIFY(m_recorder);
    m_session = std::make_unique<DeviceIteminfo>(false);
    m_session->m_conn = m_recorder;
    m_session->m_LoginStatus = 1;
    m_session->m_ConnState = 0;
}

void tst_WebPageRemote::cleanupTestCase()
{
    m_page.reset();
    if (m_session)
        m_session->m_conn = nullptr;
    m_session.reset();
    destroyDevice(&m_recorder);
    destroyDevice(&m_upgradeRecorder);
    KTNetRelease();
    m_devsim.stop();
    m_locator.reset();
}

void tst_WebPageRemote::init()
{
    m_asked.clear();
    m_choice.clear();
    m_session->m_conn = m_recorder;
    m_session->m_LoginStatus = 1;
    m_session->m_ConnState = 0;
    m_page = std::make_unique<ktWebPage>();
    m_page->setDevice(m_session.get());
    m_sent.clear();
    auto *view = new ktWebView(m_page.get());
    WebPageProbe::webView(*m_page) = view;
    connect(view->webConext(), &ktWebConext::sendToWebData, this,
            [this](const QString &message) { m_sent.append(objectOf(message)); });
    WebPageProbe::fileChooser(*m_page) = [this](KTFileDialog &dialog) {
        m_asked.append(qMakePair(dialog.fileMode, dialog.nameFilter));
        QCOMPARE(dialog.directory, QDir::homePath());
        dialog.selectedFile = m_choice;
        dialog.selectedFiles = m_choice.isEmpty() ? QStringList() : QStringList{m_choice};
    };
}

void tst_WebPageRemote::cleanup()
{
    m_page.reset();
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow())
        popup->hide();
}

void tst_WebPageRemote::chooseInDialog(int subType, const QString &path)
{
    m_choice = path;
    m_page->remoteTest(pageMessage(54, subType, QJsonObject()));
    m_asked.clear();
    m_sent.clear();
    m_choice.clear();
}

QString tst_WebPageRemote::failureNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr && popup->isVisible() && popup->showsFailure() ? popup->textLabel()->text() : QString();
}

ktDev *tst_WebPageRemote::login(const QString &id, EventCatcher *status)
{
    ktDev *device = createDevice(0);
    const QJsonObject loginJson{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(id)},
                                {"user", "admin"}, {"password", kPassword}, {"p2p type", "ip"},
                                {"oem type", "default"}};
    const QByteArray json = QJsonDocument(loginJson).toJson(QJsonDocument::Compact);
    DevLoginRequest request{status, status, json.constData()};
    if (device->login(&request) != 0 || !QTest::qWaitFor([status] { return status->loggedIn(); }, kWaitMs)) {
        destroyDevice(&device);
        return nullptr;
    }
    return device;
}

QString tst_WebPageRemote::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(m_dir.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString tst_WebPageRemote::upgradeAnswer(const QString &data, int subType)
{
    Json::Value out;
    WebPageProbe::handleUpgradeRequest(*m_page, out, jsonOf(QStringLiteral("{\"Data\": %1}").arg(data)), subType);
    return textOf(out);
}



QList<QJsonObject> tst_WebPageRemote::sent(int mainType, int subType) const
{
    QList<QJsonObject> messages;
    for (const QJsonObject &message : m_sent) {
        if (message.value("MainType").toInt() == mainType && message.value("SubType").toInt() == subType)
            messages << message;
    }
    return messages;
}

QJsonArray tst_WebPageRemote::remoteTests()
{
    return m_devsim.control(QJsonObject{{"cmd", "remote_tests"}, {"device", "nvr"}}).value("requests").toArray();
}

void tst_WebPageRemote::upgradeChannels_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("channels");
    QStringList all;
    for (int i = 0; i < 32; ++i)
        all << QString::number(i);
    QTest::newRow("mask 5 selects 0 and 2") << R"({"Channelmask": 5})" << "0 2";
    QTest::newRow("second word selects 32") << R"({"Channelmask": 0, "Channelmask_EX": [0, 1]})" << "32";
    QTest::newRow("third word, bit 2") << R"({"Channelmask_EX": [0, 0, 4]})" << "66";
    QTest::newRow("word 0 of the extension is never read") << R"({"Channelmask_EX": [7]})" << "0";
    QTest::newRow("mask -1 is every bit") << R"({"Channelmask": -1})" << all.join(' ');
    QTest::newRow("last word ends at 255, a ninth is not read")
        << R"({"Channelmask": 1, "Channelmask_EX": [0, 0, 0, 0, 0, 0, 0, 2147483648, 1]})" << "0 255";
    QTest::newRow("nothing selected") << R"({})" << "0";
    QTest::newRow("texts select nothing") << R"({"Channelmask": "5", "Channelmask_EX": "1"})" << "0";
}

void tst_WebPageRemote::upgradeChannels()
{
    QFETCH(QString, data);
    QFETCH(QString, channels);
    QCOMPARE(webremote::upgradeChannelList(jsonOf(data)), channels);
}

void tst_WebPageRemote::upgradeFileTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("4") << 4 << "brand003 ipc";
    QTest::newRow("5") << 5 << "quillon ipc";
    QTest::newRow("6") << 6 << "k4x";
    QTest::newRow("7") << 7 << "vwt3";
    QTest::newRow("9") << 9 << "normal";
    QTest::newRow("0") << 0 << "normal";
    QTest::newRow("-1") << -1 << "normal";
}

void tst_WebPageRemote::upgradeFileTypes()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(WebPageProbe::upgradeFileTypeName(type), name);
}

void tst_WebPageRemote::mailRelay_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("sent");
    const QString relay = R"("SMTP": "relay.example", "username": "RELAYUSER", "SendEmailPW": "relay-pw")";
    QTest::newRow("Auto account, sender name gets the relay's address")
        << R"({"SMTP": "Auto", "username": "Auto", "SendEmailPW": "Auto", "SendEmail": "Front desk", "Port": 465})"
        << true
        << QStringLiteral(R"({"Port": 465, %1, "SendEmail": "Front desk<alerts@relay.example>"})").arg(relay);
    QTest::newRow("Auto account, sender address kept")
        << R"({"SMTP": "Auto", "username": "Auto", "SendEmailPW": "Auto", "SendEmail": "me@site.example"})" << true
        << QStringLiteral(R"({%1, "SendEmail": "me@site.example"})").arg(relay);
    QTest::newRow("Auto account without a sender") << R"({"SMTP": "Auto", "username": "Auto", "SendEmailPW": "Auto"})"
                                                    << true << QStringLiteral("{%1}").arg(relay);
    QTest::newRow("long sender cut to 255 characters")
        << QStringLiteral(R"({"SMTP": "Auto", "username": "Auto", "SendEmailPW": "Auto", "SendEmail": "%1"})")
               .arg(QString(300, 'x'))
        << true << QStringLiteral(R"({%1, "SendEmail": "%2"})").arg(relay, QString(255, 'x'));
    QTest::newRow("own user name: sent unchanged")
        << R"({"SMTP": "Auto", "username": "own.user", "SendEmailPW": "Auto", "SendEmail": "Desk"})" << false
        << R"({"SMTP": "Auto", "username": "own.user", "SendEmailPW": "Auto", "SendEmail": "Desk"})";
    QTest::newRow("null server: sent unchanged")
        << R"({"SMTP": null, "username": "Auto", "SendEmailPW": "Auto"})" << false
        << R"({"SMTP": null, "username": "Auto", "SendEmailPW": "Auto"})";
    QTest::newRow("auto in small letters is no relay")
        << R"({"SMTP": "auto", "username": "auto", "SendEmailPW": "auto"})" << false
        << R"({"SMTP": "auto", "username": "auto", "SendEmailPW": "auto"})";
    QTest::newRow("sender of another kind kept")
        << R"({"SMTP": "Auto", "username": "Auto", "SendEmailPW": "Auto", "SendEmail": 7})" << true
        << QStringLiteral(R"({%1, "SendEmail": 7})").arg(relay);
}

void tst_WebPageRemote::mailRelay()
{
    QFETCH(QString, test);
    QFETCH(bool, applied);
    QFETCH(QString, sent);
    const webremote::MailRelay relay{"relay.example", "RELAYUSER", "relay-pw", "alerts@relay.example"};
    Json::Value data = jsonOf(test);
    QCOMPARE(webremote::applyMailRelay(data, relay), applied);
    QCOMPARE(textOf(data), compactOf(sent));
}

void tst_WebPageRemote::mailRelayComesFromSettings()
{
    const LocalConfig *config = LocalConfig::instance();
    webremote::MailRelay relay = webremote::mailRelayFromSettings();
    QCOMPARE(QString::fromStdString(relay.user), QString(kRelayUser));
    QCOMPARE(QString::fromStdString(relay.password), QString(kRelayPassword));
    QVERIFY(!relay.host.empty());
    QVERIFY(QString::fromStdString(relay.sender).contains('@'));

    getUserSettings()->setValue(config->mailRelayHost.key, QStringLiteral("smtp.own.example"));
    getUserSettings()->setValue(config->mailRelayPassword.key, QStringLiteral("own-secret"));
    relay = webremote::mailRelayFromSettings();
    getUserSettings()->remove(config->mailRelayHost.key);
    getUserSettings()->remove(config->mailRelayPassword.key);
    QCOMPARE(QString::fromStdString(relay.host), QStringLiteral("smtp.own.example"));
    QCOMPARE(QString::fromStdString(relay.password), QStringLiteral("own-secret"));
    QCOMPARE(QString::fromStdString(relay.user), QString(kRelayUser));
}

void tst_WebPageRemote::cloudCertificateRecord_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QByteArray>("record");
    QFile file(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/remote/cloudfixtures.json"));
    QVERIFY2(file.open(QIODevice::ReadOnly), "cloudfixtures.json does not open");
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    QVERIFY(!cases.isEmpty());
    for (const QJsonValue &entry : cases) {
        const QJsonObject fixture = entry.toObject();
        QTest::newRow(qPrintable(fixture.value("name").toString()))
            << QString::fromUtf8(QJsonDocument(fixture.value("certificate").toObject()).toJson())
            << QByteArray::fromHex(fixture.value("hex").toString().toLatin1());
    }
}

void tst_WebPageRemote::cloudCertificateRecord()
{
    QFETCH(QString, certificate);
    QFETCH(QByteArray, record);
    QCOMPARE(record.size(), webremote::CloudCertificateBytes);
    const QByteArray built = webremote::cloudCertificateRecord(jsonOf(certificate));
    QCOMPARE(built.size(), record.size());
    // The first differing byte names the field that went wrong.
    for (int i = 0; i < record.size(); ++i)
        QVERIFY2(built.at(i) == record.at(i), qPrintable(QStringLiteral("byte %1 differs").arg(i)));
}

void tst_WebPageRemote::cloudAccountFile_data()
{
    QTest::addColumn<QByteArray>("content");    // null: no file is written
    QTest::addColumn<QString>("data");          // "@path" stands for the file
    QTest::addColumn<QString>("answer");
    const QString keys = R"({"Code": 0, "Data": {"AWSAccessKeyId": "%1", "AWSSecretKey": "%2"}})";
    const QString path = R"({"FilePath": "@path"})";
    const QString refused = R"({"Code": 3})";
    QTest::newRow("two lines") << QByteArray("AWSAccessKeyId=AKIDEXAMPLE\nAWSSecretKey=wJalrXUtnFEMI/K7MDENG\n")
                               << path << keys.arg("AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG");
    QTest::newRow("windows line ends, none after the last line")
        << QByteArray("id=A1\r\nkey=B2") << path << keys.arg("A1", "B2");
    QTest::newRow("a value ends at the next =") << QByteArray("id=A1=x\nkey=B2==\n") << path << keys.arg("A1", "B2");
    QTest::newRow("line of 250 characters") << QByteArray("id=" + QByteArray(247, 'a') + "\nkey=B\n") << path
                                            << keys.arg(QString(247, 'a'), "B");
    QTest::newRow("line of 251 characters") << QByteArray("id=" + QByteArray(248, 'a') + "\nkey=B\n") << path
                                            << refused;
    QTest::newRow("long second line") << QByteArray("id=A\nkey=" + QByteArray(300, 'b') + "\n") << path << refused;
    QTest::newRow("empty first line") << QByteArray("\nid=A1\nkey=B2\n") << path << refused;
    QTest::newRow("no = on the first line") << QByteArray("A1\nkey=B2\n") << path << refused;
    QTest::newRow("no = on the second line") << QByteArray("id=A1\nB2\n") << path << refused;
    QTest::newRow("one line only") << QByteArray("id=A1\n") << path << refused;
    QTest::newRow("empty file") << QByteArray("") << path << refused;
    QTest::newRow("file does not open") << QByteArray() << path << refused;
    QTest::newRow("empty FilePath") << QByteArray() << R"({"FilePath": ""})" << R"({"Code": 0})";
    QTest::newRow("no FilePath") << QByteArray() << R"({"Other": 1})" << refused;
    QTest::newRow("FilePath a number") << QByteArray() << R"({"FilePath": 5})" << refused;
    QTest::newRow("no Data") << QByteArray() << R"(null)" << refused;
    // A readable account file that the dialog did not return.
    QTest::newRow("file the page names itself")
        << QByteArray("id=A1\nkey=B2\n") << R"({"FilePath": "@path.page"})" << refused;
}

void tst_WebPageRemote::cloudAccountFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, data);
    QFETCH(QString, answer);
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("account.txt"));
    QFile::remove(path);
    if (!content.isNull())
        QVERIFY(!writeFile(QStringLiteral("account.txt"), content).isEmpty());
    QVERIFY(QFile::copy(path, path + QStringLiteral(".page")) || content.isNull());
    const auto removeCopy = qScopeGuard([&path] { QFile::remove(path + QStringLiteral(".page")); });
    data.replace(QStringLiteral("@path"), path);
    // The operator chose the account file in the dialog first.
    m_choice = path;
    QCOMPARE(objectOf(upgradeAnswer(R"({"Filetype": "csv"})", 120)).value("Data").toString(), path);
    QCOMPARE(upgradeAnswer(data, 121), compactOf(answer));
}

void tst_WebPageRemote::fileChoice_data()
{
    QTest::addColumn<int>("subType");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("clientType");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("answer");
    QTest::newRow("firmware of client type 0") << 37 << R"({})" << 0 << "*.sw *.bin" << "/fw/a.bin"
                                               << R"({"Code": 0, "Data": "/fw/a.bin"})";
    QTest::newRow("firmware of another client type") << 37 << R"({"FilePath": ""})" << 5 << "*.sw" << "/fw/b.sw"
                                                     << R"({"Code": 0, "Data": "/fw/b.sw"})";
    QTest::newRow("firmware, named filter") << 37 << R"({"FilePath": "*.img"})" << 0 << "*.img" << "/fw/c.img"
                                            << R"({"Code": 0, "Data": "/fw/c.img"})";
    QTest::newRow("key file as csv") << 120 << R"({"Filetype": "csv"})" << 0 << "*.csv" << "/k/keys.csv"
                                     << R"({"Code": 0, "Data": "/k/keys.csv"})";
    QTest::newRow("key file, named filter") << 120 << R"({"Filetype": "*.pem"})" << 3 << "*.pem" << "/k/a.pem"
                                            << R"({"Code": 0, "Data": "/k/a.pem"})";
    QTest::newRow("nothing chosen") << 37 << R"({})" << 0 << "*.sw *.bin" << "" << R"({"Code": 0})";
}

void tst_WebPageRemote::fileChoice()
{
    QFETCH(int, subType);
    QFETCH(QString, data);
    QFETCH(int, clientType);
    QFETCH(QString, filter);
    QFETCH(QString, choice);
    QFETCH(QString, answer);
    WebPageProbe::clientType(*m_page) = clientType;
    m_choice = choice;
    m_page->remoteTest(pageMessage(36, subType, objectOf(data)));
    QCOMPARE(m_asked, (QList<QPair<int, QString>>{{1, filter}}));
    QCOMPARE(m_sent, (QList<QJsonObject>{QJsonObject{{"MainType", 6}, {"SubType", subType}, {"Data", objectOf(answer)}}}));
}

void tst_WebPageRemote::parameterFileChoice_data()
{
    QTest::addColumn<int>("subType");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QString>("answer");
    QTest::newRow("55 chooses a folder") << 55 << "/backup" << QList<int>{2} << R"({"Code": 0, "Path": "/backup"})";
    QTest::newRow("56 chooses a file") << 56 << "/backup/p.bin" << QList<int>{1}
                                       << R"({"Code": 0, "Path": "/backup/p.bin"})";
    QTest::newRow("56 cancelled") << 56 << "" << QList<int>{1} << R"({"Code": 1})";
    QTest::newRow("57 asks nothing") << 57 << "/never" << QList<int>{} << R"({"Code": 1})";
}

void tst_WebPageRemote::parameterFileChoice()
{
    QFETCH(int, subType);
    QFETCH(QString, choice);
    QFETCH(QList<int>, modes);
    QFETCH(QString, answer);
    m_choice = choice;
    m_page->remoteTest(pageMessage(54, subType, QJsonObject()));
    QList<int> asked;
    for (const auto &dialog : qAsConst(m_asked))
        asked << dialog.first;
    QCOMPARE(asked, modes);
    QCOMPARE(m_sent, (QList<QJsonObject>{QJsonObject{{"MainType", 54}, {"SubType", subType}, {"Data", objectOf(answer)}}}));
}

void tst_WebPageRemote::workbook_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QVariantMap>("cells");
    QTest::newRow("type 1: time, oper, info")
        << R"({"ExcelType": 1, "FileRow": 2, "FileCol": 3, "FileData": [
                {"time": "10:00", "oper": "login", "info": "admin"},
                {"time": "10:05", "oper": "logout", "info": "ok", "extra": "not written"}]})"
        << QVariantMap{{"A1", "10:00"}, {"B1", "login"}, {"C1", "admin"},
                       {"A2", "10:05"}, {"B2", "logout"}, {"C2", "ok"}};
    QTest::newRow("type 2: ch, type, time, oper, rec, ip")
        << R"({"ExcelType": 2, "FileRow": 1, "FileCol": 6, "FileData": [
                {"ch": "CH3", "type": "motion", "time": "t", "oper": "o", "rec": "yes", "ip": "127.0.0.1"}]})"
        << QVariantMap{{"A1", "CH3"}, {"B1", "motion"}, {"C1", "t"}, {"D1", "o"}, {"E1", "yes"}, {"F1", "127.0.0.1"}};
    QVariantMap typeThree;
    QString rows;
    for (int i = 0; i < 5; ++i) {
        rows += QStringLiteral(R"(%1{"starttime": "s%2", "endtime": "e%2", "0": "a%2", "1": "b%2", "2": "c%2",
                                      "3": "beyond", "summary": "sum%2"})")
                    .arg(i ? "," : "")
                    .arg(i);
        if (i == 4)
            break;    // the last row is not written
        const QString row = QString::number(i + 1);
        typeThree.insert("A" + row, QStringLiteral("s%1").arg(i));
        typeThree.insert("B" + row, QStringLiteral("e%1").arg(i));
        typeThree.insert("C" + row, QStringLiteral("a%1").arg(i));
        typeThree.insert("D" + row, QStringLiteral("b%1").arg(i));
        typeThree.insert("E" + row, QStringLiteral("c%1").arg(i));
        typeThree.insert("F" + row, QStringLiteral("sum%1").arg(i));
    }
    QTest::newRow("type 3 with FileRow 5 writes rows 1 to 4")
        << QStringLiteral(R"({"ExcelType": 3, "FileRow": 5, "FileCol": 7, "FileData": [%1]})").arg(rows) << typeThree;
    QTest::newRow("other type: time and num, numbers as text")
        << R"({"FileRow": 2, "FileCol": 2, "FileData": [{"time": "d1", "num": 12}, {"time": "d2", "num": 0.5}]})"
        << QVariantMap{{"A1", "d1"}, {"B1", "12"}, {"A2", "d2"}, {"B2", "0.5"}};
    QTest::newRow("rows beyond the data are not read")
        << R"({"ExcelType": 1, "FileRow": 1000000, "FileCol": 3, "FileData": [{"time": "only"}]})"
        << QVariantMap{{"A1", "only"}};
}

void tst_WebPageRemote::workbook()
{
    QFETCH(QString, request);
    QFETCH(QVariantMap, cells);
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("sheets"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    QJsonObject data = objectOf(request);
    QVERIFY(!data.isEmpty());
    data.insert("Path", folder);
    data.insert("FileName", "status.table.csv");
    chooseInDialog(55, folder);
    m_page->remoteTest(pageMessage(109, 3, data));
    QCOMPARE(m_sent, (QList<QJsonObject>{QJsonObject{{"MainType", 56}, {"SubType", 3}, {"Data", QJsonObject{{"Code", 0}}}}}));

    // Named before its first ".", as a workbook.
    const QString path = QDir(folder).filePath(QStringLiteral("status.xlsx"));
    QVERIFY(QFile::exists(path));
    QMap<QString, QString> expected;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
        expected.insert(it.key(), it.value().toString());
    QCOMPARE(XlsxCells::cells(path), expected);
}

void tst_WebPageRemote::workbookRefused_data()
{
    QTest::addColumn<QString>("request");
    // The folder the operator chose in the dialog; empty: none chosen.
    QTest::addColumn<QString>("chosen");
    const QString rows = R"("FileRow": 1, "FileCol": 2, "FileData": [{"time": "t", "num": "1"}])";
    QTest::newRow("no FileData") << R"({"Path": "@folder", "FileName": "table.csv", "FileRow": 1})" << "@folder";
    QTest::newRow("no folder chosen in the dialog")
        << QStringLiteral(R"({"Path": "@folder", "FileName": "table.csv", %1})").arg(rows) << "";
    QTest::newRow("no FileName") << QStringLiteral(R"({"Path": "@folder", %1})").arg(rows) << "@folder";
    QTest::newRow("name leaves the folder by ..")
        << QStringLiteral(R"({"Path": "@folder/inner", "FileName": "../table.csv", %1})").arg(rows) << "@folder/inner";
    QTest::newRow("name leaves the folder by /")
        << QStringLiteral(R"({"Path": "@folder", "FileName": "inner/table.csv", %1})").arg(rows) << "@folder";
    QTest::newRow("folder missing") << QStringLiteral(R"({"Path": "@folder/missing", "FileName": "t", %1})").arg(rows)
                                    << "@folder/missing";
}

void tst_WebPageRemote::workbookRefused()
{
    QFETCH(QString, request);
    QFETCH(QString, chosen);
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("refused"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
    request.replace(QStringLiteral("@folder"), folder);
    if (!chosen.isEmpty())
        chooseInDialog(55, chosen.replace(QStringLiteral("@folder"), folder));
    m_page->remoteTest(pageMessage(109, 0, objectOf(request)));
    QCOMPARE(m_sent, (QList<QJsonObject>{QJsonObject{{"MainType", 56}, {"SubType", 0}, {"Data", QJsonObject{{"Code", 1}}}}}));
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
}

void tst_WebPageRemote::pagePathsAreNotUsed_data()
{
    QTest::addColumn<int>("subType");
    QTest::addColumn<QString>("data");
    // The page's answer while the operator has chosen nothing.
    QTest::addColumn<QString>("refusal");
    // What the dialog's choice produces: a file in the chosen folder (export,
    // workbook), or the chosen file's bytes on the device (import).
    QTest::addColumn<QString>("written");
    // "@page" is the page's own folder, "@chosen" the operator's.
    QTest::newRow("workbook")
        << 0 << R"({"Path": "@page", "FileName": "t.csv", "FileRow": 1, "FileCol": 2, "FileData": [{"time": "t", "num": "1"}]})"
        << R"({"MainType":56,"SubType":0,"Data":{"Code":1}})" << "t.xlsx";
    QTest::newRow("parameter export")
        << 140 << R"({"data": {"Channel": [3], "filePath": "@page", "fileName": ["ipcParamPage_three"]}})"
        << R"({"MainType":55,"SubType":140,"Data":{"Code":3}})" << "ipcParamPage_three";
    QTest::newRow("parameter import")
        << 141 << R"({"data": {"filePath": "@page/import.bin", "fileName": "import.bin", "ChArr": [4]}})"
        << R"({"MainType":55,"SubType":141,"Data":{"Code":3}})" << "";
}

// The page may ask for the file dialog, but where files are written or read
// is what the operator chose in it: a folder or file only the page names is
// not touched, and without a choice nothing happens but a failure notice.
void tst_WebPageRemote::pagePathsAreNotUsed()
{
    QFETCH(int, subType);
    QFETCH(QString, data);
    QFETCH(QString, refusal);
    QFETCH(QString, written);
    auto *bridge = new webWriteFile(m_page.get());
    WebPageProbe::fileBridge(*m_page) = bridge;
    connect(bridge, &webWriteFile::sendResultSig, m_page.get(), &ktWebPage::writeFileSlot);
    const QString pageFolder = QDir(m_dir.path()).filePath(QStringLiteral("page-named"));
    const QString chosenFolder = QDir(m_dir.path()).filePath(QStringLiteral("chosen"));
    for (const QString &folder : {pageFolder, chosenFolder}) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
    }
    // The page's file and the operator's differ in their bytes.
    QFile pageFile(QDir(pageFolder).filePath(QStringLiteral("import.bin")));
    QVERIFY(pageFile.open(QIODevice::WriteOnly) && pageFile.write(QByteArray::fromHex("0badf00d")) == 4);
    pageFile.close();
    QFile chosenFile(QDir(chosenFolder).filePath(QStringLiteral("chosen.bin")));
    QVERIFY(chosenFile.open(QIODevice::WriteOnly) && chosenFile.write(QByteArray::fromHex("c0ffee")) == 3);
    chosenFile.close();
    data.replace(QStringLiteral("@page"), pageFolder);
    const int message = subType == 0 ? 109 : 139;
    const auto deviceHolds = [this] {
        return m_devsim.control(QJsonObject{{"cmd", "ipc_params"}, {"device", "nvr"}})
            .value("channels").toObject().value("4").toString();
    };
    const QString heldBefore = deviceHolds();
    QVERIFY(heldBefore != QStringLiteral("0badf00d") && heldBefore != QStringLiteral("c0ffee"));

    // Nothing chosen yet: refused, and the operator is told.
    QSignalSpy bridgeResults(bridge, &webWriteFile::sendResultSig);
    m_page->remoteTest(pageMessage(message, subType, objectOf(data)));
    QCOMPARE(m_sent, QList<QJsonObject>{objectOf(refusal)});
    QCOMPARE(failureNotice(), LanguageTable::text(2194));
    QVERIFY(bridgeResults.isEmpty());
    QCOMPARE(deviceHolds(), heldBefore);

    // Chosen in the dialog: the choice is used, the page's path is not.
    chooseInDialog(55, chosenFolder);
    chooseInDialog(56, chosenFile.fileName());
    m_page->remoteTest(pageMessage(message, subType, objectOf(data)));
    if (subType == 0) {
        QCOMPARE(m_sent, (QList<QJsonObject>{objectOf(R"({"MainType":56,"SubType":0,"Data":{"Code":0}})")}));
    } else {
        // The export's last answer lists the channels written; the import's
        // the status of each channel.
        const auto finished = [this, subType] {
            const QList<QJsonObject> answers = sent(55, subType);
            if (answers.isEmpty())
                return false;
            const QJsonObject last = answers.last().value("Data").toObject();
            return subType == 140 ? last == objectOf(R"({"Failed":[],"Success":[3]})")
                                  : last.value("Status").toArray() == QJsonArray{0};
        };
        QTRY_VERIFY_WITH_TIMEOUT(finished(), kWaitMs);
    }
    if (subType == 141)
        QCOMPARE(deviceHolds(), QStringLiteral("c0ffee"));
    else
        QVERIFY(QFile::exists(QDir(chosenFolder).filePath(written)));
    QStringList pageFiles = QDir(pageFolder).entryList(QDir::Files);
    QCOMPARE(pageFiles, QStringList{QStringLiteral("import.bin")});
}

void tst_WebPageRemote::emailTestReachesDevice_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("smtp");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("passwordBytes");
    QTest::newRow("Auto account through the relay")
        << R"({"SMTP": "Auto", "username": "Auto", "SendEmailPW": "Auto", "SendEmail": "Front desk",
               "RecvEmail": "night.guard@site.example", "Port": 465, "SSLSwitch": 1})"
        << "@relay" << kRelayUser << "Front desk<@sender>" << int(sizeof kRelayPassword - 1);
    QTest::newRow("own account unchanged")
        << R"({"SMTP": "smtp.site.example", "username": "night.guard", "SendEmailPW": "Guard#Pw9",
               "SendEmail": "Front desk", "RecvEmail": "night.guard@site.example", "Port": 25})"
        << "smtp.site.example" << "night.guard" << "Front desk" << 9;
}

void tst_WebPageRemote::emailTestReachesDevice()
{
    QFETCH(QString, test);
    QFETCH(QString, smtp);
    QFETCH(QString, user);
    QFETCH(QString, sender);
    QFETCH(int, passwordBytes);
    const webremote::MailRelay relay = webremote::mailRelayFromSettings();
    smtp.replace(QStringLiteral("@relay"), QString::fromStdString(relay.host));
    sender.replace(QStringLiteral("@sender"), QString::fromStdString(relay.sender));
    m_devsim.control(QJsonObject{{"cmd", "remote_tests"}, {"device", "nvr"}, {"clear", true}});

    LogCapture log(LogCapture::Everything);
    m_page->remoteTest(pageMessage(41, 427, QJsonObject{{"RemoteTestData", objectOf(test)}}));
    QVERIFY(WebPageProbe::remoteTestRunning(*m_page));
    QTRY_VERIFY_WITH_TIMEOUT(!remoteTests().isEmpty(), kWaitMs);
    const QJsonObject request = remoteTests().first().toObject();
    QCOMPARE(request.value("type").toInt(), 427);
    const QJsonObject email = request.value("email").toObject();
    QCOMPARE(email.value("SMTP").toString(), smtp);
    QCOMPARE(email.value("username").toString(), user);
    QCOMPARE(email.value("SendEmail").toString(), sender);
    QCOMPARE(email.value("RecvEmail").toString(), QStringLiteral("night.guard@site.example"));
    QCOMPARE(email.value("SendEmailPWLength").toInt(), passwordBytes);

    // The device's result reaches the page.
    QTRY_VERIFY_WITH_TIMEOUT(!m_sent.isEmpty(), kWaitMs);
    QCOMPARE(m_sent, (QList<QJsonObject>{QJsonObject{
                         {"MainType", 7}, {"SubType", 427}, {"Data", QJsonObject{{"RetVal", 0}, {"RetMsg", "ok"}}}}}));

    // The test is logged, its account and addresses masked.
    log.finish();
    const QStringList logged = LogCapture::lines().filter(QStringLiteral("remote test 427"));
    QCOMPARE(logged.size(), 1);
    for (const char *masked : {R"("SendEmailPW":"***")", R"("username":"***")", R"("SendEmail":"***")"})
        QVERIFY2(logged.first().contains(QLatin1String(masked)), qPrintable(logged.first()));
    LogCapture::verifyNoneShown({kRelayPassword, kRelayUser, QStringLiteral("Guard#Pw9"),
                                 QStringLiteral("night.guard"), QStringLiteral("Front desk")});
}

void tst_WebPageRemote::upgradeFromChosenFile()
{
    if (!m_upgradeRecorder)
        m_upgradeRecorder = login("nvr-up", &m_upgradeStatus);
    QVERIFY(m_upgradeRecorder);
    m_session->m_conn = m_upgradeRecorder;
    QByteArray firmware(200 * 1024, '\0');
    for (int i = 0; i < firmware.size(); ++i)
        firmware[i] = char(i * 7 + i / 251);
    m_choice = writeFile(QStringLiteral("firmware.sw"), firmware);
    QVERIFY(!m_choice.isEmpty());

    // A file the page names by itself goes nowhere, even one that exists.
    const QString pageNamed = writeFile(QStringLiteral("page-named.sw"), firmware);
    QJsonObject start{{"FilePath", pageNamed}, {"Filetype", 0}, {"Channelmask", 0}, {"time_sleep", 1}};
    QCOMPARE(upgradeAnswer(QString::fromUtf8(QJsonDocument(start).toJson()), 38), compactOf(R"({"Code": 3})"));
    QVERIFY(!WebPageProbe::upgradeRunning(*m_page));

    // The page asks for the file, then starts the upgrade with it.
    const QJsonObject chosen = objectOf(upgradeAnswer(QStringLiteral("{}"), 37));
    QCOMPARE(chosen.value("Data").toString(), m_choice);
    // Still only the chosen one.
    QCOMPARE(upgradeAnswer(QString::fromUtf8(QJsonDocument(start).toJson()), 38), compactOf(R"({"Code": 3})"));
    start.insert("FilePath", m_choice);
    QCOMPARE(upgradeAnswer(QString::fromUtf8(QJsonDocument(start).toJson()), 38),
             compactOf(R"({"Code": 3, "status": "do in callback"})"));
    QVERIFY(WebPageProbe::upgradeRunning(*m_page));

    const auto state = [this] { return m_devsim.control(QJsonObject{{"cmd", "upgrade"}, {"device", "nvr-up"}}); };
    QTRY_COMPARE_WITH_TIMEOUT(state().value("progress").toInt(), 100, kWaitMs);
    // The page follows the progress up to 100.
    const auto reached = [this] {
        for (const QJsonObject &message : sent(6, 38)) {
            const QJsonObject progress = message.value("Data").toObject();
            if (progress.value("percent").toInt() == 100 && progress.value("Code") == QJsonValue(0))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(reached(), kWaitMs);
    QJsonObject upload;
    for (const QJsonValue &entry : state().value("requests").toArray()) {
        if (entry.toObject().value("via").toString() == QLatin1String("file"))
            upload = entry.toObject();
    }
    QCOMPARE(upload.value("bytes").toDouble(), double(firmware.size()));
    QCOMPARE(upload.value("sha256").toString().toLatin1(),
             QCryptographicHash::hash(firmware, QCryptographicHash::Sha256).toHex());

    // A stop ends it once; a start without a file ends the one before.
    QCOMPARE(upgradeAnswer(QStringLiteral("{}"), 39), compactOf(R"({"Code": 0})"));
    QVERIFY(!WebPageProbe::upgradeRunning(*m_page));
    QCOMPARE(upgradeAnswer(QStringLiteral("{}"), 39), compactOf(R"({"Code": 3})"));
    QCOMPARE(upgradeAnswer(QStringLiteral(R"({"Filetype": 0})"), 38), compactOf(R"({"Code": 3})"));
    QVERIFY(!WebPageProbe::upgradeRunning(*m_page));
}

void tst_WebPageRemote::cloudCertificateReachesDevice()
{
    const QString key = QStringLiteral("-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VwBCIEIPageKeyText\n-----END PRIVATE KEY-----\n");
    const QString certificate = QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIBPageCertificateText\n-----END CERTIFICATE-----\n");
    m_devsim.control(QJsonObject{{"cmd", "cloud_certificates"}, {"device", "nvr"}, {"clear", true}});
    const auto certificates = [this] {
        return m_devsim.control(QJsonObject{{"cmd", "cloud_certificates"}, {"device", "nvr"}})
            .value("certificates")
            .toArray();
    };

    // Without "ID" nothing is sent.
    const QJsonObject record{{"EndPoint", "a1b2c3.iot.example"}, {"CertPem", certificate}, {"PrivateKey", key},
                             {"ThingName", "camera-7"}};
    QCOMPARE(upgradeAnswer(QString::fromUtf8(QJsonDocument(QJsonObject{{"Data", record}}).toJson()), 122),
             compactOf(R"({"Code": 3})"));

    LogCapture log(LogCapture::Everything);
    const QJsonObject data{{"ID", "camera-7"}, {"Data", record}};
    QCOMPARE(upgradeAnswer(QString::fromUtf8(QJsonDocument(data).toJson()), 122), QStringLiteral("\"\""));
    QTRY_COMPARE_WITH_TIMEOUT(certificates().size(), 1, kWaitMs);
    const QJsonObject received = certificates().first().toObject();
    QCOMPARE(received.value("size").toInt(), 8304);
    QVERIFY(received.value("accepted").toBool());
    QCOMPARE(received.value("EndPoint").toString(), QStringLiteral("a1b2c3.iot.example"));
    QCOMPARE(received.value("CertPem").toString(), certificate);
    QCOMPARE(received.value("ThingName").toString(), QStringLiteral("camera-7"));
    QCOMPARE(received.value("PrivateKeyLength").toInt(), key.size());
    QTRY_VERIFY_WITH_TIMEOUT(!sent(7, 122).isEmpty(), kWaitMs);
    QCOMPARE(sent(7, 122).first().value("Data").toObject(), (QJsonObject{{"Code", 0}}));
    log.finish();
    LogCapture::verifyNoneShown({QStringLiteral("PageKeyText"), QStringLiteral("PageCertificateText")});
}

void tst_WebPageRemote::asyncJsonQuery()
{
    // Replies come on the device layer's thread and reach the page queued, as
    // the set-up of the built-in pages connects them.
    connect(m_page.get(), &ktWebPage::sendSyncJson, m_page.get(), &ktWebPage::sendSyncJsonRsp, Qt::QueuedConnection);
    const QJsonObject query{{"param", QJsonObject{{"msgType", "getIpcParam"},
                                                  {"data", QJsonObject{{"Channel", QJsonArray{2}}}}}}};
    m_page->remoteTest(pageMessage(138, 0, query));
    QVERIFY(WebPageProbe::pendingJsonQuery(*m_page) != 0);
    QTRY_COMPARE_WITH_TIMEOUT(sent(19, 0).size(), 1, kWaitMs);
    const QJsonObject reply = sent(19, 0).first().value("Data").toObject();
    QCOMPARE(reply.value("data").toObject().value("result").toString(), QStringLiteral("success"));
    QCOMPARE(reply.value("data").toObject().value("Param").toArray().first().toObject().value("Channel").toInt(), 2);

    // A second query takes the first one's place; the page can go while a
    // third runs.
    m_page->remoteTest(pageMessage(138, 0, query));
    QVERIFY(WebPageProbe::pendingJsonQuery(*m_page) != 0);
    QTRY_COMPARE_WITH_TIMEOUT(sent(19, 0).size(), 2, kWaitMs);
    m_page->remoteTest(pageMessage(138, 0, query));
    m_page.reset();
}

void tst_WebPageRemote::simpleCommand()
{
    m_devsim.simpleCommands("nvr", true);
    // A command whose numbers are not whole numbers is not sent; the device
    // takes the requests in order, so the one after it shows it would have come.
    m_page->remoteTest(pageMessage(125, 0, QJsonObject{{"CmdMainType", "890"}, {"CmdSubType", 611}}));
    m_page->remoteTest(pageMessage(125, 0, QJsonObject{{"CmdMainType", 890}, {"CmdSubType", 610.5}}));
    m_page->remoteTest(pageMessage(125, 0, QJsonObject{{"CmdMainType", 890}, {"CmdSubType", 611}}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_devsim.simpleCommands("nvr").isEmpty(), kWaitMs);
    const QJsonArray sent = m_devsim.simpleCommands("nvr");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().toObject().value("first_word").toInt(), 890);
    QCOMPARE(sent.first().toObject().value("command").toInt(), 611);
}

void tst_WebPageRemote::pageGoesWithItsSessions()
{
    m_devsim.control(QJsonObject{{"cmd", "remote_tests"}, {"device", "nvr"}, {"clear", true}});
    m_page->remoteTest(pageMessage(41, 427, QJsonObject{{"RemoteTestData", QJsonObject{{"SMTP", "smtp.site.example"}}}}));
    RemoteTestContext *test = WebPageProbe::heldRemoteTest(*m_page);
    QVERIFY(test);
    // A second test ends the first.
    m_page->remoteTest(pageMessage(41, 427, QJsonObject{{"RemoteTestData", QJsonObject{{"SMTP", "smtp.site.example"}}}}));
    QVERIFY(!unregisterRemoteTask(test));
    test = WebPageProbe::heldRemoteTest(*m_page);
    QVERIFY(test);
    m_page->remoteTest(pageMessage(138, 0, QJsonObject{{"param", QJsonObject{{"msgType", "getIpcParam"}}}}));
    QVERIFY(WebPageProbe::pendingJsonQuery(*m_page) != 0);

    m_page.reset();
    QVERIFY(!unregisterRemoteTask(test));
    // Replies of the tests and the query find no page; the device serves on.
    QTRY_COMPARE_WITH_TIMEOUT(remoteTests().size(), 2, kWaitMs);
    QCoreApplication::processEvents();
}

void tst_WebPageRemote::ipcParameterFiles()
{
    // The file bridge answers the page as the set-up of the built-in pages connects it.
    auto *bridge = new webWriteFile(m_page.get());
    WebPageProbe::fileBridge(*m_page) = bridge;
    connect(bridge, &webWriteFile::sendResultSig, m_page.get(), &ktWebPage::writeFileSlot);
    const auto results = [this](int subType) {
        QStringList texts;
        for (const QJsonObject &message : sent(55, subType))
            texts << QString::fromUtf8(QJsonDocument(message.value("Data").toObject()).toJson(QJsonDocument::Compact));
        return texts;
    };
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("ipc"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));

    chooseInDialog(55, folder);
    const QJsonObject exported{{"data", QJsonObject{{"Channel", QJsonArray{3, 5}}, {"filePath", folder},
                                                    {"fileName", QJsonArray{"ipcParamPage_three", "ipcParamPage_five"}}}}};
    m_page->remoteTest(pageMessage(139, 140, exported));
    QTRY_COMPARE_WITH_TIMEOUT(results(140).size(), 3, kWaitMs);
    QCOMPARE(results(140), (QStringList{R"({"Exporting":[3]})", R"({"Exporting":[5]})",
                                        R"({"Failed":[],"Success":[3,5]})"}));
    const QJsonObject held =
        m_devsim.control(QJsonObject{{"cmd", "ipc_params"}, {"device", "nvr"}}).value("channels").toObject();
    for (const auto &file : {qMakePair(QStringLiteral("ipcParamPage_three"), QStringLiteral("3")),
                             qMakePair(QStringLiteral("ipcParamPage_five"), QStringLiteral("5"))}) {
        QFile written(QDir(folder).filePath(file.first));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().toHex(), held.value(file.second).toString().toLatin1());
    }

    // The file's bytes go to the device signed, and the device keeps them.
    const QString file = writeFile(QStringLiteral("import.bin"), QByteArray::fromHex("01ff80"));
    chooseInDialog(56, file);
    const QJsonObject imported{{"data", QJsonObject{{"filePath", file}, {"fileName", "import.bin"},
                                                    {"ChArr", QJsonArray{2}}}}};
    m_page->remoteTest(pageMessage(139, 141, imported));
    QTRY_COMPARE_WITH_TIMEOUT(results(141).size(), 1, kWaitMs);
    QCOMPARE(objectOf(results(141).first()).value("Status").toArray(), QJsonArray{0});
    QCOMPARE(m_devsim.control(QJsonObject{{"cmd", "ipc_params"}, {"device", "nvr"}})
                 .value("channels").toObject().value("2").toString(),
             QStringLiteral("01ff80"));

    // A device that answers after the page's time-out: the import ends,
    // every channel failed, and the late answer adds nothing.
    DeviceReplyWait::setTimeoutPercent(1);
    const auto restore = qScopeGuard([this] {
        DeviceReplyWait::setTimeoutPercent(100);
        m_devsim.control(QJsonObject{{"cmd", "delay"}, {"device", "nvr"}, {"ms", 0}});
    });
    const int lateMs = 10 * DeviceReplyWait::scaledTimeout(30000);
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "delay"}, {"device", "nvr"}, {"ms", lateMs}})
                .value("ok")
                .toBool());
    m_page->remoteTest(pageMessage(139, 141, imported));
    QTRY_COMPARE_WITH_TIMEOUT(results(141).size(), 2, kWaitMs);
    QCOMPARE(objectOf(results(141).last()).value("Status").toArray(), QJsonArray{-1});
    // A new import goes through once the device answers in time again
    // (answers held back before it still go first).
    m_devsim.control(QJsonObject{{"cmd", "delay"}, {"device", "nvr"}, {"ms", 0}});
    DeviceReplyWait::setTimeoutPercent(100);
    m_page->remoteTest(pageMessage(139, 141, imported));
    QTRY_COMPARE_WITH_TIMEOUT(results(141).size(), 3, kWaitMs);
    QCOMPARE(objectOf(results(141).last()).value("Status").toArray(), QJsonArray{0});
}

void tst_WebPageRemote::offlineDeviceRequestsFailAtOnce_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("subType");
    QTest::addColumn<QString>("data");
    // What waits on the device is told it failed; the rest is not answered.
    QTest::addColumn<QString>("answer");
    QTest::newRow("firmware choice") << 36 << 37 << R"({})" << "";
    QTest::newRow("upgrade start") << 36 << 38 << R"({"FilePath": "/tmp/x.sw"})"
                                   << R"({"MainType":6,"SubType":38,"Data":{"Code":3}})";
    QTest::newRow("cloud certificate") << 36 << 122 << R"({"ID": 1, "Data": {"EndPoint": "e"}})"
                                       << R"({"MainType":6,"SubType":122,"Data":{"Code":3}})";
    QTest::newRow("e-mail test") << 41 << 427
                                 << R"({"RemoteTestData": {"SMTP": "Auto", "username": "Auto", "SendEmailPW": "Auto"}})"
                                 << R"({"MainType":7,"SubType":427,"Data":{"Code":3}})";
    QTest::newRow("parameter file") << 54 << 56 << R"({})" << "";
    QTest::newRow("workbook") << 109 << 0 << R"({"Path": "@folder", "FileName": "t", "FileRow": 1, "FileData": [{}]})"
                              << "";
    QTest::newRow("simple command") << 125 << 0 << R"({"CmdMainType": 890, "CmdSubType": 611})" << "";
    QTest::newRow("asynchronous query") << 138 << 0 << R"({"param": {"msgType": "getIpcParam"}})"
                                        << R"({"MainType":19,"SubType":0,"Data":{"Code":3}})";
    QTest::newRow("parameter export") << 139 << 140 << R"({"data": {"Channel": [1], "filePath": "@folder"}})"
                                      << R"({"MainType":55,"SubType":140,"Data":{"Code":3}})";
}

void tst_WebPageRemote::offlineDeviceRequestsFailAtOnce()
{
    QFETCH(int, message);
    QFETCH(int, subType);
    QFETCH(QString, data);
    QFETCH(QString, answer);
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("offline"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    data.replace(QStringLiteral("@folder"), folder);
    auto *bridge = new webWriteFile(m_page.get());
    WebPageProbe::fileBridge(*m_page) = bridge;
    QSignalSpy bridgeResults(bridge, &webWriteFile::sendResultSig);
    int queries = 0;
    connect(m_page.get(), &ktWebPage::sendSyncJson, m_page.get(), [&queries](QDevDataEvent *event) {
        ++queries;
        delete event;
    });
    m_devsim.control(QJsonObject{{"cmd", "remote_tests"}, {"device", "nvr"}, {"clear", true}});
    m_choice = QStringLiteral("/fw/never.sw");

    m_session->m_LoginStatus = 0;
    m_page->remoteTest(pageMessage(message, subType, objectOf(data)));
    m_session->m_LoginStatus = 1;
    QCoreApplication::processEvents();
    QVERIFY(bridgeResults.isEmpty());
    QCOMPARE(WebPageProbe::pendingJsonQuery(*m_page), 0);
    QVERIFY(m_asked.isEmpty());
    if (answer.isEmpty()) {
        QVERIFY(m_sent.isEmpty());
    } else {
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(m_sent.first(), objectOf(answer));
    }
    QCOMPARE(queries, 0);
    QVERIFY(!WebPageProbe::upgradeRunning(*m_page));
    QVERIFY(!WebPageProbe::remoteTestRunning(*m_page));
    QVERIFY(remoteTests().isEmpty());
    QVERIFY(QDir(folder).isEmpty());
}

QByteArray tst_WebPageRemote::backupOf(const QString &device)
{
    const QJsonObject reply = m_devsim.control(QJsonObject{{"cmd", "backup"}, {"device", device}});
    return QByteArray::fromHex(reply.value("payload").toString().toLatin1());
}

QJsonObject tst_WebPageRemote::backupRequest(int type, int optType, const QJsonObject &data)
{
    const QJsonObject request{{"message", 161121}, {"type", type}, {"optType", optType},
                              {"data", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}};
    m_sent.clear();
    m_page->recvFromWeb(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    if (!QTest::qWaitFor([this, optType] { return !sent(5, optType).isEmpty(); }, kWaitMs))
        return QJsonObject();
    return sent(5, optType).first().value("Data").toObject();
}

void tst_WebPageRemote::parameterBackupBothWays()
{
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("backup"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("recorder.bak"));
    QStringList startedIn;
    WebPageProbe::fileChooser(*m_page) = [&](KTFileDialog &dialog) {
        startedIn << dialog.directory;
        dialog.selectedFile = dialog.acceptMode == QFileDialog::AcceptSave ? target : m_choice;
        dialog.selectedFiles = QStringList{dialog.selectedFile};
    };
    const QByteArray own = backupOf("nvr");
    const QByteArray other = backupOf("nvr-other");
    QVERIFY(!own.isEmpty() && !other.isEmpty() && own != other);

    // Export: the save dialog names the file, the answer says where it went and how big it is.
    const QJsonObject exported = backupRequest(900, 0, {{"filePath", ""}, {"fileName", ""}});
    QCOMPARE(startedIn.size(), 1);
    QCOMPARE(exported.value("Page").toInt(), 161121);
    QCOMPARE(exported.value("ParamData").toString(), QStringLiteral("suc"));
    QCOMPARE(exported.value("File").toString(), QDir::toNativeSeparators(target));
    QCOMPARE(exported.value("Size").toInt(), own.size());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toHex(), own.toHex());

    // Import of another recorder's file: the recorder's parameters become that file's.
    const QString otherFile = writeFile(QStringLiteral("other.bak"), other);
    QVERIFY(!otherFile.isEmpty());
    const QJsonObject imported = backupRequest(2000, 1, {{"filePath", otherFile}, {"fileName", "other.bak"}});
    QCOMPARE(imported.value("ParamData").toObject(), (QJsonObject{{"result", 1}}));
    QCOMPARE(backupOf("nvr").toHex(), other.toHex());
    // A file larger than a backup is refused at once, nothing sent: the
    // recorder keeps what it has, and the page is told why.
    const QString large = writeFile(QStringLiteral("large.bak"), own + QByteArray(393217 - own.size(), '\0'));
    QVERIFY(!large.isEmpty());
    const QJsonObject request{{"message", 161121}, {"type", 2000}, {"optType", 1},
                              {"data", QString::fromUtf8(QJsonDocument(QJsonObject{{"filePath", large}, {"fileName", "large.bak"}})
                                                             .toJson(QJsonDocument::Compact))}};
    m_sent.clear();
    m_page->recvFromWeb(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    QCOMPARE(sent(5, 1).size(), 1);
    QCOMPARE(sent(5, 1).first().value("Data").toObject().value("ParamData").toObject(),
             (QJsonObject{{"result", 0}, {"reason", "tooLarge"}}));
    QCOMPARE(backupOf("nvr").toHex(), other.toHex());
    // The exported file puts the recorder's own parameters back.
    const QJsonObject restored = backupRequest(2000, 1, {{"filePath", target}, {"fileName", "recorder.bak"}});
    QCOMPARE(restored.value("ParamData").toObject(), (QJsonObject{{"result", 1}}));
    QCOMPARE(backupOf("nvr").toHex(), own.toHex());
    // Only the export asked for a file.
    QCOMPARE(startedIn.size(), 1);

    // A cancelled save dialog fails the export with no file and no size.
    WebPageProbe::fileChooser(*m_page) = [](KTFileDialog &dialog) { dialog.selectedFile.clear(); };
    const QJsonObject cancelled = backupRequest(900, 0, {{"filePath", ""}, {"fileName", ""}});
    QCOMPARE(cancelled, (QJsonObject{{"ParamData", "err"}, {"Page", 161121}}));
}

void tst_WebPageRemote::parameterBackupOfAGoneDevice()
{
    const QString target = QDir(m_dir.path()).filePath(QStringLiteral("gone.bak"));
    WebPageProbe::fileChooser(*m_page) = [&](KTFileDialog &dialog) { dialog.selectedFile = target; };
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    // Both end with the page's failure answer, no file written.
    const QJsonObject exported = backupRequest(900, 0, {{"filePath", ""}, {"fileName", ""}});
    QCOMPARE(exported, (QJsonObject{{"ParamData", "err"}, {"Page", 161121}}));
    QVERIFY(!QFileInfo::exists(target));
    const QString file = writeFile(QStringLiteral("gone-import.bak"), QByteArray("ZPB1"));
    const QJsonObject imported = backupRequest(2000, 1, {{"filePath", file}, {"fileName", "gone-import.bak"}});
    QCOMPARE(imported.value("ParamData").toObject(), (QJsonObject{{"result", 0}}));
}

int main(int argc, char **argv)
{
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_WebPageRemote test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpageremote.moc"
