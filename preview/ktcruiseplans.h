#pragma once

#include <QObject>

// The view cruise plans and saved views.
class KTCruisePlans : public QObject
{
    Q_OBJECT
public:
    explicit KTCruisePlans(QObject *parent = nullptr);
    ~KTCruisePlans() override;
};
