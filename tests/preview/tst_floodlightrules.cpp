// The floodlight, siren and red-blue light bodies of the live page: what a
// Get reply and a pushed alarm tell, the Set body a change makes, and the
// parameter 715 set the buttons ask for.
#include "preview/ptz/floodlightrules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Parses a literal into an object. Malformed text gives an empty object instead of an error, so a
// typo in a literal shows up as missing members in the checks.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class tst_FloodlightRules : public QObject
{
    Q_OBJECT

private slots:
    void getReply_data();
    void getReply();
    void changeKeepsTheReplyAndNamesTheOperation();
    void parameterSet_data();
    void parameterSet();
    void trailingNumber_data();
    void trailingNumber();
    void pushedAlarm_data();
    void pushedAlarm();
};

void tst_FloodlightRules::getReply_data()
{
    // Rows that expect an invalid state leave the values list empty, because getReply() returns
    // before comparing it.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("floodlightAdjustable");
    QTest::addColumn<bool>("sirenAdjustable");
    // The order here must match the list getReply() builds from the state; switches are written as
    // 1 and 0.
    QTest::addColumn<QVector<int>>("values"); // switches (3), floodlight value/min/max, siren value/min/max

    // Null values beside filled ranges: the range alone must not make a light adjustable. The
    // values read 0 while 0..100 and 1..10 are still reported.
    const QByteArray fixed = R"({"result":"success","data":{"channel":"CH1","floodlight_switch":true,
        "audioAlarm_switch":false,"redBlueLight_switch":true,"floodlight_value":null,"audioAlarm_value":null,
        "floodlight_value_range":{"min":0,"max":100},"audioAlarm_value_range":{"min":1,"max":10}}})";
    // The floodlight's minimum is 10 here, so a minimum that was not read, and stayed 0, would
    // fail the comparison.
    const QByteArray adjustable = R"({"result":"success","data":{"floodlight_switch":false,"audioAlarm_switch":true,
        "redBlueLight_switch":false,"floodlight_value":40,"audioAlarm_value":7,
        "floodlight_value_range":{"min":10,"max":90},"audioAlarm_value_range":{"min":1,"max":10}}})";
    QTest::newRow("null values are fixed") << fixed << 0 << true << false << false
                                           << QVector<int>{1, 0, 1, 0, 0, 100, 0, 1, 10};
    QTest::newRow("values make pop-ups") << adjustable << 0 << true << true << true
                                         << QVector<int>{0, 1, 0, 40, 10, 90, 7, 1, 10};
    QTest::newRow("absent values and ranges read 0")
        << QByteArray(R"({"result":"success","data":{"floodlight_switch":true}})") << 0 << true << false << false
        << QVector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0};
    // The body is the one that passes above; the error code 1 by itself has to make the state
    // invalid.
    QTest::newRow("transport error") << adjustable << 1 << false << false << false << QVector<int>();
    QTest::newRow("result not success")
        << QByteArray(R"({"result":"fail","data":{"floodlight_switch":true}})") << 0 << false << false << false
        << QVector<int>();
    // A successful result is not enough: without members in the data there is no state to show.
    QTest::newRow("empty data") << QByteArray(R"({"result":"success","data":{}})") << 0 << false << false << false
                                << QVector<int>();
    QTest::newRow("no data") << QByteArray(R"({"result":"success"})") << 0 << false << false << false
                             << QVector<int>();
}

void tst_FloodlightRules::getReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, error);
    QFETCH(bool, valid);
    QFETCH(bool, floodlightAdjustable);
    QFETCH(bool, sirenAdjustable);
    QFETCH(QVector<int>, values);

    const FloodlightRules::LightState state =
        FloodlightRules::readGetReply(QJsonDocument::fromJson(reply).object(), error);
    QCOMPARE(state.valid, valid);
    // An invalid state promises nothing about its other fields, so they are not compared.
    if (!valid)
        return;
    QCOMPARE(state.floodlightAdjustable, floodlightAdjustable);
    QCOMPARE(state.sirenAdjustable, sirenAdjustable);
    // The switches turn into 1 or 0 on entering the integer list, which lets one comparison cover
    // switches, values and ranges.
    const QVector<int> read{state.floodlightOn, state.sirenOn, state.redBlueOn,
                            state.floodlightValue, state.floodlightMin, state.floodlightMax,
                            state.sirenValue, state.sirenMin, state.sirenMax};
    QCOMPARE(read, values);
}

