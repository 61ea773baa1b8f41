// The record writer's text, word and signed byte rules: which member kinds
// each takes, where a long text is cut, and what a member of the wrong kind
// does.
#include "recordfixtures.h"

#include "params/alarmrecordwriter.h"

#include <QtTest>

#include <algorithm>

namespace {

using recordfixtures::parsed;

// The text rows are built around this width: every expected "field" is exactly 8 bytes long, so
// changing it means rewriting the rows.
const int kTextWidth = 8;

} // namespace

class tst_RecordWriter : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void word_data();
    void word();
    void signedByte_data();
    void signedByte();
    void optionalMembersKeepTheField();
};

// "field" is the whole buffer after the call. Where "ok" is false it is the eight dashes that
// text() put there, so a refusal must leave the buffer as it was, while an absent or null member
// must overwrite it with zeros.
void tst_RecordWriter::text_data()
{
    QTest::addColumn<bool>("wholeCharacters");
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("field");
    const QByteArray cleared(kTextWidth, '\0');
    QTest::newRow("scalars: a short text, the rest zeroed")
        << false << R"({"t": "ab"})" << true << QByteArray("ab").append(6, '\0');
    QTest::newRow("scalars: a full-width text keeps no NUL") << false << R"({"t": "abcdefghij"})" << true
                                                             << QByteArray("abcdefgh");
    QTest::newRow("scalars: a number as its JSON text") << false << R"({"t": 12})" << true
                                                        << QByteArray("12").append(6, '\0');
    QTest::newRow("scalars: a boolean as its JSON text") << false << R"({"t": true})" << true
                                                         << QByteArray("true").append(4, '\0');
    // The last character is the two bytes C3 A9 in UTF-8. Seven letters leave room for one byte,
    // so the plain cut keeps C3 alone.
    QTest::newRow("scalars: cut at the width in bytes") << false << "{\"t\": \"abcdefg\u00e9\"}" << true
                                                        << QByteArray("abcdefg\xc3");
    QTest::newRow("scalars: absent clears") << false << "{}" << true << cleared;
    QTest::newRow("scalars: an array fails") << false << R"({"t": ["a"]})" << false << QByteArray("--------");
    QTest::newRow("whole characters: a short text") << true << R"({"t": "ab"})" << true
                                                    << QByteArray("ab").append(6, '\0');
    // The same text under the other rule: 7 + 2 = 9 bytes do not fit in 8, so neither byte of the
    // last character is written and the eighth byte is 0.
    QTest::newRow("whole characters: a character across the end is left out")
        << true << "{\"t\": \"abcdefg\u00e9\"}" << true << QByteArray("abcdefg").append('\0');
    // 6 + 2 = 8 bytes fit exactly; only the x behind them is dropped.
    QTest::newRow("whole characters: a character that ends at the width stays")
        << true << "{\"t\": \"abcdef\u00e9x\"}" << true << QByteArray("abcdef\xc3\xa9");
    QTest::newRow("whole characters: null clears") << true << R"({"t": null})" << true << cleared;
    QTest::newRow("whole characters: a number fails") << true << R"({"t": 12})" << false << QByteArray("--------");
    QTest::newRow("whole characters: an object fails") << true << R"({"t": {}})" << false << QByteArray("--------");
}

void tst_RecordWriter::text()
{
    QFETCH(bool, wholeCharacters);
    QFETCH(QString, element);
    QFETCH(bool, ok);
    QFETCH(QByteArray, field);
    const Json::Value value = parsed(element);
    AlarmRecordWriter writer(value, wholeCharacters ? AlarmRecordWriter::Texts::WholeCharacters
                                                    : AlarmRecordWriter::Texts::Scalars);
    char written[kTextWidth];
    // The dashes tell a buffer that was not touched from one that was zeroed.
    std::fill(written, written + kTextWidth, '-');
    writer.text("t", written, sizeof written);
    QCOMPARE(writer.ok(), ok);
    QCOMPARE(QByteArray(written, kTextWidth).toHex(), field.toHex());
}

// Both kinds share the rows and differ in the last two: "ok" is `flags` itself there, so Flags
// takes a text or an array as 0 and Numbers refuses it.
void tst_RecordWriter::word_data()
{
    QTest::addColumn<bool>("flags");
    QTest::addColumn<QString>("member"); // empty: absent
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("value");
    for (bool flags : {false, true}) {
        // The prefix keeps the row names of the two passes apart.
        const QByteArray rule = flags ? "flags: " : "numbers: ";
        QTest::newRow((rule + "-1, every bit").constData()) << flags << "-1" << true << 0xFFFFFFFFu;
        // 4294967297 is 2^32 + 1, so the low 32 bits are 1.
        QTest::newRow((rule + "past 2^32, the low bits").constData()) << flags << "4294967297" << true << 1u;
        QTest::newRow((rule + "a real's whole part").constData()) << flags << "7.9" << true << 7u;
        QTest::newRow((rule + "true").constData()) << flags << "true" << true << 1u;
        QTest::newRow((rule + "null").constData()) << flags << "null" << true << 0u;
        QTest::newRow((rule + "a text").constData()) << flags << "\"5\"" << flags << 0u;
        QTest::newRow((rule + "an array").constData()) << flags << "[5]" << flags << 0u;
    }
}

