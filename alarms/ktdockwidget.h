#pragma once

#include <QFrame>

class QVBoxLayout;

// The frame of the alarm dock along the bottom of the main window: the status
// bar on top and the alarm panel below it. It tells when the mouse enters or
// leaves it, which drives the status bar's automatic hiding.
class KtDockWidget : public QFrame
{
    Q_OBJECT
public:
    explicit KtDockWidget(QWidget *parent = nullptr);
    ~KtDockWidget() override;

    void setTitleWidget(QWidget *widget);
    void setContentWidget(QWidget *widget);
    QWidget *contentWidget() const { return m_contentWidget; }
    QWidget *titleWidget() const { return m_titleWidget; }

signals:
    // false when the mouse enters the dock, true when it leaves.
    void hide(bool h);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_contentWidget = nullptr;
    QWidget *m_titleWidget = nullptr;
};
