#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QSqlQuery;

// One manual attendance correction of a person (a leave of a type and
// sub-type over a time span).
struct FillCheckRecord
{
    int id = 0;
    int personId = 0;
    QString mainType;
    QString subType;
    QString startTime; // "yyyy-MM-dd hh:mm:ss"
    QString endTime;   // "yyyy-MM-dd hh:mm:ss"
    QString remark;
    int checkState = 0;
};

// The fill-check entries of the persons (TAttendanceFillCheck in "base").
// Carries no state: make one for each use.
class ktPersonelFillCheckTable : public QObject
{
    Q_OBJECT
public:
    explicit ktPersonelFillCheckTable(QObject *parent = nullptr);
    ~ktPersonelFillCheckTable() override;

    static void upgradeSchema(QSqlQuery *query);

    // Blocking: appends one new entry (the caller's) per stored row.
    void getFillCheckInfos(QList<FillCheckRecord *> *entries, int personId);
    // Blocking: inserts the entry; on success sets its id.
    void addFillCheckInfos(FillCheckRecord *entry);
    // Queued, on copies taken now: rewrites each entry's row in one transaction.
    void modifyFillCheckInfo(const QList<FillCheckRecord *> &entries);
    // Queued, on the ids taken now.
    void deleteFillCheckInfos(const QList<FillCheckRecord *> &entries);
};
