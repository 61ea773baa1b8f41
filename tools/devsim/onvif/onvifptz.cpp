/*
 * Answers the PTZ and imaging requests of the camera by checking them and recording the accepted
 * actions as JSON entries in m_log; no picture or motor is moved here. ptzOperation() first serves
 * nodes and configurations, then resolves the profile to a channel for moves and presets, with
 * setPreset() as the longest branch. imagingOperation() finds its channel by video source instead.
 * Presets and the focus state are kept per channel and shape later answers. Each fault returns
 * before append(), so a refused request leaves no entry in the log.
 */
#include "onvifptz.h"

#include "onvifservicetemplates.h"
#include "onvifsoap.h"
#include "onviftemplates.h"
#include "soapmessage.h"

#include "../simdevice.h"

#include <algorithm>

namespace {

constexpr int kMaxPtzLog = 512;

// A velocity or speed: absent is 0, present must be a number in -1..1.
bool readSpeed(const SoapMessage &message, int node, const QString &attribute, double &value)
{
    // Set before any return, so a missing node or attribute leaves the caller with 0, which means
    // no movement.
    value = 0;
    if (node < 0)
        return true;
    // An empty attribute name selects the element's own text, as for the focus Speed; PanTilt and
    // Zoom carry their numbers in attributes such as x.
    const QString text = attribute.isEmpty() ? message.text(node) : message.attribute(node, attribute);
    if (text.isEmpty())
        return true;
    // The range is tested only after the text was read as a number. "-1" and "1" pass, "1.5"
    // fails, and on failure the caller must not use value.
    return onvifsoap::floatOf(text, value) && value >= -1.0 && value <= 1.0;
}

} // namespace

OnvifPtz::OnvifPtz(SimDevice *device)
    : QObject(device)
    , m_device(device)
{
}

// Gives each channel its own factory presets the first time it is asked for. The test is for the
// map key and not for an empty list, so a client that removes every preset does not get the
// factory ones back.
QList<OnvifPtz::Preset> &OnvifPtz::presetsOf(int channel)
{
    auto found = m_presets.find(channel);
    if (found == m_presets.end()) {
        QList<Preset> factory;
        // Tokens are the plain numbers from "1" up, with names such as "Preset 1"; setPreset()
        // continues the same numbering.
        for (int index = 1; index <= kFactoryPresets; ++index)
            factory.append({QString::number(index), QStringLiteral("Preset %1").arg(index)});
        found = m_presets.insert(channel, factory);
    }
    // A reference to the stored list, not a copy: what callers append, rename or erase through it
    // lasts.
    return *found;
}

void OnvifPtz::append(const QJsonObject &entry)
{
    m_log.append(entry);
    // Entry 513 pushes out the oldest one, so the log holds the latest 512 in the order they came
    // and a long run cannot grow it further.
    while (m_log.size() > kMaxPtzLog)
        m_log.removeFirst();
}

