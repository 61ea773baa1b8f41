// The PTZ panel's direction disc: which zone a point falls in, what a press
// and the release after it send, the shared centre flag, and the tile shown.

#include "core/skinresource.h"
#include "preview/ptz/ptzpushbutton.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// These points assume a disc of 144 by 144 pixels centred on (72, 72). Less than 20 pixels from
// the centre counts as the centre button, and more than 47 but less than 72 counts as a direction.
// kUp, for instance, is 72 - 10 = 62 pixels away, well inside the direction ring.
const QPoint kUp(72, 10);
const QPoint kRight(130, 72);
const QPoint kLeft(10, 72);
const QPoint kCentre(72, 72);
const QPoint kDeadRing(72, 40);   // 32 pixels from the centre
const QPoint kOffDisc(-30, -30);  // outside the widget

// One disc signal as "code flag command", so a whole sequence compares at once.
QStringList discSignals(const QSignalSpy &spy)
{
    // The arguments are read by position, so (1, true, "Ptz_Cmd_Up") becomes "1 start Ptz_Cmd_Up".
    // If the signal's argument order changes, this must change with it: QVariant converts a wrong
    // type silently, and the mistake would show up as odd text.
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QStringLiteral("%1 %2 %3")
                   .arg(args.at(0).toInt())
                   .arg(args.at(1).toBool() ? "start" : "stop")
                   .arg(args.at(2).toString());
    return out;
}

QString discStyle(const QString &slice)
{
    // The result is compared as text, so spacing and punctuation must match the disc's own style
    // sheet exactly. Both values go into one arg call, so a percent sign in the path cannot be
    // taken for the slice's place marker.
    return QStringLiteral("QWidget{border-image:url(%1) %2;}")
        .arg(skinImagePath(QStringLiteral("preview/PTZ_disc"), true, QStringLiteral("svg")), slice);
}

} // namespace

// QtTest runs the private slots in declared order and calls a test once per row of the slot with
// the same name plus _data. makeDisc is kept out of the slots section, or it would be treated as a
// test.
class tst_PtzPushButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void zone_data();
    void zone();
    void tileSlices();
    void pressRelease_data();
    void pressRelease();
    void centreFlagAlternates();
    void centreFlagIsSharedByDiscs();
    void secondButtonKeepsFirstPress();
    void missingSprite();

private:
    void makeDisc(PTZPushButton &disc);
};

void tst_PtzPushButton::init()
{
    // QtTest calls init before each test and before each data row. The flag is static and outlives
    // the discs, so without this reset a centre press in one row would decide whether the next row
    // sees a start or a stop.
    PTZPushButton::s_centreFlag = true;
}

void tst_PtzPushButton::makeDisc(PTZPushButton &disc)
{
    // The fixed size makes widget coordinates agree with the test points. The same 144 is passed
    // below as the edge of a square sprite tile.
    disc.setFixedSize(144, 144);
    disc.setSpriteImage(skinImagePath(QStringLiteral("preview/PTZ_disc"), true, QStringLiteral("svg")), 144);
}

