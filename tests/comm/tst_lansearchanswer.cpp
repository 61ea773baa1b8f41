// The reader of one LAN search answer: numbers out of their field's range are
// refused, never wrapped, and the rest of the answer is kept.
#include "comm/lansearchanswer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Checks the reader at three levels: whole answers with bad numbers in them, the two range checks
// by themselves, and texts that are no answer at all. The fuzz seeds are then read as a wider
// sample.
class tst_LanSearchAnswer : public QObject
{
    Q_OBJECT
private slots:
    void numbersOutOfRangeAreRefused_data();
    void numbersOutOfRangeAreRefused();
    void rangeEdges_data();
    void rangeEdges();
    void endOfSearch_data();
    void endOfSearch();
    void fuzzSeedsAreRead();
};

// Each row is a piece of JSON without braces, which the test puts into an otherwise sound answer.
// The last column counts the numbers refused, and a refused or absent number leaves its field at
// 0.
void tst_LanSearchAnswer::numbersOutOfRangeAreRefused_data()
{
    QTest::addColumn<QByteArray>("numbers");
    QTest::addColumn<int>("mediaPort");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("refused");
    QTest::newRow("sound") << QByteArray(R"("media port": 9000, "web port": 80, "channel number": 16,
        "analogy channel number": 4)") << 9000 << 80 << 16 << 4 << 0;
    QTest::newRow("negative port") << QByteArray(R"("media port": -1, "web port": 80)") << 0 << 80 << 0 << 0 << 1;
    // 65580 - 65536 = 44 is what a 16-bit field would keep. 65536 would wrap to 0, which looks
    // just like a refused field, so there only the count of 2 tells the difference.
    QTest::newRow("port a wrap would make 44") << QByteArray(R"("media port": 65580, "web port": 65536)") << 0 << 0
                                               << 0 << 0 << 2;
    // 4294967295 is 2^32 - 1, which a signed 32-bit field would read as -1.
    QTest::newRow("negative count as the unsigned it wraps to")
        << QByteArray(R"("channel number": 4294967295, "web port": 8080)") << 0 << 8080 << 0 << 0 << 1;
    QTest::newRow("negative counts") << QByteArray(R"("channel number": -1, "analogy channel number": -300)") << 0
                                     << 0 << 0 << 0 << 2;
    // 300 is within the limit and kept, although it would not fit into a single byte.
    QTest::newRow("count beyond any device") << QByteArray(R"("channel number": 1025, "analogy channel number": 300)")
                                             << 0 << 0 << 0 << 300 << 1;
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number can hold.
    QTest::newRow("beyond 64 bits") << QByteArray(R"("media port": 18446744073709551616, "web port": 1e30)") << 0 << 0
                                    << 0 << 0 << 2;
    // Refused as a whole, not cut down to 80 and 1.
    QTest::newRow("fractions") << QByteArray(R"("media port": 80.5, "channel number": 1.5)") << 0 << 0 << 0 << 0 << 2;
    // Another kind is no number at all, not a refused one.
    QTest::newRow("texts and booleans") << QByteArray(R"("media port": "80", "channel number": true)") << 0 << 0 << 0
                                        << 0 << 0;
}

void tst_LanSearchAnswer::numbersOutOfRangeAreRefused()
{
    QFETCH(QByteArray, numbers);
    QFETCH(int, mediaPort);
    QFETCH(int, webPort);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(int, refused);
    const QByteArray text = "{\"ip\": \"192.0.2.20\", \"mac addr\": \"00:1C:27:5A:10:87\", \"device name\": \"NVR\", "
                            + numbers + "}";
    LanSearchAnswer answer;
    // A refused number does not make the answer fail: read() still returns true.
    QVERIFY(lansearchanswer::read(text, &answer));
    QCOMPARE(int(answer.mediaPort), mediaPort);
    QCOMPARE(int(answer.webPort), webPort);
    QCOMPARE(answer.channels, channels);
    QCOMPARE(answer.analogChannels, analog);
    QCOMPARE(answer.refusedFields, refused);
    // The rest of the answer stays.
    QCOMPARE(answer.ip, QString("192.0.2.20"));
    QCOMPARE(answer.mac, QString("00:1C:27:5A:10:87"));
    QCOMPARE(answer.name, QString("NVR"));
}

