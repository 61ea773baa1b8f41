/*
 * Stacks a title widget over a content widget and signals when the mouse enters or leaves the
 * frame.
 */
#include "alarms/ktdockwidget.h"

#include <QVBoxLayout>

KtDockWidget::KtDockWidget(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

KtDockWidget::~KtDockWidget() = default;

void KtDockWidget::setTitleWidget(QWidget *widget)
{
    // The replaced widget is only taken out of the layout; it is neither deleted nor hidden here,
    // which is left to the caller.
    if (m_titleWidget)
        m_layout->removeWidget(m_titleWidget);
    m_titleWidget = widget;
    if (widget)
        m_layout->insertWidget(0, widget);
}

void KtDockWidget::setContentWidget(QWidget *widget)
{
    if (m_contentWidget)
        m_layout->removeWidget(m_contentWidget);
    m_contentWidget = widget;
    if (widget)
        m_layout->addWidget(widget);
}

void KtDockWidget::enterEvent(QEvent *event)
{
    // This raises the class's own signal and hides nothing: its name covers QWidget::hide() inside
    // this class.
    emit hide(false);
    QFrame::enterEvent(event);
}

void KtDockWidget::leaveEvent(QEvent *event)
{
    emit hide(true);
    QFrame::leaveEvent(event);
}

void KtDockWidget::resizeEvent(QResizeEvent *event)
{
    // Appending again keeps the status bar above the panel whatever moved them.
    if (m_titleWidget) {
        // The title has to be appended before the content, since the order of appending is the
        // order from top to bottom.
        m_layout->removeWidget(m_titleWidget);
        m_layout->addWidget(m_titleWidget);
    }
    if (m_contentWidget) {
        m_layout->removeWidget(m_contentWidget);
        m_layout->addWidget(m_contentWidget);
    }
    QFrame::resizeEvent(event);
}
