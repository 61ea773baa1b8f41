#pragma once

#include <QEvent>

// A copied picture (event 1037). context is the callback context the player
// handed over with the picture; its first field is the receiver.
class QPicDataEvent : public QEvent
{
public:
    QPicDataEvent(int type, const void *bytes, int length, void *user, void *context);
    ~QPicDataEvent() override;

    QPicDataEvent(const QPicDataEvent &) = delete;
    QPicDataEvent &operator=(const QPicDataEvent &) = delete;

    // Null when there were no bytes or the copy could not be allocated.
    const char *data() const { return m_data; }
    int length() const { return m_length; }
    void *context() const { return m_context; }
    void *user() const { return m_user; }
    // The picture's time stamp, where the poster has one.
    qint64 value() const { return m_value; }
    void setValue(qint64 value) { m_value = value; }

private:
    char *m_data = nullptr;
    int m_length = 0;
    void *m_context = nullptr;
    void *m_user = nullptr;
    qint64 m_value = 0;
};
