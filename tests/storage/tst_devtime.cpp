/*
 * Checks the conversion between date text and DevTime in both directions, the vendor number found
 * for a recording file, and the stored download folder. Slots ending in _data fill a table, and Qt
 * Test then runs the slot of the same base name once per row. The conversion tests lean on each
 * other's function: text is judged by converting it back to a QDateTime, and a filled struct is
 * compared with the one parsed from its text.
 */
#include "storage/devtime.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_DevTime : public QObject
{
    Q_OBJECT
private slots:
    void textToDevTime_data();
    void textToDevTime();
    void devTimeToDateTime_data();
    void devTimeToDateTime();
    void recordFileVendor_data();
    void recordFileVendor();
    void downloadingDir();
};

void tst_DevTime::textToDevTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ordinary") << "2024-03-07 08:09:10" << true;
    QTest::newRow("leap day") << "2024-02-29 23:59:59" << true;
    QTest::newRow("first second of a year") << "2000-01-01 00:00:00" << true;
    QTest::newRow("no leap day in 2023") << "2023-02-29 12:00:00" << false;
    QTest::newRow("other pattern") << "07.03.2024 08:09:10" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_DevTime::textToDevTime()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // The parser reports no error itself, so rejected text must yield a DevTime that converts to
    // an invalid QDateTime.
    const DevTime time = dateTimeTextToDevTime(text);
    // Must hold for rejected text as well.
    QCOMPARE(time.reserved, quint8(0));
    // The leading :: is required: inside the class the plain name finds the test slot, which hides
    // the free function.
    const QDateTime back = ::devTimeToDateTime(time);
    QCOMPARE(back.isValid(), valid);
    if (valid)
        QCOMPARE(back.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), text);
}

void tst_DevTime::devTimeToDateTime_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("expected");
    QTest::newRow("device record") << 2023 << 12 << 31 << 23 << 59 << 58 << "2023-12-31 23:59:58";
    QTest::newRow("single digits padded") << 2021 << 1 << 2 << 3 << 4 << 5 << "2021-01-02 03:04:05";
    QTest::newRow("month 13 is no date") << 2021 << 13 << 1 << 0 << 0 << 0 << "";
    QTest::newRow("hour 24 is no time") << 2021 << 1 << 1 << 24 << 0 << 0 << "";
    QTest::newRow("all zero") << 0 << 0 << 0 << 0 << 0 << 0 << "";
}

void tst_DevTime::devTimeToDateTime()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QString, expected);
    DevTime time;
    // The casts narrow without a check, so table values must fit 16 bits for the year and 8 bits
    // for the rest.
    time.year = quint16(year);
    time.month = quint8(month);
    time.day = quint8(day);
    time.hour = quint8(hour);
    time.minute = quint8(minute);
    time.second = quint8(second);
    const QDateTime value = ::devTimeToDateTime(time);
    // An empty expected text marks a row whose fields form no valid date and time.
    QCOMPARE(value.isValid(), !expected.isEmpty());
    if (!expected.isEmpty()) {
        QCOMPARE(value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), expected);
        const DevTime again = dateTimeTextToDevTime(expected);
        // Compares the raw bytes, so the reserved field has to match too, not just the six fields
        // set above.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&again), sizeof again),
                 QByteArray(reinterpret_cast<const char *>(&time), sizeof time));
    }
}

void tst_DevTime::recordFileVendor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("vendor");
    QTest::newRow("Dahua suffix") << "12_3_cam_dh.mp4" << 2;
    // Both marks occur, and 1 instead of 2 shows that hik wins over dh.
    QTest::newRow("hik and dh in the last part") << "12_3_cam_hikdh.mp4" << 1;
    QTest::newRow("own format") << "12_3_cam_20240101120000.rf" << 0;
    QTest::newRow("case sensitive") << "12_3_cam_HIK.mp4" << 0;
    // An empty name creates no file, so the lookup goes to absent.rf. Its result 4 differs from
    // the 0 of an existing .rf file.
    QTest::newRow("missing file") << "" << 4;
}

void tst_DevTime::recordFileVendor()
{
    QFETCH(QString, name);
    QFETCH(int, vendor);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("absent.rf"));
    if (!name.isEmpty()) {
        path = dir.filePath(name);
        QFile file(path);
        // Opening for writing creates the file with no content, so the vendor can come only from
        // the name.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(getRecordFileFactoryType(path), vendor);
}

void tst_DevTime::downloadingDir()
{
    QVERIFY(::downloadingDir().isEmpty());
    setDownloadingDir(QStringLiteral("/tmp/download"));
    QCOMPARE(::downloadingDir(), QStringLiteral("/tmp/download"));
    // The setting outlives the test, so it is put back to empty, the state the first check
    // expects.
    setDownloadingDir(QString());
    QVERIFY(::downloadingDir().isEmpty());
}

QTEST_GUILESS_MAIN(tst_DevTime)
#include "tst_devtime.moc"
