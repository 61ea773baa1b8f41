#include "playback/ktrecordtypewidget.h"

#include "core/languagetable.h"
#include "playback/recordtypetable.h"
#include "widgets/inputs/widget_playback_checkbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace recordTypeForm {

// Where each type sits in its group's grid.
struct Cell
{
    const char *objectName;
    int row;
    int column;
};

const Cell cells[] = {
    {"m_pChkMANUALWidget", 0, 0}, {"m_pChkNormalWidget", 0, 1},
    {"m_pChkMotionWidget", 1, 0}, {"m_pChkIOWidget", 1, 1}, {"m_pChkPIRWidget", 1, 2}, {"m_pChkFDAttrWidget", 2, 0},
    {"m_pChkPEAAreaWidget", 0, 0}, {"m_pChkPEALineWidget", 0, 1}, {"m_pChkHDWidget", 0, 2},
    {"m_pChkPCCWidget", 1, 0}, {"m_pChkLPDWidget", 1, 1}, {"m_pChkAVDWidget", 1, 2},
    {"m_pChkFDWidget", 2, 0}, {"m_pChkCDWidget", 2, 1}, {"m_pChkQDWidget", 2, 2},
    {"m_pChkRSDWidget", 3, 0}, {"m_pChkSoundAlarmWidget", 3, 1}, {"m_pChkVideoTampering", 3, 2},
};

QGroupBox *groupFrame(QWidget *parent, const char *name, const char *gridName)
{
    auto *frame = new QGroupBox(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setTitle(QString());
    frame->setStyleSheet(QStringLiteral("QGroupBox {border: 1px solid #9EB2C0;}"));
    auto *grid = new QGridLayout(frame);
    grid->setObjectName(QLatin1String(gridName));
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(0, margins.top(), 0, margins.bottom());
    return frame;
}

Widget_Playback_CheckBox *box(QWidget *parent, const char *name, int textId, const QColor &colour, bool allBox)
{
    auto *check = new Widget_Playback_CheckBox(parent);
    check->setObjectName(QLatin1String(name));
    check->setup(LanguageTable::text(textId), colour, allBox);
    return check;
}

} // namespace recordTypeForm

ktRecordTYpeWidget::ktRecordTYpeWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktRecordTYpeWidget"));
    setWindowFlags(windowFlags() | Qt::Popup);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    m_allBox = recordTypeForm::box(this, "m_pChkALLWidget", 729, QColor(16, 170, 16), true);
    m_normalAll = recordTypeForm::box(this, "m_pChkALLNormalWidget", 159, QColor(0, 128, 0), true);
    m_normalFrame = recordTypeForm::groupFrame(this, "m_NormalBox", "gridLayout");
    m_alarmAll = recordTypeForm::box(this, "m_pChkALLAlarmWidget", 1, QColor(237, 102, 27), true);
    m_alarmFrame = recordTypeForm::groupFrame(this, "m_AlarmBox", "gridLayout_2");
    m_smartAll = recordTypeForm::box(this, "m_pChkALLSmartWidget", 110, QColor(0, 180, 255), true);
    m_smartFrame = recordTypeForm::groupFrame(this, "m_SmartBox", "gridLayout_3");
    for (QWidget *widget : {static_cast<QWidget *>(m_allBox), static_cast<QWidget *>(m_normalAll),
                            static_cast<QWidget *>(m_normalFrame), static_cast<QWidget *>(m_alarmAll),
                            static_cast<QWidget *>(m_alarmFrame), static_cast<QWidget *>(m_smartAll),
                            static_cast<QWidget *>(m_smartFrame)})
        layout->addWidget(widget);

    for (const RecordTypeTable::RecordType &type : RecordTypeTable::types()) {
        QGroupBox *frame = type.group == RecordTypeTable::Normal ? m_normalFrame
                : type.group == RecordTypeTable::Alarm ? m_alarmFrame : m_smartFrame;
        auto *check = recordTypeForm::box(frame, type.objectName, type.textId, type.colour, false);
        for (const recordTypeForm::Cell &cell : recordTypeForm::cells) {
            if (qstrcmp(cell.objectName, type.objectName) == 0)
                static_cast<QGridLayout *>(frame->layout())->addWidget(check, cell.row, cell.column);
        }
        m_typeBoxes.insert(QLatin1String(type.objectName), check);
        if (frame == m_normalFrame)
            connect(check, &Widget_Playback_CheckBox::checked, this, &ktRecordTYpeWidget::UpdateNormalCheckBox);
        else if (frame == m_alarmFrame)
            connect(check, &Widget_Playback_CheckBox::checked, this, &ktRecordTYpeWidget::UpdateAlarmCheckBox);
        else
            connect(check, &Widget_Playback_CheckBox::checked, this, &ktRecordTYpeWidget::UpdateSmartCheckBox);
    }

    // The form's OK and Cancel row is not used: the pop-up publishes on close.
    for (const char *name : {"m_pBtnOK", "m_pBtnCancel"}) {
        auto *button = new QPushButton(QLatin1String(name[6] == 'O' ? "OK" : "Cancel"), this);
        button->setMinimumSize(75, 30);
        button->setObjectName(QStringLiteral("tablebtn"));
        button->hide();
    }

    connect(m_allBox, &Widget_Playback_CheckBox::checkAll, this, &ktRecordTYpeWidget::checkEveryType);
    connect(m_normalAll, &Widget_Playback_CheckBox::checkAll, this, [this](bool on) { checkGroup(m_normalFrame, on); });
    connect(m_alarmAll, &Widget_Playback_CheckBox::checkAll, this, [this](bool on) { checkGroup(m_alarmFrame, on); });
    connect(m_smartAll, &Widget_Playback_CheckBox::checkAll, this, [this](bool on) { checkGroup(m_smartFrame, on); });

    resize(400, 401);
    setMaximumWidth(400);
    m_allBox->setCheckState(Qt::Checked);
    emit m_allBox->checkAll(true);
}