void tst_PtzPushButton::zone_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("command");

    // Distances here run along the horizontal axis: 91.9 - 72 = 19.9 is still the centre, while
    // exactly 20 is not. The limits at 47 and 72 also belong to no zone, so a direction needs a
    // distance strictly between them.
    QTest::newRow("centre") << QPointF(72, 72) << 5 << "Ptz_Cmd_CircleCenter";
    QTest::newRow("19.9 from centre") << QPointF(91.9, 72) << 5 << "Ptz_Cmd_CircleCenter";
    QTest::newRow("20 from centre is dead") << QPointF(92, 72) << 0 << "";
    QTest::newRow("dead ring") << QPointF(72, 40) << 0 << "";
    QTest::newRow("47 from centre is dead") << QPointF(119, 72) << 0 << "";
    QTest::newRow("47.1 from centre is right") << QPointF(119.1, 72) << 3 << "Ptz_Cmd_Right";
    QTest::newRow("71.9 from centre is right") << QPointF(143.9, 72) << 3 << "Ptz_Cmd_Right";
    QTest::newRow("72 from centre is off") << QPointF(144, 72) << 0 << "";
    // Inside the square widget but outside the round disc: 70 pixels off on both axes is about 99
    // from the centre.
    QTest::newRow("widget corner is off") << QPointF(2, 2) << 0 << "";
    QTest::newRow("up") << QPointF(72, 10) << 1 << "Ptz_Cmd_Up";
    // 40 pixels right and 40 up, about 56.6 from the centre. Widget y grows downwards, so a
    // smaller y means up.
    QTest::newRow("up right") << QPointF(112, 32) << 2 << "Ptz_Cmd_UpRight";
    QTest::newRow("down right") << QPointF(112, 112) << 4 << "Ptz_Cmd_DownRight";
    QTest::newRow("down") << QPointF(72, 134) << 6 << "Ptz_Cmd_Down";
    QTest::newRow("down left") << QPointF(32, 112) << 7 << "Ptz_Cmd_DownLeft";
    QTest::newRow("left") << QPointF(10, 72) << 8 << "Ptz_Cmd_Left";
    QTest::newRow("up left") << QPointF(32, 32) << 9 << "Ptz_Cmd_UpLeft";
    // Right covers about 21.5 degrees either side of the axis, up about 25.5.
    QTest::newRow("20 degrees above right") << QPointF(72 + 60 * std::cos(0.349), 72 - 60 * std::sin(0.349))
                                            << 3 << "Ptz_Cmd_Right";
    // 0.401 radians is about 23 degrees, just past the limit for right. The radius of 60 stays
    // inside the direction ring, so the angle alone decides the zone.
    QTest::newRow("23 degrees above right") << QPointF(72 + 60 * std::cos(0.401), 72 - 60 * std::sin(0.401))
                                            << 2 << "Ptz_Cmd_UpRight";
    // The angle is now measured from the vertical, which is why sine and cosine change places.
    QTest::newRow("24 degrees right of up") << QPointF(72 + 60 * std::sin(0.419), 72 - 60 * std::cos(0.419))
                                            << 1 << "Ptz_Cmd_Up";
    QTest::newRow("27 degrees right of up") << QPointF(72 + 60 * std::sin(0.471), 72 - 60 * std::cos(0.471))
                                            << 2 << "Ptz_Cmd_UpRight";
}

void tst_PtzPushButton::zone()
{
    QFETCH(QPointF, point);
    QFETCH(int, zone);
    QFETCH(QString, command);
    // Zone 0 means that no zone was hit, and it must map to an empty command.
    QCOMPARE(ptzDiscZone(point, QSizeF(144, 144)), zone);
    QCOMPARE(ptzDiscCommand(zone), command);
}

void tst_PtzPushButton::tileSlices()
{
    // 720 / 144 = 5 columns and 288 / 144 = 2 rows give ten tiles, numbered row by row. Each slice
    // holds the margins around a tile in the order top, right, bottom, left; tile 0 leaves 720 -
    // 144 = 576 on its right and 288 - 144 = 144 below.
    const QStringList slices = ptzDiscTileSlices(QSize(720, 288), 144);
    QCOMPARE(slices.size(), 10);
    QCOMPARE(slices.at(0), QStringLiteral("0 576 144 0"));
    QCOMPARE(slices.at(4), QStringLiteral("0 0 144 576"));
    QCOMPARE(slices.at(5), QStringLiteral("144 576 0 0"));
    QCOMPARE(slices.at(9), QStringLiteral("144 0 0 576"));
    // A partial tile at the edge is not a tile.
    QCOMPARE(ptzDiscTileSlices(QSize(300, 150), 144).size(), 2);
    // A tile edge of zero must yield an empty list, not a division by zero.
    QVERIFY(ptzDiscTileSlices(QSize(720, 288), 0).isEmpty());

    PTZPushButton disc;
    makeDisc(disc);
    // Tile 0 is the idle picture. While a zone is pressed, the tile number equals the zone number.
    QCOMPARE(disc.shownTile(), 0);
    QCOMPARE(disc.styleSheet(), discStyle(QStringLiteral("0 576 144 0")));
    QTest::mousePress(&disc, Qt::LeftButton, {}, QPoint(32, 112));
    QCOMPARE(disc.shownTile(), 7);
    // Tile 7 is in the second row, third column: 144 above, 0 below, 2 * 144 = 288 on the left and
    // 720 - 3 * 144 = 288 on the right.
    QCOMPARE(disc.styleSheet(), discStyle(QStringLiteral("144 288 0 288")));
    QTest::mouseRelease(&disc, Qt::LeftButton, {}, QPoint(32, 112));
    QCOMPARE(disc.styleSheet(), discStyle(QStringLiteral("0 576 144 0")));
}

