/*
 * Shows a paged grid of preview cells and handles selection, maximising, full screen, the context
 * menu, the face panel and tree drops. m_cells holds the cells in order, and m_nFirstCell with the
 * displayed layout's window count picks the page. Page moves set m_nFirstCell, then call
 * layoutWindows(), which rebuilds the layout, creates cells it lacks and calls updatePageInfo(),
 * which may itself change the page. Cell events reach the grid through eventFilter(), which
 * selects the cell that menu actions later work on. A layout has to be set before paging does
 * anything.
 */
#include "preview/grid/ktvideoscreen.h"

#include "ai/faces/ktfacealarmreport.h"
#include "comm/devglobal.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/videocontrolbarmanager.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/views/viewcellchannel.h"
#include "services/ktcuruserright.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/tables/grouptreedrag.h"
#include "widgets/video/ktwidgetaction.h"
#include "widgets/video/previewlogging.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>

namespace KTVideoScreenGrid {

const char kSelectedBorder[] = ".PreviewVideoFrame { border:1px solid #ffd237; }";
const char kDeselectedBorder[] = ".PreviewVideoFrame { border: 1px solid rgb(245, 247, 248); }";
const char kClearedBorder[] = "PreviewVideoFrame {border: 2px solid rgb(245, 247, 248);}";

const int kFacePanelWidth = KTFaceAlarmReport::PanelWidth;
// Width of the strip along the right edge that brings the face panel back
// while the grid is full screen.
const int kFaceStripWidth = 10;

bool isBrand001()
{
    return Brands::customer001();
}

KTDevParamWrap *paramWrapOf(ktChannelData *channel)
{
    // Returns null at the first missing link, whether channel or device, so callers test one
    // result instead of the whole chain.
    DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
    return device != nullptr ? device->m_ParamWrap : nullptr;
}

} // namespace KTVideoScreenGrid

KTVideoScreen::KTVideoScreen(QWidget *parent)
    : QWidget(parent)
{
    QPalette pal = palette();
    const QColor background(245, 247, 248);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent()
    // could not notice the cursor reaching the right edge.
    setMouseTracking(true);
    setAcceptDrops(true);

    // The layout at index 0 is kept as the one used for a maximised cell; later checks compare
    // layout pointers, not window counts.
    if (KTVideoScreenLayoutManager *manager = KTVideoScreenLayoutManager::instance())
        m_pSingleLayout = manager->layoutAt(0);

    createContextMenu();

    // The panel and the control bar manager have to exist before the first cell: createCell()
    // connects cells to the manager, and layoutWindows() settles the panel.
    m_pFacePanel = new KTFaceAlarmReport(this);
    m_pFacePanel->hide();
    connect(m_pFacePanel, &KTFaceAlarmReport::Adjustlayout, this, &KTVideoScreen::AdjustFaceLayout);
    connect(m_pFacePanel, &KTFaceAlarmReport::HideFaceReport, this, &KTVideoScreen::hideFaceReport);

    m_pControlBarManager = new VideoControlBarManager(this);
    m_pControlBarManager->setVideoScreen(this);
    connect(m_pControlBarManager, &VideoControlBarManager::setVideoSelRequest, this,
            &KTVideoScreen::setSelectedVideo);

    m_pAlarmIconTimer = new QTimer(this);
    // Single shot, because removeNextAlarmIcons() starts the timer again for each further cell and
    // thereby decides when the run ends.
    m_pAlarmIconTimer->setSingleShot(true);
    m_pAlarmIconTimer->setInterval(500);
    connect(m_pAlarmIconTimer, &QTimer::timeout, this, &KTVideoScreen::removeNextAlarmIcons);
}

KTVideoScreen::~KTVideoScreen()
{
    // The cells go first, while the timers, the manager and the panel they may
    // reach still exist, and without reporting back to a grid being destroyed.
    m_pSelectedVideo = nullptr;
    const QVector<PreviewVideoFrame *> cells = m_cells;
    // With the member list emptied before the deletions, a call back into the grid meanwhile finds
    // no cells instead of half-deleted ones.
    m_cells.clear();
    for (PreviewVideoFrame *cell : cells) {
        cell->removeEventFilter(this);
        cell->removeEventFilter(m_pControlBarManager);
        disconnect(cell, nullptr, this, nullptr);
        delete cell;
    }
    // The menu was created without a parent, so Qt does not delete it with the grid; its actions
    // go with it as its children.
    delete m_pMenu;
}

void KTVideoScreen::createContextMenu()
{
    m_pMenu = new QMenu;
    m_pActStop = addMenuAction(271, QStringLiteral("preview/action_stop"), SLOT(stopCurPreview()));
    m_pActSnap = addMenuAction(1455, QStringLiteral("preview/action_snap"), SLOT(startCapture()));
    m_pActRecord =
        addMenuAction(207, QStringLiteral("preview/action_record"), SLOT(startOrStopRecord()));
    m_pActTalk = addMenuAction(280, QStringLiteral("preview/action_talk"), SLOT(OpenOrCloseTalk()));
    m_pActFisheye =
        addMenuAction(88, QStringLiteral("preview/action_fisheye"), SLOT(OpenFisheyeMode()));
    m_pActColor =
        addMenuAction(311, QStringLiteral("preview/action_color"), SLOT(lightAndRGBSetting()));
    m_pMenu->addSeparator();
    m_pActPrevPage =
        addMenuAction(118, QStringLiteral("preview/action_previouspage"), SLOT(lastScreenPage()));
    m_pActNextPage =
        addMenuAction(150, QStringLiteral("preview/action_nextpage"), SLOT(nextScreenPage()));
    m_pMenu->addSeparator();
    m_pActFullScreen = addMenuAction(99, QStringLiteral("preview/action_fullscreen"),
                                     SLOT(dofullOrRestoreScreen()));
}

