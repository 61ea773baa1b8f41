#include "settings/configpagerules.h"

#include "settings/hotkeynames.h"

#include <QMap>

namespace ConfigPageRulesLocal {

struct LanguageBit
{
    int textId;
    const char *code;
};

// Bit n of the mask is entry n; bits 21 to 31 have no entry.
const LanguageBit languageBits[] = {
    {330, "ENU"}, {326, "CHS"}, {351, "RUS"}, {333, "DEU"}, {353, "UKA"}, {354, "ITA"},
    {334, "ELL"}, {339, "PLK"}, {332, "FRA"}, {341, "ESN"}, {339, "ENU"}, {355, "KOR"},
    {350, "TUR"}, {356, "PTB"}, {340, "PTG"}, {349, "HOL"}, {327, "CHT"}, {338, "JPN"},
    {345, "BRG"}, {336, "HUN"}, {346, "ARA"},
};
constexpr int languageBitCount = int(sizeof(languageBits) / sizeof(languageBits[0]));

// The bit number of a one-bit value, -1 for anything else.
int bitNumber(quint32 bit)
{
    if (bit == 0 || (bit & (bit - 1)) != 0)
        return -1;
    int n = 0;
    while ((bit >> n) != 1u)
        ++n;
    return n;
}

} // namespace ConfigPageRulesLocal

int languageNameTextId(quint32 bit)
{
    const int n = ConfigPageRulesLocal::bitNumber(bit);
    if (n < 0 || n >= ConfigPageRulesLocal::languageBitCount)
        return 0;
    return ConfigPageRulesLocal::languageBits[n].textId;
}

QString languageCode(quint32 bit)
{
    const int n = ConfigPageRulesLocal::bitNumber(bit);
    if (n < 0 || n >= ConfigPageRulesLocal::languageBitCount)
        return QStringLiteral("ENU");
    return QLatin1String(ConfigPageRulesLocal::languageBits[n].code);
}

QList<quint32> languageEntries(quint32 mask)
{
    QList<quint32> bits;
    for (int n = 0; n < 32; ++n) {
        if (mask & (1u << n))
            bits << (1u << n);
    }
    return bits;
}

int languageEntryIndex(quint32 mask, quint32 bit)
{
    const int index = languageEntries(mask).indexOf(bit);
    return index < 0 ? 0 : index;
}

QList<ConfigListEntry> recordTypeEntries(bool brand001, bool deviceLogin, bool lowTypeSeries,
                                         bool personModel)
{
    if (!brand001)
        return {{QStringLiteral("rf"), 0}, {QStringLiteral("AVI"), 1}, {QStringLiteral("mp4"), 2}};
    if (!deviceLogin)
        return {};
    if (lowTypeSeries || personModel)
        return {{QStringLiteral("LF"), 0}, {QStringLiteral("mp4"), 2}};
    return {{QStringLiteral("LF"), 0}, {QStringLiteral("AVI"), 1}, {QStringLiteral("mp4"), 2}};
}

QList<ConfigListEntry> recordSizeEntries(int recordType)
{
    QList<ConfigListEntry> entries{{QStringLiteral("1G"), 0}};
    if (recordType != 1)
        entries << ConfigListEntry{QStringLiteral("2G"), 1};
    return entries;
}

QList<ConfigListEntry> captureTypeEntries()
{
    return {{QStringLiteral("JPG"), 0}, {QStringLiteral("BMP"), 1}, {QStringLiteral("PNG"), 2}};
}

int captureTypeIndex(int stored)
{
    const int index = entryIndexOfValue(captureTypeEntries(), stored);
    return index < 0 ? 2 : index;
}

int entryIndexOfValue(const QList<ConfigListEntry> &entries, int value)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).value == value)
            return i;
    }
    return -1;
}

SoundRowsShown soundRowsShown(bool brand001, bool deviceLogin, bool ipcOrLowType, bool personModel)
{
    SoundRowsShown shown;
    if (!brand001 || !deviceLogin)
        return shown;
    if (ipcOrLowType)
        shown.videoException = false;
    if (personModel) {
        shown.alarmInput = false;
        shown.videoException = false;
        shown.personDetection = true;
    }
    return shown;
}

int freeSpaceValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

int freeSpaceTipTextId(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return 97;
    return value < minimumFreeSpaceMb ? 317 : 0;
}

QList<int> hotkeyConflicts(const QList<int> &keyIndexes)
{
    QMap<int, bool> usedTwice;
    for (int index : keyIndexes) {
        auto it = usedTwice.find(index);
        if (it == usedTwice.end())
            usedTwice.insert(index, false);
        else
            it.value() = true;
    }
    QList<int> conflicts;
    for (auto it = usedTwice.cbegin(); it != usedTwice.cend(); ++it) {
        if (it.value() && !hotkeyName(it.key()).isEmpty())
            conflicts << it.key();
    }
    return conflicts;
}
