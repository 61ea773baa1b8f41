// The real client started without arguments on screens that call for another
// display scale, each on a private X display of that size.
#include <QtTest>

#include "support/clientdriver.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

class tst_StartupScale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void smallScreenStartsWithoutRestart();
    void highResolutionScreenRestartsScaled();

private:
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
};

void tst_StartupScale::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(QFile::exists(ClientDriver::program()));
}

static QProcessEnvironment appDebugLines()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.app.debug=true"));
    return env;
}

void tst_StartupScale::cleanup()
{
    m_x.stop();
}

// Below 1024 x 768 a restart could only run at scale 1, which changes
// nothing: the client goes on starting in this process.
void tst_StartupScale::smallScreenStartsWithoutRestart()
{
    QVERIFY(m_x.start(QSize(800, 600), 96));
    QProcess client;
    // No argument: the client decides on the display scale itself. Its
    // start-up debug lines name a restart.
    QVERIFY(m_driver.start(client, QStringList(), appDebugLines()));
    QTRY_VERIFY_WITH_TIMEOUT(m_driver.clientWindowPid() != 0, TestTimeScale::ms(60000));
    QCOMPARE(m_driver.clientWindowPid(), client.processId());
    QCOMPARE(client.state(), QProcess::Running);
    QVERIFY(m_driver.keyInto(QByteArray(), QStringLiteral("Escape")));
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(client.exitCode(), 0);
    const QByteArray output = client.readAll();
    QVERIFY2(!output.contains("resetWnd:"), output.constData());
}

// 1920 x 1080 at 144 dots per inch: the client starts itself again with
// "scale:1.25"; the new client must find no running one and come up.
void tst_StartupScale::highResolutionScreenRestartsScaled()
{
    QVERIFY(m_x.start(QSize(1920, 1080), 144));
    QProcess client;
    // No argument: the client decides on the display scale itself. Its
    // start-up debug lines name a restart.
    QVERIFY(m_driver.start(client, QStringList(), appDebugLines()));
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));
    QCOMPARE(client.exitCode(), 0);
    const QByteArray output = client.readAll();
    QVERIFY2(output.contains("scale:1.25"), output.constData());

    QTRY_VERIFY_WITH_TIMEOUT(m_driver.clientWindowPid() != 0, TestTimeScale::ms(60000));
    const qint64 restarted = m_driver.clientWindowPid();
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(restarted));
    QVERIFY(commandLine.open(QIODevice::ReadOnly));
    QVERIFY(commandLine.readAll().contains("scale:1.25"));
    commandLine.close();
    QVERIFY(m_driver.keyInto(QByteArray(), QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(ClientDriver::processEnded(restarted), TestTimeScale::ms(60000));
}

QTEST_GUILESS_MAIN(tst_StartupScale)
#include "tst_startupscale.moc"
