/*
 * Draws the topology scene with its controls laid over it, asks the switches for their topology,
 * and opens the pages that belong to the view or to a node. reGetTopology clears the scene, sends
 * one request per usable device and blocks in a waiting dialog; countReply tells when the last
 * answer is in, and stopWaitForDialg ends the wait. A right click passes through nodeAt to
 * openNodeMenu, which remembers the node in m_MenuItem for the menu's slots. Those slots run
 * later, when a refresh may have deleted the node, so each checks the pointer first. Their pages
 * run through runPage, which takes ownership of them.
 */
#include "switch/ktgraphicsview.h"

#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "services/ktequipmentmodel.h"
#include "switch/ktdevicestatuspage.h"
#include "switch/kteventhandling.h"
#include "switch/ktexportimage.h"
#include "switch/ktmodifyname.h"
#include "switch/ktrectitem.h"
#include "switch/ktremoteswitchsetting.h"
#include "switch/ktshowpath.h"
#include "switch/ktswitchconfig.h"
#include "switch/ktunknowndevlist.h"
#include "switch/switchlogging.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QAction>
#include <QGraphicsItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A run under test may shorten the requests' time-out (seconds, 1..20) by
// ZELVO_TOPOLOGY_TIMEOUT_S, so that a switch that never answers counts soon.
int defaultRequestTimeout()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ZELVO_TOPOLOGY_TIMEOUT_S", &ok);
    // A value outside the range is not clamped: 0, 21 and unreadable text all give 20.
    return ok && seconds >= 1 && seconds <= 20 ? seconds : 20;
}

// Both limits are shared by all views of the process. The wait's 60 seconds exceed the longest
// default request time-out of 20, so unanswered requests normally run out before the guard does.
int s_requestTimeoutSeconds = defaultRequestTimeout();
int s_waitLimitMs = 60000;

const char *const SearchPrompt = "Please enter the device Name/Ip";

bool addressMatches(const QString &text, const QString &address)
{
    if (text == address)
        return true;
    QString shortened = address;
    shortened.replace(QStringLiteral(".00"), QStringLiteral("."));
    if (text == shortened)
        return true;
    shortened.replace(QStringLiteral(".0"), QStringLiteral("."));
    return text == shortened;
}

// How well a node answers a search: 3 its address, 2 its whole name, 1 a
// part of its name (case ignored), 0 not at all.
int searchMatch(const QString &text, const ktRectItem *node)
{
    if (node == nullptr)
        return 0;
    if (addressMatches(text, node->m_Address))
        return 3;
    if (node->m_DeviceName.compare(text, Qt::CaseInsensitive) == 0)
        return 2;
    if (node->m_DeviceName.contains(text, Qt::CaseInsensitive))
        return 1;
    return 0;
}

// Returns the first node in list order with exactly this grade. Callers pass 1 to 3, so a null
// entry, graded 0, is never returned.
ktRectItem *findIn(const QString &text, const QList<ktRectItem *> &nodes, int match)
{
    for (ktRectItem *node : nodes) {
        if (searchMatch(text, node) == match)
            return node;
    }
    return nullptr;
}

// Works on its own copy, and makes "a4:5e" and "A4-5E" compare equal.
QString comparableMac(QString mac)
{
    return mac.replace(QLatin1Char(':'), QLatin1Char('-')).toUpper();
}

} // namespace

// Decides from kind and status alone which entries a node offers; None means that a right click
// opens nothing.
TopologyMenu topologyMenuFor(int kind, int status)
{
    if (kind == TopologySwitch)
        return status == 2 ? TopologyMenu::None : TopologyMenu::Switch;
    if (kind == TopologyUnknown)
        return TopologyMenu::DeviceList;
    return TopologyMenu::None;
}

ktRectItem *findTopologyNode(const QString &text, const QList<ktRectItem *> &switches,
                             const QList<ktRectItem *> &endDevices)
{
    const QString wanted = text.trimmed();
    // Needed because every name contains the empty string: a blank search would otherwise hit the
    // first node by grade 1.
    if (wanted.isEmpty())
        return nullptr;
    // The best match wins, switches before the other devices at each step.
    for (int match = 3; match >= 1; --match) {
        // Each grade is tried on both lists before the next lower one. For "cam", an end device
        // named "Cam" (grade 2) therefore beats a switch named "cam-switch" (grade 1).
        if (ktRectItem *node = findIn(wanted, switches, match))
            return node;
        if (ktRectItem *node = findIn(wanted, endDevices, match))
            return node;
    }
    return nullptr;
}

