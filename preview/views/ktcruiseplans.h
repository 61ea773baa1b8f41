#pragma once

#include <QList>
#include <QObject>
#include <QString>

class KTCruisePlan;

// The application's tour plans with their views and cells, loaded once after
// login; a fresh database gets the default plan.
class KTCruisePlans : public QObject
{
    Q_OBJECT
public:
    explicit KTCruisePlans(QObject *parent = nullptr);
    ~KTCruisePlans() override;

    // In ID order as loaded, later additions appended; owned here.
    QList<KTCruisePlan *> plans;

    // Stores a new plan (Name set, ID 0); on success takes it, appends it and
    // announces it (op 0). On failure the caller keeps the record.
    bool addPlan(KTCruisePlan *plan);
    // Stores the name the plan now holds and, when stored, announces it
    // (op 1). The caller puts the old name back when this fails.
    bool renamePlan(KTCruisePlan *plan);
    // Deletes the plan, its views and their cells and announces it (op 2).
    void deletePlan(qint64 planId);

signals:
    // op 0 added, 1 renamed, 2 deleted (name empty).
    void planOPReq(qlonglong id, QString name, int op);
};
