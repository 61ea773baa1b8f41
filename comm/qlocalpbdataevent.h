#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

// A result of the local record index (events 1047, 1048): two values and the
// object that produced them. Owns nothing.
class QLocalPbDataEvent : public QEvent
{
public:
    QLocalPbDataEvent(int type, qint64 value1, qint64 value2, QObject *source);

    QObject *source() const { return m_source; }
    qint64 value1() const { return m_value1; }
    qint64 value2() const { return m_value2; }

private:
    QObject *m_source = nullptr;
    qint64 m_value1 = 0;
    qint64 m_value2 = 0;
};
