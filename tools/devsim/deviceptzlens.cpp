/*
 * Plays the zoom, focus and auto-focus side of a camera for HTTP requests, JSON messages and a
 * control command that reads everything back. All three work on one State per device id, filled
 * from the configuration on first use. Each entry point takes the mutex before it calls stateOf
 * and holds it until it returns, since the helpers do no locking. A control request changes the
 * position at once and sets a counter, which later progress polls run down to imitate a moving
 * lens. focusRecords stands apart: it reads the configuration alone and needs no lock.
 */
#include "deviceptzlens.h"

#include "simconfig.h"
#include "simdevice.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace DevicePtzLensState {

// These defaults also serve as the position for a channel missing from the hash and as the target
// of the default button.
struct ChannelLens
{
    int zoom = 50;
    int focus = 50;
};

// One device's state. It has a single movingChannel and pollsLeft, so a movement on another
// channel takes over the progress report from the one before.
struct State
{
    bool loaded = false;
    QHash<int, ChannelLens> lens;
    int movingChannel = 0;
    int pollsLeft = 0;
    QJsonArray requests;
    QJsonArray afocus; // "Channel" entries of the auto-focus information
};

// Bounded: a client may send forever.
constexpr int maxRecorded = 1000;

// One lock for all devices. A static local is created on first use, and the language makes that
// creation thread-safe.
QMutex &mutex()
{
    static QMutex lock;
    return lock;
}

// Call this with the mutex held, and use references into the hash only while holding it: another
// device's first request inserts an entry and may move the others.
QHash<QString, State> &states()
{
    static QHash<QString, State> byDevice;
    return byDevice;
}

QJsonObject config(const SimDevice *device)
{
    return device->config().ptzLens;
}

QJsonObject channelConfig(const SimDevice *device, int channel)
{
    const QJsonArray channels = config(device).value(QLatin1String("channels")).toArray();
    // Channels are matched by their place in the array. A missing entry gives an empty object, on
    // which the callers' defaults take effect.
    return channel >= 0 && channel < channels.size() ? channels.at(channel).toObject() : QJsonObject();
}

State &stateOf(SimDevice *device)
{
    // The index operator creates an empty state for a new id; loaded then tells it from one
    // already filled, so the loading below happens once and later changes by clients survive.
    State &state = states()[device->config().id];
    if (state.loaded)
        return state;
    state.loaded = true;
    for (int channel = 0; channel < device->config().channels; ++channel) {
        const QJsonObject configured = channelConfig(device, channel);
        ChannelLens lens;
        lens.zoom = configured.value(QLatin1String("zoom")).toInt(50);
        lens.focus = configured.value(QLatin1String("focus")).toInt(50);
        state.lens.insert(channel, lens);
    }
    const QJsonValue afocus = config(device).value(QLatin1String("afocus"));
    // Any configured array is taken as it is, even an empty one; the default entries are made only
    // when there is no array.
    if (afocus.isArray()) {
        state.afocus = afocus.toArray();
    } else {
        for (int channel = 0; channel < device->config().channels; ++channel)
            state.afocus.append(QJsonObject{{QStringLiteral("Channel"), channel},
                                            {QStringLiteral("FocusMode"), 3},
                                            {QStringLiteral("PowerMode"), 2},
                                            {QStringLiteral("TDNAF"), 1}});
    }
    return state;
}

void record(State &state, const QJsonObject &entry)
{
    // At the limit the oldest request goes, so the list holds the latest 1000 in order of arrival.
    if (state.requests.size() >= maxRecorded)
        state.requests.removeFirst();
    state.requests.append(entry);
}

// "CH3" and "IP_CH3" are channel 2; -1 for anything else.
int channelOfName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:IP_)?CH([0-9]{1,4})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    // Names count from 1, channels from 0. "CH0" also ends up as -1, and the caller refuses it
    // like any unknown name.
    return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}

QByteArray answer(const QJsonObject &data)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

QByteArray failure(const QString &reason)
{
    // Only the body tells a failure: handleHttp leaves the HTTP status at 200.
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), QStringLiteral("fail")},
                                     {QStringLiteral("reason"), reason}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject positions(const ChannelLens &lens)
{
    return QJsonObject{{QStringLiteral("zoom_slider"), lens.zoom}, {QStringLiteral("focus_slider"), lens.focus}};
}

QJsonObject defaultRange()
{
    return QJsonObject{
        {QStringLiteral("ptz_direction_control"),
         QJsonObject{{QStringLiteral("up"), true}, {QStringLiteral("down"), true}, {QStringLiteral("left"), true},
                     {QStringLiteral("right"), true}}},
        {QStringLiteral("speed"), QJsonObject{{QStringLiteral("min"), 1}, {QStringLiteral("max"), 8}}}};
}

