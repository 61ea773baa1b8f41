// The device log search page's reading of the network library's log entries:
// each main type's details at their offsets, texts cut at their zero byte or
// their field's end, short entries read as zero-filled, blocks taken only
// when they hold what their head says, and an argument that does not parse.
#include "params/system/devlog.h"

#include <QtTest>

#include <cstring>

namespace DevlogTest {

// A 64-byte entry of 2024-03-05 10:20:30 with that main type and operation.
QByteArray entry(int mainType, int operation)
{
    QByteArray bytes(64, '\0');
    const char time[8] = {0, 30, 20, 10, 5, 3, char(2024 & 0xff), char(2024 >> 8)};
    bytes.replace(0, 8, QByteArray(time, 8));
    bytes[8] = 1;
    bytes[9] = char(mainType);
    bytes[12] = char(operation & 0xff);
    bytes[13] = char(operation >> 8);
    return bytes;
}

QByteArray withText(QByteArray bytes, int at, const QByteArray &text)
{
    bytes.replace(at, text.size(), text);
    return bytes;
}

// A time record of 2024-03-05 at that hour, minute and second.
QByteArray timeRecord(int hour, int minute, int second)
{
    const char time[8] = {0, char(second), char(minute), char(hour), 5, 3, char(2024 & 0xff), char(2024 >> 8)};
    return QByteArray(time, 8);
}

// A block head: count and entry size as little-endian 32-bit words.
QByteArray blockHead(qint32 count, qint32 size)
{
    QByteArray head(8, '\0');
    for (int i = 0; i < 4; ++i) {
        head[i] = char((quint32(count) >> (8 * i)) & 0xff);
        head[4 + i] = char((quint32(size) >> (8 * i)) & 0xff);
    }
    return head;
}

} // namespace DevlogTest

class tst_Devlog : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void unreadableArgument();
    void blocks_data();
    void blocks();
};

void tst_Devlog::entries_data()
{
    using namespace DevlogTest;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("infoKey");
    QTest::addColumn<QString>("infoValue");

    QByteArray alarm = entry(2, 300);
    alarm[16] = 3;
    alarm[20] = 1;
    QTest::newRow("alarm: channel word") << alarm << "ChnID" << "3";
    QTest::newRow("system: user and address")
        << withText(withText(entry(0, 1), 16, "admin"), 44, "10.0.0.9") << "IPaddr" << "10.0.0.9";
    QTest::newRow("account: target user") << withText(entry(3, 2), 28, "guest") << "DstUser" << "guest";
    QByteArray storage = entry(5, 4);
    storage[47] = char(-2);
    QTest::newRow("storage: signed result") << storage << "Result" << "-2";
    // A text without its zero byte ends with the entry.
    QTest::newRow("text up to the entry's end")
        << withText(entry(6, 1), 48, QByteArray(16, 'x')) << "IPaddr" << QString(16, 'x');
    QTest::newRow("type 9: only MaxSize") << withText(entry(9, 1), 16, "big") << "MaxSize" << "big";
    // A record entry's end time is a time record like its start.
    QTest::newRow("record: end time as a time text")
        << withText(withText(entry(4, 1), 32, timeRecord(10, 0, 0)), 40, timeRecord(10, 45, 5)) << "EndTime"
        << "2024-03-05 10:45:05";
    QTest::newRow("record: start time") << withText(entry(4, 1), 32, timeRecord(9, 1, 2)) << "StartTime"
                                        << "2024-03-05 09:01:02";
    QTest::newRow("system: zero source time") << entry(0, 1) << "TimeSrc" << "0000-00-00 00:00:00";
    // Names that fill their field end there, not in the field behind.
    QTest::newRow("system: a full 12-byte user before the source time")
        << withText(withText(entry(0, 1), 16, QByteArray(12, 'u')), 28, timeRecord(1, 2, 3)) << "UserName"
        << QString(12, 'u');
    QTest::newRow("account: a full 12-byte user before the target user")
        << withText(withText(entry(3, 1), 16, QByteArray(12, 'a')), 28, "bob") << "UserName" << QString(12, 'a');
    QTest::newRow("storage: a full serial before the result")
        << withText(withText(entry(5, 1), 32, QByteArray(15, 's')), 47, QByteArray(1, char(-1))) << "SeriorNo"
        << QString(15, 's');
    QTest::newRow("storage: result -1") << withText(entry(5, 1), 47, QByteArray(1, char(0xff))) << "Result" << "-1";
    QTest::newRow("configuration: a full user before the address")
        << withText(withText(entry(1, 1), 16, QByteArray(16, 'c')), 32, "192.0.2.1") << "UserName" << QString(16, 'c');
}