// The slot arrives as SLOT() text, which needs the string-based connect; a misspelt name fails at
// run time with a warning, not at compile time. m_pMenu must already exist, as it becomes the
// action's parent.
KTWidgetAction *KTVideoScreen::addMenuAction(int textId, const QString &icon, const char *slot)
{
    auto *action = new KTWidgetAction(m_pMenu);
    action->fitToWidget(QSize(240, 40));
    action->setIcon(QIcon(skinSvgPath(icon)));
    action->setText(LanguageTable::text(textId));
    connect(action, SIGNAL(triggered()), this, slot);
    m_pMenu->addAction(action);
    return action;
}

// ---------------------------------------------------------------------------
// Cells and pages

PreviewVideoFrame *KTVideoScreen::createCell(bool forPage)
{
    auto *cell = new PreviewVideoFrame(this);
    if (PreviewVideo *video = cell->video())
        video->setGrid(this);
    connect(cell, &PreviewVideoFrame::videoStatusChanged, m_pControlBarManager,
            &VideoControlBarManager::updateButtonStatus);
    connect(cell, &PreviewVideoFrame::switchVideoFrame, this, &KTVideoScreen::doSwitchVideoFrame);
    connect(cell, &PreviewVideoFrame::ChNStalkStatusChangedreq, this,
            &KTVideoScreen::updateDevStalkStatus);
    // Only cells made for a page report stopped previews and resolution switches to the grid. They
    // start hidden; layoutWindows() shows them once placed.
    if (forPage) {
        connect(cell, &PreviewVideoFrame::previewStoped, this, &KTVideoScreen::doPreviewStoped);
        connect(cell, &PreviewVideoFrame::switchCh4kResolutionreq, this,
                &KTVideoScreen::updata4kStreamType);
        cell->hide();
    }
    // The filter installed last sees each event first: the grid before the
    // control bar manager.
    cell->installEventFilter(m_pControlBarManager);
    cell->installEventFilter(this);
    m_cells.append(cell);
    return cell;
}

int KTVideoScreen::cellIndex(const PreviewVideoFrame *cell) const
{
    // indexOf() wants the list's non-const pointer type; the cast changes nothing in the cell. The
    // result is -1 for a cell that is not in the list.
    return m_cells.indexOf(const_cast<PreviewVideoFrame *>(cell));
}

bool KTVideoScreen::isMaximised() const
{
    // Maximising swaps only the displayed layout and keeps the chosen one, so a difference between
    // the two is the whole record of that state.
    return m_pDisplayedLayout != m_pChosenLayout;
}

bool KTVideoScreen::isCellOnPage(const PreviewVideoFrame *cell) const
{
    const int index = cellIndex(cell);
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    // The range is half open: with first cell 4 and 4 windows, indexes 4 to 7 are on the page and
    // 8 is not. Without a layout no cell is.
    return index >= 0 && index >= m_nFirstCell && index < m_nFirstCell + windows;
}

void KTVideoScreen::setScreenLayout(KTVideoScreenLayout *layout)
{
    // Setting both pointers also ends a maximised state, and the view returns to the first page.
    m_pChosenLayout = layout;
    m_pDisplayedLayout = layout;
    m_nFirstCell = 0;
    layoutWindows(0);
    // A selection that does not fit on the first page, say cell 6 in a four-window layout, is
    // replaced by cell 0.
    if (!m_cells.isEmpty() && m_pSelectedVideo != nullptr && !isCellOnPage(m_pSelectedVideo))
        setSelectedVideo(m_cells.first());
}

