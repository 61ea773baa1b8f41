// The rules of the AI alarm tab's linkage and attendance pages: time option
// labels and their inverse, alarm types, channel names, the Range and Get
// readers and the Set bodies.

#include "ai/alarms/ailinkagerules.h"
#include "core/languagetable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace AiLinkageRules;

namespace {

// QJsonDocument::fromJson gives a null document for malformed text, and object() on that is empty.
// A typo in one of the literals below therefore shows up as an empty object, not as a parse error.
QJsonObject rulesJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// QtTest runs the private slots in the order they are declared, after initTestCase, and calls a
// slot ending in _data first to supply the rows of its namesake. The tests share the language
// table loaded at the start, so a test that loads another table has to put this one back.
class tst_AiLinkageRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timeLabel_data();
    void timeLabel();
    void timeLabelWithEnglishWords();
    void timeOption();
    void alarmType();
    void channelNames_data();
    void channelNames();
    void channelOrder();
    void linkageReaders();
    void linkageSetBody();
    void copyChannel();
    void attendanceDaysAndModes();
    void attendanceReadersAndBody();

private:
    // Holds lang.xml for the lifetime of the test object. QTemporaryDir deletes the directory when
    // it is destroyed, and timeLabelWithEnglishWords loads the file from here a second time.
    QTemporaryDir m_dir;
};