// The order of the branches matters: requests that need no profile come first, then the test for a
// known operation, then the profile, then the single operations. Code below the profile test can
// rely on a channel from 1.
OnvifDevice::Answer OnvifPtz::ptzOperation(const SoapMessage &message, const QString &operation)
{
    using onviftemplates::fill;
    using onviftemplates::xml;
    const int channels = m_device->config().channels;
    const int request = message.operation();
    if (operation == QLatin1String("GetServiceCapabilities"))
        return onvifsoap::soapAnswer(fill(onviftemplates::kServiceCapabilitiesResponse,
                                          {{QStringLiteral("prefix"), QStringLiteral("tptz")},
                                           {QStringLiteral("capabilities"),
                                            QString::fromUtf8(onviftemplates::kPtzServiceCapabilities)}}));
    if (operation == QLatin1String("GetNodes") || operation == QLatin1String("GetNode")) {
        // All channels share one node, "ptznode". Only GetNode names a node, so only it can fail
        // here.
        if (operation == QLatin1String("GetNode")
            && message.textAt(request, QStringLiteral("NodeToken")) != QLatin1String("ptznode"))
            return onvifsoap::invalidArgument(QStringLiteral("NoEntity"), QStringLiteral("no such PTZ node"));
        return onvifsoap::soapAnswer(fill(onviftemplates::kPtzNodes,
                                          {{QStringLiteral("operation"), operation},
                                           {QStringLiteral("nodes"),
                                            fill(onviftemplates::kPtzNode,
                                                 {{QStringLiteral("element"), QStringLiteral("tptz:PTZNode")},
                                                  {QStringLiteral("maxPresets"), QString::number(kMaxPresets)}})}}));
    }
    if (operation == QLatin1String("GetConfigurations") || operation == QLatin1String("GetConfiguration")) {
        QString configurations;
        const bool one = operation == QLatin1String("GetConfiguration");
        const QString wanted = message.textAt(request, QStringLiteral("PTZConfigurationToken"));
        // Each channel has one configuration, "ptz" and its number. GetConfiguration for "ptz2"
        // skips every other channel and so collects one item.
        for (int channel = 1; channel <= channels; ++channel) {
            if (one && wanted != QStringLiteral("ptz%1").arg(channel))
                continue;
            configurations += fill(onviftemplates::kPtzConfiguration,
                                   {{QStringLiteral("element"), QStringLiteral("tptz:PTZConfiguration")},
                                    {QStringLiteral("channel"), QString::number(channel)}});
        }
        // An empty result is a fault only when one configuration was asked for, because then no
        // token matched.
        if (one && configurations.isEmpty())
            return onvifsoap::invalidArgument(QStringLiteral("NoConfig"), QStringLiteral("no such PTZ configuration"));
        return onvifsoap::soapAnswer(fill(onviftemplates::kPtzConfigurations,
                                          {{QStringLiteral("operation"), operation},
                                           {QStringLiteral("configurations"), configurations}}));
    }

    // Everything else works on a profile.
    const QString profile = message.textAt(request, QStringLiteral("ProfileToken"));
    const int channel = onvifsoap::channelOfProfile(profile, channels);
    const bool known = operation == QLatin1String("ContinuousMove") || operation == QLatin1String("Stop")
        || operation == QLatin1String("GetPresets") || operation == QLatin1String("GotoPreset")
        || operation == QLatin1String("SetPreset") || operation == QLatin1String("RemovePreset");
    // Comes before the profile test, so an unsupported operation is reported as such even when its
    // profile is wrong too.
    if (!known)
        return onvifsoap::notSupported();
    if (channel == 0)
        return onvifsoap::invalidArgument(QStringLiteral("NoProfile"), QStringLiteral("no such profile"));
    // Starts with neutral values for all the common keys, so each PTZ entry has pan, tilt, zoom
    // and preset whatever the operation. The branches below overwrite only what they use.
    QJsonObject entry{{QStringLiteral("service"), QStringLiteral("ptz")},
                      {QStringLiteral("operation"), operation},
                      {QStringLiteral("profile"), profile},
                      {QStringLiteral("channel"), channel},
                      {QStringLiteral("pan"), 0.0},
                      {QStringLiteral("tilt"), 0.0},
                      {QStringLiteral("zoom"), 0.0},
                      {QStringLiteral("preset"), QString()}};

    if (operation == QLatin1String("ContinuousMove")) {
        const int velocity = message.child(request, QStringLiteral("Velocity"));
        // Velocity itself is required, but its parts are not: PanTilt with x 0.5, no y and no Zoom
        // is recorded as 0.5, 0 and 0.
        if (velocity < 0)
            return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("Velocity is required"));
        const int panTilt = message.child(velocity, QStringLiteral("PanTilt"));
        const int zoomNode = message.child(velocity, QStringLiteral("Zoom"));
        double pan = 0;
        double tilt = 0;
        double zoom = 0;
        if (!readSpeed(message, panTilt, QStringLiteral("x"), pan) || !readSpeed(message, panTilt, QStringLiteral("y"), tilt)
            || !readSpeed(message, zoomNode, QStringLiteral("x"), zoom))
            return onvifsoap::invalidArgument(QStringLiteral("InvalidVelocity"), QStringLiteral("speed outside -1..1"));
        const QString timeout = message.textAt(request, QStringLiteral("Timeout"));
        // A negative result marks text that is no duration. The value is only checked and
        // recorded; nothing here ends the move when it has passed.
        if (!timeout.isEmpty() && onvifsoap::durationMs(timeout) < 0)
            return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("Timeout is no duration"));
        entry.insert(QStringLiteral("pan"), pan);
        entry.insert(QStringLiteral("tilt"), tilt);
        entry.insert(QStringLiteral("zoom"), zoom);
        // The key exists only if the client sent a timeout, and it holds the client's text and not
        // milliseconds.
        if (!timeout.isEmpty())
            entry.insert(QStringLiteral("timeout"), timeout);
        append(entry);
        return onvifsoap::soapAnswer(QStringLiteral("<tptz:ContinuousMoveResponse/>"));
    }
    // Records which movements the client wants ended as two booleans: PanTilt true with Zoom false
    // gives stop_pan_tilt true and stop_zoom false.
    if (operation == QLatin1String("Stop")) {
        // Either flag absent means: stop that movement too.
        entry.insert(QStringLiteral("stop_pan_tilt"),
                     onvifsoap::boolOf(message.textAt(request, QStringLiteral("PanTilt")), true));
        entry.insert(QStringLiteral("stop_zoom"), onvifsoap::boolOf(message.textAt(request, QStringLiteral("Zoom")), true));
        append(entry);
        return onvifsoap::soapAnswer(QStringLiteral("<tptz:StopResponse/>"));
    }
    // Only preset operations get this far. The reference has to be to the stored list, as
    // RemovePreset erases from it below.
    QList<Preset> &presets = presetsOf(channel);
    if (operation == QLatin1String("GetPresets")) {
        QString items;
        for (const Preset &preset : qAsConst(presets))
            items += fill(onviftemplates::kPreset,
                          {{QStringLiteral("token"), xml(preset.token)}, {QStringLiteral("name"), xml(preset.name)}});
        append(entry);
        return onvifsoap::soapAnswer(fill(onviftemplates::kPresets, {{QStringLiteral("presets"), items}}));
    }
    // The entry made above is not used for this one: setPreset() builds its own, since the token
    // and name are settled only there.
    if (operation == QLatin1String("SetPreset"))
        return setPreset(message, profile, channel);

    const QString token = message.textAt(request, QStringLiteral("PresetToken"));
    // GotoPreset and RemovePreset are what remains, and both need a preset that exists, so one
    // search and one fault serve them both.
    auto found = std::find_if(presets.begin(), presets.end(), [&](const Preset &preset) { return preset.token == token; });
    if (found == presets.end())
        return onvifsoap::invalidArgument(QStringLiteral("NoToken"), QStringLiteral("no such preset"));
    entry.insert(QStringLiteral("preset"), token);
    if (operation == QLatin1String("GotoPreset")) {
        append(entry);
        return onvifsoap::soapAnswer(QStringLiteral("<tptz:GotoPresetResponse/>"));
    }
    // The iterator from the search is still good because the list was not touched in between. The
    // entry holds the token from the request, so it does not depend on the erased preset.
    presets.erase(found);
    append(entry);
    return onvifsoap::soapAnswer(QStringLiteral("<tptz:RemovePresetResponse/>"));
}