int KTVideoScreen::layoutWindows(int first)
{
    // A first cell read back from saved settings may lie anywhere: a page
    // starts at an existing cell, or right after the last one.
    const int bounded = qBound(0, first, int(m_cells.size()));
    if (bounded != first) {
        first = bounded;
        m_nFirstCell = bounded;
    }
    // Everything is hidden first, so cells from the old page do not stay visible outside the new
    // layout.
    for (PreviewVideoFrame *cell : qAsConst(m_cells))
        cell->hide();

    // QWidget::setLayout() refuses a second layout, so the old one has to go first. Deleting it
    // takes the nested grid layout along but not the cells, which belong to the widget.
    delete m_pBoxLayout;
    m_pBoxLayout = new QHBoxLayout;
    m_pBoxLayout->setContentsMargins(1, 1, 1, 1);
    m_pBoxLayout->setSpacing(0);
    m_pGridLayout = new QGridLayout;
    m_pGridLayout->setHorizontalSpacing(0);
    m_pGridLayout->setVerticalSpacing(0);
    QHBoxLayout *builtBox = m_pBoxLayout;

    // next walks through m_cells while the loops walk through the layout. In a plain 2 by 2 layout
    // starting at 4, cells 4 to 7 are placed and next ends at 8.
    int next = first;
    if (m_pDisplayedLayout != nullptr) {
        quint8 rows = 0;
        quint8 columns = 0;
        m_pDisplayedLayout->gridSize(rows, columns);
        const bool custom = m_pDisplayedLayout->isCustom();
        for (int r = 0; r < rows; ++r)
            m_pGridLayout->setRowStretch(r, 1);
        for (int c = 0; c < columns; ++c)
            m_pGridLayout->setColumnStretch(c, 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                int rowSpan = 0;
                int columnSpan = 0;
                if (custom) {
                    if (m_pDisplayedLayout->customCellUsed(r, c) != 0) {
                        rowSpan = m_pDisplayedLayout->customRowSpan(r, c);
                        columnSpan = m_pDisplayedLayout->customColumnSpan(r, c);
                    }
                } else {
                    rowSpan = columnSpan = m_pDisplayedLayout->cellSize(r, c);
                }
                // A position with no span takes no cell and leaves next alone, which lets a layout
                // have larger cells that cover several positions.
                if (rowSpan <= 0 || columnSpan <= 0)
                    continue;
                // Cells are created on demand and kept for later pages; the list grows here and
                // does not shrink on a page change.
                while (next >= m_cells.size())
                    createCell(true);
                m_pGridLayout->addWidget(m_cells.at(next), r, c, rowSpan, columnSpan);
                ++next;
            }
        }
    }

    // An ordinary page shows its cells before the layout is installed; a maximised cell or the
    // single layout waits until after updatePageInfo().
    const bool showFirst = m_pDisplayedLayout == m_pChosenLayout && m_pChosenLayout != m_pSingleLayout;
    if (showFirst) {
        for (int i = first; i < next; ++i)
            m_cells.at(i)->show();
    }
    m_pBoxLayout->addLayout(m_pGridLayout);
    // The panel is settled after the grid went into the box, so a pinned panel newly added lands
    // after the cells.
    settleFacePanel();
    setLayout(m_pBoxLayout);
    updatePageInfo();
    // The page information may have moved the view to another page, which
    // built its own layout and showed its own cells.
    if (m_pBoxLayout != builtBox)
        return m_nFirstCell + (m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0);
    if (!showFirst) {
        for (int i = first; i < next; ++i)
            m_cells.at(i)->show();
    }
    return next;
}

void KTVideoScreen::installPageLayout()
{
    if (m_pBoxLayout == nullptr)
        return;
    if (layout() != m_pBoxLayout)
        setLayout(m_pBoxLayout);
    // invalidate() drops cached sizes and activate() applies the new geometry at once instead of
    // waiting for the event loop.
    m_pBoxLayout->invalidate();
    m_pBoxLayout->activate();
}

void KTVideoScreen::showPage(int page)
{
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    if (windows <= 0)
        return;
    // Pages beyond the last occupied cell hold nothing to show; building one
    // would only create empty cells up to it.
    page = qBound(0, page, lastOccupiedIndex() / windows);
    // With 4 windows and the last channel in cell 9, a request for page 5 is cut to 9 / 4 = 2, so
    // the page starts at cell 8.
    m_nFirstCell = page * windows;
    layoutWindows(m_nFirstCell);
    applySelectionAfterPageChange();
}

void KTVideoScreen::applySelectionAfterPageChange()
{
    // A selection still on the page is kept; otherwise the page's first cell takes over.
    if (m_pSelectedVideo != nullptr && isCellOnPage(m_pSelectedVideo))
        return;
    if (m_nFirstCell >= 0 && m_nFirstCell < m_cells.size())
        setSelectedVideo(m_cells.at(m_nFirstCell));
}

void KTVideoScreen::updatePageInfo()
{
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    if (windows <= 0)
        return;
    const int last = lastOccupiedIndex();
    // When the page starts after the last channel, the view steps back: with 4 windows, first cell
    // 8 and the last channel in cell 5, page 1 is shown and cell 5 selected. showPage() leads back
    // into this method, but the first cell is then 4, no longer past 5, so the recursion ends.
    if (last < m_nFirstCell) {
        showPage(last / windows);
        if (last < m_cells.size())
            setSelectedVideo(m_cells.at(last));
    }
    // Sends a zero-based page and a page count. The last channel in cell 5 with 4 windows gives 5
    // / 4 + 1 = 2 pages; an empty grid still counts one.
    emit updatePageInfoRequest(m_nFirstCell / windows, lastOccupiedIndex() / windows + 1);
}

int KTVideoScreen::pageOf(PreviewVideoFrame *cell) const
{
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    const int index = cellIndex(cell);
    // A cell that is not in the list counts as being on page 0, and so does any cell while there
    // is no layout to divide by.
    if (windows <= 0 || index < 0)
        return 0;
    return index / windows;
}

int KTVideoScreen::lastOccupiedIndex() const
{
    for (int i = m_cells.size() - 1; i >= 0; --i) {
        if (m_cells.at(i)->channel() != nullptr)
            return i;
    }
    // 0 means either that cell 0 is the last one in use or that no cell has a channel;
    // hasNoChannel() tells the two apart.
    return 0;
}

void KTVideoScreen::nextScreenPage()
{
    m_pMenu->hide();
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    if (windows <= 0)
        return;
    m_nFirstCell += windows;
    // Paging wraps: from cell 4 with 4 windows and the last channel in cell 5, the start becomes
    // 8, which is past 5, and returns to 0.
    if (m_nFirstCell > lastOccupiedIndex())
        m_nFirstCell = 0;
    layoutWindows(m_nFirstCell);
    applySelectionAfterPageChange();
}

