#include "app/csingleapp.h"

#include <QtTest>
#include <QWidget>

#include <cstring>
#include <unistd.h>

// Child modes: "--first" runs an instance that counts the connections it gets
// and prints them; "--second" reports through its exit code whether another
// instance answered.
static int runInstance(int argc, char **argv, bool first)
{
    CSingleApp app(argc, argv);
    if (!first)
        return app.isRunning() ? 1 : 0;
    if (app.isRunning())
        return 2;
    QWidget window;
    window.resize(200, 100);
    window.showMinimized();
    app.setMainWindow(&window);
    QTextStream(stdout) << "ready" << Qt::endl;
    // Stop after the test has made its second start and the window came back.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isMinimized()) {
            QTextStream(stdout) << "raised" << Qt::endl;
            app.quit();
        }
    });
    poll.start(20);
    QTimer::singleShot(15000, &app, &QCoreApplication::quit);
    return app.exec();
}

class tst_CSingleApp : public QObject
{
    Q_OBJECT
private slots:
    void serverNameIsPerUser();
    void secondStartHandsOverToFirst();
};

void tst_CSingleApp::serverNameIsPerUser()
{
    const QString name = CSingleApp::serverName(QStringLiteral("/opt/zelvo/Zelvo Pro"));
    QVERIFY(name.startsWith(QStringLiteral("Zelvo Pro-")));
    QVERIFY(name.endsWith(QString::number(::getuid())));
}

void tst_CSingleApp::secondStartHandsOverToFirst()
{
    const QString self = QCoreApplication::applicationFilePath();
    QProcess first;
    first.start(self, {QStringLiteral("--first")});
    QVERIFY(first.waitForReadyRead(10000));
    QCOMPARE(first.readLine().trimmed(), QByteArray("ready"));

    QProcess second;
    second.start(self, {QStringLiteral("--second")});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 1);

    QVERIFY(first.waitForFinished(10000));
    QVERIFY(first.readAll().contains("raised"));
    QCOMPARE(first.exitCode(), 0);

    // With the first one gone, a new start runs on its own.
    QProcess third;
    third.start(self, {QStringLiteral("--second")});
    QVERIFY(third.waitForFinished(10000));
    QCOMPARE(third.exitCode(), 0);
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--first") == 0)
        return runInstance(argc, argv, true);
    if (argc == 2 && std::strcmp(argv[1], "--second") == 0)
        return runInstance(argc, argv, false);
    QCoreApplication app(argc, argv);
    tst_CSingleApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_csingleapp.moc"
