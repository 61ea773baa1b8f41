#include "devices/widget_qbarcode.h"

#include "core/languagetable.h"
#include "devices/qbarcode.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

Widget_QBarcode::Widget_QBarcode(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(300, 200);
    setMinimumSize(300, 200);
    auto *grid = new QGridLayout(this);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedWidth(40);
    m_pP2PShowEdit = new QLineEdit(this);
    m_pP2PShowEdit->setObjectName(QStringLiteral("m_pP2PShowEdit"));
    m_pP2PShowEdit->setMinimumSize(165, 23);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pP2PShowEdit, 0, 1);

    auto *codeGrid = new QGridLayout;
    m_pQBarcode = new QBarcode(this);
    m_pQBarcode->setObjectName(QStringLiteral("m_pQBarcode"));
    m_pQBarcode->setMinimumSize(100, 100);
    codeGrid->addItem(new QSpacerItem(17, 17, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    codeGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    codeGrid->addWidget(m_pQBarcode, 1, 1);
    codeGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    codeGrid->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    grid->addLayout(codeGrid, 1, 0, 1, 2);

    m_pP2PShowEdit->setReadOnly(true);
    label->setText(LanguageTable::text(597));
}

void Widget_QBarcode::setP2PId(const QString &p2pId)
{
    m_pP2PShowEdit->setText(p2pId);
    m_pQBarcode->setText(p2pId);
}
