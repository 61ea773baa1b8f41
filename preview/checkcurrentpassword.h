#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A one-field password prompt. With an expected password it ends with 1 only
// when the typed text matches; without one it ends with 1 and the opener reads
// the typed text from enteredPassword().
class CheckCurrentPassword : public Widget_DialogBase
{
    Q_OBJECT
public:
    CheckCurrentPassword(QWidget *parent, QString expected);

    // The text typed when OK was pressed.
    QString enteredPassword() const { return m_entered; }

    QLineEdit *lineEdit() const { return m_edit; }
    QPushButton *okButton() const { return m_btnOk; }
    QPushButton *cancelButton() const { return m_btnCancel; }

    // A device password is at most 32 bytes.
    static constexpr int MaxPasswordLength = 32;

public slots:
    void OnBtnOkClicked();
    void OnBtnCancelClicked();

private:
    QString m_expected;
    QString m_entered;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
