#include "accounts/widget_account_copy.h"

#include "core/languagetable.h"
#include "storage/ktuser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

Widget_Account_Copy::Widget_Account_Copy(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_Account_Copy"));
    resize(241, 352);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setFocusPolicy(Qt::NoFocus);
    tableWidget->verticalHeader()->setVisible(false);
    verticalLayout->addWidget(tableWidget);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnCancel = new QPushButton(LanguageTable::text(755), this);
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    horizontalLayout->addWidget(m_pBtnCancel);
    m_pBtnSave = new QPushButton(LanguageTable::text(757), this);
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    horizontalLayout->addWidget(m_pBtnSave);
    verticalLayout->addLayout(horizontalLayout);

    connect(m_pBtnSave, &QPushButton::clicked, this, &Widget_Account_Copy::OnBtnSave);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_Account_Copy::OnBtnCancel);
}

void Widget_Account_Copy::setUsers(const QList<KTUser *> &users)
{
    m_users = users;
    tableWidget->horizontalHeader()->setVisible(false);
    tableWidget->setShowGrid(false);
    tableWidget->setColumnCount(2);
    tableWidget->setColumnWidth(0, 20);
    tableWidget->setColumnWidth(1, tableWidget->width() - 20);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->setRowCount(0);
    for (const KTUser *user : qAsConst(m_users)) {
        if (user == nullptr || (m_sourceUser != nullptr && user->Name == m_sourceUser->Name))
            continue;
        const int row = tableWidget->rowCount();
        tableWidget->insertRow(row);
        auto *check = new QTableWidgetItem();
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        check->setCheckState(Qt::Unchecked);
        tableWidget->setItem(row, 0, check);
        auto *name = new QTableWidgetItem(user->Name);
        name->setFlags(Qt::ItemIsEnabled);
        tableWidget->setItem(row, 1, name);
    }
}

void Widget_Account_Copy::OnBtnSave()
{
    m_selectedUsers.clear();
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *check = tableWidget->item(row, 0);
        const QTableWidgetItem *name = tableWidget->item(row, 1);
        if (check == nullptr || name == nullptr || check->checkState() != Qt::Checked)
            continue;
        for (KTUser *user : qAsConst(m_users)) {
            if (user != nullptr && user->Name == name->text())
                m_selectedUsers.append(user);
        }
    }
    emit doneRequest(ResultConfirmed, nullptr);
}

void Widget_Account_Copy::OnBtnCancel()
{
    emit doneRequest(ResultCancelled, nullptr);
}
