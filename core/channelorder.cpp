#include "core/channelorder.h"

#include <algorithm>

namespace ChannelOrder {
namespace {

// The first run of decimal digits without its leading zeros; null when the
// name holds no digit.
QStringRef numberOf(const QString &name)
{
    int begin = 0;
    while (begin < name.size() && !name.at(begin).isDigit())
        ++begin;
    if (begin == name.size())
        return QStringRef();
    int end = begin;
    while (end < name.size() && name.at(end).isDigit())
        ++end;
    // "0" stays one digit long, "007" becomes "7".
    while (begin < end - 1 && name.at(begin) == QLatin1Char('0'))
        ++begin;
    return name.midRef(begin, end - begin);
}

// Digit runs of any length compare as numbers: the longer run is the larger.
int compareNumbers(const QStringRef &a, const QStringRef &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b, Qt::CaseSensitive);
}

} // namespace

bool channelNumberLess(const QString &a, const QString &b)
{
    const QStringRef first = numberOf(a);
    const QStringRef second = numberOf(b);
    if (first.isNull() != second.isNull())
        return !first.isNull();
    if (!first.isNull()) {
        const int order = compareNumbers(first, second);
        if (order != 0)
            return order < 0;
    }
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QStringList sorted(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), &channelNumberLess);
    return names;
}

} // namespace ChannelOrder
