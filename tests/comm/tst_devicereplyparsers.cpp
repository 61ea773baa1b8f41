/*
 * Calls the DeviceReplies functions directly with literal JSON, XML and plain values, and compares
 * the return value and any output with what is expected. Most checks come in pairs: a slot ending
 * in _data fills a table of named rows, and Qt Test runs the slot of the same name once per row.
 * Readers that write through a pointer get a variable that already holds a marker, so a row can
 * tell an output left alone from one overwritten with an empty result. The disk state checks have
 * no table but pass one map through a series of calls, so the order of those calls matters.
 */
#include "comm/devicereplyparsers.h"

#include <QtTest>

// The readers of a device session's replies, without a session: what each
// reply tells, and what a reply that tells nothing leaves as it was.
class tst_DeviceReplyParsers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the table by name, the slot name plus _data, and does not run it as a test of
    // its own. Rename both together, or the QFETCH lines find no data.
    void deviceTypeWord_data();
    void deviceTypeWord();
    void httpApiAnswered_data();
    void httpApiAnswered();
    void aiMenu_data();
    void aiMenu();
    void onvifAbilities_data();
    void onvifAbilities();
    void customId_data();
    void customId();
    void upgradeOffer();
    void switchClock_data();
    void switchClock();
    void switchClockNeedsSetting_data();
    void switchClockNeedsSetting();
    void diskTexts();
    void diskStates();
    void diskStateMemoryIsBounded();
    void diskSummary_data();
    void diskSummary();
};

void tst_DeviceReplyParsers::deviceTypeWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    // Unsigned 64-bit, because the rows go past what other number types hold. 9007199254740993 is
    // 2^53 + 1, which a double would round to 9007199254740992, and 18446744073709551615 is 2^64 -
    // 1, too large for a signed 64-bit integer.
    QTest::addColumn<quint64>("word");
    // The word is 7 before each row: a text that is no JSON leaves it.
    QTest::newRow("every digit of a 64-bit word") << R"({"data":{"dev_type":9007199254740993}})" << true
                                                  << Q_UINT64_C(9007199254740993);
    QTest::newRow("the largest word") << R"({"data":{"dev_type":18446744073709551615}})" << true
                                      << Q_UINT64_C(18446744073709551615);
    // Valid JSON without a usable number still counts as read and overwrites the 7 with 0. The -5
    // must not wrap round to a huge unsigned value.
    QTest::newRow("negative is no word") << R"({"data":{"dev_type":-5}})" << true << quint64(0);
    QTest::newRow("text is no word") << R"({"data":{"dev_type":"5"}})" << true << quint64(0);
    QTest::newRow("missing") << R"({"data":{}})" << true << quint64(0);
    QTest::newRow("not JSON") << "dev_type=5" << false << quint64(7);
    QTest::newRow("empty") << "" << false << quint64(7);
}

void tst_DeviceReplyParsers::deviceTypeWord()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(quint64, word);
    quint64 got = 7;
    // The return value is compared first, and a failing QCOMPARE leaves the slot at once, so the
    // word is then not compared for that row.
    QCOMPARE(DeviceReplies::deviceTypeWord(text, &got), read);
    QCOMPARE(got, word);
}

void tst_DeviceReplyParsers::httpApiAnswered_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("answered");
    QTest::newRow("an answer") << QJsonObject{{"result", "success"}} << true;
    // Answered means only that a reply came back, so the result "fail" gives true as well.
    QTest::newRow("a failed answer is an answer") << QJsonObject{{"result", "fail"}} << true;
    QTest::newRow("nothing") << QJsonObject() << false;
    QTest::newRow("tunnel time-out") << QJsonObject{{"tunneltimeout", "TunnelTimeout"}} << false;
    QTest::newRow("request time-out") << QJsonObject{{"timeout", "Timeout"}} << false;
    // Having the key is not enough: the value must match in case too. "Timeout" means no answer,
    // while "timeout" passes as one.
    QTest::newRow("another time-out word") << QJsonObject{{"timeout", "timeout"}} << true;
}

void tst_DeviceReplyParsers::httpApiAnswered()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, answered);
    QCOMPARE(DeviceReplies::httpApiAnswered(reply), answered);
}

