#include "ai/attendance/attendance_workovertimesetupwidget.h"

#include "ai/attendance/ktattendancescheduleframe.h"
#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The colours the grid paints the levels with.
const QColor overtimeLevelColours[3] = {QColor(255, 211, 76), QColor(59, 237, 139), QColor(114, 195, 252)};

QLabel *overtimeLabel(const char *name, int textId, QWidget *parent)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QColor overtimeBackground()
{
    if (Brands::darkStyle())
        return QColor(119, 119, 119);
    if (Brands::greyStyle())
        return QColor(185, 185, 185);
    return QColor(214, 226, 236);
}

} // namespace

Attendance_WorkOvertimeSetupWidget::Attendance_WorkOvertimeSetupWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();

    QPalette pal = palette();
    pal.setColor(QPalette::Window, overtimeBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    for (int level = 1; level <= 3; ++level) {
        connect(levelBox(level), &QCheckBox::stateChanged, this, [this, level](int state) {
            m_scheduleFrame->setLevelEnabled(level, state == Qt::Checked);
        });
    }
    connect(m_btnSave, &QPushButton::clicked, this, &Attendance_WorkOvertimeSetupWidget::saveDataReq);
}

void Attendance_WorkOvertimeSetupWidget::buildForm()
{
    auto *column = new QVBoxLayout(this);
    static const char *const boxNames[3] = {"m_chkGrade1", "m_chkGrade2", "m_chkGrade3"};
    static const char *const ratioNames[3] = {"m_sBoxGrade1", "m_sBoxGrade2", "m_sBoxGrade3"};
    static const char *const ratioLabelNames[3] = {"m_labGrade1", "m_labGrade2", "m_labGrade3"};
    static const char *const radioNames[3] = {"m_rBtnGrade1", "m_rBtnGrade2", "m_rBtnGrade3"};

    m_labGradeTitle = overtimeLabel("m_labGradeTitle", 1748, this);
    column->addWidget(m_labGradeTitle);
    auto *levelRow = new QHBoxLayout;
    m_labGrade = overtimeLabel("m_labGrade", 1724, this);
    levelRow->addWidget(m_labGrade);
    for (int i = 0; i < 3; ++i) {
        m_chkGrade[i] = new QCheckBox(LanguageTable::text(1724 + i), this);
        m_chkGrade[i]->setObjectName(QLatin1String(boxNames[i]));
        QPixmap swatch(20, 20);
        swatch.fill(overtimeLevelColours[i]);
        m_chkGrade[i]->setIcon(QIcon(swatch));
        m_chkGrade[i]->setIconSize(QSize(20, 20));
        levelRow->addWidget(m_chkGrade[i]);
    }
    levelRow->addStretch(1);
    column->addLayout(levelRow);

    m_scheduleFrame = new ktAttendanceScheduleFrame(this);
    m_scheduleFrame->setObjectName(QStringLiteral("scheduleFrame"));
    m_scheduleFrame->setMinimumSize(600, 310);
    m_scheduleFrame->setMaximumSize(800, 310);
    m_scheduleFrame->setFrameShape(QFrame::StyledPanel);
    m_scheduleFrame->setFrameShadow(QFrame::Raised);
    column->addWidget(m_scheduleFrame);

    m_labMagnification = overtimeLabel("m_labMagnification", 1749, this);
    column->addWidget(m_labMagnification);
    auto *ratioRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_labGradeRatio[i] = overtimeLabel(ratioLabelNames[i], 1724 + i, this);
        m_sBoxGrade[i] = new QDoubleSpinBox(this);
        m_sBoxGrade[i]->setObjectName(QLatin1String(ratioNames[i]));
        m_sBoxGrade[i]->setDecimals(1);
        m_sBoxGrade[i]->setRange(1.0, 99999999.9);
        m_sBoxGrade[i]->setSingleStep(0.1);
        m_sBoxGrade[i]->setValue(1.0);
        ratioRow->addWidget(m_labGradeRatio[i]);
        ratioRow->addWidget(m_sBoxGrade[i]);
    }
    ratioRow->addStretch(1);
    column->addLayout(ratioRow);

    m_labWeekTitle = overtimeLabel("m_labWeekTitle", 1750, this);
    column->addWidget(m_labWeekTitle);
    auto *weekendRow = new QHBoxLayout;
    m_labCalculation = overtimeLabel("m_labCalculation", 1751, this);
    weekendRow->addWidget(m_labCalculation);
    m_weekendGroup = new QButtonGroup(this);
    m_weekendGroup->setExclusive(true);
    m_rBtnNormal = new QRadioButton(LanguageTable::text(1727), this);
    m_rBtnNormal->setObjectName(QStringLiteral("m_rBtnNormal"));
    m_weekendGroup->addButton(m_rBtnNormal, 0);
    weekendRow->addWidget(m_rBtnNormal);
    for (int i = 0; i < 3; ++i) {
        m_rBtnGrade[i] = new QRadioButton(LanguageTable::text(1724 + i), this);
        m_rBtnGrade[i]->setObjectName(QLatin1String(radioNames[i]));
        m_weekendGroup->addButton(m_rBtnGrade[i], i + 1);
        weekendRow->addWidget(m_rBtnGrade[i]);
    }
    m_rBtnNormal->setChecked(true);
    weekendRow->addStretch(1);
    column->addLayout(weekendRow);
    column->addStretch(1);

    auto *saveRow = new QHBoxLayout;
    m_btnSave = new QPushButton(LanguageTable::text(224), this);
    m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
    m_btnSave->setMinimumSize(60, 30);
    // On the left: notices come up at the bottom right of the screen.
    saveRow->addWidget(m_btnSave);
    saveRow->addStretch(1);
    column->addLayout(saveRow);
}