// The lens moves: the next polls report it moving, then settled.
void startMovement(SimDevice *device, State &state, int channel)
{
    state.movingChannel = channel;
    // With the default of 2, the next two progress polls come back without "isctl" and the third
    // one carries it. A configured 0 lets the first poll report the lens as settled.
    state.pollsLeft = config(device).value(QLatin1String("progress_polls")).toInt(2);
}

void applyControl(SimDevice *device, State &state, int channel, const QJsonObject &data)
{
    // A reference into the hash, so the assignments below change the stored lens. The index
    // operator would add a missing channel; the caller has checked the range before.
    ChannelLens &lens = state.lens[channel];
    const QString cmd = data.value(QLatin1String("cmd")).toString();
    // Any other value, a missing one included, counts as the end of a button press.
    const bool start = data.value(QLatin1String("state")).toString() == QLatin1String("Start");
    const int speed = data.value(QLatin1String("speed")).toInt();
    // Steps below 1 become 1, so the command's name alone decides the direction.
    const int zoomStep = qMax(1, data.value(QLatin1String("zoom_step")).toInt(1));
    const int focusStep = qMax(1, data.value(QLatin1String("focus_step")).toInt(1));
    // For the two position commands "speed" carries the slider's target, not a rate.
    if (cmd == QLatin1String("Ptz_Zoom_Position")) {
        lens.zoom = speed;
        startMovement(device, state, channel);
    } else if (cmd == QLatin1String("Ptz_Focus_Position")) {
        lens.focus = speed;
        startMovement(device, state, channel);
    } else if (cmd == QLatin1String("Ptz_Cmd_ZoomAdd") || cmd == QLatin1String("Ptz_Cmd_ZoomMinus")) {
        // Pressing moves the lens by one step, and only the release starts the progress count.
        // From zoom 50 with a step of 5, "Start" gives 55, and the release leaves 55 and sets the
        // polls.
        if (start)
            lens.zoom += cmd.endsWith(QLatin1String("Add")) ? zoomStep : -zoomStep;
        else
            startMovement(device, state, channel);
    } else if (cmd == QLatin1String("Ptz_Cmd_FocusAdd") || cmd == QLatin1String("Ptz_Cmd_FocusMinus")) {
        if (start)
            lens.focus += cmd.endsWith(QLatin1String("Add")) ? focusStep : -focusStep;
        else
            startMovement(device, state, channel);
    } else if (cmd == QLatin1String("Ptz_Btn_AutoFocus") || cmd == QLatin1String("Ptz_Btn_Default")) {
        // Auto-focus keeps the positions and just reports a movement. The default button sets both
        // to 50, not to the configured start values.
        if (cmd == QLatin1String("Ptz_Btn_Default"))
            lens = ChannelLens();
        startMovement(device, state, channel);
    }
}

} // namespace DevicePtzLensState

bool DevicePtzLens::handleHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status,
                               QByteArray &reply)
{
    using namespace DevicePtzLensState;
    static const QByteArray prefix("/API/PreviewChannel/PTZ/");
    if (!path.startsWith(prefix))
        return false;
    const QString what = QString::fromLatin1(path.mid(prefix.size()));
    // Decided before the lock and before recording, so a path not handled here leaves no trace in
    // the state.
    if (what != QLatin1String("Range") && what != QLatin1String("Control") && what != QLatin1String("Get")
        && what != QLatin1String("Control/Progress"))
        return false;

    QMutexLocker lock(&mutex());
    State &state = stateOf(device);
    status = 200;
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QJsonObject data = request.value(QLatin1String("data")).toObject();
    // Recorded before the channel is checked, so refused requests and progress polls appear in the
    // list too. The path is added to a copy of "data" and would replace a "path" the client sent.
    QJsonObject entry = data;
    entry.insert(QStringLiteral("path"), QString::fromLatin1(path));
    record(state, entry);

    if (what == QLatin1String("Control/Progress")) {
        // A poll's own channel is not looked at; the answer is about the channel that moved last,
        // or channel 0 before any movement.
        const ChannelLens lens = state.lens.value(state.movingChannel);
        QJsonObject progress = positions(lens);
        if (state.pollsLeft > 0)
            --state.pollsLeft;
        else
            progress.insert(QStringLiteral("isctl"), true);
        reply = answer(progress);
        return true;
    }
    const int channel = channelOfName(data.value(QLatin1String("channel")).toString());
    if (channel < 0 || channel >= device->config().channels) {
        reply = failure(QStringLiteral("no such channel"));
        return true;
    }
    if (what == QLatin1String("Range")) {
        // Read from the configuration on each request, unlike the positions, which are loaded
        // once.
        const QJsonValue range = channelConfig(device, channel).value(QLatin1String("range"));
        reply = answer(range.isObject() ? range.toObject() : defaultRange());
    } else if (what == QLatin1String("Get")) {
        reply = answer(positions(state.lens.value(channel)));
    } else {
        // An unknown "cmd" changes nothing and still gets the success answer.
        applyControl(device, state, channel, data);
        reply = answer(QJsonObject());
    }
    return true;
}