void tst_AiLinkageRules::initTestCase()
{
    // A language whose channel, output and time words differ from the device's
    // own, so that every conversion shows; the rest as in the shipped file.
    QVERIFY(m_dir.isValid());
    // The words are keyed by the ids that the rules look up. "Kanal " ends in a blank because the
    // channel number is appended directly, which gives "Kanal 12" for "CH12".
    const QMap<int, QString> words{{1098, QStringLiteral("Off")},     {1586, QStringLiteral("min")},
                                   {1587, QStringLiteral("s")},       {1573, QStringLiteral("Kanal ")},
                                   {1660, QStringLiteral("Lokal")},   {999, QStringLiteral("Daily")},
                                   {1001, QStringLiteral("Weekly")},  {1002, QStringLiteral("Monthly")},
                                   {1325, QStringLiteral("So")},      {1326, QStringLiteral("Mo")},
                                   {1327, QStringLiteral("Di")},      {1328, QStringLiteral("Mi")},
                                   {1329, QStringLiteral("Do")},      {1330, QStringLiteral("Fr")},
                                   {1331, QStringLiteral("Sa")}};
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    // The file carries no ids: a string's position is its id, so every position up to the largest
    // id in use (1660) has to be written. Ids without a word get a distinct filler such as "t42",
    // which makes a lookup of a wrong id visible in a failed comparison.
    for (int id = 0; id < 2000; ++id)
        xml += QStringLiteral("<string>%1</string>\n").arg(words.value(id, QStringLiteral("t%1").arg(id)));
    xml += QStringLiteral("</resources>\n");
    QFile file(m_dir.filePath(QStringLiteral("lang.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    // Closing flushes the buffered text to disk. The table is loaded by file name through a
    // separate handle and could otherwise see a truncated file.
    file.close();
    LanguageTable::load(file.fileName());
    // Proves that positions and ids line up, and that the trailing blank survives the XML reader,
    // before any test relies on either.
    QCOMPARE(LanguageTable::text(1573), QStringLiteral("Kanal "));
}

void tst_AiLinkageRules::timeLabel_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("label");
    // The way back has its own column because it is not a pure inverse: "abc" becomes "Off", and
    // "Off" reads back as "0".
    QTest::addColumn<QString>("back");
    QTest::newRow("0 is off") << "0" << "Off" << "0";
    QTest::newRow("30 only seconds") << "30" << "30s" << "30";
    QTest::newRow("60 only minutes") << "60" << "1min" << "60";
    // 90 is 1 * 60 + 30, so both parts appear. At exactly 60 the seconds part is dropped, and
    // below 60 the minutes part is.
    QTest::newRow("90 both parts") << "90" << "1min30s" << "90";
    QTest::newRow("125 both parts") << "125" << "2min5s" << "125";
    QTest::newRow("no number is off") << "abc" << "Off" << "0";
}

void tst_AiLinkageRules::timeLabel()
{
    QFETCH(QString, seconds);
    QFETCH(QString, label);
    QFETCH(QString, back);
    // The qualifier is needed: inside this slot the plain name timeLabel finds the test's own
    // member, which hides the function brought in by the using directive.
    QCOMPARE(AiLinkageRules::timeLabel(seconds), label);
    QCOMPARE(secondsFromTimeLabel(label), back);
}

void tst_AiLinkageRules::timeLabelWithEnglishWords()
{
    // A seconds word inside the minutes word ("mins", "s") must not cut the
    // minutes short when the label is read back.
    QTemporaryDir dir;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    // 1600 entries are enough to reach ids 1586 and 1587. All other words are empty here, the one
    // for "Off" included, so 0 is not among the values tried below.
    for (int id = 0; id < 1600; ++id)
        xml += QStringLiteral("<string>%1</string>\n")
                   .arg(id == 1586 ? QStringLiteral("mins") : id == 1587 ? QStringLiteral("s") : QString());
    xml += QStringLiteral("</resources>\n");
    QFile file(dir.filePath(QStringLiteral("en.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    file.close();
    LanguageTable::load(file.fileName());
    // 60 and 90 put the minutes word at the end and in the middle of a label, as in "1mins" and
    // "1mins30s". 45 has no minutes at all, so its "s" must still be read as seconds.
    const QStringList seconds{QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("125"),
                              QStringLiteral("45")};
    for (const QString &value : seconds)
        QCOMPARE(secondsFromTimeLabel(AiLinkageRules::timeLabel(value)), value);
    // Loading replaces the table for the whole process. The later tests expect "Kanal " and
    // "Lokal", so the shared file is loaded again.
    LanguageTable::load(m_dir.filePath(QStringLiteral("lang.xml")));
}

void tst_AiLinkageRules::timeOption()
{
    const QStringList items{QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("60")};
    // A value that is not offered selects the first entry. 45 is not rounded to the neighbouring
    // 30 or 60.
    QCOMPARE(timeOptionIndex(items, QStringLiteral("45")), 0);
    QCOMPARE(timeOptionIndex(items, QStringLiteral("60")), 2);
    QCOMPARE(timeOptionIndex(items, QString()), 0);
    // The last equal item wins.
    QCOMPARE(timeOptionIndex(items + QStringList{QStringLiteral("30")}, QStringLiteral("30")), 3);
}

void tst_AiLinkageRules::alarmType()
{
    // The position in this list is the index on the page, and the loop checks both directions for
    // each of the three values.
    const QStringList values{QStringLiteral("Close"), QStringLiteral("NO Mask"), QStringLiteral("Wear Mask")};
    for (int index = 0; index < values.size(); ++index) {
        QCOMPARE(alarmTypeIndex(values.at(index)), index);
        QCOMPARE(alarmTypeValue(index), values.at(index));
    }
    // Empty or unknown text falls back to the last type, index 2. The match is case sensitive, so
    // "close" counts as unknown and does not give 0.
    QCOMPARE(alarmTypeIndex(QString()), 2);
    QCOMPARE(alarmTypeIndex(QStringLiteral("close")), 2);
    // The list is in parentheses because the preprocessor splits macro arguments at commas inside
    // braces. The same applies to the other brace lists compared in these tests.
    QCOMPARE(alarmTypeTextIds(), (QList<int>{42, 1588, 1589}));
}

void tst_AiLinkageRules::channelNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("shown");
    // Chooses the pair of functions under test: true for alarm output names, false for plain
    // channel keys.
    QTest::addColumn<bool>("output");
    QTest::newRow("channel key") << "CH12" << "Kanal 12" << false;
    // Just the leading "CH" is translated; the part from the number on, "3->1", has to come
    // through unchanged in both directions.
    QTest::newRow("IP channel output") << "CH3->1" << "Kanal 3->1" << true;
    QTest::newRow("local output") << "Local->2" << "Lokal->2" << true;
    // A name with neither a channel nor a local prefix passes through as it is, both ways.
    QTest::newRow("plain output name") << "Siren" << "Siren" << true;
}

void tst_AiLinkageRules::channelNames()
{
    QFETCH(QString, device);
    QFETCH(QString, shown);
    QFETCH(bool, output);
    if (output) {
        QCOMPARE(alarmOutDisplayName(device), shown);
        QCOMPARE(alarmOutDeviceName(shown), device);
    } else {
        QCOMPARE(pageChannelKey(device), shown);
        QCOMPARE(deviceChannelKey(shown), device);
    }
    QCOMPARE(recordButtonText(QStringLiteral("CH16")), QStringLiteral("16"));
}

void tst_AiLinkageRules::channelOrder()
{
    const LinkageRange range = parseLinkageRange(rulesJson(
        R"({"data":{"channel_info":{"items":{"CH2":{"items":{}},"CH10":{"items":{}},"CH1":{"items":{}}}}}})"));
    // The keys are page names in text order, not channel order: "Kanal 10" sorts before "Kanal 2"
    // because '1' is less than '2'.
    QCOMPARE(range.keys(), (QStringList{QStringLiteral("Kanal 1"), QStringLiteral("Kanal 10"),
                                        QStringLiteral("Kanal 2")}));
}

void tst_AiLinkageRules::linkageReaders()
{
    const LinkageRange range = parseLinkageRange(rulesJson(R"({"data":{"channel_info":{"items":{
        "CH1":{"items":{"buzzer":{"items":["0","30","90"]},"record_channel":{"items":{"items":["CH1","CH2"]}},
                        "future_key":{"x":1}}}}}}})"));
    // A key the rules do not know, here "future_key", stays in the range, whereas the Get reader
    // further down drops unknown keys.
    QCOMPARE(range.value(QStringLiteral("Kanal 1")).keys(),
             (QStringList{QStringLiteral("buzzer"), QStringLiteral("future_key"), QStringLiteral("record_channel")}));
    // The choices of "record_channel" sit one "items" level deeper than those of "buzzer", and
    // offeredItems has to find them there.
    QCOMPARE(offeredItems(range.value(QStringLiteral("Kanal 1")).value(QStringLiteral("record_channel"))),
             (QStringList{QStringLiteral("CH1"), QStringLiteral("CH2")}));
    QVERIFY(parseLinkageRange(QJsonObject()).isEmpty());

    // CH1 mixes correct values with values of the wrong JSON type. CH2 gives a reason and must
    // disappear, while the empty reason of CH1 does not exclude it.
    const LinkageValues values = parseLinkageGet(rulesJson(R"({"data":{"channel_info":{
        "CH1":{"buzzer":90,"latch_time":"10","record_enable":"yes","show_message":true,
               "record_channel":"CH1","alarm_out":["Local->1"],"reason":"","unknown":5},
        "CH2":{"buzzer":"30","reason":"not supported"},
        "CH3":{"send_email":true}}}})"));
    QCOMPARE(values.keys(), (QStringList{QStringLiteral("Kanal 1"), QStringLiteral("Kanal 3")}));
    const QVariantMap ch1 = values.value(QStringLiteral("Kanal 1"));
    // A value of the wrong type becomes the empty value of the expected type and is not converted:
    // the number 90 gives an empty string, "yes" gives false and the single text "CH1" gives an
    // empty list.
    QCOMPARE(ch1.value(QStringLiteral("buzzer")), QVariant(QString()));
    QCOMPARE(ch1.value(QStringLiteral("latch_time")), QVariant(QStringLiteral("10")));
    QCOMPARE(ch1.value(QStringLiteral("record_enable")), QVariant(false));
    QCOMPARE(ch1.value(QStringLiteral("show_message")), QVariant(true));
    QCOMPARE(ch1.value(QStringLiteral("record_channel")), QVariant(QVariantList()));
    QVERIFY(!ch1.contains(QStringLiteral("unknown")));
    QVERIFY(!ch1.contains(QStringLiteral("reason")));
    // Keys the reply lacks stay absent, so they are never sent.
    QVERIFY(!ch1.contains(QStringLiteral("send_email")));
}

