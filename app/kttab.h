/*
 * Declares the tab widget that lives inside a TitleBar. It keeps its look, its selection and its
 * drag as separate values, and every signal carries the tab itself, so one receiver can serve many
 * tabs. The owner sets selection, number and home place through the setters and answers the
 * signals.
 */
#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QVariant>
#include <QWidget>

class KtPushButton;
class QLabel;
class QPropertyAnimation;
class QSvgWidget;
class TitleBar;

// One tab of a window's title bar: the page's icon, a hover and selected
// background, the page title as tool tip, a close button and, on live-view
// tabs, the live-view number with an add button. It follows the mouse along the
// strip while pressed; the title bar decides about reordering and drag-out.
class KTTab : public QWidget
{
    Q_OBJECT
public:
    KTTab(const QString &icon, const QString &selectedIcon, const QString &title,
          TitleBar *parent, bool closable, bool movable);
    ~KTTab() override;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setClosable(bool closable);
    bool isClosable() const { return m_closable; }
    void setMovable(bool movable);
    bool isMovable() const { return m_movable; }
    bool isDetachable() const { return m_detachable; }
    bool isPressed() const { return m_pressed; }
    void setNumber(bool numbered, const QString &number);
    QString number() const { return m_number; }
    bool isNumbered() const { return m_numbered; }
    void setData(const QVariant &data);
    QVariant data() const { return m_data; }
    QIcon icon() const { return m_normalIcon; }
    QString iconPath() const { return m_icon; }
    QString selectedIconPath() const { return m_selectedIcon; }
    QString title() const { return m_title; }
    int state() const { return m_state; }
    // Glides back to homeRect in 200 ms; does nothing while the tab is pressed.
    void animateHome();
    void setState(int state);

    QRect homeRect() const { return m_homeRect; }
    // Changes only the target. The tab does not move until animateHome is called, which suits
    // giving it a new slot during a drag.
    void setHomeRect(const QRect &rect) { m_homeRect = rect; }

signals:
    // Emitted after each drag step, when the tab already stands at its new x. The event pointer
    // belongs to the running handler, so use it only in a direct connection.
    void moveTab(KTTab *tab, QMouseEvent *event);
    void presseTab(KTTab *tab, QMouseEvent *event);
    void removeTab(KTTab *tab);

public slots:
    void closeBtnClicked();
    void addPreviewWnd();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isHomeTab() const;

    // The place in the strip the tab returns to after a drag.
    QRect m_homeRect;
    QString m_icon;
    QString m_selectedIcon;
    QString m_number;
    // Look shown at present: 0 plain, 1 hover, 2 selected. It can differ from m_selected, for
    // instance while the mouse is over the tab.
    int m_state = 2;
    bool m_selected = false;
    bool m_closable = true;
    bool m_movable = true;
    // True from a left press to its release; it blocks animateHome and the recording of the home
    // place.
    bool m_pressed = false;
    bool m_detachable = true;
    bool m_numbered = false;
    QLabel *m_numberLabel = nullptr;
    QSvgWidget *m_svgIcon = nullptr;
    QIcon m_normalIcon;
    QIcon m_selectedIconImage;
    QString m_title;
    QFont m_font;
    // Press point in the tab's own coordinates, the fixed point of the drag.
    QPoint m_pressPos;
    QPropertyAnimation *m_geometryAnimation = nullptr;
    QVariant m_data;
    KtPushButton *m_closeButton = nullptr;
    KtPushButton *m_addButton = nullptr;
};