// With a token it updates that preset, without one it creates a new preset. All checks on the name
// and token come before the first change to the list.
OnvifDevice::Answer OnvifPtz::setPreset(const SoapMessage &message, const QString &profile, int channel)
{
    const int request = message.operation();
    QList<Preset> &presets = presetsOf(channel);
    const QString token = message.textAt(request, QStringLiteral("PresetToken"));
    const bool named = message.child(request, QStringLiteral("PresetName")) >= 0;
    const QString name = message.textAt(request, QStringLiteral("PresetName"));
    // size() counts UTF-16 units, so a character outside the basic plane counts as two. A name of
    // exactly kMaxPresetName units is accepted.
    if (name.size() > kMaxPresetName)
        return onvifsoap::invalidArgument(QStringLiteral("InvalidPresetName"), QStringLiteral("preset name too long"));
    // From here on, end() means a new preset. A token that is sent but unknown is a fault, so
    // clients cannot pick tokens of their own.
    auto found = presets.end();
    if (!token.isEmpty()) {
        found = std::find_if(presets.begin(), presets.end(), [&](const Preset &preset) { return preset.token == token; });
        if (found == presets.end())
            return onvifsoap::invalidArgument(QStringLiteral("NoToken"), QStringLiteral("no such preset"));
    }
    if (named && !name.isEmpty()) {
        for (auto it = presets.begin(); it != presets.end(); ++it) {
            // Skipping the preset itself lets a client save it again under its present name. For a
            // new preset found is end(), so every name is compared.
            if (it != found && it->name == name)
                return onvifsoap::invalidArgument(QStringLiteral("PresetExist"), QStringLiteral("preset name taken"));
        }
    }
    QString kept = token;
    QString keptName;
    if (found != presets.end()) {
        // A missing or empty name leaves the old one in place; keptName then carries it into the
        // log.
        if (named && !name.isEmpty())
            found->name = name;
        keptName = found->name;
    } else {
        // The limit counts for new presets only, so a channel that is full can still have its
        // presets updated.
        if (presets.size() >= kMaxPresets)
            return onvifsoap::faultAnswer(QStringLiteral("Receiver"), QStringLiteral("ter:TooManyPresets"),
                                          QStringLiteral("no room for another preset"));
        // The lowest number no preset of the channel has.
        int number = 1;
        // With tokens 1, 2 and 4 this stops at 3, so the number of a removed preset is given out
        // again. It ends after at most one try more than there are presets.
        while (std::any_of(presets.cbegin(), presets.cend(),
                           [&](const Preset &preset) { return preset.token == QString::number(number); }))
            ++number;
        kept = QString::number(number);
        keptName = name.isEmpty() ? QStringLiteral("Preset %1").arg(kept) : name;
        // Adding to the list can invalidate found, which is why the code below works with kept and
        // keptName.
        presets.append({kept, keptName});
    }
    // Records the token the preset really has, which for a new one is the number chosen above and
    // not the empty token of the request.
    append(QJsonObject{{QStringLiteral("service"), QStringLiteral("ptz")},
                       {QStringLiteral("operation"), QStringLiteral("SetPreset")},
                       {QStringLiteral("profile"), profile},
                       {QStringLiteral("channel"), channel},
                       {QStringLiteral("pan"), 0.0},
                       {QStringLiteral("tilt"), 0.0},
                       {QStringLiteral("zoom"), 0.0},
                       {QStringLiteral("preset"), kept},
                       {QStringLiteral("name"), keptName}});
    // The answer has to carry the token, as it is how the client learns what to send in a later
    // GotoPreset.
    return onvifsoap::soapAnswer(onviftemplates::fill(onviftemplates::kSetPreset,
                                                      {{QStringLiteral("token"), onviftemplates::xml(kept)}}));
}

