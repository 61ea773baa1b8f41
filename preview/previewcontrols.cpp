/*
 * Turns login mode, brand and device facts into plain answers about the controls of a page. The
 * functions keep no state between calls: each starts from a struct's defaults or picks a value,
 * then applies its rules in order, and later rules override earlier ones. Most exceptions hang on
 * brand customer001. The stream button functions return changes rather than a full state, so an
 * empty or false field leaves a button alone.
 */
#include "preview/previewcontrols.h"

#include "storage/brands.h"

namespace {

using Brands::token::customer001;
using Brands::token::customer003;
using Brands::token::customer020;

} // namespace

// A brand compared in the functions below has to be listed here, because a build of an unlisted
// brand is passed as the empty brand and would never match.
QStringList previewControlBrands()
{
    return {QLatin1String(customer001), QLatin1String(customer003), QLatin1String(customer020)};
}

PreviewControls previewControlsFor(LoginMode mode, const QString &brand, const LoginDeviceFacts &device,
                                   bool faceSwitchOn)
{
    PreviewControls shown;
    const bool account = mode == LoginMode::ClientAccount;
    const bool isBrand001 = brand == QLatin1String(customer001);

    // An account sees every device through its tree, views and tours; a
    // device login sees the one device's channels and its stream buttons.
    shown.searchBox = account;
    shown.deviceTree = account;
    shown.viewTab = account;
    shown.saveView = account;
    shown.tourChooser = account;
    shown.autoSwitch = account;
    shown.scaleChooser = account;
    shown.layoutMenuAllLayouts = account;
    shown.channelList = !account;
    shown.streamButtons = !account;
    shown.openAll = !account;
    shown.layout128Windows = account && !isBrand001;
    shown.simpleMode = brand == QLatin1String(customer020);
    shown.faceStrip = !account && device.present && device.faceAlarmReport && faceSwitchOn;
    // From here on the rules need a device. Without one the defaults stand: PTZ tab shown, sub
    // stream at start, no limit on the layout presets.
    if (account || !device.present)
        return shown;

    if (device.analogOnly || (device.isIpc && !device.mobileStream) || device.lowTypeSeries)
        shown.mobileStreamButton = false;
    // The product counts as special in customer001 builds alone; its stream buttons disappear, so
    // the relay rule below is skipped for it.
    const bool special = isBrand001 && device.specialProduct;
    if (isBrand001) {
        if (device.lowTypeSeries)
            shown.openAll = false;
        if (special) {
            shown.mainStreamButton = false;
            shown.subStreamButton = false;
            shown.mobileStreamButton = false;
        } else if (device.relayMode) {
            shown.mainStreamEnabled = false;
        }
    }
    // The order matters: a relayed customer001 camera with a wrapper that is not product A first
    // gets 0 here and then 1 from the next rule.
    if (device.isIpc || special)
        shown.initialStream = 0;
    // A relayed BRAND_001 device sends no main stream, product A excepted.
    if (isBrand001 && device.hasParamWrap && !device.productA && device.relayMode)
        shown.initialStream = 1;

    // A camera has no tree to show: its PTZ tab comes first, and without PTZ
    // the left panel goes altogether.
    if (device.isIpc) {
        shown.treeTab = false;
        shown.startsOnPtzTab = true;
        shown.leftPanelFolded = !device.ptzShown;
    }
    if (!device.ptzShown || device.lowTypeSeries || special)
        shown.ptzTab = false;
    // 8 channels give 9, while 4 gives 4 and 16 gives 16. A count of 0 is stored as 0, which
    // differs from the empty value.
    shown.layoutMenuMaxScreens = device.channelCount == 8 ? 9 : device.channelCount;
    shown.deviceTalk = device.talkback;
    return shown;
}

