// The remote playback page's play controls: the play button's states, which
// bar buttons an operator may press, the synchronous group's speed steps and
// the request texts, first as plain rules, then on a page whose windows play
// through a device object without network.
#include "playback/playbackcontrolrules.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

Q_DECLARE_METATYPE(PlaybackControl::BarInput)
Q_DECLARE_METATYPE(PlaybackControl::BarState)

namespace tstplaybackcontrol {

QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

PlaybackControl::BarInput input(bool hasRecords, bool syncMode, bool smartSearch, bool currentPlays, bool anyPlays,
                                bool canDownload)
{
    PlaybackControl::BarInput in;
    in.hasRecords = hasRecords;
    in.syncMode = syncMode;
    in.smartSearch = smartSearch;
    in.currentPlays = currentPlays;
    in.anyPlays = anyPlays;
    in.canDownload = canDownload;
    return in;
}

// Enabled buttons named by letters: P play, S stop, V sound, D download,
// C clip, F fisheye, 1 single frame, X speed strip, R reverse, + faster,
// - slower; a trailing "h" hides the volume control.
PlaybackControl::BarState state(const char *enabled)
{
    const QByteArray e(enabled);
    PlaybackControl::BarState s;
    s.play = e.contains('P');
    s.stop = e.contains('S');
    s.sound = e.contains('V');
    s.download = e.contains('D');
    s.clip = e.contains('C');
    s.fisheye = e.contains('F');
    s.single = e.contains('1');
    s.speed = e.contains('X');
    s.reverse = e.contains('R');
    s.faster = e.contains('+');
    s.slower = e.contains('-');
    s.hideVolume = e.contains('h');
    return s;
}

QByteArray letters(const PlaybackControl::BarState &s)
{
    QByteArray e;
    const std::pair<bool, char> all[] = {{s.play, 'P'},    {s.stop, 'S'},   {s.sound, 'V'},   {s.download, 'D'},
                                         {s.clip, 'C'},    {s.fisheye, 'F'}, {s.single, '1'},  {s.speed, 'X'},
                                         {s.reverse, 'R'}, {s.faster, '+'}, {s.slower, '-'}, {s.hideVolume, 'h'}};
    for (const auto &one : all)
        if (one.first)
            e += one.second;
    return e;
}

} // namespace tstplaybackcontrol

class tst_Widget_Playback_Control : public QObject
{
    Q_OBJECT

private slots:
    void reportedLook_data();
    void reportedLook();
    void groupSteps();
    void barState_data();
    void barState();
    void requestTexts_data();
    void requestTexts();
};

void tst_Widget_Playback_Control::reportedLook_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("playState");
    QTest::addColumn<bool>("showPause");
    QTest::addColumn<int>("state");
    QTest::newRow("playing at normal speed") << true << 2 << true << 2;
    QTest::newRow("playing at another speed") << true << 1 << false << 1;
    QTest::newRow("stream closed, state left at 2") << false << 2 << false << 2;
    QTest::newRow("stopped") << false << 0 << false << 0;
}

void tst_Widget_Playback_Control::reportedLook()
{
    QFETCH(bool, playing);
    QFETCH(int, playState);
    QFETCH(bool, showPause);
    QFETCH(int, state);
    const PlaybackControl::PlayButtonLook look = PlaybackControl::reportedLook(playing, playState);
    QCOMPARE(look.showPause, showPause);
    QCOMPARE(look.state, state);
}

void tst_Widget_Playback_Control::groupSteps()
{
    using namespace PlaybackControl;
    QList<int> faster;
    for (int code = 6, i = 0; i < 6; ++i, code = nextGroupFaster(code))
        faster << code;
    QCOMPARE(faster, (QList<int>{6, 7, 8, 9, 6, 7}));
    QList<int> slower;
    for (int code = 4, i = 0; i < 6; ++i, code = nextGroupSlower(code))
        slower << code;
    QCOMPARE(slower, (QList<int>{4, 3, 2, 1, 4, 3}));
    for (int code = 0; code <= 11; ++code) {
        QCOMPARE(isGroupFasterCode(code), code >= 6 && code <= 9);
        QCOMPARE(isGroupSlowerCode(code), code >= 1 && code <= 4);
    }
}

