#include "comm/jsonword.h"

#include <QtTest>

#include <limits>

// Flag words from device JSON: whatever number a device sends, the result is
// its low 32 bits or 0, never an undefined conversion.
class tst_JsonWord : public QObject
{
    Q_OBJECT
private slots:
    void word_data();
    void word();
};

void tst_JsonWord::word_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<quint32>("word");
    QTest::newRow("plain bits")          << QJsonValue(0x02000001) << quint32(0x02000001);
    QTest::newRow("top bit set")         << QJsonValue(double(0x80000000u)) << quint32(0x80000000u);
    QTest::newRow("-1 is every bit")     << QJsonValue(-1) << quint32(0xFFFFFFFFu);
    QTest::newRow("above 32 bits keeps the low word") << QJsonValue(double(0x100000005LL)) << quint32(5);
    QTest::newRow("fraction dropped")    << QJsonValue(7.9) << quint32(7);
    QTest::newRow("huge reads 0")        << QJsonValue(1e30) << quint32(0);
    QTest::newRow("huge negative reads 0") << QJsonValue(-1e30) << quint32(0);
    QTest::newRow("infinity reads 0")    << QJsonValue(std::numeric_limits<double>::infinity()) << quint32(0);
    QTest::newRow("text reads 0")        << QJsonValue(QStringLiteral("255")) << quint32(0);
    QTest::newRow("missing reads 0")     << QJsonValue(QJsonValue::Undefined) << quint32(0);
}

void tst_JsonWord::word()
{
    QFETCH(QJsonValue, value);
    QFETCH(quint32, word);
    QCOMPARE(jsonWord(value), word);
}

QTEST_APPLESS_MAIN(tst_JsonWord)
#include "tst_jsonword.moc"
