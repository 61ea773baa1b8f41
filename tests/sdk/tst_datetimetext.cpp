/*
 * Checks the conversions between date-time text, an eight-byte TimeRecord and counts of seconds or
 * microseconds since 1970. Each test slot runs once per row of the slot that has the same name
 * plus _data and fetches its columns by name, so the rows hold the cases and the slots hold the
 * comparisons. The rows lean on the places where such conversions break: text that stops early,
 * leap years, the end of signed 32-bit time and the limits of qint64.
 */
#include "sdk/date_time_text.h"

#include <ktnet/ktnet_records.h>

#include <QtTest>

#include <cstring>
#include <limits>

class tst_DateTimeText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void microseconds_data();
    void microseconds();
    void utcSeconds_data();
    void utcSeconds();
    void playedTimeTextAtTheLimits_data();
    void playedTimeTextAtTheLimits();
};

void tst_DateTimeText::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    // Expected record bytes: year (LE), month, day, hour, minute, second, spare.
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("full text") << QByteArray("2024-03-01 08:15:30") << 0
                               << QByteArray::fromHex("e807" "03" "01" "08" "0f" "1e" "ee");
    // Without a blank even a complete date is not stored, so the record still holds its 0xee fill.
    QTest::newRow("no blank stores nothing") << QByteArray("2024-03-01") << -1
                                             << QByteArray::fromHex("eeee" "ee" "ee" "ee" "ee" "ee" "ee");
    // Failure does not undo the date: year, month and day are written before the time turns out to
    // be incomplete, so a result of -1 does not mean an untouched record.
    QTest::newRow("no time keeps the date") << QByteArray("2024-03-01 08") << -1
                                            << QByteArray::fromHex("e807" "03" "01" "ee" "ee" "ee" "ee");
    // The time is stored whole or not at all: 08 and 15 are readable, yet both bytes keep 0xee
    // because the second colon is missing.
    QTest::newRow("one colon keeps the date") << QByteArray("2024-03-01 08:15") << -1
                                              << QByteArray::fromHex("e807" "03" "01" "ee" "ee" "ee" "ee");
    // Each number lands in its byte as read: 13 is 0d, 40 is 28, 25 is 19 and 61 is 3d.
    // dateTimeTextToMicroseconds refuses month 13 itself.
    QTest::newRow("numbers are not range-tested") << QByteArray("2024-13-40 25:61:61") << 0
                                                  << QByteArray::fromHex("e807" "0d" "28" "19" "3d" "3d" "ee");
    QTest::newRow("empty fields read as 0") << QByteArray("-- ::") << 0
                                            << QByteArray::fromHex("0000" "00" "00" "00" "00" "00" "ee");
    QTest::newRow("no dash at all") << QByteArray("20240301 081530") << -1
                                    << QByteArray::fromHex("eeee" "ee" "ee" "ee" "ee" "ee" "ee");
}

void tst_DateTimeText::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QByteArray, record);

    TimeRecord time;
    std::memset(&time, 0xee, sizeof time);   // the spare byte and untouched fields keep it
    QCOMPARE(parseDateTimeText(text.constData(), &time), result);
    // Comparing raw bytes also catches a write to the spare byte or a changed size of TimeRecord,
    // and hex keeps a mismatch readable.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&time), sizeof time).toHex(), record.toHex());
}

void tst_DateTimeText::microseconds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("epoch") << QByteArray("1970-01-01 00:00:00") << true << Q_INT64_C(0);
    // 19783 days since 1970 give 1709251200 s, and 08:15:30 adds 29730 s.
    QTest::newRow("March after a leap day") << QByteArray("2024-03-01 08:15:30") << true
                                            << Q_INT64_C(1709280930000000);
    QTest::newRow("leap day itself") << QByteArray("2024-02-29 00:00:00") << true
                                     << Q_INT64_C(1709164800000000);
    // 2000 divides by 400, so 60 days precede March 1: 10957 + 60 = 11017 days, or 951868800 s.
    QTest::newRow("2000 is a leap year") << QByteArray("2000-03-01 00:00:00") << true
                                         << Q_INT64_C(951868800000000);
    // 2100 divides by 100 but not by 400, so only 59 days precede March 1.
    QTest::newRow("2100 is not a leap year") << QByteArray("2100-03-01 00:00:00") << true
                                             << Q_INT64_C(4107542400000000);
    QTest::newRow("last second of signed 32-bit time") << QByteArray("2038-01-19 03:14:07") << true
                                                       << Q_INT64_C(2147483647000000);
    QTest::newRow("one second after 2038 does not wrap") << QByteArray("2038-01-19 03:14:08") << true
                                                         << Q_INT64_C(2147483648000000);
    QTest::newRow("far after 2038") << QByteArray("2100-12-31 23:59:59") << true
                                    << Q_INT64_C(4133980799000000);
    // The years are not counted backwards, only the days within the year: 1960 is a leap year, so
    // 31 + 29 = 60 days, or 5184000 s. utcSecondsFromCivil goes negative for early dates instead.
    QTest::newRow("year before 1970 counts from 1970") << QByteArray("1960-03-01 00:00:00") << true
                                                       << Q_INT64_C(5184000000000);
    QTest::newRow("month 13 refused") << QByteArray("2024-13-01 00:00:00") << false << Q_INT64_C(0);
    QTest::newRow("month 0 refused") << QByteArray("2024-00-01 00:00:00") << false << Q_INT64_C(0);
    QTest::newRow("missing seconds refused") << QByteArray("2024-03-01 08:15") << false << Q_INT64_C(0);
    QTest::newRow("not a date") << QByteArray("yesterday") << false << Q_INT64_C(0);
    // Fields a device may send far out of range hold at the limits, and the
    // largest year takes no loop over two billion years.
    QTest::newRow("the largest year holds at the largest time")
        << QByteArray("2147483647-01-01 00:00:00") << true << std::numeric_limits<qint64>::max();
    // 2147483647 days are about 1.9e20 microseconds, past the qint64 limit of about 9.2e18, so the
    // result must clamp instead of wrapping.
    QTest::newRow("the largest day holds at the largest time")
        << QByteArray("2024-01-2147483647 00:00:00") << true << std::numeric_limits<qint64>::max();
    // The second of the two dashes is the sign of the day.
    QTest::newRow("the smallest day holds at the smallest time")
        << QByteArray("1970-01--2147483648 00:00:00") << true << std::numeric_limits<qint64>::min();
    QTest::newRow("year 9999 still counts") << QByteArray("9999-12-31 23:59:59") << true
                                            << Q_INT64_C(253402300799) * 1000000;
}