void tst_Widget_Playback_Control::barState_data()
{
    using tstplaybackcontrol::input;
    using tstplaybackcontrol::state;
    QTest::addColumn<PlaybackControl::BarInput>("in");
    QTest::addColumn<PlaybackControl::BarState>("expected");
    //                                                         records sync  smart  cur    any    download
    QTest::newRow("no records, nothing plays") << input(false, false, false, false, false, true) << state("h");
    QTest::newRow("no records, another window plays")
        << input(false, false, false, false, true, true) << state("h");
    QTest::newRow("records, current stopped, may download")
        << input(true, false, false, false, false, true) << state("PSDCh");
    QTest::newRow("records, current stopped, no download right")
        << input(true, false, false, false, false, false) << state("PSh");
    QTest::newRow("records, current plays")
        << input(true, false, false, true, true, true) << state("PSVDCF1XR+-");
    // A group's member sound stays reachable, but the volume pop-up closes.
    QTest::newRow("sync, records, current plays: no reverse, single, fisheye")
        << input(true, true, false, true, true, true) << state("PSVDCX+-h");
    QTest::newRow("sync, records, stopped") << input(true, true, false, false, false, false) << state("PSh");
    QTest::newRow("sync, no records, group plays") << input(false, true, false, false, true, true) << state("PSh");
    QTest::newRow("sync, no records, nothing plays")
        << input(false, true, false, false, false, true) << state("h");
    QTest::newRow("smart search, no records, a window plays")
        << input(false, false, true, false, true, true) << state("PSV1R+-h");
    QTest::newRow("smart search, no records, nothing plays")
        << input(false, false, true, false, false, true) << state("h");
}

void tst_Widget_Playback_Control::barState()
{
    QFETCH(PlaybackControl::BarInput, in);
    QFETCH(PlaybackControl::BarState, expected);
    const PlaybackControl::BarState actual = PlaybackControl::barState(in);
    QCOMPARE(tstplaybackcontrol::letters(actual), tstplaybackcontrol::letters(expected));
}

void tst_Widget_Playback_Control::requestTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QVariant>("brand");
    using PlaybackControl::operationRequest;
    using PlaybackControl::positionRequest;
    const QDateTime at(QDate(2026, 3, 4), QTime(10, 30, 5));
    QTest::newRow("window pause") << operationRequest("pause", true, false)
                                  << QStringList{"isBrand102", "operation type"} << "pause" << QVariant(false);
    QTest::newRow("window speed, brand build") << operationRequest("2 times faster", true, true)
                                               << QStringList{"isBrand102", "operation type"} << "2 times faster"
                                               << QVariant(true);
    QTest::newRow("group speed, brand build") << operationRequest("8 times slower", false, true)
                                              << QStringList{"operation type"} << "8 times slower" << QVariant();
    QTest::newRow("position") << positionRequest(at, false) << QStringList{"curDateTime", "isBrand102"}
                              << "2026-03-04 10:30:05" << QVariant(false);
    QTest::newRow("position, brand build") << positionRequest(at, true) << QStringList{"curDateTime", "isBrand102"}
                                           << "2026-03-04 10:30:05" << QVariant(true);
}

void tst_Widget_Playback_Control::requestTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, keys);
    QFETCH(QString, first);
    QFETCH(QVariant, brand);
    // One line, as the device layer reads it, ending in its line feed.
    QVERIFY(text.endsWith('\n'));
    QCOMPARE(text.count('\n'), 1);
    const QJsonObject object = tstplaybackcontrol::parsed(text);
    QCOMPARE(object.keys(), keys);
    QCOMPARE(object.value(keys.contains("curDateTime") ? "curDateTime" : "operation type").toString(), first);
    if (brand.isValid())
        QCOMPARE(object.value("isBrand102").toBool(), brand.toBool());
}

QTEST_MAIN(tst_Widget_Playback_Control)
#include "tst_widget_playback_control.moc"
