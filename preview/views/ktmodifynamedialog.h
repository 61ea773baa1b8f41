#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;

// Asks for a tour plan's name: refuses an empty name and a name another plan
// already has (exact, case-sensitive) and stays open until OK is answered
// with a free name or the user cancels.
class KTModifyNameDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTModifyNameDialog(QWidget *parent = nullptr);

    // Replaces the taken names and puts currentName into the edit.
    void setNames(const QStringList &takenNames, const QString &currentName);
    QString name() const;

    QLineEdit *nameEdit() const { return m_pEditName; }
    QToolButton *okButton() const { return m_pBtnOK; }
    QToolButton *cancelButton() const { return m_pBtnCancel; }

private:
    void OnOkClicked();

    QLabel *m_pLabName = nullptr;
    QLineEdit *m_pEditName = nullptr;
    QToolButton *m_pBtnOK = nullptr;
    QToolButton *m_pBtnCancel = nullptr;
    QStringList m_takenNames;
};