void KTVideoScreen::lastScreenPage()
{
    m_pMenu->hide();
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    if (windows <= 0)
        return;
    m_nFirstCell -= windows;
    // Going back from the first page wraps to the last page in use. Dividing and multiplying
    // rounds down to a page start: 9 / 4 * 4 = 8.
    if (m_nFirstCell < 0)
        m_nFirstCell = (lastOccupiedIndex() / windows) * windows;
    layoutWindows(m_nFirstCell);
    applySelectionAfterPageChange();
}

// The result is the layout's window count, not the number of cells that changed stream; cells
// without a channel are skipped.
int KTVideoScreen::switchPageStream(int streamType)
{
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    for (int i = m_nFirstCell; i < m_nFirstCell + windows && i < m_cells.size(); ++i) {
        PreviewVideoFrame *cell = m_cells.at(i);
        if (cell->channel() != nullptr && cell->video() != nullptr)
            cell->video()->switchStreamType(streamType);
    }
    return windows;
}

bool KTVideoScreen::hasNoChannel() const
{
    for (PreviewVideoFrame *cell : m_cells) {
        if (cell->channel() != nullptr)
            return false;
    }
    return true;
}

bool KTVideoScreen::showsInstantPlayback() const
{
    for (PreviewVideoFrame *cell : m_cells) {
        if (cell->showsInstantPlayback(true))
            return true;
    }
    return false;
}

void KTVideoScreen::setCruiseRunning(bool running)
{
    m_pControlBarManager->setCruiseRunning(running);
}

// Keys are cell indexes, so empty cells leave gaps: channels in cells 0 and 2 give keys 0 and 2.
// The map is not cleared first, so entries under other keys stay.
void KTVideoScreen::collectViewChannels(QMap<qint64, ViewCellChannel> &cells) const
{
    const int windows = m_pDisplayedLayout != nullptr ? m_pDisplayedLayout->windowCount() : 0;
    for (int i = 0; i < windows && i < m_cells.size(); ++i) {
        ktChannelData *channel = m_cells.at(i)->channel();
        if (channel == nullptr)
            continue;
        ViewCellChannel value;
        value.channelId = channel->id();
        value.streamType = channel->streamType();
        cells.insert(i, value);
    }
}

void KTVideoScreen::OnSwitchVideoScale(int index)
{
    for (PreviewVideoFrame *cell : qAsConst(m_cells)) {
        if (cell->channel() != nullptr)
            cell->setVideoScale(index);
    }
}

// ---------------------------------------------------------------------------
// Selection

void KTVideoScreen::setSelectedVideo(PreviewVideoFrame *vf)
{
    // Choosing the selected cell again only repeats the notifications, so the tree and the
    // listeners catch up if its channel has changed.
    if (vf != nullptr && vf == m_pSelectedVideo) {
        syncGroupTree();
        emit curVideoStatusChanged(vf);
        return;
    }
    if (vf != nullptr) {
        if (m_pSelectedVideo != nullptr) {
            m_pSelectedVideo->setStyleSheet(QLatin1String(KTVideoScreenGrid::kDeselectedBorder));
            m_pSelectedVideo->setSoundOn(false);
        }
        // The member is set before any signal goes out, so slots that read the selection see the
        // new cell.
        m_pSelectedVideo = vf;
        syncGroupTree();
        emit curVideoStatusChanged(vf);
        updatePageInfo();
        vf->setStyleSheet(QLatin1String(KTVideoScreenGrid::kSelectedBorder));
        // updatePageInfo() may have selected another cell on its way. The page follows vf only if
        // it is still the selection.
        if (m_pSelectedVideo == vf && !isCellOnPage(vf))
            showPage(pageOf(vf));
        return;
    }
    // A null argument clears the selection; the old cell is muted before its pointer is dropped.
    if (m_pSelectedVideo != nullptr) {
        m_pSelectedVideo->setStyleSheet(QLatin1String(KTVideoScreenGrid::kClearedBorder));
        m_pSelectedVideo->setSoundOn(false);
    }
    m_pSelectedVideo = nullptr;
    syncGroupTree();
    emit curVideoStatusChanged(nullptr);
    updatePageInfo();
}

void KTVideoScreen::syncGroupTree()
{
    if (m_pSelectedVideo == nullptr)
        return;
    ktChannelData *channel = m_pSelectedVideo->channel();
    // In mode 0 an empty cell sends an invalid index, so receivers must accept one. In other modes
    // an empty cell sends nothing.
    if (deviceLoginMode == 0) {
        ktTreeModel *model = Model_ServiceLocator::getTreeModel();
        QModelIndex index;
        if (channel != nullptr && model != nullptr)
            index = model->indexOf(channel);
        emit syncGroupTreeRequest(index);
    } else if (channel != nullptr) {
        emit syncChannelReq(int(channel->channelNo()));
    }
}

void KTVideoScreen::doPreviewStoped(PreviewVideoFrame *vf)
{
    // The stopped cell may have been the last one in use, which changes the page count and perhaps
    // the page.
    updatePageInfo();
    syncGroupTree();
    if (vf != nullptr && vf == m_pSelectedVideo)
        emit curVideoStatusChanged(vf);
}

