/*
 * Lists, checks and edits the attendance holidays of one year, next to a calendar that shows which
 * holidays cover the chosen day. The page holds the full list in m_holidays; the table model gets
 * only the records holidaysOfYear() picks for the spin box year, and finds its ticks by holiday
 * name. Adding, changing or deleting alters the full list first, then hands it to the calendar and
 * refills the table. The spin box and the calendar drive each other through curYearChange() and
 * calendarDateChange(), which settle once both are on the same year. Names act as keys throughout,
 * so they have to be unique.
 */
#include "ai/attendance/attendance_holidaysetupwidget.h"

#include "ai/attendance/attendanceholidays.h"
#include "ai/attendance/ktholidayaddwidget.h"
#include "ai/attendance/ktholidaycalendar.h"
#include "ai/attendance/ktholidaysetupdelegate.h"
#include "ai/attendance/ktholidaysetupheaderview.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace HolidayPageRules {

// Whether every day of the holiday, moved into the year with its month and
// day, exists there (29 February does not in a common year).
bool fitsYear(const HolidayRecord &holiday, int year)
{
    // A holiday of two days from 28 February 2024 includes the 29th and so does not fit 2025,
    // although its first day does. A holiday with no days fits any year.
    for (int k = 0; k < holiday.days; ++k) {
        const QDate day = holiday.date.addDays(k);
        if (!QDate(year, day.month(), day.day()).isValid())
            return false;
    }
    return true;
}

// Passing just the two records lets holidaysOnDate() decide, so an overlap follows the same rules
// as the details shown for a calendar day.
bool coversBoth(const HolidayRecord &a, const HolidayRecord &b, const QDate &day)
{
    return holidaysOnDate(QList<HolidayRecord>{a, b}, day).size() == 2;
}

} // namespace HolidayPageRules

// Picks the records for the table and leaves their stored dates as they are, first year included.
// A yearly holiday is listed from its first year on, so one dated 29 February 2024 appears in 2024
// and 2028 but not in 2025. A single holiday belongs to the year it starts in, even if it runs
// past 31 December. Records with an invalid date are left out, and the order of the list is kept.
QList<HolidayRecord> holidaysOfYear(const QList<HolidayRecord> &holidays, int year)
{
    QList<HolidayRecord> listed;
    for (const HolidayRecord &holiday : holidays) {
        if (!holiday.date.isValid())
            continue;
        if (holiday.annualCycle && year >= holiday.date.year()) {
            if (HolidayPageRules::fitsYear(holiday, year))
                listed << holiday;
        } else if (holiday.date.year() == year) {
            listed << holiday;
        }
    }
    return listed;
}

