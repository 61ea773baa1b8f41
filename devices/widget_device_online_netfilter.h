#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the first and last IPv4 address of a filter search; ends with
// result 1 and an OnlineDialogTexts {start, end}.
class Widget_Device_Online_NetFilter : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Device_Online_NetFilter(QWidget *parent = nullptr);

    QLineEdit *startEdit() const { return m_lineEditStart; }
    QLineEdit *endEdit() const { return m_lineEditEnd; }
    QPushButton *searchButton() const { return m_pBtnSearch; }

public slots:
    void onSearchClicked();

private:
    QLabel *m_labelStart = nullptr;
    QLabel *m_labelEnd = nullptr;
    QLineEdit *m_lineEditStart = nullptr;
    QLineEdit *m_lineEditEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
};
