#pragma once

#include <QObject>

// Sends the AI JSON operations to devices and routes their replies and pushed reports.
class FaceOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit FaceOperateObj(QObject *parent = nullptr);
    ~FaceOperateObj() override;
};
