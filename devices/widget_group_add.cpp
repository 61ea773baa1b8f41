#include "devices/widget_group_add.h"

#include <QLineEdit>
#include <QPushButton>

Widget_Group_Add::Widget_Group_Add(const QStringList &takenNames, QWidget *parent)
    : Widget_DialogBase(parent), m_takenNames(takenNames)
{
    m_plinedit = new QLineEdit(this);
    m_btnAdd = new QPushButton(this);
    m_btnCancel = new QPushButton(this);
}

Widget_Group_Add::~Widget_Group_Add() = default;

QString Widget_Group_Add::groupName() const { return m_plinedit->text(); }
void Widget_Group_Add::focusName() {}
void Widget_Group_Add::setNameAndButtonText(const QString &, const QString &) {}
void Widget_Group_Add::confirmClicked() {}
void Widget_Group_Add::cancelClicked() {}