// ---------------------------------------------------------------------------
// Maximise and full screen

void KTVideoScreen::maxmizeOrRestoreVideo()
{
    PreviewVideoFrame *cell = m_pSelectedVideo;
    if (cell == nullptr || m_pChosenLayout == m_pSingleLayout)
        return;
    if (isMaximised()) {
        // The chosen layout has to be back before pageOf() and showPage(), which divide by its
        // window count: cell 6 with 4 windows lies on page 1, starting at cell 4.
        m_pDisplayedLayout = m_pChosenLayout;
        if (PreviewVideo *video = cell->video())
            video->switchStreamType(1);
        showPage(pageOf(cell));
        emit updateStreamBtnStatusReq(false);
        emit curVideoStatusChanged(cell);
        m_pControlBarManager->updateButtonStatus();
        return;
    }
    // An empty cell cannot be maximised. The restore branch above does not ask for a channel, so a
    // cell emptied while maximised can still be left.
    if (cell->channel() == nullptr)
        return;
    m_pDisplayedLayout = m_pSingleLayout;
    // The page starts at the cell itself, not at a multiple of the chosen layout's window count.
    m_nFirstCell = cellIndex(cell);
    layoutWindows(m_nFirstCell);
    if (PreviewVideo *video = cell->video())
        video->switchStreamType(0);
    emit updateStreamBtnStatusReq(true);
    emit curVideoStatusChanged(cell);
    m_pControlBarManager->updateButtonStatus();
}

void KTVideoScreen::maxmizeOrRestoreVideo(bool bIgnoreZeroChn)
{
    Q_UNUSED(bIgnoreZeroChn)
    maxmizeOrRestoreVideo();
}

void KTVideoScreen::dofullOrRestoreScreen()
{
    // The stack is looked up while the grid is still its child; in full screen the grid has no
    // parent, and the remembered pointer is the way back.
    if (m_pHomeStack == nullptr)
        m_pHomeStack = qobject_cast<QStackedWidget *>(parentWidget());
    m_pMenu->hide();
    if (m_pHomeStack == nullptr)
        return;

    QWidget *homeWindow = m_pHomeStack->window();
    if (!m_bFullScreen) {
        // Read before the window is hidden; with several screens the grid then covers the one the
        // main window was on.
        QScreen *homeScreen = homeWindow->screen();
        m_pHomeStack->removeWidget(this);
        setParent(nullptr);
        QScreen *primary = QGuiApplication::primaryScreen();
        const QRect available = primary != nullptr ? primary->availableGeometry() : QRect();
        setGeometry(0, 0, available.width(), available.height());
        homeWindow->hide();
        if (QGuiApplication::screens().size() > 1 && homeScreen != nullptr) {
            const QRect full = homeScreen->geometry();
            resize(full.size());
            move(full.topLeft());
        }
        // Changing window flags hides the widget, so the show calls have to follow.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        showFullScreen();
        show();
        activateWindow();
        raise();
        // The grid needs the keyboard focus for keyPressEvent() to receive Escape.
        setFocus(Qt::OtherFocusReason);
        m_bFullScreen = true;
    } else {
        setParent(m_pHomeStack);
        showNormal();
        setWindowFlags(Qt::SubWindow);
        m_pHomeStack->addWidget(this);
        m_pHomeStack->setCurrentWidget(this);
        show();
        homeWindow->show();
        m_bFullScreen = false;
        emit UpdataStrip(m_pFacePanel->isHidden());
    }
    // Both directions can change the grid's size, from which the panel's place is worked out.
    placeFacePanel();
}

// ---------------------------------------------------------------------------
// Swapping

void KTVideoScreen::doSwitchVideoFrame(PreviewVideoFrame *dragged, PreviewVideoFrame *target)
{
    if (m_bFullScreen || dragged == nullptr || target == nullptr || dragged == target)
        return;
    if (dragged->grid() == target->grid()) {
        KTVideoScreen *grid = target->grid();
        if (grid == nullptr)
            return;
        const int a = grid->m_cells.indexOf(dragged);
        const int b = grid->m_cells.indexOf(target);
        if (a < 0 || b < 0)
            return;
        // Inside one grid the widgets trade places in m_cells and keep their channels; no
        // setChannel() call is made. The rebuilt layout then shows the new order.
        grid->m_cells.swapItemsAt(a, b);
        grid->layoutWindows(grid->m_nFirstCell);
        return;
    }
    // Between two grids the channels move instead. Both are read first, and the dragged cell is
    // emptied before the target takes its channel, so that the channel is not assigned to two
    // cells at once.
    ktChannelData *draggedChannel = dragged->channel();
    ktChannelData *targetChannel = target->channel();
    dragged->setChannel(nullptr, false);
    target->setChannel(draggedChannel, true);
    dragged->setChannel(targetChannel, true);
    if (KTVideoScreen *grid = dragged->grid())
        grid->controlBarManager()->hideBar();
}

// ---------------------------------------------------------------------------
// Context menu and cell actions