// Finds the device record that belongs to a reported node, by MAC address first and by network
// address only when no MAC matches. Returns null when nothing matches or when the address is
// ambiguous.
DeviceIteminfo *ktGraphicsView::configuredDevice(const QString &mac, const QString &address) const
{
    const QList<DeviceIteminfo *> devices = m_DeviceSource ? m_DeviceSource() : QList<DeviceIteminfo *>();
    const QString wantedMac = comparableMac(mac);
    // Without this test a node lacking a MAC would be matched to the first device that lacks one
    // too.
    if (!wantedMac.isEmpty()) {
        for (DeviceIteminfo *device : devices) {
            if (device != nullptr && comparableMac(device->m_MacAddr) == wantedMac)
                return device;
        }
    }
    DeviceIteminfo *byAddress = nullptr;
    for (DeviceIteminfo *device : devices) {
        // The reported address may be in short form while the device's own is padded; the
        // arguments are in that order because only the second is shortened.
        if (device == nullptr || address.isEmpty() || !addressMatches(address, device->Address))
            continue;
        // Devices that share an address (one host, several ports) tell
        // nothing apart by it.
        if (byAddress != nullptr)
            return nullptr;
        byAddress = device;
    }
    return byAddress;
}

// Takes effect with the next reGetTopology; requests already sent keep the time-out they were sent
// with.
void ktGraphicsView::setRequestTimeout(int seconds)
{
    s_requestTimeoutSeconds = seconds;
}

// A wait already running keeps its limit, as the timer was started with the old value.
void ktGraphicsView::setWaitLimit(int ms)
{
    s_waitLimitMs = ms;
}

ktGraphicsView::ktGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
{
    // Must come first: the connections below use the buttons and the search action it creates.
    buildForm();
    setToolbarVisible(true);

    m_WaitTimer = new QTimer(this);
    m_WaitTimer->setSingleShot(true);
    m_LevelPopup = new ktSwitchConfig(this);
    // Connected by name, so a renamed signal is noticed only at run time, by a warning, and the
    // level change would no longer be passed on.
    connect(m_LevelPopup, SIGNAL(setConfirmlevel()), this, SIGNAL(updataLevelNum()));

    m_Menu = new QMenu(this);
    m_ActDevStatus = new QAction(LanguageTable::text(1973), this);
    m_ActEvents = new QAction(LanguageTable::text(1976), this);
    m_ActRemoteConfig = new QAction(LanguageTable::text(2009), this);
    m_ActModifyName = new QAction(LanguageTable::text(2011), this);
    m_ActSetRoot = new QAction(LanguageTable::text(2013), this);
    m_ActDeviceList = new QAction(LanguageTable::text(2012), this);
    // One menu serves both kinds of node; openNodeMenu shows or hides the entries before each use.
    m_Menu->addActions({m_ActDevStatus, m_ActEvents, m_ActRemoteConfig, m_ActModifyName, m_ActSetRoot,
                        m_ActDeviceList});

    connect(m_WaitTimer, &QTimer::timeout, this, &ktGraphicsView::stopWaitForDialg);
    connect(m_ActDevStatus, &QAction::triggered, this, &ktGraphicsView::ShowDevStatusPage);
    connect(m_ActEvents, &QAction::triggered, this, &ktGraphicsView::ShowEventhandlingPage);
    connect(m_ActRemoteConfig, &QAction::triggered, this, &ktGraphicsView::ShowRemoteConfigPage);
    connect(m_ActModifyName, &QAction::triggered, this, &ktGraphicsView::ShowModifyNamePage);
    connect(m_ActSetRoot, &QAction::triggered, this, &ktGraphicsView::ShowSetRootNodePage);
    connect(m_ActDeviceList, &QAction::triggered, this, &ktGraphicsView::ShowUnKnownDetailInfo);
    connect(m_SearchAction, &QAction::triggered, this, &ktGraphicsView::setCenCer);
    connect(m_pBtnConfig, &QPushButton::clicked, this, &ktGraphicsView::setConfig);
    connect(m_pBtnExport, &QPushButton::clicked, this, &ktGraphicsView::exportImage);
    connect(m_pBtnShowPath, &QPushButton::clicked, this, &ktGraphicsView::showPath);
    connect(m_pBtnClosePath, &QToolButton::clicked, this, &ktGraphicsView::restoreView);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &ktGraphicsView::reGetTopology);
    connect(m_pBtnZoomIn, &QPushButton::clicked, this, [this] { emit setzoom(1); });
    connect(m_pBtnZoomOut, &QPushButton::clicked, this, [this] { emit setzoom(-1); });

    // The model is looked up at each call and not kept, so one that is created or gone later is
    // dealt with; without a model the list is empty.
    m_DeviceSource = [] {
        KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
        return devices != nullptr ? devices->devices() : QList<DeviceIteminfo *>();
    };
}

