/*
 * Builds a pop-up holding two rows of buttons that belong to someone else. The constructor and
 * setButtons both store the lists and run one rebuild, which empties the rows, refills them and
 * fixes the size. Visibility set by the owner survives in the first row, while the second is
 * always shown.
 */
#include "widgets/video/widget_video_controlbar_menu.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Deleting a layout item frees only the wrapper, so the buttons survive and stay children of their
// current parent.
void emptyRow(QHBoxLayout *row)
{
    while (QLayoutItem *item = row->takeAt(0))
        delete item;
}

// Moves the widgets into the row and returns the row's width; a widget keeps
// the visibility its owner gave it unless forceShow is set.
int fillRow(QHBoxLayout *row, const QList<QWidget *> &widgets, bool forceShow)
{
    int width = 10;
    for (QWidget *widget : widgets) {
        if (widget == nullptr)
            continue;
        // Read before addWidget, which may hide the widget. isHidden, unlike isVisible, doesn't
        // report a button as hidden merely because the pop-up is closed.
        const bool shown = forceShow || !widget->isHidden();
        row->addWidget(widget);
        // Taking a widget into the layout reparents it, which hides it.
        widget->setVisible(shown);
        // Hidden buttons count too: three 24 wide give 10 + 3 * 28 = 94.
        width += widget->width() + 4;
    }
    return width;
}

} // namespace

Widget_Video_Controlbar_Menu::Widget_Video_Controlbar_Menu(QWidget *parent,
                                                           const QList<QWidget *> &firstRow,
                                                           const QList<QWidget *> &secondRow)
    : QFrame(parent, Qt::Popup), m_firstRow(firstRow), m_secondRow(secondRow)
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(0);
    m_firstLayout = new QHBoxLayout;
    m_firstLayout->setContentsMargins(0, 0, 0, 0);
    m_firstLayout->setSpacing(0);
    m_secondLayout = new QHBoxLayout;
    m_secondLayout->setContentsMargins(0, 0, 0, 0);
    m_secondLayout->setSpacing(0);
    rows->addLayout(m_firstLayout);
    rows->addLayout(m_secondLayout);
    // Must come last, since it uses both row layouts.
    rebuild();
}

void Widget_Video_Controlbar_Menu::setButtons(const QList<QWidget *> &firstRow,
                                              const QList<QWidget *> &secondRow)
{
    m_firstRow = firstRow;
    m_secondRow = secondRow;
    rebuild();
}

void Widget_Video_Controlbar_Menu::rebuild()
{
    emptyRow(m_firstLayout);
    emptyRow(m_secondLayout);
    const int firstWidth = fillRow(m_firstLayout, m_firstRow, false);
    const int secondWidth = fillRow(m_secondLayout, m_secondRow, true);
    const bool any = !m_firstRow.isEmpty() || !m_secondRow.isEmpty();
    setFixedHeight(any ? 30 : 0);
    setFixedWidth(qMax(firstWidth, secondWidth));
}
