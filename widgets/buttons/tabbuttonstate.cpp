#include "widgets/buttons/tabbuttonstate.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QWidget>

#include <utility>

TabButtonState::TabButtonState(QWidget *button, QLabel *caption)
    : m_button(button)
    , m_caption(caption)
{
}

void TabButtonState::setName(const QString &name)
{
    m_name = name;
    m_caption->setText(name);
}

void TabButtonState::showCount(int total)
{
    // A hidden tab keeps what it shows.
    if (m_button->isHidden())
        return;
    m_caption->setText(QStringLiteral("%1[%2]").arg(m_name).arg(total));
}

void TabButtonState::showSelected(bool selected, bool force, const QString &captionStyle)
{
    if (m_button->property("selected").toBool() == selected && !force)
        return;
    m_button->setProperty("selected", selected);
    m_caption->setStyleSheet(captionStyle);
    restyle(m_button);
}

bool TabButtonState::press(const QMouseEvent *event, bool *armed)
{
    if (event->button() != Qt::LeftButton || m_button->property("pressed").toBool())
        return false;
    *armed = true;
    setLook(m_button, "pressed", true);
    return true;
}

bool TabButtonState::release(const QMouseEvent *event, bool *armed, const std::function<void()> &baseHandler)
{
    // The button holds the mouse from the press on, so a release outside it
    // still completes the click.
    if (event->button() != Qt::LeftButton || !m_button->property("pressed").toBool())
        return false;
    setLook(m_button, "pressed", false);
    baseHandler();
    return std::exchange(*armed, false);
}

void TabButtonState::setLook(QWidget *button, const char *property, bool on)
{
    button->setProperty(property, on);
    restyle(button);
}

void TabButtonState::restyle(QWidget *button)
{
    // The style sheet picks its rules when a widget is polished; a changed
    // property takes effect only after polishing again.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->repaint();
}