// Tells whether the record shares a day with another holiday. The record must already be in the
// list, as the branch for single holidays counts it too.
bool overlapsOthers(const HolidayRecord &record, const QList<HolidayRecord> &holidays)
{
    if (!record.date.isValid())
        return false;
    if (!record.annualCycle) {
        for (int k = 0; k < record.days; ++k) {
            // One of the two hits is the record itself, so a second one means another holiday
            // covers the day.
            if (holidaysOnDate(holidays, record.date.addDays(k)).size() >= 2)
                return true;
        }
        return false;
    }
    for (const HolidayRecord &other : holidays) {
        // The record is recognised by its name and must not be compared with itself, or it would
        // always overlap.
        if (other.name == record.name || !other.date.isValid())
            continue;
        if (!other.annualCycle) {
            // A single holiday has a fixed set of days, so walking those is enough to test a
            // yearly record against it in any year.
            for (int k = 0; k < other.days; ++k) {
                if (HolidayPageRules::coversBoth(other, record, other.date.addDays(k)))
                    return true;
            }
            continue;
        }
        // Two yearly holidays: a few years from the later first year on show
        // every way their occurrences can meet (leap years included).
        const int firstYear = qMax(other.date.year(), record.date.year());
        // With first years 2021 and 2023 the loop tries 2023 to 2026, which includes the leap year
        // 2024. A start on 29 February is skipped in the other years.
        for (int i = 0; i < 4; ++i) {
            const QDate start(firstYear + i, record.date.month(), record.date.day());
            if (!start.isValid())
                continue;
            for (int k = 0; k < record.days; ++k) {
                if (HolidayPageRules::coversBoth(other, record, start.addDays(k)))
                    return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- model

int KTHolidaySetupModel::s_sortColumn = KTHolidaySetupModel::DateColumn;
// One direction flag for each sortable column, indexed from DaysColumn. Both statics are shared by
// all models, so a new model or a newly set list resets the sort state for the others too.
int KTHolidaySetupModel::s_sortFlags[4] = {0, 0, 0, 0};

KTHolidaySetupModel::KTHolidaySetupModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_headers << QString() << LanguageTable::text(1715) << LanguageTable::text(1716) << LanguageTable::text(1717)
              << LanguageTable::text(1345) << LanguageTable::text(1720) << LanguageTable::text(817);
    std::fill(std::begin(s_sortFlags), std::end(s_sortFlags), 0);
}

KTHolidaySetupModel::~KTHolidaySetupModel() = default;

// Columns that cannot be sorted report 0 instead of reading outside the array.
int KTHolidaySetupModel::sortFlag(int column)
{
    return column >= DaysColumn && column <= YearlyColumn ? s_sortFlags[column - DaysColumn] : 0;
}

int KTHolidaySetupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTHolidaySetupModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

// Besides the display text, CheckRole serves two columns: the tick in CheckColumn and the plain
// QDate in DateColumn, which clickTableItem() needs because the display text has no year. The last
// column has no text of its own and falls to the default case.
QVariant KTHolidaySetupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const HolidayRecord &row = m_rows.at(index.row());
    if (role == CheckRole) {
        if (index.column() == CheckColumn)
            return m_checks.value(row.name, false);
        if (index.column() == DateColumn)
            return row.date;
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NameColumn:
        return row.name;
    case DaysColumn:
        return row.days;
    case TypeColumn:
        return LanguageTable::text(row.type == 1 ? 1719 : 1718);
    case DateColumn: {
        // The first day counts, hence the minus one: seven days from 1 October read 10/01-10/07.
        // An invalid date gives an empty cell.
        const QDate last = row.date.addDays(row.days - 1);
        if (!row.date.isValid() || !last.isValid())
            return QString();
        return QStringLiteral("%1-%2").arg(row.date.toString(QStringLiteral("MM/dd")),
                                           last.toString(QStringLiteral("MM/dd")));
    }
    case YearlyColumn:
        return LanguageTable::text(row.annualCycle ? 315 : 151);
    default:
        return QVariant();
    }
}

QVariant KTHolidaySetupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return m_headers.value(section);
}

Qt::ItemFlags KTHolidaySetupModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == CheckColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Accepts only CheckRole on the check column; everything else is edited through the dialog. The
// tick is stored under the holiday's name rather than its row, so it stays with the holiday when
// the rows are sorted.
bool KTHolidaySetupModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() != CheckColumn || role != CheckRole)
        return false;
    m_checks[m_rows.at(index.row()).name] = value.toBool();
    emit dataChanged(index, index, {CheckRole});
    reportCheckState();
    return true;
}

// Passes the overall tick state to the header box and the delete button. Zero is tested first
// because in an empty table the ticked count also equals the total, and the header would otherwise
// show as checked.
void KTHolidaySetupModel::reportCheckState()
{
    const int checked = int(std::count(m_checks.cbegin(), m_checks.cend(), true));
    if (checked == 0) {
        emit changeCheckBox(Qt::Unchecked);
        emit deleteBtnEnableSig(false);
    } else if (checked == m_checks.size()) {
        emit changeCheckBox(Qt::Checked);
        emit deleteBtnEnableSig(true);
    } else {
        emit changeCheckBox(Qt::PartiallyChecked);
        emit deleteBtnEnableSig(true);
    }
}

// The names come in the order of the tick map, not in the order of the rows.
QStringList KTHolidaySetupModel::checkedNames() const
{
    QStringList names;
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        if (it.value())
            names << it.key();
    }
    return names;
}

