// wrapperInit: the P2P set-up handed to the network library, and the call log
// named by "KTNet.ini".

#include "sdk/maker/wrapper_init.h"
#include "sdk/maker/wrapper_log.h"
#include "support/fakektnet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray serverRecord(const QByteArray &mainAddr, quint32 mainPort, const QByteArray &subAddr,
                        quint32 subPort, quint8 oemFlag, quint8 regionUs)
{
    QByteArray record(520, '\0');
    record.replace(0, mainAddr.size(), mainAddr);
    record.replace(128, 4, QByteArray(reinterpret_cast<const char *>(&mainPort), 4));
    record.replace(132, subAddr.size(), subAddr);
    record.replace(260, 4, QByteArray(reinterpret_cast<const char *>(&subPort), 4));
    record[264] = char(oemFlag);
    record[265] = char(regionUs);
    return record;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class tst_WrapperInit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void p2pSetup_data();
    void p2pSetup();
    void callLogPath_data();
    void callLogPath();
    void unwritableLogFolderFallsBackToSettings();
    void callLogLines();

private:
    QTemporaryDir *m_program = nullptr;
    QTemporaryDir *m_settings = nullptr;
};

void tst_WrapperInit::init()
{
    fakektnet::reset();
    wrapperlog::close();
    m_program = new QTemporaryDir;
    m_settings = new QTemporaryDir;
}

void tst_WrapperInit::cleanup()
{
    wrapperlog::close();
    delete m_program;
    delete m_settings;
}

void tst_WrapperInit::p2pSetup_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArrayList>("functions");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("does not parse") << QByteArray("{\"oem type\":") << -3 << QByteArrayList{} << QByteArray();
    QTest::newRow("only the decoder count")
        << QByteArray(R"({"max hardware decode num":64})") << 0
        << QByteArrayList{"KTPlaySetMaxHardwareDecodeNumber"} << QByteArray();
    QTest::newRow("brand001 without servers sets the flag only")
        << QByteArray(R"({"oem type":"brand001"})") << 0
        << QByteArrayList{"KTNetInitP2PServerInfo"} << serverRecord("", 0, "", 0, 9, 0);
    QTest::newRow("us region alone")
        << QByteArray(R"({"region":"region_us"})") << 0
        << QByteArrayList{"KTNetInitP2PServerInfo"} << serverRecord("", 0, "", 0, 0, 1);
    QTest::newRow("main and second server")
        << QByteArray(R"({"vv main server addr":"p2p.example","vv main server port":8000,)"
                      R"("vv sub server addr":"p2p2.example","vv sub server port":8001})") << 0
        << QByteArrayList{"KTNetInitP2PServerInfo"} << serverRecord("p2p.example", 8000, "p2p2.example", 8001, 0, 0);
    QTest::newRow("second server ignored without a main port")
        << QByteArray(R"({"vv main server addr":"p2p.example","vv sub server addr":"p2p2.example","vv sub server port":8001})")
        << 0 << QByteArrayList{} << QByteArray();
    QTest::newRow("second server without port not stored")
        << QByteArray(R"({"vv main server addr":"m","vv main server port":1,"vv sub server addr":"s"})") << 0
        << QByteArrayList{"KTNetInitP2PServerInfo"} << serverRecord("m", 1, "", 0, 0, 0);
    QTest::newRow("comparisons are case-sensitive")
        << QByteArray(R"({"oem type":"Brand001","region":"REGION_US"})") << 0 << QByteArrayList{} << QByteArray();
    QTest::newRow("long address cut to its field")
        << QByteArray(R"({"vv main server addr":")" + QByteArray(200, 'a') + R"(","vv main server port":9})") << 0
        << QByteArrayList{"KTNetInitP2PServerInfo"} << serverRecord(QByteArray(127, 'a'), 9, "", 0, 0, 0);
    QTest::newRow("p2p directory")
        << QByteArray(R"({"brand001 p2p directory":"/opt/p2p"})") << 0
        << QByteArrayList{"KTNetInitBrand001P2PPath"} << QByteArray();
    QTest::newRow("not an object") << QByteArray("[1,2]") << 0 << QByteArrayList{} << QByteArray();
}

