#include "devices/widget_device_online_add.h"

#include "core/languagetable.h"
#include "devices/ktequipment.h"
#include "devices/onlinedialogtexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

Widget_Device_Online_Add::Widget_Device_Online_Add(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(315, 148);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(3);
    // Room between a label and its field.
    grid->setHorizontalSpacing(8);
    grid->setContentsMargins(6, 9, 6, 6);

    m_labelUser = new QLabel(LanguageTable::text(785), this);
    m_labelUser->setObjectName(QStringLiteral("label_user"));
    m_labelUser->setMinimumWidth(75);
    m_labelPasswd = new QLabel(LanguageTable::text(786), this);
    m_labelPasswd->setObjectName(QStringLiteral("label_passwd"));
    m_labelPasswd->setMinimumWidth(75);

    m_lineEditUser = new QLineEdit(this);
    m_lineEditUser->setObjectName(QStringLiteral("lineEdit_user"));
    m_lineEditUser->setMinimumSize(175, 23);
    m_lineEditPasswd = new QLineEdit(this);
    m_lineEditPasswd->setObjectName(QStringLiteral("lineEdit_passwd"));
    m_lineEditPasswd->setMinimumSize(175, 23);
    m_lineEditPasswd->setEchoMode(QLineEdit::Password);

    grid->addWidget(m_labelUser, 0, 0);
    grid->addWidget(m_lineEditUser, 0, 1);
    grid->addWidget(m_labelPasswd, 1, 0);
    grid->addWidget(m_lineEditPasswd, 1, 1);
    grid->addItem(new QSpacerItem(10, 10), 2, 0, 1, 2);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnAdd = new QPushButton(LanguageTable::text(767), this);
    m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnAdd->setMinimumSize(75, 25);
    buttonRow->addWidget(m_pBtnAdd);
    grid->addLayout(buttonRow, 3, 0, 1, 2);

    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Device_Online_Add::onAddClicked);
}

void Widget_Device_Online_Add::onAddClicked()
{
    const QString user = m_lineEditUser->text();
    if (user.isEmpty())
        return;
    const QString password = m_lineEditPasswd->text();
    if (m_row != nullptr) {
        // A single device added from its own row: the row carries the
        // credentials, and they are the login to use whatever the row held.
        m_row->m_User = user;
        m_row->m_Password = password;
        m_row->m_LoginType = 0;
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }
    emit doneRequest(ResultAccepted, new OnlineDialogTexts(user, password));
}
