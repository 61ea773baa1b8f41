/*
 * Builds the content of a copy dialog and keeps its check boxes consistent while the user picks a
 * source, days and targets. setItems and setDays create the boxes; their toggles run through
 * targetToggled and dayToggled, which keep running counts and set the two "all" boxes from them,
 * and those boxes in turn switch the single ones. curItemChange is the common step after a change
 * of source or days: it decides which targets may be picked and clears earlier picks. save reads
 * the check states and reports the boxes' texts, so the texts act as keys.
 */
#include "ai/setup/ktsetupcopywidget.h"

#include "core/languagetable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

ktSetupCopyWidget::ktSetupCopyWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktSetupCopyWidget"));
    resize(449, 272);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_5"));

    auto *sourceRow = new QHBoxLayout();
    sourceRow->setObjectName(QStringLiteral("horizontalLayout"));
    sourceRow->setSpacing(20);
    sourceRow->setContentsMargins(0, 0, 0, 0);
    m_Labchannel = new QLabel(LanguageTable::text(808), this);
    m_Labchannel->setObjectName(QStringLiteral("m_Labchannel"));
    sourceRow->addWidget(m_Labchannel);
    m_Combchannel = new QComboBox(this);
    m_Combchannel->setObjectName(QStringLiteral("m_Combchannel"));
    sourceRow->addWidget(m_Combchannel);
    sourceRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(sourceRow);

    auto *daysPart = new QVBoxLayout();
    daysPart->setObjectName(QStringLiteral("verticalLayout_2"));
    daysPart->setSpacing(10);
    auto *daysHead = new QVBoxLayout();
    daysHead->setObjectName(QStringLiteral("verticalLayout"));
    m_LabTargetParam = new QLabel(LanguageTable::text(1644), this);
    m_LabTargetParam->setObjectName(QStringLiteral("m_LabTargetParam"));
    daysHead->addWidget(m_LabTargetParam);
    m_BoxDayAll = new QCheckBox(LanguageTable::text(795), this);
    m_BoxDayAll->setObjectName(QStringLiteral("m_BoxDayAll"));
    daysHead->addWidget(m_BoxDayAll);
    daysPart->addLayout(daysHead);
    m_BoxDayWidget = new QWidget(this);
    m_BoxDayWidget->setObjectName(QStringLiteral("m_BoxDayWidget"));
    m_BoxDayLayout = new QHBoxLayout(m_BoxDayWidget);
    m_BoxDayLayout->setObjectName(QStringLiteral("m_BoxDayLayout"));
    m_BoxDayLayout->setSpacing(10);
    m_BoxDayLayout->setContentsMargins(0, 0, 0, 0);
    daysPart->addWidget(m_BoxDayWidget);
    outer->addLayout(daysPart);

    auto *targetsPart = new QVBoxLayout();
    targetsPart->setObjectName(QStringLiteral("verticalLayout_4"));
    targetsPart->setSpacing(10);
    auto *targetsHead = new QVBoxLayout();
    targetsHead->setObjectName(QStringLiteral("verticalLayout_3"));
    m_LabParamType = new QLabel(LanguageTable::text(1643), this);
    m_LabParamType->setObjectName(QStringLiteral("m_LabParamType"));
    targetsHead->addWidget(m_LabParamType);
    m_BoxChannelAll = new QCheckBox(LanguageTable::text(795), this);
    m_BoxChannelAll->setObjectName(QStringLiteral("m_BoxChannelAll"));
    targetsHead->addWidget(m_BoxChannelAll);
    targetsPart->addLayout(targetsHead);
    m_BoxChannelWidget = new QWidget(this);
    m_BoxChannelWidget->setObjectName(QStringLiteral("m_BoxChannelWidget"));
    m_BoxChannelWidget->setMinimumSize(0, 0);
    m_BoxChannelLayout = new QGridLayout(m_BoxChannelWidget);
    m_BoxChannelLayout->setObjectName(QStringLiteral("m_BoxChannelLayout"));
    m_BoxChannelLayout->setContentsMargins(0, 0, 0, 0);
    targetsPart->addWidget(m_BoxChannelWidget);
    outer->addLayout(targetsPart);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_BtnSave = new QPushButton(LanguageTable::text(757), this);
    m_BtnSave->setObjectName(QStringLiteral("m_BtnSave"));
    m_BtnCancel = new QPushButton(LanguageTable::text(755), this);
    m_BtnCancel->setObjectName(QStringLiteral("m_BtnCancel"));
    for (QPushButton *button : {m_BtnSave, m_BtnCancel}) {
        button->setMinimumSize(60, 30);
        buttonRow->addWidget(button);
    }
    outer->addLayout(buttonRow);

    // stateChanged also reports changes made by code, so the handlers of the "all" boxes run when
    // dayToggled or targetToggled sets them; they tell that from a user's click by the counts.
    connect(m_BoxDayAll, &QCheckBox::stateChanged, this, &ktSetupCopyWidget::allDaysToggled);
    connect(m_BoxChannelAll, &QCheckBox::stateChanged, this, &ktSetupCopyWidget::allTargetsToggled);
    connect(m_Combchannel, &QComboBox::currentTextChanged, this, &ktSetupCopyWidget::curItemChange);
    connect(m_BtnSave, &QPushButton::clicked, this, &ktSetupCopyWidget::save);
    connect(m_BtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

void ktSetupCopyWidget::setItems(QStringList items, QString current, QString label)
{
    if (items.isEmpty())
        return;
    // Deleting a child widget takes it out of its layout too. A deleted box sends no stateChanged,
    // so the count has to be zeroed by hand.
    qDeleteAll(m_targetBoxes);
    m_targetBoxes.clear();
    m_checkedTargets = 0;
    for (int i = 0; i < items.size(); ++i) {
        auto *box = new QCheckBox(items.at(i), m_BoxChannelWidget);
        // With two states, each stateChanged is exactly one step up or down for the count.
        box->setTristate(false);
        // Rows fill from the left: item 10 lands in row 1, column 2.
        m_BoxChannelLayout->addWidget(box, i / TargetsPerRow, i % TargetsPerRow);
        connect(box, &QCheckBox::stateChanged, this, &ktSetupCopyWidget::targetToggled);
        m_targetBoxes.append(box);
    }
    m_Combchannel->clear();
    m_Combchannel->addItems(items);
    // An empty or unknown current entry leaves the combo on its first item.
    if (!current.isEmpty() && items.contains(current))
        m_Combchannel->setCurrentText(current);
    if (!label.isEmpty())
        m_Labchannel->setText(label);
    // Clearing and refilling the combo may leave its text where it was.
    curItemChange(m_Combchannel->currentText());
}

void ktSetupCopyWidget::setDays(QStringList days)
{
    if (days.isEmpty())
        return;
    qDeleteAll(m_dayBoxes);
    m_dayBoxes.clear();
    m_checkedDays = 0;
    for (const QString &day : qAsConst(days)) {
        auto *box = new QCheckBox(day, m_BoxDayWidget);
        box->setTristate(false);
        m_BoxDayLayout->addWidget(box);
        connect(box, &QCheckBox::stateChanged, this, &ktSetupCopyWidget::dayToggled);
        m_dayBoxes.append(box);
    }
    // None of the new days is checked yet, so this locks the targets until the user picks a day.
    curItemChange(m_Combchannel->currentText());
}

void ktSetupCopyWidget::dayToggled(int state)
{
    // The count has to change before the "all" box does, because setChecked calls allDaysToggled
    // at once and that handler reads the count. Unchecking one of seven checked days gives 6,
    // which turns "all" off without touching the other six.
    m_checkedDays += state == Qt::Checked ? 1 : -1;
    m_BoxDayAll->setChecked(m_checkedDays == m_dayBoxes.size());
    // While at least one day stays checked, this also drops the targets picked so far.
    curItemChange(m_Combchannel->currentText());
}

// The count is compared before the loop because the first day unchecked here already lowers it,
// from 7 to 6, and the rest must still follow.
void ktSetupCopyWidget::allDaysToggled(int state)
{
    // Turning off because one day was unchecked leaves the other days alone.
    const bool allWereChecked = m_checkedDays == m_dayBoxes.size();
    // If "all" is turned on with 3 of 7 days checked, the first new day makes 4 and dayToggled
    // turns "all" off again. The nested call then changes nothing, and this loop goes on with its
    // own state until the seventh day turns "all" back on.
    for (QCheckBox *box : qAsConst(m_dayBoxes)) {
        if (!box->isEnabled())
            continue;
        if (state == Qt::Checked)
            box->setChecked(true);
        else if (allWereChecked)
            box->setChecked(false);
    }
}

void ktSetupCopyWidget::targetToggled(int state)
{
    m_checkedTargets += state == Qt::Checked ? 1 : -1;
    // The source's box never counts: all targets are every box but one.
    m_BoxChannelAll->setChecked(m_checkedTargets == m_targetBoxes.size() - 1);
}

void ktSetupCopyWidget::allTargetsToggled(int state)
{
    // Read before the loop, as for the days. With eight items a full choice is 7, since the
    // source's box is disabled and skipped below.
    const bool allWereChecked = m_checkedTargets == m_targetBoxes.size() - 1;
    for (QCheckBox *box : qAsConst(m_targetBoxes)) {
        if (!box->isEnabled())
            continue;
        if (state == Qt::Checked)
            box->setChecked(true);
        else if (allWereChecked)
            box->setChecked(false);
    }
}

void ktSetupCopyWidget::curItemChange(QString curItem)
{
    m_uncheckedDays = 0;
    for (QCheckBox *box : qAsConst(m_dayBoxes)) {
        if (!box->isChecked())
            ++m_uncheckedDays;
    }
    // A dialog that was given no days skips this lock, so its targets can be chosen straight away.
    if (!m_dayBoxes.isEmpty() && m_uncheckedDays == m_dayBoxes.size()) {
        for (QCheckBox *box : qAsConst(m_targetBoxes))
            box->setEnabled(false);
        m_BoxChannelAll->setEnabled(false);
        return;
    }
    m_BoxChannelAll->setEnabled(true);
    for (QCheckBox *box : qAsConst(m_targetBoxes)) {
        // save goes by check state, not by whether a box is enabled, so the new source must be
        // unchecked as well as disabled. Each box that was checked reports to targetToggled, which
        // counts m_checkedTargets down and turns "all" off.
        box->setChecked(false);
        box->setEnabled(box->text() != curItem);
    }
}

void ktSetupCopyWidget::save()
{
    QStringList toItems;
    for (QCheckBox *box : qAsConst(m_targetBoxes)) {
        if (box->checkState() == Qt::Checked)
            toItems << box->text();
    }
    // Days go out last to first.
    QStringList checkedDays;
    for (int i = m_dayBoxes.size() - 1; i >= 0; --i) {
        if (m_dayBoxes.at(i)->checkState() == Qt::Checked)
            checkedDays << m_dayBoxes.at(i)->text();
    }
    // The copy is announced first, so a directly connected receiver has finished it before
    // doneRequest ends the dialog.
    emit copyRequest(m_Combchannel->currentText(), toItems, checkedDays);
    emit doneRequest(ResultConfirmed, nullptr);
}
