#include "comm/qalaramevent.h"

#include <algorithm>
#include <cstring>
#include <new>

QAlaramEvent::QAlaramEvent(int type, int alarmCode, const void *bytes, int length, void *source)
    : QEvent(QEvent::Type(type)), m_alarmCode(alarmCode), m_source(source)
{
    // A record without bytes, or with a length at or below zero, carries no data.
    if (!bytes || length <= 0)
        return;
    const int copied = std::min(length, MaxDataBytes);
    m_data = new char[size_t(copied) + 2]();
    std::memcpy(m_data, bytes, size_t(copied));
    m_length = copied;
}

QAlaramEvent::~QAlaramEvent()
{
    delete[] m_data;
}