void tst_DeviceReplyParsers::aiMenu_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QJsonArray>("menu");
    // Must stay equal to the array aiMenu() starts with, since rows expecting it prove that the
    // output was not touched.
    const QJsonArray kept{QStringLiteral("kept")};
    // Wraps the pages the way the reader looks for them, as the array data.main.
    const auto pages = [](const QJsonArray &main) {
        return QJsonObject{{"data", QJsonObject{{"main", main}}}};
    };
    QTest::newRow("the AI page's sub-menu")
        << pages({QJsonObject{{"title", "Live"}, {"sub", QJsonArray{"x"}}},
                  QJsonObject{{"title", "AI"}, {"sub", QJsonArray{"face", "cc"}}}})
        << true << QJsonArray{"face", "cc"};
    // A later match replaces an earlier one: with "a" and then "b" the menu ends as "b" alone,
    // neither merged nor stopped at the first.
    QTest::newRow("the last AI page") << pages({QJsonObject{{"title", "AI"}, {"sub", QJsonArray{"a"}}},
                                                QJsonObject{{"title", "AI"}, {"sub", QJsonArray{"b"}}}})
                                      << true << QJsonArray{"b"};
    // The page itself decides the result, not its sub-menu: the reader returns true and the kept
    // menu is replaced by an empty one.
    QTest::newRow("an AI page without sub-menu") << pages({QJsonObject{{"title", "AI"}}}) << true << QJsonArray();
    QTest::newRow("no AI page: the menu stays") << pages({QJsonObject{{"title", "ai"}}}) << false << kept;
    QTest::newRow("no pages") << QJsonObject() << false << kept;
}

void tst_DeviceReplyParsers::aiMenu()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, found);
    QFETCH(QJsonArray, menu);
    QJsonArray got{QStringLiteral("kept")};
    QCOMPARE(DeviceReplies::aiMenuOf(reply, &got), found);
    QCOMPARE(got, menu);
}

void tst_DeviceReplyParsers::onvifAbilities_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QJsonArray>("abilities");
    QTest::newRow("the first channel's abilities")
        << R"({"channel_info":[{"ability":["face","pid"]},{"ability":["cc"]}]})" << true
        << QJsonArray{"face", "pid"};
    QTest::newRow("no channel") << R"({"channel_info":[]})" << true << QJsonArray();
    // Readable tells whether the body could be parsed, not whether it listed anything. A string in
    // place of the list therefore gives true with no abilities, while the two rows below give
    // false.
    QTest::newRow("abilities that are no list") << R"({"channel_info":[{"ability":"face"}]})" << true
                                                << QJsonArray();
    QTest::newRow("a body that is no JSON") << "<html/>" << false << QJsonArray();
    QTest::newRow("no body") << "" << false << QJsonArray();
}

void tst_DeviceReplyParsers::onvifAbilities()
{
    QFETCH(QString, body);
    QFETCH(bool, readable);
    QFETCH(QJsonArray, abilities);
    // The body travels as a string inside the reply object, so it is JSON text that has to be
    // parsed a second time.
    const DeviceReplies::OnvifAbilities answer =
        DeviceReplies::onvifAbilitiesOf(QJsonObject{{"status", "success"}, {"http_body", body}});
    QCOMPARE(answer.readable, readable);
    QCOMPARE(answer.abilities, abilities);
}

void tst_DeviceReplyParsers::customId_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("read");
    // Spaces around the number are accepted, so " 42 " reads as 42.
    QTest::addColumn<int>("id");
    // The id is -1 before each row.
    QTest::newRow("the customer code") << QByteArray("<media><port>9000</port><custom> 42 </custom></media>")
                                       << true << 42;
    QTest::newRow("the first of two") << QByteArray("<m><custom>3</custom><custom>4</custom></m>") << true << 3;
    QTest::newRow("no number") << QByteArray("<m><custom>abc</custom></m>") << false << -1;
    QTest::newRow("no custom element") << QByteArray("<m><port>9000</port></m>") << false << -1;
    // The text begins with digits, yet 404 must not be taken for an id: only a custom element
    // supplies one.
    QTest::newRow("no XML") << QByteArray("404 Not Found") << false << -1;
}

