/*
 * Builds the form that enters or changes one holiday and converts its widgets to a HolidayRecord
 * and back. The constructor creates the widgets first and connects them afterwards; changeType
 * then swaps the inputs of the two holiday types. For a weekday holiday just the computed date
 * goes into the record, and setHolidayRecord works out month, occurrence and weekday from that
 * date again. A caller may fill the form with a record, waits for doneRequest with ResultConfirmed
 * and then reads holidayRecord, which does no checking of its own.
 */
#include "ai/attendance/ktholidayaddwidget.h"

#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// Works out the day number directly from the weekday of the 1st, without stepping through the
// month.
QDate nthWeekdayOfMonth(int year, int month, int occurrence, int weekday)
{
    const QDate first(year, month, 1);
    if (!first.isValid() || occurrence < 0 || weekday < 1 || weekday > 7)
        return QDate();
    const int f = first.dayOfWeek();
    // When the 1st falls later in the week than the wanted weekday, the first match lies in the
    // following week, hence 8 instead of 1. May 2024 starts on a Wednesday (3), so its first
    // Monday is 0 - 3 + 1 + 8 = 6. January 2024 starts on a Monday, so its third Monday
    // (occurrence 2) is 14 - 1 + 1 + 1 = 15.
    const int day = f > weekday ? 7 * occurrence - f + weekday + 8 : 7 * occurrence - f + weekday + 1;
    // A fifth occurrence often does not exist. February 2024 starts on a Thursday (4): its fifth
    // Thursday is day 29 and passes, while its fifth Friday would be day 30 and gives a null date.
    if (day > first.daysInMonth())
        return QDate();
    return QDate(year, month, day);
}

