#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The row the switch configuration pages end with: a stretch, then "Save"
// and "Refresh" (object name "tablebtn", which the style sheet styles),
// children of page.
struct SwitchPageButtons
{
    QHBoxLayout *row = nullptr;
    QPushButton *save = nullptr;
    QPushButton *refresh = nullptr;
};
SwitchPageButtons switchPageButtons(QWidget *page);
