/*
 * Carries a task's result through Qt's event queue; data is kept as a bare pointer that the event
 * does not delete.
 */
#include "storage/qdatabaseevent.h"

QDataBaseEvent::QDataBaseEvent(int type, int kind, int ok, void *data)
    : QEvent(static_cast<QEvent::Type>(type)), m_kind(kind), m_ok(ok), m_data(data)
{
}

QDataBaseEvent::QDataBaseEvent(int type, int kind, int ok, const QString &text, void *data)
    : QEvent(static_cast<QEvent::Type>(type)), m_kind(kind), m_ok(ok), m_text(text), m_data(data)
{
}
