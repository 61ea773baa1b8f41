/*
 * Shows alarm channels in a grid of preview panes that are addressed by their index in one growing
 * vector. addAlarm binds a channel to a free pane and, when the page is full, moves to a larger
 * layout through setScreenLayout. Every change of layout or page ends in relayout, which rebuilds
 * the Qt grid around the existing panes, so hidden panes keep their index. m_normal is the chosen
 * layout and m_current the one on display; they differ only while a pane is maximised.
 * setScreenLayout must run before alarms can get a pane.
 */
#include "alarms/alarmvideoscreen.h"

#include "alarms/ktpreviewvideoforemap.h"
#include "model/ktchanneldata.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/layouts/ktvideoscreenlayout.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QEvent>
#include <QGridLayout>
#include <QPalette>

namespace alarmvideoscreen {

// Null when there is no layout manager, so users of the cached presets check them first.
KTVideoScreenLayout *preset(int index)
{
    KTVideoScreenLayoutManager *manager = KTVideoScreenLayoutManager::instance();
    return manager != nullptr ? manager->layoutAt(index) : nullptr;
}

// The leading dot limits the rule to this exact class, so the border does not spread to child
// widgets of other classes.
QString selectedBorder()
{
    if (Brands::orangeEmapBorder())
        return QStringLiteral(".KTPreviewVideoForEmap { border:1px solid rgb(255,153,0); }");
    return QStringLiteral(".KTPreviewVideoForEmap { border:1px solid rgb(255,255,0); }");
}

} // namespace alarmvideoscreen

// No layout is set yet: m_normal and m_current are both null, so the screen does not count as
// maximised and has no panes. Until setScreenLayout runs it has the size for one window.
AlarmVideoScreen::AlarmVideoScreen(QWidget *parent)
    : Widget_DialogBase(parent)
{
    m_single = alarmvideoscreen::preset(0);
    m_grid2 = alarmvideoscreen::preset(1);
    m_grid3 = alarmvideoscreen::preset(4);
    m_grid4 = alarmvideoscreen::preset(10);

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFixedSize(screenSizeFor(1));
}

AlarmVideoScreen::~AlarmVideoScreen()
{
    // The panes close their streams and log the stops as they go; nothing
    // here may be reached from their events meanwhile.
    m_selected = nullptr;
    // The local copy keeps the pointers while m_panes is already empty. Deleting the panes here,
    // not in the base class destructor, means they go while this object's members still exist.
    const QVector<KTPreviewVideoForEmap *> panes = m_panes;
    m_panes.clear();
    for (KTPreviewVideoForEmap *pane : panes) {
        pane->removeEventFilter(this);
        delete pane;
    }
}

QSize AlarmVideoScreen::screenSizeFor(int windowCount)
{
    switch (windowCount) {
    case 1: return QSize(352, 288);
    case 4: return QSize(704, 576);
    case 9: return QSize(750, 614);
    default: return QSize(800, 655);
    }
}

// Starts again at the first page, which also ends a maximised view. A null layout changes nothing.
void AlarmVideoScreen::setScreenLayout(KTVideoScreenLayout *layout)
{
    if (layout == nullptr)
        return;
    setFixedSize(screenSizeFor(layout->windowCount()));
    m_normal = layout;
    m_current = layout;
    m_firstIndex = 0;
    relayout(0);
    // relayout has just hidden the panes outside the new page. If the selected one is among them,
    // the first pane takes over; with no selection, none is made. isHidden also works while the
    // dialog itself is not on screen, where isVisible would be false for every pane.
    if (!m_panes.isEmpty() && m_selected != nullptr && m_selected->isHidden())
        selectPane(m_panes.first());
}

// Lays out m_current with the pane at index first in its first window and the following panes
// after it, row by row. Without a current layout all panes stay hidden.
void AlarmVideoScreen::relayout(int first)
{
    for (KTPreviewVideoForEmap *pane : qAsConst(m_panes))
        pane->hide();
    // A widget accepts a new layout only after the old one is gone. Deleting the layout leaves the
    // panes alive, since they belong to this widget.
    delete m_grid;
    m_grid = nullptr;

    auto *grid = new QGridLayout;
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);

    int next = qMax(0, first);
    if (m_current != nullptr) {
        quint8 rows = 0;
        quint8 columns = 0;
        m_current->gridSize(rows, columns);
        const bool custom = m_current->isCustom();
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                int rowSpan = 0;
                int columnSpan = 0;
                if (custom) {
                    if (m_current->customCellUsed(row, column) == 0)
                        continue;
                    rowSpan = qMax(1, m_current->customRowSpan(row, column));
                    columnSpan = qMax(1, m_current->customColumnSpan(row, column));
                } else {
                    // A window covers size x size cells and is entered at its top left cell; cells
                    // with 0 or less start no window and use up no pane.
                    const int size = m_current->cellSize(row, column);
                    if (size <= 0)
                        continue;
                    rowSpan = size;
                    columnSpan = size;
                }
                // Creates panes until index next exists. With no panes yet, a 2 x 2 layout makes
                // indexes 0 to 3; growing to 3 x 3 then adds 4 to 8.
                while (m_panes.size() <= next) {
                    auto *pane = new KTPreviewVideoForEmap(nullptr, this, false, true);
                    pane->hide();
                    pane->installEventFilter(this);
                    connect(this, &AlarmVideoScreen::longOutClosedChannel, pane,
                            &KTPreviewVideoForEmap::closeChannel);
                    m_panes.append(pane);
                }
                grid->addWidget(m_panes.at(next), row, column, rowSpan, columnSpan);
                ++next;
            }
        }
    }
    setLayout(grid);
    m_grid = grid;
    for (int index = qMax(0, first); index < next; ++index)
        m_panes.at(index)->show();
}

