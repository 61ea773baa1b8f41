#pragma once

#include <QWidgetAction>

class KTWidgetActionWidget;

// A menu entry of the video windows' menus shown as an icon button with a
// text beside it. Owners connect to triggered() as for any action.
class KTWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit KTWidgetAction(QObject *parent = nullptr);

    // Sizes the row for a menu: an icon button of the size's height squared,
    // the label taking the rest of the width.
    void fitToWidget(QSize size);
    void setIcon(const QIcon &icon);
    void setText(const QString &text);

    KTWidgetActionWidget *rowWidget() const { return m_widget; }

private:
    KTWidgetActionWidget *m_widget = nullptr;
};
