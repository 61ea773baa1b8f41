#pragma once

#include <QString>

#include <functional>

class QLabel;
class QMouseEvent;
class QWidget;

// What the tab buttons of the device rows and of the switch window share: the
// caption (a base name, optionally shown with a count), the selected look and
// the left click that is armed by the press and completed by the release
// wherever the cursor is. Each button keeps its own selected state and armed
// flag, and its hover rules.
class TabButtonState
{
public:
    TabButtonState(QWidget *button, QLabel *caption);

    QLabel *caption() const { return m_caption; }

    // The caption shows name, which becomes the base name.
    void setName(const QString &name);
    // Unless the button is hidden, the caption shows "name[total]".
    void showCount(int total);

    // Shows the button selected or not: sets "selected" and the caption's
    // style sheet. Unless forced, a state the button already shows is left
    // alone, so a row that reselects its current button does not restyle it.
    void showSelected(bool selected, bool force, const QString &captionStyle);

    // A left press that the button takes: arms the click and sets "pressed".
    // False when nothing happens (another mouse button, or already pressed).
    bool press(const QMouseEvent *event, bool *armed);
    // The left release of a taken press: clears "pressed", runs the button's
    // base handler and uses up the armed click. True when the button is to
    // report its click.
    bool release(const QMouseEvent *event, bool *armed, const std::function<void()> &baseHandler);

    // Sets one of the bool properties the style sheet selects on and applies
    // the rule of the new value at once.
    static void setLook(QWidget *button, const char *property, bool on);
    // Applies the style sheet's rules again and repaints.
    static void restyle(QWidget *button);

private:
    QWidget *m_button;
    QLabel *m_caption;
    QString m_name;
};