void tst_Devlog::entries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, infoKey);
    QFETCH(QString, infoValue);
    const Json::Value row = Devlog::entryJson(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
    QCOMPARE(QString::fromStdString(row["time"].asString()), QStringLiteral("2024-03-05 10:20:30"));
    QCOMPARE(row["Level"].asInt(), 1);
    QCOMPARE(row["MainType"].asInt(), int(quint8(bytes.at(9))));
    QCOMPARE(row["Operation"].asInt(), int(quint8(bytes.at(12))) | int(quint8(bytes.at(13))) << 8);
    const Json::Value &info = row["LogInfo"];
    QVERIFY(info.isMember(infoKey.toStdString()));
    const Json::Value &value = info[infoKey.toStdString()];
    QCOMPARE(value.isString() ? QString::fromStdString(value.asString()) : QString::number(value.asInt()), infoValue);
    if (bytes.at(9) == 9)
        QCOMPARE(int(info.size()), 1);
}

void tst_Devlog::unreadableArgument()
{
    Devlog page;
    QCOMPARE(page.queryWithArg("{not json"), std::string("err"));
    // A readable argument without a connection to ask.
    QCOMPARE(page.queryWithArg(R"({"year1":2024,"MainType":255})"), std::string("err"));
    // A short entry reads as if zero-filled.
    const QByteArray shortEntry = DevlogTest::entry(2, 1).left(16);
    const Json::Value row = Devlog::entryJson(reinterpret_cast<const uint8_t *>(shortEntry.constData()), 16);
    QCOMPARE(row["LogInfo"]["ChnID"].asInt(), 0);
}

void tst_Devlog::blocks_data()
{
    using namespace DevlogTest;
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("entries"); // -1: the block is refused
    const QByteArray one = entry(2, 1);
    QTest::newRow("two 64-byte entries") << blockHead(2, 64) + one + one << 2;
    QTest::newRow("bytes behind the entries are left") << blockHead(1, 64) + one + QByteArray(10, 'x') << 1;
    QTest::newRow("no entries") << blockHead(0, 64) << 0;
    QTest::newRow("16-byte entries") << blockHead(3, 16) + one.left(16) + one.left(16) + one.left(16) << 3;
    QTest::newRow("entries past the block") << blockHead(3, 64) + one + one << -1;
    QTest::newRow("a count whose product wraps 32 bits") << blockHead(0x4000001, 64) + one << -1;
    QTest::newRow("the largest count") << blockHead(0x7fffffff, 64) + one << -1;
    QTest::newRow("a negative count") << blockHead(-1, 64) + one << -1;
    QTest::newRow("an entry above 64 bytes") << blockHead(1, 65) + one + QByteArray(1, '\0') << -1;
    QTest::newRow("an entry below 16 bytes") << blockHead(1, 15) + one.left(15) << -1;
    QTest::newRow("a negative size") << blockHead(1, -64) + one << -1;
    QTest::newRow("a head cut short") << blockHead(1, 64).left(7) << -1;
}

void tst_Devlog::blocks()
{
    QFETCH(QByteArray, block);
    QFETCH(int, entries);
    Json::Value found(Json::arrayValue);
    const bool taken = Devlog::appendEntries(reinterpret_cast<const uint8_t *>(block.constData()),
                                             std::size_t(block.size()), &found);
    QCOMPARE(taken, entries >= 0);
    QCOMPARE(int(found.size()), qMax(entries, 0));
    if (entries > 0)
        QCOMPARE(found[0]["MainType"].asInt(), 2);
}

QTEST_APPLESS_MAIN(tst_Devlog)
#include "tst_devlog.moc"
