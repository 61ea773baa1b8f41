#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The row of a KTWidgetAction: an icon button and a text label. The dynamic
// property "hover" follows the pointer so that the style sheet can light the row.
class KTWidgetActionWidget : public QFrame
{
    Q_OBJECT

public:
    explicit KTWidgetActionWidget(QWidget *parent = nullptr);

    QPushButton *iconButton() const { return m_pBtnIcon; }
    QLabel *textLabel() const { return m_pLabText; }

signals:
    void triggered();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHover(bool hover);

    QPushButton *m_pBtnIcon = nullptr;
    QLabel *m_pLabText = nullptr;
};
