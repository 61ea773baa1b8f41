#pragma once

#include <QWidget>

// A statistics page of the AI data analysis window.
class ktDataAnalysisHumanVehicle : public QWidget
{
    Q_OBJECT
public:
    explicit ktDataAnalysisHumanVehicle(QWidget *parent = nullptr);
    ~ktDataAnalysisHumanVehicle() override;

signals:
    // The window shows its shared wait while a device request is outstanding.
    void startWaitsig(QWidget *parent);
    void stopWaitsig();
};
