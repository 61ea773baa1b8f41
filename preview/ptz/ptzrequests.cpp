#include "preview/ptz/ptzrequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace PtzRequests {

namespace {

const char controlPath[] = "/API/PreviewChannel/PTZ/Control";

QString startStop(bool start)
{
    return start ? QStringLiteral("start") : QStringLiteral("stop");
}

QString httpState(bool start)
{
    return start ? QStringLiteral("Start") : QStringLiteral("Stop");
}

// The lens part of the preset and cruise bodies: the device ignores it there,
// but expects the keys.
void addNeutralLens(QJsonObject &data)
{
    data.insert(QStringLiteral("zoom_step"), 1);
    data.insert(QStringLiteral("zoom_slider"), 50);
    data.insert(QStringLiteral("focus_step"), 1);
    data.insert(QStringLiteral("focus_slider"), 50);
}

HttpPost controlPost(const QJsonObject &data, int index)
{
    return HttpPost{QString::fromLatin1(controlPath), envelope(data), index};
}

} // namespace

QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

QString compactText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString operationWord(int code)
{
    static const char *const words[] = {"restore",    "up",        "up right",  "right",      "down right",
                                        "auto scan",  "down",      "down left", "left",       "up left",
                                        "zoom in",    "zoom out",  "focus near", "focus far", "iris open",
                                        "iris close", "",          "",          "",           "auto focus",
                                        "refresh",    "zoom position", "focus position"};
    if (code < 0 || code >= int(sizeof words / sizeof words[0]))
        return QString();
    return QString::fromLatin1(words[code]);
}

QJsonObject sdkNormal(int channelNo, int code, bool start, int speed)
{
    return QJsonObject{{QStringLiteral("ptz type"), QStringLiteral("normal")},
                       {QStringLiteral("channel"), channelNo},
                       {QStringLiteral("operation"), operationWord(code)},
                       {QStringLiteral("flag"), startStop(start)},
                       {QStringLiteral("speed"), speed}};
}

HttpPost httpNormal(const QString &channelName, bool start, int speed, const QString &cmd, const LensValues &lens,
                    bool ptzPanelShown)
{
    const bool refresh = cmd == QLatin1String("Ptz_Btn_Refresh");
    QJsonObject data{{QStringLiteral("zoom_step"), lens.zoomStep},
                     {QStringLiteral("zoom_slider"), lens.zoomPosition},
                     {QStringLiteral("focus_step"), lens.focusStep},
                     {QStringLiteral("focus_slider"), lens.focusPosition},
                     {QStringLiteral("speed"), speed},
                     {QStringLiteral("channel"), channelName},
                     {QStringLiteral("cmd"), cmd}};
    if (!refresh)
        data.insert(QStringLiteral("state"), httpState(start));
    if (ptzPanelShown)
        return controlPost(data, ControlIndex);

    // The lens panel stands in the PTZ panel's place: only lens commands go out.
    if (refresh)
        return HttpPost{QStringLiteral("/API/PreviewChannel/PTZ/Get"),
                        envelope(QJsonObject{{QStringLiteral("channel"), channelName}}), LensRefreshIndex};
    static const QStringList steps{QStringLiteral("Ptz_Cmd_ZoomMinus"), QStringLiteral("Ptz_Cmd_ZoomAdd"),
                                   QStringLiteral("Ptz_Cmd_FocusMinus"), QStringLiteral("Ptz_Cmd_FocusAdd")};
    if (steps.contains(cmd))
        return controlPost(data, start ? LensStepStartIndex : LensStepStopIndex);
    static const QStringList commands{QStringLiteral("Ptz_Btn_Default"), QStringLiteral("Ptz_Btn_AutoFocus"),
                                      QStringLiteral("Ptz_Zoom_Position"), QStringLiteral("Ptz_Focus_Position")};
    if (commands.contains(cmd))
        return controlPost(data, LensCommandIndex);
    return HttpPost();
}

QString presetOperation(int type)
{
    switch (type) {
    case PresetSet:
        return QStringLiteral("set");
    case PresetClear:
        return QStringLiteral("clear");
    case PresetCall:
        return QStringLiteral("call");
    default:
        return QString();
    }
}

QString presetCommand(int type)
{
    switch (type) {
    case PresetSet:
        return QStringLiteral("Ptz_Cmd_AddPreset");
    case PresetClear:
        return QStringLiteral("Ptz_Cmd_ClearPreset");
    case PresetCall:
        return QStringLiteral("Ptz_Cmd_CallPreset");
    default:
        return QString();
    }
}

QJsonObject sdkPreset(int channelNo, int type, int row, int time)
{
    return QJsonObject{{QStringLiteral("time"), time},
                       {QStringLiteral("ptz type"), QStringLiteral("preset")},
                       {QStringLiteral("channel"), channelNo},
                       {QStringLiteral("operation"), presetOperation(type)},
                       {QStringLiteral("index"), row}};
}

