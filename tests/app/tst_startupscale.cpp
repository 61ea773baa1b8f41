// The real client started without arguments on screens that call for another
// display scale, each on a private X display of that size.
#include <QtTest>

#include "support/testtimescale.h"

namespace {

bool xdotool(const QString &display, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ok = tool.waitForFinished(5000) && tool.exitCode() == 0;
    if (output)
        *output = tool.readAllStandardOutput();
    return ok;
}

// The pid owning a visible client window, 0 while there is none.
qint64 clientWindowPid(const QString &display)
{
    QByteArray ids;
    if (!xdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                           QStringLiteral("Zelvo Pro")}, &ids))
        return 0;
    for (const QByteArray &id : ids.split('\n')) {
        QByteArray pid;
        if (!id.isEmpty() && xdotool(display, {QStringLiteral("getwindowpid"), QString::fromLatin1(id)}, &pid))
            return pid.trimmed().toLongLong();
    }
    return 0;
}

// Gone, or ended and waiting to be reaped.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

class tst_StartupScale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void smallScreenStartsWithoutRestart();
    void highResolutionScreenRestartsScaled();

private:
    bool startXvfb(const QString &screen, const QString &dpi);
    bool startClient(QProcess &client);

    QString m_client;
    QProcess m_xvfb;
    QString m_display;
};

void tst_StartupScale::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs Xvfb and xdotool");
    m_client = qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Zelvo Pro");
    QVERIFY(QFile::exists(m_client));
}

void tst_StartupScale::cleanup()
{
    m_xvfb.terminate();
    m_xvfb.waitForFinished(3000);
}

bool tst_StartupScale::startXvfb(const QString &screen, const QString &dpi)
{
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), screen, QStringLiteral("-dpi"), dpi,
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_xvfb.waitForReadyRead(10000))
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(m_xvfb.readLine().trimmed());
    return true;
}

bool tst_StartupScale::startClient(QProcess &client)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    // No argument: the client decides on the display scale itself.
    client.start(m_client, QStringList());
    return client.waitForStarted(TestTimeScale::ms(10000));
}

// Below 1024 x 768 a restart could only run at scale 1, which changes
// nothing: the client goes on starting in this process.
void tst_StartupScale::smallScreenStartsWithoutRestart()
{
    QVERIFY(startXvfb(QStringLiteral("800x600x24"), QStringLiteral("96")));
    QProcess client;
    QVERIFY(startClient(client));
    QTRY_VERIFY_WITH_TIMEOUT(clientWindowPid(m_display) != 0, TestTimeScale::ms(20000));
    QCOMPARE(clientWindowPid(m_display), client.processId());
    QCOMPARE(client.state(), QProcess::Running);
    QTest::qWait(TestTimeScale::ms(500));
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Escape")}));
    QVERIFY(client.waitForFinished(TestTimeScale::ms(20000)));
    QCOMPARE(client.exitCode(), 0);
    const QByteArray output = client.readAll();
    QVERIFY2(!output.contains("resetWnd:"), output.constData());
}

// 1920 x 1080 at 144 dots per inch: the client starts itself again with
// "scale:1.25"; the new client must find no running one and come up.
void tst_StartupScale::highResolutionScreenRestartsScaled()
{
    QVERIFY(startXvfb(QStringLiteral("1920x1080x24"), QStringLiteral("144")));
    QProcess client;
    QVERIFY(startClient(client));
    QVERIFY(client.waitForFinished(TestTimeScale::ms(20000)));
    QCOMPARE(client.exitCode(), 0);
    const QByteArray output = client.readAll();
    QVERIFY2(output.contains("scale:1.25"), output.constData());

    QTRY_VERIFY_WITH_TIMEOUT(clientWindowPid(m_display) != 0, TestTimeScale::ms(20000));
    const qint64 restarted = clientWindowPid(m_display);
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(restarted));
    QVERIFY(commandLine.open(QIODevice::ReadOnly));
    QVERIFY(commandLine.readAll().contains("scale:1.25"));
    commandLine.close();
    QTest::qWait(TestTimeScale::ms(500));
    QVERIFY(xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(restarted), TestTimeScale::ms(20000));
}

QTEST_GUILESS_MAIN(tst_StartupScale)
#include "tst_startupscale.moc"
