#include "comm/qpicdataevent.h"

#include <cstring>
#include <new>

QPicDataEvent::QPicDataEvent(int type, const void *bytes, int length, void *user, void *context)
    : QEvent(QEvent::Type(type)), m_context(context), m_user(user)
{
    if (!bytes || length <= 0)
        return;
    m_length = length;
    // A picture that cannot be copied leaves data null; receivers check it.
    m_data = new (std::nothrow) char[size_t(length)];
    if (m_data)
        std::memcpy(m_data, bytes, size_t(length));
}

QPicDataEvent::~QPicDataEvent()
{
    delete[] m_data;
}
