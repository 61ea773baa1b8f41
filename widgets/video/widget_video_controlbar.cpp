/*
 * Runs a frameless bar window along the bottom of a video cell and hands the buttons that do not
 * fit to a pop-up menu. placeOverCell sets the width and position; showing the bar then runs
 * layoutButtons, which shares the buttons out by that width. Bar and menu close together, and a
 * menu that closes first also makes the bar emit controlBarWasHiden. The buttons are passed in
 * from outside and move between bar and menu, so each layout starts by taking them back.
 */
#include "widgets/video/widget_video_controlbar.h"

#include "core/alarmbarhook.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "widgets/video/widget_video_controlbar_menu.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QToolButton>

namespace {

constexpr int kBarMargin = 5;
constexpr int kBarSpacing = 4;
constexpr int kButtonWidth = 24;
constexpr int kBarHeight = 30;

} // namespace

VideoControlbarSlots videoControlbarSlots(int barWidth, int buttonCount)
{
    VideoControlbarSlots result;
    if (buttonCount <= 0)
        return result;
    // Division truncates towards zero, so a width under the margins gives 0.
    int count = (barWidth - 2 * kBarMargin) / (kBarSpacing + kButtonWidth);
    // Six buttons in a width of 150 give (150 - 10) / 28 = 5 slots, so four stay in the bar and
    // the menu button takes the fifth. A width of 180 gives 6 slots and needs no menu.
    result.overflows = count < buttonCount;
    if (result.overflows)
        --count; // the menu button takes one slot
    // The step above can leave -1: a width of 20 gives 0 slots, less one for the menu button.
    result.inBar = qBound(0, count, buttonCount);
    return result;
}

Widget_Video_Controlbar::Widget_Video_Controlbar(QWidget *parent, const QList<QWidget *> &buttons,
                                                 int kind)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint), m_buttons(buttons), m_kind(kind)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kBarHeight);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(kBarMargin, 2, kBarMargin, 2);
    m_layout->setSpacing(kBarSpacing);

    for (QWidget *button : qAsConst(m_buttons)) {
        if (button == nullptr)
            continue;
        button->setParent(this);
        button->setFixedWidth(kButtonWidth);
        button->setObjectName(QStringLiteral("left"));
    }

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("right"));
    m_menuButton->setIconSize(QSize(8, 8));
    m_menuButton->setIcon(QIcon(skinImagePath(QStringLiteral("common/menubutton"), true,
                                              QStringLiteral("svg"))));
    m_menuButton->hide();
    connect(m_menuButton, &QToolButton::clicked, this, &Widget_Video_Controlbar::showMenu);

    m_menu = new Widget_Video_Controlbar_Menu(this, {}, {});
    m_menu->installEventFilter(this);
    m_menu->hide();
}

bool Widget_Video_Controlbar::isMenuShown() const
{
    return !m_menu->isHidden();
}

QRect Widget_Video_Controlbar::menuGeometry() const
{
    return m_menu->geometry();
}

void Widget_Video_Controlbar::hideMenu()
{
    m_menu->hide();
}

QSize Widget_Video_Controlbar::sizeHint() const
{
    return QSize(100, kBarHeight);
}

void Widget_Video_Controlbar::showMenu()
{
    const QPoint anchor = m_menuButton->mapToGlobal(QPoint(0, 0));
    // Lines up the right edges of menu and button: with the button at x 500 and 24 wide, a menu
    // 120 wide starts at 404.
    m_menu->setGeometry(anchor.x() + m_menuButton->width() - m_menu->width(),
                        anchor.y() + m_menuButton->height(), m_menu->width(), m_menu->height());
    m_menu->show();
}

bool Widget_Video_Controlbar::eventFilter(QObject *watched, QEvent *event)
{
    // A closed menu (a click elsewhere closes a pop-up) means the pointer left
    // the bar's area, so the bar goes with it.
    if (watched == m_menu && event->type() == QEvent::Hide && isVisible()) {
        // Not reached when the bar itself is hidden first: isVisible() is already false by the
        // time hideEvent closes the menu, so the signal stands only for a menu that closed before
        // the bar.
        hide();
        emit controlBarWasHiden();
    }
    return QFrame::eventFilter(watched, event);
}

void Widget_Video_Controlbar::keyPressEvent(QKeyEvent *event)
{
    // The bar is a window of its own and holds the keyboard while the pointer
    // is on it: a full-screen grid would otherwise never see its Escape.
    QWidget *owner = parentWidget();
    // Qt stops passing an ignored key event upwards at a window, so the owner gets Escape only by
    // this direct send.
    if (event->key() == Qt::Key_Escape && owner != nullptr && owner->isFullScreen())
        QCoreApplication::sendEvent(owner, event);
    event->ignore();
}

