#pragma once

#include <QList>
#include <QObject>
#include <QString>

class KTView;

// A tour plan: a named, ordered list of saved views.
class KTCruisePlan : public QObject
{
    Q_OBJECT
public:
    explicit KTCruisePlan(QObject *parent = nullptr);

    bool bDefault = false;
    qint64 ID = 0;
    QString Name;
    // The plan's tasks in tour order; the plan owns them.
    QList<KTView *> views;
};