void tst_AiLinkageRules::linkageSetBody()
{
    // The values come from the Get reader, so this covers the whole way from a reply to the body
    // sent back, including the return from page names such as "Kanal 2" to device keys.
    LinkageValues values = parseLinkageGet(rulesJson(R"({"data":{"channel_info":{
        "CH2":{"buzzer":"30","record_channel":["CH1","CH3"],"full_screen":true,"alarm_type":"NO Mask"},
        "CH10":{"alarm_out":["Local->1","CH3->1"]},
        "CH1":{"send_email":false},
        "CH4":{"buzzer":"0","reason":"offline"}}}})"));
    // Qualified for the same reason as timeLabel: the slot has the name of the function it tests.
    const QJsonObject body = AiLinkageRules::linkageSetBody(values);
    QCOMPARE(body.value(QStringLiteral("version")).toString(), QStringLiteral("1.0"));
    const QJsonObject data = body.value(QStringLiteral("data")).toObject();
    QCOMPARE(data.value(QStringLiteral("page_type")).toString(), QStringLiteral("AlarmConfig"));
    const QJsonObject channels = data.value(QStringLiteral("channel_info")).toObject();
    // CH4 is missing because its reason made the reader skip it. QJsonObject keeps its keys sorted
    // as text, hence CH10 before CH2.
    QCOMPARE(channels.keys(), (QStringList{QStringLiteral("CH1"), QStringLiteral("CH10"), QStringLiteral("CH2")}));
    // The body of CH1 gains a "chn_index" naming the channel itself. Comparing whole objects also
    // shows that CH10 and CH2 do not get one.
    QCOMPARE(channels.value(QStringLiteral("CH1")).toObject(),
             rulesJson(R"({"send_email":false,"chn_index":"CH1"})"));
    QCOMPARE(channels.value(QStringLiteral("CH10")).toObject(),
             rulesJson(R"({"alarm_out":["Local->1","CH3->1"]})"));
    QCOMPARE(channels.value(QStringLiteral("CH2")).toObject(),
             rulesJson(R"({"buzzer":"30","record_channel":["CH1","CH3"],"full_screen":true,"alarm_type":"NO Mask"})"));
}

