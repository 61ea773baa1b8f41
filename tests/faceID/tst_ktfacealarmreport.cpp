/*
 * Drives the panel without a real pointer: the pin button is clicked from code, and Leave and
 * Enter events are sent straight to the widget. Signal spies record what the panel announces,
 * Adjustlayout for a change of the pin state and HideFaceReport once the hide delay has passed.
 * Each test builds its own panel, so no state passes between them.
 */
#include "faceID/ktfacealarmreport.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// What the live grid relies on of its face alarm panel: the pin state and the
// request to hide a floating panel after the pointer left it.
class tst_KTFaceAlarmReport : public QObject
{
    Q_OBJECT

private slots:
    void startsHiddenAndFloating();
    void pinButtonAnnouncesLayout();
    void leavingAsksToHide_data();
    void leavingAsksToHide();
};

void tst_KTFaceAlarmReport::startsHiddenAndFloating()
{
    QWidget grid;
    auto *panel = new KTFaceAlarmReport(&grid);
    QVERIFY(panel->isHidden());
    QVERIFY(!panel->isPinned());
}

void tst_KTFaceAlarmReport::pinButtonAnnouncesLayout()
{
    KTFaceAlarmReport panel;
    QSignalSpy adjust(&panel, &KTFaceAlarmReport::Adjustlayout);
    auto *pin = panel.findChild<QToolButton *>(QStringLiteral("m_pBtnPin"));
    QVERIFY(pin != nullptr);

    pin->click();
    QVERIFY(panel.isPinned());
    pin->click();
    QVERIFY(!panel.isPinned());
    panel.SetSolidOrDynamic(true);
    QVERIFY(pin->isChecked());
    // Two clicks and one call from code make three signals, so setting the state by
    // SetSolidOrDynamic() is announced just as a click is. The argument is 1 for pinned and 0 for
    // floating.
    QCOMPARE(adjust.count(), 3);
    QCOMPARE(adjust.at(0).first().toInt(), 1);
    QCOMPARE(adjust.at(1).first().toInt(), 0);
    QCOMPARE(adjust.at(2).first().toInt(), 1);
}

void tst_KTFaceAlarmReport::leavingAsksToHide_data()
{
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("reenter");
    QTest::addColumn<int>("requests");

    QTest::newRow("floating panel left") << false << false << 1;
    QTest::newRow("floating panel entered again") << false << true << 0;
    QTest::newRow("pinned panel left") << true << false << 0;
}

void tst_KTFaceAlarmReport::leavingAsksToHide()
{
    QFETCH(bool, pinned);
    QFETCH(bool, reenter);
    QFETCH(int, requests);

    KTFaceAlarmReport panel;
    // With a delay of 20 ms, the 100 ms wait below leaves time for a request to come, or to show
    // that none does. The Enter event is sent right after Leave, well before the delay ends.
    panel.setHideDelay(20);
    panel.SetSolidOrDynamic(pinned);
    QSignalSpy hide(&panel, &KTFaceAlarmReport::HideFaceReport);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
    if (reenter) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&panel, &enter);
    }
    QTest::qWait(100);
    QCOMPARE(hide.count(), requests);
}

QTEST_MAIN(tst_KTFaceAlarmReport)
#include "tst_ktfacealarmreport.moc"
