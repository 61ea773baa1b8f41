#pragma once

#include <QEvent>
#include <QString>

// Completion report of a database task, posted to the object that asked for the
// work. The event type says which table reports, kind which operation finished.
class QDataBaseEvent : public QEvent
{
public:
    // Event types of the core tables' completions; the layers that only receive
    // them compare against these without naming the table.
    enum TableEvent { DeviceTable = 1030, GroupTable = 1031, GroupChannelTable = 1032 };

    QDataBaseEvent(int type, int kind, int ok, void *data = nullptr);
    QDataBaseEvent(int type, int kind, int ok, const QString &text, void *data = nullptr);

    int eventType() const { return static_cast<int>(type()); }
    int kind() const { return m_kind; }
    int ok() const { return m_ok; }
    QString text() const { return m_text; }
    void *data() const { return m_data; }

private:
    int m_kind = 0;
    int m_ok = 0;
    QString m_text;
    void *m_data = nullptr;
};
