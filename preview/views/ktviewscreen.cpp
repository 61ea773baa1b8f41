/*
 * Lets the user fill the cells of a split view with channels by dragging and by menu. The screen
 * keeps one growing list of frames, and a frame's index there is its cell number, both when a
 * layout places it and when loadCells and collectCells exchange cells with a saved view. Frames
 * handle left presses and drags between cells and leave other presses and tree drags to the
 * screen. The screen tracks one selected frame, which the menu and bindChannel act on.
 * setScreenLayout should run before loadCells, which skips cells that have no frame yet.
 */
#include "preview/views/ktviewscreen.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktcuruserright.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/tables/grouptreedrag.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>

#include <cstring>

namespace {

// A view holds at most this many cells.
constexpr int maxViewCells = 128;

// The selectors name KTViewFrame so that the border stays off the label inside it, which would
// inherit a rule without a selector.
const char selectedStyle[] = ".KTViewFrame { border:1px solid rgb(255,210,55); }";
const char replacedStyle[] = ".KTViewFrame { border: 1px solid rgb(0, 0, 0); }";
const char clearedStyle[] = "KTViewFrame { border: 1px solid rgb(0, 0, 0);}";

// A type other than 0, 1 or 2 gives an empty text, so the cell then shows the channel's name with
// nothing for the stream.
QString streamText(qulonglong streamType)
{
    switch (streamType) {
    case 0:
        return LanguageTable::text(564);
    case 1:
        return LanguageTable::text(565);
    case 2:
        return LanguageTable::text(566);
    default:
        return QString();
    }
}

// Refuses when the channel or the rights object is missing, so a missing answer does not count as
// permission.
bool mayViewLive(ktChannelData *channel)
{
    const KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    return channel != nullptr && rights != nullptr && rights->canLiveView(channel);
}

void notify(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

} // namespace

// Marks a drag that began in a cell. The drag source and both drop handlers read this one
// constant, which keeps them apart from drags out of the group tree.
const char KTViewFrame::dragFormat[] = "view-ch";

KTViewFrame::KTViewFrame(QWidget *parent) : QFrame(parent), m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    // Narrow windows of the large layouts wrap the text rather than cut it.
    m_label->setWordWrap(true);
    // Presses and drags are the cell's, wherever on it they land.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setText(LanguageTable::text(1134));
    setAcceptDrops(true);
}

// Stores the pointer and rewrites the label. The stream handlers call it with the channel already
// shown, just to refresh the stream text. It checks neither rights nor duplicates; bindChannel
// does that before calling.
void KTViewFrame::setChannel(ktChannelData *channel)
{
    m_channel = channel;
    if (channel == nullptr) {
        m_label->setText(LanguageTable::text(1134));
        return;
    }
    m_label->setText(LanguageTable::text(563).arg(channel->name(), streamText(channel->streamType())));
}

QString KTViewFrame::labelText() const
{
    return m_label->text();
}

// The label is created with the frame and stays its child, so its address is a number that no
// other living frame shares.
quint64 KTViewFrame::identity() const
{
    return quint64(quintptr(m_label));
}

// The address fills the first 8 bytes and whatever follows stays zero. dragIdentitySize must
// therefore be at least 8, and frameForDrag has to read the same bytes back.
QByteArray KTViewFrame::dragIdentity() const
{
    const quint64 address = identity();
    QByteArray bytes(dragIdentitySize, '\0');
    std::memcpy(bytes.data(), &address, sizeof(address));
    return bytes;
}

void KTViewFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // The screen opens the cell menu.
        m_pressed = false;
        // An ignored press goes on to the parent, the screen, which opens the menu. Its event
        // filter has selected this frame by then, so the menu acts on the cell under the mouse.
        event->ignore();
        return;
    }
    m_pressPos = event->pos();
    m_pressed = true;
    event->accept();
}

void KTViewFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_channel == nullptr || !m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    // Keeps a shaky click from becoming a drag. With a start distance of 10, a move by (4, 5) sums
    // to 9 and is ignored, while (6, 4) sums to 10 and starts the drag.
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which returns only when the drag is over, so another drag needs a new
    // press.
    m_pressed = false;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(dragFormat), dragIdentity());
    // The drag object takes over the mime data, and Qt deletes the drag object itself once the
    // drag has ended, so nothing is freed here.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setHotSpot(QPoint(20, 13));
    drag->exec(Qt::MoveAction);
}

void KTViewFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Leaves the border uncovered: in a cell of 100 by 60 the label starts at (1, 1) and measures
    // 97 by 57.
    m_label->setGeometry(1, 1, width() - 3, height() - 3);
}

void KTViewFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // Only cells of the same screen are taken here; every other drag is the
    // screen's.
    const auto *screen = qobject_cast<const KTViewScreen *>(parentWidget());
    // A drag without this format yields an empty payload, which frameForDrag turns down by its
    // size.
    if (screen == nullptr || event->mimeData() == nullptr
        || screen->frameForDrag(event->mimeData()->data(QLatin1String(dragFormat))) == nullptr) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void KTViewFrame::dropEvent(QDropEvent *event)
{
    const auto *screen = qobject_cast<const KTViewScreen *>(parentWidget());
    const QMimeData *mime = event->mimeData();
    if (screen == nullptr || mime == nullptr || !mime->hasFormat(QLatin1String(dragFormat))) {
        event->ignore();
        return;
    }
    // The payload is an address: it counts only as one of this screen's own
    // cells, found by comparing numbers, never by following it.
    KTViewFrame *source = screen->frameForDrag(mime->data(QLatin1String(dragFormat)));
    // A cell dropped on itself is accepted but changes nothing. The swap is done by the screen,
    // which receives this signal.
    if (source != nullptr && source != this)
        emit switchViewFrame(source, this);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

KTViewScreen::KTViewScreen(QWidget *parent) : QFrame(parent)
{
    const QColor background = Brands::orangeStyle() ? QColor(0, 0, 0) : QColor(18, 27, 35);
    QPalette pal = palette();
    // Set for all three groups so that the background keeps its colour when the window loses focus
    // or is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Window, background);
    setPalette(pal);
    // Without this a plain child widget does not paint its Window colour and the parent shows
    // through.
    setAutoFillBackground(true);
    setAcceptDrops(true);

    m_menu = new QMenu(this);
    m_unbind = new QAction(LanguageTable::text(558), this);
    m_unbindAll = new QAction(LanguageTable::text(559), this);
    m_mainStream = new QAction(LanguageTable::text(560), this);
    m_subStream = new QAction(LanguageTable::text(561), this);
    m_mobileStream = new QAction(LanguageTable::text(562), this);
    m_menu->addAction(m_unbind);
    m_menu->addAction(m_unbindAll);
    m_menu->addSeparator();
    m_menu->addAction(m_mainStream);
    m_menu->addAction(m_subStream);
    m_menu->addAction(m_mobileStream);
    connect(m_unbind, &QAction::triggered, this, &KTViewScreen::OnUnbindClick);
    connect(m_unbindAll, &QAction::triggered, this, &KTViewScreen::OnUnbindAllClick);
    connect(m_mainStream, &QAction::triggered, this, &KTViewScreen::OnMainStreamClick);
    connect(m_subStream, &QAction::triggered, this, &KTViewScreen::OnSubStreamClick);
    connect(m_mobileStream, &QAction::triggered, this, &KTViewScreen::OnMobileStreamClick);
}

// The frame goes to the end of the list, which fixes its cell number, and stays hidden until
// setScreenLayout places it. The event filter is needed because a frame accepts left presses, so
// the screen would not see them otherwise.
KTViewFrame *KTViewScreen::createFrame()
{
    auto *frame = new KTViewFrame(this);
    frame->hide();
    connect(frame, &KTViewFrame::switchViewFrame, this, &KTViewScreen::doSwitchViewFrame);
    frame->installEventFilter(this);
    m_frames.append(frame);
    return frame;
}

// Searches hidden frames too: a channel kept in a cell that the present layout does not show still
// counts as placed.
KTViewFrame *KTViewScreen::frameOf(ktChannelData *channel) const
{
    if (channel == nullptr)
        return nullptr;
    for (KTViewFrame *frame : m_frames) {
        if (frame->channel() == channel)
            return frame;
    }
    return nullptr;
}

KTViewFrame *KTViewScreen::frameForDrag(const QByteArray &payload) const
{
    // The size has to be checked before memcpy, which reads 8 bytes whatever the payload's length.
    // A number that belongs to no frame of this screen ends in null.
    if (payload.size() != KTViewFrame::dragIdentitySize)
        return nullptr;
    quint64 address = 0;
    std::memcpy(&address, payload.constData(), sizeof(address));
    for (KTViewFrame *frame : m_frames) {
        if (frame->identity() == address)
            return frame;
    }
    return nullptr;
}

// Reuses the frames there are and creates more only when the layout has more windows. Frames
// beyond the layout are hidden but keep their channels, so going from 16 windows to 4 and back
// shows the same channels again. A null layout hides all frames and leaves an empty grid.
void KTViewScreen::setScreenLayout(KTVideoScreenLayout *layout)
{
    m_layout = layout;
    for (KTViewFrame *frame : qAsConst(m_frames))
        frame->hide();

    // The cells are the screen's children and outlive the grid.
    delete m_grid;
    // The old grid has to be gone by now, because QWidget::setLayout does not replace a layout
    // that is still installed.
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);

    int placed = 0;
    if (layout != nullptr) {
        quint8 rows = 0;
        quint8 columns = 0;
        layout->gridSize(rows, columns);
        const bool custom = layout->isCustom();
        // With equal stretch the spans alone decide a window's share: in a grid of 4 by 4, a
        // window of size 2 gets half the width and half the height.
        for (int row = 0; row < rows; ++row)
            m_grid->setRowStretch(row, 1);
        for (int column = 0; column < columns; ++column)
            m_grid->setColumnStretch(column, 1);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                int rowSpan = 0;
                int columnSpan = 0;
                if (custom) {
                    if (layout->customCellUsed(row, column) == 0)
                        continue;
                    rowSpan = layout->customRowSpan(row, column);
                    columnSpan = layout->customColumnSpan(row, column);
                } else {
                    const int size = layout->cellSize(row, column);
                    // A 0 starts no window and uses up no frame. If the first row reads 2, 0, 1,
                    // its windows take frames 0 and 1.
                    if (size == 0)
                        continue;
                    rowSpan = size;
                    columnSpan = size;
                }
                // placed grows by one at a time, so it is at most equal to the list's size here
                // and one new frame is enough.
                if (placed >= m_frames.size())
                    createFrame();
                // QGridLayout reads a span of -1 as reaching to the edge and has no use for 0, so
                // spans are kept at 1 or more.
                m_grid->addWidget(m_frames.at(placed), row, column, qMax(1, rowSpan), qMax(1, columnSpan));
                ++placed;
            }
        }
    }
    setLayout(m_grid);
    for (int i = 0; i < placed; ++i)
        m_frames.at(i)->show();
}

