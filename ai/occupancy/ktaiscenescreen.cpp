/*
 * Shows the video cells of occupancy channels in pages, one cell per channel, with empty cells
 * filling up a page. Channels and split-screen layout both lead to layoutPage, which picks the
 * cells for the grid, hides the others and stops their streams. Paging works on one shared value,
 * the index of the page's first cell, which layoutPage clamps and updatePageInfo reports. Clicks
 * reach the screen through an event filter and select a cell; counters are handed out by channel
 * number. Bands and captions float apart from the cells, so a window move places them separately,
 * a few per timer round.
 */
#include "ai/occupancy/ktaiscenescreen.h"

#include "ai/occupancy/ktscenepreview.h"
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSet>
#include <QTimer>

namespace {

// Cells whose band and caption are placed in one turn of the event loop, and
// the pause before the next few. Each window moved makes the GUI thread wait
// on the X server several times (its new position and frame are asked for
// once the move is done); a full 8 x 8 page in one go blocked the thread for
// a quarter of a second on a busy server.
constexpr int kAiSceneScreenCellsPerRound = 4;
// A page of 64 cells takes 16 rounds, so the last bands follow after 15 pauses, about 150 ms in
// all.
constexpr int kAiSceneScreenRoundPauseMs = 10;

} // namespace

ktAISceneScreen::ktAISceneScreen(QWidget *parent)
    : QWidget(parent)
{
    m_overlayTimer = new QTimer(this);
    // Single shot: placeQueuedOverlays starts it again while cells are left in the queue, so it
    // does not run on an idle screen.
    m_overlayTimer->setSingleShot(true);
    m_overlayTimer->setInterval(kAiSceneScreenRoundPauseMs);
    connect(m_overlayTimer, &QTimer::timeout, this, &ktAISceneScreen::placeQueuedOverlays);
}

ktAISceneScreen::~ktAISceneScreen()
{
    // The cells go here, not with the widget's other children, so that deleteCells can release
    // their channels first.
    m_channels.clear();
    deleteCells();
}

KTVideoScreenLayout *ktAISceneScreen::screenLayout() const
{
    return m_layout.data();
}

QList<ktChannelData *> ktAISceneScreen::channels() const
{
    // A channel destroyed since setChannels is null here and left out, so the list can be shorter
    // than the one given.
    QList<ktChannelData *> list;
    for (const QPointer<ktChannelData> &channel : m_channels) {
        if (channel)
            list.append(channel.data());
    }
    return list;
}

void ktAISceneScreen::setDevice(DeviceIteminfo *device)
{
    m_device = device;
}

DeviceIteminfo *ktAISceneScreen::device() const
{
    return m_device.data();
}

void ktAISceneScreen::setPlacementInterval(int ms)
{
    m_placementInterval = ms;
    for (ktScenePreview *cell : qAsConst(m_cells))
        cell->setPlacementInterval(ms);
}

int ktAISceneScreen::perPage() const
{
    // 0 means there is no layout, or it has been destroyed. Callers divide by this number and must
    // test it first.
    return m_layout ? m_layout->windowCount() : 0;
}

int ktAISceneScreen::lastChannelIndex() const
{
    // Scans from the end because empty cells are appended behind the channel cells. Without any
    // channel the result is 0, as for a single one, so the page arithmetic still yields one page.
    for (int index = m_cells.size() - 1; index >= 0; --index) {
        if (m_cells.at(index)->channel() != nullptr)
            return index;
    }
    return 0;
}

int ktAISceneScreen::pageOfCell(ktScenePreview *cell) const
{
    const int count = perPage();
    if (count <= 0)
        return 0;
    // A cell that is not ours counts as index -1, on the first page.
    return int(m_cells.indexOf(cell)) / count;
}

int ktAISceneScreen::currentPage() const
{
    return pageOfCell(m_cells.value(m_firstCell, nullptr));
}

