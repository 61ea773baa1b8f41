#pragma once

#include <QWidget>

// A statistics page of the AI data analysis window.
class ktDataAnalysisFace : public QWidget
{
    Q_OBJECT
public:
    explicit ktDataAnalysisFace(QWidget *parent = nullptr);
    ~ktDataAnalysisFace() override;

signals:
    // The window shows its shared wait while a device request is outstanding.
    void startWaitsig(QWidget *parent);
    void stopWaitsig();
};
