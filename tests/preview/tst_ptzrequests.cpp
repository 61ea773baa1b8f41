/*
 * Calls the request builders with fixed arguments and compares the JSON they return, with no
 * network or widget involved. Most bodies are compared as whole objects, so a surplus key fails
 * just as a lost one does. The HTTP builders also return an index that names the kind of request,
 * and the reply tests feed the same numbers back to choose an action. For a lens step, 127 is the
 * stop, an empty successful reply to it starts polling, and 128 is the poll whose data is applied.
 * The tests share no state and can run in any order.
 */
#include "model/ktchanneldata.h"
#include "preview/ptz/ptzrequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// The bodies of the live page's PTZ and lens requests on both roads, the
// preset bookkeeping of a channel and what the page does with each reply.
class tst_PtzRequests : public QObject
{
    Q_OBJECT

private slots:
    void sdkNormalCommand_data();
    void sdkNormalCommand();
    void httpNormalCommand_data();
    void httpNormalCommand();
    void presetBodies_data();
    void presetBodies();
    void cruiseBodies();
    void coaxCommands_data();
    void coaxCommands();
    void presetBookkeeping();
    void lensProgressIndex_data();
    void lensProgressIndex();
    void replyDispatch_data();
    void replyDispatch();
};

namespace PtzRequestsTest {

// Text that does not parse gives an empty object and no error, so a typing mistake in a literal
// would look like an empty reply.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace PtzRequestsTest

void tst_PtzRequests::sdkNormalCommand_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("flag");

    // The codes index a table of words that ends at 22. A code without a word, such as 17, 23 or
    // -1, still produces a body with its flag, but with an empty operation.
    QTest::newRow("restore") << 0 << true << "restore" << "start";
    QTest::newRow("up right start") << 2 << true << "up right" << "start";
    QTest::newRow("up right stop") << 2 << false << "up right" << "stop";
    QTest::newRow("auto scan") << 5 << true << "auto scan" << "start";
    QTest::newRow("iris close") << 15 << false << "iris close" << "stop";
    QTest::newRow("preset codes carry no word") << 17 << true << "" << "start";
    QTest::newRow("auto focus") << 19 << true << "auto focus" << "start";
    QTest::newRow("focus position") << 22 << false << "focus position" << "stop";
    QTest::newRow("past the table") << 23 << true << "" << "start";
    QTest::newRow("negative") << -1 << true << "" << "start";
}

void tst_PtzRequests::sdkNormalCommand()
{
    QFETCH(int, code);
    QFETCH(bool, start);
    QFETCH(QString, operation);
    QFETCH(QString, flag);

    const QJsonObject body = PtzRequests::sdkNormal(3, code, start, 6);
    // The channel is a number here, while the HTTP builders take a name such as "CH2". The extra
    // parentheses around the expected object stop the macro from splitting it at its commas; key
    // order does not matter in the comparison.
    QCOMPARE(body, (QJsonObject{{"ptz type", "normal"}, {"channel", 3}, {"operation", operation}, {"flag", flag},
                                {"speed", 6}}));
}

void tst_PtzRequests::httpNormalCommand_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("ptzShown");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("state"); // empty: no "state" key

    const QString control = QStringLiteral("/API/PreviewChannel/PTZ/Control");
    // With the PTZ panel shown, these commands all go out as index 97. With the lens panel, the
    // index depends on the command: 125 for refresh, 126 and 127 for the start and stop of a step,
    // and 129 for position, auto focus and restore.
    QTest::newRow("disc press, PTZ panel") << "Ptz_Cmd_Up" << true << true << control << 97 << "Start";
    QTest::newRow("disc release, PTZ panel") << "Ptz_Cmd_Up" << false << true << control << 97 << "Stop";
    QTest::newRow("refresh, PTZ panel: no state") << "Ptz_Btn_Refresh" << true << true << control << 97 << "";
    QTest::newRow("refresh, lens panel: Get")
        << "Ptz_Btn_Refresh" << true << false << "/API/PreviewChannel/PTZ/Get" << 125 << "";
    QTest::newRow("zoom step start") << "Ptz_Cmd_ZoomAdd" << true << false << control << 126 << "Start";
    QTest::newRow("zoom step stop") << "Ptz_Cmd_ZoomMinus" << false << false << control << 127 << "Stop";
    QTest::newRow("focus step stop") << "Ptz_Cmd_FocusAdd" << false << false << control << 127 << "Stop";
    QTest::newRow("position") << "Ptz_Zoom_Position" << false << false << control << 129 << "Stop";
    QTest::newRow("auto focus") << "Ptz_Btn_AutoFocus" << true << false << control << 129 << "Start";
    QTest::newRow("restore") << "Ptz_Btn_Default" << true << false << control << 129 << "Start";
    // Commands that the lens panel does not offer give index 0 and an empty path, which means
    // there is nothing to send.
    QTest::newRow("direction, lens panel: nothing") << "Ptz_Cmd_Left" << true << false << "" << 0 << "";
    QTest::newRow("iris, lens panel: nothing") << "Ptz_Cmd_IrisAdd" << true << false << "" << 0 << "";
    QTest::newRow("auto scan, lens panel: nothing") << "Ptz_Cmd_CircleCenter" << true << false << "" << 0 << "";
}