ktGraphicsView::~ktGraphicsView()
{
    // A wait still open belongs to no window; it goes with the view.
    delete m_WaitDialog;
}

QPushButton *ktGraphicsView::toolButton(const QString &objectName, const QString &icon)
{
    auto *button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setFixedSize(36, 36);
    // In a dialog, an auto-default button could be pressed by the Enter key typed in the search
    // field.
    button->setAutoDefault(false);
    button->setIcon(QIcon(skinImagePath(icon)));
    button->setIconSize(QSize(36, 36));
    button->setStyleSheet(QStringLiteral("background-color:#ffffff"));
    return button;
}

void ktGraphicsView::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktGraphicsView"));
    resize(898, 648);
    // With no scroll bars, the graph is moved by dragging, in mouseMoveEvent.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::SmoothPixmapTransform);

    // The layout is set on the view itself, so the controls float over the scene.
    auto *grid = new QGridLayout(this);

    // Row 0: the path header, shown while a path is shown.
    auto *pathRow = new QHBoxLayout;
    m_pLabShowPath = new QLabel(LanguageTable::text(1975), this);
    m_pLabShowPath->setObjectName(QStringLiteral("m_pLabShowPath"));
    m_pLabShowPath->setMinimumWidth(100);
    // Dark text: the skin's light text would vanish on the white picture.
    m_pLabShowPath->setStyleSheet(QStringLiteral("color:#4d4d4d"));
    m_pBtnClosePath = new SSToolButton(this);
    m_pBtnClosePath->setObjectName(QStringLiteral("m_pBtnClosePath"));
    m_pBtnClosePath->setStateImage(skinImagePath(QStringLiteral("common/tab_close"), true, QStringLiteral("svg")),
                                   3, 16, 6, 0);
    m_pBtnClosePath->setIconSize(QSize(16, 16));
    // The state picture is the button's style sheet: another sheet would
    // replace it and leave the button blank.
    pathRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pathRow->addWidget(m_pLabShowPath);
    pathRow->addWidget(m_pBtnClosePath);
    pathRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(pathRow, 0, 0, 1, 3);

    // Row 1: the search field and the status legend.
    auto *searchRow = new QHBoxLayout;
    m_pLinePosi = new QLineEdit(this);
    m_pLinePosi->setObjectName(QStringLiteral("m_pLinePosi"));
    m_pLinePosi->setMinimumSize(250, 25);
    m_pLinePosi->setPlaceholderText(QString::fromLatin1(SearchPrompt));
    m_pLinePosi->setClearButtonEnabled(true);
    m_SearchAction = m_pLinePosi->addAction(QIcon(skinSvgPath(QStringLiteral("preview/Zoom"))),
                                            QLineEdit::TrailingPosition);
    // 250 pixels, or what the prompt needs beside the clear and search
    // buttons in the style's font.
    m_pLinePosi->ensurePolished();
    const int promptWidth = m_pLinePosi->fontMetrics().horizontalAdvance(m_pLinePosi->placeholderText());
    // A prompt 230 pixels wide gives 230 + 50 + 24 = 304; one of 150 would give 224 and is raised
    // to 250.
    m_pLinePosi->setMaximumWidth(qMax(250, promptWidth + 2 * 25 + 24));
    // Equal minimum and maximum fix the width, so the spacer takes up the rest of the row.
    m_pLinePosi->setMinimumWidth(m_pLinePosi->maximumWidth());
    searchRow->addWidget(m_pLinePosi);
    searchRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const struct {
        const char *iconName;
        const char *textName;
        const char *picture;
        const char *text;
    } legend[] = {
        {"m_pLabOffLineIcon", "m_pLabOffLine", "Switch/switch_gray", "OffLine"},
        {"m_pLabUnobstructedIcon", "m_pLabUnobstructed", "Switch/switch_blue", "OnLine"},
        {"m_pLabCongestionIcon", "m_pLabCongestion", "Switch/switch_red", "Alarm"},
    };
    for (const auto &entry : legend) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QLatin1String(entry.iconName));
        icon->setPixmap(QPixmap(skinImagePath(QLatin1String(entry.picture))));
        auto *text = new QLabel(QLatin1String(entry.text), this);
        text->setObjectName(QLatin1String(entry.textName));
        text->setMinimumHeight(25);
        // The legend sits on the page's light background, whatever colour
        // the skin gives labels.
        text->setStyleSheet(QStringLiteral("color:#4d4d4d"));
        searchRow->addWidget(icon);
        searchRow->addWidget(text);
    }
    grid->addLayout(searchRow, 1, 0, 1, 3);

    // Row 2: the settings button at the bottom left, the tools on the right.
    auto *leftColumn = new QVBoxLayout;
    m_pBtnConfig = toolButton(QStringLiteral("m_pBtnConfig"), QStringLiteral("Switch/Setup"));
    leftColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    leftColumn->addWidget(m_pBtnConfig);
    grid->addLayout(leftColumn, 2, 0);

    auto *rightColumn = new QVBoxLayout;
    m_pBtnExport = toolButton(QStringLiteral("m_pBtnExport"), QStringLiteral("Switch/Export"));
    m_pBtnShowPath = toolButton(QStringLiteral("m_pBtnShowPath"), QStringLiteral("Switch/Showpath"));
    m_pBtnRefresh = toolButton(QStringLiteral("m_pBtnRefresh"), QStringLiteral("Switch/Refresh"));
    m_pBtnZoomIn = toolButton(QStringLiteral("m_pBtnZoomIn"), QStringLiteral("Switch/Zoom+"));
    m_pBtnZoomOut = toolButton(QStringLiteral("m_pBtnZoomOut"), QStringLiteral("Switch/Zoom-"));
    rightColumn->addWidget(m_pBtnExport);
    rightColumn->addWidget(m_pBtnShowPath);
    rightColumn->addWidget(m_pBtnRefresh);
    rightColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    rightColumn->addWidget(m_pBtnZoomIn);
    rightColumn->addWidget(m_pBtnZoomOut);
    grid->addLayout(rightColumn, 2, 2);
    // The empty middle column takes all spare width and keeps the two button columns at the edges.
    grid->setColumnStretch(1, 1);
}