void Widget_Video_Controlbar::setStayOnTop(bool onTop)
{
    m_stayOnTop = onTop;
    // The bar keeps its size between two cells of the same width and would
    // see no resize before it shows again.
    applyStayOnTop();
}

void Widget_Video_Controlbar::applyStayOnTop()
{
    const Qt::WindowFlags flags = windowFlags();
    const Qt::WindowFlags wanted = m_stayOnTop ? flags | Qt::WindowStaysOnTopHint
                                               : flags & ~Qt::WindowStaysOnTopHint;
    // Every resize comes through here. Without this return each one would hide and show the window
    // again, and showEvent would lay out the buttons anew.
    if (wanted == flags)
        return;
    // Changing the flags of a window hides it.
    const bool wasVisible = isVisible();
    setWindowFlags(wanted);
    if (wasVisible)
        show();
}

void Widget_Video_Controlbar::resizeEvent(QResizeEvent *event)
{
    applyStayOnTop();
    QFrame::resizeEvent(event);
}

void Widget_Video_Controlbar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // resizeEvent does not share out the buttons, so a width set while the bar was hidden takes
    // effect here.
    layoutButtons();
}

void Widget_Video_Controlbar::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (m_menu->isVisible())
        m_menu->hide();
}

void Widget_Video_Controlbar::layoutButtons()
{
    // takeAt gives up ownership of the layout item, which has to be deleted; the button it refers
    // to is not deleted with it.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    m_menuButton->hide();
    for (QWidget *button : qAsConst(m_buttons)) {
        if (button == nullptr)
            continue;
        button->hide();
        if (button->parentWidget() != this)
            button->setParent(this);
    }

    const int barWidth = width();
    const VideoControlbarSlots slotsFor = videoControlbarSlots(barWidth, m_buttons.size());

    // This stretch and the one added last keep the buttons centred in the bar.
    m_layout->addStretch();
    QList<QWidget *> overflow;
    for (int index = 0; index < m_buttons.size(); ++index) {
        QWidget *button = m_buttons.at(index);
        if (button == nullptr)
            break;
        if (index < slotsFor.inBar) {
            m_layout->addWidget(button);
            button->show();
        } else {
            overflow.append(button);
        }
    }

    // The overflow buttons are all hidden at this point. Receivers may show the ones that apply,
    // and the count below relies on that, so the signal has to come first and be handled directly,
    // not queued. If none is shown, the menu button stays away.
    emit updateBtnStatus();

    int shownInMenu = 0;
    for (QWidget *button : qAsConst(overflow)) {
        if (!button->isHidden())
            ++shownInMenu;
    }
    if (slotsFor.overflows && shownInMenu > 0) {
        m_layout->addWidget(m_menuButton);
        m_menuButton->show();
    }
    m_layout->addStretch();

    if (!overflow.isEmpty() && shownInMenu > 0)
        m_menu->setButtons(overflow, {});
}

QString Widget_Video_Controlbar::recordImage(bool recording)
{
    return recording ? QStringLiteral("playback/Controlbar_recording") : QStringLiteral("playback/Controlbar_record");
}

QRect Widget_Video_Controlbar::cellRectIn(const QWidget *grid, const QWidget *cell)
{
    if (grid == nullptr || cell == nullptr)
        return QRect();
    // mapTo requires the grid to be an ancestor of the cell; for any other pair the way leads
    // through screen coordinates.
    const QPoint topLeft = grid->isAncestorOf(cell) ? cell->mapTo(grid, QPoint(0, 0))
                                                    : grid->mapFromGlobal(cell->mapToGlobal(QPoint(0, 0)));
    return QRect(topLeft, cell->size());
}

bool Widget_Video_Controlbar::placeOverCell(const QWidget *grid, const QRect &cell)
{
    if (grid == nullptr)
        return false;
    const QPoint global = grid->mapToGlobal(cell.topLeft());
    const int barHeight = height();
    // The bar keeps 1 pixel free at each side and 2 below. A cell of 320 x 240 at screen position
    // (100, 50) gets a bar 318 wide at (101, 258), given the height of 30. The move has happened
    // even when the result is false.
    setFixedWidth(qMax(0, cell.width() - 2));
    move(global.x() + 1, global.y() + cell.height() - barHeight - 2);
    return AlarmBarHook::fits(global.y() + cell.height() - barHeight, global.x() + cell.width(), barHeight);
}

bool Widget_Video_Controlbar::pointerKeepsBar(const QWidget *grid, const QRect &cell) const
{
    // The cell is in grid coordinates, so the pointer is mapped into the grid first; the menu was
    // placed in screen coordinates and is compared with the pointer as it is.
    if (grid != nullptr && cell.contains(grid->mapFromGlobal(QCursor::pos())))
        return true;
    return isMenuShown() && menuGeometry().contains(QCursor::pos());
}
