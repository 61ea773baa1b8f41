/*
 * Tests an on/off switch whose knob slides along a coloured track. A click flips getStatus() at
 * once but sends statusChange only when the knob has arrived, so the click tests wait on a spy,
 * while setStatus() moves the knob and reports within the call. Colours are compared as exact
 * style sheet text, spaces included. The process starts without a brand, and the expected blue
 * track depends on that until the last test sets one.
 */
#include "storage/localconfig.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Finds the knob as the first QLabel below the switch. The callers use the result without a null
// check, so the switch must keep the knob as its first label child.
QLabel *knobOf(KTAlarmConfigBtn &button)
{
    return button.findChild<QLabel *>();
}

} // namespace

// The brand of the process is set once, by the last test function.
class tst_KTAlarmConfigBtn : public QObject
{
    Q_OBJECT

private slots:
    void trackColour_data();
    void trackColour();
    void clickReportsWhenTheKnobArrives_data();
    void clickReportsWhenTheKnobArrives();
    void secondClickWithinTheMoveGoesBack();
    void ignoredPresses_data();
    void ignoredPresses();
    void setStatusAlwaysReports_data();
    void setStatusAlwaysReports();
    void disabledSwitchMovedByPage();
    // Qt Test runs the slots in the order they are declared. A test placed after this one would
    // see BRAND_166 and its green instead of the default blue.
    void brandColoursOnScreen();
};

void tst_KTAlarmConfigBtn::trackColour_data()
{
    // The paint kind travels as an int and is cast back in the test, so the enum needs no metatype
    // of its own.
    QTest::addColumn<int>("paint");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("colour");

    const int toggled = KTAlarmConfigBtn::StatusPaint;
    const int enabled = KTAlarmConfigBtn::EnabledPaint;
    const int disabled = KTAlarmConfigBtn::DisabledPaint;
    QTest::newRow("on, BRAND_214") << toggled << true << "BRAND_214" << "background-color: rgba(190, 42, 66,255)";
    QTest::newRow("on, BRAND_200") << toggled << true << "BRAND_200" << "background-color: rgba(27, 32, 38,255)";
    QTest::newRow("on, BRAND_206") << toggled << true << "BRAND_206" << "background-color: rgba(250, 70, 22, 255)";
    // The same brand may have a different colour for each kind of paint: BRAND_166 has green 180
    // and blue 80 after a toggle, but blue 50 when the switch is enabled or disabled.
    QTest::newRow("on, BRAND_166") << toggled << true << "BRAND_166" << "background-color: rgba(0, 180, 80, 255)";
    QTest::newRow("on, BRAND_003") << toggled << true << "BRAND_003" << "background-color: rgba(22 ,39 ,47 ,255)";
    QTest::newRow("on, other brand") << toggled << true << "" << "background-color: rgba(51,97,211,255)";
    QTest::newRow("off, any brand") << toggled << false << "BRAND_214" << "background-color: rgba(184,184,184,255)";

    QTest::newRow("enabled on, BRAND_214") << enabled << true << "BRAND_214" << "background-color: rgba(190, 42, 66,255)";
    QTest::newRow("enabled on, BRAND_200") << enabled << true << "BRAND_200" << "background-color: rgba(27, 32, 38,255)";
    QTest::newRow("enabled on, BRAND_206") << enabled << true << "BRAND_206" << "background-color: rgba(250, 70, 22,255)";
    QTest::newRow("enabled on, BRAND_166") << enabled << true << "BRAND_166" << "background-color: rgba(0, 180, 50,255)";
    // For BRAND_003 the enabled paint differs from the other two in its alpha, 230 instead of 255.
    QTest::newRow("enabled on, BRAND_003") << enabled << true << "BRAND_003" << "background-color: rgba(22,39,47,230)";
    QTest::newRow("enabled on, other brand") << enabled << true << "" << "background-color: rgba(51,97,211,255)";
    QTest::newRow("enabled off") << enabled << false << "BRAND_166" << "background-color: rgba(184,184,184,255)";

    QTest::newRow("disabled on, BRAND_200") << disabled << true << "BRAND_200" << "background-color: rgba(27, 32, 38,255)";
    QTest::newRow("disabled on, BRAND_214") << disabled << true << "BRAND_214" << "background-color: rgba(190, 42, 66,255)";
    QTest::newRow("disabled on, BRAND_206") << disabled << true << "BRAND_206" << "background-color: rgba(250, 70, 22,255)";
    QTest::newRow("disabled on, BRAND_166") << disabled << true << "BRAND_166" << "background-color: rgba(0, 180, 50,255)";
    QTest::newRow("disabled on, BRAND_003") << disabled << true << "BRAND_003" << "background-color: rgba(22,39,47,255)";
    QTest::newRow("disabled on, other brand") << disabled << true << "" << "background-color: rgba(34,68,157,255)";
    // When disabled and off, BRAND_166 keeps the light grey 184 of an enabled switch, while the
    // two rows below expect the darker 136.
    QTest::newRow("disabled off, BRAND_166 keeps light grey")
        << disabled << false << "BRAND_166" << "background-color: rgba(184,184,184,255)";
    QTest::newRow("disabled off, BRAND_200 dark grey")
        << disabled << false << "BRAND_200" << "background-color: rgba(136,136,136,255)";
    QTest::newRow("disabled off, other brand dark grey")
        << disabled << false << "" << "background-color: rgba(136,136,136,255)";
}

