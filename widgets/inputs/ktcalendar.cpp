/*
 * Builds the calendar's widgets once and then updates them through refill, the one place that
 * gives the day buttons their dates and looks. Navigation passes it another month; clicks, drags
 * and the selection setters store m_selectedDates first, because refill reads them. A refill drops
 * the marks of unselected cells and ends with dateChanged, on which an owner can mark days again.
 * A drag starts with a button's press, is followed in mouseMoveEvent and ends on release.
 */
#include "widgets/inputs/ktcalendar.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/inputs/calendarmonthgrid.h"
#include "widgets/inputs/ktcalendarbutton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktCalendarForm {

QToolButton *titleButton(QWidget *title, const char *name, int x, const QString &picture)
{
    auto *button = new QToolButton(title);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 5, 20, 20);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    button->setIconSize(QSize(20, 20));
    button->setIcon(QIcon(skinImagePath(picture, true, QStringLiteral("svg"))));
    return button;
}

QLabel *titleLabel(QWidget *title, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(title);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("微软雅黑"), 9);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    return label;
}

// The row has no parent until buildForm adds it to the calendar's layout, which takes it over. The
// explicit hide keeps it hidden when the calendar itself is shown.
QWidget *timeRow(const char *labelName, const char *editName, const QString &text, const QTime &time)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(text, row);
    label->setObjectName(QLatin1String(labelName));
    auto *edit = new QTimeEdit(time, row);
    edit->setObjectName(QLatin1String(editName));
    layout->addWidget(label);
    layout->addWidget(edit);
    row->hide();
    return row;
}

} // namespace ktCalendarForm

KtCalendar::KtCalendar(QDate date, bool singleDate, bool ownerFlag, QWidget *parent)
    : QFrame(parent)
    , m_shownMonth(date)
    , m_ownerFlag(ownerFlag)
    , m_singleDate(singleDate)
{
    // Stored before buildForm, whose refill reads the selection. The date must be valid: cellDates
    // returns no cells for an invalid one, while refill reads 42.
    m_selectedDates.append(date);
    buildForm();
}

KtCalendar::KtCalendar(QWidget *parent)
    : KtCalendar(QDate::currentDate(), false, true, parent)
{
}

KtCalendar::~KtCalendar() = default;

