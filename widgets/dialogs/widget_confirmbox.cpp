/*
 * Shows a question with two buttons and an optional check box, and turns the user's answer into a
 * doneRequest code. The buttons go through the two request slots, while Return and Enter emit the
 * confirming code directly. The check box does not influence the result; the opener reads it
 * through isChecked.
 */
#include "widgets/dialogs/widget_confirmbox.h"

#include "core/languagetable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

Widget_ConfirmBox::Widget_ConfirmBox(QString text, QWidget *parent, bool withCheckBox, QString checkBoxText)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(330, 120);
    setMinimumSize(330, 120);
    // Equal minimum and maximum sizes fix the box at 330 x 120; a longer text has to wrap within
    // the label.
    setMaximumSize(330, 120);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(20, 20, 20, 15);

    m_pMsg = new QLabel(this);
    m_pMsg->setObjectName(QStringLiteral("m_pMsg"));
    QFont font(QStringLiteral("Arial Unicode MS"));
    font.setPointSize(11);
    m_pMsg->setFont(font);
    m_pMsg->setAlignment(Qt::AlignCenter);
    m_pMsg->setWordWrap(true);
    m_pMsg->setText(text);
    layout->addWidget(m_pMsg, 1);

    // Created even when it is not wanted, and hidden at the end, so isChecked never meets a null
    // pointer and gives false for a box nobody checked.
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    layout->addWidget(m_checkBox);

    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(60, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnYes = new QPushButton(LanguageTable::text(315), this);
    m_pBtnYes->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnYes->setMinimumWidth(75);
    m_pBtnCancel = new QPushButton(LanguageTable::text(151), this);
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel->setMinimumWidth(75);
    buttons->addWidget(m_pBtnYes);
    buttons->addWidget(m_pBtnCancel);
    layout->addLayout(buttons);

    connect(m_pBtnYes, &QPushButton::clicked, this, &Widget_ConfirmBox::yesRequest);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_ConfirmBox::cancelRequest);

    if (withCheckBox)
        m_checkBox->setText(checkBoxText);
    else
        m_checkBox->hide();
}

bool Widget_ConfirmBox::isChecked() const
{
    return m_checkBox->isChecked();
}

// The confirming code is 0 and the cancelling one -1, so a result must be compared with the
// constants: tested as a bool, cancel would read as true.
void Widget_ConfirmBox::yesRequest()
{
    emit doneRequest(ResultConfirmed, nullptr);
}

void Widget_ConfirmBox::cancelRequest()
{
    emit doneRequest(ResultCancelled, nullptr);
}

void Widget_ConfirmBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit doneRequest(ResultConfirmed, nullptr);
    // Each key is ignored, even Return after it has confirmed, so the event travels on to the
    // parent widget.
    event->ignore();
}
