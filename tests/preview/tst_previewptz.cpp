/*
 * Operates a lens panel as a user and a device would, then checks what it sends and shows. Each
 * case gets a fresh, visible panel and an unbound parameter wrapper from init(). Clicks and
 * releases on the form come out as NewptzNormalCtrl signals carrying a code, a flag, a value and a
 * command name, while lens modes leave through setPTZconSig or setPTZJsonData. Device answers
 * enter as JSON through analyPTZData, or through the wrapper's updatePTZIpcStat once it is bound.
 * A command that moves the lens can disable the controls and start polling, so cases that go on
 * pressing buttons call stopProgressPolling() first.
 */
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "preview/ptz/previewptz.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

// The lens panel: its commands, the state of its controls and its polling.
class tst_PreviewPTZ : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void afBoxStates_data();
    void afBoxStates();
    void modeBoxesSendByDeviceKind_data();
    void modeBoxesSendByDeviceKind();
    void sliderReleaseSendsThePosition();
    void sliderWithoutWidthKeepsItsValue();
    void stepButtonsSendPressAndRelease();
    void fourthStepEntryKeepsThePreviousCode();
    void lensDescriptionAndPositions();
    void pollingEndsWithIsctl_data();
    void pollingEndsWithIsctl();
    void autoFocusPollsInHttpModeOnly();
    void lensStatusOfTheParameterRoad();

private:
    std::unique_ptr<previewPTZ> m_panel;
    // Replaced in init() after the panel, so the previous panel is destroyed while the wrapper it
    // may be bound to still exists.
    std::unique_ptr<KTDevParamWrap> m_wrap;
};

namespace PreviewPtzTest {

// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error, so a typo in a literal shows up as a reply without keys.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Reads the attribute behind QWidget::isEnabled(), so a widget disabled through its parent counts
// too.
bool disabled(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_Disabled);
}

} // namespace PreviewPtzTest

void tst_PreviewPTZ::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
}

// Qt Test runs this before each test function and again before each data row, so no row sees the
// box positions or polling state of another.
void tst_PreviewPTZ::init()
{
    LocalConfig::instance()->applyBrandDefaults(QString(), QString(), false, false);
    m_panel = std::make_unique<previewPTZ>();
    // The size gives the sliders a real width, which sliderReleaseSendsThePosition() needs to turn
    // a mouse position into a value.
    m_panel->resize(258, 731);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_wrap = std::make_unique<KTDevParamWrap>();
}

// The number is the index in the AF box. MANUAL and the two automatic modes differ in the
// day/night refocus box alone.
void tst_PreviewPTZ::afBoxStates_data()
{
    QTest::addColumn<int>("afMode");
    QTest::addColumn<bool>("stepsDisabled");
    QTest::addColumn<bool>("powerDisabled");
    QTest::addColumn<bool>("tdnafDisabled");

    QTest::newRow("OFF: only the AF box") << 0 << true << true << true;
    QTest::newRow("MANUAL: no day/night refocus") << 1 << false << false << true;
    QTest::newRow("AUTO") << 2 << false << false << false;
    QTest::newRow("SEMI") << 3 << false << false << false;
}

void tst_PreviewPTZ::afBoxStates()
{
    QFETCH(int, afMode);
    QFETCH(bool, stepsDisabled);
    QFETCH(bool, powerDisabled);
    QFETCH(bool, tdnafDisabled);
    using PreviewPtzTest::disabled;

    Ui_previewPTZ *ui = m_panel->form();
    // A combo box reports a change only when its index really changes, and the panel starts at
    // index 3. Moving away first makes the last call a real change for each row: 0 is reached from
    // 1, the others from 0.
    ui->m_comboBoxAFMode->setCurrentIndex(afMode == 0 ? 1 : 0);
    ui->m_comboBoxAFMode->setCurrentIndex(afMode);
    QVERIFY(!disabled(ui->m_comboBoxAFMode));
    // The zoom slider, a focus button and the refresh button stand for the controls that are
    // switched together.
    QCOMPARE(disabled(ui->m_HSZoStep), stepsDisabled);
    QCOMPARE(disabled(ui->m_pBtnFoStepAdd), stepsDisabled);
    QCOMPARE(disabled(ui->m_pBtnRefresh), stepsDisabled);
    QCOMPARE(disabled(ui->m_comboBoxPowerMode), powerDisabled);
    QCOMPARE(disabled(ui->m_comboBoxTDNAF), tdnafDisabled);
}

