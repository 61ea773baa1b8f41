#include "playback/checkcombobox.h"

#include "core/languagetable.h"
#include "playback/recordtypetable.h"
#include "widgets/inputs/widget_playback_checkbox.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>

#include <algorithm>

CheckComboBox::CheckComboBox(QWidget *parent)
    : QComboBox(parent)
{
    m_list = new QListWidget(this);
    m_allBox = addRow(LanguageTable::text(14), QColor(16, 170, 16), true, 35);
    m_normalBox = addRow(LanguageTable::text(159), QColor(0, 128, 0), false, 35);
    m_alarmBox = addRow(LanguageTable::text(1), QColor(255, 120, 0), false, 35);
    m_intelligentBox = addRow(LanguageTable::text(1980), QColor(0, 180, 255), false, 25);
    m_typeBoxes = {m_alarmBox, m_intelligentBox, m_normalBox};
    m_list->setCurrentRow(0);

    setModel(m_list->model());
    setView(m_list);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setReadOnly(true);
    lineEdit()->setText(QStringLiteral("All"));
    setItemDelegate(new QStyledItemDelegate(this));
    // Installed after the combo's own filter, so it sees a click first: a
    // row's box takes the click, and the list stays open for the next one.
    m_list->viewport()->installEventFilter(this);
    // The rows carry no text: choosing one by the keys would blank the field.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CheckComboBox::showSummary);

    connect(m_allBox, &Widget_Playback_CheckBox::checkAll, this, &CheckComboBox::recvChkAll);
    for (Widget_Playback_CheckBox *box : m_typeBoxes)
        connect(box, &Widget_Playback_CheckBox::checked, this, &CheckComboBox::recvChkOne);
}

Widget_Playback_CheckBox *CheckComboBox::addRow(const QString &text, const QColor &colour, bool allBox, int height)
{
    auto *item = new QListWidgetItem(m_list);
    auto *box = new Widget_Playback_CheckBox(m_list);
    box->setup(text, colour, allBox);
    // A row is as wide as its words on one line, and the list as wide as
    // its widest row: a longer text is never wrapped into the row below.
    const int width = std::max(180, box->oneLineWidth());
    item->setSizeHint(QSize(width, height));
    m_list->setMinimumWidth(std::max(m_list->minimumWidth(), width + 2 * m_list->frameWidth()));
    box->setCheckState(Qt::Checked);
    m_list->setItemWidget(item, box);
    return box;
}

void CheckComboBox::showPopup()
{
    lineEdit()->setText(QString());
    lineEdit()->setReadOnly(true);
    QComboBox::showPopup();
}

bool CheckComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease)
        return true;
    return QComboBox::eventFilter(watched, event);
}

void CheckComboBox::hidePopup()
{
    showSummary();
    emit chkChange(m_mask);
    QComboBox::hidePopup();
}

void CheckComboBox::showSummary()
{
    lineEdit()->setText(RecordTypeTable::comboSummary(m_allBox->isChecked(), m_normalBox->isChecked(),
                                                      m_alarmBox->isChecked(), m_intelligentBox->isChecked()));
    lineEdit()->setReadOnly(true);
}

void CheckComboBox::recvChkAll(bool on)
{
    m_mask = on ? 0xFFFFFFFFu : 0u;
    for (Widget_Playback_CheckBox *box : m_typeBoxes) {
        box->setChecked(on);
        box->update();
    }
}

void CheckComboBox::recvChkOne(bool on)
{
    uint bits = 0;
    if (sender() == m_normalBox)
        bits = RecordTypeTable::comboRowBits(RecordTypeTable::ComboNormal, false);
    else if (sender() == m_alarmBox)
        bits = RecordTypeTable::comboRowBits(RecordTypeTable::ComboAlarm, false);
    else if (sender() == m_intelligentBox)
        bits = RecordTypeTable::comboRowBits(RecordTypeTable::ComboIntelligent, false);
    m_mask = on ? (m_mask | bits) : (m_mask & ~bits);

    int full = 0;
    for (Widget_Playback_CheckBox *box : m_typeBoxes)
        full += box->checkState() == Qt::Checked ? 1 : 0;
    m_allBox->setCheckState(full == 0 ? Qt::Unchecked : full == m_typeBoxes.size() ? Qt::Checked : Qt::PartiallyChecked);
}

int CheckComboBox::recordTypeMask(bool ipc) const
{
    return RecordTypeTable::comboMask(m_allBox->isChecked(), m_normalBox->isChecked(), m_alarmBox->isChecked(),
                                      m_intelligentBox->isChecked(), ipc);
}

void CheckComboBox::setRecordTypeMask(uint mask, bool ipc)
{
    m_mask = mask;
    if (mask == 0xFFFFFFFFu) {
        m_allBox->setCheckState(Qt::Checked);
        emit m_allBox->checkAll(true);
        lineEdit()->setText(QStringLiteral("All"));
        return;
    }
    if (mask == 0) {
        m_allBox->setCheckState(Qt::Unchecked);
        emit m_allBox->checkAll(false);
        lineEdit()->setText(QStringLiteral(" "));
        return;
    }
    const struct {
        Widget_Playback_CheckBox *box;
        RecordTypeTable::Group group;
    } rows[] = {{m_intelligentBox, RecordTypeTable::Smart},
                {m_alarmBox, RecordTypeTable::Alarm},
                {m_normalBox, RecordTypeTable::Normal}};
    int full = 0;
    for (const auto &row : rows) {
        const Qt::CheckState state = RecordTypeTable::stateOfCount(
                RecordTypeTable::countInGroup(mask, row.group, ipc), RecordTypeTable::groupSize(row.group));
        row.box->setCheckState(state);
        full += state == Qt::Checked ? 1 : 0;
    }
    m_allBox->setCheckState(RecordTypeTable::allStateOfFullGroups(full, m_allBox->checkState()));
    showSummary();
}
