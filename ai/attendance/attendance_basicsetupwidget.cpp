/*
 * Builds the form for the basic attendance rules, ties its time editors together and checks the
 * times before a save is requested. The constructor first creates the controls with the default
 * rules and only then makes the connections, so the defaults go in one by one without pulling each
 * other along. From then on the editors are the only store: setters write to them and getters read
 * from them. A click on save compares the times and either shows a notice or emits saveDataReq(),
 * which carries no data, so its receiver has to call the getters.
 */
#include "ai/attendance/attendance_basicsetupwidget.h"

#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/faceidlogging.h"
#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The index is the day's bit in the weekend mask: Monday is bit 0, Sunday bit 6. The check boxes
// and their captions, with text ids 1702 to 1708, follow the same order, so a day cannot be moved
// in one place alone.
const char *const basicSetupDayNames[7] = {"m_chkMon", "m_chkTue", "m_chkWed", "m_chkThu",
                                           "m_chkFri", "m_chkSat", "m_chkSun"};

// Shows hours and minutes on a 24-hour clock without a leading zero, so nine o'clock reads 9:00.
// The parent owns the editor.
QTimeEdit *basicSetupTimeEdit(const char *name, const QTime &time, QWidget *parent)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("h:mm"));
    edit->setTime(time);
    edit->setMinimumSize(80, 25);
    return edit;
}

QLabel *basicSetupLabel(const char *name, int textId, QWidget *parent)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Keeps target equal to source; the target's own link does not fire back.
void basicSetupLinkTimes(QTimeEdit *source, QTimeEdit *target)
{
    // The target is also the context object, so the connection ends with it and the lambda never
    // runs on a deleted editor. The blocker hides the change from every listener of the target's
    // timeChanged, not just from the link back.
    QObject::connect(source, &QTimeEdit::timeChanged, target, [target](const QTime &time) {
        const QSignalBlocker blocker(target);
        target->setTime(time);
    });
}

} // namespace

Attendance_BasicSetupWidget::Attendance_BasicSetupWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    createConnect();
}

