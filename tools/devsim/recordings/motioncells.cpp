#include "motioncells.h"

#include <QJsonArray>

#include <algorithm>

namespace motioncells {

namespace {

constexpr double kLargestWord = 4294967295.0;

bool wordOf(const QJsonValue &value, quint32 &word)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    if (number < 0 || number > kLargestWord || number != double(quint32(number)))
        return false;
    word = quint32(number);
    return true;
}

} // namespace

bool parse(const QJsonValue &value, QVector<quint32> &cells, QString &error)
{
    cells.clear();
    if (value.isUndefined())
        return true;
    const QJsonArray words = value.toArray();
    if (!value.isArray() || words.isEmpty() || words.size() > kWords) {
        error = QStringLiteral("a span's \"motion_cells\" must hold 1 to %1 row words").arg(kWords);
        return false;
    }
    for (const QJsonValue &entry : words) {
        quint32 word = 0;
        if (!wordOf(entry, word)) {
            cells.clear();
            error = QStringLiteral("a span's \"motion_cells\" words must be whole numbers 0 to 4294967295");
            return false;
        }
        cells.append(word);
    }
    return true;
}

bool regionOfSearch(const QJsonObject &request, QVector<quint32> &region)
{
    region.clear();
    if (request.value(QLatin1String("smart")).toInt(0) != 1)
        return false;
    const QJsonValue given = request.value(QLatin1String("smart_region"));
    const QJsonArray words = given.toArray();
    for (int i = 0; i < std::min(kWords, int(words.size())); ++i) {
        quint32 word = 0;
        region.append(wordOf(words.at(i), word) ? word : 0);
    }
    if (!given.isArray() || words.isEmpty())
        region = QVector<quint32>(kWords, quint32(kLargestWord));
    return true;
}

bool meets(const QVector<quint32> &cells, const QVector<quint32> &region)
{
    const int common = std::min(cells.size(), region.size());
    for (int i = 0; i < common; ++i) {
        if ((cells.at(i) & region.at(i)) != 0)
            return true;
    }
    return false;
}

} // namespace motioncells
