/*
 * Checks what a slider, a popup menu and two face alarm editors report when they are used, by
 * driving them with mouse, keyboard or setter calls. The slider's arithmetic is tested first as a
 * plain function and then through a real press and release. Signal spies are connected before the
 * input is sent, so their counts cover everything it causes. The menu test instead follows one
 * menu through several popups, where each step builds on the checks left by the one before.
 */
#include "ai/alarms/ktfacealarmenable.h"
#include "ai/alarms/ktfacealarmsimilarity.h"
#include "preview/ktslider.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/ktpopmenuwidget.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

class tst_SmallEditors : public QObject
{
    Q_OBJECT

private slots:
    void sliderPercent_data();
    void sliderPercent();
    void sliderReportsRelease_data();
    void sliderReportsRelease();
    void closedMenuKeepsItsChecks();
    void faceAlarmSwitchReportsOneOrZero();
    void similarityReportsEveryValue();
};

void tst_SmallEditors::sliderPercent_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("percent");

    QTest::newRow("middle of 200 px") << 100 << 200 << 50;
    // 1 * 100 / 200 is 0.5, which rounds up to 1.
    QTest::newRow("x 1 of 200 px rounds half up") << 1 << 200 << 1;
    QTest::newRow("left end") << 0 << 200 << 0;
    QTest::newRow("right end") << 200 << 200 << 100;
    // Positions outside the widget are clamped, so -37 gives 0 and 260 of 200 gives 100.
    QTest::newRow("dragged beyond the left end") << -37 << 200 << 0;
    QTest::newRow("dragged beyond the right end") << 260 << 200 << 100;
    QTest::newRow("just below a half rounds down") << 2 << 300 << 1;
    // The -1 is not a value of the function. It stands for an empty optional, the answer when
    // there is no width to divide by.
    QTest::newRow("zero width reports nothing") << 10 << 0 << -1;
}

void tst_SmallEditors::sliderPercent()
{
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(int, percent);
    const std::optional<int> value = ktSliderPercent(x, width);
    // Percentages stay within 0 to 100, so -1 cannot be confused with a real result.
    QCOMPARE(value.value_or(-1), percent);
}

void tst_SmallEditors::sliderReportsRelease_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("percent");
    QTest::newRow("release in the middle") << 100 << 50;
    QTest::newRow("release beyond the right end") << 250 << 100;
    QTest::newRow("release beyond the left end") << -20 << 0;
}

void tst_SmallEditors::sliderReportsRelease()
{
    QFETCH(int, x);
    QFETCH(int, percent);
    ktSlider slider;
    slider.setOrientation(Qt::Horizontal);
    // With a width of 200 the percentage is half of x: a release at 100 reports 50.
    slider.setFixedSize(200, 20);
    slider.show();
    QSignalSpy clicks(&slider, &ktSlider::sliderClickSig);
    // The press is at 100 in every row and the release at x. One signal with the percentage of x
    // shows that the release reports, and not the press.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), percent);
}

void tst_SmallEditors::closedMenuKeepsItsChecks()
{
    ktPopMenuWidget menu;
    QAction *person = menu.addAction(QStringLiteral("Person"));
    QAction *vehicle = menu.addAction(QStringLiteral("Vehicle"));
    person->setCheckable(true);
    vehicle->setCheckable(true);
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(vehicle).center());
    QVERIFY(vehicle->isChecked());

    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    // The pointer would turn null if closing deleted the menu.
    QPointer<ktPopMenuWidget> alive(&menu);
    // close() returns false because the menu refuses the close event, yet it hides. The same
    // object with its actions remains, so the checks are still there at the next popup.
    QVERIFY(!menu.close());
    QVERIFY(!menu.isVisible());
    QVERIFY(alive);

    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    QVERIFY(vehicle->isChecked());
    QVERIFY(!person->isChecked());
}

void tst_SmallEditors::faceAlarmSwitchReportsOneOrZero()
{
    ktFaceAlarmEnable editor;
    QSignalSpy reports(&editor, &ktFaceAlarmEnable::EnableStatusChanged);
    editor.switchButton()->setStatus(true);
    editor.switchButton()->setStatus(false);
    QCOMPARE(reports.count(), 2);
    // The signal carries the switch state as an int, 1 for on and 0 for off.
    QCOMPARE(reports.at(0).at(0).toInt(), 1);
    QCOMPARE(reports.at(1).at(0).toInt(), 0);

    editor.show();
    QTest::mouseClick(editor.switchButton(), Qt::LeftButton);
    // wait() succeeds only for a signal that arrives after mouseClick() has returned, so the
    // report of a click comes through the event loop. The switch was off before, hence the 1.
    QVERIFY(reports.wait(1000));
    QCOMPARE(reports.last().at(0).toInt(), 1);
}

void tst_SmallEditors::similarityReportsEveryValue()
{
    KTFaceAlarmSimilarity editor;
    editor.prefixLabel()->setText(QStringLiteral(">="));
    editor.suffixLabel()->setText(QStringLiteral("%"));
    QCOMPARE(editor.spinBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QSignalSpy reports(&editor, &KTFaceAlarmSimilarity::Spinboxchanged);
    editor.show();
    editor.spinBox()->setFocus();
    // Selecting the text makes the typed digits replace the old number instead of extending it.
    editor.spinBox()->selectAll();
    QTest::keyClicks(editor.spinBox(), QStringLiteral("85"));
    // Each keystroke reports: first 8, then 85.
    QCOMPARE(reports.count(), 2);
    QCOMPARE(reports.last().at(0).toInt(), 85);
    // Stepping by key still works although the arrow buttons are hidden.
    QTest::keyClick(editor.spinBox(), Qt::Key_Up);
    QCOMPARE(reports.last().at(0).toInt(), 86);
}

QTEST_MAIN(tst_SmallEditors)
#include "tst_smalleditors.moc"