void tst_PtzRequests::httpNormalCommand()
{
    QFETCH(QString, cmd);
    QFETCH(bool, start);
    QFETCH(bool, ptzShown);
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(QString, state);

    // The four values differ, so two swapped fields cannot go unnoticed: zoom step 5, zoom slider
    // 70, focus step 20, focus slider 30.
    const LensValues lens{5, 70, 20, 30};
    const PtzRequests::HttpPost post = PtzRequests::httpNormal(QStringLiteral("IP_CH2"), start, 4, cmd, lens, ptzShown);
    QCOMPARE(post.index, index);
    QCOMPARE(post.path, path);
    // With nothing to send there is no body to check.
    if (index == 0)
        return;
    QCOMPARE(post.body.value("version").toString(), QStringLiteral("1.0"));
    const QJsonObject data = post.body.value("data").toObject();
    // Reading the current lens values needs the channel alone, without speed, command or slider
    // values.
    if (index == 125) {
        QCOMPARE(data, (QJsonObject{{"channel", "IP_CH2"}}));
        return;
    }
    QJsonObject expected{{"zoom_step", 5}, {"zoom_slider", 70}, {"focus_step", 20}, {"focus_slider", 30},
                         {"speed", 4},     {"channel", "IP_CH2"}, {"cmd", cmd}};
    // An empty state in the row means the key must be absent. A body holding "state" with an empty
    // string would fail the comparison.
    if (!state.isEmpty())
        expected.insert("state", state);
    QCOMPARE(data, expected);
}

void tst_PtzRequests::presetBodies_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("cmd");

    // 16, 17 and 18 are the preset operations. 19 lies just past them and is auto focus among the
    // normal commands, so both lookups must return empty text for it.
    QTest::newRow("set") << 16 << "set" << "Ptz_Cmd_AddPreset";
    QTest::newRow("clear") << 17 << "clear" << "Ptz_Cmd_ClearPreset";
    QTest::newRow("call") << 18 << "call" << "Ptz_Cmd_CallPreset";
    QTest::newRow("other") << 19 << "" << "";
}

void tst_PtzRequests::presetBodies()
{
    QFETCH(int, type);
    QFETCH(QString, operation);
    QFETCH(QString, cmd);

    QCOMPARE(PtzRequests::presetOperation(type), operation);
    QCOMPARE(PtzRequests::presetCommand(type), cmd);
    // The body builders are tested with preset types alone.
    if (operation.isEmpty())
        return;
    // The SDK road names the row, the HTTP road the preset number (row + 1).
    QCOMPARE(PtzRequests::sdkPreset(1, type, 4, 9),
             (QJsonObject{{"time", 9}, {"ptz type", "preset"}, {"channel", 1}, {"operation", operation}, {"index", 4}}));
    // Row 4 becomes preset_point_index 5, while the SDK body above keeps index 4. A preset has no
    // lens values, so the zoom and focus fields carry the fixed pair 1 and 50.
    const PtzRequests::HttpPost post = PtzRequests::httpPreset(QStringLiteral("CH2"), type, 4, 9, 3);
    QCOMPARE(post.path, QStringLiteral("/API/PreviewChannel/PTZ/Control"));
    QCOMPARE(post.index, 97);
    QCOMPARE(post.body.value("data").toObject(),
             (QJsonObject{{"channel", "CH2"}, {"cmd", cmd}, {"speed", 3}, {"zoom_step", 1}, {"zoom_slider", 50},
                          {"focus_step", 1}, {"focus_slider", 50}, {"preset_point_index", 5},
                          {"preset_point_time", 9}}));
}

