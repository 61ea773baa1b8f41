#pragma once

#include <QWidget>

// The plain surface the players draw video on. While the render flag is set
// a player owns the picture and the widget paints nothing of its own; Qt's
// paint engine stays in place so that frames handed to the GUI thread and
// grabs still paint.
class Widget_Video : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Video(QWidget *parent = nullptr);

    // Set through setVideoWidgetRender while a player draws into the widget.
    bool isRendering() const { return m_render; }
    void setRendering(bool on) { m_render = on; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_render = false;
};