// Starts over with the new rows: no ticks, sorted by date with the earliest first, and the delete
// button off. Any sorting the user chose before is lost with each refill.
void KTHolidaySetupModel::setHolidayList(const QList<HolidayRecord> &rows)
{
    m_rows = rows;
    m_checks.clear();
    for (const HolidayRecord &row : qAsConst(m_rows))
        m_checks.insert(row.name, false);
    s_sortColumn = DateColumn;
    std::fill(std::begin(s_sortFlags), std::end(s_sortFlags), 0);
    s_sortFlags[DateColumn - DaysColumn] = 1;
    beginResetModel();
    sortRows();
    endResetModel();
    emit changeCheckBox(Qt::Unchecked);
    emit deleteBtnEnableSig(false);
}

// Anything but a full check clears all ticks, a partial state included. The header is not told, as
// the change comes from there.
void KTHolidaySetupModel::changeSubCheckBox(Qt::CheckState state)
{
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it)
        it.value() = state == Qt::Checked;
    // With no rows the last index would be invalid, so the signal is left out.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, CheckColumn), index(m_rows.size() - 1, CheckColumn), {CheckRole});
    emit deleteBtnEnableSig(state == Qt::Checked);
}

// The flag is flipped before sorting. After a refill the first click on the days column turns 0
// into 1 and puts the longest holidays first, while the first click on the date column turns 1
// into 0 and puts the latest first. Each column remembers its own direction until the next refill.
// Clicks on other columns do nothing.
void KTHolidaySetupModel::sortByColumnRes(int column)
{
    if (column < DaysColumn || column > YearlyColumn)
        return;
    s_sortColumn = column;
    s_sortFlags[column - DaysColumn] ^= 1;
    beginResetModel();
    sortRows();
    endResetModel();
}

// Has to run between beginResetModel() and endResetModel(), as rows move without separate signals.
// The sort column must be one of the four sortable ones, since it indexes the flags.
void KTHolidaySetupModel::sortRows()
{
    const bool flag = s_sortFlags[s_sortColumn - DaysColumn] != 0;
    std::function<bool(const HolidayRecord &, const HolidayRecord &)> before;
    switch (s_sortColumn) {
    case DaysColumn:
        before = [flag](const HolidayRecord &a, const HolidayRecord &b) {
            return flag ? a.days > b.days : a.days < b.days;
        };
        break;
    case TypeColumn:
        // Flag 0 puts the fixed-date holidays (type 1) first.
        before = [flag](const HolidayRecord &a, const HolidayRecord &b) {
            return flag ? a.type > b.type : a.type < b.type;
        };
        break;
    case DateColumn:
        // The flag reads the other way round here than for days: 1 means ascending, which is what
        // setHolidayList() asks for.
        before = [flag](const HolidayRecord &a, const HolidayRecord &b) {
            return flag ? a.date < b.date : a.date > b.date;
        };
        break;
    default:
        // Flag 0 puts the yearly holidays first.
        before = [flag](const HolidayRecord &a, const HolidayRecord &b) {
            return flag ? a.annualCycle < b.annualCycle : a.annualCycle > b.annualCycle;
        };
        break;
    }
    // A stable sort keeps the former order among equals, so sorting by days after date leaves
    // holidays of equal length in date order. The comparisons are strict in both directions, as
    // std::stable_sort requires.
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
}

// ---------------------------------------------------------------- page

namespace HolidayPageForm {

QToolButton *newTableButton(QWidget *parent, const char *name, int textId, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(LanguageTable::text(textId));
    button->setIcon(QIcon(skinImagePath(QLatin1String(icon), true, QStringLiteral("svg"))));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The style sheet styles the table buttons alike by this name.
    button->setProperty("formName", QLatin1String(name));
    // Replaces the name given above, so the button can be told apart only by its "formName"
    // property, not by a lookup of its object name.
    button->setObjectName(QStringLiteral("tablebtn"));
    return button;
}

QLabel *newLabel(QWidget *parent, const char *name, const QString &style, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(style);
    return label;
}

} // namespace HolidayPageForm

Attendance_HolidaySetupWidget::Attendance_HolidaySetupWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    createConnect();
    // The spin box still stands at 2000, so for today's year this goes through
    // calendarDateChange() to curYearChange() and sets the page to the current year. The
    // connections have to exist by then.
    calendarDateChange(QDate::currentDate());
}

Attendance_HolidaySetupWidget::~Attendance_HolidaySetupWidget() = default;

