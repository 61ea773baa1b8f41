/*
 * Translates the numeric codes of the alarm, operation and system logs into display texts.
 * Constant tables pair each code with a UI text id; the constructor resolves the ids through
 * LanguageTable into the public lists and the private hashes, and the lookups then only read those
 * hashes. The language must therefore be loaded before the first instance() call, and a later
 * change of language does not reach the texts. Operation texts are stored under a key packed from
 * two codes, which filling and lookup must build the same way.
 */
#include "services/ktlogtypeinfo.h"

#include "core/languagetable.h"
#include "storage/localconfig.h"

namespace {

struct LogTypeRow
{
    int type;
    int textId; // 0: no text
};

// Type lists in the order the log page shows them.
const LogTypeRow alarmTypeList[] = {{KTLogTypeInfo::allAlarmTypes, 729}, {3, 731}, {4, 732}, {5, 733}, {6, 257},
                                    {8, 186}, {9, 120}, {10, 250}, {11, 734}, {12, 179}, {13, 83}, {14, 688},
                                    {15, 1243}};
// Device log alarms, listed only when the brand offers them.
const LogTypeRow extendedAlarmTypeList[] = {{16, 1251}, {17, 1252}, {18, 1254}, {19, 1253}};
const LogTypeRow operationTypeList[] = {{KTLogTypeInfo::allOperationTypes, 729}, {1, 919}, {2, 738}, {3, 739},
                                        {4, 740}, {5, 741}, {6, 689}, {7, 742}, {8, 216}, {9, 743}};
// The lists supply the choices, while the tables below supply the texts of stored rows. A new code
// needs a row in both, or its entries show without a type text.
const LogTypeRow systemTypeList[] = {{KTLogTypeInfo::allSystemTypes, 729}, {1, 713}, {2, 714}, {3, 715},
                                     {4, 935}, {5, 744}, {6, 745}, {7, 654}};

// Alarm log: type, type text, description text.
struct AlarmTextRow
{
    int type;
    int typeText;
    int description;
};
// Type 3 shows text 731 as its type and 685 as its description. Type 15 has no description, so
// only a stored comment can give it one. Types 16 to 19 are resolved even when they are not
// listed, so stored rows of those types keep their texts.
const AlarmTextRow alarmTexts[] = {{3, 731, 685},   {4, 732, 686},   {5, 733, 687},   {6, 257, 257},
                                   {8, 186, 186},   {9, 120, 120},   {10, 250, 250},  {11, 734, 734},
                                   {12, 179, 179},  {13, 83, 83},    {14, 688, 688},  {15, 1243, 0},
                                   {16, 1251, 1251}, {17, 1252, 1252}, {18, 1254, 1254}, {19, 1253, 1253}};
// System log: kind, type text, text after "<user>: ".
const AlarmTextRow systemTexts[] = {{1, 713, 973}, {2, 714, 716}, {3, 715, 715}, {4, 935, 935},
                                    {5, 744, 708}, {6, 745, 709}, {7, 654, 0}};
// Operation log: main type and its text; main types 10 to 12 come only from
// older rows.
const LogTypeRow operationTypeTexts[] = {{1, 919}, {2, 738}, {3, 739}, {4, 740},  {5, 741},  {6, 689},
                                         {7, 742}, {8, 216}, {9, 743}, {10, 744}, {11, 745}, {12, 654}};

// The highest sub type that fits a key's 16 slots is set aside as the wildcard, leaving 0 to 14
// for real ones.
constexpr int anySubType = 15;
int operationKey(int mainType, int subType)
{
    // Main type 5 with sub type 3 gives 83, and main type 7 with the wildcard gives 127. A sub
    // type of 16 or more would run into the next main type: 3 and 16 give 64, the same key as 4
    // and 0.
    return mainType * 16 + subType;
}

// Operation log: main type, sub type (anySubType for any), UI text.
struct OperationTextRow
{
    int mainType;
    int subType;
    int textId;
};
// Each pair may appear only once, since a later insert with the same key replaces the earlier
// text.
const OperationTextRow operationTexts[] = {
    {1, 0, 690},  {1, 1, 691},  {1, 2, 692},  {3, 0, 699},  {3, 1, 700},  {3, 2, 701},          {4, anySubType, 707},
    {5, 3, 696},  {5, 4, 697},  {6, 5, 698},  {7, anySubType, 702},        {8, 3, 703},          {8, 4, 704},
    {9, 3, 705},  {9, 4, 706},  {10, anySubType, 708},                     {11, anySubType, 709}, {12, 0, 710},
    {12, 1, 711}, {12, 2, 712}};

QString logTypeUiText(int id)
{
    return id > 0 ? LanguageTable::text(id) : QString();
}

// Taking the array by reference keeps its length, so one function serves tables of different
// sizes.
template<typename Rows>
void appendItems(QList<LogTypeItem> &list, const Rows &rows)
{
    for (const LogTypeRow &row : rows)
        list.append(LogTypeItem{row.type, logTypeUiText(row.textId)});
}

} // namespace

