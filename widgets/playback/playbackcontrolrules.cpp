/*
 * Turns playback state into button states and request texts, with no state kept between calls.
 * Callers fill a BarInput, let barState() work out the whole bar and can compare two results to
 * see whether it changed. The speed codes and the play button's look are worked out from their
 * arguments alone, and the request builders all write their JSON through paramjson.
 */
#include "widgets/playback/playbackcontrolrules.h"

#include "comm/qdevdataevent.h"
#include "params/paramjson.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <json/value.h>

namespace PlaybackControl {

PlayButtonLook reportedLook(bool playing, int playState)
{
    if (playing && playState == PlayingNormal)
        return {true, PlayingNormal};
    return {false, playState};
}

bool isGroupFasterCode(int code)
{
    return code >= 6 && code <= 9;
}

bool isGroupSlowerCode(int code)
{
    return code >= 1 && code <= 4;
}

// A code from outside the faster range starts the round at 6: 7 gives 8, 9 gives 6, and the slower
// code 3 also gives 6.
int nextGroupFaster(int code)
{
    return code >= 9 || code < 6 ? 6 : code + 1;
}

// The mirror of nextGroupFaster(): 3 gives 2, 1 gives 4, and the faster code 8 also gives 4.
int nextGroupSlower(int code)
{
    return code <= 1 || code > 4 ? 4 : code - 1;
}

// Compares field by field, so a field added to BarState must be added here too or its changes go
// unnoticed.
bool BarState::operator==(const BarState &o) const
{
    return play == o.play && stop == o.stop && sound == o.sound && download == o.download && clip == o.clip
        && fisheye == o.fisheye && single == o.single && speed == o.speed && reverse == o.reverse
        && faster == o.faster && slower == o.slower && hideVolume == o.hideVolume;
}

BarState barState(const BarInput &in)
{
    BarState s;
    // A group plays frames in step, so it has no single frame, reverse or
    // fisheye of its own; those follow the current window only outside it.
    const bool own = in.hasRecords && !in.syncMode;
    s.play = s.stop = s.sound = s.download = s.clip = own;
    s.fisheye = s.single = s.speed = s.reverse = s.faster = s.slower = own;
    s.hideVolume = !own;

    // These lines override the defaults above. A group whose current window has records and plays
    // gets play, stop, speed and sound, but fisheye, single and reverse stay off and the volume
    // stays hidden. Without records, group mode offers only play and stop while some window plays;
    // smart search adds further buttons but not speed.
    if (in.hasRecords) {
        s.play = s.stop = true;
        s.download = s.clip = in.canDownload;
        if (!in.syncMode)
            s.fisheye = s.single = s.reverse = in.currentPlays;
        s.speed = s.faster = s.slower = s.sound = in.currentPlays;
        if (!in.currentPlays)
            s.hideVolume = true;
    } else if (in.syncMode || in.smartSearch) {
        s.play = s.stop = in.anyPlays;
        if (in.smartSearch)
            s.single = s.sound = s.reverse = s.faster = s.slower = in.anyPlays;
    }
    return s;
}

bool isBrand102Build()
{
    return Brands::customer102();
}

QByteArray operationRequest(const QString &type, bool withBrandKey, bool brand102)
{
    Json::Value request(Json::objectValue);
    request["operation type"] = type.toStdString();
    if (withBrandKey)
        request["isBrand102"] = brand102;
    return QByteArray::fromStdString(paramjson::write(request));
}

QByteArray positionRequest(const QDateTime &at, bool brand102)
{
    // The time is written as it stands in at, with no change of time zone; an invalid one gives an
    // empty text.
    Json::Value request(Json::objectValue);
    request["curDateTime"] = at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    request["isBrand102"] = brand102;
    return QByteArray::fromStdString(paramjson::write(request));
}

// The cast is unchecked, so the event must really be a QDevDataEvent. Broken JSON and an empty
// object both return false and leave *status untouched.
bool readStatus(const QEvent *event, QString *status)
{
    const auto *data = static_cast<const QDevDataEvent *>(event);
    if (data == nullptr || data->data() == nullptr)
        return false;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(data->data())).object();
    if (object.isEmpty())
        return false;
    *status = object.value(QStringLiteral("status")).toString();
    return true;
}

} // namespace PlaybackControl