void Attendance_HolidaySetupWidget::buildForm()
{
    using HolidayPageForm::newLabel;
    setObjectName(QStringLiteral("Attendance_HolidaySetupWidget"));
    m_model = new KTHolidaySetupModel(this);
    m_delegate = new KTHolidaySetupDelegate(this);

    auto *pageRow = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    m_btnAdd = HolidayPageForm::newTableButton(this, "m_btnAdd", 767, "Equipmentmanagement/AddDevice");
    m_btnDelete = HolidayPageForm::newTableButton(this, "m_btnDelete", 771, "Equipmentmanagement/DeleteDevice");
    m_btnDelete->setEnabled(false);
    m_spinBoxYear = new QSpinBox(this);
    m_spinBoxYear->setObjectName(QStringLiteral("m_spinBoxYear"));
    // Years outside this range are pulled to the nearer end, whether they come from the calendar
    // or from a record.
    m_spinBoxYear->setRange(2000, 2050);
    m_spinBoxYear->setValue(2000);
    tools->addWidget(m_btnAdd);
    tools->addWidget(m_btnDelete);
    tools->addStretch();
    tools->addWidget(m_spinBoxYear);
    left->addLayout(tools);

    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setModel(m_model);
    m_header = new KTHolidaySetupHeaderView(Qt::Horizontal, tableView);
    m_header->setObjectName(QStringLiteral("KTHolidaySetupHeaderView"));
    tableView->setHorizontalHeader(m_header);
    m_header->setSortIndicatorShown(true);
    m_header->setStretchLastSection(true);
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    // Must come after the call that stretches all sections, which would override it. It also needs
    // the model and the header in place, because a single section can be addressed only once it
    // exists.
    m_header->setSectionResizeMode(KTHolidaySetupModel::CheckColumn, QHeaderView::Fixed);
    m_header->resizeSection(KTHolidaySetupModel::CheckColumn, 15);
    m_header->setMouseTracking(true);
    tableView->verticalHeader()->hide();
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setAlternatingRowColors(true);
    tableView->setShowGrid(false);
    tableView->setFocusPolicy(Qt::NoFocus);
    tableView->setMouseTracking(true);
    // A double click opens the holiday dialog instead of a cell editor.
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setItemDelegate(m_delegate);
    left->addWidget(tableView);
    pageRow->addLayout(left, 1);

    m_btnShow = new QToolButton(this);
    m_btnShow->setObjectName(QStringLiteral("showorhide"));
    m_btnShow->setMaximumWidth(10);
    m_btnShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_btnShow->setStyleSheet(QStringLiteral("background-color: rgb(166, 191, 205); border:0px;"));
    m_btnShow->setIcon(QIcon(skinImagePath(QStringLiteral("preview/show"), true, QStringLiteral("svg"))));
    pageRow->addWidget(m_btnShow);

    auto *right = new QVBoxLayout;
    m_calendar = new KtHolidayCalendar(QDate::currentDate(), this);
    right->addWidget(m_calendar);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    // Has no parent at first; the scroll area takes ownership in setWidget() below.
    widget_Msg = new QWidget;
    widget_Msg->setObjectName(QStringLiteral("widget_Msg"));
    auto *details = new QVBoxLayout(widget_Msg);
    const QString small = QStringLiteral("QLabel{font-size: 13px;}");
    // The "no holiday" line's grey is the skin's.
    const QString grey = QStringLiteral("QLabel{font-size: 13px;}");
    const QString large = QStringLiteral("QLabel{font-size: 14px;}");
    auto *timeRow = new QHBoxLayout;
    m_labTime = newLabel(widget_Msg, "m_labTime", small);
    m_labHint = newLabel(widget_Msg, "m_labHint", small, LanguageTable::text(1721));
    timeRow->addWidget(m_labTime);
    timeRow->addWidget(m_labHint);
    timeRow->addStretch();
    details->addLayout(timeRow);

    auto *grid = new QGridLayout;
    m_labDetails1 = newLabel(widget_Msg, "m_labDetails1", grey);
    // A disabled button serves as an icon with text and a tooltip. It is shown only when two or
    // more holidays cover the day.
    m_labHint2 = new QToolButton(widget_Msg);
    m_labHint2->setObjectName(QStringLiteral("HolidayToolBtn"));
    m_labHint2->setEnabled(false);
    m_labHint2->setIcon(QIcon(QStringLiteral(":/png/res/darkgreen/png/common/CustomDialog/holiday_info.svg")));
    m_labHint2->setText(LanguageTable::text(1386));
    m_labHint2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_labHint2->setToolTip(LanguageTable::text(1722));
    m_labDetails2 = newLabel(widget_Msg, "m_labDetails2", grey);
    m_labDetails3 = newLabel(widget_Msg, "m_labDetails3", grey);
    // The fourth row keeps these dots for good and stands for all holidays after the third.
    m_labDetails4 = newLabel(widget_Msg, "m_labDetails4", grey, QStringLiteral("..."));
    const Qt::Alignment nameAlign = Qt::AlignRight | Qt::AlignVCenter;
    m_labHoliday1 = newLabel(widget_Msg, "m_labHoliday1", large);
    m_labHoliday2 = newLabel(widget_Msg, "m_labHoliday2", large);
    m_labHoliday3 = newLabel(widget_Msg, "m_labHoliday3", large);
    m_labHoliday4 = newLabel(widget_Msg, "m_labHoliday4", large, QStringLiteral("..."));
    for (QLabel *name : {m_labHoliday1, m_labHoliday2, m_labHoliday3, m_labHoliday4})
        name->setAlignment(nameAlign);
    auto *firstRow = new QHBoxLayout;
    firstRow->addWidget(m_labDetails1);
    firstRow->addWidget(m_labHint2);
    firstRow->addStretch();
    grid->addLayout(firstRow, 0, 0);
    grid->addWidget(m_labDetails2, 1, 0);
    grid->addWidget(m_labDetails3, 2, 0);
    grid->addWidget(m_labDetails4, 3, 0);
    grid->addWidget(m_labHoliday1, 0, 1);
    grid->addWidget(m_labHoliday2, 1, 1);
    grid->addWidget(m_labHoliday3, 2, 1);
    grid->addWidget(m_labHoliday4, 3, 1);
    details->addLayout(grid);
    details->addStretch();
    scrollArea->setWidget(widget_Msg);
    right->addWidget(scrollArea, 1);
    pageRow->addLayout(right);
}

