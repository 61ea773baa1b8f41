/*
 * Checks the rules that decide which controls of the live preview page show, which stream it
 * starts in and how its stream buttons change. A row describes a login device in a few words, and
 * loginDevice turns these into facts. The function under test makes a decision from the facts, and
 * shownControls, panelName or changeText puts most decisions back into text, so that a failing row
 * says what differs. Phrases, column names and expected words form a small vocabulary that the
 * rows and the helpers have to share. The rows keep no state between them.
 */
#include "preview/previewcontrols.h"

#include <QRegularExpression>
#include <QtTest>

namespace PreviewControlsRulesTest {

// Login devices by what they tell about themselves.
LoginDeviceFacts loginDevice(const QString &kind)
{
    // The phrase is searched for fixed pieces of text, so pieces can be combined, as in "relayed
    // camera product A". A word that isn't looked for, such as "recorder", has no effect, and
    // neither has a misspelt piece. A new piece must not contain an older one by accident:
    // "special product" and "product A" are told apart because neither holds the other.
    LoginDeviceFacts device;
    if (kind == QLatin1String("none"))
        return device;
    // A 16-channel recorder with IP channels, PTZ, talk and a mobile stream.
    device.present = true;
    device.hasParamWrap = true;
    device.ptzShown = true;
    device.talkback = true;
    device.mobileStream = true;
    device.channelCount = 16;
    // A camera starts from the recorder's facts and changes just two of them. PTZ, talk and the
    // mobile stream therefore stay on unless the phrase takes them away.
    if (kind.contains(QLatin1String("camera"))) {
        device.isIpc = true;
        device.channelCount = 1;
    }
    if (kind.contains(QLatin1String("without PTZ")))
        device.ptzShown = false;
    if (kind.contains(QLatin1String("without mobile stream")))
        device.mobileStream = false;
    if (kind.contains(QLatin1String("without talk")))
        device.talkback = false;
    if (kind.contains(QLatin1String("analog")))
        device.analogOnly = true;
    if (kind.contains(QLatin1String("low-type")))
        device.lowTypeSeries = true;
    if (kind.contains(QLatin1String("relayed")))
        device.relayMode = true;
    if (kind.contains(QLatin1String("face report")))
        device.faceAlarmReport = true;
    if (kind.contains(QLatin1String("special product")))
        device.specialProduct = true;
    if (kind.contains(QLatin1String("product A")))
        device.productA = true;
    if (kind.contains(QLatin1String("8 channels")))
        device.channelCount = 8;
    if (kind.contains(QLatin1String("without wrapper")))
        device.hasParamWrap = false;
    // The same fact means "already forcing sub streams" in the rows of streamButtonsOn4kChannel.
    if (kind.contains(QLatin1String("4K")))
        device.forceSubStream = true;
    // "n main streams": the device states how many it sends at once.
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("(\\d+) main streams")).match(kind);
    // Without a number in the phrase hasPreviewNum keeps its default, so that "no count stated"
    // differs from a stated count of 0. In "recorder product A 6 main streams" the digits directly
    // before " main streams" are captured and previewNum becomes 6.
    if (count.hasMatch()) {
        device.hasPreviewNum = true;
        device.previewNum = count.captured(1).toInt();
    }
    return device;
}

