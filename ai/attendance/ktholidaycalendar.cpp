/*
 * Draws a month as a grid of day buttons and lets the user move the selected date by arrow, wheel
 * or click. Each way of moving ends in updateDays, which recomputes dates, styles and holiday
 * names of the cells from m_date and m_holidays and then emits dateChanged. The cells hold no
 * logic beyond painting what they were given. The signal is sent even if the date is the same as
 * before, so a slot connected to it must not call setDate or setHolidays unconditionally, or the
 * calls would never end.
 */
#include "ai/attendance/ktholidaycalendar.h"

#include "ai/attendance/attendanceholidays.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/ktstylesheet.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

KtHolidayCalendarButton::KtHolidayCalendarButton(int index, QWidget *parent)
    : QPushButton(parent)
    , m_index(index)
{
    setFixedSize(70, 70);
}

void KtHolidayCalendarButton::setStyleState(int state)
{
    // Setting a style sheet makes Qt restyle the widget, and updateDays calls this for the whole
    // grid. The initial state -1 matches none of the states used, so the first call does apply a
    // style.
    if (state == m_styleState)
        return;
    m_styleState = state;
    setStyleSheet(KTStyleSheet::dayButtonStyle(QStringLiteral("select_true"), state));
}

void KtHolidayCalendarButton::paintEvent(QPaintEvent *event)
{
    // The styled button goes first, since everything below is painted over it.
    QPushButton::paintEvent(event);
    if (!m_date.isValid())
        return;
    QPainter painter(this);
    // The selected cell (state 2) skips the holiday fill, which would cover its selection style.
    // The fill leaves a border of 1 pixel: 68 by 68 in a cell of 70.
    if (!m_holidayName.isEmpty() && m_styleState != 2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(231, 239, 244));
        painter.drawRect(QRect(1, 1, width() - 2, height() - 2));
        // Text drawn with NoPen would be invisible, so a pen is set again after the fill.
        painter.setPen(QPen(palette().color(QPalette::ButtonText)));
    }
    const QFontMetrics metrics = painter.fontMetrics();
    const QString day = QString::number(m_date.day());
    // drawText takes the baseline at a point, not the top edge, hence the text height added to the
    // margin of 8.
    painter.drawText(QPoint(8, metrics.boundingRect(day).height() + 8), day);
    if (!m_holidayName.isEmpty()) {
        // Leaves 50 of the 70 pixels for the name. A name cut down to 30 by 12 pixels starts at x
        // = 20 with its baseline at y = 29 + 12 = 41.
        const QString shown = metrics.elidedText(m_holidayName, Qt::ElideRight, width() - 20);
        const QRect box = metrics.boundingRect(shown);
        painter.drawText(QPoint((width() - box.width()) / 2, (height() - box.height()) / 2 + box.height()), shown);
    }
    // A grey cell of a neighbouring month (state 3) gets no dot. Today is looked up at each paint,
    // so after midnight the dot moves with the next repaint.
    if (m_date == QDate::currentDate() && m_styleState != 3) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(135, 135, 135));
        painter.drawEllipse(QRect(width() / 2 - 2, height() - 12, 4, 4));
    }
}

namespace HolidayCalendarRules {

QDate clampedDate(const QDate &date)
{
    // A null date sorts before every valid one, so qBound would turn it into 1 January 2000. It is
    // passed on as it is, and updateDays then does nothing.
    if (!date.isValid())
        return date;
    return qBound(KtHolidayCalendar::firstDay(), date, KtHolidayCalendar::lastDay());
}

} // namespace HolidayCalendarRules

KtHolidayCalendar::KtHolidayCalendar(const QDate &date, QWidget *parent)
    : QFrame(parent)
    , m_date(HolidayCalendarRules::clampedDate(date))
{
    // Needed before updateDays, which looks up the month label in this list.
    for (int id = 521; id <= 532; ++id)
        m_monthNames << LanguageTable::text(id);
    buildForm();
    connect(toolButton_monL, &QToolButton::clicked, this, &KtHolidayCalendar::backTOLastMonth);
    connect(toolButton_monR, &QToolButton::clicked, this, &KtHolidayCalendar::forwordToMonth);
    connect(toolButton_yearL, &QToolButton::clicked, this, &KtHolidayCalendar::backTolastyear);
    connect(toolButton_yearR, &QToolButton::clicked, this, &KtHolidayCalendar::forwordToyear);
    for (KtHolidayCalendarButton *cell : qAsConst(m_cells))
        connect(cell, &QPushButton::clicked, this, &KtHolidayCalendar::currentDateChanged);
    // Emits dateChanged while no outside object can be connected yet; an owner has to read the
    // first date from date().
    updateDays();
}

