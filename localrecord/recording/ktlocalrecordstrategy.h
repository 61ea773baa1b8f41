#pragma once

#include "model/ktlocalrecordplan.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QDateTime;

// What the recorder's worker needs of a strategy, as a copy: it reads it while
// the strategy editor may change the strategy itself on the GUI thread.
struct KTLocalRecordStrategyValues
{
    bool found = false;
    qulonglong ID = 0;
    int LocalRecordStreamType = 1;
    int RecordType = 0;
    int switchFileTime = 30;
    // 336 cells, empty when not found.
    QByteArray plans;

    // Normal recording (RecordType 0) with bit 0 of the moment's cell set; a
    // strategy not found never records.
    bool recordsAt(const QDateTime &moment) const;
};

// A named weekly recording plan: 7 days (row 0 Sunday ... 6 Saturday) of 48
// half hours, one flag byte per half hour (bit 0 normal recording, bit 1 the
// alarm kind the editor paints), with the stream to record and the minutes
// after which the recorder starts a new file.
class KTLocalRecordStrategy : public QObject
{
    Q_OBJECT
public:
    static constexpr int Days = 7;
    static constexpr int CellsPerDay = 48;
    static constexpr int PlanSize = Days * CellsPerDay;
    // The editor keeps at most this many strategies.
    static constexpr int MaxStrategies = 10;

    explicit KTLocalRecordStrategy(QObject *parent = nullptr);
    ~KTLocalRecordStrategy() override;
    KTLocalRecordStrategy(const KTLocalRecordStrategy &) = delete;
    KTLocalRecordStrategy &operator=(const KTLocalRecordStrategy &) = delete;

    qulonglong ID = 0;
    QString Name;
    int LocalRecordStreamType = 1;
    int RecordType = 0;
    int TemplateType = 0;
    int switchFileTime = 30;
    // PlanSize bytes, owned.
    quint8 *plans = nullptr;

    KTLocalRecordStrategyValues values() const;
    bool recordsAt(const QDateTime &moment) const;

    // Index into plans of the half hour that holds the moment: day row * 48 +
    // hour * 2 + (minute >= 30).
    static int planCellIndex(const QDateTime &moment);
    // One day row as stored: every cell in decimal followed by ",".
    static QString planRowText(const quint8 *row);
    // A stored day row into row (48 cells): missing cells stay 0, cells past
    // the 48th are ignored, a value that is no number reads as 0.
    static void readPlanRow(const QString &text, quint8 *row);

    // Names are a word, "-" and a number. The word is shown in the current
    // language: a stored name becomes word + the rest from its last "-"; one
    // without "-" is shown as stored.
    static QString shownName(const QString &stored, const QString &word);
    // The number after the last "-"; 0 without "-" or without a number.
    static int nameNumber(const QString &name);
    // The name of a new strategy: pattern (a text with one place marker) with
    // "-" and one more than the highest number of names.
    static QString newStrategyName(const QStringList &names, const QString &pattern);
};
