/*
 * Builds the list of bindable keys on first use and turns an index into a name or a key press into
 * an index.
 */
#include "settings/hotkeynames.h"

const QStringList &hotkeyNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (int n = 1; n <= 12; ++n)
            list << QStringLiteral("F%1").arg(n);
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            list << QStringLiteral("CTRL+") + QLatin1Char(letter);
        return list;
    }();
    return names;
}

QString hotkeyName(int index)
{
    return hotkeyNames().value(index);
}

int hotkeyEditorIndex(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+C gives 12 + 2 = 14, the place of CTRL+C in the list.
    if (key >= Qt::Key_A && key <= Qt::Key_Z && modifiers == Qt::ControlModifier)
        return 12 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return -1;
}