void tst_KTAlarmConfigBtn::trackColour()
{
    QFETCH(int, paint);
    QFETCH(bool, on);
    QFETCH(QString, brand);
    QFETCH(QString, colour);
    // The brand reaches trackColour() through this predicate and not from LocalConfig, so each row
    // can choose a brand without changing the state of the process.
    const auto brandSet = [&](const QString &token) { return token == brand; };
    QCOMPARE(KTAlarmConfigBtn::trackColour(KTAlarmConfigBtn::TrackPaint(paint), on, brandSet), colour);
}

void tst_KTAlarmConfigBtn::clickReportsWhenTheKnobArrives_data()
{
    QTest::addColumn<bool>("startOn");
    QTest::newRow("off to on") << false;
    QTest::newRow("on to off") << true;
}

void tst_KTAlarmConfigBtn::clickReportsWhenTheKnobArrives()
{
    QFETCH(bool, startOn);
    KTAlarmConfigBtn button;
    // The start value is set before the spy exists, because setStatus() reports too and would add
    // to the count.
    button.setStatus(startOn);
    button.show();
    QSignalSpy reports(&button, &KTAlarmConfigBtn::statusChange);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.getStatus(), !startOn);
    // The state has already flipped here but the knob is still moving, so a listener hears of the
    // change later than getStatus() shows it.
    QCOMPARE(reports.count(), 0);
    QVERIFY(reports.wait(1000));
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).toBool(), !startOn);
    // The knob is 16 by 16 pixels and rests at x = 2 when off and x = 29 when on.
    QCOMPARE(knobOf(button)->geometry(), startOn ? QRect(2, 2, 16, 16) : QRect(29, 2, 16, 16));
    QVERIFY(button.styleSheet().startsWith(QLatin1String("border-radius: 10px;border: 0px;")));
    QVERIFY(button.styleSheet().endsWith(startOn ? QLatin1String("rgba(184,184,184,255)")
                                                 : QLatin1String("rgba(51,97,211,255)")));
}

void tst_KTAlarmConfigBtn::secondClickWithinTheMoveGoesBack()
{
    KTAlarmConfigBtn button;
    button.show();
    QSignalSpy reports(&button, &KTAlarmConfigBtn::statusChange);

    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click arrives before the first move has ended. The state goes off, on, off, and
    // the only report carries the final value.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.getStatus(), false);
    QVERIFY(reports.wait(1000));
    // The wait above ends at the first signal, so this extra time lets a late report from the
    // first click show up in the count.
    QTest::qWait(150);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).toBool(), false);
    QCOMPARE(knobOf(button)->geometry(), QRect(2, 2, 16, 16));
}