void tst_FloodlightRules::changeKeepsTheReplyAndNamesTheOperation()
{
    // The cached reply has no operation_type, so finding one afterwards shows that withDataValue()
    // added it.
    const QJsonObject cached = object(R"({"result":"success","data":{"channel":"CH3","floodlight_switch":false,
        "audioAlarm_switch":false,"floodlight_value":null}})");
    const QJsonObject floodlight =
        FloodlightRules::withDataValue(cached, QStringLiteral("floodlight_switch"), true, QStringLiteral("Floodlight"));
    QCOMPARE(floodlight.value("result").toString(), QStringLiteral("success"));
    const QJsonObject data = floodlight.value("data").toObject();
    QCOMPARE(data.value("channel").toString(), QStringLiteral("CH3"));
    QCOMPARE(data.value("floodlight_switch").toBool(), true);
    QCOMPARE(data.value("operation_type").toString(), QStringLiteral("Floodlight"));
    // A member that had been dropped would read as undefined, for which isNull() is false. This
    // therefore checks that the null is still there, not merely that no number is.
    QVERIFY(data.value("floodlight_value").isNull());

    // The red-blue light names no operation: the one before stays.
    const QJsonObject redBlue =
        FloodlightRules::withDataValue(floodlight, QStringLiteral("redBlueLight_switch"), true, QString());
    // The change starts from the floodlight's result, not from the cached reply, so there is an
    // earlier operation for the empty name to leave alone.
    QCOMPARE(redBlue.value("data").toObject().value("operation_type").toString(), QStringLiteral("Floodlight"));
    QVERIFY(FloodlightRules::dataSwitch(redBlue, QStringLiteral("redBlueLight_switch")));
    // A missing data object reads as switched off.
    QVERIFY(!FloodlightRules::dataSwitch(QJsonObject(), QStringLiteral("floodlight_switch")));
}

void tst_FloodlightRules::parameterSet_data()
{
    QTest::addColumn<bool>("floodlight");
    QTest::addColumn<bool>("siren");
    QTest::addColumn<bool>("redBlue");
    QTest::addColumn<int>("operButton");

    // The reply carried "OperBtn" 9.
    QTest::newRow("nothing checked keeps the reply's button") << false << false << false << 9;
    // The floodlight and the red-blue light share button 2; the siren has 1.
    QTest::newRow("floodlight") << true << false << false << 2;
    QTest::newRow("red-blue light") << false << false << true << 2;
    QTest::newRow("siren") << false << true << false << 1;
    // Floodlight alone would give 2 and siren alone 1; with both the result is 1, while both
    // switches are still set in the body.
    QTest::newRow("floodlight and siren: the siren wins") << true << true << false << 1;
}

void tst_FloodlightRules::parameterSet()
{
    QFETCH(bool, floodlight);
    QFETCH(bool, siren);
    QFETCH(bool, redBlue);
    QFETCH(int, operButton);

    // The three switches start at 1, so a row that leaves one unchecked proves a 0 is written over
    // it. OperBtn 9 is neither of the values the buttons write, which makes an untouched one
    // recognisable.
    const QJsonObject reply = object(R"({"chn":0,"FloodLightMode":1,"FloodLightValue":50,"AudioAlarmSwitch":1,
        "RedBlueLightSwitch":1,"OperBtn":9,"LineOutVolume":3})");
    const QJsonObject set = FloodlightRules::parameterSet(reply, floodlight, siren, redBlue);
    QCOMPARE(set.value("FloodLightMode").toInt(), floodlight ? 1 : 0);
    QCOMPARE(set.value("AudioAlarmSwitch").toInt(), siren ? 1 : 0);
    QCOMPARE(set.value("RedBlueLightSwitch").toInt(), redBlue ? 1 : 0);
    QCOMPARE(set.value("OperBtn").toInt(), operButton);
    // Members the buttons do not touch go back as the device sent them.
    QCOMPARE(set.value("FloodLightValue").toInt(), 50);
    QCOMPARE(set.value("LineOutVolume").toInt(), 3);

    // Reading the set back must return the flags it was made from, so the writer and the reader
    // agree on member names and on what counts as on.
    const FloodlightRules::ParameterSwitches read = FloodlightRules::parameterSwitches(set);
    QCOMPARE(read.floodlight, floodlight);
    QCOMPARE(read.siren, siren);
    QCOMPARE(read.redBlue, redBlue);
}