int ktAISceneScreen::pageCount() const
{
    const int count = perPage();
    if (count <= 0)
        return 1;
    // Nine channels at four a page: the last index is 8, and 8 / 4 + 1 gives 3 pages.
    return lastChannelIndex() / count + 1;
}

ktScenePreview *ktAISceneScreen::makeCell(ktChannelData *channel)
{
    auto *cell = new ktScenePreview(this);
    // Stays hidden until layoutPage puts it in the grid; selectCell reads this state to tell that
    // a cell is on another page.
    cell->hide();
    connect(cell, &ktScenePreview::sendnumber, this, &ktAISceneScreen::sendnumberSig);
    cell->setScreenVisible(m_overlaysVisible);
    cell->installEventFilter(this);
    cell->setCompact(m_compactCells);
    cell->setHideInfo(m_hideInfo);
    cell->setPlacementInterval(m_placementInterval);
    // An empty cell can lead to the set-up page, but not in hide-info mode. The choice is made
    // once, as the cell is created.
    if (channel != nullptr)
        cell->setChannel(channel, false);
    else if (!m_hideInfo)
        connect(cell, &ktScenePreview::toSetupWidget, this, &ktAISceneScreen::toSetupWidgetSig);
    m_cells.append(cell);
    return cell;
}

void ktAISceneScreen::deleteCells()
{
    m_selected = nullptr;
    // The member list is emptied before the cells are touched, so code that runs during their
    // release or deletion finds no cell in it.
    const QVector<ktScenePreview *> cells = m_cells;
    m_cells.clear();
    // Every stream closes before any cell goes, through the device that
    // opened it.
    for (ktScenePreview *cell : cells)
        cell->releaseChannel();
    qDeleteAll(cells);
}

void ktAISceneScreen::setChannels(const QList<ktChannelData *> &list)
{
    QList<ktChannelData *> given;
    for (ktChannelData *channel : list) {
        if (channel != nullptr)
            given.append(channel);
    }

    // Only the set of channel numbers counts: the same channels in another
    // order keep their cells.
    bool same = given.size() == m_channels.size();
    if (same) {
        QSet<qulonglong> known;
        for (const QPointer<ktChannelData> &channel : qAsConst(m_channels)) {
            // A channel destroyed since the last call leaves a null entry, and its cell cannot
            // serve again, so the cells are rebuilt.
            if (!channel) {
                same = false;
                break;
            }
            known.insert(channel->channelNo());
        }
        for (int index = 0; same && index < given.size(); ++index)
            same = known.contains(given.at(index)->channelNo());
    }
    if (same)
        return;

    m_channels.clear();
    for (ktChannelData *channel : qAsConst(given))
        m_channels.append(channel);
    deleteCells();
    // Channel cells come first and in the order given, so a cell's index is also its channel's
    // index in the list.
    for (ktChannelData *channel : qAsConst(given))
        makeCell(channel);

    KTVideoScreenLayoutManager *manager = KTVideoScreenLayoutManager::instance();
    m_layout = manager != nullptr ? manager->layoutAt(1) : nullptr;
    m_firstCell = 0;
    layoutPage(0);
}

void ktAISceneScreen::setScreenLayout(KTVideoScreenLayout *layout)
{
    // Null is accepted: layoutPage then places nothing, hides the cells and stops their streams,
    // and page 0 of 1 is reported.
    m_layout = layout;
    m_firstCell = 0;
    layoutPage(0);
}

