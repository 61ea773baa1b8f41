#pragma once

#include <QCursor>

// Holds at most one entry on the application's override-cursor stack. set()
// pushes the first time and changes that entry in place afterwards; release()
// pops it, so the cursor of whatever lies under the pointer comes back. The
// destructor releases. An owner that sets a cursor on every hover or refresh
// keeps the stack one deep instead of piling up entries that nobody pops.
//
// The entry is assumed to stay the top of the stack while held: an owner that
// lets someone else push over it should release first.
class OverrideCursorGuard
{
public:
    OverrideCursorGuard() = default;
    ~OverrideCursorGuard();

    OverrideCursorGuard(const OverrideCursorGuard &) = delete;
    OverrideCursorGuard &operator=(const OverrideCursorGuard &) = delete;

    void set(const QCursor &cursor);
    void release();
    bool isHeld() const { return m_held; }

private:
    bool m_held = false;
};

// A tool cursor from the skin's svg picture of that name, its hot spot in
// the middle; the cross when the skin has no such picture.
QCursor skinToolCursor(const QString &name);
