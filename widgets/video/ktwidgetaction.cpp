/*
 * Puts the row widget into the menu as the action's default widget and passes its click on as the
 * action's own triggered().
 */
#include "widgets/video/ktwidgetaction.h"

#include "widgets/video/ktwidgetactionwidget.h"

#include <QLabel>
#include <QPushButton>

KTWidgetAction::KTWidgetAction(QObject *parent) : QWidgetAction(parent), m_widget(new KTWidgetActionWidget)
{
    setDefaultWidget(m_widget);
    connect(m_widget, &KTWidgetActionWidget::triggered, this, [this] { emit triggered(); });
}

void KTWidgetAction::fitToWidget(QSize size)
{
    const int h = size.height();
    QPushButton *button = m_widget->iconButton();
    button->setIconSize(QSize(h, h));
    button->setFixedSize(h, h);
    // A size of 200 x 30 gives a 30 x 30 button and a 170 x 30 label; the row's layout spacing is
    // not subtracted.
    m_widget->textLabel()->setFixedSize(size.width() - button->width(), h);
}

void KTWidgetAction::setIcon(const QIcon &icon)
{
    m_widget->iconButton()->setIcon(icon);
}

void KTWidgetAction::setText(const QString &text)
{
    m_widget->textLabel()->setText(text);
}