// Looks only at the leading panes, as many as the layout has windows. With 9 panes and a 2 x 2
// layout, min(4, 9) = 4, so panes 4 to 8 are left out.
bool AlarmVideoScreen::currentShows(ktChannelData *channel) const
{
    const int count = m_current != nullptr ? qMin(m_current->windowCount(), m_panes.size()) : 0;
    for (int index = 0; index < count; ++index) {
        if (m_panes.at(index)->channel() == channel)
            return true;
    }
    return false;
}

KTPreviewVideoForEmap *AlarmVideoScreen::freePaneOfCurrent() const
{
    const int count = m_current != nullptr ? qMin(m_current->windowCount(), m_panes.size()) : 0;
    for (int index = 0; index < count; ++index) {
        if (m_panes.at(index)->channel() == nullptr)
            return m_panes.at(index);
    }
    return nullptr;
}

int AlarmVideoScreen::paneIndex(const KTPreviewVideoForEmap *pane) const
{
    return m_panes.indexOf(const_cast<KTPreviewVideoForEmap *>(pane));
}

void AlarmVideoScreen::addAlarm(ktChannelData *channel, alarm_modelitem *row)
{
    if (channel == nullptr)
        return;
    // Searches hidden panes too, so a channel that already holds a pane only gets its tooltip
    // renewed and never takes a second one.
    for (KTPreviewVideoForEmap *pane : qAsConst(m_panes)) {
        if (pane->channel() == channel) {
            pane->setAlarmToolTip(row);
            return;
        }
    }
    if (KTPreviewVideoForEmap *pane = freePaneOfCurrent()) {
        pane->setChannel(channel);
        pane->setAlarmToolTip(row);
    }
    if (currentShows(channel))
        return;
    // Every window of the page is taken: the next larger grid, up to 4 x 4.
    if (m_current == m_grid2 && m_grid3 != nullptr)
        setScreenLayout(m_grid3);
    else if (m_current == m_grid3 && m_grid4 != nullptr)
        setScreenLayout(m_grid4);
    // Growing keeps the earlier bindings: the fifth channel on a full 2 x 2 page finds pane 4 free
    // in the 3 x 3 grid. If the layout could not grow, no pane is free and the channel is not
    // shown.
    if (KTPreviewVideoForEmap *pane = freePaneOfCurrent()) {
        pane->setChannel(channel);
        pane->setAlarmToolTip(row);
    }
}

// Stops the panes of this channel and emits allPreviewStop when no other channel holds a pane. A
// maximised view goes back to its page in either case.
void AlarmVideoScreen::stopChannelPanes(ktChannelData *channel)
{
    bool anyBound = false;
    for (KTPreviewVideoForEmap *pane : qAsConst(m_panes)) {
        if (channel != nullptr && pane->channel() == channel)
            pane->stop();
        else if (pane->channel() != nullptr)
            anyBound = true;
    }
    if (!anyBound)
        emit allPreviewStop();
    if (isPaneMaximized())
        maxmizeOrRestoreVideo();
}

void AlarmVideoScreen::stopAllPanes()
{
    for (KTPreviewVideoForEmap *pane : qAsConst(m_panes)) {
        if (pane->channel() != nullptr)
            pane->stop();
    }
}

// Moves the selection border from the old pane to the new one. Both borders are 1 px wide, so the
// picture area keeps its size.
void AlarmVideoScreen::selectPane(QWidget *pane)
{
    auto *chosen = qobject_cast<KTPreviewVideoForEmap *>(pane);
    if (chosen == nullptr || chosen == m_selected)
        return;
    if (m_selected != nullptr)
        m_selected->setStyleSheet(QStringLiteral(".KTPreviewVideoForEmap { border: 1px solid rgb(0, 0, 0); }"));
    m_selected = chosen;
    m_selected->setStyleSheet(alarmvideoscreen::selectedBorder());
}

void AlarmVideoScreen::maxmizeOrRestoreVideo()
{
    if (m_selected == nullptr || m_normal == nullptr)
        return;
    const int selected = paneIndex(m_selected);
    if (m_current == m_normal) {
        // An empty pane is not maximised.
        if (m_selected->channel() == nullptr || m_single == nullptr)
            return;
        m_current = m_single;
        m_firstIndex = selected;
    } else {
        m_current = m_normal;
        // Rounds down to the first pane of the page: pane 7 in a layout of 9 gives 7 / 9 * 9 = 0.
        // The minimum of 1 prevents a division by zero.
        const int count = qMax(1, m_normal->windowCount());
        m_firstIndex = (selected / count) * count;
    }
    relayout(m_firstIndex);
}

// A double-click is preceded by a normal press, which has already selected the pane that is then
// maximised. The event is passed on, so the pane still receives it.
bool AlarmVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        auto *pane = qobject_cast<KTPreviewVideoForEmap *>(watched);
        if (pane != nullptr && m_panes.contains(pane)) {
            if (type == QEvent::MouseButtonPress) {
                selectPane(pane);
                pane->setFocus(Qt::OtherFocusReason);
            } else {
                maxmizeOrRestoreVideo();
            }
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}