void Attendance_HolidaySetupWidget::createConnect()
{
    connect(m_calendar, &KtHolidayCalendar::dateChanged, this, &Attendance_HolidaySetupWidget::calendarDateChange);
    connect(m_btnShow, &QToolButton::clicked, this, &Attendance_HolidaySetupWidget::OnBtnShowOrHide);
    connect(m_spinBoxYear, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &Attendance_HolidaySetupWidget::curYearChange);
    // The model and the header report tick changes to each other: single ticks set the header box,
    // and the header box sets all ticks.
    connect(m_model, &KTHolidaySetupModel::changeCheckBox, m_header,
            &KTHolidaySetupHeaderView::onCheckStateChangeToTable);
    connect(m_header, &KTHolidaySetupHeaderView::checkStateChange, m_model, &KTHolidaySetupModel::changeSubCheckBox);
    connect(tableView, &QTableView::clicked, this, &Attendance_HolidaySetupWidget::clickTableItem);
    connect(m_header, &QHeaderView::sectionClicked, m_model, &KTHolidaySetupModel::sortByColumnRes);
    connect(m_btnAdd, &QToolButton::clicked, this, &Attendance_HolidaySetupWidget::addHoliday);
    connect(m_btnDelete, &QToolButton::clicked, this, &Attendance_HolidaySetupWidget::deleteHoliday);
    connect(m_delegate, &KTHolidaySetupDelegate::modifyHoliday, this, &Attendance_HolidaySetupWidget::modifyHoliday);
    connect(m_model, &KTHolidaySetupModel::deleteBtnEnableSig, m_btnDelete, &QToolButton::setEnabled);
    // The check column and the last column are left out. The name is fetched from its own column
    // because the click can land on any cell of the row.
    connect(tableView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() >= KTHolidaySetupModel::NameColumn && index.column() <= KTHolidaySetupModel::YearlyColumn)
            modifyHoliday(index.sibling(index.row(), KTHolidaySetupModel::NameColumn).data().toString());
    });
}

