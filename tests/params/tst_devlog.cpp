// The device log search page's reading of the network library's log entries:
// each main type's details at their offsets, texts cut at their zero byte or
// the entry's end, short entries read as zero-filled, and an argument that
// does not parse.
#include "params/devlog.h"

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

} // namespace DevlogTest

class tst_Devlog : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void unreadableArgument();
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

QTEST_APPLESS_MAIN(tst_Devlog)
#include "tst_devlog.moc"