QCheckBox *Attendance_WorkOvertimeSetupWidget::levelBox(int level) const
{
    return level >= 1 && level <= 3 ? m_chkGrade[level - 1] : nullptr;
}

QDoubleSpinBox *Attendance_WorkOvertimeSetupWidget::ratioBox(int level) const
{
    return level >= 1 && level <= 3 ? m_sBoxGrade[level - 1] : nullptr;
}

bool Attendance_WorkOvertimeSetupWidget::isLevelEnabled(int level) const
{
    QCheckBox *box = levelBox(level);
    return box != nullptr && box->isChecked();
}

QString Attendance_WorkOvertimeSetupWidget::levelTimeText(int level, int day) const
{
    double start = 0.0;
    double end = 0.0;
    m_scheduleFrame->levelSpan(level, day, &start, &end);
    return spanText(start, end);
}

double Attendance_WorkOvertimeSetupWidget::hourRatio(int level) const
{
    QDoubleSpinBox *box = ratioBox(level);
    return box != nullptr ? box->value() : 0.0;
}

int Attendance_WorkOvertimeSetupWidget::currentLevel() const
{
    return m_weekendGroup->checkedId();
}

void Attendance_WorkOvertimeSetupWidget::setLevelEnabled(int level, bool on)
{
    QCheckBox *box = levelBox(level);
    if (box == nullptr) {
        m_scheduleFrame->update();
        return;
    }
    {
        // A load: the spans come next, so the grid must not open or close any.
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
    m_scheduleFrame->setLevelFlag(level, on);
}

void Attendance_WorkOvertimeSetupWidget::setLevelTime(int level, int day, const QString &text)
{
    double start = 0.0;
    double end = 0.0;
    if (parseSpanText(text, &start, &end))
        m_scheduleFrame->setLevelSpan(level, day, start, end);
}

void Attendance_WorkOvertimeSetupWidget::setHourRatio(int level, double value)
{
    if (QDoubleSpinBox *box = ratioBox(level))
        box->setValue(value);
}

void Attendance_WorkOvertimeSetupWidget::setWeekendOvertimeMode(int mode)
{
    if (QAbstractButton *button = m_weekendGroup->button(mode))
        button->setChecked(true);
}

QString Attendance_WorkOvertimeSetupWidget::spanText(double start, double end)
{
    return QStringLiteral("%1-%2").arg(QString::number(start, 'g', 6), QString::number(end, 'g', 6));
}

bool Attendance_WorkOvertimeSetupWidget::parseSpanText(const QString &text, double *start, double *end)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    // QString::toDouble reads the C locale and gives 0 for a malformed part.
    *start = parts.at(0).toDouble();
    *end = parts.at(1).toDouble();
    return true;
}

void Attendance_WorkOvertimeSetupWidget::forwardToGrid(QMouseEvent *event)
{
    const QPointF pos = event->localPos() - QPointF(m_scheduleFrame->mapTo(this, QPoint(0, 0)));
    QMouseEvent forwarded(event->type(), pos, event->windowPos(), event->screenPos(), event->button(),
                          event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(m_scheduleFrame, &forwarded);
}

void Attendance_WorkOvertimeSetupWidget::mousePressEvent(QMouseEvent *event)
{
    forwardToGrid(event);
}

void Attendance_WorkOvertimeSetupWidget::mouseMoveEvent(QMouseEvent *event)
{
    forwardToGrid(event);
}

void Attendance_WorkOvertimeSetupWidget::mouseReleaseEvent(QMouseEvent *event)
{
    forwardToGrid(event);
}