void tst_DeviceReplyParsers::customId()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, read);
    QFETCH(int, id);
    int got = -1;
    QCOMPARE(DeviceReplies::customIdOf(page, &got), read);
    QCOMPARE(got, id);
}

void tst_DeviceReplyParsers::upgradeOffer()
{
    const QJsonObject offer = DeviceReplies::upgradeOfferOf(
        QJsonObject{{"firm_version", "V1.0"}, {"new_version", "V1.1"}, {"device_type", "N8"}, {"size", 5}});
    // The whole object is compared, so size must not be carried over and message must be there,
    // though empty. The extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    QCOMPARE(offer, (QJsonObject{{"OldVersion", "V1.0"}, {"NewVersion", "V1.1"}, {"model", "N8"}, {"message", ""}}));
}

void tst_DeviceReplyParsers::switchClock_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QDateTime>("clock");
    // With day 31 a swapped day and month cannot pass unnoticed, as there is no month 31.
    const QDateTime evening(QDate(2026, 12, 31), QTime(23, 59, 30), Qt::LocalTime);
    QTest::newRow("year first") << QJsonObject{{"date_format", "YYYY-MM-DD"}, {"date", "2026-12-31"},
                                               {"time", "23:59:30"}}
                                << evening;
    QTest::newRow("day first") << QJsonObject{{"date_format", "DD/MM/YYYY"}, {"date", "31/12/2026"},
                                              {"time", "23:59:30"}}
                               << evening;
    QTest::newRow("month first") << QJsonObject{{"date_format", "MM/DD/YYYY"}, {"date", "12/31/2026"},
                                                {"time", "23:59:30"}}
                                 << evening;
    QTest::newRow("an unknown format is month first")
        << QJsonObject{{"date_format", "other"}, {"date", "12/31/2026"}, {"time", "23:59:30"}} << evening;
    // The date fails to parse but the time does not. A missing date makes the whole QDateTime
    // invalid, which is what this row expects.
    QTest::newRow("a date not in its format") << QJsonObject{{"date_format", "YYYY-MM-DD"}, {"date", "31/12/2026"},
                                                             {"time", "23:59:30"}}
                                              << QDateTime(QDate(), QTime(23, 59, 30), Qt::LocalTime);
}

void tst_DeviceReplyParsers::switchClock()
{
    QFETCH(QJsonObject, data);
    QFETCH(QDateTime, clock);
    const QDateTime read = DeviceReplies::switchClock(data);
    QCOMPARE(read.isValid(), clock.isValid());
    // An invalid clock is checked for validity alone, so whatever time part it still carries does
    // not matter.
    if (clock.isValid())
        QCOMPARE(read, clock);
}

void tst_DeviceReplyParsers::switchClockNeedsSetting_data()
{
    QTest::addColumn<int>("offSeconds");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("set");
    QTest::newRow("on time") << 0 << true << false;
    // The limit is inclusive in both directions: 60 seconds off is tolerated, 61 is not.
    QTest::newRow("a minute ahead") << 60 << true << false;
    QTest::newRow("a minute behind") << -60 << true << false;
    QTest::newRow("past a minute ahead") << 61 << true << true;
    QTest::newRow("past a minute behind") << -61 << true << true;
    QTest::newRow("unreadable") << 0 << false << true;
}

void tst_DeviceReplyParsers::switchClockNeedsSetting()
{
    QFETCH(int, offSeconds);
    QFETCH(bool, valid);
    QFETCH(bool, set);
    const QDateTime current(QDate(2026, 6, 1), QTime(12, 0), Qt::LocalTime);
    // An invalid QDateTime stands for a clock that could not be read, and offSeconds is then
    // ignored. Such a clock has to be set.
    const QDateTime device = valid ? current.addSecs(offSeconds) : QDateTime();
    QCOMPARE(DeviceReplies::switchClockNeedsSetting(device, current), set);
}