// With no cell, or with a channel in account mode, floodlight and siren are off and the red-blue
// button stays as it was. A cell without a channel turns that one off explicitly.
CellLightButtons cellLightButtonsFor(LoginMode mode, CurrentCell cell, const ChannelLights &offered)
{
    CellLightButtons shown;
    switch (cell) {
    case CurrentCell::None:
        break;
    case CurrentCell::WithoutChannel:
        shown.redBlueLight = false;
        break;
    case CurrentCell::WithChannel:
        // The lights are asked of the login device only.
        if (mode == LoginMode::Device) {
            shown.floodlight = offered.floodlight;
            shown.siren = offered.siren;
            shown.redBlueLight = offered.redBlueLight;
        }
        break;
    }
    return shown;
}

SdkPtzPanel sdkPtzPanelFor(const QString &brand, bool channelPtzShown, bool autoFocus)
{
    // Comes first, so a channel without PTZ gets the disabled panel in any brand. Next the brand
    // decides: customer003 never reaches the autoFocus choice.
    if (!channelPtzShown)
        return SdkPtzPanel::Disabled;
    if (brand == QLatin1String(customer003))
        return SdkPtzPanel::PtzWithLensModes;
    return autoFocus ? SdkPtzPanel::Lens : SdkPtzPanel::Ptz;
}

StreamButtonChange streamButtonsForLayout(const QString &brand, const LoginDeviceFacts &device, int index,
                                          int windows)
{
    StreamButtonChange change;
    if (!device.present || windows <= 0)
        return change;
    const bool isBrand001 = brand == QLatin1String(customer001);
    // More windows than main streams the device sends: sub streams only.
    if (device.hasPreviewNum) {
        // With previewNum 4, a layout of 9 windows disables the main stream and one of 4 enables
        // it. A relayed customer001 device other than product A gets no change in the second case.
        if (device.previewNum < windows)
            change.mainStreamEnabled = false;
        else if (!(isBrand001 && device.relayMode) || device.productA)
            change.mainStreamEnabled = true;
    }
    // Placed last to override the count: index 0 enables the main stream again even if previewNum
    // is smaller than windows.
    if (isBrand001 && device.hasParamWrap && !device.productA && device.forceSubStream) {
        if (index == 0) {
            change.mainStreamEnabled = true;
        } else {
            change.chooseSubStream = true;
            change.mainStreamEnabled = false;
        }
    }
    return change;
}

StreamButtonChange streamButtonsForGridView(LoginMode mode, const QString &brand, const LoginDeviceFacts &device,
                                            bool singleCell, int windows)
{
    StreamButtonChange change;
    if (mode == LoginMode::ClientAccount || !device.present) {
        change.checkSubStream = !singleCell;
        return change;
    }
    const bool isBrand001 = brand == QLatin1String(customer001);
    // A single cell is settled before the count is looked at, so previewNum plays no part in it.
    if (singleCell) {
        if (isBrand001 && device.relayMode && !(device.hasParamWrap && device.specialProduct))
            return change;
        change.mainStreamEnabled = true;
        change.checkMainStream = true;
        return change;
    }
    // Unlike streamButtonsForLayout, a device that states no count lands in the else branch and
    // may have its main stream enabled.
    if (device.hasPreviewNum && device.previewNum < windows) {
        if (!(isBrand001 && device.productA))
            change.mainStreamEnabled = false;
    } else if (!(isBrand001 && device.relayMode) || device.productA) {
        change.mainStreamEnabled = true;
    }
    if (isBrand001 && device.hasParamWrap && device.forceSubStream && !device.productA) {
        change.mainStreamEnabled = false;
        change.chooseSubStream = true;
    }
    change.checkSubStream = !isBrand001 || !device.productA;
    return change;
}

// Does nothing once forceSubStream is set, so it acts on the first find. At index 0 it just asks
// for the mark; after the caller has stored that, streamButtonsForLayout chooses the sub stream
// when another layout is picked.
StreamButtonChange streamButtonsFor4kChannel(const QString &brand, const LoginDeviceFacts &device, int layoutIndex)
{
    StreamButtonChange change;
    if (brand != QLatin1String(customer001) || !device.hasParamWrap || device.forceSubStream || device.productA)
        return change;
    if (layoutIndex != 0) {
        change.chooseSubStream = true;
        change.mainStreamEnabled = false;
    }
    change.startForcingSubStream = true;
    return change;
}