// Creates the controls that createConnect(), the getters and the setters use without a null check,
// so it has to run before any of them.
void Attendance_BasicSetupWidget::buildForm()
{
    // The store serves the same record until rules are saved.
    const AttendanceBasicRules defaults = AttendanceBasicRules::defaults();
    auto *column = new QVBoxLayout(this);

    // The three section headings share the object name "Title", so a lookup by that name cannot
    // tell them apart.
    m_labWorkTitle = basicSetupLabel("Title", 1695, this);
    column->addWidget(m_labWorkTitle);

    auto *workRow = new QHBoxLayout;
    m_labOnWork = basicSetupLabel("m_labOnWork", 1696, this);
    m_tEditOnWork = basicSetupTimeEdit("m_tEditOnWork", defaults.onDutyTime, this);
    m_labOffWork = basicSetupLabel("m_labOffWork", 1697, this);
    m_tEditOffWork = basicSetupTimeEdit("m_tEditOffWork", defaults.offDutyTime, this);
    workRow->addWidget(m_labOnWork);
    workRow->addWidget(m_tEditOnWork);
    workRow->addWidget(m_labOffWork);
    workRow->addWidget(m_tEditOffWork);

    auto *windows = new QGridLayout;
    m_labArrive = basicSetupLabel("m_labArrive", 1698, this);
    m_tEditArriveL = basicSetupTimeEdit("m_tEditArriveL", defaults.inEffectiveFrom, this);
    m_tEditArriveR = basicSetupTimeEdit("m_tEditArriveR", defaults.inEffectiveTo, this);
    m_labLeave = basicSetupLabel("m_labLeave", 1699, this);
    m_tEditLeaveL = basicSetupTimeEdit("m_tEditLeaveL", defaults.outEffectiveFrom, this);
    m_tEditLeaveR = basicSetupTimeEdit("m_tEditLeaveR", defaults.outEffectiveTo, this);
    windows->addWidget(m_labArrive, 0, 0);
    windows->addWidget(m_tEditArriveL, 0, 1);
    windows->addWidget(new QLabel(QStringLiteral("-"), this), 0, 2);
    windows->addWidget(m_tEditArriveR, 0, 3);
    windows->addWidget(m_labLeave, 1, 0);
    windows->addWidget(m_tEditLeaveL, 1, 1);
    windows->addWidget(new QLabel(QStringLiteral("-"), this), 1, 2);
    windows->addWidget(m_tEditLeaveR, 1, 3);
    workRow->addLayout(windows);
    workRow->addStretch(1);
    column->addLayout(workRow);

    m_labWeekTitle = basicSetupLabel("Title", 1700, this);
    column->addWidget(m_labWeekTitle);
    auto *weekRow = new QHBoxLayout;
    m_labWeekSetup = basicSetupLabel("m_labWeekSetup", 1701, this);
    weekRow->addWidget(m_labWeekSetup);
    for (int i = 0; i < 7; ++i) {
        m_chkDays[i] = new QCheckBox(LanguageTable::text(1702 + i), this);
        m_chkDays[i]->setObjectName(QLatin1String(basicSetupDayNames[i]));
        weekRow->addWidget(m_chkDays[i]);
    }
    weekRow->addStretch(1);
    column->addLayout(weekRow);
    // Has to follow the loop, since it writes to all seven boxes. A mask of 96 (32 + 64) would
    // tick Saturday and Sunday.
    setWeekendDays(defaults.weekendSettings);

    m_labAbsenceFromDuty = basicSetupLabel("Title", 1709, this);
    column->addWidget(m_labAbsenceFromDuty);
    auto *absence = new QGridLayout;
    m_spinBoxLate = new QSpinBox(this);
    m_spinBoxLate->setObjectName(QStringLiteral("m_spinBoxLate"));
    m_spinBoxLeaveEarly = new QSpinBox(this);
    m_spinBoxLeaveEarly->setObjectName(QStringLiteral("m_spinBoxLeaveEarly"));
    // A spin box pulls a value into its range: a rule of 90 would be shown, and later read back,
    // as 60.
    for (QSpinBox *spin : {m_spinBoxLate, m_spinBoxLeaveEarly}) {
        spin->setRange(0, 60);
        spin->setSingleStep(1);
        spin->setMinimumSize(80, 25);
    }
    m_spinBoxLate->setValue(defaults.late);
    m_spinBoxLeaveEarly->setValue(defaults.leaveEarly);
    absence->addWidget(new QLabel(LanguageTable::text(1710), this), 0, 0);
    absence->addWidget(m_spinBoxLate, 0, 1);
    absence->addWidget(new QLabel(LanguageTable::text(1711), this), 0, 2);
    absence->addWidget(new QLabel(LanguageTable::text(1712), this), 1, 0);
    absence->addWidget(m_spinBoxLeaveEarly, 1, 1);
    absence->addWidget(new QLabel(LanguageTable::text(1711), this), 1, 2);

    const QString itemHeight = QStringLiteral("QComboBox QAbstractItemView::item{min-height:40px;}");
    m_labDisArrive = basicSetupLabel("m_labDisArrive", 1713, this);
    m_cBoxDisArrive = new QComboBox(this);
    m_cBoxDisArrive->setObjectName(QStringLiteral("m_cBoxDisArrive"));
    // The position in the list is the rule's value, here and in the combo box below. Reordering
    // the items would change what an already stored index means.
    m_cBoxDisArrive->addItems({LanguageTable::text(1339), LanguageTable::text(1337)});
    m_labDisLeave = basicSetupLabel("m_labDisLeave", 1714, this);
    m_cBoxDisLeave = new QComboBox(this);
    m_cBoxDisLeave->setObjectName(QStringLiteral("m_cBoxDisLeave"));
    m_cBoxDisLeave->addItems({LanguageTable::text(1339), LanguageTable::text(1338)});
    for (QComboBox *combo : {m_cBoxDisArrive, m_cBoxDisLeave}) {
        combo->setMinimumSize(80, 25);
        combo->setStyleSheet(itemHeight);
    }
    m_cBoxDisArrive->setCurrentIndex(defaults.noSignIn);
    m_cBoxDisLeave->setCurrentIndex(defaults.notSignedOut);
    absence->addWidget(m_labDisArrive, 2, 0);
    absence->addWidget(m_cBoxDisArrive, 2, 1);
    absence->addWidget(m_labDisLeave, 3, 0);
    absence->addWidget(m_cBoxDisLeave, 3, 1);
    absence->setColumnStretch(3, 1);
    column->addLayout(absence);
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

void Attendance_BasicSetupWidget::createConnect()
{
    connect(m_btnSave, &QPushButton::clicked, this, &Attendance_BasicSetupWidget::onSaveClicked);
    // The on-duty time and the end of the sign-in window are one value shown twice, as are the
    // off-duty time and the start of the sign-out window. Moving on-duty from 9:00 to 9:30 moves
    // m_tEditArriveR to 9:30 as well, while the window's start stays where it was.
    basicSetupLinkTimes(m_tEditOnWork, m_tEditArriveR);
    basicSetupLinkTimes(m_tEditArriveR, m_tEditOnWork);
    basicSetupLinkTimes(m_tEditOffWork, m_tEditLeaveL);
    basicSetupLinkTimes(m_tEditLeaveL, m_tEditOffWork);
}

// Sets one bit for each ticked day: Sunday alone gives 64, no day gives 0. setWeekendDays() is the
// exact reverse.
int Attendance_BasicSetupWidget::weekendDays() const
{
    int mask = 0;
    for (int i = 0; i < 7; ++i) {
        if (m_chkDays[i]->isChecked())
            mask |= 1 << i;
    }
    return mask;
}

int Attendance_BasicSetupWidget::lateValue() const { return m_spinBoxLate->value(); }
int Attendance_BasicSetupWidget::leaveEarlyValue() const { return m_spinBoxLeaveEarly->value(); }
int Attendance_BasicSetupWidget::noSignInIndex() const { return m_cBoxDisArrive->currentIndex(); }
int Attendance_BasicSetupWidget::notSignedOutIndex() const { return m_cBoxDisLeave->currentIndex(); }
QTime Attendance_BasicSetupWidget::onDutyTime() const { return m_tEditOnWork->time(); }
QTime Attendance_BasicSetupWidget::offDutyTime() const { return m_tEditOffWork->time(); }

void Attendance_BasicSetupWidget::inEffectiveTime(QTime &from, QTime &to) const
{
    from = m_tEditArriveL->time();
    to = m_tEditArriveR->time();
}

void Attendance_BasicSetupWidget::outEffectiveTime(QTime &from, QTime &to) const
{
    from = m_tEditLeaveL->time();
    to = m_tEditLeaveR->time();
}

// Clears days as well as setting them, so 0 unticks the whole week. Bits above 6 are ignored.
void Attendance_BasicSetupWidget::setWeekendDays(int mask)
{
    for (int i = 0; i < 7; ++i)
        m_chkDays[i]->setChecked((mask & (1 << i)) != 0);
}

// The spin boxes limit the value to 0 to 60, so lateValue() can differ from what was passed in.
void Attendance_BasicSetupWidget::setLateValue(int minutes) { m_spinBoxLate->setValue(minutes); }
void Attendance_BasicSetupWidget::setLeaveEarlyValue(int minutes) { m_spinBoxLeaveEarly->setValue(minutes); }
// An index outside the two items leaves nothing selected, and noSignInIndex() then returns -1.
void Attendance_BasicSetupWidget::setNoSignInIndex(int index) { m_cBoxDisArrive->setCurrentIndex(index); }
void Attendance_BasicSetupWidget::setNotSignedOutIndex(int index) { m_cBoxDisLeave->setCurrentIndex(index); }

// A changed time also moves the end of the sign-in window through the link.
void Attendance_BasicSetupWidget::setOnDutyTime(const QTime &time)
{
    if (time.isValid())
        m_tEditOnWork->setTime(time);
}

void Attendance_BasicSetupWidget::setOffDutyTime(const QTime &time)
{
    if (time.isValid())
        m_tEditOffWork->setTime(time);
}

// The end also becomes the on-duty time. If this and setOnDutyTime() are given different times,
// the later call decides both editors.
void Attendance_BasicSetupWidget::setInEffectiveTime(const QTime &from, const QTime &to)
{
    if (!from.isValid() || !to.isValid())
        return;
    m_tEditArriveL->setTime(from);
    m_tEditArriveR->setTime(to);
}

// The start also becomes the off-duty time, so the later of this call and setOffDutyTime() wins.
void Attendance_BasicSetupWidget::setOutEffectiveTime(const QTime &from, const QTime &to)
{
    if (!from.isValid() || !to.isValid())
        return;
    m_tEditLeaveL->setTime(from);
    m_tEditLeaveR->setTime(to);
}

// With 9:00 to 18:00, sign-in from 8:00 and sign-out until 20:00, the seconds are 32400, 64800,
// 28800 and 72000, and the check passes. A shift from 22:00 to 6:00 fails, as 79200 is greater
// than 21600. An invalid time counts as 0, like midnight.
bool Attendance_BasicSetupWidget::timesInOrder(const QTime &onDuty, const QTime &offDuty,
                                               const QTime &inFrom, const QTime &outTo)
{
    // Seconds of the day: the page knows no shift across midnight.
    const int on = QTime(0, 0).secsTo(onDuty);
    const int off = QTime(0, 0).secsTo(offDuty);
    return on <= off && QTime(0, 0).secsTo(inFrom) <= on && QTime(0, 0).secsTo(outTo) >= off;
}

void Attendance_BasicSetupWidget::onSaveClicked()
{
    // Four of the six editors are enough: the end of the sign-in window and the start of the
    // sign-out window follow the duty times.
    const QTime onDuty = onDutyTime();
    const QTime offDuty = offDutyTime();
    const QTime inFrom = m_tEditArriveL->time();
    const QTime outTo = m_tEditLeaveR->time();
    qCDebug(lcFaceId) << "attendance times" << onDuty << offDuty << inFrom << outTo;
    if (!timesInOrder(onDuty, offDuty, inFrom, outTo)) {
        // A set sink replaces the message helper. With neither at hand the save is still refused,
        // only without a notice. The entered times stay in the editors for correction.
        if (m_noticeSink)
            m_noticeSink(1862);
        else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
            helper->showMessage(LanguageTable::text(1862), NoticeKind::Failure);
        return;
    }
    emit saveDataReq();
}
