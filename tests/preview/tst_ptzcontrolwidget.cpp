// The live page's PTZ panel: which controls a device's range reply shows, what
// the disc, the lens buttons, the presets and the cruise buttons send, the lens
// mode boxes, and the disabled state.

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "preview/ptz/ptzpushbutton.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Positions in the disc's own coordinates, around its centre at (72, 72). Up lies 62 pixels above
// the centre and right lies 58 beside it. The diagonal point is 43 pixels off on both axes (115 -
// 72 and 72 - 29), so it falls squarely between up and right.
const QPoint kDiscUp(72, 10);
const QPoint kDiscUpRight(115, 29);
const QPoint kDiscRight(130, 72);
const QPoint kDiscCentre(72, 72);
const QPoint kDiscDown(72, 134);
const QPoint kDiscLeft(10, 72);

// Each emission as one text, so a sequence compares at once.
QStringList emitted(const QSignalSpy &spy)
{
    // An emission of 1, true, 64 and "Ptz_Cmd_Up" becomes "1 start 64 Ptz_Cmd_Up". Comparing whole
    // lists checks the order and number of emissions along with their arguments, so an extra or
    // missing signal fails the test too.
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        QStringList parts;
        // Bools are picked out first because QVariant would turn them into "true" and "false". The
        // other arguments use their plain text form.
        for (const QVariant &arg : args)
            parts << (arg.type() == QVariant::Bool ? (arg.toBool() ? "start" : "stop") : arg.toString());
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

QJsonObject capability()
{
    // The content matters less than its not being empty: the capability tests expect an empty
    // object, or a bare true, to count as if the key were absent.
    return QJsonObject{{QStringLiteral("support"), true}};
}

} // namespace

// Drives a real PTZControlWidget with simulated mouse events and direct calls, and reads the
// outcome from its signals and the state of its widgets. Qt Test calls init() before and cleanup()
// after every test row, so each one works on a fresh panel. The dialog runner that init() installs
// answers the panel's questions from m_answer and logs them in m_dialogTitles. Where the live page
// would report an outcome back, such as a stored preset or a running cruise, the test makes that
// call itself.
class tst_PTZControlWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initialState();
    void capabilities_data();
    void capabilities();
    void speedRangeBeyondHundredSilencesTheControls();
    void discReachesNormalControl();
    void coaxModeSendsPressesOnly();
    void lensButtonsStartAndStop();
    void sliderClickPositions();
    void presetSet_data();
    void presetSet();
    void presetMarksAndCall();
    void presetClearAsksFirst();
    void cruiseStartStop();
    void lensSettingsNeverEmit_data();
    void lensSettingsNeverEmit();
    void userLensChangeEmits();
    void afModeOffDisablesTheControls();
    void controlsDisabled();
    void cruiseTimeRange();
    void fisheyeHidesPresets();
    void screenshot();

private:
    // The form holds pointers to the current panel's widgets, so a copy is good only within one
    // test: cleanup() deletes the panel they point to.
    PTZControlWidget::Form form() const { return m_panel->form(); }
    QList<QWidget *> capabilityWidgets(const QString &key) const;
    void selectRow(int row);

    std::unique_ptr<PTZControlWidget> m_panel;
    // A confirm box adds two entries, first the dialog title and then the text of its first label.
    // Another dialog adds its title alone.
    QStringList m_dialogTitles;
    // Returned to the panel as the dialog's result. The preset clearing test shows 0 taken as
    // consent and -1 as refusal.
    int m_answer = 0;
};

void tst_PTZControlWidget::initTestCase()
{
    // The texts must be loaded before a panel is built and before tests look up entries such as
    // 202. The path starts at the source directory named in the environment. If the table stays
    // empty, the check below fails, and Qt Test then runs none of the test functions.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(LanguageTable::count() > 0);
}