void tst_RecordWriter::word()
{
    QFETCH(bool, flags);
    QFETCH(QString, member);
    QFETCH(bool, ok);
    QFETCH(quint32, value);
    const auto kind = flags ? AlarmRecordWriter::Words::Flags : AlarmRecordWriter::Words::Numbers;
    // The member is pasted in as raw JSON, so a row brings its own quotes or brackets.
    const Json::Value single = parsed(QStringLiteral("{\"w\": %1}").arg(member));
    AlarmRecordWriter writer(single);
    // No row expects this pattern, so a word that was never written cannot pass for a result.
    uint32_t field = 0xA5A5A5A5u;
    writer.word("w", &field, kind);
    QCOMPARE(writer.ok(), ok);
    if (ok)
        QCOMPARE(field, value);

    // The same rule inside an array; the entry the array lacks keeps its field.
    const Json::Value array = parsed(QStringLiteral("{\"w\": [%1]}").arg(member));
    AlarmRecordWriter held(array);
    // The JSON array has one entry for two fields. The second field must keep its pattern whether
    // the first entry is accepted or refused.
    uint32_t fields[2] = {0xA5A5A5A5u, 0xA5A5A5A5u};
    held.heldWords("w", fields, 2, kind);
    QCOMPARE(held.ok(), ok);
    if (ok)
        QCOMPARE(fields[0], value);
    QCOMPARE(fields[1], 0xA5A5A5A5u);
}

// Values keep their low 8 bits, read as signed: 200 - 256 = -56, 255 - 256 = -1, 513 - 512 = 1. A
// real loses its fraction towards zero first, so -3.7 gives -3 and not -4.
void tst_RecordWriter::signedByte_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("-1 stays negative") << "-1" << true << -1;
    QTest::newRow("-128, the lowest") << "-128" << true << -128;
    QTest::newRow("255 wraps to -1") << "255" << true << -1;
    QTest::newRow("200 wraps below zero") << "200" << true << -56;
    QTest::newRow("past the byte, the low bits") << "513" << true << 1;
    QTest::newRow("a real's whole part") << "-3.7" << true << -3;
    QTest::newRow("null") << "null" << true << 0;
    QTest::newRow("a text fails") << "\"5\"" << false << 0;
    QTest::newRow("an object fails") << "{}" << false << 0;
}

void tst_RecordWriter::signedByte()
{
    QFETCH(QString, member);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const Json::Value json = parsed(QStringLiteral("{\"b\": %1}").arg(member));
    AlarmRecordWriter writer(json);
    int8_t field = 0x5A;
    writer.integer8("b", &field);
    QCOMPARE(writer.ok(), ok);
    if (ok)
        QCOMPARE(int(field), value);
}

// Two passes over the same variables: null and absent members must leave them alone, then present
// ones must replace them. That order shows that the first pass kept real content and did not
// merely fail to write.
void tst_RecordWriter::optionalMembersKeepTheField()
{
    const Json::Value json = parsed(QStringLiteral(R"({"n": null, "t": "x", "w": 9})"));
    AlarmRecordWriter writer(json, AlarmRecordWriter::Texts::WholeCharacters);
    // Four letters and no terminator, so the comparisons below pass the length 4.
    char text[4] = {'k', 'e', 'p', 't'};
    uint32_t word = 3;
    uint16_t half = 4;
    writer.optionalText("n", text, sizeof text);
    writer.optionalWord("absent", &word);
    writer.optionalUnsigned16("n", &half);
    QCOMPARE(QByteArray(text, 4), QByteArray("kept"));
    QCOMPARE(word, 3u);
    QCOMPARE(half, uint16_t(4));
    writer.optionalText("t", text, sizeof text);
    writer.optionalWord("w", &word);
    // The length is needed here, since a QByteArray made from the literal alone would end at the
    // first NUL.
    QCOMPARE(QByteArray(text, 4), QByteArray("x\0\0\0", 4));
    QCOMPARE(word, 9u);
    // Skipped optional members are no error: the writer is still ok after all five calls.
    QVERIFY(writer.ok());
}

QTEST_GUILESS_MAIN(tst_RecordWriter)
#include "tst_recordwriter.moc"