void tst_DeviceReplyParsers::diskTexts()
{
    QCOMPARE(DeviceReplies::diskStatusTextId(0), 412);
    QCOMPARE(DeviceReplies::diskStatusTextId(3), 412);
    QCOMPARE(DeviceReplies::diskStatusTextId(2), 103);
    QCOMPARE(DeviceReplies::diskStatusTextId(4), 98);
    QCOMPARE(DeviceReplies::diskStatusTextId(5), 26);
    QCOMPARE(DeviceReplies::diskStatusTextId(1), 78);
    // A negative code gets the same text as 1 instead of failing.
    QCOMPARE(DeviceReplies::diskStatusTextId(-1), 78);
    QCOMPARE(DeviceReplies::diskChangeTextId(QStringLiteral("offline")), 1778);
    QCOMPARE(DeviceReplies::diskChangeTextId(QStringLiteral("changed")), 1779);
    QCOMPARE(DeviceReplies::diskChangeTextId(QStringLiteral("cancel")), 1780);
    // The words are matched with their case, and -1 reports that there is no text for the word.
    QCOMPARE(DeviceReplies::diskChangeTextId(QStringLiteral("Offline")), -1);
}

void tst_DeviceReplyParsers::diskStates()
{
    QMap<QString, int> states;
    // True means the state is news: either the disk was not in the map yet or its state differs
    // from the one noted. The call also stores the new state.
    QVERIFY(DeviceReplies::noteDiskState(states, QStringLiteral("SN1"), 0));
    QVERIFY2(!DeviceReplies::noteDiskState(states, QStringLiteral("SN1"), 0), "told again: no change");
    QVERIFY(DeviceReplies::noteDiskState(states, QStringLiteral("SN2"), 0));
    QVERIFY(DeviceReplies::noteDiskState(states, QStringLiteral("SN1"), 4));
    // States are kept per disk, so the change of SN1 just before does not make the unchanged SN2
    // news again.
    QVERIFY(!DeviceReplies::noteDiskState(states, QStringLiteral("SN2"), 0));
    QCOMPARE(states, (QMap<QString, int>{{"SN1", 4}, {"SN2", 0}}));
}

void tst_DeviceReplyParsers::diskStateMemoryIsBounded()
{
    QMap<QString, int> states;
    // The serials "0" to "127" are all different, so the map is filled exactly to its limit. The
    // "5" used below is one of them.
    for (int i = 0; i < 128; ++i)
        DeviceReplies::noteDiskState(states, QString::number(i), 0);
    QCOMPARE(states.size(), 128);
    // A known disk changing keeps the others.
    QVERIFY(DeviceReplies::noteDiskState(states, QStringLiteral("5"), 2));
    QCOMPARE(states.size(), 128);
    // A 129th disk starts the memory again.
    QVERIFY(DeviceReplies::noteDiskState(states, QStringLiteral("new"), 0));
    // Only the newcomer is left. The forgotten disks count as unknown again, so their next report
    // is news even if their state has not changed.
    QCOMPARE(states, (QMap<QString, int>{{"new", 0}}));
}

void tst_DeviceReplyParsers::diskSummary_data()
{
    QTest::addColumn<int>("type");
    // The type seen before this one. The -1 equals none of the types used here, so those rows have
    // no earlier type to repeat.
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("alarm");
    QTest::newRow("a fault") << 2 << -1 << true;
    QTest::newRow("the same fault again") << 2 << 2 << false;
    QTest::newRow("another fault") << 4 << 2 << true;
    // A change alone raises no alarm: going from 2 to 1 differs, but 1 is not a fault. The 0 in
    // the next row is treated alike.
    QTest::newRow("no fault") << 1 << 2 << false;
    QTest::newRow("no disk") << 0 << -1 << false;
}

void tst_DeviceReplyParsers::diskSummary()
{
    QFETCH(int, type);
    QFETCH(int, last);
    QFETCH(bool, alarm);
    QCOMPARE(DeviceReplies::isDiskSummaryAlarm(type, last), alarm);
}

// Makes a main() without an application object, so checks added here cannot rely on an event loop.
// The moc file is included after it because the Q_OBJECT class is declared in this source and not
// in a header.
QTEST_APPLESS_MAIN(tst_DeviceReplyParsers)
#include "tst_devicereplyparsers.moc"