void KtCalendar::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KtCalendar"));
    resize(200, 200);
    // The title bar has no layout, only fixed positions; its last button ends at 160 + 20 = 180,
    // so a width of 183 shows it whole.
    setMinimumSize(183, 200);
    setMaximumSize(16777215, 250);
    QFont font = this->font();
    font.setFamily(QStringLiteral("System"));
    setFont(font);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("title"));
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    title->setFixedHeight(28);
    m_prevMonth = ktCalendarForm::titleButton(title, "toolButton_monB_2", 5, QStringLiteral("playback/left"));
    QFont small = m_prevMonth->font();
    small.setPointSize(8);
    m_prevMonth->setFont(small);
    m_monthLabel = ktCalendarForm::titleLabel(title, "label_mon_2", QRect(20, 5, 90, 20));
    m_nextMonth = ktCalendarForm::titleButton(title, "toolButton_monT_3", 100, QStringLiteral("playback/right"));
    m_prevYear = ktCalendarForm::titleButton(title, "toolButton_yearB_2", 115, QStringLiteral("playback/left"));
    m_prevYear->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_yearLabel = ktCalendarForm::titleLabel(title, "label_year_2", QRect(130, 5, 35, 20));
    m_nextYear = ktCalendarForm::titleButton(title, "toolButton_yearT_2", 160, QStringLiteral("playback/right"));
    outer->addWidget(title);

    auto *days = new QVBoxLayout;
    days->setObjectName(QStringLiteral("verticalLayout_3"));
    const QMargins margins = days->contentsMargins();
    days->setContentsMargins(3, margins.top(), 3, margins.bottom());
    m_bosiTime = new QLabel(this);
    m_bosiTime->setObjectName(QStringLiteral("bosiTime"));
    m_bosiTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_bosiTime->setFixedHeight(20);
    m_bosiTime->setAlignment(Qt::AlignCenter);
    days->addWidget(m_bosiTime);

    auto *weekFrame = new QFrame(this);
    weekFrame->setObjectName(QStringLiteral("frame"));
    weekFrame->setFixedHeight(25);
    weekFrame->setFrameShape(QFrame::StyledPanel);
    weekFrame->setFrameShadow(QFrame::Raised);
    auto *weekLayout = new QHBoxLayout(weekFrame);
    weekLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    weekLayout->setSpacing(0);
    weekLayout->setContentsMargins(0, 0, 0, 0);
    QFont arial = this->font();
    arial.setFamily(QStringLiteral("Arial"));
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(weekFrame);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        label->setFont(arial);
        label->setTextFormat(Qt::RichText);
        label->setAlignment(Qt::AlignCenter);
        // Grid column 0 is Sunday, so entries 533 to 539 have to run from Sunday to Saturday.
        label->setText(LanguageTable::text(533 + i));
        label->setObjectName(QStringLiteral("KtCalendar_WeekLabel"));
        weekLayout->addWidget(label);
    }
    days->addWidget(weekFrame);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < CalendarMonthGrid::CellCount; ++i) {
        auto *button = new KtCalendarButton(this, i);
        // List order is cell order: refill pairs button i with date i, and a drag uses the
        // button's index to find its date.
        m_dayButtons.append(button);
        grid->addWidget(button, i / 7, i % 7);
        connect(button, &QPushButton::clicked, this, &KtCalendar::currentDateChanged);
    }
    days->addLayout(grid);
    outer->addLayout(days);

    m_beginRow = ktCalendarForm::timeRow("m_pLabBeginTime", "m_pEditBeginTime",
                                         LanguageTable::text(267) + QLatin1Char(':'), QTime(0, 0, 0));
    m_endRow = ktCalendarForm::timeRow("m_pLabEndTime", "m_pEditEndTime",
                                       LanguageTable::text(77) + QLatin1Char(':'), QTime(23, 59, 59));
    outer->addWidget(m_beginRow);
    outer->addWidget(m_endRow);
    // Item 0 is the title and item 1 the day area, so index 2 puts the gap between the days and
    // the begin row.
    outer->insertSpacing(2, 5);

    for (int i = 0; i < 12; ++i)
        m_monthNames.append(LanguageTable::text(521 + i));

    connect(m_prevMonth, &QToolButton::clicked, this, &KtCalendar::backTOLastMonth);
    connect(m_nextMonth, &QToolButton::clicked, this, &KtCalendar::forwordToMonth);
    connect(m_prevYear, &QToolButton::clicked, this, &KtCalendar::backTolastyear);
    connect(m_nextYear, &QToolButton::clicked, this, &KtCalendar::forwordToyear);

    // Needs the month names and all buttons in place. Its dateChanged goes out before an owner can
    // have connected.
    refill(m_shownMonth);
    m_bosiTime->hide();
}

// After a drag this is the earliest day of the run, even if the drag went backwards, since dragRun
// returns grid order.
QDate KtCalendar::selectedDate() const
{
    return m_selectedDates.isEmpty() ? QDate() : m_selectedDates.first();
}

bool KtCalendar::hasRecordMarks() const
{
    for (KtCalendarButton *button : m_dayButtons) {
        if (button->recordMark())
            return true;
    }
    return false;
}

// Looks only at the days on show: false when the first selected date is not in the current grid.
bool KtCalendar::isSelectedDateMarked() const
{
    const QDate first = selectedDate();
    for (KtCalendarButton *button : m_dayButtons) {
        if (button->date() == first)
            return button->recordMark();
    }
    return false;
}

void KtCalendar::setSelectedDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_selectedDates = {date};
    refill(date);
}

void KtCalendar::setSelectedDates(const QList<QDate> &dates)
{
    if (dates.isEmpty() || !dates.first().isValid())
        return;
    m_selectedDates = dates;
    refill(dates.first());
}

void KtCalendar::setRecordMark(const QDate &date)
{
    setMarkOf(date, true);
}

void KtCalendar::clearRecordMark(const QDate &date)
{
    setMarkOf(date, false);
}

void KtCalendar::clearRecordMarks()
{
    for (KtCalendarButton *button : m_dayButtons)
        button->setRecordMark(false);
}

KtCalendarButton *KtCalendar::dayButton(int index) const
{
    // An index outside the list gives a null pointer.
    return m_dayButtons.value(index);
}

// A date not in the current grid is ignored and not remembered, so marks have to be set after its
// month is shown. The grid's dates are all different, so the first match is the only one.
void KtCalendar::setMarkOf(const QDate &date, bool marked)
{
    for (KtCalendarButton *button : m_dayButtons) {
        if (button->date() == date) {
            button->setRecordMark(marked);
            return;
        }
    }
}

