/*
 * Checks the start-up display scaling with tables of inputs and expected results. One step derives
 * a scale from the screen size and dpi, a second turns a scale into the argument for a restart,
 * and a third looks for an adapter with much video memory in a directory tree the test writes
 * itself. The functions are static and run here without an application object, so they must not
 * come to depend on one.
 */
#include "app/ktsizewidget.h"

#include <QtTest>

class tst_KTSizeWidget : public QObject
{
    Q_OBJECT
private slots:
    void displayScale_data();
    void displayScale();
    void restartValue_data();
    void restartValue();
    void adapterProbe_data();
    void adapterProbe();
};

void tst_KTSizeWidget::displayScale_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("scale");
    // At this size the scale is dpi / 96, so 144 gives 1.5. The 800x600 rows expect 0.575 at
    // either dpi, and 1366x768 stays at 1 although 192 / 96 would be 2.
    QTest::newRow("full hd at 96 dpi")      << 1920 << 1080 << 96.0 << 1.0;
    QTest::newRow("full hd at 144 dpi")     << 1920 << 1080 << 144.0 << 1.5;
    QTest::newRow("800x600 at 96 dpi")      << 800 << 600 << 96.0 << 0.575;
    QTest::newRow("800x600 at 200 dpi")     << 800 << 600 << 200.0 << 0.575;
    QTest::newRow("2560x1440 at 192 dpi")   << 2560 << 1440 << 192.0 << 2.0;
    QTest::newRow("1366x768 is left alone") << 1366 << 768 << 192.0 << 1.0;
}

void tst_KTSizeWidget::displayScale()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, dpi);
    QFETCH(double, scale);
    QVERIFY(qFuzzyCompare(KTSizeWidget::displayScaleFor(w, h, dpi), scale));
}

void tst_KTSizeWidget::restartValue_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("argument");
    QTest::newRow("1.5 on full hd falls to 1 by height") << 1.5 << 1920 << 1080 << "scale:1.25";
    QTest::newRow("small screen passes 1")               << 0.575 << 800 << 600 << "scale:1";
    QTest::newRow("2 on 2560x1440 falls by height")      << 2.0 << 2560 << 1440 << "scale:1.25";
    // The screen limits the result: 2 survives here but becomes 1.25 on 2560x1440. The two rows
    // below land on quarter steps, 1.6 on 1.5 and 1.8 on 1.75.
    QTest::newRow("2 on a 4k screen")                    << 2.0 << 3840 << 2160 << "scale:2";
    QTest::newRow("1.6 on a 4k screen")                  << 1.6 << 3840 << 2160 << "scale:1.5";
    QTest::newRow("1.8 on a 4k screen")                  << 1.8 << 3840 << 2160 << "scale:1.75";
}

void tst_KTSizeWidget::restartValue()
{
    QFETCH(double, x);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, argument);
    // Both steps are checked as one, through the final text, so the number format counts as well:
    // whole scales carry no decimals, as in "scale:1".
    QCOMPARE(KTSizeWidget::scaleArgument(KTSizeWidget::restartScaleValue(x, true, w, h)), argument);
}

void tst_KTSizeWidget::adapterProbe_data()
{
    QTest::addColumn<QStringList>("cards"); // "name=bytes"
    QTest::addColumn<bool>("large");
    // 64 bits wide, because 6000 * mib is 6291456000 and would overflow an int.
    const qint64 mib = 1 << 20;
    QTest::newRow("no adapters")               << QStringList() << false;
    QTest::newRow("exactly 6000 MiB")          << QStringList{QStringLiteral("card0=%1").arg(6000 * mib)} << false;
    // With the row above this fixes the limit as strictly more than 6000 MiB.
    QTest::newRow("6001 MiB")                  << QStringList{QStringLiteral("card0=%1").arg(6001 * mib)} << true;
    QTest::newRow("second adapter is large")   << QStringList{QStringLiteral("card0=%1").arg(512 * mib), QStringLiteral("card1=%1").arg(8192 * mib)} << true;
    QTest::newRow("connector entries ignored") << QStringList{QStringLiteral("card0-HDMI-A-1=%1").arg(8192 * mib)} << false;
    QTest::newRow("unreadable size")           << QStringList{QStringLiteral("card0=lots")} << false;
}

void tst_KTSizeWidget::adapterProbe()
{
    QFETCH(QStringList, cards);
    QFETCH(bool, large);
    QTemporaryDir root;
    for (const QString &card : cards) {
        const QString name = card.section(QLatin1Char('='), 0, 0);
        QVERIFY(QDir(root.path()).mkpath(name + QStringLiteral("/device")));
        // The layout follows Linux's /sys/class/drm, with one directory per card. The file closes
        // at the end of each round, so its text is on disk before the probe reads it.
        QFile f(root.filePath(name + QStringLiteral("/device/mem_info_vram_total")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(card.section(QLatin1Char('='), 1).toLatin1() + '\n');
    }
    QCOMPARE(KTSizeWidget::hasLargeVideoMemoryAdapterIn(root.path()), large);
    // A missing root counts as large, while an existing root without adapters does not: the two
    // cases must stay apart.
    QVERIFY(KTSizeWidget::hasLargeVideoMemoryAdapterIn(root.filePath(QStringLiteral("missing"))));
}

QTEST_APPLESS_MAIN(tst_KTSizeWidget)
#include "tst_ktsizewidget.moc"