// The names of the controls that show (or may be used), and of the two start
// states, in the order of the record.
QStringList shownControls(const PreviewControls &c)
{
    // A field is tested by controlsByLoginModeBrandAndDevice through its name in this list, so a
    // switch added to PreviewControls goes unnoticed until it gets an entry here. The names have
    // to match the strings in the data rows letter by letter. The start stream and the layout
    // limit are numbers and are compared apart from this list.
    const QList<QPair<const char *, bool>> all{
        {"searchBox", c.searchBox},
        {"deviceTree", c.deviceTree},
        {"channelList", c.channelList},
        {"treeTab", c.treeTab},
        {"viewTab", c.viewTab},
        {"ptzTab", c.ptzTab},
        {"startsOnPtzTab", c.startsOnPtzTab},
        {"leftPanelFolded", c.leftPanelFolded},
        {"streamButtons", c.streamButtons},
        {"mainStreamButton", c.mainStreamButton},
        {"subStreamButton", c.subStreamButton},
        {"mobileStreamButton", c.mobileStreamButton},
        {"mainStreamEnabled", c.mainStreamEnabled},
        {"openAll", c.openAll},
        {"saveView", c.saveView},
        {"tourChooser", c.tourChooser},
        {"autoSwitch", c.autoSwitch},
        {"scaleChooser", c.scaleChooser},
        {"deviceTalk", c.deviceTalk},
        {"faceStrip", c.faceStrip},
        {"simpleMode", c.simpleMode},
        {"layout128Windows", c.layout128Windows},
        {"layoutMenuAllLayouts", c.layoutMenuAllLayouts},
    };
    QStringList names;
    for (const auto &control : all) {
        if (control.second)
            names << QString::fromLatin1(control.first);
    }
    return names;
}

QString panelName(SdkPtzPanel panel)
{
    // The switch has no default branch, which lets a compiler warn when the enum gains a value. A
    // value outside the four cases falls through to the empty string, which no row expects, so the
    // comparison fails.
    switch (panel) {
    case SdkPtzPanel::Disabled:
        return QStringLiteral("disabled");
    case SdkPtzPanel::Ptz:
        return QStringLiteral("PTZ");
    case SdkPtzPanel::PtzWithLensModes:
        return QStringLiteral("PTZ with lens modes");
    case SdkPtzPanel::Lens:
        return QStringLiteral("lens");
    }
    return QString();
}

// A stream button change in words, empty for none.
QString changeText(const StreamButtonChange &change)
{
    // The parts are added in a fixed order, and expected texts have to follow it: "sub chosen,
    // main disabled, sub checked" matches, the same words in another order don't.
    QStringList parts;
    if (change.chooseSubStream)
        parts << QStringLiteral("sub chosen");
    // The field has three states. The outer test asks whether there is a change at all, and the
    // dereference then reads its direction. Testing the value alone would make "main disabled"
    // look like "no change".
    if (change.mainStreamEnabled)
        parts << (*change.mainStreamEnabled ? QStringLiteral("main enabled") : QStringLiteral("main disabled"));
    if (change.checkMainStream)
        parts << QStringLiteral("main checked");
    if (change.checkSubStream)
        parts << QStringLiteral("sub checked");
    if (change.startForcingSubStream)
        parts << QStringLiteral("forces sub streams");
    return parts.join(QLatin1String(", "));
}

CurrentCell cellOf(const QString &name)
{
    // Two words are recognised and whatever else is passed counts as a cell with a channel, the
    // rows' "channel" among them.
    if (name == QLatin1String("none"))
        return CurrentCell::None;
    return name == QLatin1String("empty") ? CurrentCell::WithoutChannel : CurrentCell::WithChannel;
}

} // namespace PreviewControlsRulesTest

using namespace PreviewControlsRulesTest;

// Qt Test runs the private slots in the order of declaration. A function ending in _data fills the
// table for the slot of the same name, which then runs once for each row, so the two names have to
// be kept in step.
class tst_PreviewControls : public QObject
{
    Q_OBJECT

private slots:
    void controlsByLoginModeBrandAndDevice_data();
    void controlsByLoginModeBrandAndDevice();
    void lightButtonsOfTheCurrentCell_data();
    void lightButtonsOfTheCurrentCell();
    void sdkPtzPanel_data();
    void sdkPtzPanel();
    void streamButtonsOnLayoutChange_data();
    void streamButtonsOnLayoutChange();
    void streamButtonsOnGridView_data();
    void streamButtonsOnGridView();
    void streamButtonsOn4kChannel_data();
    void streamButtonsOn4kChannel();
};

