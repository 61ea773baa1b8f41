/*
 * Checks the splash screen's repair progress label and the timed wait that goes with the splash.
 * The label's text comes from the language table, so a small language file is written and loaded
 * before any test runs. The wait is driven by a clock the test supplies, which makes its length
 * exact and independent of the machine. Limits and clock are shared by the whole process and are
 * therefore put back after each use.
 */
#include "app/ktsplashscreen.h"
#include "app/ktsplashwait.h"
#include "core/languagetable.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class tst_KtSplashScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void progress_data();
    void progress();
    void waitLimits_data();
    void waitLimits();

private:
    QTemporaryDir m_dir;
};

void tst_KtSplashScreen::initTestCase()
{
    // A language file whose text 1163 is "%1/%2".
    QVERIFY(m_dir.isValid());
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    // The entries carry no number, so a text is found by its position: 1163 empty ones must come
    // before it. The inserted "%1/%2" survives because arg is called once; a second call would
    // fill its markers.
    for (int id = 0; id < 1170; ++id)
        xml += QStringLiteral("<string>%1</string>\n").arg(id == 1163 ? QStringLiteral("%1/%2")
                                                                     : QString());
    xml += QStringLiteral("</resources>\n");
    const QString path = m_dir.filePath(QStringLiteral("ENU.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    // Closing writes out buffered text, which load needs to find in the file.
    file.close();
    LanguageTable::load(path);
    QCOMPARE(LanguageTable::text(1163), QStringLiteral("%1/%2"));
}

void tst_KtSplashScreen::progress_data()
{
    // Reports in order: a positive number is a total, a negative one the
    // current file (as its absolute value).
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("total 12 shows 1/12") << QList<int>{12} << true << "1/12";
    QTest::newRow("file 5 of 12") << QList<int>{12, -5} << true << "5/12";
    QTest::newRow("total 0 stays hidden") << QList<int>{0, -3} << false << "";
    QTest::newRow("file before total changes nothing") << QList<int>{-4} << false << "";
}

void tst_KtSplashScreen::progress()
{
    QFETCH(QList<int>, reports);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    KtSplashScreen splash;
    QVERIFY(splash.progressLabel()->isHidden());
    for (int report : reports) {
        // Zero goes the way of a total, so a current file of 0 cannot be expressed in these rows.
        if (report >= 0)
            splash.updateRepairLocalRecFiles(report);
        else
            splash.updateCurRepairLocalRecFile(-report);
    }
    QCOMPARE(!splash.progressLabel()->isHidden(), shown);
    QCOMPARE(splash.progressLabel()->text(), text);
    QVERIFY(!splash.pixmap().isNull());
}

void tst_KtSplashScreen::waitLimits_data()
{
    QTest::addColumn<int>("readyAtMs");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("endsAfterMs");
    // Limits: minimum 300 ms, maximum 1200 ms. The test's clock moves 10 ms at
    // each reading, so the wait ends at the first reading past its limit.
    QTest::newRow("ready at once still waits the minimum") << 0 << true << 310;
    QTest::newRow("ready after the minimum ends with it") << 600 << true << 600;
    QTest::newRow("never ready ends at the maximum") << -1 << false << 1200;
}

void tst_KtSplashScreen::waitLimits()
{
    QFETCH(int, readyAtMs);
    QFETCH(bool, ready);
    QFETCH(int, endsAfterMs);
    // A row that left its own limits behind would fail here in the next one.
    QCOMPARE(KtSplashWait::minimumMs(), KtSplashWait::defaultMinimumMs);
    QCOMPARE(KtSplashWait::maximumMs(), KtSplashWait::defaultMaximumMs);
    KtSplashWait::setLimits(300, 1200);
    qint64 now = 0;
    KtSplashWait::setClock([&now] { return now += 10; });

    // The value the first reading will return, so elapsed time counts from that reading.
    const qint64 start = now + 10;
    // The condition looks at now without advancing it. For the 600 row it turns true when now is
    // 610, as 610 - 10 is 600, and the wait must return without another reading.
    const bool result = KtSplashWait::wait([&] { return readyAtMs >= 0 && now - start >= readyAtMs; });
    const qint64 elapsed = now - start;
    // Put back before the comparisons: a failing QCOMPARE leaves the function at once, and the
    // clock would keep a reference to the local now.
    KtSplashWait::setClock(nullptr);
    KtSplashWait::setLimits(KtSplashWait::defaultMinimumMs, KtSplashWait::defaultMaximumMs);

    QCOMPARE(result, ready);
    QCOMPARE(elapsed, qint64(endsAfterMs));
}

QTEST_MAIN(tst_KtSplashScreen)
#include "tst_ktsplashscreen.moc"