void tst_PTZControlWidget::init()
{
    // The flag is static, so it outlives the panel. A centre press sends only while it is true and
    // leaves it false, so without this reset the outcome of a centre press would depend on which
    // test ran before.
    PTZPushButton::s_centreFlag = true;
    m_panel = std::make_unique<PTZControlWidget>();
    m_dialogTitles.clear();
    m_answer = 0;
    // Stands in for showing a dialog: it notes what was asked and returns at once, so no test
    // waits for a user. It captures the test object and reads m_answer at call time, so a test can
    // change the answer between two clicks.
    m_panel->setDialogRunner([this](QWidget *content, const QString &title) {
        m_dialogTitles << title;
        // A confirm box without any label still adds an empty string, which keeps its title and
        // question in pairs.
        if (auto *box = qobject_cast<Widget_ConfirmBox *>(content)) {
            const QList<QLabel *> labels = box->findChildren<QLabel *>();
            m_dialogTitles << (labels.isEmpty() ? QString() : labels.first()->text());
        }
        return m_answer;
    });
    m_panel->show();
    // Waiting until the window is exposed gives the layout its real sizes, which the slider test
    // needs for its click positions.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void tst_PTZControlWidget::cleanup()
{
    // Runs after a failed test as well, so a panel left half way through a sequence does not reach
    // the next test.
    m_panel.reset();
}

QList<QWidget *> tst_PTZControlWidget::capabilityWidgets(const QString &key) const
{
    // Ties a key of the range reply to the widgets it governs. One key may cover several:
    // "zoom_minus_add" stands for both zoom buttons and the picture between them. A key not in the
    // table gives an empty list, and a loop over that list checks nothing, so a mistyped key would
    // go unnoticed.
    const PTZControlWidget::Form f = form();
    const QHash<QString, QList<QWidget *>> widgets{
        {"ptz_direction_control", {f.PtzDisc}},
        {"btn_default", {f.btn_restore}},
        {"btn_autofocus", {f.btn_AutoFocus}},
        {"btn_refresh", {f.btn_Refresh}},
        {"zoom_minus_add", {f.PTZZoomOut, f.PTZZoomIn, f.PicZoomIn}},
        {"focus_minus_add", {f.PTZFocusFar, f.PTZFocusNear, f.PicFocus}},
        {"iris_minus_add", {f.PTZIRISClose, f.PTZIRISOpen, f.PicIRIS}},
        {"speed", {f.sliderminusButton, f.sliderplusButton, f.ptzhorizontalSlider}},
        {"preset_point", {f.PTZwidget}},
        {"utc_protocol", {f.m_ComUtcProtocol, f.m_labUtcProtocol}},
    };
    return widgets.value(key);
}

void tst_PTZControlWidget::selectRow(int row)
{
    // Rows count from 0 and presets from 1, so row 4 is preset 5.
    form().presettable->setCurrentCell(row, 0);
}

void tst_PTZControlWidget::initialState()
{
    const PTZControlWidget::Form f = form();
    QVERIFY(!m_panel->ptzEnabled());
    QVERIFY(!m_panel->utcMode());
    QVERIFY(!m_panel->lensJsonForm());
    QCOMPARE(f.ptzhorizontalSlider->value(), 50);
    QCOMPARE(f.PTZ_Intervals->value(), 3);
    QVERIFY(f.m_patrol_play->isEnabled());
    QVERIFY(!f.m_patrol_stop->isEnabled());
    QVERIFY(!m_panel->utcProtocolVisible());
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents,
    // which makes it the right question for single controls.
    QVERIFY(f.label_4->isHidden() && f.m_comboBoxAFMode->isHidden() && f.btn_restore->isHidden());
    QCOMPARE(f.presettable->currentRow(), 0);
    QCOMPARE(f.presettable->rowCount(), 255);
    // The first column shows the row plus one, padded to two digits: row 0 reads "01", row 9 reads
    // "10", and the last of the 255 rows, 254, reads "255".
    QCOMPARE(f.presettable->item(0, 0)->text(), QStringLiteral("01"));
    QCOMPARE(f.presettable->item(9, 0)->text(), QStringLiteral("10"));
    QCOMPARE(f.presettable->item(254, 0)->text(), QStringLiteral("255"));
    QCOMPARE(f.PtzDisc->spritePath(), skinImagePath(QStringLiteral("preview/PTZ_disc"), true, QStringLiteral("svg")));
    QCOMPARE(f.PTZZoomIn->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(f.presettable->objectName(), QStringLiteral("swiftWidget"));
    QCOMPARE(m_panel->objectName(), QStringLiteral("PTZControlWidget"));
}

void tst_PTZControlWidget::capabilities_data()
{
    // A row gives the keys present in the reply and the one value they all carry. The last two
    // rows offer keys with values that must not count, so their widgets are expected to stay
    // hidden.
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QJsonValue>("value");
    const QStringList all{"ptz_direction_control", "btn_default", "btn_autofocus", "btn_refresh",
                          "zoom_minus_add",        "focus_minus_add", "iris_minus_add", "speed",
                          "preset_point"};
    QTest::newRow("nothing offered") << QStringList() << QJsonValue(capability());
    QTest::newRow("a full PTZ dome") << all << QJsonValue(capability());
    QTest::newRow("a lens-only camera") << QStringList{"zoom_minus_add", "focus_minus_add", "btn_autofocus"}
                                        << QJsonValue(capability());
    QTest::newRow("an empty object counts as absent") << QStringList{"ptz_direction_control"}
                                                      << QJsonValue(QJsonObject());
    QTest::newRow("true counts as absent") << QStringList{"preset_point", "btn_refresh"} << QJsonValue(true);
}

void tst_PTZControlWidget::capabilities()
{
    QFETCH(QStringList, offered);
    QFETCH(QJsonValue, value);
    // The rule the panel is held to: a key counts if its value is an object with at least one
    // member. With {} for "ptz_direction_control" this is false, so the disc must be hidden
    // although the key is there.
    const bool counts = value.isObject() && !value.toObject().isEmpty();
    QJsonObject reply;
    for (const QString &key : offered)
        reply.insert(key, value);
    // The controls are disabled first so that the checks below prove the reply enables them again.
    // This holds even for a reply that offers nothing.
    m_panel->setControlsDisabled(true);
    m_panel->applyPtzCapabilities(reply);
    QVERIFY(m_panel->ptzEnabled());
    const QStringList keys{"ptz_direction_control", "btn_default", "btn_autofocus", "btn_refresh",
                           "zoom_minus_add",        "focus_minus_add", "iris_minus_add", "speed",
                           "preset_point"};
    for (const QString &key : keys) {
        const bool shown = counts && offered.contains(key);
        for (QWidget *w : capabilityWidgets(key)) {
            // isHidden() must be the opposite of shown, so the two have to differ. The message
            // names the key and the widget, as the loops would otherwise hide which one failed.
            QVERIFY2(w->isHidden() != shown, qPrintable(key + QLatin1Char(' ') + w->objectName()));
            // Checked for hidden widgets too: the reply decides what is shown, while enabling
            // covers the whole set.
            QVERIFY(w->isEnabled());
        }
    }
    // No key hides the coax row.
    QVERIFY(!m_panel->utcProtocolVisible());
}

void tst_PTZControlWidget::speedRangeBeyondHundredSilencesTheControls()
{
    const PTZControlWidget::Form f = form();
    m_panel->applyPtzCapabilities({{"speed", QJsonObject{{"min", 1}, {"max", 255}}}, {"preset_point", capability()},
                                   {"ptz_direction_control", capability()}, {"btn_default", capability()}});
    // The slider takes over the limits in the "speed" entry, which is what lets it reach 200 here.
    QCOMPARE(f.ptzhorizontalSlider->minimum(), 1);
    QCOMPARE(f.ptzhorizontalSlider->maximum(), 255);
    f.ptzhorizontalSlider->setValue(200);
    QSignalSpy normal(m_panel.get(), &PTZControlWidget::ptzNormalCtrl);
    QSignalSpy preset(m_panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    QSignalSpy cruise(m_panel.get(), &PTZControlWidget::ptzCruiseCtrl);
    QTest::mousePress(f.PtzDisc, Qt::LeftButton, {}, kDiscUp);
    QTest::mouseRelease(f.PtzDisc, Qt::LeftButton, {}, kDiscUp);
    QTest::mousePress(f.PTZZoomIn, Qt::LeftButton);
    QTest::mouseRelease(f.PTZZoomIn, Qt::LeftButton);
    // The slots are called directly, so no button state can be the cause of the silence. Row 0 is
    // current, and presetSet() shows that preset 1 is normally sent, which leaves the speed of 200
    // as the reason nothing goes out.
    m_panel->presetSite();
    m_panel->presetCall();
    m_panel->CurisePlay();
    m_panel->CuriseStop();
    QCOMPARE(normal.size(), 0);
    QCOMPARE(preset.size(), 0);
    QCOMPARE(cruise.size(), 0);
    // Restore still goes out, with the speed as it stands.
    f.btn_restore->click();
    // The restore command carries code 0 and the slider's 200 unchanged, neither held back nor cut
    // to 100.
    QCOMPARE(emitted(normal), QStringList{"0 start 200 Ptz_Btn_Default"});
}

void tst_PTZControlWidget::discReachesNormalControl()
{
    const PTZControlWidget::Form f = form();
    QSignalSpy normal(m_panel.get(), &PTZControlWidget::ptzNormalCtrl);
    QSignalSpy coax(m_panel.get(), &PTZControlWidget::setPtzUtcProtocol);
    // A value other than the initial 50 shows that the speed in the signal is read from the
    // slider.
    f.ptzhorizontalSlider->setValue(64);
    // The disc works whatever the panel's enabled flag says.
    QVERIFY(!m_panel->ptzEnabled());
    QTest::mousePress(f.PtzDisc, Qt::LeftButton, {}, kDiscUp);
    QTest::mouseRelease(f.PtzDisc, Qt::LeftButton, {}, kDiscUp);
    // A direction released on the centre still stops.
    QTest::mousePress(f.PtzDisc, Qt::LeftButton, {}, kDiscLeft);
    // The release lands on the centre, yet the stop must name the direction that was pressed: "8
    // stop 64 Ptz_Cmd_Left". A stop chosen by the release position would leave the camera moving
    // left.
    QTest::mouseRelease(f.PtzDisc, Qt::LeftButton, {}, kDiscCentre);
    QTest::mousePress(f.PtzDisc, Qt::LeftButton, {}, kDiscCentre);
    QTest::mouseRelease(f.PtzDisc, Qt::LeftButton, {}, kDiscCentre);
    // A direction gives a start and a stop, while the centre gives a single start with code 5 and
    // nothing on release. Five presses and releases in pairs would make six texts here; the list
    // has five.
    QCOMPARE(emitted(normal), (QStringList{"1 start 64 Ptz_Cmd_Up", "1 stop 64 Ptz_Cmd_Up",
                                           "8 start 64 Ptz_Cmd_Left", "8 stop 64 Ptz_Cmd_Left",
                                           "5 start 64 Ptz_Cmd_CircleCenter"}));
    QCOMPARE(coax.size(), 0);
}

void tst_PTZControlWidget::coaxModeSendsPressesOnly()
{
    const PTZControlWidget::Form f = form();
    m_panel->applyPtzCapabilities(
        {{"utc_protocol", QJsonObject{{"items", QJsonArray{"CVI", "TVI"}}}}, {"ptz_direction_control", capability()}});
    QVERIFY(m_panel->utcProtocolVisible());
    // Two protocols make three entries because "Null" comes first, so "TVI" is at index 2 and
    // carries 2 as its data. Index 0 means that coax mode is off.
    QCOMPARE(f.m_ComUtcProtocol->count(), 3);
    QCOMPARE(f.m_ComUtcProtocol->itemText(0), QStringLiteral("Null"));
    QCOMPARE(f.m_ComUtcProtocol->itemData(2).toInt(), 2);
    QVERIFY(!m_panel->utcMode());

    // Choosing a real protocol switches the mode and the disc picture, and from then on the disc
    // answers through setPtzUtcProtocol instead of ptzNormalCtrl.
    f.m_ComUtcProtocol->setCurrentIndex(2);
    QVERIFY(m_panel->utcMode());
    QCOMPARE(f.PtzDisc->spritePath(), skinImagePath(QStringLiteral("preview/Ptz_discUtc"), true, QStringLiteral("svg")));
    QSignalSpy normal(m_panel.get(), &PTZControlWidget::ptzNormalCtrl);
    QSignalSpy coax(m_panel.get(), &PTZControlWidget::setPtzUtcProtocol);
    // Pressed in the order up, right, down, left, up-right, which gives the codes 1, 3, 6, 8 and
    // 2. The releases add nothing, as a coax command has no stop.
    for (const QPoint &point : {kDiscUp, kDiscRight, kDiscDown, kDiscLeft, kDiscUpRight}) {
        QTest::mousePress(f.PtzDisc, Qt::LeftButton, {}, point);
        QTest::mouseRelease(f.PtzDisc, Qt::LeftButton, {}, point);
    }
    // The shared centre flag is now true: the first centre press sends, the
    // next one (flag false) does not.
    QVERIFY(PTZPushButton::s_centreFlag);
    QTest::mouseClick(f.PtzDisc, Qt::LeftButton, {}, kDiscCentre);
    QTest::mouseClick(f.PtzDisc, Qt::LeftButton, {}, kDiscCentre);
    // Which of these codes a device takes is the page's choice (only the four
    // directions and the menu); the panel passes every press.
    QCOMPARE(emitted(coax), (QStringList{"1 TVI", "3 TVI", "6 TVI", "8 TVI", "2 TVI", "5 TVI"}));
    QCOMPARE(normal.size(), 0);

    // A new range reply refills the box and leaves coax mode.
    m_panel->applyPtzCapabilities({{"utc_protocol", QJsonObject{{"items", QJsonArray{"AHD"}}}}});
    // Back on "Null", the disc has its normal picture again. A protocol left selected from the old
    // reply might not be among the new items.
    QCOMPARE(f.m_ComUtcProtocol->currentIndex(), 0);
    QVERIFY(!m_panel->utcMode());
    QCOMPARE(f.PtzDisc->spritePath(), skinImagePath(QStringLiteral("preview/PTZ_disc"), true, QStringLiteral("svg")));
}

void tst_PTZControlWidget::lensButtonsStartAndStop()
{
    const PTZControlWidget::Form f = form();
    QSignalSpy normal(m_panel.get(), &PTZControlWidget::ptzNormalCtrl);
    // Not enabled for the channel: nothing.
    QTest::mousePress(f.PTZZoomIn, Qt::LeftButton);
    // A new panel has PTZ disabled, so neither the press nor the release may send. A stop without
    // a start would be wrong as well.
    QTest::mouseRelease(f.PTZZoomIn, Qt::LeftButton);
    QCOMPARE(normal.size(), 0);

    m_panel->setPtzEnabled(true);
    // The order matters, as the expected codes run from 10 to 15 along this list. The near button
    // sends FocusMinus and the far button FocusAdd.
    const QList<QPushButton *> buttons{f.PTZZoomIn, f.PTZZoomOut, f.PTZFocusNear,
                                       f.PTZFocusFar, f.PTZIRISOpen, f.PTZIRISClose};
    for (QPushButton *button : buttons) {
        QTest::mousePress(button, Qt::LeftButton);
        // A small move with the button held must not send anything, so there are still just two
        // texts for a button, one start and one stop.
        QTest::mouseMove(button, QPoint(3, 3));
        QTest::mouseRelease(button, Qt::LeftButton);
    }
    QCOMPARE(emitted(normal),
             (QStringList{"10 start 50 Ptz_Cmd_ZoomAdd",    "10 stop 50 Ptz_Cmd_ZoomAdd",
                          "11 start 50 Ptz_Cmd_ZoomMinus",  "11 stop 50 Ptz_Cmd_ZoomMinus",
                          "12 start 50 Ptz_Cmd_FocusMinus", "12 stop 50 Ptz_Cmd_FocusMinus",
                          "13 start 50 Ptz_Cmd_FocusAdd",   "13 stop 50 Ptz_Cmd_FocusAdd",
                          "14 start 50 Ptz_Cmd_IrisAdd",    "14 stop 50 Ptz_Cmd_IrisAdd",
                          "15 start 50 Ptz_Cmd_IrisMinus",  "15 stop 50 Ptz_Cmd_IrisMinus"}));

    // The other three buttons send one command each, speed unchecked.
    normal.clear();
    form().btn_AutoFocus->click();
    form().btn_Refresh->click();
    // These commands go out on a click and have no stop, and the speed is still the initial 50.
    QCOMPARE(emitted(normal), (QStringList{"19 start 50 Ptz_Btn_AutoFocus", "20 start 50 Ptz_Btn_Refresh"}));
}

void tst_PTZControlWidget::sliderClickPositions()
{
    QSlider *slider = form().ptzhorizontalSlider;
    m_panel->setPtzEnabled(true);
    const int width = slider->width();
    QVERIFY(width > 0);
    // The release is what makes the slider jump; no press is sent.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(width / 4, slider->height() / 2));
    // The same arithmetic as the panel is expected to use, with both roundings: for a width of
    // 150, 150 / 4 is 37, and 37 / 150 * 100 is 24.67, cut to 24. The plus button then makes it
    // 25.
    QCOMPARE(slider->value(), int(double(width / 4) / width * 100));
    form().sliderplusButton->click();
    QCOMPARE(slider->value(), int(double(width / 4) / width * 100) + 1);
    // At the top of the range the plus button must leave the value at 100.
    slider->setValue(100);
    form().sliderplusButton->click();
    QCOMPARE(slider->value(), 100);

    // Without PTZ on the channel a click does not jump.
    m_panel->setPtzEnabled(false);
    slider->setValue(40);
    // A click two pixels from the right end would send the slider close to 100 if the jump were
    // taken, so a value still at 40 shows that it was ignored.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(width - 2, slider->height() / 2));
    QCOMPARE(slider->value(), 40);
}

void tst_PTZControlWidget::presetSet_data()
{
    // The row is counted from 0, so preset 33 is row 32. The data sits on both sides of the two
    // reserved stretches, 33 to 34 and 92 to 99, where an error of one would show, and adds the
    // first and last rows of the table.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("sent");
    QTest::newRow("preset 1") << 0 << true;
    QTest::newRow("preset 32") << 31 << true;
    QTest::newRow("preset 33 is the device's") << 32 << false;
    QTest::newRow("preset 34 is the device's") << 33 << false;
    QTest::newRow("preset 35") << 34 << true;
    QTest::newRow("preset 91") << 90 << true;
    QTest::newRow("preset 92 is the device's") << 91 << false;
    QTest::newRow("preset 99 is the device's") << 98 << false;
    QTest::newRow("preset 100") << 99 << true;
    QTest::newRow("preset 255") << 254 << true;
}

void tst_PTZControlWidget::presetSet()
{
    QFETCH(int, row);
    QFETCH(bool, sent);
    QSignalSpy preset(m_panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    selectRow(row);
    form().PTZ_Intervals->setValue(12);
    form().ptzhorizontalSlider->setValue(30);
    form().m_preset_set->click();
    // The signal carries the row, the command, the dwell and the speed. For preset 32 that is "31
    // 16 12 30": the row goes out as it is, not the preset number, and 16 is the command for
    // setting.
    QCOMPARE(emitted(preset), sent ? QStringList{QStringLiteral("%1 16 12 30").arg(row)} : QStringList());
}

void tst_PTZControlWidget::presetMarksAndCall()
{
    const PTZControlWidget::Form f = form();
    QTableWidget *table = f.presettable;
    QSignalSpy preset(m_panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    const QString setMark = LanguageTable::text(202);
    QVERIFY(!setMark.isEmpty());

    // Never set here: the call carries no dwell.
    selectRow(4);
    // Called before the row is marked, so the dwell in the signal is 0, although the interval box
    // holds a value.
    f.m_preset_call->click();
    f.PTZ_Intervals->setValue(7);
    // Marking takes the dwell from the interval box and stores it twice: as the text "7s" and as
    // the number 7 in the user role. Calls read the number, not the text.
    m_panel->markPresetSet(4);
    QCOMPARE(table->item(4, 1)->text(), QStringLiteral("7s"));
    QCOMPARE(table->item(4, 1)->data(Qt::UserRole).toInt(), 7);
    QCOMPARE(table->item(4, 2)->text(), setMark);
    // A row that shows a time keeps it.
    f.PTZ_Intervals->setValue(9);
    m_panel->markPresetSet(4);
    QCOMPARE(table->item(4, 1)->text(), QStringLiteral("7s"));
    // This call still carries 7 although the box now reads 9: the stored dwell belongs to the
    // preset, and the box matters when a row is first marked.
    f.m_preset_call->click();

    // Cleared: the texts go, the dwell the panel set stays for a call.
    m_panel->markPresetCleared(4);
    QVERIFY(table->item(4, 1)->text().isEmpty() && table->item(4, 2)->text().isEmpty());
    QCOMPARE(table->item(4, 1)->data(Qt::UserRole).toInt(), 7);
    f.m_preset_call->click();
    // The calls before marking, after marking and after clearing, in that order. 18 is the command
    // for a call, and only the second field's neighbour, the dwell, changes between them.
    QCOMPARE(emitted(preset), (QStringList{"4 18 0 50", "4 18 7 50", "4 18 7 50"}));

    // A channel's dwell map refills the texts only.
    m_panel->setCruisePointTimes({{1, 10}, {5, 20}});
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("10s"));
    QCOMPARE(table->item(0, 2)->text(), setMark);
    QCOMPARE(table->item(4, 1)->text(), QStringLiteral("20s"));
    QCOMPARE(table->item(4, 1)->data(Qt::UserRole).toInt(), 7);
    QCOMPARE(table->item(0, 1)->data(Qt::UserRole), QVariant());
    // An empty map wipes the texts of the former channel, so presets of one channel are not shown
    // for another.
    m_panel->setCruisePointTimes({});
    QVERIFY(table->item(0, 1)->text().isEmpty() && table->item(0, 2)->text().isEmpty());

    // Rows out of range change nothing.
    m_panel->markPresetSet(255);
    m_panel->markPresetSet(-1);
    m_panel->markPresetCleared(300);
}

void tst_PTZControlWidget::presetClearAsksFirst()
{
    const PTZControlWidget::Form f = form();
    QSignalSpy preset(m_panel.get(), &PTZControlWidget::ptzPresetCtrlReq);
    // A row that is not set: no question, nothing sent.
    selectRow(2);
    // With no set mark on the row there is nothing to clear, so the panel must return before it
    // asks.
    f.m_preset_delete->click();
    QVERIFY(m_dialogTitles.isEmpty());
    QCOMPARE(preset.size(), 0);

    f.PTZ_Intervals->setValue(15);
    m_panel->markPresetSet(2);
    // Refusal is tried first: the question is logged but no command follows, so the one emission
    // checked later can only come from the second click.
    m_answer = -1;
    f.m_preset_delete->click();
    // One question gives two entries, the title (text 58) and the box's own label (text 23).
    QCOMPARE(m_dialogTitles, (QStringList{LanguageTable::text(58), LanguageTable::text(23)}));
    QCOMPARE(preset.size(), 0);
    m_answer = 0;
    f.m_preset_delete->click();
    // 17 is the command for clearing. The dwell of 15 is the one stored when the row was marked.
    QCOMPARE(emitted(preset), QStringList{"2 17 15 50"});
    // The panel marks the row only when the page tells it the outcome.
    QCOMPARE(f.presettable->item(2, 2)->text(), LanguageTable::text(202));
}

void tst_PTZControlWidget::cruiseStartStop()
{
    const PTZControlWidget::Form f = form();
    QSignalSpy cruise(m_panel.get(), &PTZControlWidget::ptzCruiseCtrl);
    // Rows 0 and 3 get different dwells, 6 and 8, so the expected texts tell which row a command
    // read.
    f.PTZ_Intervals->setValue(6);
    m_panel->markPresetSet(0);
    f.PTZ_Intervals->setValue(8);
    m_panel->markPresetSet(3);
    selectRow(3);
    f.m_patrol_play->click();
    // The test plays the page's part here. The stop button begins disabled, and click() does
    // nothing on a disabled button, so this call has to come before the stop.
    m_panel->setCruiseRunning(true);
    QVERIFY(!f.m_patrol_play->isEnabled());
    QVERIFY(f.m_patrol_stop->isEnabled());
    f.m_patrol_stop->click();
    m_panel->setCruiseRunning(false);
    QVERIFY(f.m_patrol_play->isEnabled());
    QVERIFY(!f.m_patrol_stop->isEnabled());
    // Without a current row the stop carries no dwell.
    f.presettable->setCurrentCell(-1, -1);
    m_panel->CuriseStop();
    // Start carries 6, the dwell of row 0, though row 3 is selected. Stop carries 8, the dwell of
    // the selected row, and falls back to 0 once no row is current.
    QCOMPARE(emitted(cruise), (QStringList{"6 start 50", "8 stop 50", "0 stop 50"}));
}

void tst_PTZControlWidget::lensSettingsNeverEmit_data()
{
    // The settings come in two forms, told apart by their keys: AFMode and TDNAFSwitch mark the
    // JSON form, FocusMode and TDNAF the parameter form. The other columns are the box positions
    // expected, and whether the JSON form is recognised.
    QTest::addColumn<QJsonObject>("settings");
    QTest::addColumn<int>("af");
    QTest::addColumn<int>("power");
    QTest::addColumn<int>("tdn");
    QTest::addColumn<bool>("jsonForm");
    QTest::newRow("JSON keys, auto") << QJsonObject{{"AFMode", 2}, {"PowerMode", 1}, {"TDNAFSwitch", 0}} << 2 << 1
                                     << 0 << true;
    QTest::newRow("parameter keys, manual") << QJsonObject{{"FocusMode", 1}, {"PowerMode", 0}, {"TDNAF", 1}} << 1
                                            << 0 << 1 << false;
    QTest::newRow("parameter keys, off") << QJsonObject{{"FocusMode", 0}, {"PowerMode", 2}, {"TDNAF", 0}} << 0 << 2
                                         << 0 << false;
    QTest::newRow("missing keys read 0") << QJsonObject{{"AFMode", 3}} << 3 << 0 << 0 << true;
}

void tst_PTZControlWidget::lensSettingsNeverEmit()
{
    QFETCH(QJsonObject, settings);
    QFETCH(int, af);
    QFETCH(int, power);
    QFETCH(int, tdn);
    QFETCH(bool, jsonForm);
    const PTZControlWidget::Form f = form();
    QSignalSpy text(m_panel.get(), &PTZControlWidget::setPTZconSig);
    QSignalSpy modes(m_panel.get(), &PTZControlWidget::setPTZJsonData);
    m_panel->applyLensSettings(settings);
    // Filling the boxes changes their indexes, which must not pass for a user's choice: the device
    // would be sent back the settings it has just reported.
    QCOMPARE(text.size() + modes.size(), 0);
    QVERIFY(!f.label_4->isHidden() && !f.m_comboBoxAFMode->isHidden() && !f.m_comboBoxTDNAF->isHidden());
    QCOMPARE(f.m_comboBoxAFMode->currentIndex(), af);
    QCOMPARE(f.m_comboBoxPowerMode->currentIndex(), power);
    QCOMPARE(f.m_comboBoxTDNAF->currentIndex(), tdn);
    QCOMPARE(m_panel->lensJsonForm(), jsonForm);
    // Mode 0 switches the controls off. The TDNAF box needs mode 2 or above, so in mode 1 the
    // controls work while that box stays disabled.
    QCOMPARE(m_panel->ptzEnabled(), af != 0);
    QCOMPARE(f.PTZZoomIn->isEnabled(), af != 0);
    QCOMPARE(f.m_comboBoxTDNAF->isEnabled(), af >= 2);

    // Empty settings hide the boxes again and enable the controls.
    m_panel->applyLensSettings(QJsonObject());
    QCOMPARE(text.size() + modes.size(), 0);
    QVERIFY(f.label_4->isHidden() && f.m_comboBoxAFMode->isHidden() && f.m_comboBoxTDNAF->isHidden());
    QVERIFY(m_panel->ptzEnabled());
    QVERIFY(f.PTZZoomIn->isEnabled());
}

void tst_PTZControlWidget::userLensChangeEmits()
{
    const PTZControlWidget::Form f = form();
    QSignalSpy text(m_panel.get(), &PTZControlWidget::setPTZconSig);
    QSignalSpy modes(m_panel.get(), &PTZControlWidget::setPTZJsonData);
    m_panel->applyLensSettings({{"FocusMode", 2}, {"PowerMode", 2}, {"TDNAF", 1}});
    // Outside applyLensSettings() an index change counts as the user's. The new index has to
    // differ from the current one, as a combo box signals nothing when it stays the same.
    f.m_comboBoxPowerMode->setCurrentIndex(1);
    // The parameter form sends the three box positions as separate values: focus 2, power 1, TDNAF
    // 1.
    QCOMPARE(emitted(modes), QStringList{"2 1 1"});
    QCOMPARE(text.size(), 0);

    m_panel->applyLensSettings({{"AFMode", 2}, {"PowerMode", 2}, {"TDNAFSwitch", 1}});
    f.m_comboBoxTDNAF->setCurrentIndex(0);
    // The spy still holds the one emission from the first half, so 1 means that the JSON form
    // added none. The change went out as text instead.
    QCOMPARE(modes.size(), 1);
    QCOMPARE(text.size(), 1);
    // Parsed and compared as objects, so the order of keys and the spacing in the text do not
    // matter. The unchanged modes must be sent along with the changed one.
    const QJsonObject sent = QJsonDocument::fromJson(text.at(0).at(0).toString().toUtf8()).object();
    QCOMPARE(sent, (QJsonObject{{"AFMode", 2}, {"PowerMode", 2}, {"TDNAFSwitch", 0}}));
}

void tst_PTZControlWidget::afModeOffDisablesTheControls()
{
    const PTZControlWidget::Form f = form();
    m_panel->applyLensSettings({{"FocusMode", 2}, {"PowerMode", 2}, {"TDNAF", 1}});
    QVERIFY(m_panel->ptzEnabled());
    f.m_comboBoxAFMode->setCurrentIndex(0);
    QVERIFY(!m_panel->ptzEnabled());
    QVERIFY(!f.PtzDisc->isEnabled() && !f.PTZwidget->isEnabled() && !f.m_comboBoxTDNAF->isEnabled());
    // The mode box has to stay usable, or there would be no way to leave mode 0 from the panel.
    QVERIFY(f.m_comboBoxAFMode->isEnabled());
    QVERIFY(f.PicZoomIn->isEnabled() && f.PicFocus->isEnabled() && f.PicIRIS->isEnabled());

    f.m_comboBoxAFMode->setCurrentIndex(1);
    QVERIFY(m_panel->ptzEnabled());
    QVERIFY(f.PtzDisc->isEnabled() && f.m_comboBoxPowerMode->isEnabled());
    // Mode 1 brings the controls back but not this box; the step to mode 2 below does.
    QVERIFY(!f.m_comboBoxTDNAF->isEnabled());

    f.m_comboBoxAFMode->setCurrentIndex(2);
    QVERIFY(f.m_comboBoxTDNAF->isEnabled());
}

void tst_PTZControlWidget::controlsDisabled()
{
    const PTZControlWidget::Form f = form();
    // The widgets that follow the panel's enabled state. The mode box and the three pictures are
    // listed apart, as they must not change with it.
    const QList<QWidget *> follow{f.PtzDisc,          f.label,           f.label_7,       f.label_8,
                                  f.label_4,          f.label_5,         f.label_6,       f.sliderminusButton,
                                  f.sliderplusButton, f.ptzhorizontalSlider, f.PTZwidget, f.PTZZoomOut,
                                  f.PTZZoomIn,        f.PTZFocusNear,    f.PTZFocusFar,   f.PTZIRISClose,
                                  f.PTZIRISOpen,      f.btn_restore,     f.btn_AutoFocus, f.btn_Refresh,
                                  f.m_comboBoxPowerMode, f.m_comboBoxTDNAF};
    const QList<QWidget *> keep{f.m_comboBoxAFMode, f.PicZoomIn, f.PicFocus, f.PicIRIS};
    m_panel->setControlsDisabled(true);
    QVERIFY(!m_panel->ptzEnabled());
    for (QWidget *w : follow)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (QWidget *w : keep)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // The preset buttons sit in the preset area and go with it.
    QVERIFY(!f.m_preset_set->isEnabled());

    // A separate lock on the mode box. Enabling the controls afterwards must not lift it, so the
    // box stays disabled while the widgets in the first list come back.
    m_panel->setAfModeDisabled(true);
    m_panel->setControlsDisabled(false);
    QVERIFY(m_panel->ptzEnabled());
    for (QWidget *w : follow)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(m_panel->afModeDisabled());
    QVERIFY(!f.m_comboBoxAFMode->isEnabled());
}

void tst_PTZControlWidget::cruiseTimeRange()
{
    const PTZControlWidget::Form f = form();
    // 250 fits the initial range but not the narrower one, so the switch has to pull the value
    // down to 240.
    f.PTZ_Intervals->setValue(250);
    m_panel->setCruiseTimeRange(true);
    QCOMPARE(m_panel->cruiseTimeMinimum(), 5);
    QCOMPARE(m_panel->cruiseTimeMaximum(), 240);
    QCOMPARE(f.PTZ_Intervals->value(), 240);
    QCOMPARE(f.label_8->text(), QStringLiteral("(5~240)S"));
    m_panel->setCruiseTimeRange(false);
    QCOMPARE(m_panel->cruiseTimeMinimum(), 1);
    QCOMPARE(f.label_8->text(), QStringLiteral("(1~255)S"));
}

void tst_PTZControlWidget::fisheyeHidesPresets()
{
    // Hides the preset area alone; the disc stays until setControlsVisible() hides the controls as
    // a whole.
    m_panel->hidePresetArea();
    QVERIFY(form().PTZwidget->isHidden());
    QVERIFY(!form().PtzDisc->isHidden());
    m_panel->setControlsVisible(false);
    QVERIFY(!m_panel->controlsVisible());
    QVERIFY(form().PtzDisc->isHidden() && form().PicIRIS->isHidden());
}

void tst_PTZControlWidget::screenshot()
{
    // The panel as the live page shows it, in the program's skin, for a full
    // PTZ dome with coax protocols and lens modes, and a few presets set.
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    // The style sheet applies to the whole application, not just this panel, so it is taken off
    // again at the end.
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    m_panel->applyPtzCapabilities({{"ptz_direction_control", capability()}, {"btn_default", capability()},
                                   {"btn_autofocus", capability()},         {"btn_refresh", capability()},
                                   {"zoom_minus_add", capability()},        {"focus_minus_add", capability()},
                                   {"iris_minus_add", capability()},        {"speed", QJsonObject{{"min", 0}, {"max", 100}}},
                                   {"preset_point", capability()},
                                   {"utc_protocol", QJsonObject{{"items", QJsonArray{"CVI", "TVI", "AHD"}}}}});
    m_panel->applyLensSettings({{"AFMode", 2}, {"PowerMode", 2}, {"TDNAFSwitch", 1}});
    m_panel->setCruisePointTimes({{1, 3}, {2, 10}, {5, 240}});
    m_panel->resize(240, 829);
    // Lets the resize and the new style take effect before the panel is drawn and measured.
    QApplication::processEvents();
    const QPixmap shot = m_panel->grab();
    QVERIFY(!shot.isNull());
    // The process id in the name keeps runs at the same time from writing over each other's
    // picture.
    const QString out = QDir::temp().filePath(QStringLiteral("ptzpanel-%1.png").arg(QCoreApplication::applicationPid()));
    shot.save(out);
    // Every visible control lies inside the panel, and every label and button
    // shows its whole text.
    const QRect panel = m_panel->rect();
    // Left out are widgets that are not visible, those in a window of their own, and those placed
    // inside a scroll area's viewport, whose content may rightly reach past the visible part. The
    // parent is tested for null before its own parent is asked for.
    for (QWidget *w : m_panel->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->parentWidget() == nullptr || w->window() != m_panel.get()
            || qobject_cast<QAbstractScrollArea *>(w->parentWidget()->parentWidget()) != nullptr)
            continue;
        // A widget's position is relative to its parent, so it is mapped to the panel before the
        // two rectangles are compared.
        const QRect area(w->mapTo(m_panel.get(), QPoint(0, 0)), w->size());
        QVERIFY2(panel.contains(area), qPrintable(w->objectName()));
    }
    for (QLabel *label : m_panel->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName() + ' ' + label->text()));
    }
    // Buttons are held to their minimum size hint and labels to their full size hint. Those
    // without text have nothing that could be cut off and are passed over.
    for (QPushButton *button : m_panel->findChildren<QPushButton *>()) {
        if (button->isVisible() && !button->text().isEmpty())
            QVERIFY2(button->width() >= button->minimumSizeHint().width(), qPrintable(button->text()));
    }
    qApp->setStyleSheet(QString());
}

// Creates a QApplication, which widgets and the style sheet need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(tst_PTZControlWidget)
#include "tst_ptzcontrolwidget.moc"