void tst_PtzRequests::cruiseBodies()
{
    // The false after the time selects the recorder form. It takes the preset list {3, 1} as an
    // argument, but neither the list nor its count appears in the body.
    const QJsonObject recorder = PtzRequests::sdkCruise(2, true, 5, 12, false, {3, 1}, 2);
    QCOMPARE(recorder, (QJsonObject{{"flag", "start"}, {"channel", 2}, {"line speed", 5}, {"time", 12},
                                    {"ptz type", "cruise"}, {"no", 1}}));
    // A camera lists its presets in the order they were set.
    const QJsonObject camera = PtzRequests::sdkCruise(0, false, 5, 12, true, {3, 1, 7}, 3);
    QCOMPARE(camera.value("ptz type").toString(), QStringLiteral("ptzcruise"));
    QCOMPARE(camera.value("flag").toString(), QStringLiteral("stop"));
    // The order 3, 1, 7 must survive as it is; sorting the list would change the path the camera
    // follows.
    QCOMPARE(camera.value("Ppsarray").toArray(), (QJsonArray{3, 1, 7}));
    QCOMPARE(camera.value("PpCount").toInt(), 3);

    // The HTTP road carries no interval.
    const PtzRequests::HttpPost post = PtzRequests::httpCruise(QStringLiteral("CH1"), false, 6);
    QCOMPARE(post.index, 97);
    QCOMPARE(post.body.value("data").toObject(),
             (QJsonObject{{"channel", "CH1"}, {"cmd", "Ptz_Cmd_Cruise"}, {"speed", 6}, {"zoom_step", 1},
                          {"zoom_slider", 50}, {"focus_step", 1}, {"focus_slider", 50}, {"state", "Stop"}}));
}

void tst_PtzRequests::coaxCommands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("command");

    // The codes are the zone numbers of the direction disc. Just the four straight directions and
    // the centre have a coax command; the diagonals and codes from 10 up have none, and the centre
    // opens the menu where the normal road starts an auto scan.
    QTest::newRow("up") << 1 << "Coax_Cmd_Up";
    QTest::newRow("up right: nothing") << 2 << "";
    QTest::newRow("right") << 3 << "Coax_Cmd_Right";
    QTest::newRow("down right: nothing") << 4 << "";
    QTest::newRow("centre is the menu") << 5 << "Coax_Cmd_Menu";
    QTest::newRow("down") << 6 << "Coax_Cmd_Down";
    QTest::newRow("down left: nothing") << 7 << "";
    QTest::newRow("left") << 8 << "Coax_Cmd_Left";
    QTest::newRow("up left: nothing") << 9 << "";
    QTest::newRow("zoom: nothing") << 10 << "";
}

void tst_PtzRequests::coaxCommands()
{
    QFETCH(int, code);
    QFETCH(QString, command);

    // A code without a command yields a post that is not valid, so callers can test isValid before
    // sending. The protocol text is passed through unchanged.
    const PtzRequests::HttpPost post = PtzRequests::httpCoax(QStringLiteral("CH3"), code, QStringLiteral("HDCVI"));
    QCOMPARE(post.isValid(), !command.isEmpty());
    if (command.isEmpty())
        return;
    QCOMPARE(post.index, 97);
    QCOMPARE(post.body.value("data").toObject(),
             (QJsonObject{{"channel", "CH3"}, {"utc_cmd", command}, {"utc_protocol", "HDCVI"}}));
}

void tst_PtzRequests::presetBookkeeping()
{
    ktChannelData channel;
    // Setting preset 5 twice counts it once and replaces its dwell time.
    QVERIFY(!channel.rememberPtzPreset(5, 10));
    QVERIFY(channel.rememberPtzPreset(5, 20));
    QCOMPARE(channel.ptzPresetCount, 1);
    QCOMPARE(channel.ptzPresetNumbers, (QList<int>{5}));
    // The second argument is the fallback. The stored 20 wins over the 3 passed in.
    QCOMPARE(channel.ptzPresetDwell(5, 3), 20);
    // An unknown preset's call keeps the time passed in.
    QCOMPARE(channel.ptzPresetDwell(6, 3), 3);

    // Clearing an unknown preset changes nothing; a known one leaves the list.
    channel.forgetPtzPreset(9);
    QCOMPARE(channel.ptzPresetCount, 1);
    QVERIFY(!channel.rememberPtzPreset(2, 8));
    QVERIFY(!channel.rememberPtzPreset(7, 8));
    // The list was 5, 2, 7. Removing 5 must keep the others in order, lower the count to 2 and
    // drop the stored time as well, or a later dwell lookup would still find it.
    channel.forgetPtzPreset(5);
    QCOMPARE(channel.ptzPresetCount, 2);
    QCOMPARE(channel.ptzPresetNumbers, (QList<int>{2, 7}));
    QVERIFY(!channel.ptzPresetTimes.contains(5));
    // Set again, it joins the end of the list.
    QVERIFY(!channel.rememberPtzPreset(5, 4));
    // The count and the list must stay in step; code that changes one has to change the other.
    QCOMPARE(channel.ptzPresetNumbers, (QList<int>{2, 7, 5}));
    QCOMPARE(channel.ptzPresetCount, 3);
}