void tst_WrapperInit::p2pSetup()
{
    QFETCH(QByteArray, json);
    QFETCH(int, result);
    QFETCH(QByteArrayList, functions);
    QFETCH(QByteArray, record);
    QCOMPARE(wrapperInitWithFolders(json.constData(), m_program->path(), m_settings->path()), result);
    QCOMPARE(fakektnet::functionNames(), functions);
    if (!record.isEmpty())
        QCOMPARE(fakektnet::callsOf("KTNetInitP2PServerInfo").first().record.toHex(), record.toHex());
}

void tst_WrapperInit::callLogPath_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("logFolder");      // "" no log; "LOG" the folder named in the ini
    QTest::newRow("no ini file") << QByteArray() << "";
    QTest::newRow("value naming a file in a folder") << QByteArray("log_path=LOG/net.log\n") << "LOG";
    QTest::newRow("blanks around the equals sign") << QByteArray("[log]\nlog_path = LOG/net.log \r\n") << "LOG";
    QTest::newRow("key found inside a longer line") << QByteArray("my_log_path_x=LOG/a.txt\n") << "LOG";
    QTest::newRow("short lines are skipped") << QByteArray("log_p\nlog_path=LOG/a\n") << "LOG";
    QTest::newRow("only the first log_path line counts")
        << QByteArray("log_path\nlog_path=LOG/a.txt\n") << "";
    QTest::newRow("value without a separator") << QByteArray("log_path=net.log\n") << "";
    QTest::newRow("empty value") << QByteArray("log_path=   \n") << "";
}

void tst_WrapperInit::callLogPath()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, logFolder);
    QTemporaryDir logs;
    if (!ini.isNull())
        writeFile(QDir(m_program->path()).filePath("KTNet.ini"), QByteArray(ini).replace("LOG", QFile::encodeName(logs.path())));
    QCOMPARE(wrapperInitWithFolders("{}", m_program->path(), m_settings->path()), 0);
    const QString expected = logFolder.isEmpty() ? QString() : QDir(logs.path()).filePath("KTWrapper.txt");
    QCOMPARE(wrapperlog::path(), expected);
}

void tst_WrapperInit::unwritableLogFolderFallsBackToSettings()
{
    // A folder that cannot be written (here: one that does not exist, which
    // holds as root too) sends the log to the settings folder.
    writeFile(QDir(m_program->path()).filePath("KTNet.ini"),
              "log_path=" + QFile::encodeName(m_program->path()) + "/missing/x.txt\n");
    QCOMPARE(wrapperInitWithFolders("{}", m_program->path(), m_settings->path()), 0);
    QCOMPARE(wrapperlog::path(), QDir(m_settings->path()).filePath("KTWrapper.txt"));
}

void tst_WrapperInit::callLogLines()
{
    // The ini may also sit in the settings folder when the program folder has none.
    writeFile(QDir(m_settings->path()).filePath("KTNet.ini"),
              "log_path=" + QFile::encodeName(m_settings->path()) + "/x\n");
    QCOMPARE(wrapperInitWithFolders("{}", m_program->path(), m_settings->path()), 0);
    QVERIFY(!wrapperlog::path().isEmpty());

    wrapperLogLine("[%s] call <connection login> result:%s\n", "10.0.0.5", "success");
    // 22 bytes of time stamp + text: 255 bytes in all is written, 256 is dropped.
    wrapperLogLine("%s\n", QByteArray(232, 'a').constData());
    wrapperLogLine("%s\n", QByteArray(233, 'b').constData());

    QFile log(wrapperlog::path());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 3);              // two lines and the empty rest
    QVERIFY(QRegularExpression(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[10\.0\.0\.5\] call <connection login> result:success$)")
                .match(QString::fromLatin1(lines[0])).hasMatch());
    QCOMPARE(lines[1].size(), 254);
    QVERIFY(lines[1].endsWith(QByteArray(232, 'a')));
}

QTEST_GUILESS_MAIN(tst_WrapperInit)
#include "tst_wrapperinit.moc"
