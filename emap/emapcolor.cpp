#include "emap/emapcolor.h"

#include "core/languagetable.h"

namespace {

struct EmapColorEntry
{
    const char *name;
    int textId;
};

const EmapColorEntry emapColorEntries[EmapColorCount] = {
    {"red", 1208},    {"green", 1206}, {"gray", 1210}, {"black", 1212},
    {"yellow", 1209}, {"blue", 1211},  {"white", 1207},
};

} // namespace

QString emapColorName(int index)
{
    if (index < 0 || index >= EmapColorCount)
        return QString();
    return QLatin1String(emapColorEntries[index].name);
}

int emapColorTextId(int index)
{
    if (index < 0 || index >= EmapColorCount)
        return 0;
    return emapColorEntries[index].textId;
}

int emapColorIndex(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < EmapColorCount; ++i) {
        if (text.compare(QLatin1String(emapColorEntries[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < EmapColorCount; ++i) {
        const QString uiText = LanguageTable::text(emapColorEntries[i].textId);
        if (!uiText.isEmpty() && text.compare(uiText, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QColor emapPaintColor(const QString &stored)
{
    const int index = emapColorIndex(stored);
    QColor colour;
    colour.setNamedColor(index >= 0 ? emapColorName(index) : stored.trimmed());
    return colour;
}
