#include "comm/qdevdataevent.h"

#include <cstring>

QDevDataEvent::QDevDataEvent(int type, int msgId, int result, const char *text, void *user)
    : QEvent(QEvent::Type(type)), m_user(user), m_msgId(msgId), m_result(result)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const char *name, const void *bytes, int length, void *user)
    : QEvent(QEvent::Type(type)), m_text(QString::fromLatin1(name)), m_user(user)
{
    copyBytes(bytes, length);
}

QDevDataEvent::QDevDataEvent(int type, const char *name, const char *text, void *user)
    : QEvent(QEvent::Type(type)), m_text(QString::fromLatin1(name)), m_user(user)
{
    copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const void *bytes, int length, void *user)
    : QEvent(QEvent::Type(type)), m_user(user)
{
    copyBytes(bytes, length);
}

QDevDataEvent::QDevDataEvent(int type, const char *text, void *user)
    : QEvent(QEvent::Type(type)), m_user(user)
{
    copyText(text);
}

QDevDataEvent::~QDevDataEvent()
{
    delete[] m_data;
}

void QDevDataEvent::copyText(const char *text)
{
    if (!text)
        return;
    // Measured with a bound: a text without its terminator is cut at 4 MiB.
    const int length = int(::strnlen(text, MaxTextBytes));
    m_data = new char[size_t(length) + 2]();
    std::memcpy(m_data, text, size_t(length));
    m_length = length;
}

void QDevDataEvent::copyBytes(const void *bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    m_data = new char[size_t(length) + 2]();
    std::memcpy(m_data, bytes, size_t(length));
    m_length = length;
}