// One value goes through both checks, and the two bool columns say which of them accepts it.
// 65535, for example, is a port but far too large for a channel count.
void tst_LanSearchAnswer::rangeEdges_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("port");
    QTest::addColumn<bool>("count");
    QTest::newRow("0") << qint64(0) << true << true;
    QTest::newRow("-1") << qint64(-1) << false << false;
    // Taken from the reader's own constant, so the edge rows follow if the limit is changed.
    QTest::newRow("most channels") << lansearchanswer::MaxChannels << true << true;
    QTest::newRow("one channel more") << lansearchanswer::MaxChannels + 1 << true << false;
    QTest::newRow("highest port") << qint64(65535) << true << false;
    QTest::newRow("one port more") << qint64(65536) << false << false;
    QTest::newRow("32-bit -1") << qint64(4294967295LL) << false << false;
    QTest::newRow("lowest 64-bit") << std::numeric_limits<qint64>::min() << false << false;
}

void tst_LanSearchAnswer::rangeEdges()
{
    QFETCH(qint64, value);
    QFETCH(bool, port);
    QFETCH(bool, count);
    // Both start at 7, a value no row uses, so an untouched field can be told from one set to 0.
    quint16 portValue = 7;
    qint32 countValue = 7;
    QCOMPARE(lansearchanswer::checkedPort(value, &portValue), port);
    QCOMPARE(lansearchanswer::checkedCount(value, &countValue), count);
    // Refused leaves the field as it was.
    QCOMPARE(qint64(portValue), port ? value : 7);
    QCOMPARE(qint64(countValue), count ? value : 7);
}

// None of these is a complete JSON object with content, and read() returns false for each of them.
// An array is refused even if it holds a sound answer.
void tst_LanSearchAnswer::endOfSearch_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no text") << QByteArray();
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("array") << QByteArray(R"([{"ip": "192.0.2.20"}])");
    QTest::newRow("cut short") << QByteArray(R"({"ip": "192.0.2.20")");
    // The length 10 is given because the constructor would otherwise stop at the NUL and keep only
    // the first 5 bytes.
    QTest::newRow("NUL inside") << QByteArray("{\"ip\"\0: 1}", 10);
}

void tst_LanSearchAnswer::endOfSearch()
{
    QFETCH(QByteArray, text);
    LanSearchAnswer answer;
    // A mark that shows whether a failed read has written to the answer.
    answer.webPort = 77;
    QVERIFY(!lansearchanswer::read(text, &answer));
    QCOMPARE(int(answer.webPort), 77);
    // Without a place to put the result, even a sound answer returns false.
    QVERIFY(!lansearchanswer::read(R"({"ip": "192.0.2.20"})", nullptr));
}

// Needs ZELVO_SOURCE_DIR to point at the source tree. Without it the folder is not found, the list
// is empty, and the test fails instead of passing with nothing read.
void tst_LanSearchAnswer::fuzzSeedsAreRead()
{
    const QDir seeds(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/fuzz/seeds/lansearch"));
    const QStringList names = seeds.entryList(QDir::Files);
    QVERIFY(!names.isEmpty());
    // Compared at the end with the number of files less one, so a new seed that read() turns down
    // makes the test fail.
    int read = 0;
    for (const QString &name : names) {
        QFile file(seeds.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A fresh answer for each file, so no value carries over from the seed before.
        LanSearchAnswer answer;
        if (!lansearchanswer::read(file.readAll(), &answer))
            continue;
        ++read;
        // Whatever a seed contains, the counts that come out must lie between 0 and MaxChannels.
        // The file name is printed to show which seed broke the rule.
        QVERIFY2(answer.channels >= 0 && answer.channels <= lansearchanswer::MaxChannels, qPrintable(name));
        QVERIFY2(answer.analogChannels >= 0 && answer.analogChannels <= lansearchanswer::MaxChannels,
                 qPrintable(name));
    }
    // All but the empty object are answers.
    QCOMPARE(read, names.size() - 1);
}

QTEST_GUILESS_MAIN(tst_LanSearchAnswer)
#include "tst_lansearchanswer.moc"
