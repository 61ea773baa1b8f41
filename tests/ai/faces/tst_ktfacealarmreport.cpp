/*
 * Builds a fresh KTVideoScreen for each test and works on the panel that grid hands out, so the
 * panel is checked with the parent and start state it gets there. The pin state is read from the
 * panel itself, while its layout and hide requests are caught by signal spies. Leave and enter
 * events are sent by hand and the hide delay is cut short, so no real pointer is needed.
 */
#include "ai/faces/ktfacealarmreport.h"
#include "ai/faces/previewfacelist.h"
#include "core/skinresource.h"
#include "preview/grid/ktvideoscreen.h"

#include "../../support/testtimescale.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// What the live grid relies on of its face alarm panel: the pin state with
// its layout requests and icon, and the request to hide a floating panel a
// while after the pointer left it.
class tst_KTFaceAlarmReport : public QObject
{
    Q_OBJECT

private slots:
    void startsHiddenFloatingWithItsList();
    void pinButtonTogglesLayoutAndIcon();
    void leavingAsksToHide_data();
    void leavingAsksToHide();
};

namespace {

// QIcon has no comparison of its own, so icons are drawn at one fixed size and compared pixel by
// pixel.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(24, 24).toImage();
}

QImage skinIconImage(const QString &name)
{
    return iconImage(QIcon(skinImagePath(name, true, QStringLiteral("svg"))));
}

} // namespace

void tst_KTFaceAlarmReport::startsHiddenFloatingWithItsList()
{
    KTVideoScreen grid;
    KTFaceAlarmReport *panel = grid.faceAlarmPanel();
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->parentWidget(), &grid);
    QVERIFY(panel->isHidden());
    QCOMPARE(panel->pinned, 0);
    QCOMPARE(panel->minimumWidth(), 266);
    QCOMPARE(panel->maximumWidth(), 266);
    QVERIFY(panel->faceList() != nullptr);
    QCOMPARE(panel->faceList()->width(), 262);
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(213, 230, 239));
}

void tst_KTFaceAlarmReport::pinButtonTogglesLayoutAndIcon()
{
    KTVideoScreen grid;
    KTFaceAlarmReport *panel = grid.faceAlarmPanel();
    QSignalSpy adjust(panel, &KTFaceAlarmReport::Adjustlayout);
    QToolButton *pin = panel->pinButton();
    QCOMPARE(pin->objectName(), QStringLiteral("m_pbtnFix"));
    QCOMPARE(pin->size(), QSize(24, 24));

    const QImage floating = skinIconImage(QStringLiteral("Alarm/AutoHideDisable"));
    const QImage pinnedIcon = skinIconImage(QStringLiteral("Alarm/AutoHide"));
    // Two missing skin images would compare equal and the icon checks below would prove nothing.
    QVERIFY(!floating.isNull() && !pinnedIcon.isNull());
    QVERIFY(floating != pinnedIcon);
    QCOMPARE(iconImage(pin->icon()), floating);

    const struct
    {
        int pinned;
        const QImage *icon;
    } steps[] = {{1, &pinnedIcon}, {0, &floating}, {1, &pinnedIcon}};
    for (const auto &step : steps) {
        pin->click();
        QCOMPARE(panel->pinned, step.pinned);
        QCOMPARE(iconImage(pin->icon()), *step.icon);
        // Taking the signal out leaves the spy empty again, so a click that emitted twice shows up
        // in the next step or in the final isEmpty().
        QCOMPARE(adjust.takeFirst().first().toInt(), step.pinned);
    }
    QVERIFY(adjust.isEmpty());
}

void tst_KTFaceAlarmReport::leavingAsksToHide_data()
{
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("pinAfterLeaving");
    QTest::addColumn<bool>("reenter");
    QTest::addColumn<bool>("hides");

    QTest::newRow("floating panel left") << false << false << false << true;
    QTest::newRow("floating panel entered again") << false << false << true << false;
    QTest::newRow("pinned panel left") << true << false << false << false;
    QTest::newRow("pinned while the hide counted") << false << true << false << false;
}

void tst_KTFaceAlarmReport::leavingAsksToHide()
{
    QFETCH(bool, pinned);
    QFETCH(bool, pinAfterLeaving);
    QFETCH(bool, reenter);
    QFETCH(bool, hides);

    KTVideoScreen grid;
    KTFaceAlarmReport *panel = grid.faceAlarmPanel();
    // Set before the leave event, because that event starts the timer.
    panel->setHideDelay(1);
    if (pinned)
        panel->SetSolidOrDynamic();
    QSignalSpy hide(panel, &KTFaceAlarmReport::HideFaceReport);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    // sendEvent() delivers at once, so the timer can be read without an event loop. A pinned panel
    // must not start it.
    QCOMPARE(panel->isHideTimerActive(), !pinned);
    if (pinAfterLeaving)
        panel->SetSolidOrDynamic();
    if (reenter) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(panel, &enter);
    }
    if (hides) {
        QTRY_COMPARE_WITH_TIMEOUT(hide.count(), 1, TestTimeScale::ms(5000));
    } else {
        // No timer left that could still ask.
        QVERIFY(!panel->isHideTimerActive());
        // Delivers what is already queued, so a hide request on its way would still be counted.
        QCoreApplication::processEvents();
        QCOMPARE(hide.count(), 0);
    }
}

QTEST_MAIN(tst_KTFaceAlarmReport)
#include "tst_ktfacealarmreport.moc"
