#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>

class KTUser;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// Picks the accounts that receive the rights of the account being edited: one
// row with a check box per other ordinary account.
class Widget_Account_Copy : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Copy(QWidget *parent = nullptr);

    // The account whose rights are copied; it is not offered.
    void setSourceUser(KTUser *user) { m_sourceUser = user; }
    // The accounts offered, in this order; the caller keeps them.
    void setUsers(const QList<KTUser *> &users);
    // The accounts whose rows were checked when Save was pressed.
    QList<KTUser *> selectedUsers() const { return m_selectedUsers; }

public slots:
    void OnBtnSave();
    void OnBtnCancel();

private:
    QList<KTUser *> m_users;
    QList<KTUser *> m_selectedUsers;
    KTUser *m_sourceUser = nullptr;

    // The form.
    QVBoxLayout *verticalLayout = nullptr;
    QTableWidget *tableWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnSave = nullptr;
};