// An empty list is ignored and the page keeps what it shows.
void Attendance_HolidaySetupWidget::setHolidayList(const QList<HolidayRecord> &holidays)
{
    if (holidays.isEmpty())
        return;
    m_holidays = holidays;
    m_calendar->setHolidays(m_holidays);
    refillTable();
    selectFirstRow();
}

void Attendance_HolidaySetupWidget::refillTable()
{
    m_model->setHolidayList(holidaysOfYear(m_holidays, m_spinBoxYear->value()));
}

// Setting the current index does not emit clicked(), so the click handler is called directly to
// bring the calendar along.
void Attendance_HolidaySetupWidget::selectFirstRow()
{
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex first = m_model->index(0, 0);
    tableView->setCurrentIndex(first);
    clickTableItem(first);
}

// Returns true and fills entered only when the dialog is confirmed; otherwise entered is
// untouched. The form gets the names in use, the edited holiday's own name included. After the
// dialog only locals are used, so the return works even if the page was destroyed meanwhile, which
// the callers then check.
bool Attendance_HolidaySetupWidget::runHolidayDialog(const HolidayRecord *current, HolidayRecord *entered)
{
    QStringList names;
    for (const HolidayRecord &holiday : qAsConst(m_holidays))
        names << holiday.name;
    auto *form = new ktHolidayAddWidget(names);
    if (current != nullptr)
        form->setHolidayRecord(*current);
    bool accepted = false;
    // The callback writes to locals by reference, so it has to run before this function returns.
    runDialogContent(m_dialogRunner, form, LanguageTable::text(767), [&](int result) {
        if (result == ResultConfirmed) {
            *entered = form->holidayRecord();
            accepted = true;
        }
    });
    return accepted;
}

// Brings calendar, year and table in line with a record that was just put into m_holidays, then
// selects its row. An overlap only raises a notice; the record stays in the list.
void Attendance_HolidaySetupWidget::showChanged(const HolidayRecord &record)
{
    if (overlapsOthers(record, m_holidays)) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1741), NoticeKind::Failure);
    }
    m_calendar->setHolidays(m_holidays);
    if (record.date.isValid() && m_spinBoxYear->value() != record.date.year()) {
        // Without the blocker the new year would start curYearChange(), which fills the table and
        // selects the first row, only for both to be done again here. Example: a holiday for 2026
        // entered while 2024 is shown moves the page to 2026.
        const QSignalBlocker blocker(m_spinBoxYear);
        m_spinBoxYear->setValue(record.date.year());
    }
    refillTable();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex name = m_model->index(row, KTHolidaySetupModel::NameColumn);
        if (name.data().toString() == record.name) {
            const QModelIndex check = m_model->index(row, KTHolidaySetupModel::CheckColumn);
            tableView->setCurrentIndex(check);
            clickTableItem(check);
        }
    }
}

void Attendance_HolidaySetupWidget::addHoliday()
{
    // The page can be destroyed while the dialog is open, so no member may be touched before this
    // guard is checked.
    QPointer<Attendance_HolidaySetupWidget> self(this);
    HolidayRecord entered;
    const bool accepted = runHolidayDialog(nullptr, &entered);
    if (self.isNull() || !accepted)
        return;
    m_holidays << entered;
    showChanged(entered);
}

void Attendance_HolidaySetupWidget::modifyHoliday(QString name)
{
    const auto found = std::find_if(m_holidays.cbegin(), m_holidays.cend(),
                                    [&](const HolidayRecord &holiday) { return holiday.name == name; });
    if (found == m_holidays.cend())
        return;
    // A copy, as the iterator would not survive a change to the list during the dialog.
    const HolidayRecord current = *found;
    QPointer<Attendance_HolidaySetupWidget> self(this);
    HolidayRecord entered;
    const bool accepted = runHolidayDialog(&current, &entered);
    if (self.isNull() || !accepted)
        return;
    // The list may have changed while the dialog was open: find it again.
    for (HolidayRecord &holiday : m_holidays) {
        // The search uses the old name, so a rename in the dialog still replaces the right record.
        // If the holiday has gone in the meantime, the edit is dropped.
        if (holiday.name == name) {
            holiday = entered;
            showChanged(entered);
            return;
        }
    }
}