// Switches between the normal controls and the path header; exactly one of the two sets is
// visible. The status legend is in neither and stays.
void ktGraphicsView::setToolbarVisible(bool normalMode)
{
    // The casts give the list's entries one common type, which the braces need.
    for (QWidget *control : {static_cast<QWidget *>(m_pBtnConfig), static_cast<QWidget *>(m_pBtnExport),
                             static_cast<QWidget *>(m_pBtnZoomIn), static_cast<QWidget *>(m_pBtnZoomOut),
                             static_cast<QWidget *>(m_pBtnRefresh), static_cast<QWidget *>(m_pBtnShowPath),
                             static_cast<QWidget *>(m_pLinePosi)})
        control->setVisible(normalMode);
    m_pLabShowPath->setVisible(!normalMode);
    m_pBtnClosePath->setVisible(!normalMode);
}

// True for the one reply that completes the round: of three requests, the calls give false, false,
// true. A failed request has to be counted as well, or the wait lasts until the guard's time-out.
bool ktGraphicsView::countReply()
{
    ++m_ReplyCount;
    return m_ReplyCount == m_RequestCount;
}

int ktGraphicsView::levelNum() const
{
    return m_LevelPopup != nullptr ? m_LevelPopup->levelNum() : 0;
}

// The two factors multiply to 1 within rounding, so the zoom stays as it is, while each change of
// the transformation makes the view repaint in full.
void ktGraphicsView::redraw()
{
    scale(1.01, 1.01);
    scale(0.9900990099009901, 0.9900990099009901);
}