void tst_PreviewControls::controlsByLoginModeBrandAndDevice_data()
{
    // QFETCH finds a column by its name and checks its type, so a renamed or retyped column has to
    // change in the test function too. The values of a row are streamed in the order of these
    // declarations.
    QTest::addColumn<bool>("deviceLogin");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("faceSwitch");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("initialStream");
    // -1: the layout pop-up's limit is not set.
    QTest::addColumn<int>("layoutMenuMax");

    // The stream buttons inside the hidden stream strip keep the form's state.
    const QStringList streams{"mainStreamButton", "subStreamButton", "mobileStreamButton", "mainStreamEnabled"};
    // These lists are the base that the rows add to or take from, so a row shows just what sets it
    // apart. The account list has the buttons of the strip but not streamButtons, the strip
    // itself.
    const QStringList account = QStringList{"searchBox", "deviceTree", "treeTab", "viewTab", "ptzTab"} + streams
                                + QStringList{"saveView", "tourChooser", "autoSwitch", "scaleChooser"};
    const QStringList accountPlain = account + QStringList{"layout128Windows", "layoutMenuAllLayouts"};
    const QStringList recorder = QStringList{"channelList", "treeTab", "ptzTab", "streamButtons"} + streams
                                 + QStringList{"openAll", "deviceTalk"};
    // The first parameter is taken by value, so the names are removed from a copy and the shared
    // base lists stay whole for the rows after it.
    const auto without = [](QStringList names, const QStringList &gone) {
        for (const QString &name : gone)
            names.removeAll(name);
        return names;
    };

    // An account sees every device: the device of a login is no matter.
    QTest::newRow("account, plain build") << false << QString() << "recorder" << false << accountPlain << 1 << -1;
    // The entry for the 128-window layout goes, while layoutMenuAllLayouts stays expected: the two
    // switches are independent.
    QTest::newRow("account, BRAND_001: no 128-window layout")
        << false << "BRAND_001" << "recorder" << false << without(accountPlain, {"layout128Windows"}) << 1 << -1;
    QTest::newRow("account, BRAND_003: plain") << false << "BRAND_003" << "none" << false << accountPlain << 1 << -1;
    QTest::newRow("account, BRAND_020: simple mode")
        << false << "BRAND_020" << "none" << false << accountPlain + QStringList{"simpleMode"} << 1 << -1;
    QTest::newRow("account, another brand: plain") << false << "BRAND_166" << "none" << false << accountPlain << 1
                                                   << -1;
    // The face strip needs a device login, a device with face reports and the switch. This row
    // lacks the login; further down, one row lacks the switch and another the reports.
    QTest::newRow("account, live-face switch on: no face strip")
        << false << QString() << "recorder with face report" << true << accountPlain << 1 << -1;

    // With no device there is no talk button and no limit for the layout pop-up, but the other
    // controls of a recorder show already. Code that runs before the device arrives can rely on
    // this state.
    QTest::newRow("device login before the device is there")
        << true << QString() << "none" << false
        << QStringList{"channelList", "treeTab", "ptzTab", "streamButtons"} + streams + QStringList{"openAll"} << 1
        << -1;
    QTest::newRow("device login, recorder") << true << QString() << "recorder" << false << recorder << 1 << 16;
    QTest::newRow("device login, recorder, BRAND_001") << true << "BRAND_001" << "recorder" << false << recorder << 1
                                                       << 16;
    QTest::newRow("device login, recorder, BRAND_003") << true << "BRAND_003" << "recorder" << false << recorder << 1
                                                       << 16;
    QTest::newRow("device login, recorder, BRAND_020: simple mode")
        << true << "BRAND_020" << "recorder" << false << recorder + QStringList{"simpleMode"} << 1 << 16;
    // The limit isn't the channel count itself: 8 channels give 9, while 16 give 16 and a camera's
    // single channel gives 1.
    QTest::newRow("device login, 8 channels: pop-up up to 9 windows")
        << true << QString() << "recorder 8 channels" << false << recorder << 1 << 9;
    QTest::newRow("device login, face report and switch on: face strip")
        << true << QString() << "recorder with face report" << true << recorder + QStringList{"faceStrip"} << 1 << 16;
    QTest::newRow("device login, face report, switch off")
        << true << QString() << "recorder with face report" << false << recorder << 1 << 16;
    QTest::newRow("device login, switch on without face report")
        << true << QString() << "recorder" << true << recorder << 1 << 16;
    QTest::newRow("device login, without talk") << true << QString() << "recorder without talk" << false
                                                << without(recorder, {"deviceTalk"}) << 1 << 16;
    // loginDevice leaves mobileStream set for this phrase, so the button has to go because of
    // analogOnly alone.
    QTest::newRow("device login, analog recorder: no mobile stream")
        << true << QString() << "analog recorder" << false << without(recorder, {"mobileStreamButton"}) << 1 << 16;
    // ptzShown is still true here. The PTZ tab goes because of the low-type series, not because
    // the device lacks PTZ.
    QTest::newRow("device login, low-type recorder: no mobile stream, no PTZ tab")
        << true << QString() << "low-type recorder" << false << without(recorder, {"mobileStreamButton", "ptzTab"})
        << 1 << 16;
    // Open-all goes when both conditions meet: the BRAND_001 recorder above keeps it, and so does
    // the low-type recorder in a plain build.
    QTest::newRow("device login, low-type recorder, BRAND_001: no open-all either")
        << true << "BRAND_001" << "low-type recorder" << false
        << without(recorder, {"mobileStreamButton", "ptzTab", "openAll"}) << 1 << 16;
    QTest::newRow("device login, relayed recorder: main stream usable")
        << true << QString() << "relayed recorder" << false << recorder << 1 << 16;
    // The main stream button still shows and is merely unusable, so mainStreamEnabled is the one
    // name taken out. The start stream is 1, the sub stream, as for other recorders.
    QTest::newRow("device login, relayed recorder, BRAND_001: main stream disabled")
        << true << "BRAND_001" << "relayed recorder" << false << without(recorder, {"mainStreamEnabled"}) << 1 << 16;

    // A camera opens on its PTZ tab in the main stream.
    const QStringList camera = without(recorder, {"treeTab"}) + QStringList{"startsOnPtzTab"};
    QTest::newRow("device login, camera") << true << QString() << "camera" << false << camera << 0 << 1;
    QTest::newRow("device login, camera, BRAND_001") << true << "BRAND_001" << "camera" << false << camera << 0 << 1;
    // A camera has no treeTab, so without ptzTab there is no tab left in the expected list, and
    // the left panel starts folded. The startsOnPtzTab state stays set all the same.
    QTest::newRow("device login, camera without PTZ: left panel folded")
        << true << QString() << "camera without PTZ" << false
        << without(camera, {"ptzTab"}) + QStringList{"leftPanelFolded"} << 0 << 1;
    QTest::newRow("device login, camera without mobile stream")
        << true << QString() << "camera without mobile stream" << false << without(camera, {"mobileStreamButton"})
        << 0 << 1;
    QTest::newRow("device login, relayed camera: main stream")
        << true << QString() << "relayed camera" << false << camera << 0 << 1;
    // A camera would start in stream 0, the main stream. Here that stream is disabled, so the page
    // has to start in stream 1.
    QTest::newRow("device login, relayed camera, BRAND_001: sub stream, main disabled")
        << true << "BRAND_001" << "relayed camera" << false << without(camera, {"mainStreamEnabled"}) << 1 << 1;
    // Product A changes the start stream back to 0 but not the button: mainStreamEnabled is still
    // missing from the expected names.
    QTest::newRow("device login, relayed camera of product A, BRAND_001: main stream")
        << true << "BRAND_001" << "relayed camera product A" << false << without(camera, {"mainStreamEnabled"}) << 0
        << 1;

    // The special products of BRAND_001 builds.
    QTest::newRow("device login, special product, BRAND_001: no stream buttons, no PTZ tab, main stream")
        << true << "BRAND_001" << "recorder special product" << false
        << without(recorder, {"mainStreamButton", "subStreamButton", "mobileStreamButton", "ptzTab"}) << 0 << 16;
    // Relaying moves the start stream of a special product from 0 to 1. Unlike the plain relayed
    // recorder of this brand it keeps mainStreamEnabled, and streamButtons, the strip around the
    // three hidden buttons, stays expected as well.
    QTest::newRow("device login, relayed special product, BRAND_001: sub stream at start")
        << true << "BRAND_001" << "relayed recorder special product" << false
        << without(recorder, {"mainStreamButton", "subStreamButton", "mobileStreamButton", "ptzTab"}) << 1 << 16;
    QTest::newRow("device login, special product, other build: plain")
        << true << QString() << "recorder special product" << false << recorder << 1 << 16;
}