namespace HolidayAddForm {

void showNotice(int textId, NoticeKind kind)
{
    // Without a helper instance the notice is dropped; okBtnClicked still refuses the input.
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

QComboBox *newCombo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item\n{\nheight: 40px;\n}"));
    return combo;
}

QLabel *newLabel(QWidget *parent, const char *name, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace HolidayAddForm

ktHolidayAddWidget::ktHolidayAddWidget(const QStringList &names, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_names(names)
{
    // Has to come before the connects, which use the button group and buttons it creates.
    buildForm();
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &ktHolidayAddWidget::changeType);
    connect(m_btnCancel, &QPushButton::clicked, this, &ktHolidayAddWidget::cancelBtnClicked);
    connect(m_btnOK, &QPushButton::clicked, this, &ktHolidayAddWidget::okBtnClicked);
}

ktHolidayAddWidget::~ktHolidayAddWidget() = default;

void ktHolidayAddWidget::buildForm()
{
    using HolidayAddForm::newCombo;
    using HolidayAddForm::newLabel;
    setObjectName(QStringLiteral("ktHolidayAddWidget"));
    setFixedSize(274, 363);
    setLocale(QLocale(QLocale::English));
    // The form is narrow: the inputs get the width the labels leave.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(9, 9, 9, 9);
    grid->setHorizontalSpacing(6);
    grid->setColumnStretch(1, 1);

    m_labType = newLabel(this, "m_labType", 1629);
    m_rBtnRegular = new QRadioButton(LanguageTable::text(1719), this);
    m_rBtnRegular->setObjectName(QStringLiteral("m_rBtnRegular"));
    m_rBtnIrregular = new QRadioButton(LanguageTable::text(1718), this);
    m_rBtnIrregular->setObjectName(QStringLiteral("m_rBtnIrregular"));
    m_typeGroup = new QButtonGroup(this);
    // The button ids are the values of HolidayRecord::type as well: 1 for a fixed date, 2 for a
    // weekday of a month. changeType, okBtnClicked and holidayRecord rely on them.
    m_typeGroup->addButton(m_rBtnRegular, 1);
    m_typeGroup->addButton(m_rBtnIrregular, 2);
    m_rBtnRegular->setChecked(true);
    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(4);
    typeRow->addWidget(m_rBtnRegular);
    typeRow->addWidget(m_rBtnIrregular);
    grid->addWidget(m_labType, 0, 0);
    grid->addLayout(typeRow, 0, 1);

    m_labName = newLabel(this, "m_labName", 1715);
    m_lineName = new QLineEdit(this);
    m_lineName->setObjectName(QStringLiteral("m_lineName"));
    m_lineName->setPlaceholderText(LanguageTable::text(1731));
    grid->addWidget(m_labName, 1, 0);
    grid->addWidget(m_lineName, 1, 1);

    m_labStartTime = newLabel(this, "m_labStartTime", 1729);
    m_editStartTime = new KtDateTimeEdit(this);
    m_editStartTime->setObjectName(QStringLiteral("m_editStartTime"));
    m_editStartTime->setDateOnly(true);
    m_editStartTime->setCalendarPopup(true);
    m_editStartTime->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_editStartTime->setDateRange(QDate(FirstYear, 1, 1), QDate(LastYear, 12, 31));
    m_editStartTime->setDate(QDate::currentDate());
    // The fixed-date input uses row 3 and the weekday inputs rows 4 and 5. One set is hidden at a
    // time, and hidden widgets take no space in the grid.
    grid->addWidget(m_labStartTime, 3, 0);
    grid->addWidget(m_editStartTime, 3, 1);

    // Every year the date editor offers, so that a weekday holiday of any
    // year keeps its year when it is modified.
    m_labStartTime1 = newLabel(this, "m_labStartTime1", 1729);
    m_comBoxYear = newCombo(this, "m_comBoxYear");
    for (int year = FirstYear; year <= LastYear; ++year)
        m_comBoxYear->addItem(QString::number(year));
    // setCurrentText selects nothing in a fixed list without a matching item, so the year is
    // bounded first: with the clock in 2060 the form starts at 2050.
    m_comBoxYear->setCurrentText(QString::number(qBound(FirstYear, QDate::currentDate().year(), LastYear)));
    m_comBoxMon = newCombo(this, "m_comBoxMon");
    // The items must run from January to December, because weekdayDate takes the item index plus 1
    // as the month.
    for (int id = 521; id <= 532; ++id)
        m_comBoxMon->addItem(LanguageTable::text(id));
    auto *monthRow = new QHBoxLayout;
    monthRow->addWidget(m_comBoxYear);
    monthRow->addWidget(m_comBoxMon);
    grid->addWidget(m_labStartTime1, 4, 0);
    grid->addLayout(monthRow, 4, 1);

    m_labDay = newLabel(this, "m_labDay", 1737);
    m_comBoxWeekNum = newCombo(this, "m_comBoxWeekNum");
    // Five items for occurrences 0 to 4; the index goes unchanged into nthWeekdayOfMonth.
    for (int id = 1732; id <= 1736; ++id)
        m_comBoxWeekNum->addItem(LanguageTable::text(id));
    m_comBoxWeek = newCombo(this, "m_comBoxWeek");
    // Monday has to come first: index plus 1 is the weekday number, as in QDate::dayOfWeek().
    for (int id = 1702; id <= 1708; ++id)
        m_comBoxWeek->addItem(LanguageTable::text(id));
    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(m_comBoxWeekNum);
    dayRow->addWidget(m_comBoxWeek);
    grid->addWidget(m_labDay, 5, 0);
    grid->addLayout(dayRow, 5, 1);

    m_labDays = newLabel(this, "m_labDays", 1716);
    m_sBoxDays = new QSpinBox(this);
    m_sBoxDays->setObjectName(QStringLiteral("m_sBoxDays"));
    // The spin box also bounds what setHolidayRecord puts in, so a record with 0 days shows 1.
    m_sBoxDays->setRange(1, 365);
    m_sBoxDays->setValue(1);
    m_sBoxDays->setStyleSheet(QStringLiteral("QSpinBox::up-button{width:0px;}QSpinBox::down-button{width:0px;}"));
    grid->addWidget(m_labDays, 6, 0);
    grid->addWidget(m_sBoxDays, 6, 1);

    m_labLevel = newLabel(this, "m_labLevel", 1730);
    m_comBoxLevel = newCombo(this, "m_comBoxLevel");
    // The position in this list is the level kept in the record, so reordering it would change the
    // meaning of existing records. The ids are not in rising order, which is why they are listed
    // one by one.
    for (int id : {1727, 1724, 1725, 1726})
        m_comBoxLevel->addItem(LanguageTable::text(id));
    grid->addWidget(m_labLevel, 7, 0);
    grid->addWidget(m_comBoxLevel, 7, 1);

    m_chkLoop = new QCheckBox(LanguageTable::text(1720), this);
    m_chkLoop->setObjectName(QStringLiteral("m_chkLoop"));
    grid->addWidget(m_chkLoop, 8, 1);

    m_btnOK = new QPushButton(LanguageTable::text(754), this);
    m_btnOK->setObjectName(QStringLiteral("tablebtn"));
    // Both buttons share one object name, so this property is what tells them apart.
    m_btnOK->setProperty("formName", QStringLiteral("m_btnOK"));
    m_btnCancel = new QPushButton(LanguageTable::text(755), this);
    m_btnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_btnCancel->setProperty("formName", QStringLiteral("m_btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    grid->addLayout(buttons, 9, 0, 1, 2);

    // Comes last because changeType touches widgets of several rows, which must all exist by now.
    changeType(1);
}

// Switches visibility alone and leaves the radio buttons as they are, so code that changes the
// type must also check the matching button. Inputs that are hidden keep their values, and
// switching back and forth loses nothing.
void ktHolidayAddWidget::changeType(int id)
{
    const bool regular = id == 1;
    m_labStartTime->setVisible(regular);
    m_editStartTime->setVisible(regular);
    // The casts give the braced list a single element type; without them the loop would not
    // compile, as labels and combo boxes are different classes.
    for (QWidget *widget : {static_cast<QWidget *>(m_labStartTime1), static_cast<QWidget *>(m_comBoxYear),
                            static_cast<QWidget *>(m_comBoxMon), static_cast<QWidget *>(m_labDay),
                            static_cast<QWidget *>(m_comBoxWeekNum), static_cast<QWidget *>(m_comBoxWeek)})
        widget->setVisible(!regular);
}

// Null when the chosen month lacks the chosen occurrence, which okBtnClicked uses as its test.
QDate ktHolidayAddWidget::weekdayDate() const
{
    return nthWeekdayOfMonth(m_comBoxYear->currentText().toInt(), m_comBoxMon->currentIndex() + 1,
                             m_comBoxWeekNum->currentIndex(), m_comBoxWeek->currentIndex() + 1);
}

// Stops at the first failed check, shows its notice and leaves the form open, as doneRequest is
// emitted only when all checks pass.
void ktHolidayAddWidget::okBtnClicked()
{
    const QString name = m_lineName->text();
    if (name.isEmpty()) {
        HolidayAddForm::showNotice(1738, NoticeKind::Failure);
        return;
    }
    for (const QString &existing : qAsConst(m_names)) {
        // A holiday being changed may keep its own name. With the names A and B and a record named
        // A loaded, A passes and B is refused. For a new holiday m_formerName is empty.
        if (existing == m_formerName)
            continue;
        if (existing == name) {
            HolidayAddForm::showNotice(1740, NoticeKind::Failure);
            return;
        }
    }
    // The fixed-date type needs no such check, since its date comes from the date editor and not
    // from a calculation.
    if (m_typeGroup->checkedId() == 2 && !weekdayDate().isValid()) {
        HolidayAddForm::showNotice(1739, NoticeKind::Failure);
        return;
    }
    emit doneRequest(ResultConfirmed, nullptr);
}

void ktHolidayAddWidget::cancelBtnClicked()
{
    emit doneRequest(ResultCancelled, nullptr);
}

// Builds the record from the widgets alone. For a weekday holiday the date may be null unless
// okBtnClicked has accepted the input.
HolidayRecord ktHolidayAddWidget::holidayRecord() const
{
    HolidayRecord record;
    record.name = m_lineName->text();
    record.days = m_sBoxDays->value();
    record.level = m_comBoxLevel->currentIndex();
    record.annualCycle = m_chkLoop->isChecked();
    if (m_typeGroup->checkedId() == 1) {
        record.type = 1;
        record.date = m_editStartTime->date();
    } else if (m_typeGroup->checkedId() == 2) {
        record.type = 2;
        record.date = weekdayDate();
    }
    return record;
}

void ktHolidayAddWidget::setHolidayRecord(const HolidayRecord &record)
{
    // Remembered so that okBtnClicked can tell the holiday's own name from those of the others.
    m_formerName = record.name;
    m_lineName->setText(record.name);
    m_sBoxDays->setValue(record.days);
    m_comBoxLevel->setCurrentIndex(record.level);
    if (record.annualCycle)
        m_chkLoop->setChecked(true);
    if (record.type == 1) {
        m_editStartTime->setDate(record.date);
        m_rBtnRegular->setChecked(true);
        // setChecked does not emit idClicked, so the visible inputs have to be switched by hand.
        changeType(1);
    } else if (record.type == 2) {
        const int yearItem = m_comBoxYear->findText(QString::number(record.date.year()));
        // A year the list lacks gives -1; the combo box then keeps its present year instead of
        // becoming blank.
        if (yearItem >= 0)
            m_comBoxYear->setCurrentIndex(yearItem);
        m_comBoxMon->setCurrentIndex(record.date.month() - 1);
        // Reverses nthWeekdayOfMonth. For 15 January 2024 this is (15 - 1) / 7 = 2, the third
        // occurrence, and the weekday index below is 1 - 1 = 0, Monday; weekdayDate leads from
        // these back to the 15th.
        m_comBoxWeekNum->setCurrentIndex((record.date.day() - 1) / 7);
        m_comBoxWeek->setCurrentIndex(record.date.dayOfWeek() - 1);
        m_rBtnIrregular->setChecked(true);
        changeType(2);
    }
}