void ktAISceneScreen::layoutPage(int first)
{
    const int count = perPage();
    // A page starts at a cell of the cells there are: never before the
    // first, never past the page that holds the last channel.
    if (count > 0) {
        // Ten channels at four a page: 9 / 4 * 4 = 8, so a first of 20 becomes 8 and a negative
        // one 0. A value in between is taken as it is, not rounded to a page start.
        const int lastPageStart = (lastChannelIndex() / count) * count;
        first = qBound(0, first, lastPageStart);
    } else {
        first = 0;
    }

    // Which cell goes where; empty cells fill the page's rest.
    struct Placement
    {
        ktScenePreview *cell;
        int row;
        int column;
        int span;
    };
    QVector<Placement> placements;
    if (m_layout) {
        quint8 rows = 0;
        quint8 columns = 0;
        m_layout->gridSize(rows, columns);
        const bool custom = m_layout->isCustom();
        int k = first;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The span counts the rows and columns a window covers; a grid position with span
                // 0 gets no cell of its own.
                const int span = custom ? m_layout->customCellUsed(row, column)
                                        : int(m_layout->cellSize(row, column) & 0xff);
                if (span == 0)
                    continue;
                // Empty cells are made on demand and stay in m_cells for other pages until
                // deleteCells.
                while (k >= m_cells.size())
                    makeCell(nullptr);
                placements.append({m_cells.at(k), row, column, span});
                ++k;
            }
        }
    }

    // Cells leaving the page close their streams; cells that stay on it keep
    // theirs, and a failed one is tried again.
    QSet<ktScenePreview *> onPage;
    for (const Placement &placement : qAsConst(placements))
        onPage.insert(placement.cell);
    for (ktScenePreview *cell : qAsConst(m_cells)) {
        if (onPage.contains(cell))
            continue;
        cell->overlay()->hide();
        cell->caption()->hide();
        cell->hide();
        cell->setActive(false);
    }

    // A widget has one layout at a time, so the old grid must go before the new one is set.
    // Deleting it does not delete the cells, which are children of the screen.
    delete layout();
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const Placement &placement : qAsConst(placements)) {
        ktScenePreview *cell = placement.cell;
        grid->addWidget(cell, placement.row, placement.column, placement.span, placement.span);
        cell->setVisible(true);
        if (cell->channel() != nullptr) {
            if (!cell->isActive() || !cell->isStreaming())
                cell->setActive(true);
            cell->setpoint();
        }
    }
    // Stored before updatePageInfo, which reads it. As first was clamped above, the check there
    // passes and does not call back into this method.
    m_firstCell = first;
    updatePageInfo();
    update();
}

void ktAISceneScreen::nextScreenPage()
{
    const int count = perPage();
    if (count <= 0)
        return;
    m_firstCell += count;
    // Compared with the last channel, not the number of cells, so empty cells make no page. Six
    // channels at four a page: 0, 4, then 8 > 5 returns to 0.
    if (m_firstCell > lastChannelIndex())
        m_firstCell = 0;
    layoutPage(m_firstCell);
}

void ktAISceneScreen::lastScreenPage()
{
    const int count = perPage();
    if (count <= 0)
        return;
    m_firstCell -= count;
    if (m_firstCell < 0)
        m_firstCell = (lastChannelIndex() / count) * count;
    layoutPage(m_firstCell);
}

void ktAISceneScreen::jumpScreenPage(int page)
{
    const int count = perPage();
    if (count <= 0)
        return;
    // Only pages 1 to the page count are taken; a typed 0 or a page past the
    // last shows the first page.
    if (page < 1 || page > pageCount())
        m_firstCell = 0;
    else
        m_firstCell = count * (page - 1);
    layoutPage(m_firstCell);
}

void ktAISceneScreen::updatePageInfo()
{
    const int count = perPage();
    if (count <= 0) {
        emit updatePageInfoRequest(0, 1);
        return;
    }
    const int last = lastChannelIndex();
    // layoutPage calls back into this method, but with a clamped index, so the nesting ends there.
    // The signal can go out more than once on this path.
    if (m_firstCell > last) {
        ktScenePreview *lastCell = m_cells.value(last, nullptr);
        m_firstCell = pageOfCell(lastCell) * count;
        layoutPage(m_firstCell);
        selectCell(lastCell);
    }
    emit updatePageInfoRequest(pageOfCell(m_cells.value(m_firstCell, nullptr)), last / count + 1);
}