void tst_PreviewControls::controlsByLoginModeBrandAndDevice()
{
    QFETCH(bool, deviceLogin);
    QFETCH(QString, brand);
    QFETCH(QString, device);
    QFETCH(bool, faceSwitch);
    QFETCH(QStringList, shown);
    QFETCH(int, initialStream);
    QFETCH(int, layoutMenuMax);

    const PreviewControls controls = previewControlsFor(deviceLogin ? LoginMode::Device : LoginMode::ClientAccount,
                                                        brand, loginDevice(device), faceSwitch);
    QStringList expected = shown;
    QStringList actual = shownControls(controls);
    // Sorting both sides makes the order of the names irrelevant, so rows can append to a base
    // list. Duplicates are not removed: a name listed twice in a row makes that row fail.
    expected.sort();
    actual.sort();
    // As one text each, so that a failure names the controls.
    QCOMPARE(actual.join(QLatin1String(", ")), expected.join(QLatin1String(", ")));
    // A failed QCOMPARE leaves the function, so the two numbers are compared once the controls
    // agree. value_or turns an unset limit into the -1 of the table.
    QCOMPARE(controls.initialStream, initialStream);
    QCOMPARE(controls.layoutMenuMaxScreens.value_or(-1), layoutMenuMax);
}

void tst_PreviewControls::lightButtonsOfTheCurrentCell_data()
{
    QTest::addColumn<bool>("deviceLogin");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("floodlight");
    QTest::addColumn<bool>("siren");
    // -1: the red-blue light button stays as it is.
    QTest::addColumn<int>("redBlueLight");

    // No current cell and a cell without a channel differ in one point: the first leaves the
    // red-blue button alone (-1), the second hides it (0). The other two buttons are hidden in
    // both cases.
    QTest::newRow("device login, no current cell: red-blue light stays") << true << "none" << true << false << false
                                                                          << -1;
    QTest::newRow("device login, cell without channel: all hidden") << true << "empty" << true << false << false << 0;
    QTest::newRow("device login, channel with the lights: all shown") << true << "channel" << true << true << true
                                                                       << 1;
    QTest::newRow("device login, channel without lights: all hidden") << true << "channel" << false << false << false
                                                                       << 0;
    QTest::newRow("account, no current cell") << false << "none" << true << false << false << -1;
    QTest::newRow("account, cell without channel: all hidden") << false << "empty" << true << false << false << 0;
    // The offer of the channel has no effect in an account login. The red-blue button isn't hidden
    // but left alone, unlike in the row for the empty cell.
    QTest::newRow("account, channel with the lights: none shown, red-blue light stays")
        << false << "channel" << true << false << false << -1;
}

