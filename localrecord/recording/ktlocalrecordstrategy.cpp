/*
 * Answers whether a weekly plan records at a moment, and turns plan rows and strategy names into
 * text and back. The live strategy and the copy made by values() share one rule, recordsIn, so
 * both give the same answer for the same data.
 */
#include "localrecord/recording/ktlocalrecordstrategy.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace LocalRecordStrategyRules {

bool recordsIn(int recordType, const quint8 *plans, int size, const QDateTime &moment)
{
    // An invalid moment must stop here: its weekday 0 would pass for Sunday and its hour is -1.
    if (recordType != 0 || plans == nullptr || size < KTLocalRecordStrategy::PlanSize || !moment.isValid())
        return false;
    // Only bit 0 decides: a cell of 3 records, a cell of 2 does not.
    return (plans[KTLocalRecordStrategy::planCellIndex(moment)] & 0x01) != 0;
}

} // namespace LocalRecordStrategyRules

bool KTLocalRecordStrategyValues::recordsAt(const QDateTime &moment) const
{
    return found
        && LocalRecordStrategyRules::recordsIn(RecordType, reinterpret_cast<const quint8 *>(plans.constData()),
                                               plans.size(), moment);
}

KTLocalRecordStrategy::KTLocalRecordStrategy(QObject *parent)
    : QObject(parent)
    , plans(new quint8[PlanSize])
{
    // new[] leaves the bytes undefined; zeroed, a fresh plan records nothing.
    std::memset(plans, 0, PlanSize);
}

KTLocalRecordStrategy::~KTLocalRecordStrategy()
{
    delete[] plans;
}

KTLocalRecordStrategyValues KTLocalRecordStrategy::values() const
{
    KTLocalRecordStrategyValues v;
    v.found = true;
    v.ID = ID;
    v.LocalRecordStreamType = LocalRecordStreamType;
    v.RecordType = RecordType;
    v.switchFileTime = switchFileTime;
    // This QByteArray constructor copies the bytes, so later edits of the plan do not reach the
    // copy.
    v.plans = QByteArray(reinterpret_cast<const char *>(plans), PlanSize);
    return v;
}

bool KTLocalRecordStrategy::recordsAt(const QDateTime &moment) const
{
    return LocalRecordStrategyRules::recordsIn(RecordType, plans, PlanSize, moment);
}

int KTLocalRecordStrategy::planCellIndex(const QDateTime &moment)
{
    // Qt counts Monday 1 ... Sunday 7; the plan's rows start on Sunday.
    const int row = moment.date().dayOfWeek() % Days;
    const QTime time = moment.time();
    // Wednesday 14:45 gives 3 * 48 + 28 + 1 = 173; the last cell, Saturday 23:30, is 335.
    return row * CellsPerDay + time.hour() * 2 + (time.minute() >= 30 ? 1 : 0);
}

QString KTLocalRecordStrategy::planRowText(const quint8 *row)
{
    QString text;
    // A cell takes at most four characters, three digits and the comma.
    text.reserve(CellsPerDay * 4);
    for (int cell = 0; cell < CellsPerDay; ++cell) {
        text += QString::number(row[cell]);
        text += QLatin1Char(',');
    }
    return text;
}

void KTLocalRecordStrategy::readPlanRow(const QString &text, quint8 *row)
{
    std::memset(row, 0, CellsPerDay);
    const QStringList values = text.split(QLatin1Char(','));
    // Text from planRowText ends in a comma and splits into 49 parts; the limit drops the empty
    // last one.
    const int count = std::min<int>(values.size(), CellsPerDay);
    for (int cell = 0; cell < count; ++cell) {
        bool ok = false;
        const ushort value = values.at(cell).toUShort(&ok);
        // Keeps the low byte, so 258 reads as 2; "-1" or 70000 does not fit a ushort and reads as
        // 0.
        row[cell] = ok ? quint8(value & 0xff) : 0;
    }
}

QString KTLocalRecordStrategy::shownName(const QString &stored, const QString &word)
{
    const int dash = stored.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return stored;
    // The dash stays with the number: "Plan-A-3" shown with the word "Weekly" becomes "Weekly-3".
    return word + stored.mid(dash);
}

int KTLocalRecordStrategy::nameNumber(const QString &name)
{
    const int dash = name.lastIndexOf(QLatin1Char('-'));
    if (dash < 0)
        return 0;
    bool ok = false;
    const int number = name.mid(dash + 1).trimmed().toInt(&ok);
    return ok ? number : 0;
}

QString KTLocalRecordStrategy::newStrategyName(const QStringList &names, const QString &pattern)
{
    // Starting at 0 makes the first name end in "-1". Gaps are not refilled: numbers 2 and 7 lead
    // to "-8".
    int highest = 0;
    for (const QString &name : names)
        highest = std::max(highest, nameNumber(name));
    return pattern.arg(QStringLiteral("-") + QString::number(highest + 1));
}
