// The real client on the demo devices, driven as an operator drives it: the
// administrator logs in, locks and unlocks the screen; on
// the log page the system log shows those entries with account, type and
// content, and Backup writes them to a workbook that is read back here.
#include "alarms/ktlog.h"
#include "alarms/ktlogrecords.h"
#include "core/languagetable.h"
#include "support/clientdriver.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Places on the maximised 1920 x 1080 main window: the home tab, the
// password field of the lock panel in the title bar, the log
// page's tile on the home page, and on the log page the main-type filter and
// the Search and Backup buttons.
const QPoint homeTab(225, 29);
const QPoint unlockPassword(967, 29);
const QPoint logTile(831, 300);
const QPoint mainTypeFilter(1017, 102);
const QPoint searchButton(1317, 132);
const QPoint backupButton(1556, 132);

QString binFile(const QString &name)
{
    return qEnvironmentVariable("ZELVO_BIN_DIR") + QLatin1Char('/') + name;
}

QJsonObject demoConfig()
{
    QFile file(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tools/devsim/demo.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        QJsonObject media = device.value(QLatin1String("media")).toObject();
        for (const char *stream : {"main", "sub"}) {
            QJsonObject shape = media.value(QLatin1String(stream)).toObject();
            shape.insert(QStringLiteral("width"), 160);
            shape.insert(QStringLiteral("height"), 90);
            media.insert(QLatin1String(stream), shape);
        }
        media.insert(QStringLiteral("loop_seconds"), 2);
        device.insert(QStringLiteral("media"), media);
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

// Rows of the system log table in the client's "Alarm.db".
int systemLogRows()
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {ClientDriver::settingsFolder() + QStringLiteral("/Alarm.db"),
                                             QStringLiteral("SELECT count(*) FROM TSystemLog;")});
    if (!sqlite.waitForFinished(TestTimeScale::ms(30000)) || sqlite.exitCode() != 0)
        return -1;
    return sqlite.readAllStandardOutput().trimmed().toInt();
}

// Rows of the workbook's sheet, each a list of its cell texts A to E.
QList<QStringList> readSheet(const QString &path)
{
    auto unzip = [&path](const QString &member) {
        QProcess process;
        process.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
        process.waitForFinished(TestTimeScale::ms(30000));
        return process.readAllStandardOutput();
    };
    QStringList shared;
    QXmlStreamReader strings(unzip(QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared.append(strings.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    QList<QStringList> rows;
    QXmlStreamReader sheet(unzip(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("row")) {
            rows.append(QStringList{QString(), QString(), QString(), QString(), QString()});
        } else if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QStringLiteral("r")).toString();
            type = sheet.attributes().value(QStringLiteral("t")).toString();
        } else if ((sheet.name() == QLatin1String("v") || sheet.name() == QLatin1String("is")) && !rows.isEmpty()) {
            const bool inlineText = sheet.name() == QLatin1String("is");
            const QString value = sheet.readElementText(QXmlStreamReader::IncludeChildElements);
            const int column = ref.isEmpty() ? -1 : ref.at(0).unicode() - 'A';
            if (column >= 0 && column < 5)
                rows.last()[column] = !inlineText && type == QLatin1String("s") ? shared.value(value.toInt()) : value;
        }
    }
    return rows;
}

} // namespace

class tst_LogPageClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void operatorEntriesReachTheLogPageAndItsBackup();

private:
    bool click(const QPoint &at) const
    {
        return m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")});
    }
    // Backup of the result shown, into path: the save dialog gets the focus,
    // takes the path and closes; the workbook appears.
    bool backupTo(const QString &mainWindow, const QString &path) const;

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    DevsimProcess m_devsim;
};

