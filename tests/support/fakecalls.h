#pragma once

// Reading a fake library's record of calls: each fake keeps its calls in
// order, each with the name of the function called.

#include <QByteArrayList>
#include <QVector>

namespace FakeCalls {

// The calls of function, in the order made.
template <typename Call>
QVector<Call> of(const QVector<Call> &calls, const char *function)
{
    QVector<Call> matching;
    for (const Call &call : calls) {
        if (call.function == function)
            matching.append(call);
    }
    return matching;
}

// The names of the functions called, in the order called.
template <typename Call>
QByteArrayList functionNames(const QVector<Call> &calls)
{
    QByteArrayList names;
    for (const Call &call : calls)
        names.append(call.function);
    return names;
}

} // namespace FakeCalls
