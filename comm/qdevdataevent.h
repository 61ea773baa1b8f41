#pragma once

#include <QEvent>
#include <QString>

// A device result posted to its receiver on the GUI thread; the event type is
// the operation code. Every text or byte argument is copied at construction
// (texts bounded to 4 MiB) into a buffer followed by two zero bytes, so the
// SDK's buffers may be reused as soon as the event is posted.
class QDevDataEvent : public QEvent
{
public:
    static constexpr int MaxTextBytes = 4 * 1024 * 1024;

    // coded reply: a message id, a result code and a reply text
    QDevDataEvent(int type, int msgId, int result, const char *text, void *user);
    // named bytes: a name and a copy of length bytes
    QDevDataEvent(int type, const char *name, const void *bytes, int length, void *user);
    // named text: a name and a copy of a text
    QDevDataEvent(int type, const char *name, const char *text, void *user);
    // bytes
    QDevDataEvent(int type, const void *bytes, int length, void *user);
    // text
    QDevDataEvent(int type, const char *text, void *user);
    ~QDevDataEvent() override;

    QDevDataEvent(const QDevDataEvent &) = delete;
    QDevDataEvent &operator=(const QDevDataEvent &) = delete;

    const char *data() const { return m_data; }
    int length() const { return m_length; }
    QString text() const { return m_text; }
    void *user() const { return m_user; }
    int msgId() const { return m_msgId; }
    int result() const { return m_result; }

private:
    void copyText(const char *text);
    void copyBytes(const void *bytes, int length);

    char *m_data = nullptr;
    QString m_text;
    void *m_user = nullptr;
    int m_length = 0;
    int m_msgId = 0;
    int m_result = -1;
};
