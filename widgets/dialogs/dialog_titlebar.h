#pragma once

#include <QFrame>
#include <QPoint>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSvgWidget;
class QToolButton;
class SSToolButton;

// The 30-pixel title bar of Dialog_Base: icon, centred title, optional size
// menu and maximise button, and a close button. Dragging it asks the dialog
// to move by the mouse offset. The kind (0 to 3) picks colours and icon.
class Dialog_TitleBar : public QFrame
{
    Q_OBJECT

public:
    explicit Dialog_TitleBar(int kind, QWidget *parent = nullptr);

    int titleKind() const { return m_kind; }
    void setTitle(const QString &title);
    QString title() const;
    // Loads the SVG icon of that skin name.
    void setIcon(const QString &name);
    void hideIcon();
    void showMaxButton(bool show);
    // Shows the size-menu button, "1CIF" checked and disabled as the default size.
    void showSizeMenu(bool show);

    QSize minimumSizeHint() const override;

public slots:
    void setCloseStatus(bool status);
    void onBtnMaxMinClicked();
    void onCIFBtnClicked();

signals:
    void closeRequest();
    void moveWindowRequest(QPoint point);
    void maxOrRestoredRequest(bool maximize);
    void onChangedDialogSize(int mode);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setMaxSprite(const char *name);
    void openSizeMenu();

    int m_kind;
    bool m_maximized = false;
    bool m_dragging = false;
    QPoint m_lastDragPoint;
    QPoint m_currentDragPoint;
    QLabel *m_title = nullptr;
    QSvgWidget *m_icon = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QToolButton *m_closeButton = nullptr;
    QToolButton *m_sizeMenuButton = nullptr;
    SSToolButton *m_maxButton = nullptr;
    QMenu *m_sizeMenu = nullptr;
    QAction *m_action1CIF = nullptr;
    QAction *m_action4CIF = nullptr;
    QAction *m_rememberedSizeAction = nullptr;
};