// Starts a new round. It blocks in the dialog's own event loop, so replies, timers and even
// another call of this method can be handled before it returns.
void ktGraphicsView::reGetTopology()
{
    // The old nodes go before any request is sent, so that replies build on an empty scene.
    emit clearScene();
    m_RequestCount = 0;
    m_ReplyCount = 0;
    const QJsonObject body{{QStringLiteral("version"), QStringLiteral("1.0")}};
    const QList<DeviceIteminfo *> devices = m_DeviceSource ? m_DeviceSource() : QList<DeviceIteminfo *>();
    for (DeviceIteminfo *device : devices) {
        // A device that is skipped is not counted either; a counted one that got no request would
        // hold the wait open until the guard.
        if (device == nullptr || !device->isOnline() || device->m_httpObj == nullptr || device->m_IsHttps != 1)
            continue;
        ++m_RequestCount;
        device->m_httpObj->postJson(QStringLiteral("/API/switch/broadcast/Get"), body, 145, s_requestTimeoutSeconds,
                                    -1);
    }
    qCDebug(lcSwitch) << "topology requests:" << m_RequestCount;
    redraw();
    // With no request there is no reply to end a wait. If a dialog is already open, it serves the
    // new round too, whose counters start from 0 above.
    if (m_RequestCount == 0 || m_WaitDialog != nullptr)
        return;
    m_WaitDialog = new WaitingDialog(nullptr, 1);
    m_WaitDialog->start();
    // Has to be started before exec, which does not return until the wait is over.
    m_WaitTimer->start(s_waitLimitMs);
    // Returns once stopWaitForDialg has deleted the dialog: the last reply
    // or the guard's time-out.
    m_WaitDialog->exec();
}

// Ends the wait for the last reply and for the time-out alike; a second call finds no dialog and
// does nothing.
void ktGraphicsView::stopWaitForDialg()
{
    if (m_WaitDialog == nullptr)
        return;
    m_WaitTimer->stop();
    qCDebug(lcSwitch) << "topology wait closed, replies" << m_ReplyCount << "of" << m_RequestCount;
    WaitingDialog *dialog = m_WaitDialog;
    // Cleared before the dialog is stopped and deleted, so a call that comes in meanwhile cannot
    // delete it twice.
    m_WaitDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stop();
    delete dialog;
}

void ktGraphicsView::setCenCer()
{
    const QString text = m_pLinePosi->text();
    // Text of spaces alone passes this test, finds no node and ends in the notice at the bottom.
    if (text.isEmpty()) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(QString::fromLatin1(SearchPrompt), NoticeKind::Failure);
        return;
    }
    if (ktRectItem *node = findTopologyNode(text, m_SwitchItems, m_EndDeviceItems)) {
        centerOn(node);
        // The node's centre goes from item to scene, to view and to screen coordinates, for the
        // log only.
        const QPoint onScreen = viewport()->mapToGlobal(mapFromScene(node->mapToScene(node->rect().center())));
        qCDebug(lcSwitch).noquote() << "topology centred on" << node->m_Mac << "at" << onScreen.x() << onScreen.y()
                                    << "scale" << transform().m11();
        return;
    }
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(2187).arg(text.trimmed()), NoticeKind::Failure);
}

void ktGraphicsView::setConfig()
{
    // The button works as a toggle: a second click closes the popup.
    if (m_LevelPopup->isVisible()) {
        m_LevelPopup->hide();
        return;
    }
    m_LevelPopup->showLevel();
    const QPoint buttonTopLeft = m_pBtnConfig->mapToGlobal(QPoint(0, 0));
    // Lines up the lower edges of popup and button. A button at y 600 with height 36 and a popup
    // 200 high give 600 + 36 - 200 = 436 as the popup's top.
    m_LevelPopup->move(buttonTopLeft.x(), buttonTopLeft.y() + m_pBtnConfig->height() - m_LevelPopup->height());
    m_LevelPopup->show();
}