KTLogTypeInfo::KTLogTypeInfo(bool extendedAlarmTypes, QObject *parent)
    : QObject(parent)
{
    appendItems(alarmTypes, alarmTypeList);
    // The extra types go behind the standard ones, making 17 elements instead of 13 and leaving
    // "all types" first.
    if (extendedAlarmTypes)
        appendItems(alarmTypes, extendedAlarmTypeList);
    appendItems(operationTypes, operationTypeList);
    appendItems(systemTypes, systemTypeList);

    for (const AlarmTextRow &row : alarmTexts) {
        m_alarmTypeTexts.insert(row.type, logTypeUiText(row.typeText));
        m_alarmDescriptions.insert(row.type, logTypeUiText(row.description));
    }
    for (const AlarmTextRow &row : systemTexts) {
        m_systemTypeTexts.insert(row.type, logTypeUiText(row.typeText));
        m_systemTexts.insert(row.type, logTypeUiText(row.description));
    }
    for (const LogTypeRow &row : operationTypeTexts)
        m_operationTypeTexts.insert(row.type, logTypeUiText(row.textId));
    for (const OperationTextRow &row : operationTexts)
        m_operationTexts.insert(operationKey(row.mainType, row.subType), logTypeUiText(row.textId));
    // Group entries have fixed texts.
    m_operationTexts.insert(operationKey(2, 0), QStringLiteral("Add group"));
    m_operationTexts.insert(operationKey(2, 1), QStringLiteral("Delete group"));
    m_operationTexts.insert(operationKey(2, 2), QStringLiteral("Modify group"));
}

KTLogTypeInfo *KTLogTypeInfo::instance()
{
    // Built on the first call and never deleted, so pointers held by search tasks stay valid. The
    // setting is read just that once.
    static KTLogTypeInfo *info = new KTLogTypeInfo(LocalConfig::instance()->extendedAlarmTypes != 0);
    return info;
}

QString KTLogTypeInfo::alarmTypeText(int type) const
{
    // value() returns an empty text for an unknown code and, unlike operator[], inserts nothing.
    return m_alarmTypeTexts.value(type);
}

QString KTLogTypeInfo::alarmDescription(int type, const QString &comment) const
{
    return comment.isEmpty() ? m_alarmDescriptions.value(type) : comment;
}

QString KTLogTypeInfo::operationTypeText(int mainType) const
{
    return m_operationTypeTexts.value(mainType);
}

QString KTLogTypeInfo::operationText(int mainType, int subType, const QString &deviceName) const
{
    if (mainType == 1) {
        const auto found = m_operationTexts.constFind(operationKey(mainType, subType));
        // An unknown sub type gives an empty text, not a bare device name. The range test matters
        // too: sub type 16 would make key 32, which is "Add group".
        return subType >= 0 && subType <= 2 && found != m_operationTexts.constEnd() ? *found + deviceName : QString();
    }
    // The sub type is ignored here, and the name is joined on without a separator.
    if (mainType == 4)
        return m_operationTexts.value(operationKey(4, anySubType)) + deviceName;
    if (mainType == 7 || mainType == 10 || mainType == 11)
        return m_operationTexts.value(operationKey(mainType, anySubType));
    // Keeps the key within its main type: 5 with 21 would give 101, the key of 6 with 5.
    if (subType < 0 || subType >= anySubType)
        return QString();
    return m_operationTexts.value(operationKey(mainType, subType));
}

QString KTLogTypeInfo::systemTypeText(int kind) const
{
    return m_systemTypeTexts.value(kind);
}

QString KTLogTypeInfo::systemDescription(int kind, const QString &userName, const QString &comment) const
{
    if (!comment.isEmpty())
        return comment;
    // Kind 7 has no text of its own, so without a comment just the user name and the colon remain.
    return userName + QStringLiteral(": ") + m_systemTexts.value(kind);
}
