#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The "Ok" and "Cancel" row the topology's small dialogs end with: a spacer,
// then both buttons ("m_pBtnOk", "m_pBtnCancel", at least 80x25), children of
// page.
struct TopologyDialogButtons
{
    QHBoxLayout *row = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
TopologyDialogButtons topologyDialogButtons(QWidget *page);