HttpPost httpPreset(const QString &channelName, int type, int row, int time, int speed)
{
    QJsonObject data{{QStringLiteral("channel"), channelName},
                     {QStringLiteral("cmd"), presetCommand(type)},
                     {QStringLiteral("speed"), speed},
                     {QStringLiteral("preset_point_index"), row + 1},
                     {QStringLiteral("preset_point_time"), time}};
    addNeutralLens(data);
    return controlPost(data, ControlIndex);
}

QJsonObject sdkCruise(int channelNo, bool start, int speed, int intervals, bool ipc, const QList<int> &presetNumbers,
                      int presetCount)
{
    QJsonObject cruise{{QStringLiteral("flag"), startStop(start)},
                       {QStringLiteral("channel"), channelNo},
                       {QStringLiteral("line speed"), speed},
                       {QStringLiteral("time"), intervals},
                       {QStringLiteral("ptz type"), QStringLiteral("cruise")},
                       {QStringLiteral("no"), 1}};
    if (ipc) {
        cruise.insert(QStringLiteral("ptz type"), QStringLiteral("ptzcruise"));
        QJsonArray presets;
        for (int number : presetNumbers)
            presets.append(number);
        cruise.insert(QStringLiteral("Ppsarray"), presets);
        cruise.insert(QStringLiteral("PpCount"), presetCount);
    }
    return cruise;
}

HttpPost httpCruise(const QString &channelName, bool start, int speed)
{
    QJsonObject data{{QStringLiteral("channel"), channelName},
                     {QStringLiteral("cmd"), QStringLiteral("Ptz_Cmd_Cruise")},
                     {QStringLiteral("speed"), speed},
                     {QStringLiteral("state"), httpState(start)}};
    addNeutralLens(data);
    return controlPost(data, ControlIndex);
}

int sdkFailureTextId(int result)
{
    switch (result) {
    case -18:
        return 183;
    case -12:
        return 2172;
    default:
        return 2175;
    }
}

QJsonObject vendorSdkCapabilities()
{
    const QJsonObject offered{{QStringLiteral("show"), true}};
    return QJsonObject{{QStringLiteral("ptz_direction_control"), offered},
                       {QStringLiteral("zoom_minus_add"), offered},
                       {QStringLiteral("focus_minus_add"), offered},
                       {QStringLiteral("iris_minus_add"), offered},
                       {QStringLiteral("speed"), QJsonObject{{QStringLiteral("min"), 0}, {QStringLiteral("max"), 100}}},
                       {QStringLiteral("preset_point"), offered}};
}

QString coaxCommand(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Coax_Cmd_Up");
    case 3:
        return QStringLiteral("Coax_Cmd_Right");
    case 5:
        return QStringLiteral("Coax_Cmd_Menu");
    case 6:
        return QStringLiteral("Coax_Cmd_Down");
    case 8:
        return QStringLiteral("Coax_Cmd_Left");
    default:
        return QString();
    }
}

HttpPost httpCoax(const QString &channelName, int code, const QString &protocol)
{
    const QString command = coaxCommand(code);
    if (command.isEmpty())
        return HttpPost();
    return controlPost(QJsonObject{{QStringLiteral("channel"), channelName},
                                   {QStringLiteral("utc_cmd"), command},
                                   {QStringLiteral("utc_protocol"), protocol}},
                       ControlIndex);
}

HttpPost lensProgress(const QString &command)
{
    int index = LensCommandIndex;
    if (command == QLatin1String("Ptz_Btn_Refresh"))
        index = LensRefreshIndex;
    else if (command == QLatin1String("Ptz_Cmd_AddMinus_Focus"))
        index = LensStepProgressIndex;
    const QJsonObject body{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), QJsonArray()}};
    return HttpPost{QStringLiteral("/API/PreviewChannel/PTZ/Control/Progress"), body, index};
}

bool replySucceeded(const QJsonObject &reply, int error)
{
    return error == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success");
}

bool replyDataEmpty(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QLatin1String("data"));
    if (data.isObject())
        return data.toObject().isEmpty();
    if (data.isArray())
        return data.toArray().isEmpty();
    return true;
}

ReplyAction replyAction(int index, const QJsonObject &reply, int error)
{
    switch (index) {
    case RangeIndex:
        return ReplyAction::RangeReply;
    case FloodlightGetIndex:
        return ReplyAction::FloodlightReply;
    case LensRefreshIndex:
        return ReplyAction::RefreshReply;
    case LensStepStopIndex:
        if (!replySucceeded(reply, error))
            return ReplyAction::StopPolling;
        return replyDataEmpty(reply) ? ReplyAction::StartStepPolling : ReplyAction::Ignore;
    case LensStepProgressIndex:
    case LensCommandIndex:
        return replySucceeded(reply, error) ? ReplyAction::ApplyData : ReplyAction::StopPolling;
    default:
        return ReplyAction::Ignore;
    }
}

} // namespace PtzRequests