// Skips a null channel, a negative number and a number without a frame. Cells the map does not
// name keep what they show, and of two channels with the same number the later one in map order
// stays.
void KTViewScreen::loadCells(const QMap<ktChannelData *, int> &cells)
{
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it.key() != nullptr && it.value() >= 0 && it.value() < m_frames.size())
            m_frames.at(it.value())->setChannel(it.key());
    }
}

void KTViewScreen::collectCells(QMap<qint64, ViewCellChannel> &cells) const
{
    // Only windows of the current layout are read: with 4 windows and 16 frames these are cells 0
    // to 3, and channels in hidden frames are left out. Without a layout nothing is collected.
    // Entries are added to cells without clearing it.
    const int windows = m_layout != nullptr ? qMin(m_layout->windowCount(), int(m_frames.size())) : 0;
    for (int i = 0; i < windows; ++i) {
        const ktChannelData *channel = m_frames.at(i)->channel();
        if (channel == nullptr)
            continue;
        ViewCellChannel cell;
        cell.channelId = channel->id();
        cell.streamType = channel->streamType();
        cells[i] = cell;
    }
}

void KTViewScreen::selectFrame(KTViewFrame *frame)
{
    if (frame == nullptr) {
        clearSelection();
        return;
    }
    if (frame == m_selected)
        return;
    // The old frame's border is reset while m_selected still points to it.
    if (m_selected != nullptr)
        m_selected->setStyleSheet(QLatin1String(replacedStyle));
    m_selected = frame;
    m_selected->setStyleSheet(QLatin1String(selectedStyle));
}

void KTViewScreen::clearSelection()
{
    if (m_selected != nullptr)
        m_selected->setStyleSheet(QLatin1String(clearedStyle));
    m_selected = nullptr;
}