// Shows a page modally and returns its result. The page is deleted before this returns, so a
// caller must read what it needs from it in the after function and not touch it later.
int ktGraphicsView::runPage(QWidget *content, const QString &title, const std::function<void(int)> &after)
{
    int result = 0;
    // A function set here stands in for the dialog frame; as no frame then owns the page, it is
    // deleted by hand once after has run.
    if (m_RunDialog) {
        result = m_RunDialog(content, title);
        if (after)
            after(result);
        delete content;
        return result;
    }
    // The frame frees the page with itself.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    dialog.raise();
    result = dialog.exec();
    // The frame is still in scope, so the page is alive for the callback.
    if (after)
        after(result);
    return result;
}

void ktGraphicsView::exportImage()
{
    // The page writes the file itself, so its result is not needed here.
    auto *page = new ktExportImage(this);
    page->setScene(scene());
    runPage(page, LanguageTable::text(1974));
}

void ktGraphicsView::showPath()
{
    auto *page = new ktShowPath(this);
    page->addItems(m_SwitchItems);
    page->addItems(m_EndDeviceItems);
    ktRectItem *switchNode = nullptr;
    ktRectItem *ipcNode = nullptr;
    // The chosen nodes are copied out by the callback, because the page is gone when runPage
    // returns.
    runPage(page, LanguageTable::text(1975), [&](int result) {
        if (result == 1) {
            switchNode = page->m_SwitchItem;
            ipcNode = page->m_IpcItem;
        }
    });
    // Covers both a cancelled dialog and one accepted without an end device; the view then stays
    // in its normal mode.
    if (ipcNode == nullptr)
        return;
    setToolbarVisible(false);
    emit sendShowPath(switchNode, ipcNode);
}

// The counterpart of showPath: brings the normal controls back, then has the full topology
// restored by the signal's receiver.
void ktGraphicsView::restoreView()
{
    setToolbarVisible(true);
    emit sendRestoreView();
}

void ktGraphicsView::ShowDevStatusPage()
{
    // The node's device may have been deleted since the menu opened.
    if (m_MenuItem.isNull() || m_MenuItem->device() == nullptr)
        return;
    runPage(new KTDeviceStatusPage(m_MenuItem->device(), nullptr), LanguageTable::text(1973));
}

void ktGraphicsView::ShowEventhandlingPage()
{
    // The node's device may have been deleted since the menu opened.
    if (m_MenuItem.isNull() || m_MenuItem->device() == nullptr)
        return;
    // The title name comes from the node and not from the device, so it includes a name given in
    // ShowModifyNamePage.
    runPage(new ktEventHandling(m_MenuItem->device(), m_MenuItem->m_DeviceName, nullptr),
            LanguageTable::text(1976));
}

void ktGraphicsView::ShowRemoteConfigPage()
{
    // The node's device may have been deleted since the menu opened.
    if (m_MenuItem.isNull() || m_MenuItem->device() == nullptr)
        return;
    runPage(new ktRemoteSwitchSetting(m_MenuItem->device(), nullptr), LanguageTable::text(2009));
}

// Works for a node without a device record as well; then only the node's caption changes.
void ktGraphicsView::ShowModifyNamePage()
{
    if (m_MenuItem.isNull())
        return;
    auto *page = new ktModifyName(nullptr);
    page->setName(m_MenuItem->m_DeviceName);
    // The dialog's event loop can let a refresh delete the node, or another menu change
    // m_MenuItem. This guarded copy stays with the chosen node and turns null if that is deleted.
    QPointer<ktRectItem> node = m_MenuItem;
    runPage(page, LanguageTable::text(2011), [&](int result) {
        if (result != 1 || node.isNull())
            return;
        // In memory only: the stored device keeps its name.
        node->m_DeviceName = page->name();
        // The device's name also goes into the source text of switch events, so events reported
        // from now on carry the new one.
        if (DeviceIteminfo *device = node->device())
            device->Name = page->name();
        node->update();
    });
    redraw();
}

