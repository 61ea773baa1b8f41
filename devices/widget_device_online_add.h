#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class KTEquipment;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the user name and password with which found devices are added.
// With a row set the row takes them (result 1, no object); without, the
// dialog ends with result 1 and an OnlineDialogTexts {user, password}.
class Widget_Device_Online_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Device_Online_Add(QWidget *parent = nullptr);

    void setRow(KTEquipment *row) { m_row = row; }

    QLineEdit *userEdit() const { return m_lineEditUser; }
    QLineEdit *passwordEdit() const { return m_lineEditPasswd; }
    QPushButton *addButton() const { return m_pBtnAdd; }

public slots:
    void onAddClicked();

private:
    KTEquipment *m_row = nullptr;
    QLabel *m_labelUser = nullptr;
    QLabel *m_labelPasswd = nullptr;
    QLineEdit *m_lineEditUser = nullptr;
    QLineEdit *m_lineEditPasswd = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
};
