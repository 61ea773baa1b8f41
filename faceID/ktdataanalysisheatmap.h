#pragma once

#include <QWidget>

// A statistics page of the AI data analysis window.
class ktDataAnalysisHeatMap : public QWidget
{
    Q_OBJECT
public:
    explicit ktDataAnalysisHeatMap(QWidget *parent = nullptr);
    ~ktDataAnalysisHeatMap() override;

signals:
    // The window shows its shared wait while a device request is outstanding.
    void startWaitsig(QWidget *parent);
    void stopWaitsig();
};