void KtCalendar::refill(const QDate &month)
{
    m_yearLabel->setText(QStringLiteral("%1").arg(month.year()));
    m_monthLabel->setText(m_monthNames.value(month.month() - 1));
    const QVector<QDate> dates = CalendarMonthGrid::cellDates(month);
    for (int i = 0; i < m_dayButtons.size(); ++i) {
        KtCalendarButton *button = m_dayButtons.at(i);
        button->setEnabled(true);
        button->setDate(dates.at(i));
        const int look = CalendarMonthGrid::cellLook(dates.at(i), month, m_selectedDates);
        // Selected cells keep their record mark; the owner marks the rest again.
        if (look != CalendarMonthGrid::LookSelected)
            button->setRecordMark(false);
        button->setLook(look);
    }
    // Any day of a month is stored as day 1, so 17 May becomes 1 May. This comes before the signal
    // so that a slot asking for shownMonth gets the new month.
    m_shownMonth = QDate(month.year(), month.month(), 1);
    // Sent for a new selection as well as a new month. A directly connected slot that always calls
    // setSelectedDate would start another refill and recurse without end.
    emit dateChanged();
}

void KtCalendar::backTOLastMonth()
{
    if (!CalendarMonthGrid::canGoBackMonth(m_shownMonth))
        return;
    // Only the shown month moves; the selection stays. From January this gives December of the
    // year before, and refill updates both labels.
    refill(m_shownMonth.addMonths(-1));
}

void KtCalendar::forwordToMonth()
{
    if (!CalendarMonthGrid::canGoForwardMonth(m_shownMonth))
        return;
    refill(m_shownMonth.addMonths(1));
}

void KtCalendar::backTolastyear()
{
    if (!CalendarMonthGrid::canGoBackYear(m_shownMonth))
        return;
    refill(m_shownMonth.addYears(-1));
}

void KtCalendar::forwordToyear()
{
    if (!CalendarMonthGrid::canGoForwardYear(m_shownMonth))
        return;
    refill(m_shownMonth.addYears(1));
}

void KtCalendar::currentDateChanged()
{
    // The clicked button is known only through sender(), so a direct call does nothing.
    auto *button = qobject_cast<KtCalendarButton *>(sender());
    if (!button)
        return;
    m_selectedDates = {button->date()};
    // Clicking a neighbouring month's day also turns the calendar to that month. date() returns a
    // copy, which matters because refill gives this button a new date while still using the month
    // passed in.
    refill(button->date());
}

void KtCalendar::beginDrag(KtCalendarButton *button, const QPoint &pos)
{
    m_pressPos = pos;
    m_pressedButton = button;
    m_lastHovered = nullptr;
}

void KtCalendar::endDrag()
{
    // A null point means that no drag is active. m_pressedButton keeps its old value, which
    // mouseMoveEvent disregards until the next beginDrag.
    m_pressPos = QPoint(0, 0);
}

void KtCalendar::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    // The pressed button ignores moves outside itself, so Qt passes them on to this parent, in its
    // coordinates.
    if (m_singleDate || !(event->buttons() & Qt::LeftButton) || m_pressPos.isNull() || !m_pressedButton)
        return;
    KtCalendarButton *hovered = nullptr;
    for (KtCalendarButton *button : m_dayButtons) {
        if (button->geometry().contains(event->pos())) {
            hovered = button;
            break;
        }
    }
    // Moves within one cell stop here, which avoids a refill and a dateChanged for every pixel.
    if (!hovered || hovered == m_lastHovered)
        return;
    QVector<QDate> dates;
    dates.reserve(m_dayButtons.size());
    for (KtCalendarButton *button : m_dayButtons)
        dates.append(button->date());
    // The run is rebuilt from the pressed cell each time, so it shrinks when the pointer comes
    // back. Pressing cell 12 and moving to cell 9 gives cells 9 to 12; a cell of another month
    // gives an empty run and the last selection stays.
    const QList<QDate> run = CalendarMonthGrid::dragRun(dates, m_pressedButton->index(), hovered->index());
    if (!run.isEmpty()) {
        m_selectedDates = run;
        refill(m_shownMonth);
    }
    m_lastHovered = hovered;
}

void KtCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    endDrag();
    QFrame::mouseReleaseEvent(event);
}
