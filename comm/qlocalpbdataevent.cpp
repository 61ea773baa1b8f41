#include "comm/qlocalpbdataevent.h"

QLocalPbDataEvent::QLocalPbDataEvent(int type, qint64 value1, qint64 value2, QObject *source)
    : QEvent(QEvent::Type(type)), m_source(source), m_value1(value1), m_value2(value2)
{
}
