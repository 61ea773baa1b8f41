#include "widgets/overridecursorguard.h"

#include "core/skinresource.h"

#include <QGuiApplication>
#include <QIcon>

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

QCursor skinToolCursor(const QString &name)
{
    const QString path = skinImagePath(name, true, QStringLiteral("svg"));
    if (path.isEmpty())
        return QCursor(Qt::CrossCursor);
    return QCursor(QIcon(path).pixmap(32, 32));
}