void tst_AiLinkageRules::copyChannel()
{
    // The two channels have different keys, so a copy that merged instead of replacing would leave
    // "latch_time" behind in channel 2.
    LinkageRange range = parseLinkageRange(rulesJson(R"({"data":{"channel_info":{"items":{
        "CH1":{"items":{"buzzer":{"items":["0","90"]}}},"CH2":{"items":{"latch_time":{"items":["5"]}}}}}}})"));
    LinkageValues values = parseLinkageGet(rulesJson(R"({"data":{"channel_info":{
        "CH1":{"buzzer":"90"},"CH2":{"latch_time":"5"}}}})"));
    const QString ch1 = QStringLiteral("Kanal 1");
    const QStringList targets{QStringLiteral("Kanal 2"), QStringLiteral("Kanal 3")};
    // An empty source or an empty target list must change nothing. The size stays at 2, so "Kanal
    // 3" has not been created yet.
    copyLinkageChannel(range, values, QString(), targets);
    copyLinkageChannel(range, values, ch1, QStringList());
    QCOMPARE(values.size(), 2);
    copyLinkageChannel(range, values, ch1, targets);
    for (const QString &target : targets) {
        // Range and values have to be copied together, so that the target offers the choices its
        // copied values come from. "Kanal 3" did not exist before and is created by the copy.
        QCOMPARE(range.value(target), range.value(ch1));
        QCOMPARE(values.value(target), values.value(ch1));
    }
}

