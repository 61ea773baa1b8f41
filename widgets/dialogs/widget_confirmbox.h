#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The yes/cancel question shown in a Dialog_Base before a destructive or
// far-reaching action. Yes (and Return or Enter) ends the dialog with 0,
// cancel with -1.
class Widget_ConfirmBox : public Widget_DialogBase
{
    Q_OBJECT

public:
    Widget_ConfirmBox(QString text, QWidget *parent = nullptr, bool withCheckBox = false,
                      QString checkBoxText = QString());

    QCheckBox *checkBox() const { return m_checkBox; }
    bool isChecked() const;

public slots:
    void yesRequest();
    void cancelRequest();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_pMsg = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QPushButton *m_pBtnYes = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