bool KTVideoScreen::prepareContextMenu(const QPoint &pos)
{
    m_pActFullScreen->setText(LanguageTable::text(m_bFullScreen ? 205 : 99));

    PreviewVideoFrame *cell = m_pSelectedVideo;
    ktChannelData *channel = cell != nullptr ? cell->channel() : nullptr;
    // For an empty cell the menu still opens with paging and full screen; the cell actions are
    // only greyed out.
    if (channel == nullptr) {
        for (KTWidgetAction *action :
             {m_pActStop, m_pActSnap, m_pActRecord, m_pActTalk, m_pActFisheye, m_pActColor})
            action->setEnabled(false);
        return true;
    }

    m_pActStop->setEnabled(true);
    m_pActColor->setEnabled(true);

    // A channel may be registered for several previews, so the one whose frame contains the click
    // is looked up. pos has to be in grid coordinates, because a frame's geometry is relative to
    // its parent. No match means no menu.
    PreviewVideo *found = nullptr;
    const QList<PreviewVideo *> registered = PreviewCellRegistry::previewCellsOfChannel(channel);
    for (int i = 0; i < registered.size(); ++i) {
        PreviewVideo *video = registered.at(i);
        PreviewVideoFrame *frame = video != nullptr ? video->frame() : nullptr;
        if (frame == nullptr)
            continue;
        qCDebug(lcPreview) << "i:" << i << "pos:" << pos << "r:" << video->geometry()
                           << "s:" << frame->geometry();
        if (frame->geometry().contains(pos)) {
            found = video;
            break;
        }
    }
    if (found == nullptr)
        return false;

    if (found->isRecording()) {
        m_pActRecord->setText(LanguageTable::text(272));
        m_pActRecord->setIcon(QIcon(skinSvgPath(QStringLiteral("preview/action_record_rec"))));
    } else {
        m_pActRecord->setText(LanguageTable::text(263));
        m_pActRecord->setIcon(QIcon(skinSvgPath(QStringLiteral("preview/action_record"))));
    }

    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    // Snapshot and recording need both a preview in status 2 and the user's right for this
    // channel; without a rights object both stay off.
    if (channel->m_previewStatus == 2) {
        m_pActSnap->setEnabled(rights != nullptr && rights->canCapture(channel));
        m_pActRecord->setEnabled(rights != nullptr && rights->canRecord(channel));
    } else {
        m_pActSnap->setEnabled(false);
        m_pActRecord->setEnabled(false);
    }

    KTDevParamWrap *wrap = KTVideoScreenGrid::paramWrapOf(channel);
    const int channelNo = int(channel->channelNo());
    // The null test has to come first, as the later conditions use wrap. Failing any condition
    // hides the entry instead of greying it out.
    m_pActTalk->setVisible(wrap != nullptr && wrap->supportTalk(channelNo)
                           && !KTVideoScreenGrid::isBrand001() && !wrap->isLowTypeSeries()
                           && wrap->supportSound());
    m_pActTalk->setEnabled(true);
    if (found->isTalking()) {
        m_pActTalk->setText(LanguageTable::text(273));
        m_pActTalk->setIcon(QIcon(skinSvgPath(QStringLiteral("preview/action_talk_on"))));
    } else {
        m_pActTalk->setText(LanguageTable::text(266));
        m_pActTalk->setIcon(QIcon(skinSvgPath(QStringLiteral("preview/action_talk"))));
    }

    const bool fisheye = wrap != nullptr && wrap->isFishEye(channelNo);
    m_pActFisheye->setVisible(fisheye);
    m_pActFisheye->setEnabled(fisheye);

    DeviceIteminfo *device = channel->device();
    // This has to come after the blocks above, which enable talk and fisheye again on each
    // opening.
    if (device != nullptr && device->FactoryType != 0) {
        m_pActFisheye->setEnabled(false);
        m_pActTalk->setEnabled(false);
        m_pActColor->setEnabled(false);
    }
    return true;
}

void KTVideoScreen::showContextMenuAt(const QPoint &globalPos, const QPoint &gridPos)
{
    if (prepareContextMenu(gridPos))
        m_pMenu->popup(globalPos + QPoint(2, 2));
}

void KTVideoScreen::stopCurPreview()
{
    PreviewVideoFrame *cell = m_pSelectedVideo;
    if (cell == nullptr)
        return;
    if (PreviewVideo *video = cell->video())
        video->clearSoundFlag();
    m_pMenu->hide();
    cell->stopCellPreview(true);
    m_pControlBarManager->hideBar();
    // The member is read again instead of using cell, because a stop reported to doPreviewStoped()
    // can move the selection.
    emit curVideoStatusChanged(m_pSelectedVideo);
}

void KTVideoScreen::startCapture()
{
    if (m_pSelectedVideo == nullptr)
        return;
    m_pSelectedVideo->capture();
    m_pMenu->hide();
}

void KTVideoScreen::startOrStopRecord()
{
    if (m_pSelectedVideo == nullptr)
        return;
    m_pMenu->hide();
    m_pSelectedVideo->toggleRecord();
    m_pControlBarManager->updateButtonStatus();
    emit curVideoStatusChanged(m_pSelectedVideo);
}

void KTVideoScreen::OpenOrCloseTalk()
{
    if (m_pSelectedVideo == nullptr || m_pSelectedVideo->video() == nullptr)
        return;
    m_pSelectedVideo->video()->openOrCloseTalk();
    m_pMenu->hide();
}

void KTVideoScreen::OpenFisheyeMode()
{
    if (m_pSelectedVideo == nullptr || m_pSelectedVideo->video() == nullptr)
        return;
    m_pSelectedVideo->video()->openFisheye();
    m_pMenu->hide();
}

