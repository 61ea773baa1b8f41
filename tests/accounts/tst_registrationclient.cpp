// Runs the real client on a private X display for a first start: the
// administrator's registration refuses a short password, takes the security
// questions chosen by keyboard, stores the answers hashed and, with automatic
// login ticked, goes straight to the main window.
#include <QtTest>

#include "support/clientdriver.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"

class tst_RegistrationClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void registrationWithQuestionsAndAutoLogin();

private:
    // The rows of a statement on the client's encrypted "base.db".
    static QByteArray baseRows(const QByteArray &sql);

    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
};

void tst_RegistrationClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(QFile::exists(ClientDriver::program()));
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_RegistrationClient::cleanupTestCase()
{
    m_x.stop();
}

QByteArray tst_RegistrationClient::baseRows(const QByteArray &sql)
{
    QProcess cipher;
    cipher.start(QStringLiteral("sqlcipher"), {ClientDriver::settingsFolder() + QStringLiteral("/base.db")});
    if (!cipher.waitForStarted())
        return QByteArray();
    cipher.write("PRAGMA key = 'Kt#Zv8q!Lm2w@Pr5x$Nc';\n" + sql + "\n.quit\n");
    cipher.closeWriteChannel();
    if (!cipher.waitForFinished(TestTimeScale::ms(60000)))
        return QByteArray();
    // The key pragma answers "ok" first.
    QByteArray rows = cipher.readAllStandardOutput().trimmed();
    if (rows.startsWith("ok"))
        rows = rows.mid(2).trimmed();
    return rows;
}

void tst_RegistrationClient::registrationWithQuestionsAndAutoLogin()
{
    QProcess client;
    QVERIFY(m_driver.start(client));
    const QString dialog = m_driver.waitForFocus(ClientDriver::registrationDialog);
    QVERIFY(!dialog.isEmpty());

    // Seven characters: refused with a notice, the dialog stays.
    const int windowsBefore = m_driver.clientWindows().size();
    QVERIFY(m_driver.type(QStringLiteral("Admin12")));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.type(QStringLiteral("Admin12")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(m_driver.clientWindows().size() > windowsBefore, TestTimeScale::ms(60000));
    QVERIFY(m_driver.clientWindows().contains(dialog));

    // An eighth character in both fields is taken; automatic login ticked.
    QVERIFY(m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog}));
    QVERIFY(m_driver.type(QStringLiteral("8")));
    QVERIFY(m_driver.key(QStringLiteral("shift+Tab")));
    QVERIFY(m_driver.key(QStringLiteral("End")));
    QVERIFY(m_driver.type(QStringLiteral("8")));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.key(QStringLiteral("space")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));

    // The questions: the third entry of the second chooser.
    QVERIFY(m_driver.type(QStringLiteral("Blue7")));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.type(QStringLiteral("Rex2")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_driver.waitGone(dialog));

    // No login dialog: the main window comes up by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver.findWindow("1920x10").isEmpty(), TestTimeScale::ms(60000));
    QVERIFY(m_driver.findWindow(ClientDriver::loginDialog).isEmpty());
    client.terminate();
    QVERIFY(client.waitForFinished(TestTimeScale::ms(60000)));

    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        QSKIP("needs sqlcipher to read the stored answers");
    QCOMPARE(baseRows("SELECT QuestionID FROM TUserPwdSecurity ORDER BY ID;"), QByteArray("0\n7"));
    const QByteArray answers = baseRows("SELECT Answer FROM TUserPwdSecurity ORDER BY ID;");
    const QList<QByteArray> stored = answers.split('\n');
    QCOMPARE(stored.size(), 2);
    for (const QByteArray &answer : stored) {
        QVERIFY2(answer.startsWith("pbkdf2$"), answer.constData());
        QVERIFY(!answer.contains("Blue7") && !answer.contains("Rex2"));
    }
    const QByteArray admin = baseRows("SELECT Name, Type, PwdLength FROM TUser;");
    QCOMPARE(admin, QByteArray("admin|0|8"));
}

QTEST_GUILESS_MAIN(tst_RegistrationClient)
#include "tst_registrationclient.moc"
