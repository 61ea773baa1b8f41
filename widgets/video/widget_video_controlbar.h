#pragma once

#include <QFrame>
#include <QList>
#include <QRect>

class QHBoxLayout;
class QToolButton;
class Widget_Video_Controlbar_Menu;
class ktChannelData;

// How a control bar of a given width shares out its buttons: the first
// inBar sit on the bar; when overflows is set the others go to the menu and a
// slot was kept for the menu button.
struct VideoControlbarSlots
{
    int inBar = 0;
    bool overflows = false;
};

// margin 5 on each side, each button 24 wide plus spacing 4. A bar too
// narrow for a single button shows none (never a negative count).
VideoControlbarSlots videoControlbarSlots(int barWidth, int buttonCount);

// A row of tool buttons over the bottom of a video cell, in a frameless
// translucent window of its own. Buttons that do not fit the width move into
// a pop-up under the menu button at the right end. The live grid, the remote
// playback and the local playback windows each build one with their buttons.
class Widget_Video_Controlbar : public QFrame
{
    Q_OBJECT

public:
    // kind: the owner's tag for the bar (1 for the live grid).
    Widget_Video_Controlbar(QWidget *parent, const QList<QWidget *> &buttons, int kind);

    int kind() const { return m_kind; }
    // Kept on top of other windows while the live page floats in a window of
    // its own.
    void setStayOnTop(bool onTop);
    bool stayOnTop() const { return m_stayOnTop; }

    // A cell's rectangle in the coordinates of the grid that holds it, also
    // when the cell sits in a nested widget or a window of its own.
    static QRect cellRectIn(const QWidget *grid, const QWidget *cell);
    // The skin image of a playback bar's record button, recording or not.
    static QString recordImage(bool recording);
    // Moves the bar inside the cell's border along its bottom edge (cell in
    // grid coordinates) and asks the main window whether that band is free.
    bool placeOverCell(const QWidget *grid, const QRect &cell);
    // Whether the pointer still keeps the bar: on the cell, or on the bar's
    // open overflow menu.
    bool pointerKeepsBar(const QWidget *grid, const QRect &cell) const;

    bool isMenuShown() const;
    QRect menuGeometry() const;
    void hideMenu();

    QToolButton *menuButton() const { return m_menuButton; }
    Widget_Video_Controlbar_Menu *menu() const { return m_menu; }

    QSize sizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void showMenu();

signals:
    // The buttons were laid out; the owner now sets which of them show.
    void updateBtnStatus();
    void controlBarWasHiden();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void layoutButtons();
    void applyStayOnTop();

    QList<QWidget *> m_buttons;
    QHBoxLayout *m_layout = nullptr;
    QToolButton *m_menuButton = nullptr;
    Widget_Video_Controlbar_Menu *m_menu = nullptr;
    int m_kind = 0;
    bool m_stayOnTop = false;
};
