#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The lens panel's current zoom and focus steps and slider positions, which
// every HTTP control request of the live page carries.
struct LensValues
{
    int zoomStep = 1;
    int zoomPosition = 50;
    int focusStep = 1;
    int focusPosition = 50;
};

// The bodies of the live page's PTZ and lens requests on both roads: the
// JSON text handed to the device object's PTZ control (SDK road) and the
// posts to the device's "/API/PreviewChannel/PTZ/" paths (HTTP road). Plain
// values in, plain values out, so both tables are checked without a device.
namespace PtzRequests {

// HTTP request indexes of the live page's PTZ and lens requests.
enum HttpIndex {
    RangeIndex = 96,
    ControlIndex = 97,
    FloodlightGetIndex = 123,
    LensRefreshIndex = 125,
    LensStepStartIndex = 126,
    LensStepStopIndex = 127,
    LensStepProgressIndex = 128,
    LensCommandIndex = 129,
};

// Preset operations of ptzPresetRes.
enum PresetType { PresetSet = 16, PresetClear = 17, PresetCall = 18 };

// Seconds every HTTP request of these panels may wait for its reply.
constexpr int HttpTimeoutSeconds = 20;

struct HttpPost
{
    QString path;
    QJsonObject body;
    int index = 0;
    bool isValid() const { return index != 0; }
};

// {"version": "1.0", "data": data}
QJsonObject envelope(const QJsonObject &data);
QString compactText(const QJsonObject &object);

// The operation word of a PTZ command code on the SDK road; empty for codes
// without one.
QString operationWord(int code);

// SDK road of a normal command.
QJsonObject sdkNormal(int channelNo, int code, bool start, int speed);
// HTTP road of a normal command; invalid when nothing is to be posted (a
// direction, iris or auto-scan command while the lens panel stands in the
// PTZ panel's place).
HttpPost httpNormal(const QString &channelName, bool start, int speed, const QString &cmd, const LensValues &lens,
                    bool ptzPanelShown);

// Preset operation and command of a preset type; empty for other types.
QString presetOperation(int type);
QString presetCommand(int type);
// row is the 0-based preset row; the HTTP body carries the preset number.
QJsonObject sdkPreset(int channelNo, int type, int row, int time);
HttpPost httpPreset(const QString &channelName, int type, int row, int time, int speed);

QJsonObject sdkCruise(int channelNo, bool start, int speed, int intervals, bool ipc, const QList<int> &presetNumbers,
                      int presetCount);
HttpPost httpCruise(const QString &channelName, bool start, int speed);

// The UI text of a failed SDK-road command: for want of the PTZ right (-18),
// a control the device does not offer (-12), or any other failure.
int sdkFailureTextId(int result);

// The controls the Hikvision and Dahua adapters carry, as the PTZ panel
// takes a device's capabilities: directions with their speed, zoom, focus,
// iris and presets; no restore, auto focus or lens refresh.
QJsonObject vendorSdkCapabilities();

// The coax command of a direction-disc code; empty for codes that send nothing.
QString coaxCommand(int code);
HttpPost httpCoax(const QString &channelName, int code, const QString &protocol);

// The progress request of the lens panel's polling for its pending command.
HttpPost lensProgress(const QString &command);

// True when an HTTP reply arrived (error 0) and says "success".
bool replySucceeded(const QJsonObject &reply, int error);
// True when "data" is missing, empty, or neither an object nor an array
// with members.
bool replyDataEmpty(const QJsonObject &reply);

// What the live page does with an HTTP reply of these panels.
enum class ReplyAction {
    Ignore,
    RangeReply,       // onPtzRangeReply
    FloodlightReply,  // onFloodlightGetReply
    RefreshReply,     // onLensRefreshReply
    StopPolling,      // previewPTZ::stopProgressPolling
    StartStepPolling, // previewPTZ::startProgressPolling("Ptz_Cmd_AddMinus_Focus")
    ApplyData,        // previewPTZ::analyPTZData on "data"
};
ReplyAction replyAction(int index, const QJsonObject &reply, int error);

} // namespace PtzRequests