void tst_DateTimeText::microseconds()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    // Starting from the opposite of the expected flag proves that the function writes it on
    // success and on failure alike.
    bool converted = !ok;
    QCOMPARE(dateTimeTextToMicroseconds(text.constData(), &converted), expected);
    QCOMPARE(converted, ok);
}

void tst_DateTimeText::utcSeconds_data()
{
    QTest::addColumn<QList<int>>("civil");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("epoch") << QList<int>{1970, 1, 1, 0, 0, 0} << Q_INT64_C(0);
    QTest::newRow("leap day 2024") << QList<int>{2024, 2, 29, 12, 0, 0} << Q_INT64_C(1709208000);
    QTest::newRow("after 2038") << QList<int>{2040, 1, 1, 0, 0, 0} << Q_INT64_C(2208988800);
    // In 32 bits this -1 becomes 4294967295.
    QTest::newRow("before 1970") << QList<int>{1969, 12, 31, 23, 59, 59} << Q_INT64_C(-1);
    QTest::newRow("1900 is not a leap year") << QList<int>{1900, 3, 1, 0, 0, 0} << Q_INT64_C(-2203891200);
}

void tst_DateTimeText::utcSeconds()
{
    QFETCH(QList<int>, civil);
    QFETCH(qint64, seconds);
    QCOMPARE(utcSecondsFromCivil(civil[0], civil[1], civil[2], civil[3], civil[4], civil[5]), seconds);
    // The 32-bit variant keeps the low 32 bits of the same count. 2208988800 for 2040 still fits
    // unsigned, while -2203891200 for 1900 wraps to 2091076096.
    QCOMPARE(utcSecondsFromCivil32(civil[0], civil[1], civil[2], civil[3], civil[4], civil[5]),
             quint32(quint64(seconds) & 0xFFFFFFFFu));
}

void tst_DateTimeText::playedTimeTextAtTheLimits_data()
{
    QTest::addColumn<qint64>("microseconds");
    QTest::addColumn<QByteArray>("text");
    // Rounded to the second without overflowing: the largest time once read
    // as "-290308-12-21 19:59:06". Dates beyond four-digit years read as no
    // time, the text's empty form.
    QTest::newRow("the largest played time") << std::numeric_limits<qint64>::max() << QByteArray();
    QTest::newRow("the smallest played time") << std::numeric_limits<qint64>::min() << QByteArray();
    // 499999 microseconds is the largest fraction that still rounds down; one more carries into
    // year 10000, which the next row expects to be empty.
    QTest::newRow("the last second of year 9999")
        << Q_INT64_C(253402300799) * 1000000 + 499999 << QByteArray("9999-12-31 23:59:59");
    QTest::newRow("rounded into year 10000") << Q_INT64_C(253402300799) * 1000000 + 500000 << QByteArray();
    // Before 1970 the half second is added and the quotient taken toward 0.
    QTest::newRow("the first second of year 1") << Q_INT64_C(-62135596800) * 1000000 - 500000
                                                << QByteArray("0001-01-01 00:00:00");
    QTest::newRow("before year 1") << Q_INT64_C(-62135596801) * 1000000 - 500000 << QByteArray();
    QTest::newRow("half a second rounds up") << Q_INT64_C(1797253509500000) << QByteArray("2026-12-14 13:05:10");
}

void tst_DateTimeText::playedTimeTextAtTheLimits()
{
    QFETCH(qint64, microseconds);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(playedTimeText(microseconds)), text);
    TimeRecord record{};
    // The record conversion has to refuse exactly the times whose text is empty, so both share one
    // range.
    QCOMPARE(playedTimeToTimeRecord(microseconds, &record), !text.isEmpty());
    // Adding half the divisor to the largest value first would overflow. The exact quotient is
    // 9223372036854.775807, which rounds up to 9223372036855.
    QCOMPARE(roundedQuotient(std::numeric_limits<qint64>::max(), 1000000), Q_INT64_C(9223372036855));
    QCOMPARE(roundedQuotient(std::numeric_limits<qint64>::max(), 1000), Q_INT64_C(9223372036854776));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here
// after the class.
QTEST_MAIN(tst_DateTimeText)
#include "tst_datetimetext.moc"