// Takes the selected cell, otherwise the first empty one, otherwise the last, whose channel is
// then replaced. If nothing was selected, the cell used becomes the selection, so a second call
// without clearSelection goes to the same cell.
void KTViewScreen::bindChannel(ktChannelData *channel)
{
    if (m_frames.isEmpty() || channel == nullptr)
        return;
    if (!mayViewLive(channel)) {
        notify(LanguageTable::text(183), NoticeKind::Failure);
        return;
    }
    KTViewFrame *target = m_selected;
    if (target == nullptr) {
        for (KTViewFrame *frame : qAsConst(m_frames)) {
            if (frame->channel() == nullptr) {
                target = frame;
                break;
            }
        }
        if (target == nullptr)
            target = m_frames.last();
    }
    // A channel shows in one cell only: it leaves the cell it was in.
    KTViewFrame *previous = frameOf(channel);
    // When the channel already sits in the target, nothing is cleared and the label is just
    // written again.
    if (previous != nullptr && previous != target)
        previous->setChannel(nullptr);
    target->setChannel(channel);
    if (m_selected == nullptr)
        selectFrame(target);
}

// Sorts the group's channels by live-view right first. A partly refused group is still placed: one
// notice covers the refused channels, by name if there is just one, and the permitted ones go on
// to bindChannels.
void KTViewScreen::bindGroup(ktGroupData *group)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (group == nullptr || tree == nullptr)
        return;
    QList<ktChannelData *> permitted;
    QList<ktChannelData *> refused;
    for (ktChannelData *channel : tree->channelsUnder(group)) {
        if (mayViewLive(channel))
            permitted.append(channel);
        else
            refused.append(channel);
    }
    if (!refused.isEmpty()) {
        QString notice = refused.size() == 1
                             ? LanguageTable::text(282) + refused.first()->name() + QLatin1Char(' ')
                             : LanguageTable::text(254);
        notice += LanguageTable::text(183);
        notify(notice, NoticeKind::Failure);
    }
    // -1 lies outside the range of layouts, so the request carries the number of occupied cells.
    // It is sent even when no channel was permitted.
    bindChannels(permitted, -1, true);
}

// Fills empty cells in order and leaves occupied ones alone; a channel that already has a cell is
// skipped. With cells 0 and 2 taken and three new channels, they go to cells 1, 3 and 4, and the
// count becomes 5.
void KTViewScreen::bindChannels(const QList<ktChannelData *> &channels, int layoutIndex, bool requestLayout)
{
    int k = 0;
    for (ktChannelData *channel : channels) {
        if (channel == nullptr || frameOf(channel) != nullptr)
            continue;
        // k is not set back between channels, since every cell before it is known to be occupied.
        while (k < m_frames.size() && m_frames.at(k)->channel() != nullptr)
            ++k;
        // Reaching 128 means cells 0 to 127 are full, so the remaining channels are left out. The
        // test comes before createFrame to keep the list from growing further.
        if (k >= maxViewCells)
            break;
        if (k == m_frames.size())
            createFrame();
        m_frames.at(k)->setChannel(channel);
    }

    int count = 0;
    for (const KTViewFrame *frame : qAsConst(m_frames))
        count += frame->channel() != nullptr ? 1 : 0;
    const KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    // A valid layoutIndex replaces the count of occupied cells, hidden ones included, by that
    // layout's number of windows.
    if (layouts != nullptr && layoutIndex >= 0 && layoutIndex < layouts->layoutCount()) {
        if (const KTVideoScreenLayout *layout = layouts->layoutAt(layoutIndex))
            count = layout->windowCount();
    }
    if (requestLayout)
        emit ChangeScreenLayoutRequest(count);
}

// The result tells whether the drop carried a tree node, not whether anything was bound: a channel
// without a device and a node of a type other than 3 or 4 give true and change nothing.
bool KTViewScreen::dropTreeItem(const QObject *source, const QMimeData *mime)
{
    ktItemData *item = GroupTreeDrag::treeNode(source, mime);
    if (item == nullptr)
        return false;
    if (item->itemType() == 3) {
        bindGroup(qobject_cast<ktGroupData *>(item));
        // With no cell selected, the next single channel looks for an empty cell instead of
        // replacing one.
        clearSelection();
        return true;
    }
    if (item->itemType() == 4) {
        auto *channel = qobject_cast<ktChannelData *>(item);
        if (channel == nullptr || channel->device() == nullptr)
            return true;
        // Frame geometry is in the screen's coordinates, so the global cursor position is mapped
        // first. Hidden frames are skipped because they keep the geometry of an earlier layout.
        const QPoint pointer = mapFromGlobal(QCursor::pos());
        for (KTViewFrame *frame : qAsConst(m_frames)) {
            if (frame->isVisible() && frame->geometry().contains(pointer)) {
                selectFrame(frame);
                break;
            }
        }
        // When the pointer is over no frame, the earlier selection still decides the cell, or
        // bindChannel picks one.
        bindChannel(channel);
    }
    return true;
}