void tst_PtzPushButton::pressRelease_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<QStringList>("onPress");
    QTest::addColumn<int>("tileWhilePressed");
    QTest::addColumn<QStringList>("onRelease");

    const QStringList none;
    const QStringList upStart{"1 start Ptz_Cmd_Up"};
    const QStringList upStop{"1 stop Ptz_Cmd_Up"};
    // The stop names the direction that was pressed, wherever the button is let go. The next four
    // rows vary just the release point.
    QTest::newRow("up clicked") << kUp << kUp << upStart << 1 << upStop;
    QTest::newRow("up released on right stops up") << kUp << kRight << upStart << 1 << upStop;
    QTest::newRow("up released on centre stops up") << kUp << kCentre << upStart << 1 << upStop;
    QTest::newRow("up released in dead ring stops up") << kUp << kDeadRing << upStart << 1 << upStop;
    QTest::newRow("up released off disc stops up") << kUp << kOffDisc << upStart << 1 << upStop;
    // The centre sends one signal per click, on the press. Its stop comes from a later click, so
    // the release is silent.
    QTest::newRow("centre clicked") << kCentre << kCentre
                                    << QStringList{"5 start Ptz_Cmd_CircleCenter"} << 5 << none;
    QTest::newRow("centre released off disc") << kCentre << kOffDisc
                                              << QStringList{"5 start Ptz_Cmd_CircleCenter"} << 5 << none;
    // With no zone pressed, the release point is looked up instead: a direction there sends its
    // stop without any earlier start, and the centre sends nothing.
    QTest::newRow("dead ring released on left") << kDeadRing << kLeft << none << 0
                                                << QStringList{"8 stop Ptz_Cmd_Left"};
    QTest::newRow("dead ring released on centre") << kDeadRing << kCentre << none << 0 << none;
    // Do not use QPoint(0, 0) for a corner, because QTest takes a null point to mean the middle of
    // the widget.
    QTest::newRow("off disc released off disc") << QPoint(2, 2) << kOffDisc << none << 0 << none;
}

void tst_PtzPushButton::pressRelease()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(QStringList, onPress);
    QFETCH(int, tileWhilePressed);
    QFETCH(QStringList, onRelease);

    PTZPushButton disc;
    makeDisc(disc);
    QSignalSpy spy(&disc, &PTZPushButton::posPtzCurise);

    QTest::mousePress(&disc, Qt::LeftButton, {}, pressAt);
    QCOMPARE(discSignals(spy), onPress);
    QCOMPARE(disc.shownTile(), tileWhilePressed);

    // Emptying the spy lets the release be compared on its own.
    spy.clear();
    QTest::mouseRelease(&disc, Qt::LeftButton, {}, releaseAt);
    QCOMPARE(discSignals(spy), onRelease);
    QCOMPARE(disc.shownTile(), 0);
}

