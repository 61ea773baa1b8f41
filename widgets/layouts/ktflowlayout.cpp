/*
 * Arranges child items in wrapping rows and reports the height that a given width needs. Measuring
 * and placing share doLayout, which heightForWidth calls without moving anything and setGeometry
 * calls to position the items, so the reported height matches the rows that are placed. The
 * spacing comes from the constructor, else from the owner, else from the item's own style.
 */
#include "widgets/layouts/ktflowlayout.h"

#include <QWidget>

KTFlowlayout::KTFlowlayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

// The layout owns its items, so they are deleted here; deleting the item of a widget leaves the
// widget itself alone. takeAt answers null once the list is empty, which ends the loop.
KTFlowlayout::~KTFlowlayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void KTFlowlayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int KTFlowlayout::count() const
{
    return m_items.size();
}

QLayoutItem *KTFlowlayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Ownership passes to the caller with the returned item.
QLayoutItem *KTFlowlayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations KTFlowlayout::expandingDirections() const
{
    return {};
}

bool KTFlowlayout::hasHeightForWidth() const
{
    return true;
}

// The height of 0 does no harm: rows break at the right edge, and doLayout never tests the bottom
// one.
int KTFlowlayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

void KTFlowlayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize KTFlowlayout::sizeHint() const
{
    return minimumSize();
}

QSize KTFlowlayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int KTFlowlayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int KTFlowlayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

// -1 means that no owner can supply a value; doLayout then asks the style of each item's widget. A
// nested layout takes over the spacing of the layout around it.
int KTFlowlayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    if (owner == nullptr)
        return -1;
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}

// With no margins, a width of 100, spacing 10 and three items of 40 x 20, the first two start at x
// = 0 and 50. The third would reach 140, so it moves to x = 0, y = 30, and the answer is 30 + 20 =
// 50.
int KTFlowlayout::doLayout(const QRect &rect, bool measureOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QWidget *widget = item->widget();
        int spaceX = horizontalSpacing();
        if (spaceX == -1 && widget != nullptr)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        int spaceY = verticalSpacing();
        if (spaceY == -1 && widget != nullptr)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // The first item of a row stays on it, however wide.
        if (x + hint.width() > effective.right() && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // y already contains the top margin through effective, so only the bottom one is added;
    // subtracting rect.y() makes the result a height instead of a position.
    return y + lineHeight - rect.y() + bottom;
}
