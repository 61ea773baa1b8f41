#include "app/cpuloadsampler.h"
#include "app/myprogressbar1.h"
#include "app/widget_cpu.h"

#include <QTemporaryDir>
#include <QtTest>

// The CPU meter reads the first "cpu" line of a stat file; the path is
// injected so the tests write their own samples.
class tst_CpuLoadSampler : public QObject
{
    Q_OBJECT

private:
    static void writeStat(const QString &path, const QByteArray &cpuLine)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cpuLine + "\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 12345\n");
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("idle");
        QTest::addColumn<quint64>("kernel");
        QTest::addColumn<quint64>("user");
        QTest::newRow("all eight fields: idle and iowait count as idle, kernel includes idle")
            << QByteArray("cpu  100 20 30 400 50 6 7 8 0 0") << true << quint64(450) << quint64(501)
            << quint64(120);
        QTest::newRow("old kernels give four fields") << QByteArray("cpu 10 0 5 85") << true << quint64(85)
                                                      << quint64(90) << quint64(10);
        QTest::newRow("a per-core line is not the total") << QByteArray("cpu0 1 2 3 4") << false << quint64(0)
                                                          << quint64(0) << quint64(0);
        QTest::newRow("garbage") << QByteArray("cpu x y z w") << false << quint64(0) << quint64(0)
                                 << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << quint64(0) << quint64(0);
    }
    void parse()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        QFETCH(quint64, idle);
        QFETCH(quint64, kernel);
        QFETCH(quint64, user);
        const CpuTimes times = CpuLoadSampler::parseStatLine(line);
        QCOMPARE(times.valid, valid);
        if (valid) {
            QCOMPARE(times.idle, idle);
            QCOMPARE(times.kernel, kernel);
            QCOMPARE(times.user, user);
        }
    }

    void usage_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<quint64>("usage");
        QTest::newRow("idle machine stays near zero")
            << QByteArray("cpu 100 0 100 1000") << QByteArray("cpu 101 0 100 1399") << true << quint64(0);
        QTest::newRow("all cores busy fills the bar")
            << QByteArray("cpu 100 0 100 1000") << QByteArray("cpu 300 0 300 1000") << true << quint64(100);
        QTest::newRow("a quarter busy")
            << QByteArray("cpu 100 0 100 1000") << QByteArray("cpu 150 0 150 1300") << true << quint64(25);
        QTest::newRow("nothing advanced: the old sample stays")
            << QByteArray("cpu 100 0 100 1000") << QByteArray("cpu 100 0 100 1000") << false << quint64(0);
    }
    void usage()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, drawn);
        QFETCH(quint64, usage);
        quint64 result = 0;
        QCOMPARE(CpuLoadSampler::usageBetween(CpuLoadSampler::parseStatLine(before),
                                              CpuLoadSampler::parseStatLine(after), &result),
                 drawn);
        if (drawn)
            QCOMPARE(result, usage);
    }

    void meterShowsTheLoadOfItsStatFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stat"));
        writeStat(path, "cpu 100 0 100 1000");
        Widget_Cpu meter(nullptr, path);
        QCOMPARE(meter.usageBar()->value(), 0.0);
        writeStat(path, "cpu 150 0 150 1300");
        meter.cpuUpDate();
        QCOMPARE(meter.usage(), quint64(25));
        QCOMPARE(meter.usageBar()->value(), 25.0);
        // A tick without progress keeps the bar.
        meter.cpuUpDate();
        QCOMPARE(meter.usageBar()->value(), 25.0);
        QVERIFY(!meter.isPanelShown());
    }

    void meterWithoutStatFileStaysEmpty()
    {
        Widget_Cpu meter(nullptr, QStringLiteral("/nonexistent/stat"));
        meter.cpuUpDate();
        QCOMPARE(meter.usageBar()->value(), 0.0);
        QCOMPARE(meter.dateText(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_MAIN(tst_CpuLoadSampler)
#include "tst_cpuloadsampler.moc"
