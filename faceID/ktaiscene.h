#pragma once

#include <QWidget>

// The occupancy scene window.
class ktAIScene : public QWidget
{
    Q_OBJECT
public:
    explicit ktAIScene(QWidget *parent = nullptr);

    void setWidgetVisible(bool visible);
    bool isWidgetVisible() const { return m_widgetVisible; }

public slots:
    void windowBaseMoveRes();

private:
    bool m_widgetVisible = false;
};
