#include "ai/library/ktclearlineedit.h"

#include "core/skinresource.h"

#include <QAction>
#include <QIcon>

ktClearLineEdit::ktClearLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    clearAction = new QAction(this);
    clearAction->setIcon(QIcon(skinSvgPath(QStringLiteral("faceID/close"))));
    addAction(clearAction, QLineEdit::TrailingPosition);
    clearAction->setVisible(false);
    connect(clearAction, &QAction::triggered, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &ktClearLineEdit::onTextChanged);
}

void ktClearLineEdit::onTextChanged(const QString &text)
{
    if (text.isEmpty()) {
        clearAction->setVisible(false);
        m_textEmpty = true;
        return;
    }
    // The first text after construction is the owner filling the field, not
    // the user typing: no button yet.
    if (m_skipNextShow)
        m_skipNextShow = false;
    else
        clearAction->setVisible(true);
    m_textEmpty = false;
}

void ktClearLineEdit::enterEvent(QEvent *event)
{
    if (!m_textEmpty)
        clearAction->setVisible(true);
    QLineEdit::enterEvent(event);
}

void ktClearLineEdit::leaveEvent(QEvent *event)
{
    clearAction->setVisible(false);
    QLineEdit::leaveEvent(event);
}
