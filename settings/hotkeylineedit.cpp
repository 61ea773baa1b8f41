#include "settings/hotkeylineedit.h"

#include "settings/hotkeynames.h"

#include <QKeyEvent>

HotkeyLineEdit::HotkeyLineEdit(int row, QWidget *parent)
    : QLineEdit(parent)
    , m_row(row)
{
}

HotkeyLineEdit::~HotkeyLineEdit() = default;

void HotkeyLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Every press is taken here: the line edit's own handling would let the
    // operator type, delete or move the cursor.
    event->accept();
    const int index = hotkeyEditorIndex(event->key(), event->modifiers());
    if (index < 0)
        return;
    setText(hotkeyName(index));
    emit ModifyHot(m_row, index);
}