void tst_PtzRequests::lensProgressIndex_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("index");

    // The index sent with a progress request decides how its reply is handled, so the last lens
    // command selects it. Text that is not recognised, including an empty command, falls back to
    // 129.
    QTest::newRow("refresh") << "Ptz_Btn_Refresh" << 125;
    QTest::newRow("step") << "Ptz_Cmd_AddMinus_Focus" << 128;
    QTest::newRow("other") << "other" << 129;
    QTest::newRow("never set") << "" << 129;
}

void tst_PtzRequests::lensProgressIndex()
{
    QFETCH(QString, command);
    QFETCH(int, index);

    const PtzRequests::HttpPost post = PtzRequests::lensProgress(command);
    QCOMPARE(post.index, index);
    QCOMPARE(post.path, QStringLiteral("/API/PreviewChannel/PTZ/Control/Progress"));
    // Comparing the text pins data as an empty array; an empty object would print as braces.
    // QJsonObject keeps its keys sorted, so the output order is stable.
    QCOMPARE(QJsonDocument(post.body).toJson(QJsonDocument::Compact), QByteArray("{\"data\":[],\"version\":\"1.0\"}"));
}

void tst_PtzRequests::replyDispatch_data()
{
    using Action = PtzRequests::ReplyAction;
    using PtzRequestsTest::json;
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("action");

    // The four replies cover success with values, success with an empty data object, success with
    // no data key, and a refusal. They are combined below with an error number, where 0 means the
    // transfer itself went well.
    const QJsonObject ok = json(R"({"result":"success","data":{"zoom_slider":3,"focus_slider":4}})");
    const QJsonObject okEmpty = json(R"({"result":"success","data":{}})");
    const QJsonObject okMissing = json(R"({"result":"success"})");
    const QJsonObject refused = json(R"({"result":"fail","data":{}})");
    // The range reply is handed on even when the result is a failure, so its handler has to check
    // the result.
    QTest::newRow("range") << 96 << refused << 0 << int(Action::RangeReply);
    QTest::newRow("control is not read") << 97 << ok << 0 << int(Action::Ignore);
    QTest::newRow("floodlight") << 123 << ok << 0 << int(Action::FloodlightReply);
    QTest::newRow("floodlight set is not read") << 124 << ok << 0 << int(Action::Ignore);
    QTest::newRow("refresh") << 125 << okEmpty << 0 << int(Action::RefreshReply);
    QTest::newRow("step start is not read") << 126 << refused << 0 << int(Action::Ignore);
    // The reply to a step stop has three outcomes. A failure ends polling, success without values
    // starts it, and success that already carries values is ignored. An absent data key counts the
    // same as an empty one.
    QTest::newRow("step stop failed") << 127 << refused << 0 << int(Action::StopPolling);
    QTest::newRow("step stop not JSON") << 127 << QJsonObject() << 1 << int(Action::StopPolling);
    QTest::newRow("step stop, empty data") << 127 << okEmpty << 0 << int(Action::StartStepPolling);
    QTest::newRow("step stop, no data") << 127 << okMissing << 0 << int(Action::StartStepPolling);
    QTest::newRow("step stop with data") << 127 << ok << 0 << int(Action::Ignore);
    // Steps under way and other lens commands share one rule: a successful reply is applied, while
    // a refusal or a transfer error ends polling.
    QTest::newRow("step progress") << 128 << ok << 0 << int(Action::ApplyData);
    QTest::newRow("step progress timed out") << 128 << QJsonObject() << 2 << int(Action::StopPolling);
    QTest::newRow("lens command") << 129 << ok << 0 << int(Action::ApplyData);
    QTest::newRow("lens command refused") << 129 << refused << 0 << int(Action::StopPolling);
    // The error number outranks the body, so values that came with a failed transfer are not
    // applied.
    QTest::newRow("success text but transport error") << 129 << ok << 1 << int(Action::StopPolling);
}

void tst_PtzRequests::replyDispatch()
{
    QFETCH(int, index);
    QFETCH(QJsonObject, reply);
    QFETCH(int, error);
    QFETCH(int, action);

    // Both sides are plain integers, so a mismatch is reported as enum numbers, not names.
    QCOMPARE(int(PtzRequests::replyAction(index, reply, error)), action);
}

QTEST_MAIN(tst_PtzRequests)
#include "tst_ptzrequests.moc"