void Attendance_HolidaySetupWidget::deleteHoliday()
{
    // The names are taken first because refillTable() clears the ticks.
    const QStringList names = m_model->checkedNames();
    for (const QString &name : names) {
        const auto found = std::find_if(m_holidays.begin(), m_holidays.end(),
                                        [&](const HolidayRecord &holiday) { return holiday.name == name; });
        if (found != m_holidays.end())
            m_holidays.erase(found);
    }
    // The list goes straight to the calendar, so deleting the last holiday empties it too;
    // setHolidayList() would ignore an empty list.
    m_calendar->setHolidays(m_holidays);
    refillTable();
    selectFirstRow();
}

void Attendance_HolidaySetupWidget::curYearChange(int year)
{
    const QDate date = m_calendar->date();
    // Month and day are kept where possible: 29 February 2024 becomes 28 February in 2025. The
    // spin box already holds the new year, so a date change coming back from the calendar does not
    // set it again.
    m_calendar->setDate(date.addYears(year - date.year()));
    refillTable();
    selectFirstRow();
}

void Attendance_HolidaySetupWidget::clickTableItem(QModelIndex index)
{
    if (!index.isValid())
        return;
    const QDate start = index.sibling(index.row(), KTHolidaySetupModel::DateColumn)
                            .data(KTHolidaySetupModel::CheckRole)
                            .toDate();
    // Moves the holiday's day into the displayed year: a yearly holiday first held on 1 October
    // 2020 takes the calendar to 1 October 2024 when 2024 is shown. If that day does not exist,
    // the calendar stays put.
    const QDate shown(m_spinBoxYear->value(), start.month(), start.day());
    if (start.isValid() && shown.isValid())
        m_calendar->setDate(shown);
}

void Attendance_HolidaySetupWidget::calendarDateChange(QDate curDate)
{
    if (m_spinBoxYear->value() != curDate.year()) {
        // Sets off curYearChange(), which refills the table for the new year and moves the
        // calendar, so the details are not written for the old state.
        m_spinBoxYear->setValue(curDate.year());
        return;
    }
    m_labTime->setText(curDate.toString(QStringLiteral("yyyy/MM/dd")));
    QLabel *names[] = {m_labHoliday1, m_labHoliday2, m_labHoliday3, m_labHoliday4};
    QLabel *details[] = {m_labDetails1, m_labDetails2, m_labDetails3, m_labDetails4};
    for (int i = 0; i < 4; ++i) {
        names[i]->hide();
        details[i]->hide();
    }
    m_labHint2->hide();
    const QList<HolidayRecord> covering = holidaysOnDate(m_holidays, curDate);
    if (covering.isEmpty()) {
        m_labDetails1->setText(LanguageTable::text(1723));
        m_labDetails1->show();
        return;
    }
    // Three holidays are written out; a fourth only reveals the preset dots, and later ones add
    // nothing. With five holidays the page shows three names and the dots.
    for (int i = 0; i < covering.size() && i < 4; ++i) {
        if (i < 3) {
            const HolidayRecord &holiday = covering.at(i);
            // Levels other than 0, 1 and 2 share the text 1726.
            const int levelText = holiday.level == 0 ? 1727
                                  : holiday.level == 1 ? 1724
                                  : holiday.level == 2 ? 1725
                                                       : 1726;
            names[i]->setText(holiday.name);
            // All three values go in with one call, so a holiday name that contains "%2" is shown
            // as it is and not filled in.
            details[i]->setText(QStringLiteral("%1 %2 %3")
                                    .arg(holiday.name, LanguageTable::text(1728), LanguageTable::text(levelText)));
        }
        names[i]->show();
        details[i]->show();
        if (i == 1)
            m_labHint2->show();
    }
}

void Attendance_HolidaySetupWidget::OnBtnShowOrHide()
{
    // isHidden() reports only whether the area itself was hidden, whereas isVisible() would also
    // be false while the page is not on screen. The calendar follows the scroll area, so the two
    // stay in step.
    const bool show = scrollArea->isHidden();
    scrollArea->setVisible(show);
    m_calendar->setVisible(show);
    m_btnShow->setIcon(QIcon(skinImagePath(show ? QStringLiteral("preview/show") : QStringLiteral("preview/hide"),
                                           true, QStringLiteral("svg"))));
}