// Works on a video source token where the PTZ side uses a profile. Reading requests are answered
// without a log entry; Move and Stop are recorded and set the focus state that GetStatus reports.
OnvifDevice::Answer OnvifPtz::imagingOperation(const SoapMessage &message, const QString &operation)
{
    using onviftemplates::fill;
    const int request = message.operation();
    if (operation == QLatin1String("GetServiceCapabilities"))
        return onvifsoap::soapAnswer(fill(onviftemplates::kServiceCapabilitiesResponse,
                                          {{QStringLiteral("prefix"), QStringLiteral("timg")},
                                           {QStringLiteral("capabilities"),
                                            QString::fromUtf8(onviftemplates::kImagingServiceCapabilities)}}));
    const bool known = operation == QLatin1String("GetImagingSettings") || operation == QLatin1String("GetMoveOptions")
        || operation == QLatin1String("GetStatus") || operation == QLatin1String("Move")
        || operation == QLatin1String("Stop");
    // As on the PTZ side, an unsupported operation is reported before its source token is looked
    // at.
    if (!known)
        return onvifsoap::notSupported();
    const QString source = message.textAt(request, QStringLiteral("VideoSourceToken"));
    const int channel = onvifsoap::channelOfSource(source, m_device->config().channels);
    if (channel == 0)
        return onvifsoap::invalidArgument(QStringLiteral("NoSource"), QStringLiteral("no such video source"));
    // Settings and move options are the same fixed answer for each channel; the token is still
    // checked first, so an unknown source gets a fault.
    if (operation == QLatin1String("GetImagingSettings"))
        return onvifsoap::soapAnswer(QString::fromUtf8(onviftemplates::kImagingSettings));
    if (operation == QLatin1String("GetMoveOptions"))
        return onvifsoap::soapAnswer(QString::fromUtf8(onviftemplates::kMoveOptions));
    // A channel whose focus never moved has no entry, and value() then gives false, which reads as
    // IDLE.
    if (operation == QLatin1String("GetStatus"))
        return onvifsoap::soapAnswer(fill(onviftemplates::kImagingStatus,
                                          {{QStringLiteral("moveStatus"), m_focusMoving.value(channel)
                                                                               ? QStringLiteral("MOVING")
                                                                               : QStringLiteral("IDLE")}}));
    QJsonObject entry{{QStringLiteral("service"), QStringLiteral("imaging")},
                      {QStringLiteral("operation"), operation},
                      {QStringLiteral("source"), source},
                      {QStringLiteral("channel"), channel},
                      {QStringLiteral("focus"), 0.0}};
    if (operation == QLatin1String("Move")) {
        // Only continuous focus: this lens has no position to go to.
        const int focus = message.child(request, QStringLiteral("Focus"));
        const int continuous = message.child(focus, QStringLiteral("Continuous"));
        if (continuous < 0)
            return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("only continuous focus moves"));
        double speed = 0;
        const int speedNode = message.child(continuous, QStringLiteral("Speed"));
        // The node is tested separately because readSpeed() takes a missing one as 0, which would
        // turn a Move without Speed into an accepted one.
        if (speedNode < 0 || !readSpeed(message, speedNode, QString(), speed))
            return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("Speed must be -1..1"));
        entry.insert(QStringLiteral("focus"), speed);
        // A speed of 0.3 makes GetStatus report MOVING until a Stop or a Move with speed 0; no
        // timer ends it.
        m_focusMoving.insert(channel, speed != 0);
        append(entry);
        return onvifsoap::soapAnswer(QStringLiteral("<timg:MoveResponse/>"));
    }
    // Stop is what is left here. It is accepted and recorded even when the focus was not moving,
    // with focus at 0 in the entry.
    m_focusMoving.insert(channel, false);
    append(entry);
    return onvifsoap::soapAnswer(QStringLiteral("<timg:StopResponse/>"));
}