void tst_PreviewPTZ::modeBoxesSendByDeviceKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("bound");

    QTest::newRow("camera") << 4 << true;
    QTest::newRow("recorder") << 3 << true;
    QTest::newRow("no device bound") << 4 << false;
}

void tst_PreviewPTZ::modeBoxesSendByDeviceKind()
{
    QFETCH(int, kind);
    QFETCH(bool, bound);

    // Set before binding, so the panel finds the right kind whether it reads it while binding or
    // when it sends.
    m_wrap->m_DeviceKind = kind;
    if (bound)
        m_panel->bindParamWrap(m_wrap.get());
    // The spies start after the binding, so the counts below cover nothing but the change of the
    // power box.
    QSignalSpy text(m_panel.get(), &previewPTZ::setPTZconSig);
    QSignalSpy values(m_panel.get(), &previewPTZ::setPTZJsonData);
    Ui_previewPTZ *ui = m_panel->form();
    ui->m_comboBoxPowerMode->setCurrentIndex(1);

    if (!bound) {
        QCOMPARE(text.count() + values.count(), 0);
        return;
    }
    if (kind == 4) {
        QCOMPARE(text.count(), 1);
        QCOMPARE(values.count(), 0);
        // Changing one box sends all three modes; AFMode 3 and TDNAFSwitch 1 are the boxes'
        // untouched values. Comparing parsed objects keeps key order and spacing out of the test.
        QCOMPARE(QJsonDocument::fromJson(text.at(0).at(0).toString().toUtf8()).object(),
                 (QJsonObject{{"AFMode", 3}, {"PowerMode", 1}, {"TDNAFSwitch", 1}}));
    } else {
        // A recorder gets the same modes as plain signal arguments, the AF mode first, and no JSON
        // text.
        QCOMPARE(text.count(), 0);
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.at(0), (QList<QVariant>{3, 1, 1}));
    }
}

void tst_PreviewPTZ::sliderReleaseSendsThePosition()
{
    m_panel->setHttpMode(true);
    // Sets the ranges that scale the mouse position. The minimum is 0, so the expected value below
    // needs no offset.
    m_panel->setPositionRanges(QJsonObject{{"mixZoomPosition", 0}, {"maxZoomPosition", 1000},
                                           {"mixFocusPosition", 0}, {"maxFocusPosition", 100}});
    QSlider *zoom = m_panel->form()->m_HSZoStep;
    QSignalSpy commands(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
    const int x = zoom->width() / 4;
    QTest::mouseRelease(zoom, Qt::LeftButton, Qt::NoModifier, QPoint(x, zoom->height() / 2));
    QCOMPARE(commands.count(), 1);
    // Position over width, scaled to the range and rounded down: on a slider 200 wide, x is 50 and
    // the value 50 * 1000 / 200 = 250.
    const int expected = int(qint64(x) * 1000 / zoom->width());
    QCOMPARE(commands.at(0), (QList<QVariant>{21, false, expected, QStringLiteral("Ptz_Zoom_Position")}));
    QCOMPARE(zoom->value(), expected);
    // The lens moves: the controls wait for a reply with "isctl".
    QVERIFY(m_panel->isPolling());
    QCOMPARE(m_panel->pendingCommand(), QStringLiteral("other"));
    QVERIFY(PreviewPtzTest::disabled(zoom));
    // Positions alone say where the lens is, not that it has finished, so polling goes on.
    m_panel->analyPTZData(PreviewPtzTest::json(R"({"zoom_slider":250,"focus_slider":50})"));
    QVERIFY(m_panel->isPolling());
    m_panel->analyPTZData(PreviewPtzTest::json(R"({"isctl":true})"));
    QVERIFY(!m_panel->isPolling());
    QVERIFY(!PreviewPtzTest::disabled(zoom));
}

// With a width of 0 there is no ratio to compute, so the release must send the value the slider
// already holds instead of dividing by the width.
void tst_PreviewPTZ::sliderWithoutWidthKeepsItsValue()
{
    m_panel->hide();
    QSlider *focus = m_panel->form()->m_HSFoStep;
    focus->setFixedWidth(0);
    focus->setValue(42);
    focus->show();
    QSignalSpy commands(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
    // Built and sent by hand because x = 10 lies outside a widget without width. The handler still
    // has to cope with it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &release);
    QCOMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0), (QList<QVariant>{22, false, 42, QStringLiteral("Ptz_Focus_Position")}));
}