Widget_Playback_CheckBox *ktRecordTYpeWidget::typeBox(const QString &objectName) const
{
    return m_typeBoxes.value(objectName);
}

QList<Widget_Playback_CheckBox *> ktRecordTYpeWidget::boxesOf(QGroupBox *frame) const
{
    return frame->findChildren<Widget_Playback_CheckBox *>(QString(), Qt::FindDirectChildrenOnly);
}

void ktRecordTYpeWidget::checkEveryType(bool on)
{
    for (Widget_Playback_CheckBox *group : {m_normalAll, m_alarmAll, m_smartAll})
        group->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    for (Widget_Playback_CheckBox *box : m_typeBoxes)
        box->setChecked(on);
}

void ktRecordTYpeWidget::checkGroup(QGroupBox *frame, bool on)
{
    for (Widget_Playback_CheckBox *box : boxesOf(frame)) {
        if (box->isEnabled())
            box->setChecked(on);
    }
    updateAllBox();
}

void ktRecordTYpeWidget::UpdateNormalCheckBox(bool)
{
    updateGroupBox(m_normalFrame, m_normalAll);
}

void ktRecordTYpeWidget::UpdateAlarmCheckBox(bool)
{
    updateGroupBox(m_alarmFrame, m_alarmAll);
}

void ktRecordTYpeWidget::UpdateSmartCheckBox(bool)
{
    updateGroupBox(m_smartFrame, m_smartAll);
}

void ktRecordTYpeWidget::updateGroupBox(QGroupBox *frame, Widget_Playback_CheckBox *groupBox)
{
    const QList<Widget_Playback_CheckBox *> boxes = boxesOf(frame);
    int checked = 0;
    for (Widget_Playback_CheckBox *box : boxes)
        checked += box->isChecked() ? 1 : 0;
    groupBox->setCheckState(RecordTypeTable::stateOfCount(checked, boxes.size()));
    updateAllBox();
}

void ktRecordTYpeWidget::updateAllBox()
{
    int full = 0;
    int empty = 0;
    for (Widget_Playback_CheckBox *group : {m_normalAll, m_alarmAll, m_smartAll}) {
        full += group->checkState() == Qt::Checked ? 1 : 0;
        empty += group->checkState() == Qt::Unchecked ? 1 : 0;
    }
    m_allBox->setCheckState(full == 3 ? Qt::Checked : empty == 3 ? Qt::Unchecked : Qt::PartiallyChecked);
}

int ktRecordTYpeWidget::recordTypeMask(bool ipc) const
{
    if (m_allBox->isChecked())
        return -1;
    uint mask = 0;
    for (const RecordTypeTable::RecordType &type : RecordTypeTable::types()) {
        if (m_typeBoxes.value(QLatin1String(type.objectName))->isChecked())
            mask |= RecordTypeTable::typeBit(type, ipc);
    }
    return int(mask);
}

void ktRecordTYpeWidget::setRecordTypeMask(int mask, bool ipc)
{
    const uint bits = uint(mask);
    if (bits == 0xFFFFFFFFu || bits == 0) {
        m_allBox->setCheckState(bits ? Qt::Checked : Qt::Unchecked);
        emit m_allBox->checkAll(bits != 0);
        return;
    }
    for (const RecordTypeTable::RecordType &type : RecordTypeTable::types())
        m_typeBoxes.value(QLatin1String(type.objectName))->setChecked(bits & RecordTypeTable::typeBit(type, ipc));
    const struct {
        Widget_Playback_CheckBox *box;
        RecordTypeTable::Group group;
    } groups[] = {{m_normalAll, RecordTypeTable::Normal},
                  {m_alarmAll, RecordTypeTable::Alarm},
                  {m_smartAll, RecordTypeTable::Smart}};
    int full = 0;
    for (const auto &group : groups) {
        const Qt::CheckState state = RecordTypeTable::stateOfCount(
                RecordTypeTable::countInGroup(bits, group.group, ipc), RecordTypeTable::groupSize(group.group));
        group.box->setCheckState(state);
        full += state == Qt::Checked ? 1 : 0;
    }
    m_allBox->setCheckState(RecordTypeTable::allStateOfFullGroups(full, m_allBox->checkState()));
}

void ktRecordTYpeWidget::closeEvent(QCloseEvent *event)
{
    emit pageClose();
    emit chkChange(uint(recordTypeMask(false)), false);
    Widget_DialogBase::closeEvent(event);
}