void KTVideoScreen::lightAndRGBSetting()
{
    if (m_pSelectedVideo == nullptr || m_pSelectedVideo->video() == nullptr)
        return;
    m_pSelectedVideo->video()->openChannelSettings();
    m_pMenu->hide();
}

// ---------------------------------------------------------------------------
// Face alarm panel

void KTVideoScreen::settleFacePanel()
{
    if (m_pBoxLayout == nullptr)
        return;
    // A pinned, shown panel takes a place beside the cells; otherwise it floats over them.
    // isHidden() is asked rather than isVisible(), since a shown panel is not visible while the
    // grid itself is hidden.
    if (!m_pFacePanel->isHidden() && (m_pFacePanel->pinned != 0)) {
        if (m_pBoxLayout->indexOf(m_pFacePanel) < 0)
            m_pBoxLayout->addWidget(m_pFacePanel);
    } else {
        // removeWidget() only ends the layout's control; the panel stays a child of the grid and
        // has to be placed by hand.
        m_pBoxLayout->removeWidget(m_pFacePanel);
        placeFacePanel();
    }
}

void KTVideoScreen::placeFacePanel()
{
    // The panel sticks to the right edge with one pixel free above and below: a grid 600 high
    // gives it 598. qMax() keeps the height from going negative in a grid less than 2 pixels high.
    m_pFacePanel->move(width() - KTVideoScreenGrid::kFacePanelWidth, 1);
    m_pFacePanel->setFixedSize(KTVideoScreenGrid::kFacePanelWidth, qMax(0, height() - 2));
    m_pFacePanel->raise();
    m_pFacePanel->activateWindow();
}

void KTVideoScreen::setFacePanelVisible(bool visible)
{
    if (visible) {
        // Placed before it is shown, so it does not appear at an outdated spot first.
        placeFacePanel();
        m_pFacePanel->show();
    } else {
        m_pFacePanel->hide();
    }
}

int KTVideoScreen::facePanelGlobalX() const
{
    // A caller gets 0 when the panel is not on show.
    if (!m_pFacePanel->isVisible())
        return 0;
    return m_pFacePanel->mapToGlobal(QPoint(0, 0)).x();
}

void KTVideoScreen::AdjustFaceLayout(int Status)
{
    if (m_pBoxLayout == nullptr)
        return;
    // Nonzero docks the panel in the box, 0 lets it float. The panel's own pinned field is not
    // consulted here.
    if (Status != 0) {
        if (m_pBoxLayout->indexOf(m_pFacePanel) < 0)
            m_pBoxLayout->addWidget(m_pFacePanel);
    } else {
        m_pBoxLayout->removeWidget(m_pFacePanel);
        placeFacePanel();
    }
    // Docking changes the width left for the cells, so the layout is applied again at once.
    installPageLayout();
    updatePageInfo();
}

void KTVideoScreen::hideFaceReport()
{
    // Outside full screen the request is ignored and the panel stays as it is.
    if (m_bFullScreen)
        m_pFacePanel->hide();
}

// ---------------------------------------------------------------------------
// Alarm icons

void KTVideoScreen::setAlarmIconStepInterval(int msec)
{
    m_pAlarmIconTimer->setInterval(msec);
}

void KTVideoScreen::setAlarmIconsHidden(bool hidden)
{
    // Hiding starts later, goes one cell per timeout and ends with sendHideFinished(); the other
    // direction reaches the cells at once and does not emit that signal.
    if (hidden) {
        m_pAlarmIconTimer->start();
        return;
    }
    for (PreviewVideoFrame *cell : qAsConst(m_cells)) {
        if (cell->video() != nullptr)
            cell->video()->showAlarmIcons(false);
    }
}

void KTVideoScreen::removeNextAlarmIcons()
{
    // One cell is handled per timeout. Three cells at 500 ms are done after 500, 1000 and 1500 ms;
    // the third call finds no further cell, resets the step and reports the end. An empty grid
    // reports at the first timeout.
    if (m_nAlarmIconStep < m_cells.size()) {
        if (PreviewVideo *video = m_cells.at(m_nAlarmIconStep)->video())
            video->hideAlarmIcons();
        ++m_nAlarmIconStep;
        if (m_nAlarmIconStep < m_cells.size()) {
            m_pAlarmIconTimer->start();
            return;
        }
    }
    m_nAlarmIconStep = 0;
    emit sendHideFinished();
}

void KTVideoScreen::stopRestore()
{
    // The restore's own openings stop cells too: the attempt that runs
    // decides at its end whether anything is left to wait for.
    if (m_bRestoring)
        return;
    // showEvent() tests this flag, so clearing it keeps a later show from starting the restore
    // again.
    m_bRestorePending = false;
    m_restoreStatus.stream_status.clear();
    unfollowWaitingChannels();
}

// ---------------------------------------------------------------------------
// Events