void tst_PreviewControls::lightButtonsOfTheCurrentCell()
{
    QFETCH(bool, deviceLogin);
    QFETCH(QString, cell);
    QFETCH(bool, offered);
    QFETCH(bool, floodlight);
    QFETCH(bool, siren);
    QFETCH(int, redBlueLight);

    // One column feeds all three lights, which keeps the table short but can't show whether two of
    // them are mixed up. The siren check at the end of the function covers that.
    const ChannelLights lights{offered, offered, offered};
    const CellLightButtons shown =
        cellLightButtonsFor(deviceLogin ? LoginMode::Device : LoginMode::ClientAccount, cellOf(cell), lights);
    QCOMPARE(shown.floodlight, floodlight);
    QCOMPARE(shown.siren, siren);
    // The optional is mapped to -1 for unset, 0 for hidden and 1 for shown, so that the three
    // states fit into one int column.
    QCOMPARE(shown.redBlueLight.has_value() ? int(*shown.redBlueLight) : -1, redBlueLight);

    // Each light follows its own offer.
    if (deviceLogin && cellOf(cell) == CurrentCell::WithChannel) {
        // The fields are given by position, and the second is the siren. This part runs for the
        // two device-login rows with a channel and doesn't depend on their offered value.
        const CellLightButtons sirenOnly =
            cellLightButtonsFor(LoginMode::Device, CurrentCell::WithChannel, ChannelLights{false, true, false});
        QVERIFY(!sirenOnly.floodlight);
        QVERIFY(sirenOnly.siren);
        // Comparing with a set optional rules out the unset state: the red-blue button has to be
        // hidden explicitly, not left as it was.
        QCOMPARE(sirenOnly.redBlueLight, std::optional<bool>(false));
    }
}