bool DevicePtzLens::handleAfocusJson(SimDevice *device, const std::string &text, std::string &reply)
{
    using namespace DevicePtzLensState;
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QString type = request.value(QLatin1String("msgType")).toString();
    if (type != QLatin1String("getAfocusInfo") && type != QLatin1String("setAfocusInfo"))
        return false;
    QMutexLocker lock(&mutex());
    State &state = stateOf(device);
    QJsonObject answerObject{{QStringLiteral("msgType"), type}};
    if (type == QLatin1String("getAfocusInfo")) {
        answerObject.insert(QStringLiteral("data"), QJsonObject{{QStringLiteral("Channel"), state.afocus}});
    } else {
        const QJsonArray changes = request.value(QLatin1String("data")).toObject().value(QLatin1String("Channel")).toArray();
        record(state, QJsonObject{{QStringLiteral("path"), QStringLiteral("setAfocusInfo")},
                                  {QStringLiteral("Channel"), changes}});
        // The configuration can name another result to play a refusing device: the request is
        // still recorded, but the entries stay as they were.
        const QString result = config(device).value(QLatin1String("afocus_set_result")).toString(QStringLiteral("success"));
        if (result == QLatin1String("success")) {
            for (const QJsonValue &change : changes) {
                const int channel = change.toObject().value(QLatin1String("Channel")).toInt(-1);
                for (int i = 0; i < state.afocus.size(); ++i) {
                    // The two defaults differ (-1 and -2) so that a change without a channel does
                    // not match an entry without one.
                    if (state.afocus.at(i).toObject().value(QLatin1String("Channel")).toInt(-2) == channel)
                        state.afocus.replace(i, change);
                }
            }
        }
        answerObject.insert(QStringLiteral("data"), QJsonObject{{QStringLiteral("result"), result}});
    }
    reply = QJsonDocument(answerObject).toJson(QJsonDocument::Compact).toStdString();
    return true;
}

bool DevicePtzLens::controlCommand(SimDevice *device, const QString &name, const QJsonObject &command,
                                   QJsonObject &reply)
{
    using namespace DevicePtzLensState;
    if (name != QLatin1String("http_ptz"))
        return false;
    QMutexLocker lock(&mutex());
    State &state = stateOf(device);
    QJsonArray lens;
    for (int channel = 0; channel < device->config().channels; ++channel)
        lens.append(positions(state.lens.value(channel)));
    reply = QJsonObject{{QStringLiteral("ok"), true},
                        {QStringLiteral("requests"), state.requests},
                        {QStringLiteral("lens"), lens},
                        {QStringLiteral("afocus"), state.afocus}};
    // Cleared after the reply was built, so this reply still carries the requests, and the next
    // one starts from an empty list.
    if (command.value(QLatin1String("clear")).toBool())
        state.requests = QJsonArray();
    return true;
}

QList<QByteArray> DevicePtzLens::focusRecords(const SimDeviceConfig &config)
{
    constexpr int recordSize = 32;
    // Taken from the configuration, so changes made through "setAfocusInfo" do not show in these
    // records.
    const QJsonArray entries = config.ptzLens.value(QLatin1String("afocus")).toArray();
    QList<QByteArray> records;
    const int channels = qMin(config.channels, 256);
    for (int channel = 0; channel < channels; ++channel) {
        QJsonObject entry;
        for (const QJsonValue &value : entries) {
            // There is no early exit, so the last of several entries for a channel wins. An entry
            // without "Channel" reads as -1 and matches none.
            if (value.toObject().value(QLatin1String("Channel")).toInt(-1) == channel)
                entry = value.toObject();
        }
        QByteArray record(recordSize, '\0');
        record[0] = char(recordSize);
        // The bit within the channel's group of 32, low byte first: channel 35 gives bit 3, the
        // bytes 08 00 00 00.
        const quint32 bit = quint32(1) << (channel % 32);
        for (int i = 0; i < 4; ++i)
            record[4 + i] = char((bit >> (8 * i)) & 0xff);
        // The defaults 3, 2 and 1 are those of the entries stateOf makes; they have to stay equal
        // for both views of an unconfigured device to agree.
        record[8] = char(entry.value(QLatin1String("FocusMode")).toInt(3));
        record[9] = char(entry.value(QLatin1String("PowerMode")).toInt(2));
        record[10] = char(entry.value(QLatin1String("TDNAF")).toInt(1));
        records.append(record);
    }
    return records;
}