void tst_PtzPushButton::centreFlagAlternates()
{
    PTZPushButton disc;
    makeDisc(disc);
    QSignalSpy spy(&disc, &PTZPushButton::posPtzCurise);
    const auto click = [&disc](const QPoint &press, const QPoint &release) {
        QTest::mousePress(&disc, Qt::LeftButton, {}, press);
        QTest::mouseRelease(&disc, Qt::LeftButton, {}, release);
    };

    // The flag starts true, and a centre click sends start when it is true and stop when it is
    // false. The four centre clicks therefore give start, stop, start, stop, with the up and left
    // presses between them not counted.
    click(kCentre, kCentre);
    click(kCentre, kCentre);
    // A direction's start and stop, even when released on the centre, leave
    // the centre's turn where it was.
    click(kUp, kCentre);
    click(kCentre, kCentre);
    click(kLeft, kOffDisc);
    click(kCentre, kCentre);
    QCOMPARE(discSignals(spy), QStringList({"5 start Ptz_Cmd_CircleCenter",
                                            "5 stop Ptz_Cmd_CircleCenter",
                                            "1 start Ptz_Cmd_Up",
                                            "1 stop Ptz_Cmd_Up",
                                            "5 start Ptz_Cmd_CircleCenter",
                                            "8 start Ptz_Cmd_Left",
                                            "8 stop Ptz_Cmd_Left",
                                            "5 stop Ptz_Cmd_CircleCenter"}));
}

void tst_PtzPushButton::centreFlagIsSharedByDiscs()
{
    PTZPushButton live;
    PTZPushButton fisheye;
    makeDisc(live);
    makeDisc(fisheye);
    QSignalSpy liveSpy(&live, &PTZPushButton::posPtzCurise);
    QSignalSpy fisheyeSpy(&fisheye, &PTZPushButton::posPtzCurise);

    // The first disc's click turns the flag false, so the second disc sends a stop although it
    // never sent a start. Two clicks bring the flag back to true.
    QTest::mouseClick(&live, Qt::LeftButton, {}, kCentre);
    QTest::mouseClick(&fisheye, Qt::LeftButton, {}, kCentre);
    QCOMPARE(discSignals(liveSpy), QStringList{"5 start Ptz_Cmd_CircleCenter"});
    QCOMPARE(discSignals(fisheyeSpy), QStringList{"5 stop Ptz_Cmd_CircleCenter"});
    QVERIFY(PTZPushButton::s_centreFlag);
}

void tst_PtzPushButton::secondButtonKeepsFirstPress()
{
    PTZPushButton disc;
    makeDisc(disc);
    QSignalSpy spy(&disc, &PTZPushButton::posPtzCurise);
    // QTest's widget events carry one button only; these carry what is held.
    const auto send = [&disc](QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                              Qt::MouseButtons held) {
        // The held argument is the state after the event, as Qt defines it: a press includes its
        // own button and a release leaves it out.
        QMouseEvent event(type, pos, disc.mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(&disc, &event);
    };

    send(QEvent::MouseButtonPress, kUp, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, kLeft, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    // The left button is still down, so letting go of the right one neither ends the press nor
    // changes the tile.
    send(QEvent::MouseButtonRelease, kLeft, Qt::RightButton, Qt::LeftButton);
    QCOMPARE(disc.shownTile(), 1);
    QCOMPARE(discSignals(spy), QStringList{"1 start Ptz_Cmd_Up"});
    // No button is held any more, so the press ends here. The pointer is over left, yet the stop
    // is for up, the zone of the first press.
    send(QEvent::MouseButtonRelease, kLeft, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(discSignals(spy), QStringList({"1 start Ptz_Cmd_Up", "1 stop Ptz_Cmd_Up"}));
    QCOMPARE(disc.shownTile(), 0);
}

void tst_PtzPushButton::missingSprite()
{
    PTZPushButton disc;
    disc.setFixedSize(144, 144);
    // A picture that cannot be loaded leaves the style sheet empty, but presses must still send
    // their commands.
    disc.setSpriteImage(QStringLiteral(":/no/such/picture.png"), 144);
    QVERIFY(disc.styleSheet().isEmpty());
    QSignalSpy spy(&disc, &PTZPushButton::posPtzCurise);
    QTest::mouseClick(&disc, Qt::LeftButton, {}, kUp);
    QCOMPARE(discSignals(spy), QStringList({"1 start Ptz_Cmd_Up", "1 stop Ptz_Cmd_Up"}));
    QCOMPARE(disc.shownTile(), 0);
}

// The moc include after this line is needed because the Q_OBJECT class is declared in a source
// file, not a header.
QTEST_MAIN(tst_PtzPushButton)
#include "tst_ptzpushbutton.moc"