void tst_KTAlarmConfigBtn::ignoredPresses_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("button");
    QTest::newRow("right click") << false << int(Qt::RightButton);
    QTest::newRow("middle click") << false << int(Qt::MiddleButton);
    QTest::newRow("left click on a disabled switch") << true << int(Qt::LeftButton);
}

void tst_KTAlarmConfigBtn::ignoredPresses()
{
    QFETCH(bool, disabled);
    QFETCH(int, button);
    KTAlarmConfigBtn alarmSwitch;
    if (disabled)
        alarmSwitch.setBtnEnabled(false);
    alarmSwitch.show();
    QSignalSpy reports(&alarmSwitch, &KTAlarmConfigBtn::statusChange);

    QTest::mouseClick(&alarmSwitch, Qt::MouseButton(button));
    // No signal is expected, so the test waits a fixed time. Checking at once would prove nothing
    // about reports, since a click that was taken reports only after the move.
    QTest::qWait(150);
    QCOMPARE(alarmSwitch.getStatus(), false);
    QCOMPARE(reports.count(), 0);
    QCOMPARE(knobOf(alarmSwitch)->geometry(), QRect(2, 2, 16, 16));
}

void tst_KTAlarmConfigBtn::setStatusAlwaysReports_data()
{
    QTest::addColumn<bool>("status");
    QTest::newRow("same value off") << false;
    QTest::newRow("new value on") << true;
}

void tst_KTAlarmConfigBtn::setStatusAlwaysReports()
{
    QFETCH(bool, status);
    KTAlarmConfigBtn button;
    QSignalSpy reports(&button, &KTAlarmConfigBtn::statusChange);
    // A new switch is off, so the first row sets the value it already has and still expects a
    // report. A slot on statusChange that calls setStatus() on the same switch would therefore
    // call itself again.
    button.setStatus(status);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).toBool(), status);
    // The knob is in its end position as soon as setStatus() returns, without a slide and without
    // the widget being shown.
    QCOMPARE(knobOf(button)->geometry(), status ? QRect(29, 2, 16, 16) : QRect(2, 2, 16, 16));
}

void tst_KTAlarmConfigBtn::disabledSwitchMovedByPage()
{
    KTAlarmConfigBtn button;
    QSignalSpy reports(&button, &KTAlarmConfigBtn::statusChange);
    button.setBtnEnabled(false);
    QCOMPARE(reports.count(), 0);
    QVERIFY(!button.isEnabled());
    QVERIFY(button.styleSheet().endsWith(QLatin1String("rgba(136,136,136,255)")));

    // Disabling stops clicks, not the page: setStatus() still moves the knob. It also paints the
    // track in the toggled blue 51,97,211 and not the disabled 34,68,157, while the knob keeps its
    // disabled grey.
    button.setStatus(true);
    QCOMPARE(knobOf(button)->geometry(), QRect(29, 2, 16, 16));
    QVERIFY(button.styleSheet().endsWith(QLatin1String("rgba(51,97,211,255)")));
    QVERIFY(knobOf(button)->styleSheet().contains(QLatin1String("rgba(217,217,217,255)")));

    button.setBtnEnabled(true);
    QVERIFY(button.isEnabled());
    QVERIFY(knobOf(button)->styleSheet().contains(QLatin1String("rgba(255,255,255,255)")));
    QCOMPARE(button.getStatus(), true);
}

void tst_KTAlarmConfigBtn::brandColoursOnScreen()
{
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_166"), QStringLiteral("1.0.0"), false, false);
    KTAlarmConfigBtn button;
    button.show();
    QSignalSpy reports(&button, &KTAlarmConfigBtn::statusChange);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(reports.wait(1000));
    QVERIFY(button.styleSheet().endsWith(QLatin1String("rgba(0, 180, 80, 255)")));
    // The switch is enabled already, yet the call repaints the track with the enabled colour, so
    // the blue part goes from 80 to 50.
    button.setBtnEnabled(true);
    QVERIFY(button.styleSheet().endsWith(QLatin1String("rgba(0, 180, 50,255)")));
}

QTEST_MAIN(tst_KTAlarmConfigBtn)
#include "tst_ktalarmconfigbtn.moc"
