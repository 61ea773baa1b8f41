#include "devices/widget_group_add.h"

#include "core/languagetable.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

Widget_Group_Add::Widget_Group_Add(const QStringList &takenNames, QWidget *parent)
    : Widget_DialogBase(parent), m_takenNames(takenNames)
{
    setObjectName(QStringLiteral("Widget_Group_Add"));
    resize(300, 120);
    setMinimumSize(300, 120);

    auto *layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(70, 20, 160, 77);
    auto *verticalLayout = new QVBoxLayout(layoutWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_plinedit = new QLineEdit(layoutWidget);
    m_plinedit->setObjectName(QStringLiteral("m_plinedit"));
    verticalLayout->addWidget(m_plinedit);
    verticalLayout->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_btnAdd = new QPushButton(layoutWidget);
    m_btnCancel = new QPushButton(layoutWidget);
    horizontalLayout->addWidget(m_btnAdd);
    horizontalLayout->addWidget(m_btnCancel);
    verticalLayout->addLayout(horizontalLayout);

    m_btnAdd->setText(LanguageTable::text(767));
    m_btnCancel->setText(LanguageTable::text(755));
    // The style sheet styles dialog buttons by this name.
    m_btnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_btnCancel->setObjectName(QStringLiteral("tablebtn"));

    connect(m_btnAdd, &QPushButton::clicked, this, &Widget_Group_Add::confirmClicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &Widget_Group_Add::cancelClicked);
}

Widget_Group_Add::~Widget_Group_Add() = default;

QString Widget_Group_Add::groupName() const
{
    return m_plinedit->text();
}

void Widget_Group_Add::focusName()
{
    m_plinedit->setFocus(Qt::OtherFocusReason);
}

void Widget_Group_Add::setNameAndButtonText(const QString &name, const QString &buttonText)
{
    m_plinedit->setText(name);
    m_btnAdd->setText(buttonText);
}

void Widget_Group_Add::confirmClicked()
{
    const QString name = m_plinedit->text();
    int refusal = 0;
    if (name.isEmpty())
        refusal = 621;
    else if (m_takenNames.contains(name, Qt::CaseSensitive))
        refusal = 622;
    if (refusal != 0) {
        // The dialog stays open with the field to correct.
        m_plinedit->setFocus(Qt::OtherFocusReason);
        QToolTip::showText(m_plinedit->mapToGlobal(QPoint(0, 0)), LanguageTable::text(refusal), m_plinedit);
        return;
    }
    emit doneRequest(ResultAccepted, nullptr);
}

void Widget_Group_Add::cancelClicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}