void tst_PreviewControls::sdkPtzPanel_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<bool>("ptzShown");
    QTest::addColumn<bool>("autoFocus");
    QTest::addColumn<QString>("panel");
    // autoFocus is true here, so the row also shows that a missing PTZ is decided before the
    // motorised lens is looked at.
    QTest::newRow("no PTZ: disabled") << QString() << false << true << "disabled";
    QTest::newRow("no PTZ, BRAND_003: disabled") << "BRAND_003" << false << false << "disabled";
    QTest::newRow("PTZ") << QString() << true << false << "PTZ";
    QTest::newRow("motorised lens: lens panel") << QString() << true << true << "lens";
    // For BRAND_003 the lens makes no difference: this row and the next expect the same panel with
    // autoFocus off and on. Without PTZ the brand has no say, as the disabled row above shows.
    QTest::newRow("BRAND_003: PTZ panel with lens modes") << "BRAND_003" << true << false << "PTZ with lens modes";
    QTest::newRow("BRAND_003, motorised lens: PTZ panel with lens modes")
        << "BRAND_003" << true << true << "PTZ with lens modes";
    QTest::newRow("BRAND_001, motorised lens: lens panel") << "BRAND_001" << true << true << "lens";
}

void tst_PreviewControls::sdkPtzPanel()
{
    QFETCH(QString, brand);
    QFETCH(bool, ptzShown);
    QFETCH(bool, autoFocus);
    QFETCH(QString, panel);
    QCOMPARE(panelName(sdkPtzPanelFor(brand, ptzShown, autoFocus)), panel);
}

