/*
 * Builds the copy-to dialog and keeps its select-all box in step with the target boxes. setItems
 * fills the row of boxes and the combo, and a change of the combo's text runs curItemChange, which
 * clears the targets and disables the source's box. A box that changes updates m_checkedCount and
 * then the select-all box, whose own change can set the boxes in turn. These handlers call each
 * other through signals, so the count has to be up to date before the select-all box is touched.
 */
#include "ai/alarms/ktalarmcopywidget.h"

#include "core/languagetable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

ktAlarmCopyWidget::ktAlarmCopyWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktAlarmCopyWidget"));
    resize(445, 170);
    setWindowTitle(tr("Form"));

    auto *verticalLayout_4 = new QVBoxLayout(this);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(10);
    verticalLayout_4->setContentsMargins(10, 10, 10, 10);

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(20);
    m_plaChannel = new QLabel(this);
    m_plaChannel->setObjectName(QStringLiteral("m_plaChannel"));
    m_plaChannel->setText(LanguageTable::text(808));
    horizontalLayout_2->addWidget(m_plaChannel);
    m_pComChannel = new QComboBox(this);
    m_pComChannel->setObjectName(QStringLiteral("m_pComChannel"));
    horizontalLayout_2->addWidget(m_pComChannel);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_4->addLayout(horizontalLayout_2);

    m_pCBoxAll = new QCheckBox(this);
    m_pCBoxAll->setObjectName(QStringLiteral("m_pCBoxAll"));
    m_pCBoxAll->setTristate(false);
    m_pCBoxAll->setText(LanguageTable::text(795));
    verticalLayout_4->addWidget(m_pCBoxAll);

    auto *verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *cBoxwidget = new QWidget(this);
    cBoxwidget->setObjectName(QStringLiteral("cBoxwidget"));
    m_pCBoxLayout = new QHBoxLayout(cBoxwidget);
    m_pCBoxLayout->setObjectName(QStringLiteral("m_pCBoxLayout"));
    m_pCBoxLayout->setSpacing(10);
    m_pCBoxLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3->addWidget(cBoxwidget);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnSave = new QPushButton(this);
    m_pBtnSave->setObjectName(QStringLiteral("m_pBtnSave"));
    m_pBtnSave->setMinimumSize(60, 30);
    m_pBtnSave->setText(LanguageTable::text(757));
    horizontalLayout->addWidget(m_pBtnSave);
    m_pBtnCancel = new QPushButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(60, 30);
    m_pBtnCancel->setText(LanguageTable::text(755));
    horizontalLayout->addWidget(m_pBtnCancel);
    verticalLayout_3->addLayout(horizontalLayout);
    verticalLayout_4->addLayout(verticalLayout_3);

    // Connected before setItems fills the combo, so the first fill already disables the box of the
    // first source.
    connect(m_pComChannel, &QComboBox::currentTextChanged, this, &ktAlarmCopyWidget::curItemChange);
    connect(m_pCBoxAll, &QCheckBox::stateChanged, this, &ktAlarmCopyWidget::onSelectAllChanged);
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
    connect(m_pBtnSave, &QPushButton::clicked, this, &ktAlarmCopyWidget::onSave);
}

void ktAlarmCopyWidget::setItems(const QStringList &items, const QString &current, const QString &label)
{
    if (items.isEmpty())
        return;
    // Runs backwards because each box goes in at the front: for "A", "B", "C" the inserts are C,
    // B, A, and both the row and m_boxes end up in the order of items.
    for (int i = items.size() - 1; i >= 0; --i) {
        auto *box = new QCheckBox(items.at(i), m_pCBoxLayout->parentWidget());
        box->setTristate(false);
        m_pCBoxLayout->insertWidget(0, box);
        m_boxes.prepend(box);
        connect(box, &QCheckBox::stateChanged, this, &ktAlarmCopyWidget::onBoxStateChanged);
    }
    m_pComChannel->clear();
    // Filling the empty combo selects its first item and so runs curItemChange; the boxes must
    // exist by now.
    m_pComChannel->addItems(items);
    m_pComChannel->setMinimumWidth(100);
    if (!current.isEmpty() && items.contains(current))
        m_pComChannel->setCurrentText(current);
    if (!label.isEmpty())
        m_plaChannel->setText(label);
}

void ktAlarmCopyWidget::curItemChange(QString curItem)
{
    for (QCheckBox *box : qAsConst(m_boxes)) {
        // A box that was checked reports this through onBoxStateChanged, which brings the count
        // back down to 1.
        box->setChecked(false);
        box->setEnabled(true);
        if (box->text() == curItem)
            box->setEnabled(false);
    }
}

// The count starts at 1 to stand for the source's box, which stays unchecked: with four boxes,
// three checked targets give 1 + 3 = 4 and the select-all box becomes checked.
void ktAlarmCopyWidget::onBoxStateChanged(int state)
{
    if (state == Qt::Checked)
        ++m_checkedCount;
    else if (state == Qt::Unchecked)
        --m_checkedCount;
    m_pCBoxAll->setChecked(m_checkedCount == m_boxes.size());
}

// While several targets are being checked, the count is not yet full and the select-all box drops
// to unchecked; the nested call does nothing, and the last target checks it again. The count test
// below tells clearing a full selection from unchecking one target, where the others must stay
// checked.
void ktAlarmCopyWidget::onSelectAllChanged(int state)
{
    if (state == Qt::Checked) {
        for (QCheckBox *box : qAsConst(m_boxes)) {
            if (box->isEnabled())
                box->setChecked(true);
        }
    } else if (state == Qt::Unchecked && m_checkedCount == m_boxes.size()) {
        for (QCheckBox *box : qAsConst(m_boxes)) {
            if (box->isEnabled())
                box->setChecked(false);
        }
    }
}

void ktAlarmCopyWidget::onSave()
{
    QStringList targets;
    for (QCheckBox *box : qAsConst(m_boxes)) {
        if (box->isChecked())
            targets << box->text();
    }
    // The targets may be an empty list. The choice goes out before doneRequest, so a directly
    // connected receiver has it before the dialog is asked to close.
    emit copyRequest(m_pComChannel->currentText(), targets);
    emit doneRequest(ResultConfirmed, nullptr);
}