void KTViewScreen::OnUnbindClick()
{
    if (m_selected != nullptr && m_selected->channel() != nullptr)
        m_selected->setChannel(nullptr);
}

void KTViewScreen::OnUnbindAllClick()
{
    // Hidden frames are emptied too, so a larger layout chosen later does not bring old channels
    // back. The selection stays.
    for (KTViewFrame *frame : qAsConst(m_frames))
        frame->setChannel(nullptr);
}

void KTViewScreen::OnMainStreamClick()
{
    if (m_selected == nullptr || m_selected->channel() == nullptr)
        return;
    // The stream is kept in the channel object, not in the frame, and collectCells reads it from
    // there when the view is saved. Calling setChannel with the same channel only refreshes the
    // label.
    m_selected->channel()->m_streamType = 0;
    m_selected->setChannel(m_selected->channel());
}

void KTViewScreen::OnSubStreamClick()
{
    if (m_selected == nullptr || m_selected->channel() == nullptr)
        return;
    m_selected->channel()->m_streamType = 1;
    m_selected->setChannel(m_selected->channel());
}

void KTViewScreen::OnMobileStreamClick()
{
    if (m_selected == nullptr || m_selected->channel() == nullptr)
        return;
    m_selected->channel()->m_streamType = 2;
    m_selected->setChannel(m_selected->channel());
}

// Both channels are read before either frame is written, or one would be lost. A drop on an empty
// cell becomes a plain move, because the source then receives null. The selection stays with its
// cell and does not follow the channel.
void KTViewScreen::doSwitchViewFrame(KTViewFrame *from, KTViewFrame *to)
{
    if (from == nullptr || to == nullptr || !m_frames.contains(from) || !m_frames.contains(to))
        return;
    ktChannelData *moving = from->channel();
    ktChannelData *staying = to->channel();
    if (moving == staying)
        return;
    to->setChannel(moving);
    from->setChannel(staying);
}

// Runs before the frame's own handler, for any mouse button, and passes the event on, so the frame
// can still start a drag or leave the press to the menu.
bool KTViewScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *frame = qobject_cast<KTViewFrame *>(watched);
        if (frame != nullptr && m_frames.contains(frame))
            selectFrame(frame);
    }
    return QFrame::eventFilter(watched, event);
}

void KTViewScreen::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        ktChannelData *channel = m_selected != nullptr ? m_selected->channel() : nullptr;
        // Set anew on each opening, because the previous one left a stream action disabled.
        m_mainStream->setEnabled(channel != nullptr);
        m_subStream->setEnabled(channel != nullptr);
        m_mobileStream->setEnabled(channel != nullptr);
        if (channel != nullptr) {
            // The stream in use cannot be chosen again: type 1 disables the sub stream action and
            // leaves the other two enabled. Any type but 0 and 1 counts as mobile here.
            QAction *current = channel->streamType() == 0   ? m_mainStream
                               : channel->streamType() == 1 ? m_subStream
                                                            : m_mobileStream;
            current->setEnabled(false);
        }
        m_unbind->setEnabled(true);
        m_unbindAll->setEnabled(true);
        // popup returns at once; the choice arrives later through triggered, which is why the
        // handlers check the selection again.
        m_menu->popup(event->globalPos());
    }
    QFrame::mousePressEvent(event);
}

void KTViewScreen::dragEnterEvent(QDragEnterEvent *event)
{
    if (!GroupTreeDrag::hasFormat(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void KTViewScreen::dragMoveEvent(QDragMoveEvent *event)
{
    // Repeats the test made on entering, since Qt sends moves as separate events and their answer
    // decides whether a drop is allowed there.
    if (!GroupTreeDrag::hasFormat(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void KTViewScreen::dropEvent(QDropEvent *event)
{
    if (!GroupTreeDrag::hasFormat(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The node is looked up only now; entering and moving check just the format, so an accepted
    // drop can still turn out to bind nothing.
    dropTreeItem(event->source(), event->mimeData());
}
