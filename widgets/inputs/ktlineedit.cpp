#include "widgets/inputs/ktlineedit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

ktLineEdit::ktLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAcceptDrops(false);
    // The context menu would offer paste and select-all.
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::textChanged, this, &ktLineEdit::limitText);
}

void ktLineEdit::setPwdMaxLength(int length)
{
    pwdMaxLength = length;
}

void ktLineEdit::limitText(const QString &text)
{
    if (text.length() > pwdMaxLength) {
        // Cut in one step; the change raises textChanged again, which reports it.
        setText(text.left(pwdMaxLength));
        return;
    }
    emit pwdChanged(text);
}

void ktLineEdit::mousePressEvent(QMouseEvent *event)
{
    setCursorPosition(cursorPositionAt(event->pos()));
    event->accept();
}

void ktLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void ktLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ktLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ktLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

void ktLineEdit::dropEvent(QDropEvent *event)
{
    event->ignore();
}

void ktLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    // Cursor keys move without ever selecting, whatever the modifiers.
    switch (event->key()) {
    case Qt::Key_Home:
        setCursorPosition(0);
        break;
    case Qt::Key_End:
        setCursorPosition(text().length());
        break;
    case Qt::Key_Left:
        setCursorPosition(cursorPosition() - 1);
        break;
    case Qt::Key_Right:
        setCursorPosition(cursorPosition() + 1);
        break;
    default:
        QLineEdit::keyPressEvent(event);
        // Whatever selecting shortcut the platform binds, nothing stays selected.
        if (hasSelectedText())
            deselect();
        return;
    }
    event->accept();
}
