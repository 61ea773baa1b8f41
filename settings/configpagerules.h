#pragma once

#include <QList>
#include <QString>

// Rules of the local settings pages, apart from the widgets: the language
// list, the record and picture type lists, the free-space limit, the sound
// rows shown for a login device and the hot-key conflict test.

// The product model whose devices report person detection instead of alarm
// inputs and video exceptions (BRAND_001 builds).
inline constexpr char personDetectionProductModel[] = "N5104-PD";

// One entry of a settings list: its text and the value Save stores.
struct ConfigListEntry
{
    QString text;
    int value = 0;

    bool operator==(const ConfigListEntry &other) const
    {
        return text == other.text && value == other.value;
    }
};

// Language bits: one bit of a 32-bit mask per UI language.
// The UI text number naming the language of a bit (text 0 for unknown bits).
int languageNameTextId(quint32 bit);
// The three-letter code of a bit; "ENU" for bit 10 and every value not in the table.
QString languageCode(quint32 bit);
// The bits set in the mask, in ascending order: the entries of a language list.
QList<quint32> languageEntries(quint32 mask);
// The entry of the bit in the list made from the mask; 0 (the first) when the
// bit is not in the mask.
int languageEntryIndex(quint32 mask, quint32 bit);

// Record file type entries: "rf"/"AVI"/"mp4" outside BRAND_001; in a BRAND_001
// build in device-login mode "LF"/"mp4" for the low-type series and the person
// detection model, else "LF"/"AVI"/"mp4"; a BRAND_001 build outside
// device-login mode offers none.
QList<ConfigListEntry> recordTypeEntries(bool brand001, bool deviceLogin, bool lowTypeSeries,
                                         bool personModel);
// Record size entries for a record type: "1G", and "2G" unless the type is AVI (1).
QList<ConfigListEntry> recordSizeEntries(int recordType);
// Picture type entries "JPG", "BMP", "PNG".
QList<ConfigListEntry> captureTypeEntries();
// The entry of a stored picture type; "PNG" when none matches.
int captureTypeIndex(int stored);
// The entry whose value equals value, -1 when none does.
int entryIndexOfValue(const QList<ConfigListEntry> &entries, int value);

// Sound rows of the file page that a login device shows.
struct SoundRowsShown
{
    bool alarmInput = true;
    bool videoException = true;
    bool personDetection = false;
};
SoundRowsShown soundRowsShown(bool brand001, bool deviceLogin, bool ipcOrLowType,
                              bool personModel);

// Free space: the field's text as a decimal number, 0 when it is no number.
int freeSpaceValue(const QString &text);
// The smallest free-space limit Save accepts, in MB.
constexpr int minimumFreeSpaceMb = 500;
// The tooltip text number while typing: 0 (none) for a number of 500 or more,
// 317 for a smaller number, 97 for no number.
int freeSpaceTipTextId(const QString &text);

// Keys bound to more than one row, ascending; only indexes of the key list
// (0 to 37) count.
QList<int> hotkeyConflicts(const QList<int> &keyIndexes);