KtHolidayCalendar::~KtHolidayCalendar() = default;

void KtHolidayCalendar::buildForm()
{
    setObjectName(QStringLiteral("KtHolidayCalendar"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    title = new QWidget(this);
    title->setObjectName(QStringLiteral("title"));
    title->setFixedHeight(40);
    auto *row = new QHBoxLayout(title);
    row->setSpacing(10);
    row->setContentsMargins(9, 10, 0, 10);
    // Uses title as the parent, so title must exist before the lambda is called.
    auto makeArrow = [this](const char *name, const char *picture) {
        auto *button = new QToolButton(title);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(20, 20);
        button->setIconSize(QSize(20, 20));
        button->setIcon(QIcon(skinImagePath(QLatin1String(picture), true, QStringLiteral("svg"))));
        return button;
    };
    QFont labelFont(QStringLiteral("微软雅黑"), 9, QFont::Normal);
    auto makeLabel = [&](const char *name) {
        auto *label = new QLabel(title);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(labelFont);
        return label;
    };
    toolButton_monL = makeArrow("toolButton_monL", "playback/left");
    label_mon = makeLabel("label_mon");
    toolButton_monR = makeArrow("toolButton_monR", "playback/right");
    toolButton_yearL = makeArrow("toolButton_yearL", "playback/left");
    label_year = makeLabel("label_year");
    toolButton_yearR = makeArrow("toolButton_yearR", "playback/right");
    row->addWidget(toolButton_monL);
    row->addWidget(label_mon);
    row->addWidget(toolButton_monR);
    row->addWidget(toolButton_yearL);
    row->addWidget(label_year);
    row->addWidget(toolButton_yearR);
    column->addWidget(title);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    gridLayout = new QGridLayout(frame);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    const QFont gridFont(QStringLiteral("Verdana"));
    // Sunday first: label7 is Sunday, label1 to label6 Monday to Saturday.
    for (int weekColumn = 0; weekColumn < 7; ++weekColumn) {
        auto *label = new QLabel(LanguageTable::text(1325 + weekColumn), frame);
        label->setProperty("labelName", weekColumn == 0 ? QStringLiteral("label7")
                                                        : QStringLiteral("label%1").arg(weekColumn));
        label->setObjectName(QStringLiteral("KtHolidayCalendar_WeekLabel"));
        label->setFixedHeight(30);
        label->setAlignment(Qt::AlignCenter);
        gridLayout->addWidget(label, 0, weekColumn);
    }
    for (int i = 0; i < CellCount; ++i) {
        auto *cell = new KtHolidayCalendarButton(i, frame);
        cell->setObjectName(QStringLiteral("KtHolidayCalendarButton_%1").arg(i));
        cell->setFont(gridFont);
        m_cells << cell;
        // Row 0 holds the weekday labels. Cell 10 lands in row 10 / 7 + 1 = 2 and column 10 % 7 =
        // 3; updateDays counts on this order when it turns days into cell numbers.
        gridLayout->addWidget(cell, i / 7 + 1, i % 7);
    }
    column->addWidget(frame);
    // Seven cells of 70 pixels take 490 of this width, so it has to change along with the cell
    // size.
    setFixedWidth(492);
}

void KtHolidayCalendar::setHolidays(const QList<HolidayRecord> &holidays)
{
    m_holidays = holidays;
    updateDays();
}

void KtHolidayCalendar::setDate(const QDate &date)
{
    m_date = HolidayCalendarRules::clampedDate(date);
    updateDays();
}

// Also finds the grey days. Null for a date outside the 42 days on display.
KtHolidayCalendarButton *KtHolidayCalendar::cellOf(const QDate &date) const
{
    for (KtHolidayCalendarButton *cell : m_cells) {
        if (cell->date() == date)
            return cell;
    }
    return nullptr;
}

QString KtHolidayCalendar::holidayNameOn(const QDate &day) const
{
    // When several holidays cover the day, the first one that holidaysOnDate returns gives the
    // name.
    const QList<HolidayRecord> covering = holidaysOnDate(m_holidays, day);
    return covering.isEmpty() ? QString() : covering.first().name;
}

// Refills the whole grid for the month of m_date. An invalid date leaves the former display in
// place and sends no signal.
void KtHolidayCalendar::updateDays()
{
    if (!m_date.isValid())
        return;
    label_year->setText(QString::number(m_date.year()));
    label_mon->setText(m_monthNames.value(m_date.month() - 1));
    for (KtHolidayCalendarButton *cell : qAsConst(m_cells)) {
        cell->assigned = false;
        cell->setHolidayName(QString());
    }
    const QDate first(m_date.year(), m_date.month(), 1);
    // Also the cell number of the 1st, from 1 for Monday to 7 for Sunday, so at least one day of
    // the previous month is shown. September 2024 starts on a Sunday: cells 0 to 6 show 25 to 31
    // August, 7 to 36 the month and 37 to 41 the first five days of October. The longest case, 7 +
    // 31 = 38, still fits the 42 cells.
    const int c = first.dayOfWeek();
    const int n = m_date.daysInMonth();

    // The selected day is handled first and marked as assigned, so the loop below skips it and
    // does not switch its style to 0.
    KtHolidayCalendarButton *selected = m_cells.at(c + m_date.day() - 1);
    selected->setDate(m_date);
    selected->setStyleState(2);
    selected->assigned = true;
    for (int d = 1; d <= n; ++d) {
        KtHolidayCalendarButton *cell = m_cells.at(c + d - 1);
        if (cell->assigned)
            continue;
        cell->setDate(QDate(m_date.year(), m_date.month(), d));
        cell->setStyleState(0);
        cell->assigned = true;
    }
    const QDate lastOfPrevious = first.addDays(-1);
    for (int i = 0; i < c; ++i) {
        // Fills backwards from the cell before the 1st: i = 0 is the last day of the previous
        // month.
        KtHolidayCalendarButton *cell = m_cells.at(c - 1 - i);
        cell->setDate(lastOfPrevious.addDays(-i));
        if (!cell->assigned) {
            cell->setStyleState(3);
            cell->assigned = true;
        }
    }
    const QDate firstOfNext = first.addMonths(1);
    for (int i = 1; i <= CellCount - c - n; ++i) {
        KtHolidayCalendarButton *cell = m_cells.at(c + n + i - 1);
        cell->setDate(firstOfNext.addDays(i - 1));
        if (!cell->assigned)
            cell->setStyleState(3);
    }
    // Runs after the dates are set, as the lookup uses each cell's date. Grey cells keep the empty
    // name given at the start.
    for (int d = 0; d < n; ++d) {
        KtHolidayCalendarButton *cell = m_cells.at(c + d);
        const QString name = holidayNameOn(cell->date());
        if (!name.isEmpty())
            cell->setHolidayName(name);
    }
    // A cell whose style state did not change has not been repainted, although its date or name
    // may be new.
    for (KtHolidayCalendarButton *cell : qAsConst(m_cells))
        cell->update();
    emit dateChanged(m_date);
}

// Sets the date without clamping; the callers make sure it stays within the range.
void KtHolidayCalendar::moveTo(const QDate &date)
{
    m_date = date;
    updateDays();
}

void KtHolidayCalendar::backTOLastMonth()
{
    if (m_date.year() <= firstDay().year() && m_date.month() == 1)
        return;
    // addMonths shortens the day where needed: from 31 March 2024 it goes to 29 February, and the
    // next step back gives 29 January, not the 31st.
    moveTo(m_date.addMonths(-1));
}

void KtHolidayCalendar::forwordToMonth()
{
    if (m_date.year() >= lastDay().year() && m_date.month() == 12)
        return;
    moveTo(m_date.addMonths(1));
}

void KtHolidayCalendar::backTolastyear()
{
    if (m_date.year() <= firstDay().year())
        return;
    // From 29 February 2024 this leads to 28 February 2023.
    moveTo(m_date.addYears(-1));
}

void KtHolidayCalendar::forwordToyear()
{
    if (m_date.year() >= lastDay().year())
        return;
    moveTo(m_date.addYears(1));
}

void KtHolidayCalendar::currentDateChanged()
{
    // sender() is null when the slot is called directly rather than by a signal, and nothing
    // happens then.
    auto *cell = qobject_cast<KtHolidayCalendarButton *>(sender());
    if (cell == nullptr || !cell->date().isValid())
        return;
    // The grey days before January 2000 and after December 2050 lie outside
    // the year range of the page; a click there keeps the date.
    if (cell->date() < firstDay() || cell->date() > lastDay())
        return;
    // Clicking a grey day also turns the page to that day's month.
    moveTo(cell->date());
}

void KtHolidayCalendar::wheelEvent(QWheelEvent *event)
{
    QWidget *under = childAt(event->position().toPoint());
    // Turns the page only with the pointer over a day cell, one month per event whatever the size
    // of the delta.
    if (qobject_cast<KtHolidayCalendarButton *>(under) != nullptr) {
        if (event->angleDelta().y() > 0)
            backTOLastMonth();
        else
            forwordToMonth();
    }
    // The base class ignores the event, so it travels on to the parent widget even after the month
    // has changed.
    QFrame::wheelEvent(event);
}
