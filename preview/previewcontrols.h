#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which controls of the live page show, and which may be used, for the
// client's login mode, the build's brand and what the login device or the
// current channel tells about itself. Values in, values out: the page reads
// the answer once and applies it in one place, and the rules are tested
// without a window.

// How the client is logged in: to a client account (every configured device)
// or straight into one device.
enum class LoginMode { ClientAccount, Device };

// The brands whose live page differs from the plain one; a build of any other
// brand is passed as the empty brand.
QStringList previewControlBrands();

// What the login device of device-login mode tells about itself, as far as
// the page's controls follow it. present false: no login device (account mode,
// or device login before the device is handed out), and the rest is unused.
struct LoginDeviceFacts
{
    bool present = false;
    bool isIpc = false;
    // The device has a capability wrapper; the answers below that come from
    // the wrapper are false without one.
    bool hasParamWrap = false;
    bool ptzShown = false;
    bool lowTypeSeries = false;
    bool talkback = false;
    // Channel 0 offers a mobile stream.
    bool mobileStream = false;
    // A kind other than 3 and 4 whose channels are all analog.
    bool analogOnly = false;
    bool relayMode = false;
    // The device has started its face alarm report.
    bool faceAlarmReport = false;
    int channelCount = 0;
    // BRAND_001 builds: the wrapper's product name is one of the build's
    // special products (no PTZ tab, no stream buttons, main stream at start),
    // or its product A (keeps the main stream in relay mode).
    bool specialProduct = false;
    bool productA = false;
    // These change over time: the device asks for sub streams outside the
    // single window (it has a 4K channel); it states how many main streams
    // it sends at once.
    bool forceSubStream = false;
    bool hasPreviewNum = false;
    int previewNum = 0;
};

// The page's controls fixed when it is built. True: the control shows (or,
// for the ...Enabled fields, may be used).
struct PreviewControls
{
    // Left panel: the search box and device tree (account mode) or the login
    // device's channel list, and the three tabs.
    bool searchBox = true;
    bool deviceTree = true;
    bool channelList = false;
    bool treeTab = true;
    bool viewTab = true;
    bool ptzTab = true;
    // The PTZ tab is the current tab at start instead of the tree tab.
    bool startsOnPtzTab = false;
    // The left panel is folded away at start and its toggle hidden.
    bool leftPanelFolded = false;

    // The stream buttons above the grid (device-login mode).
    bool streamButtons = false;
    bool mainStreamButton = true;
    bool subStreamButton = true;
    bool mobileStreamButton = true;
    bool mainStreamEnabled = true;
    // The stream the grid opens channels in at start: 0 main, 1 sub.
    int initialStream = 1;

    // Bottom bar.
    bool openAll = false;
    bool saveView = true;
    bool tourChooser = true;
    bool autoSwitch = true;
    bool scaleChooser = true;
    bool deviceTalk = false;
    bool faceStrip = false;
    bool simpleMode = false;

    // Layouts: the 128-window layout exists; the layout pop-up offers every
    // preset layout and the custom layouts each time it opens; the most
    // windows of the pop-up's presets, set once (empty: not set).
    bool layout128Windows = true;
    bool layoutMenuAllLayouts = true;
    std::optional<int> layoutMenuMaxScreens;
};

// faceSwitchOn: the settings store's live-face switch.
PreviewControls previewControlsFor(LoginMode mode, const QString &brand, const LoginDeviceFacts &device,
                                   bool faceSwitchOn);

// The floodlight, siren and red-blue light buttons for the grid's current
// cell. redBlueLight empty: the button stays as it is.
struct CellLightButtons
{
    bool floodlight = false;
    bool siren = false;
    std::optional<bool> redBlueLight;
};
enum class CurrentCell { None, WithoutChannel, WithChannel };
// What the current channel's device offers on that channel.
struct ChannelLights
{
    bool floodlight = false;
    bool siren = false;
    bool redBlueLight = false;
};
CellLightButtons cellLightButtonsFor(LoginMode mode, CurrentCell cell, const ChannelLights &offered);

// The PTZ tab's panel for a channel on the device SDK road: disabled, the PTZ
// panel (in BRAND_003 builds with the lens modes the cell reads for it) or the
// lens panel of a motorised lens.
enum class SdkPtzPanel { Disabled, Ptz, PtzWithLensModes, Lens };
SdkPtzPanel sdkPtzPanelFor(const QString &brand, bool channelPtzShown, bool autoFocus);

// How the stream buttons of device-login mode change when the layout or the
// grid's view changes, or a 4K channel is found: what the login device sends
// at once.
struct StreamButtonChange
{
    // Empty: the main stream button stays as it is.
    std::optional<bool> mainStreamEnabled;
    // The sub stream is chosen as its button's click chooses it (the cells
    // switch streams).
    bool chooseSubStream = false;
    // Only a button's check mark moves.
    bool checkMainStream = false;
    bool checkSubStream = false;
    // The device is marked as asking for sub streams from now on.
    bool startForcingSubStream = false;
};
// The grid changes to layout index, of windows windows (0: no layout).
StreamButtonChange streamButtonsForLayout(const QString &brand, const LoginDeviceFacts &device, int index,
                                          int windows);
// The grid maximised one cell (singleCell) or returned to its layout of
// windows windows.
StreamButtonChange streamButtonsForGridView(LoginMode mode, const QString &brand, const LoginDeviceFacts &device,
                                            bool singleCell, int windows);
// The grid found a 4K channel while the layout index is shown.
StreamButtonChange streamButtonsFor4kChannel(const QString &brand, const LoginDeviceFacts &device, int layoutIndex);
