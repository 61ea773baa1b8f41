#pragma once

#include "widgets/overridecursorguard.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QEvent;
class QRect;
class QWidget;

// The pointer over the buttons a delegate draws in its cells: a hand while it
// is over one (one override cursor at most), the look of the button under it,
// and the cursor given back once the pointer is off the buttons or out of the
// view, which then sends the delegate no more events.
class CellButtonHover : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        NotMouse,  // not a mouse event of a cell
        Passed,    // a press: the view handles it too (selection)
        Handled,
        Clicked,   // the left button went up inside; the cursor is back already
    };

    explicit CellButtonHover(QObject *parent = nullptr);

    // Follows the viewport of the item view the delegate's events come from.
    void watchView(const QWidget *view);
    // A delegate's editorEvent over a cell whose button is box.
    Outcome cellEvent(QEvent *event, const QRect &box);
    // How the button in box is drawn.
    ModelTablePushbuttonDelegate::RowButtonLook lookOf(const QRect &box) const;
    // Pops the hand cursor; true when one was held.
    bool restoreCursor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint m_lastMousePos{-1, -1};
    // -1 none, 0 hovered, 1 pressed.
    int m_pressState = -1;
    OverrideCursorGuard m_cursor;
    QPointer<QWidget> m_watchedView;
};