void tst_AiLinkageRules::attendanceDaysAndModes()
{
    const QMap<QString, QString> codes = dayCodes();
    QCOMPARE(codes.size(), 7);
    QCOMPARE(codes.value(QStringLiteral("Mo")), QStringLiteral("Mon."));
    QCOMPARE(codes.value(QStringLiteral("So")), QStringLiteral("Sun."));
    // The page lists the week from Monday, although the word ids begin with Sunday at 1325.
    QCOMPARE(weekdayTexts(), (QStringList{QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                                          QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                          QStringLiteral("So")}));
    QCOMPARE(weekTextOfCode(QStringLiteral("Wed.")), QStringLiteral("Mi"));
    // Unknown days fall back to Sunday in both directions. An unknown mode gives an empty text
    // instead, as "Hourly" shows below.
    QCOMPARE(weekTextOfCode(QStringLiteral("Xyz")), QStringLiteral("So"));
    QCOMPARE(weekCodeOfText(QStringLiteral("Fr")), QStringLiteral("Fri."));
    QCOMPARE(weekCodeOfText(QStringLiteral("nothing")), QStringLiteral("Sun."));
    QCOMPARE(modeText(QStringLiteral("Week")), QStringLiteral("Weekly"));
    QCOMPARE(modeText(QStringLiteral("Hourly")), QString());
    QCOMPARE(modeValue(QStringLiteral("Daily")), QStringLiteral("Day"));
    QCOMPARE(modeValue(QStringLiteral("Weekly")), QStringLiteral("Week"));
    QCOMPARE(modeValue(QStringLiteral("Monthly")), QStringLiteral("Month"));
    // The grid has eight columns counted from 0: 9 is 1 * 8 + 1, so row 1 and column 1, while 7 is
    // still the last column of the first row.
    QCOMPARE(gridRow(9), 1);
    QCOMPARE(gridColumn(9), 1);
    QCOMPARE(gridColumn(7), 7);
}

void tst_AiLinkageRules::attendanceReadersAndBody()
{
    const AttendanceRange range = parseAttendanceRange(rulesJson(R"({"data":{"fd_atd_info":{"items":{
        "channel":{"items":{"items":["CH1","CH2","CH3"]}},"mode":{}}}}})"));
    // "mode" offers nothing, yet its key stays in the range.
    QCOMPARE(range.keys(), (QStringList{QStringLiteral("channel"), QStringLiteral("mode")}));
    QCOMPARE(offeredItems(range.value(QStringLiteral("channel"))).size(), 3);

    const QVariantMap values = parseAttendanceGet(rulesJson(R"({"data":{"fd_atd_info":{
        "enable":"on","mode":"Week","mode_week":"Wed.","on_duty_time":7,
        "working_days":["Mon.","Fri."],"group":"1","extra":true}}})"));
    // The same type rule as for linkage: "on" is not a boolean, 7 is not a string and "1" is not a
    // list, so each becomes the empty value of its type.
    QCOMPARE(values.value(QStringLiteral("enable")), QVariant(false));
    QCOMPARE(values.value(QStringLiteral("on_duty_time")), QVariant(QString()));
    QCOMPARE(values.value(QStringLiteral("group")), QVariant(QVariantList()));
    QVERIFY(!values.contains(QStringLiteral("extra")));
    // The reply has no "channel", and the reader adds no default for it, so the body below has
    // none either.
    QVERIFY(!values.contains(QStringLiteral("channel")));

    const QJsonObject body = attendanceSetBody(values);
    // The body is built from the values as read, so the replaced ones go out as false, "" and [].
    // Comparing the whole object rules out additional keys.
    QCOMPARE(body, rulesJson(R"({"version":"1.0","data":{"fd_atd_info":{
        "enable":false,"mode":"Week","mode_week":"Wed.","on_duty_time":"",
        "working_days":["Mon.","Fri."],"group":[]}}})"));
}

// Starts a QCoreApplication without a GUI, which is enough because no widget is created. The moc
// include that follows is needed for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_AiLinkageRules)
#include "tst_ailinkagerules.moc"
