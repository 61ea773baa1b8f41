/*
 * Lays out an icon button and a label in a row, reports a click on the button as triggered, and
 * restyles itself when the pointer enters or leaves. The "hover" property is the only record of
 * the pointer state, and both event handlers read it before they call setHover.
 */
#include "widgets/video/ktwidgetactionwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

KTWidgetActionWidget::KTWidgetActionWidget(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTWidgetActionWidget"));
    resize(240, 40);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pBtnIcon = new QPushButton(this);
    m_pBtnIcon->setObjectName(QStringLiteral("m_pBtnIcon"));
    m_pBtnIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnIcon->setIconSize(QSize(40, 40));
    layout->addWidget(m_pBtnIcon);

    m_pLabText = new QLabel(this);
    m_pLabText->setObjectName(QStringLiteral("m_pLabText"));
    layout->addWidget(m_pLabText);

    setProperty("hover", false);
    connect(m_pBtnIcon, &QPushButton::clicked, this, &KTWidgetActionWidget::triggered);
}

void KTWidgetActionWidget::enterEvent(QEvent *event)
{
    // A second enter without a leave between them ends here, so the costly restyle and repaint run
    // once per change.
    if (property("hover").toBool())
        return;
    setHover(true);
    QFrame::enterEvent(event);
}

void KTWidgetActionWidget::leaveEvent(QEvent *event)
{
    if (!property("hover").toBool())
        return;
    setHover(false);
    QFrame::leaveEvent(event);
}

void KTWidgetActionWidget::setHover(bool hover)
{
    setProperty("hover", hover);
    // The style sheet selects on the property: apply the rule of the new value.
    style()->unpolish(this);
    style()->polish(this);
    repaint();
}
