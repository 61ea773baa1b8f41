#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QStringList>

class QLineEdit;
class QPushButton;

// The name entry of a new or renamed group or channel. It refuses an empty
// name and a name of the list it was given (the future siblings' names).
class Widget_Group_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Group_Add(const QStringList &takenNames, QWidget *parent = nullptr);
    ~Widget_Group_Add() override;

    // The text as typed, not trimmed.
    QString groupName() const;
    void focusName();
    void setNameAndButtonText(const QString &name, const QString &buttonText);

    QLineEdit *nameEdit() const { return m_plinedit; }
    QPushButton *confirmButton() const { return m_btnAdd; }
    QPushButton *cancelButton() const { return m_btnCancel; }

private slots:
    void confirmClicked();
    void cancelClicked();

private:
    QStringList m_takenNames;
    QLineEdit *m_plinedit = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
