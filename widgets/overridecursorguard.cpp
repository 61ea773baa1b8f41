#include "widgets/overridecursorguard.h"

#include <QGuiApplication>

OverrideCursorGuard::~OverrideCursorGuard()
{
    release();
}

void OverrideCursorGuard::set(const QCursor &cursor)
{
    // Someone popped our entry from under us (a foreign restore): push anew
    // rather than change an entry that is not ours.
    if (m_held && QGuiApplication::overrideCursor() == nullptr)
        m_held = false;
    if (m_held) {
        QGuiApplication::changeOverrideCursor(cursor);
        return;
    }
    QGuiApplication::setOverrideCursor(cursor);
    m_held = true;
}

void OverrideCursorGuard::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}
