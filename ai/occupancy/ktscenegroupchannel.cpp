/*
 * Runs the live page of the occupancy counters: a channel view, a group view with live pictures or
 * a map, a counter panel and a day table. setDevice empties the page and ties it to a connected
 * device. After that, counters come in through whole replies (applyRealTimeReply) and pushed
 * changes (analyseAppealobj); both end in showGroup, which redraws the selected group from the
 * stored group records. setMode picks the view and points the shared paging buttons at its screen.
 * Group maps pass through one shared holder, which a query empties, its reply fills and a save
 * reads back.
 */
#include "ai/occupancy/ktscenegroupchannel.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktsceneadvertising.h"
#include "ai/occupancy/ktscenegroupemap.h"
#include "ai/occupancy/ktscenelive.h"
#include "ai/occupancy/ktscenepreview.h"
#include "ai/occupancy/scenerequests.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/layouts/ktvideoscreenlayoutmenu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktSceneGroupChannelDetail {

// Whole replies go to the debug log only through the secret mask: the HTTP
// client adds the session's download token to every reply object.
QString logText(const QJsonObject &reply)
{
    return QString::fromUtf8(maskSecretsInJson(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
}

void setSprite(SSToolButton *button, const QString &name, const QString &format, int direction, int type)
{
    button->setStateImage(skinImagePath(name, true, format), direction, 48, type, 0);
}

// Null without a layout manager. switchScreenLayout checks for that and then leaves the screen
// with the layout it has.
KTVideoScreenLayout *presetLayout(int index)
{
    KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    return layouts != nullptr ? layouts->layoutAt(index) : nullptr;
}

} // namespace ktSceneGroupChannelDetail

// The order matters: buildForm makes the widgets that the later steps fill, and the signals are
// connected once the views are chosen and the map holder exists, because the connected slots use
// both.
ktSceneGroupChannel::ktSceneGroupChannel(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSceneGroupChannel"));
    resize(809, 605);
    buildForm();

    using ktSceneGroupChannelDetail::setSprite;
    const QString svg = QStringLiteral("svg");
    const QString png = QStringLiteral("png");
    setSprite(m_pBtnPrve, QStringLiteral("preview/action_back"), svg, 3, 6);
    setSprite(m_pBtnNext, QStringLiteral("preview/action_forward"), svg, 3, 6);
    setSprite(m_pBtnLayout, QStringLiteral("preview/Clip"), svg, 3, 6);
    setSprite(m_pBtnShowInfo, QStringLiteral("faceID/attendance_showInfo"), png, 3, 0);
    setSprite(m_pBtnClearOne, QStringLiteral("faceID/attendance_clearOne"), png, 3, 6);
    setSprite(m_pBtnClearAll, QStringLiteral("faceID/attendance_clearAll"), png, 3, 6);
    m_pBtnPrve->setToolTip(LanguageTable::text(1052));
    m_pBtnNext->setToolTip(LanguageTable::text(1053));
    m_pBtnLayout->setToolTip(LanguageTable::text(1054));

    m_pLabGroup->setText(LanguageTable::text(1034));
    m_pLabMode->setText(LanguageTable::text(1332));
    m_pBtnLive->setText(LanguageTable::text(1651));
    m_pBtnMap->setText(LanguageTable::text(1652));
    m_pBtnLive->setObjectName(QStringLiteral("streamBtn"));
    m_pBtnMap->setObjectName(QStringLiteral("streamBtn"));
    // The two buttons are checkable but share no button group, so their either-or state is kept by
    // hand: here to match the live view at index 0, later in showMapView and showLiveView.
    m_pBtnLive->setChecked(true);
    m_pBtnMap->setChecked(false);

    ensureLayoutMenu();
    m_ChannelScreen->setScreenLayout(ktSceneGroupChannelDetail::presetLayout(1));
    m_GroupScreen->setScreenLayout(ktSceneGroupChannelDetail::presetLayout(1));
    m_GroupScreen->setCompactCells(true);

    setupCounterPanel();

    stackedWidget_2->setCurrentIndex(0);
    stackedWidget->setCurrentIndex(0);
    stackedWidget_3->setCurrentIndex(0);
    m_emapHolder = new ktSceneSingleEmap(this);
    connectForm();
    fillStatisticsTable();
}

ktSceneGroupChannel::~ktSceneGroupChannel()
{
    // A widget in full screen has no parent; it goes with the page all the same.
    if (m_fullScreen && m_fullScreenWidget != nullptr && m_fullScreenWidget->parent() == nullptr)
        delete m_fullScreenWidget;
}

// The order of the addWidget calls on the three stacks fixes the page numbers the rest of the
// class relies on: stackedWidget_2 has channels at 0 and groups at 1, stackedWidget has live at 0
// and map at 1, stackedWidget_3 has the counter panel at 0 and advertising at 1. Swapping two
// calls would turn groupMode() or mapOnView() round.
void ktSceneGroupChannel::buildForm()
{
    auto *outer = new QGridLayout(this);
    auto *columns = new QGridLayout();
    outer->addLayout(columns, 0, 0);

    // Left column: the two views over the tool row.
    auto *left = new QVBoxLayout();
    stackedWidget_2 = new QStackedWidget(this);
    stackedWidget_2->setObjectName(QStringLiteral("stackedWidget_2"));
    m_ChannelScreen = new ktAISceneScreen(stackedWidget_2);
    m_ChannelScreen->setObjectName(QStringLiteral("m_ChannelScreen"));
    stackedWidget_2->addWidget(m_ChannelScreen);

    auto *groupView = new QWidget(stackedWidget_2);
    auto *groupLayout = new QVBoxLayout(groupView);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    auto *groupRow = new QHBoxLayout();
    groupRow->setSpacing(7);
    m_pLabGroup = new QLabel(groupView);
    m_pLabGroup->setObjectName(QStringLiteral("m_pLabGroup"));
    m_pLabGroup->setAlignment(Qt::AlignCenter);
    m_pComGroup = new KTXPComboBox(groupView);
    m_pComGroup->setObjectName(QStringLiteral("m_pComGroup"));
    m_pLabMode = new QLabel(groupView);
    m_pLabMode->setObjectName(QStringLiteral("m_pLabMode"));
    m_pLabMode->setAlignment(Qt::AlignCenter);
    m_pBtnLive = new QToolButton(groupView);
    m_pBtnLive->setCheckable(true);
    m_pBtnLive->setMinimumSize(93, 23);
    m_pBtnMap = new QToolButton(groupView);
    m_pBtnMap->setCheckable(true);
    m_pBtnMap->setMinimumSize(93, 23);
    groupRow->addWidget(m_pLabGroup);
    groupRow->addWidget(m_pComGroup);
    groupRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    groupRow->addWidget(m_pLabMode);
    groupRow->addWidget(m_pBtnLive);
    groupRow->addWidget(m_pBtnMap);
    groupRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    groupLayout->addLayout(groupRow);
    stackedWidget = new QStackedWidget(groupView);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setMinimumHeight(100);
    m_GroupScreen = new ktAISceneScreen(stackedWidget);
    m_GroupScreen->setObjectName(QStringLiteral("m_GroupScreen"));
    m_GroupEMap = new ktSceneGroupEmap(stackedWidget);
    m_GroupEMap->setObjectName(QStringLiteral("m_GroupEMap"));
    stackedWidget->addWidget(m_GroupScreen);
    stackedWidget->addWidget(m_GroupEMap);
    groupLayout->addWidget(stackedWidget);
    stackedWidget_2->addWidget(groupView);
    left->addWidget(stackedWidget_2);

    auto *tools = new QHBoxLayout();
    auto makeTool = [this](const char *name) {
        auto *button = new SSToolButton(this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    m_pBtnLayout = makeTool("m_pBtnLayout");
    m_pBtnLayout->setMinimumSize(48, 48);
    m_pBtnPrve = makeTool("m_pBtnPrve");
    m_pBtnPrve->setFixedSize(48, 48);
    m_pBtnPrve->setIconSize(QSize(48, 48));
    m_pEditPage = new QLineEdit(this);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setMinimumHeight(32);
    // Three characters hold page numbers up to 999. The limit also cuts text set from code, so it
    // applies to the number onPageInfo writes as well as to typed input.
    m_pEditPage->setMaxLength(3);
    m_pEditPage->setSizePolicy(m_pEditPage->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    m_pLabPage = new QLabel(this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pLabPage->setAlignment(Qt::AlignCenter);
    m_pBtnNext = makeTool("m_pBtnNext");
    m_pBtnNext->setFixedSize(48, 48);
    m_pBtnNext->setIconSize(QSize(48, 48));
    m_pBtnShowInfo = makeTool("m_pBtnShowInfo");
    m_pBtnShowInfo->setFixedSize(48, 48);
    m_pBtnClearOne = makeTool("m_pBtnClearOne");
    m_pBtnClearOne->setMinimumSize(48, 48);
    m_pBtnClearAll = makeTool("m_pBtnClearAll");
    m_pBtnClearAll->setMinimumSize(48, 48);
    tools->addWidget(m_pBtnLayout);
    tools->addWidget(m_pBtnPrve);
    tools->addWidget(m_pEditPage);
    tools->addWidget(m_pLabPage);
    tools->addWidget(m_pBtnNext);
    tools->addWidget(m_pBtnShowInfo);
    tools->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tools->addWidget(m_pBtnClearOne);
    tools->addWidget(m_pBtnClearAll);
    left->addLayout(tools);
    columns->addLayout(left, 0, 0);

    // Right column: counter panel (or advertising view) over the day table.
    auto *right = new QVBoxLayout();
    right->setSpacing(9);
    stackedWidget_3 = new QStackedWidget(this);
    stackedWidget_3->setObjectName(QStringLiteral("stackedWidget_3"));
    buildCounterPanel();
    stackedWidget_3->addWidget(m_pWidDisplay);
    m_pWidAdvertising = new ktSceneAdvertising(stackedWidget_3);
    m_pWidAdvertising->setObjectName(QStringLiteral("m_pWidAdvertising"));
    stackedWidget_3->addWidget(m_pWidAdvertising);
    right->addWidget(stackedWidget_3, 5);
    m_DatatableView = new QTableView(this);
    m_DatatableView->setObjectName(QStringLiteral("m_DatatableView"));
    m_DatatableView->setMaximumWidth(1560);
    right->addWidget(m_DatatableView, 6);
    columns->addLayout(right, 0, 1);
    // The left column gets two parts of the width and the right one a single part: of 900 spare
    // pixels about 600 go left and 300 right, as far as the minimum sizes allow.
    columns->setColumnStretch(0, 2);
    columns->setColumnStretch(1, 1);
}

// Makes the connections that last as long as the page. The previous and next buttons are left out
// on purpose: their target changes with the mode, so wirePaging connects them.
void ktSceneGroupChannel::connectForm()
{
    // Both screens report through the same handler; the lambda adds which screen is speaking, so
    // that onPageInfo can drop the one that is not in front.
    connect(m_ChannelScreen, &ktAISceneScreen::updatePageInfoRequest, this,
            [this](int page, int count) { onPageInfo(m_ChannelScreen, page, count); });
    connect(m_GroupScreen, &ktAISceneScreen::updatePageInfoRequest, this,
            [this](int page, int count) { onPageInfo(m_GroupScreen, page, count); });
    connect(m_pBtnLayout, &QToolButton::clicked, this, &ktSceneGroupChannel::showLayoutMenu);
    connect(m_pComGroup, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktSceneGroupChannel::changeCurGroup);
    connect(m_pBtnMap, &QToolButton::clicked, this, &ktSceneGroupChannel::showMapView);
    connect(m_pBtnLive, &QToolButton::clicked, this, &ktSceneGroupChannel::showLiveView);
    connect(m_GroupEMap, &ktSceneGroupEmap::SendSetEmapSig, this, &ktSceneGroupChannel::SetCCGroupEmap);
    connect(m_pWidAdvertising, &ktSceneAdvertising::exitFullScreen, this,
            &ktSceneGroupChannel::leaveFullScreenSoon);
    connect(m_pBtnadvertising, &QToolButton::clicked, this, &ktSceneGroupChannel::onClickedAdvertising);
    connect(m_pBtnShowInfo, &QToolButton::clicked, this, &ktSceneGroupChannel::onShowInfoClicked);
    connect(m_GroupScreen, &ktAISceneScreen::toSetupWidgetSig, this, &ktSceneGroupChannel::toSetupWidget);
    connect(m_ChannelScreen, &ktAISceneScreen::toSetupWidgetSig, this, &ktSceneGroupChannel::toSetupWidget);
    connect(m_pBtnClearOne, &QToolButton::clicked, this, &ktSceneGroupChannel::onClearOneClicked);
    connect(m_pBtnClearAll, &QToolButton::clicked, this, &ktSceneGroupChannel::onClearAllClicked);
}

// Device.

void ktSceneGroupChannel::setDevice(DeviceIteminfo *device)
{
    // The old hub is let go first, so that none of its pushes can reach a page that is being
    // emptied or already shows another device.
    if (m_faceHub != nullptr)
        disconnect(m_faceHub.data(), &FaceOperateObj::QueryFaceScene, this, &ktSceneGroupChannel::analyseAppealobj);
    m_faceHub = nullptr;
    // Also when the previous session went away without notice: nothing of
    // it may stay on the page.
    emptyDeviceState();
    // From here until a connected device is set, the page has no device. A null device or one
    // whose m_ConnState is not 0 ends here, with the page left empty.
    m_device = nullptr;
    if (device == nullptr || device->m_ConnState != 0)
        return;
    m_device = device;
    if (device->m_FaceOperate != nullptr) {
        // The hub is remembered apart from the device, so that the next setDevice disconnects the
        // very object that was connected here.
        m_faceHub = device->m_FaceOperate;
        connect(m_faceHub.data(), &FaceOperateObj::QueryFaceScene, this, &ktSceneGroupChannel::analyseAppealobj);
    }
    m_ChannelScreen->setDevice(device);
    m_GroupScreen->setDevice(device);
    m_ChannelScreen->setScreenLayout(ktSceneGroupChannelDetail::presetLayout(1));
    m_GroupScreen->setScreenLayout(ktSceneGroupChannelDetail::presetLayout(1));
    // Channel mode is entered again to wire the paging and to refresh the panel and table. In
    // group mode the wiring made by setMode(1) still holds, and the groups arrive with the next
    // reply.
    if (stackedWidget_2->currentIndex() == 0)
        setMode(0);
}

void ktSceneGroupChannel::emptyDeviceState()
{
    // The cells close their streams before they go (the screen's clear).
    m_ChannelScreen->clear();
    m_GroupScreen->clear();
    m_channelHours.clear();
    m_groupHours.clear();
    // The records must be gone before the combo box is cleared below: clearing it changes the
    // selection and so runs changeCurGroup. With no records and no entries, that call neither
    // draws a group nor sends a map query.
    m_groupRecords.clear();
    m_groupChannelRecords.clear();
    m_groupNames.clear();
    m_pComGroup->clear();
    // The previous device's map must not stay on view.
    m_emapHolder->reset();
    m_GroupEMap->loadEmap(m_emapHolder, false);
    fillStatisticsTable();
    // The remembered counters are reset as well as the panel, since setMode(0) puts them back on
    // view and would otherwise bring up the previous device's numbers.
    m_firstChannelCounters = displayNumbar();
    setnumber(displayNumbar());
}

DeviceIteminfo *ktSceneGroupChannel::device() const
{
    return m_device.data();
}

// Reacts only when the deleted device is the one on view; setDevice(nullptr) then disconnects and
// empties the page.
void ktSceneGroupChannel::deviceDeleted(qulonglong deviceId)
{
    if (m_device != nullptr && m_device->ID == deviceId)
        setDevice(nullptr);
}

// Turns channel numbers into channel objects in the order of the numbers, which becomes the order
// of the cells. Numbers the device does not have are dropped, so the list can be shorter: 4, 1, 9
// with only 1 and 4 known gives channels 4 and 1. Empty without a device.
QList<ktChannelData *> ktSceneGroupChannel::deviceChannels(const QList<qint64> &numbers) const
{
    QList<ktChannelData *> list;
    if (m_device == nullptr)
        return list;
    QList<ktChannelData *> known;
    // A channel source that has been set takes the place of the tree model altogether; the tree is
    // not asked as a fallback when the source gives an empty list.
    if (m_channelSource)
        known = m_channelSource(m_device->ID);
    else if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        known = tree->channelsOfDevice(m_device->ID);
    for (qint64 number : numbers) {
        for (ktChannelData *channel : known) {
            if (channel != nullptr && qint64(channel->channelNo()) == number)
                list.append(channel);
        }
    }
    return list;
}

// Modes and views.

int ktSceneGroupChannel::mode() const
{
    // The mode is not stored anywhere else: the page index of the outer stack is the mode. Code
    // that switches mode must therefore change the index before it calls anything that asks
    // groupMode() or currentScreen().
    return stackedWidget_2->currentIndex();
}

bool ktSceneGroupChannel::groupMode() const
{
    return stackedWidget_2->currentIndex() == 1;
}

// Tells which page the group view is set to, even while the channel view is in front. Where the
// visible view matters, groupMode() has to be asked first, as setOverlaysVisible does.
bool ktSceneGroupChannel::mapOnView() const
{
    return stackedWidget->currentIndex() == 1;
}

ktAISceneScreen *ktSceneGroupChannel::currentScreen() const
{
    return groupMode() ? m_GroupScreen : m_ChannelScreen;
}

void ktSceneGroupChannel::wirePaging(ktAISceneScreen *screen)
{
    // Both screens are disconnected before one is connected, even if the mode stays the same. Qt
    // keeps repeated connections, so entering channel mode twice without this would make one click
    // turn two pages.
    for (ktAISceneScreen *other : {m_ChannelScreen, m_GroupScreen}) {
        disconnect(m_pBtnPrve, &QToolButton::clicked, other, &ktAISceneScreen::lastScreenPage);
        disconnect(m_pBtnNext, &QToolButton::clicked, other, &ktAISceneScreen::nextScreenPage);
    }
    disconnect(m_ChannelScreen, &ktAISceneScreen::sendnumberSig, this, &ktSceneGroupChannel::setnumber);
    connect(m_pBtnPrve, &QToolButton::clicked, screen, &ktAISceneScreen::lastScreenPage);
    connect(m_pBtnNext, &QToolButton::clicked, screen, &ktAISceneScreen::nextScreenPage);
    // Only the channel screen's cells put their counts into the panel; a
    // group's panel shows the group.
    if (screen == m_ChannelScreen)
        connect(m_ChannelScreen, &ktAISceneScreen::sendnumberSig, this, &ktSceneGroupChannel::setnumber);
    m_pagedScreen = screen;
}

// Accepts 0 for channels and 1 for groups; any other value changes nothing.
void ktSceneGroupChannel::setMode(int mode)
{
    if (mode == 0) {
        wirePaging(m_ChannelScreen);
        // The index changes before updatePageInfo and the overlay calls, because onPageInfo
        // ignores a screen that is not current and setOverlaysVisible asks for the current mode.
        stackedWidget_2->setCurrentIndex(0);
        // The panel held the group's counters: it shows the first channel's
        // again, as every real-time reply does in this mode.
        setnumber(m_firstChannelCounters);
        m_ChannelScreen->updatePageInfo();
        fillStatisticsTable();
        setOverlaysVisible(true);
        setToolsVisible(true);
    } else if (mode == 1) {
        wirePaging(m_GroupScreen);
        stackedWidget_2->setCurrentIndex(1);
        // The map view has no paging or clearing.
        setToolsVisible(!mapOnView());
        setOverlaysVisible(true);
        m_GroupScreen->updatePageInfo();
        // Comes after the index change: showGroup writes the group's totals into the panel only
        // when groupMode() is already true.
        showGroup(currentGroupId());
        fillStatisticsTable();
    }
}

// False hides the overlays of both screens. True is a request, not an order: it shows those of the
// screen in front only, and in the map view those of neither. The other screen is hidden before
// this one is shown.
void ktSceneGroupChannel::setOverlaysVisible(bool visible)
{
    if (!visible) {
        m_ChannelScreen->setOverlaysVisible(false);
        m_GroupScreen->setOverlaysVisible(false);
    } else if (!groupMode()) {
        m_GroupScreen->setOverlaysVisible(false);
        m_ChannelScreen->setOverlaysVisible(true);
    } else {
        m_ChannelScreen->setOverlaysVisible(false);
        m_GroupScreen->setOverlaysVisible(!mapOnView());
    }
}

void ktSceneGroupChannel::setToolsVisible(bool visible)
{
    // The list type is spelled out because the entries are pointers to different widget classes,
    // from which the compiler could not deduce a common type.
    for (QWidget *tool : std::initializer_list<QWidget *>{m_pBtnPrve, m_pBtnNext, m_pBtnLayout, m_pEditPage,
                                                          m_pLabPage, m_pBtnClearAll, m_pBtnClearOne,
                                                          m_pBtnShowInfo})
        tool->setVisible(visible);
}

void ktSceneGroupChannel::showMapView()
{
    // A click has already toggled the checkable button by the time this runs. Setting both states
    // puts the check back when the user clicks the button of the view that is already open.
    m_pBtnLive->setChecked(false);
    m_pBtnMap->setChecked(true);
    // Hidden directly on the screen, since setOverlaysVisible(true) would still find the live page
    // here and show them.
    m_GroupScreen->setOverlaysVisible(false);
    stackedWidget->setCurrentIndex(1);
    if (m_device != nullptr)
        getCCGroupEmap();
    setToolsVisible(false);
}

void ktSceneGroupChannel::showLiveView()
{
    m_pBtnLive->setChecked(true);
    m_pBtnMap->setChecked(false);
    stackedWidget->setCurrentIndex(0);
    setToolsVisible(true);
    // Has to follow the change to index 0: setOverlaysVisible asks mapOnView() and would keep the
    // overlays hidden while the map was still the current page.
    setOverlaysVisible(true);
}

// Groups.

qint64 ktSceneGroupChannel::currentGroupId() const
{
    // Without a selected group the id is -1. The stored records give an empty object for an id
    // they do not hold, so showGroup then returns at once.
    if (m_pComGroup->currentIndex() < 0)
        return -1;
    // The id is the item data set in rebuildGroupCombo. It is not the position in the list: groups
    // 2 and 5 sit at positions 0 and 1.
    return m_pComGroup->currentData().toLongLong();
}

// Runs on a user's choice and also when code clears or refills the combo box, so it must cope with
// no selection. The group is read from the box rather than from the index passed in.
void ktSceneGroupChannel::changeCurGroup(int index)
{
    Q_UNUSED(index)
    showGroup(currentGroupId());
    // Outside the map view no map is fetched; showMapView asks for it when the map is opened.
    if (mapOnView())
        getCCGroupEmap();
}

// Lists the groups by ascending id, the order of the map's keys. Clearing drops the selection and
// the first item added becomes current, so the lowest id is selected afterwards and changeCurGroup
// runs meanwhile. The caller must have stored the new group records by then.
void ktSceneGroupChannel::rebuildGroupCombo(const QMap<qint64, QString> &names)
{
    m_pComGroup->clear();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        m_pComGroup->addItem(QIcon(), it.value(), QVariant::fromValue<qlonglong>(it.key()));
}

// Draws one group from the stored records without asking the device. The group screen is filled in
// channel mode too, so it is ready when the mode changes, but the panel is left alone then. An
// unknown group leaves everything as it is.
void ktSceneGroupChannel::showGroup(qint64 groupId)
{
    const QJsonObject group = m_groupRecords.value(groupId);
    if (group.isEmpty())
        return;
    if (groupMode())
        setnumber(ktSceneLive::countersFromJson(group, QStringLiteral("GroupId")));
    const QList<displayNumbar> records = ktSceneLive::groupChannelCounters(group);
    // Keeps the counters of the group shown, keyed by channel. A map reply looks its camera
    // positions up here, so showGroup must have run for a group before its map reply is handled.
    m_groupChannelRecords.clear();
    QList<qint64> numbers;
    for (const displayNumbar &record : records) {
        m_groupChannelRecords.insert(record.id, record);
        numbers.append(record.id);
    }
    m_GroupScreen->setChannels(deviceChannels(numbers));
    // New cells know nothing of the show-info choice.
    if (!m_showInfo)
        m_GroupScreen->setCountersHidden(true);
    // The counters go in after setChannels, so that they reach the cells of the channels just set.
    m_GroupScreen->setCounters(records);
}

// Real-time counters.

void ktSceneGroupChannel::applyRealTimeReply(const QJsonObject &reply, bool pageCurrent)
{
    // An unusable reply leaves the page as it was, with the last good counters and overlays.
    if (!SceneRequests::isUsableReply(reply))
        return;
    qCDebug(lcFaceId).noquote() << "occupancy real-time reply" << ktSceneGroupChannelDetail::logText(reply);

    // Each element of the record replaces the one before; only the last
    // one is shown, so the cells are not rebuilt for the ones between.
    ktSceneLive::RealTimeElement element;
    if (ktSceneLive::lastRealTimeElement(reply.value(QStringLiteral("data")).toObject(), &element)) {
        // Stored before the combo box is rebuilt, because the rebuild itself triggers showGroup,
        // which reads these records.
        m_groupRecords = element.groups;
        // The box is rebuilt only when an id or a name differs. Doing it on every reply would
        // throw the user's selection back to the first group each time.
        if (element.groupNames != m_groupNames) {
            m_groupNames = element.groupNames;
            rebuildGroupCombo(m_groupNames);
        }
        QList<qint64> numbers;
        for (const displayNumbar &record : element.channels)
            numbers.append(record.id);
        m_ChannelScreen->setChannels(deviceChannels(numbers));
        if (!m_showInfo)
            m_ChannelScreen->setCountersHidden(true);
        if (!element.channels.isEmpty()) {
            m_ChannelScreen->setCounters(element.channels);
            m_firstChannelCounters = element.channels.first();
            // Written in either mode. In group mode the showGroup call below then puts the group's
            // totals over it, so that call must stay after this one.
            setnumber(m_firstChannelCounters);
        }
    }
    showGroup(currentGroupId());

    // These branches only hide, and run after the cells have been filled. Overlays of a page or
    // screen that is not in front are taken off view; showing them is left to setOverlaysVisible.
    if (!pageCurrent) {
        m_ChannelScreen->setOverlaysVisible(false);
        m_GroupScreen->setOverlaysVisible(false);
    } else if (groupMode()) {
        m_ChannelScreen->setOverlaysVisible(false);
    } else {
        m_GroupScreen->setOverlaysVisible(false);
    }
}

// Applies a pushed change to what the last reply set up. Unlike in a reply, each element counts:
// the channel counters of all of them are gathered, and the groups are merged one by one into the
// stored records.
void ktSceneGroupChannel::analyseAppealobj(QJsonObject obj)
{
    if (obj.isEmpty())
        return;
    QList<displayNumbar> records;
    const QJsonArray elements = obj.value(QStringLiteral("CCScenarioRTInfo")).toArray();
    for (const QJsonValue &value : elements) {
        const QJsonObject element = value.toObject();
        const QJsonArray channels = element.value(QStringLiteral("Channels")).toArray();
        for (const QJsonValue &channel : channels) {
            const QJsonObject entry = channel.toObject();
            if (!entry.isEmpty())
                records.append(ktSceneLive::countersFromJson(entry, QStringLiteral("ChnId")));
        }
        const QJsonArray groups = element.value(QStringLiteral("Groups")).toArray();
        for (const QJsonValue &group : groups) {
            const QJsonObject pushed = group.toObject();
            if (pushed.isEmpty())
                continue;
            // QJsonValue holds numbers as doubles, so the id is read as one and then converted;
            // ids stay exact up to 2^53.
            const qint64 id = qint64(pushed.value(QStringLiteral("GroupId")).toDouble());
            auto stored = m_groupRecords.find(id);
            // A push only updates groups that a reply has already brought. An unknown group has no
            // entry in the combo box, so it is skipped until a reply lists it.
            if (stored != m_groupRecords.end())
                *stored = ktSceneLive::mergePushedGroup(*stored, pushed);
        }
    }
    if (!records.isEmpty()) {
        // The counters are updated without calling setChannels, so a push does not change which
        // channels the screen shows.
        m_ChannelScreen->setCounters(records);
        m_firstChannelCounters = records.first();
        setnumber(m_firstChannelCounters);
    }
    showGroup(currentGroupId());
}

// Layouts and paging.

int ktSceneGroupChannel::layoutMenuLimit() const
{
    return deviceLoginMode == 1 ? 9 : 128;
}

void ktSceneGroupChannel::ensureLayoutMenu()
{
    // The pop-up hides the presets above its limit for good, so a raised
    // limit needs a new pop-up; at start it offers 9 windows at most.
    const int limit = m_layoutMenu == nullptr ? 9 : layoutMenuLimit();
    // For example, the first call stores a limit of 9. If the page then opens the menu with a
    // limit of 128, a new pop-up is made; at the next opening 128 is not above 128 and the pop-up
    // is kept.
    if (m_layoutMenu != nullptr && limit <= m_layoutMenuLimit)
        return;
    // Created without a parent because m_layoutMenu owns it. A replaced pop-up takes its
    // connection with it, so each new one is connected again below.
    m_layoutMenu.reset(new KTVideoScreenLayoutMenu(nullptr));
    m_layoutMenu->setMaxScreenCount(limit);
    m_layoutMenuLimit = limit;
    m_layoutMenu->hide();
    connect(m_layoutMenu.get(), &KTVideoScreenLayoutMenu::currentIndexChanged, this,
            &ktSceneGroupChannel::switchScreenLayout);
}

void ktSceneGroupChannel::showLayoutMenu()
{
    ensureLayoutMenu();
    const QPoint corner = m_pBtnLayout->mapToGlobal(QPoint(0, 0));
    // The menu's lower edge meets the button's upper edge, one button width to the left. With the
    // button at 100, 700 and 48 wide, a menu 200 high goes to 52, 500.
    m_layoutMenu->move(corner.x() - m_pBtnLayout->width(), corner.y() - m_layoutMenu->height());
    m_layoutMenu->show();
}

void ktSceneGroupChannel::switchScreenLayout(int index)
{
    if (m_layoutMenu != nullptr)
        m_layoutMenu->hide();
    if (KTVideoScreenLayout *layout = ktSceneGroupChannelDetail::presetLayout(index))
        currentScreen()->setScreenLayout(layout);
}

// Both screens share one page box, so a report from the screen behind is dropped. The index counts
// from 0 and is shown from 1: index 0 of 4 pages gives "1" and "/4".
void ktSceneGroupChannel::onPageInfo(ktAISceneScreen *screen, int pageIndex, int pageCount)
{
    if (screen != currentScreen())
        return;
    m_pEditPage->setText(QString::number(pageIndex + 1));
    m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount));
}

void ktSceneGroupChannel::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    const QString typed = m_pEditPage->text().trimmed();
    if (typed.isEmpty())
        return;
    bool isNumber = false;
    const int page = typed.toInt(&isNumber);
    // The page count is read back from the label that onPageInfo wrote. With "/4" on view, typing
    // 4 jumps to the last page, while 5, 0 or letters do nothing and stay in the box.
    const int pages = m_pLabPage->text().remove(QLatin1Char('/')).toInt();
    // Pages count from 1: a 0 (or less) would start before the first cell.
    if (isNumber && page >= 1 && page <= pages)
        currentScreen()->jumpScreenPage(page);
}

void ktSceneGroupChannel::windowBaseMoveRes()
{
    currentScreen()->updateOverlayPositions();
}

// Clearing.

void ktSceneGroupChannel::onClearAllClicked()
{
    if (m_device == nullptr)
        return;
    SceneRequests::post(m_device.data(), SceneRequests::clear(groupMode() ? SceneRequests::ClearType::AllGroups
                                                                          : SceneRequests::ClearType::AllChannels));
}

void ktSceneGroupChannel::onClearOneClicked()
{
    if (m_device == nullptr)
        return;
    if (groupMode()) {
        if (m_pComGroup->currentIndex() < 0)
            return;
        SceneRequests::post(m_device.data(),
                            SceneRequests::clear(SceneRequests::ClearType::Group, int(currentGroupId())));
        return;
    }
    // Without a selected channel there is nothing to name; clearing must not
    // fall on another channel's counters.
    ktScenePreview *cell = m_ChannelScreen->selectedCell();
    if (cell == nullptr || cell->channel() == nullptr)
        return;
    SceneRequests::post(m_device.data(),
                        SceneRequests::clear(SceneRequests::ClearType::Channel, int(cell->channel()->channelNo())));
}

void ktSceneGroupChannel::onShowInfoClicked()
{
    // The choice is kept in a member because setting channels can bring new cells; showGroup and
    // applyRealTimeReply read it to hide their counters again.
    m_showInfo = !m_showInfo;
    ktSceneGroupChannelDetail::setSprite(m_pBtnShowInfo, QStringLiteral("faceID/attendance_showInfo"),
                                         QStringLiteral("png"), m_showInfo ? 3 : 4, 0);
    m_ChannelScreen->setCountersHidden(!m_showInfo);
    m_GroupScreen->setCountersHidden(!m_showInfo);
}

// Group maps.

void ktSceneGroupChannel::getCCGroupEmap()
{
    qCDebug(lcFaceId) << "occupancy group map query, group" << currentGroupId();
    // The old map goes before the query is sent, so another group's map is not on view during the
    // wait, nor afterwards if no reply comes.
    m_emapHolder->reset();
    m_GroupEMap->loadEmap(m_emapHolder, false);
    if (m_pComGroup->count() == 0)
        return;
    // The wait signal is sent only if the request was accepted for sending.
    if (SceneRequests::post(m_device.data(), SceneRequests::mapGet(int(currentGroupId()))))
        emit startWaitsig(this);
}

// Fills the shared holder from a map reply and shows it. Hot spots are added to those the holder
// already has, so it relies on getCCGroupEmap having reset the holder before the query.
void ktSceneGroupChannel::analyseGroupEmapCCScenario(const QJsonObject &reply)
{
    qCDebug(lcFaceId).noquote() << "occupancy group map reply" << ktSceneGroupChannelDetail::logText(reply);
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    ktSceneSingleEmap *holder = m_emapHolder;
    // A reference size the device leaves at 0 (or below) is taken as the
    // display size: positions pass through unchanged both ways.
    double refWidth = data.value(QStringLiteral("RefWidth")).toInt();
    double refHeight = data.value(QStringLiteral("RefHeight")).toInt();
    if (!(refWidth > 0))
        refWidth = holder->displayWidth;
    if (!(refHeight > 0))
        refHeight = holder->displayHeight;
    holder->refWidth = refWidth;
    holder->refHeight = refHeight;
    holder->scaleX = ktSceneLive::mapScale(refWidth, holder->displayWidth);
    holder->scaleY = ktSceneLive::mapScale(refHeight, holder->displayHeight);
    holder->imageData = QByteArray::fromBase64(data.value(QStringLiteral("MapImage")).toString().toLatin1());
    const QJsonArray positions = data.value(QStringLiteral("CamPos")).toArray();
    for (const QJsonValue &value : positions) {
        const QJsonObject position = value.toObject();
        const int channel = position.value(QStringLiteral("ChnId")).toInt();
        // A position is used only if its channel belongs to the group drawn last by showGroup;
        // this also supplies the entered and exited counts for the hot spot.
        auto record = m_groupChannelRecords.constFind(channel);
        if (record == m_groupChannelRecords.constEnd())
            continue;
        auto *hotSpot = new ktEditSceneObject(holder);
        hotSpot->chnId = channel;
        // Device positions are divided by the scale to get display positions, and SetCCGroupEmap
        // multiplies by it on the way back. With a scaleX of 2, an XPos of 300 is placed at 150
        // and saved as 300 again.
        hotSpot->x = position.value(QStringLiteral("XPos")).toInt() / holder->scaleX;
        hotSpot->y = position.value(QStringLiteral("YPos")).toInt() / holder->scaleY;
        // Channel ids count from 0 and names from 1, so id 0 is shown as number 1.
        hotSpot->name = (LanguageTable::text(1573) + QStringLiteral("%1")).arg(channel + 1);
        hotSpot->entered = record->entered;
        hotSpot->exited = record->exited;
        holder->addHotSpot(hotSpot);
    }
    m_GroupEMap->loadEmap(holder, true);
}

// Saves the map from the shared holder, not from the widget. The reference size goes back as the
// reply handler stored it, so the device reads the positions in the same units.
void ktSceneGroupChannel::SetCCGroupEmap()
{
    if (m_pComGroup->count() == 0)
        return;
    const ktSceneSingleEmap *holder = m_emapHolder;
    QList<SceneRequests::CamPos> positions;
    for (const ktEditSceneObject *hotSpot : holder->hotSpots) {
        SceneRequests::CamPos position;
        position.chnId = hotSpot->chnId;
        // The display position is cut to a whole number before it is scaled: 150.7 with a scaleX
        // of 2 becomes 300, not 301.
        position.x = int(hotSpot->x) * holder->scaleX;
        position.y = int(hotSpot->y) * holder->scaleY;
        positions.append(position);
    }
    // The picture is passed along only if it was changed; otherwise the argument is a null string
    // and just the positions and the reference size are given.
    const QJsonObject body = SceneRequests::mapConfig(int(currentGroupId()), positions, int(holder->refWidth),
                                                      int(holder->refHeight),
                                                      holder->imageChanged ? holder->mapImageText() : QString());
    SceneRequests::post(m_device.data(), SceneRequests::mapSet(body));
}