void tst_PreviewPTZ::stepButtonsSendPressAndRelease()
{
    Ui_previewPTZ *ui = m_panel->form();
    ui->m_CBxZoStepNum->setCurrentIndex(2);
    ui->m_HSZoStep->setValue(50);
    QSignalSpy commands(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
    QTest::mousePress(ui->m_pBtnZoStepAdd, Qt::LeftButton);
    QTest::mouseRelease(ui->m_pBtnZoStepAdd, Qt::LeftButton);
    QCOMPARE(commands.count(), 2);
    // The value is the index of the chosen step entry, 2, not the 20 that the entry shows. Press
    // and release differ in the flag alone.
    QCOMPARE(commands.at(0), (QList<QVariant>{10, true, 2, QStringLiteral("Ptz_Cmd_ZoomAdd")}));
    QCOMPARE(commands.at(1), (QList<QVariant>{10, false, 2, QStringLiteral("Ptz_Cmd_ZoomAdd")}));
    // The panel moves its own slider, from 50 to 54, without a reply from the device.
    QCOMPARE(ui->m_HSZoStep->value(), 54);
    // Every release waits for the device.
    QVERIFY(PreviewPtzTest::disabled(ui->m_pBtnZoStepAdd));

    // The release above disabled the buttons, and a disabled button ignores the mouse. Stopping
    // the polling frees them for the focus press.
    m_panel->stopProgressPolling();
    ui->m_CBxFoStepNum->setCurrentIndex(1);
    commands.clear();
    QTest::mousePress(ui->m_pBtnFoStepRe, Qt::LeftButton);
    QCOMPARE(commands.at(0), (QList<QVariant>{12, true, 1, QStringLiteral("Ptz_Cmd_FocusMinus")}));
}

// Entries 0 to 2 have a step code equal to their index, but entry 3 has none. A press with entry 1
// sets the code to 1, and a later press with entry 3 sends 1 again.
void tst_PreviewPTZ::fourthStepEntryKeepsThePreviousCode()
{
    Ui_previewPTZ *ui = m_panel->form();
    m_panel->analyPTZData(PreviewPtzTest::json(
        R"({"btn_refresh":{"x":1},"zoom_step":{"items":[1,2,5,10]},"focus_step":{"items":[1,2,5,10]},
            "zoom_slider":{"min":0,"max":100},"focus_slider":{"min":0,"max":100}})"));
    QCOMPARE(ui->m_CBxZoStepNum->count(), 4);
    ui->m_CBxZoStepNum->setCurrentIndex(1);
    QSignalSpy commands(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
    QTest::mousePress(ui->m_pBtnZoStepRe, Qt::LeftButton);
    QCOMPARE(m_panel->stepCode(), 1);
    m_panel->stopProgressPolling();
    ui->m_CBxZoStepNum->setCurrentIndex(3);
    QTest::mousePress(ui->m_pBtnZoStepRe, Qt::LeftButton);
    QCOMPARE(m_panel->stepCode(), 1);
    QCOMPARE(commands.last().at(2).toInt(), 1);
    // The values the page's requests carry.
    const LensValues values = m_panel->lensValues();
    // lensValues() takes the number shown in the list, so it gives 10 for entry 3 while the
    // command carried code 1.
    QCOMPARE(values.zoomStep, 10);
}

void tst_PreviewPTZ::lensDescriptionAndPositions()
{
    Ui_previewPTZ *ui = m_panel->form();
    // Until the device describes its lens, the lists hold 1, 5 and 20.
    QCOMPARE(ui->m_CBxFoStepNum->itemText(2), QStringLiteral("20"));
    m_panel->analyPTZData(PreviewPtzTest::json(
        R"({"btn_autofocus":{"a":1},"btn_default":{},"zoom_step":{"items":[2,4]},"focus_step":{"items":[3]},
            "zoom_slider":{"min":10,"max":90},"focus_slider":{}})"));
    // A control is shown when its key holds a non-empty object: btn_default is empty and
    // btn_refresh is absent, so both are hidden. isHidden() looks at the widget's own flag,
    // whatever its parents do.
    QVERIFY(!ui->m_pBtnAutoFocus->isHidden());
    QVERIFY(ui->m_pBtnRestore->isHidden());
    QVERIFY(ui->m_pBtnRefresh->isHidden());
    QCOMPARE(ui->m_CBxZoStepNum->count(), 2);
    // The text holds the step size and the item data its index, so the entry "4" carries 1.
    QCOMPARE(ui->m_CBxZoStepNum->itemData(1).toInt(), 1);
    QCOMPARE(ui->m_CBxFoStepNum->itemText(0), QStringLiteral("3"));
    QCOMPARE(ui->m_HSZoStep->minimum(), 10);
    QCOMPARE(ui->m_HSZoStep->maximum(), 90);
    QVERIFY(ui->m_HSFoStep->isHidden());

    // The same keys now hold numbers instead of objects, which makes them positions rather than a
    // range. The focus slider takes its value even though it is hidden.
    m_panel->analyPTZData(PreviewPtzTest::json(R"({"zoom_slider":33,"focus_slider":44})"));
    QCOMPARE(ui->m_HSZoStep->value(), 33);
    QCOMPARE(ui->m_HSFoStep->value(), 44);
    // Only one of the two: nothing moves.
    m_panel->analyPTZData(PreviewPtzTest::json(R"({"zoom_slider":60})"));
    QCOMPARE(ui->m_HSZoStep->value(), 33);
}

// What ends the polling is a JSON boolean under "isctl", whatever its value; the number 1 is no
// boolean.
void tst_PreviewPTZ::pollingEndsWithIsctl_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<bool>("ends");

    QTest::newRow("isctl true") << PreviewPtzTest::json(R"({"isctl":true})") << true;
    QTest::newRow("isctl false also ends") << PreviewPtzTest::json(R"({"isctl":false})") << true;
    QTest::newRow("isctl as a number does not") << PreviewPtzTest::json(R"({"isctl":1})") << false;
    QTest::newRow("positions only") << PreviewPtzTest::json(R"({"zoom_slider":1,"focus_slider":2})") << false;
}

void tst_PreviewPTZ::pollingEndsWithIsctl()
{
    QFETCH(QJsonObject, data);
    QFETCH(bool, ends);

    QSignalSpy polls(m_panel.get(), &previewPTZ::getPTZstat);
    // Disabled by hand so that the last check can tell whether the reply enabled the controls
    // again.
    m_panel->setControlsDisabled(true, true);
    m_panel->startProgressPolling(QStringLiteral("Ptz_Cmd_AddMinus_Focus"));
    // Runs the event loop until a poll request goes out. Reading polls.at(0) is valid only after
    // that.
    QVERIFY(polls.wait(5000));
    QCOMPARE(polls.at(0).at(0).toString(), QStringLiteral("Ptz_Cmd_AddMinus_Focus"));
    m_panel->analyPTZData(data);
    QCOMPARE(m_panel->isPolling(), !ends);
    QCOMPARE(PreviewPtzTest::disabled(m_panel->form()->m_pBtnZoStepAdd), !ends);
}

// These buttons send the flag true and a fixed 50. Outside HTTP mode the click sends its command
// and starts no polling; the HTTP half is shown with the restore button.
void tst_PreviewPTZ::autoFocusPollsInHttpModeOnly()
{
    QSignalSpy commands(m_panel.get(), &previewPTZ::NewptzNormalCtrl);
    m_panel->form()->m_pBtnAutoFocus->click();
    QCOMPARE(commands.at(0), (QList<QVariant>{19, true, 50, QStringLiteral("Ptz_Btn_AutoFocus")}));
    QVERIFY(!m_panel->isPolling());

    m_panel->setHttpMode(true);
    m_panel->form()->m_pBtnRestore->click();
    QCOMPARE(commands.at(1), (QList<QVariant>{0, true, 50, QStringLiteral("Ptz_Btn_Default")}));
    QVERIFY(m_panel->isPolling());
    QCOMPARE(m_panel->pendingCommand(), QStringLiteral("other"));
    QVERIFY(PreviewPtzTest::disabled(m_panel->form()->m_pBtnRestore));

    // Refresh only names what the next poll asks.
    m_panel->stopProgressPolling();
    m_panel->form()->m_pBtnRefresh->click();
    QCOMPARE(commands.at(2), (QList<QVariant>{20, true, 50, QStringLiteral("Ptz_Btn_Refresh")}));
    QCOMPARE(m_panel->pendingCommand(), QStringLiteral("Ptz_Btn_Refresh"));
    QVERIFY(!m_panel->isPolling());
}

void tst_PreviewPTZ::lensStatusOfTheParameterRoad()
{
    m_wrap->m_DeviceKind = 3;
    // The ranges have to be in the login answer before bindParamWrap(), which sets the sliders
    // from them.
    m_wrap->m_LoginRsp.insert("autoFocus", QJsonObject{{"mixZoomPosition", 0}, {"maxZoomPosition", 2000},
                                                       {"mixFocusPosition", 5}, {"maxFocusPosition", 900}});
    // Lens modes apply only once a device is bound.
    m_panel->applyAfocusInfo(QJsonObject{{"FocusMode", 0}});
    QCOMPARE(m_panel->form()->m_comboBoxAFMode->currentIndex(), 3);
    m_panel->bindParamWrap(m_wrap.get());
    QCOMPARE(m_panel->form()->m_HSZoStep->maximum(), 2000);
    QCOMPARE(m_panel->form()->m_HSFoStep->minimum(), 5);

    QSignalSpy values(m_panel.get(), &previewPTZ::setPTZJsonData);
    m_panel->applyAfocusInfo(QJsonObject{{"FocusMode", 1}, {"PowerMode", 0}, {"TDNAF", 0}});
    // Modes that come from the device must not be sent back to it as a new setting, although they
    // change the same boxes a user does.
    QCOMPARE(values.count(), 0);
    QCOMPARE(m_panel->form()->m_comboBoxAFMode->currentIndex(), 1);
    QCOMPARE(m_panel->form()->m_comboBoxPowerMode->currentIndex(), 0);

    emit m_wrap->updatePTZIpcStat(QJsonObject{{"curZoomValue", 1200}, {"curFocusValue", 300}, {"autoFocusState", 1},
                                              {"zoomStep", 2}, {"focusStep", 1}});
    QCOMPARE(m_panel->form()->m_HSZoStep->value(), 1200);
    // Here zoomStep selects the list entry by index.
    QCOMPARE(m_panel->form()->m_CBxZoStepNum->currentIndex(), 2);
    // While the camera focuses, the AF box waits too.
    QVERIFY(PreviewPtzTest::disabled(m_panel->form()->m_comboBoxAFMode));
    QVERIFY(PreviewPtzTest::disabled(m_panel->form()->m_HSZoStep));
    emit m_wrap->updatePTZIpcStat(QJsonObject{{"curZoomValue", 1200}, {"curFocusValue", 300}, {"autoFocusState", 0},
                                              {"zoomStep", 2}, {"focusStep", 1}});
    // The mode is still MANUAL from above, which leaves the steps enabled, so the end of focusing
    // frees the slider as well as the AF box.
    QVERIFY(!PreviewPtzTest::disabled(m_panel->form()->m_comboBoxAFMode));
    QVERIFY(!PreviewPtzTest::disabled(m_panel->form()->m_HSZoStep));
}

// Creates the QApplication that the widgets need, then runs the test object.
QTEST_MAIN(tst_PreviewPTZ)
#include "tst_previewptz.moc"