void tst_PreviewControls::streamButtonsOnLayoutChange_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QString>("change");
    // The device states 2 main streams, which would be enough for 0 windows. The empty result
    // therefore comes from the missing layout and not from the count.
    QTest::newRow("no layout: nothing") << QString() << "recorder 2 main streams" << 30 << 0 << "";
    QTest::newRow("no login device: nothing") << QString() << "none" << 2 << 6 << "";
    QTest::newRow("no stated main stream count: nothing") << QString() << "recorder" << 2 << 6 << "";
    // The count rule compares stated main streams with windows: 4 for 6 disables the main stream,
    // and the next row shows that 6 for 6 is enough.
    QTest::newRow("more windows than main streams: main disabled")
        << QString() << "recorder 4 main streams" << 2 << 6 << "main disabled";
    QTest::newRow("as many main streams as windows: main enabled")
        << QString() << "recorder 6 main streams" << 2 << 6 << "main enabled";
    QTest::newRow("relayed, enough main streams: main enabled")
        << QString() << "relayed recorder 6 main streams" << 2 << 6 << "main enabled";
    // The count would allow the main stream, as it does in the plain build, but a relayed device
    // of this brand gets no change. Product A is exempt from that in the next row.
    QTest::newRow("relayed, enough main streams, BRAND_001: main stays")
        << "BRAND_001" << "relayed recorder 6 main streams" << 2 << 6 << "";
    QTest::newRow("relayed product A, enough main streams, BRAND_001: main enabled")
        << "BRAND_001" << "relayed recorder product A 6 main streams" << 2 << 6 << "main enabled";
    // No main stream count is stated here or in the 6-window row below, so both results come from
    // the 4K rule. Layout index 0 is the single window.
    QTest::newRow("4K, BRAND_001, single window: main enabled") << "BRAND_001" << "4K recorder" << 0 << 1
                                                                << "main enabled";
    QTest::newRow("4K, BRAND_001, 6 windows: sub chosen, main disabled")
        << "BRAND_001" << "4K recorder" << 2 << 6 << "sub chosen, main disabled";
    // By count 64 main streams would do for 6 windows and enable the button, so the row fixes
    // which rule has priority.
    QTest::newRow("4K, BRAND_001, enough main streams: the 4K rule wins")
        << "BRAND_001" << "4K recorder 64 main streams" << 2 << 6 << "sub chosen, main disabled";
    QTest::newRow("4K, plain build: nothing") << QString() << "4K recorder" << 2 << 6 << "";
    // Product A, a missing wrapper or another brand each switch the 4K rule off. As these devices
    // state no count either, nothing is left to change.
    QTest::newRow("4K product A, BRAND_001: nothing") << "BRAND_001" << "4K recorder product A" << 2 << 6 << "";
    QTest::newRow("4K without wrapper, BRAND_001: nothing") << "BRAND_001" << "4K recorder without wrapper" << 2
                                                            << 6 << "";
}

void tst_PreviewControls::streamButtonsOnLayoutChange()
{
    QFETCH(QString, brand);
    QFETCH(QString, device);
    QFETCH(int, index);
    QFETCH(int, windows);
    QFETCH(QString, change);
    QCOMPARE(changeText(streamButtonsForLayout(brand, loginDevice(device), index, windows)), change);
}

void tst_PreviewControls::streamButtonsOnGridView_data()
{
    QTest::addColumn<bool>("deviceLogin");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("singleCell");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QString>("change");
    // The windows column holds the size of the layout even while one cell fills the page. With
    // singleCell set, a 4 doesn't mean that four streams are visible.
    QTest::newRow("account, one cell maximised: nothing") << false << QString() << "none" << true << 4 << "";
    QTest::newRow("account, back to the layout: sub checked") << false << QString() << "none" << false << 4
                                                              << "sub checked";
    QTest::newRow("account, BRAND_001, back to the layout: sub checked")
        << false << "BRAND_001" << "recorder" << false << 4 << "sub checked";
    QTest::newRow("device login without device, back: sub checked") << true << QString() << "none" << false << 4
                                                                    << "sub checked";

    QTest::newRow("one cell: main enabled and checked") << true << QString() << "recorder" << true << 4
                                                        << "main enabled, main checked";
    QTest::newRow("one cell, relayed: main enabled and checked") << true << QString() << "relayed recorder" << true
                                                                 << 4 << "main enabled, main checked";
    // The button stays as it is because the main stream of a relayed device is restricted in this
    // brand. A special product is exempt, as the next row shows.
    QTest::newRow("one cell, relayed, BRAND_001: nothing") << true << "BRAND_001" << "relayed recorder" << true << 4
                                                           << "";
    QTest::newRow("one cell, relayed special product, BRAND_001: main enabled and checked")
        << true << "BRAND_001" << "relayed recorder special product" << true << 4 << "main enabled, main checked";

    // Here a device without a stated count gets its main stream enabled again. On a layout change
    // the same device gives no change at all, so the two functions treat a missing count
    // differently.
    QTest::newRow("back to 4 windows: main enabled, sub checked") << true << QString() << "recorder" << false << 4
                                                                  << "main enabled, sub checked";
    QTest::newRow("back to 4 windows, 2 main streams: main disabled, sub checked")
        << true << QString() << "recorder 2 main streams" << false << 4 << "main disabled, sub checked";
    // 2 main streams for 4 windows would disable the button, but product A in this brand is left
    // out completely, even from checking the sub stream.
    QTest::newRow("back to 4 windows, 2 main streams, product A, BRAND_001: nothing")
        << true << "BRAND_001" << "recorder product A 2 main streams" << false << 4 << "";
    QTest::newRow("back to 4 windows, relayed, BRAND_001: sub checked")
        << true << "BRAND_001" << "relayed recorder" << false << 4 << "sub checked";
    QTest::newRow("back to 4 windows, relayed product A, BRAND_001: main enabled")
        << true << "BRAND_001" << "relayed recorder product A" << false << 4 << "main enabled";
    // Two fields of the result speak of the sub stream: chooseSubStream comes from the 4K rule and
    // checkSubStream from the return to the layout. Both are expected together.
    QTest::newRow("back to 4 windows, 4K, BRAND_001: sub chosen, main disabled")
        << true << "BRAND_001" << "4K recorder" << false << 4 << "sub chosen, main disabled, sub checked";
    QTest::newRow("back to 4 windows, 4K, plain build: main enabled") << true << QString() << "4K recorder" << false
                                                                      << 4 << "main enabled, sub checked";
}

