/*
 * Gives dialog contents a common base that carries the opener's data pointer and paints its own
 * styled background.
 */
#include "widgets/dialogs/widget_dialogbase.h"

#include <QPainter>
#include <QStyleOption>

Widget_DialogBase::Widget_DialogBase(QWidget *parent)
    : QWidget(parent)
{
}

Widget_DialogBase::Widget_DialogBase(void *data, QWidget *parent)
    : QWidget(parent)
    , data(data)
{
}

void Widget_DialogBase::contentHook()
{
}

void Widget_DialogBase::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    // The style needs the widget's current state, rectangle and palette to pick matching
    // style-sheet rules.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
