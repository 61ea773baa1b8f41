#pragma once

// The rules of the remote playback page's play controls, as plain values so
// they read and test without a window: what the play button shows, which bar
// buttons an operator may press, how a synchronous group steps its speed, and
// the request texts that go to the device.

#include <QByteArray>
#include <QString>

class QDateTime;
class QEvent;

namespace PlaybackControl {

// Play button states: nothing plays (a click plays), paused or at another
// speed (a click resumes normal speed), playing at normal speed (a click pauses).
enum PlayButtonState { Stopped = 0, NotNormal = 1, PlayingNormal = 2 };

struct PlayButtonLook
{
    bool showPause = false;
    int state = Stopped;
};

// The look after a window reported its speed: its own play state, with the
// pause picture only while it plays at normal speed.
PlayButtonLook reportedLook(bool playing, int playState);

// The synchronous group's speed steps: faster codes run 6, 7, 8, 9 and round
// again, slower codes 4, 3, 2, 1 and round again.
bool isGroupFasterCode(int code);
bool isGroupSlowerCode(int code);
int nextGroupFaster(int code);
int nextGroupSlower(int code);

// What the bar's play-control buttons are set to.
struct BarInput
{
    bool hasRecords = false;     // the current window's timeline row holds records
    bool syncMode = false;
    bool smartSearch = false;
    bool currentPlays = false;   // the current window plays
    bool anyPlays = false;       // some window plays
    bool canDownload = false;    // there is a current window whose channel the user may download
};

struct BarState
{
    bool play = false;
    bool stop = false;
    bool sound = false;
    bool download = false;
    bool clip = false;
    bool fisheye = false;
    bool single = false;
    bool speed = false;
    bool reverse = false;
    bool faster = false;
    bool slower = false;
    bool hideVolume = false;

    bool operator==(const BarState &o) const;
};

BarState barState(const BarInput &in);

// True in builds of the brand whose devices read the "isBrand102" flag.
bool isBrand102Build();

// {"operation type": type} with "isBrand102" when withBrandKey: one compact
// line with the line feed the device layer expects. A window's own requests
// carry the flag, a synchronous group's speed and pause requests do not.
QByteArray operationRequest(const QString &type, bool withBrandKey, bool brand102);
// {"curDateTime": "yyyy-MM-dd hh:mm:ss", "isBrand102": brand102}.
QByteArray positionRequest(const QDateTime &at, bool brand102);
// A player's status event to a playback window (a device data event of its
// playback code) carries {"status": text}: false when it carries no JSON
// object, else true with the text (empty when the object names none).
bool readStatus(const QEvent *event, QString *status);

} // namespace PlaybackControl
