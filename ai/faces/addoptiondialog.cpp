#include "ai/faces/addoptiondialog.h"

#include "core/languagetable.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

AddOptionDialog::AddOptionDialog(QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AddOptionDialog"));
    resize(250, 117);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Spacers on all four sides keep the two buttons centred.
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_pBtnLocal = new QPushButton(this);
    m_pBtnLocal->setObjectName(QStringLiteral("m_pBtnLocal"));
    m_pBtnLocal->setMinimumSize(150, 30);
    gridLayout->addWidget(m_pBtnLocal, 1, 1);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    m_pBtnCaptrue = new QPushButton(this);
    m_pBtnCaptrue->setObjectName(QStringLiteral("m_pBtnCaptrue"));
    m_pBtnCaptrue->setMinimumHeight(30);
    gridLayout->addWidget(m_pBtnCaptrue, 3, 1);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);

    m_pBtnLocal->setText(LanguageTable::text(791));
    m_pBtnCaptrue->setText(LanguageTable::text(792));

    connect(m_pBtnLocal, &QPushButton::clicked, this, [this] { choose(LocalImage); });
    connect(m_pBtnCaptrue, &QPushButton::clicked, this, [this] { choose(CapturedImage); });
}

void AddOptionDialog::choose(int which)
{
    choice = which;
    emit doneRequest(ResultAccepted, nullptr);
}