void tst_LogPageClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("needs unzip and sqlite3");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_devsim.start(demoConfig()), qPrintable(m_devsim.errorText()));
    QJsonObject fixed = demoConfig();
    fixed.insert(QStringLiteral("control_port"), m_devsim.controlPort());
    QJsonArray devices = fixed.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        const QString id = device.value(QLatin1String("id")).toString();
        device.insert(QStringLiteral("port"), m_devsim.devicePort(id));
        device.insert(QStringLiteral("http_port"), m_devsim.httpPort(id));
        devices.replace(i, device);
    }
    fixed.insert(QStringLiteral("devices"), devices);
    const QString fixedPath = m_dir.filePath(QStringLiteral("demo.json"));
    QFile file(fixedPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(fixed).toJson());
    file.close();
    QProcess tool;
    tool.start(binFile(QStringLiteral("zelvo-demodevices")),
               {QStringLiteral("--config"), fixedPath, QStringLiteral("--client"), ClientDriver::program()});
    QVERIFY(tool.waitForFinished(TestTimeScale::ms(60000)));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_LogPageClient::cleanupTestCase()
{
    m_x.stop();
}

bool tst_LogPageClient::backupTo(const QString &mainWindow, const QString &path) const
{
    if (!click(backupButton))
        return false;
    QDeadlineTimer deadline(TestTimeScale::ms(30000));
    QString dialog;
    while (!deadline.hasExpired()) {
        dialog = m_driver.waitForFocus(QByteArray(), TestTimeScale::ms(2000));
        if (!dialog.isEmpty() && dialog != mainWindow)
            break;
        dialog.clear();
    }
    if (dialog.isEmpty())
        return false;
    return m_driver.type(path) && m_driver.key(QStringLiteral("Return")) && m_driver.waitGone(dialog);
}

void tst_LogPageClient::operatorEntriesReachTheLogPageAndItsBackup()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    const QString password = QStringLiteral("Logs#2026");
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver.findWindow("1920x10").isEmpty(), TestTimeScale::ms(60000));
    const QString mainWindow = m_driver.findWindow("1920x10");
    // The login entry is written with the next batch of the log database.
    QTRY_VERIFY_WITH_TIMEOUT(systemLogRows() >= 1, TestTimeScale::ms(30000));
    int rows = systemLogRows();

    // Lock (F9), then unlock with the password.
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F9")));
    QTRY_VERIFY_WITH_TIMEOUT(systemLogRows() > rows, TestTimeScale::ms(30000));
    rows = systemLogRows();
    QVERIFY(click(unlockPassword));
    QVERIFY(m_driver.type(password));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(systemLogRows() > rows, TestTimeScale::ms(30000));
    rows = systemLogRows();

    // The log page, system log of today.
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(click(homeTab));
    QVERIFY(click(logTile));
    QVERIFY(click(mainTypeFilter));
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(click(searchButton));
    const QString path = m_dir.filePath(QStringLiteral("system.xlsx"));
    QVERIFY(backupTo(mainWindow, path));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), TestTimeScale::ms(30000));

    const QList<QStringList> sheet = readSheet(path);
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet.first(), (QStringList{"Group Name", "Channel Name", "Type", "Time", "Details"}));
    const QStringList systemTypes = KTLog::typeNames(LogKindSystem);
    QSet<QString> typesSeen;
    for (const QStringList &row : sheet.mid(1)) {
        QVERIFY2(systemTypes.contains(row.at(2)), qPrintable(row.join(QLatin1Char('|'))));
        QVERIFY2(row.at(4).contains(QLatin1String("admin")), qPrintable(row.join(QLatin1Char('|'))));
        QVERIFY(QDateTime::fromString(row.at(3), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        typesSeen.insert(row.at(2));
    }
    // Login, lock, unlock.
    QVERIFY2(sheet.size() - 1 >= 3, qPrintable(QString::number(sheet.size())));
    QVERIFY2(typesSeen.size() >= 3, qPrintable(QStringList(typesSeen.values()).join(QLatin1Char(','))));

    QCOMPARE(client.state(), QProcess::Running);
    client.terminate();
    QVERIFY(client.waitForFinished(TestTimeScale::ms(40000)));
}

QTEST_GUILESS_MAIN(tst_LogPageClient)
#include "tst_logpageclient.moc"