void tst_FloodlightRules::trailingNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("recorder channel") << "CH12" << 12;
    // What stands before the final digits does not matter, underscore included.
    QTest::newRow("IP channel") << "IP_CH2" << 2;
    QTest::newRow("leading zeros") << "CH007" << 7;
    QTest::newRow("no digits") << "CH" << -1;
    QTest::newRow("empty") << "" << -1;
    // The digits must reach the end of the name: in CH1a the letter after the 1 leaves no trailing
    // number.
    QTest::newRow("digits inside only") << "CH1a" << -1;
    // 12345678901 does not fit a 32-bit int, whose largest value is 2147483647; the answer must be
    // -1 and not a wrapped number.
    QTest::newRow("beyond any channel") << "CH12345678901" << -1;
}

void tst_FloodlightRules::trailingNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(FloodlightRules::trailingNumber(name), number);
}

void tst_FloodlightRules::pushedAlarm_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<int>("channelNumber"); // -1: nothing to apply

    const char *light = R"("Floodlight_AudioAlarm":{"floodlight_switch":true,"audioAlarm_switch":false,
        "redBlueLight_switch":true,"floodlight_value":70,"audioAlarm_value":3})";
    // Wraps the shared light object in the nested lists of a pushed alarm, so the rows built with
    // it differ in the channel name alone.
    const auto alarm = [light](const char *channel) {
        return QByteArray(R"({"result":"success","data":{"alarm_list":[{"channel_alarm":[{"channel":")") + channel
               + "\"," + light + "}]}]}}";
    };
    // Names count from 1 and channel numbers from 0, so the trailing 12 becomes 11.
    QTest::newRow("CH12 is channel 11") << alarm("CH12") << 11;
    QTest::newRow("IP_CH2 is channel 1") << alarm("IP_CH2") << 1;
    QTest::newRow("a name without a number") << alarm("Gate") << -1;
    // CH0 does have a trailing number, but one less than 0 is no channel, so the push is refused.
    QTest::newRow("CH0 names no channel") << alarm("CH0") << -1;
    QTest::newRow("result not success")
        << QByteArray(alarm("CH1")).replace("\"success\"", "\"fail\"") << -1;
    // The lists can be empty at either level, and reading the first entry must cope with both.
    QTest::newRow("empty alarm list") << QByteArray(R"({"result":"success","data":{"alarm_list":[]}})") << -1;
    QTest::newRow("empty channel list")
        << QByteArray(R"({"result":"success","data":{"alarm_list":[{"channel_alarm":[]}]}})") << -1;
    QTest::newRow("empty light object")
        << QByteArray(R"({"result":"success","data":{"alarm_list":[{"channel_alarm":[{"channel":"CH1",
               "Floodlight_AudioAlarm":{}}]}]}})")
        << -1;
}

void tst_FloodlightRules::pushedAlarm()
{
    QFETCH(QByteArray, info);
    QFETCH(int, channelNumber);

    const FloodlightRules::PushedLight pushed =
        FloodlightRules::readPushedAlarm(QJsonDocument::fromJson(info).object());
    // The expected channel number doubles as the expected validity: -1 stands for a push that must
    // be ignored.
    QCOMPARE(pushed.valid, channelNumber >= 0);
    if (!pushed.valid)
        return;
    QCOMPARE(pushed.channelNumber, channelNumber);
    // The valid rows carry the same light object, so these expectations are fixed instead of being
    // columns.
    QVERIFY(pushed.floodlightOn);
    QVERIFY(!pushed.sirenOn);
    QVERIFY(pushed.redBlueOn);
    QCOMPARE(pushed.floodlightValue, 70);
    QCOMPARE(pushed.sirenValue, 3);
}

// The rules work on JSON alone, so no GUI application or display is needed.
QTEST_GUILESS_MAIN(tst_FloodlightRules)
#include "tst_floodlightrules.moc"