bool KTVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<PreviewVideoFrame *>(watched);
    // Events of other objects, or of a cell already taken off the list, go to the default handler.
    if (cell == nullptr || !m_cells.contains(cell))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Any button selects, so a right click has already picked the cell when the menu opens on
        // release.
        setSelectedVideo(cell);
        if (mouse->buttons() == Qt::LeftButton)
            cell->setDragArmed(true);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The first press of a double click armed a drag; it is disarmed before the layout changes
        // under the cursor.
        if (mouse->buttons() == Qt::LeftButton && m_pSelectedVideo != nullptr)
            m_pSelectedVideo->setDragArmed(false);
        maxmizeOrRestoreVideo();
    }
    // False lets the event go on to the control bar manager's filter and then to the cell.
    return false;
}

void KTVideoScreen::mouseReleaseEvent(QMouseEvent *event)
{
    // pos() is in grid coordinates, as prepareContextMenu() needs, also when Qt passes on a
    // release that a cell did not accept.
    if (event->button() == Qt::RightButton)
        showContextMenuAt(event->globalPos(), event->pos());
    QWidget::mouseReleaseEvent(event);
}

void KTVideoScreen::mouseMoveEvent(QMouseEvent *event)
{
    // A pinned panel sits in the layout, so only an unpinned one needs bringing back. With the
    // right edge at x 1920, the strip covers 1910 to 1920.
    if (m_bFullScreen && faceAlarmReportStarted && m_pFacePanel->pinned == 0) {
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        const int right = topLeft.x() + width();
        const QPoint cursor = event->globalPos();
        const bool inStrip = cursor.x() >= right - KTVideoScreenGrid::kFaceStripWidth
                             && cursor.x() <= right && cursor.y() >= topLeft.y()
                             && cursor.y() <= topLeft.y() + height();
        if (inStrip) {
            placeFacePanel();
            m_pFacePanel->show();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void KTVideoScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dofullOrRestoreScreen();
    QWidget::keyPressEvent(event);
}

void KTVideoScreen::resizeEvent(QResizeEvent *event)
{
    // In full screen the panel is placed by dofullOrRestoreScreen() and again whenever the edge
    // strip brings it back.
    if (!m_bFullScreen)
        placeFacePanel();
    QWidget::resizeEvent(event);
}

void KTVideoScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restore does nothing while the grid is hidden; shown, it tries again.
    if (m_bRestorePending)
        postRestoreAttempt();
}

void KTVideoScreen::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers moves and the drop only after the enter event was accepted, so foreign data is
    // turned away here.
    if (GroupTreeDrag::hasFormat(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KTVideoScreen::dragMoveEvent(QDragMoveEvent *event)
{
    if (GroupTreeDrag::hasFormat(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KTVideoScreen::dropEvent(QDropEvent *event)
{
    if (!GroupTreeDrag::hasFormat(event->mimeData())) {
        event->ignore();
        return;
    }
    // The payload names objects by address: only the decoder reads it, and a
    // drop it does not vouch for is refused before anything changes.
    if (deviceLoginMode != 0) {
        ktChannelData *channel = GroupTreeDrag::listChannel(event);
        if (channel == nullptr) {
            event->ignore();
            return;
        }
        // A restore still waiting would be tried again at the next show, after the user has
        // already chosen what to open.
        stopRestore();
        event->setDropAction(Qt::MoveAction);
        event->accept();
        dropTreeChannel(channel, event->pos());
        return;
    }

    QModelIndex index;
    ktItemData *item = GroupTreeDrag::treeNode(event, &index);
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    if (item == nullptr || model == nullptr) {
        event->ignore();
        return;
    }
    stopRestore();
    event->setDropAction(Qt::MoveAction);
    event->accept();

    // Type 3 opens the dropped node itself, type 1 stops all previews and opens each child in
    // turn, and type 4 opens one channel at the drop point. Other types open nothing.
    switch (model->itemTypeOf(index)) {
    case 3:
        openGroupRequest(item);
        setSelectedVideo(nullptr);
        break;
    case 1: {
        // Opening a group runs the event loop, which may free tree nodes.
        QList<QPointer<ktItemData>> children;
        for (ktItemData *child : item->children())
            children << child;
        stopAllPreview();
        for (const QPointer<ktItemData> &child : qAsConst(children)) {
            // A child freed while an earlier one was opening reads as null and is skipped.
            if (!child.isNull())
                openGroupRequest(child);
        }
        setSelectedVideo(nullptr);
        break;
    }
    case 4: {
        auto *channel = qobject_cast<ktChannelData *>(item);
        // The cast yields null for a node that is not a channel; a channel without a device is not
        // opened either.
        if (channel != nullptr && channel->device() != nullptr)
            dropTreeChannel(channel, event->pos());
        break;
    }
    default:
        break;
    }
}

PreviewVideoFrame *KTVideoScreen::visibleCellAt(const QPoint &gridPos) const
{
    for (PreviewVideoFrame *cell : m_cells) {
        // Cells of other pages may keep their old geometry, so without the hidden and page tests
        // one of them could match the point.
        if (!cell->isHidden() && isCellOnPage(cell) && cell->geometry().contains(gridPos))
            return cell;
    }
    return nullptr;
}

void KTVideoScreen::dropTreeChannel(ktChannelData *channel, const QPoint &gridPos)
{
    // The cell under the cursor is selected before the channel opens; a drop outside the cells
    // keeps the current selection.
    if (PreviewVideoFrame *cell = visibleCellAt(gridPos))
        setSelectedVideo(cell);
    openChannel(channel);
    // The selection is read after opening, so the signal names whichever cell is selected by then.
    emit curVideoStatusChanged(m_pSelectedVideo);
}
