#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

// The alarm road under load: a devsim recorder of 64 channels sends 1,000
// alarms a second for 30 s (starts and ends alternating over its channels and
// codes) to a real device session, through the network library, the
// capability wrapper, the alarm distributor, the alarm list and the alarm log
// writer, with the sound linkage on every channel (into a PulseAudio null
// sink of the bench's own); then again with the picture linkage on as well.
// Measured on the GUI thread: the longest gap of a 5 ms heartbeat timer, the
// time of each pass of the distributor (median and maximum); then the rows shown, the
// alarm-log rows written against the alarms sent, and the resident memory
// before and after. Beside the burst, single video-loss alarms go out a few
// times a second, each timed from its control command to devsim until the
// dock's table, shown in a window, first paints after its row came.
namespace AlarmBurstBench {

struct Phase
{
    QString name;
    bool capture = false;
    int alarmsSent = 0;         // by devsim
    double seconds = 0;         // of the burst
    double longestStallMs = 0;  // largest gap of the 5 ms heartbeat
    double idleStallMs = 0;     // the same before the burst, without alarms
    int drains = 0;             // drains that handed out at least one report
    double drainMedianMs = 0;
    double drainMaxMs = 0;
    int rowsMade = 0;           // rows the alarm list made (start and end rows)
    int rowsShown = 0;          // rows of the dock's table after the burst (at most 500)
    int logRowsWritten = 0;     // alarm-log rows of this phase
    int captures = 0;           // pictures devsim was asked for
    double rssBeforeMb = 0;
    double rssAfterMb = 0;
    // The timed single alarms: sent, shown, and from the alarm to its row in
    // the model and to the table's paint (50th, 95th percentile, maximum).
    int probesSent = 0;
    int probesShown = 0;
    double toModelP50Ms = 0;
    double toModelP95Ms = 0;
    double toModelMaxMs = 0;
    double toPaintP50Ms = 0;
    double toPaintP95Ms = 0;
    double toPaintMaxMs = 0;
};

struct Figures
{
    int channels = 0;
    int perSecond = 0;
    int seconds = 0;
    bool soundSink = false;     // the null sink ran
    QVector<Phase> phases;
    // A short burst before the measured ones: what it adds to the memory is
    // the first use of the sound output, the alarm log and the list.
    Phase firstUse;
    QString error;
};

Figures run(int channels, int perSecond, int seconds);
QJsonObject toJson(const Figures &figures);
// Runs the phase, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace AlarmBurstBench