void ktAISceneScreen::selectCell(ktScenePreview *cell)
{
    // m_selected must point into m_cells, as deleteCells resets the two together; any other cell
    // is refused.
    if (cell != nullptr && !m_cells.contains(cell))
        return;
    if (cell == nullptr) {
        if (m_selected != nullptr && !m_hideInfo)
            m_selected->setStyleSheet(QStringLiteral("border: 2px solid rgb(245, 247, 248);"));
        m_selected = nullptr;
        updatePageInfo();
        return;
    }
    if (cell == m_selected)
        return;
    if (m_selected != nullptr && !m_hideInfo)
        m_selected->setStyleSheet(QStringLiteral("border: 2px solid rgb(245, 247, 248); "));
    m_selected = cell;
    updatePageInfo();
    if (!m_hideInfo)
        cell->setStyleSheet(QStringLiteral("border:2px solid #ffd237; "));
    // A hidden cell is on another page, which is brought up: cell 6 at four a page is on page 1,
    // so the first cell becomes 4.
    if (cell->isHidden()) {
        m_firstCell = pageOfCell(cell) * perPage();
        layoutPage(m_firstCell);
    }
}

void ktAISceneScreen::setInfoHidden(bool on)
{
    m_hideInfo = on;
    for (ktScenePreview *cell : qAsConst(m_cells))
        cell->setHideInfo(on);
}

void ktAISceneScreen::setOverlaysVisible(bool on)
{
    m_overlaysVisible = on;
    for (ktScenePreview *cell : qAsConst(m_cells))
        cell->setScreenVisible(on);
}

void ktAISceneScreen::setCountersHidden(bool on)
{
    // Nothing is stored, so this reaches the cells present at the call. The overlay flag, in
    // contrast, is kept and given to new cells by makeCell.
    for (ktScenePreview *cell : qAsConst(m_cells))
        cell->setCounterHidden(on);
}

void ktAISceneScreen::setCountersNotCurrent(bool on)
{
    for (ktScenePreview *cell : qAsConst(m_cells))
        cell->overlay()->setNotCurrent(on);
}

void ktAISceneScreen::updateOverlayPositions()
{
    // A move that comes while the last one is still being followed starts
    // over: only the latest position counts.
    m_overlayQueue.clear();
    for (ktScenePreview *cell : qAsConst(m_cells)) {
        if (cell->isVisible())
            m_overlayQueue.append(cell);
    }
    placeQueuedOverlays();
}

void ktAISceneScreen::placeQueuedOverlays()
{
    int placed = 0;
    while (!m_overlayQueue.isEmpty() && placed < kAiSceneScreenCellsPerRound) {
        // setChannels or clear may delete cells between two rounds. Such an entry is null and does
        // not count towards the round.
        const QPointer<ktScenePreview> cell = m_overlayQueue.takeFirst();
        if (!cell)
            continue;
        cell->setpoint();
        ++placed;
    }
    if (!m_overlayQueue.isEmpty())
        m_overlayTimer->start();
}

void ktAISceneScreen::setCounters(const QList<displayNumbar> &records)
{
    for (ktScenePreview *cell : qAsConst(m_cells)) {
        if (cell->channel() == nullptr)
            continue;
        for (const displayNumbar &record : records) {
            if (record.id == cell->channelNumber())
                cell->overlay()->setNumbers(record);
        }
    }
}

void ktAISceneScreen::clear()
{
    // With the channel list empty, the next setChannels that brings any channel rebuilds the
    // cells, even for the same numbers as before.
    m_channels.clear();
    deleteCells();
    m_device.clear();
}

bool ktAISceneScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *cell = qobject_cast<ktScenePreview *>(watched);
        if (cell != nullptr && m_cells.contains(cell))
            selectCell(cell);
    }
    // The press is not consumed, so the cell still receives it.
    return false;
}

void ktAISceneScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
    for (ktScenePreview *cell : qAsConst(m_cells))
        cell->setpoint();
}