void tst_PreviewControls::streamButtonsOnGridView()
{
    QFETCH(bool, deviceLogin);
    QFETCH(QString, brand);
    QFETCH(QString, device);
    QFETCH(bool, singleCell);
    QFETCH(int, windows);
    QFETCH(QString, change);
    const LoginMode mode = deviceLogin ? LoginMode::Device : LoginMode::ClientAccount;
    QCOMPARE(changeText(streamButtonsForGridView(mode, brand, loginDevice(device), singleCell, windows)), change);
}

void tst_PreviewControls::streamButtonsOn4kChannel_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<QString>("change");
    QTest::newRow("plain build: nothing") << QString() << "recorder" << 2 << "";
    // The phrase has no "4K", so forceSubStream is still off and the result has to ask for the
    // forcing to start. Once it is on, as in the "forcing already" row, the same call changes
    // nothing.
    QTest::newRow("BRAND_001, 6 windows: sub chosen, main disabled, forcing")
        << "BRAND_001" << "recorder" << 2 << "sub chosen, main disabled, forces sub streams";
    // Layout index 0 leaves the buttons alone, but the forcing still has to start so that later,
    // larger layouts follow the 4K rule.
    QTest::newRow("BRAND_001, single window: forcing only") << "BRAND_001" << "recorder" << 0
                                                            << "forces sub streams";
    QTest::newRow("BRAND_001, forcing already: nothing") << "BRAND_001" << "4K recorder" << 2 << "";
    QTest::newRow("BRAND_001, product A: nothing") << "BRAND_001" << "recorder product A" << 2 << "";
    QTest::newRow("BRAND_001, without wrapper: nothing") << "BRAND_001" << "recorder without wrapper" << 2 << "";
    QTest::newRow("BRAND_001, no login device: nothing") << "BRAND_001" << "none" << 2 << "";
}

void tst_PreviewControls::streamButtonsOn4kChannel()
{
    QFETCH(QString, brand);
    QFETCH(QString, device);
    QFETCH(int, layoutIndex);
    QFETCH(QString, change);
    QCOMPARE(changeText(streamButtonsFor4kChannel(brand, loginDevice(device), layoutIndex)), change);
}

// The tests work on plain values and create no widgets, so an application object without a GUI is
// enough and no display is needed. As the class is declared in a .cpp file, its moc output has to
// be included after it.
QTEST_GUILESS_MAIN(tst_PreviewControls)
#include "tst_previewcontrols.moc"
