#pragma once

#include <QEvent>

// An alarm record of a device of the maker, posted to the device's receiver
// (event 1007). The record's first bytes (at most 4 MiB) are copied into a
// buffer followed by two zero bytes; source is the device object.
class QAlaramEvent : public QEvent
{
public:
    static constexpr int MaxDataBytes = 4 * 1024 * 1024;

    QAlaramEvent(int type, int alarmCode, const void *bytes, int length, void *source);
    ~QAlaramEvent() override;

    QAlaramEvent(const QAlaramEvent &) = delete;
    QAlaramEvent &operator=(const QAlaramEvent &) = delete;

    int alarmCode() const { return m_alarmCode; }
    const char *data() const { return m_data; }
    int length() const { return m_length; }
    void *source() const { return m_source; }

private:
    int m_alarmCode = 0;
    char *m_data = nullptr;
    int m_length = 0;
    void *m_source = nullptr;
};