void ktGraphicsView::ShowSetRootNodePage()
{
    if (m_MenuItem.isNull())
        return;
    // Only passes the wish on; the tree is not rearranged here.
    emit setRootNodeSig(m_MenuItem.data());
}

void ktGraphicsView::ShowUnKnownDetailInfo()
{
    if (m_MenuItem.isNull())
        return;
    // Spares collecting the addresses when debug output is off.
    if (lcSwitch().isDebugEnabled()) {
        QStringList macs;
        for (const SwitchPeerDevInfo &peer : qAsConst(m_MenuItem->m_PeerDevices))
            macs << peer.mac;
        qCDebug(lcSwitch).noquote() << "topology device list of" << m_MenuItem->m_Mac << macs.join(QLatin1Char(' '));
    }
    runPage(new ktUnknownDevList(m_MenuItem->m_PeerDevices, nullptr), LanguageTable::text(2012));
}

// Only the topmost item counts: where something other than a node lies on top, the result is null.
// The type test is what makes the cast below valid.
ktRectItem *ktGraphicsView::nodeAt(const QPoint &viewPos) const
{
    if (scene() == nullptr)
        return nullptr;
    QGraphicsItem *item = scene()->itemAt(mapToScene(viewPos), transform());
    if (item == nullptr || item->type() != ktRectItem::Type)
        return nullptr;
    return static_cast<ktRectItem *>(item);
}

// Returns whether a menu was opened; a null node, as over empty space, opens none.
bool ktGraphicsView::openNodeMenu(ktRectItem *node, const QPoint &globalPos)
{
    if (node == nullptr)
        return false;
    const TopologyMenu menu = topologyMenuFor(node->m_Kind, node->m_Status);
    if (menu == TopologyMenu::None)
        return false;
    const bool switchMenu = menu == TopologyMenu::Switch;
    for (QAction *action : {m_ActDevStatus, m_ActEvents, m_ActRemoteConfig, m_ActModifyName, m_ActSetRoot})
        action->setVisible(switchMenu);
    m_ActDeviceList->setVisible(!switchMenu);
    // Set before the menu appears, as the slots read it. show() returns at once, so an entry is
    // chosen only later, when the node may be gone.
    m_MenuItem = node;
    m_Menu->move(globalPos + QPoint(2, 0));
    m_Menu->show();
    return true;
}

void ktGraphicsView::mousePressEvent(QMouseEvent *event)
{
    // The base class comes first, so that the scene's items get the event; the same holds for the
    // move and release handlers.
    QGraphicsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_Dragging = true;
        m_LastX = event->localPos().x();
        m_LastY = event->localPos().y();
    }
}

void ktGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
    if (m_Dragging) {
        const double dx = event->localPos().x() - m_LastX;
        const double dy = event->localPos().y() - m_LastY;
        // The position is renewed at every move, so each step adds only its own distance: from 100
        // to 104 to 109 moves the graph by 4 and then by 5.
        m_LastX = event->localPos().x();
        m_LastY = event->localPos().y();
        // View pixels taken as scene units: the graph follows the pointer
        // faster when zoomed in.
        if (m_TopItem != nullptr)
            m_TopItem->moveBy(dx, dy);
        redraw();
    }
    // Runs with and without a drag, and after the graph has moved, so the node is the one now
    // under the pointer.
    if (ktRectItem *node = nodeAt(event->pos()))
        node->ShowCompleteName();
}

void ktGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // The left button ends the drag; the right one opens the menu on release, not on press.
    if (event->button() == Qt::LeftButton) {
        m_Dragging = false;
    } else if (event->button() == Qt::RightButton) {
        openNodeMenu(nodeAt(event->pos()), event->globalPos());
    }
}

// Unlike the mouse handlers, this one leaves out the base class, which would scroll; Qt hands an
// ignored wheel event on to the parent widget.
void ktGraphicsView::wheelEvent(QWheelEvent *event)
{
    // The window zooms; the view does not scroll.
    event->ignore();
}
