/*
 * Shows one person's manual attendance corrections in a check-box table and lets the operator add,
 * rewrite or delete them through a side panel. setPerson reads the entries into rows; the table
 * model shows that same list of pointers and owns the records, so a change to the list reaches the
 * table only through setRows. currentRecord decides what saving does: null adds a new entry,
 * otherwise the record it points to is rewritten in place. Whatever replaces the records must also
 * renew or clear currentRecord, since the model deletes those no longer listed.
 */
#include "ai/attendance/ktaiattendancefillcheck.h"

#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonfillcheckdelegate.h"
#include "ai/attendance/kttransformwidget.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Start and end times are kept as text in this form. onSaveClicked writes with it and modfiyRow
// reads with it, so after a change here the entries stored earlier would no longer parse.
const QString kFillCheckTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

// ---------------------------------------------------------------- model

KTPersonFillCheckModel::KTPersonFillCheckModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The order is the column order data() switches on, and the length is the column count. Column
    // 2 carries text 1010, which the edit panel also takes as its title while an entry is
    // rewritten.
    headers << QStringLiteral(" ") << LanguageTable::text(157) << LanguageTable::text(1010)
            << LanguageTable::text(1789) << LanguageTable::text(1790) << LanguageTable::text(798)
            << LanguageTable::text(799) << LanguageTable::text(1044);
}

KTPersonFillCheckModel::~KTPersonFillCheckModel()
{
    qDeleteAll(m_records);
}

int KTPersonFillCheckModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records.size();
}

int KTPersonFillCheckModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

QVariant KTPersonFillCheckModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const FillCheckRecord *record = m_records.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return record->checkState;
    if (role != Qt::DisplayRole)
        return QVariant();
    // Column 0 has just its check box and column 2 gets no text from here, so both fall to the
    // default. The number in column 1 is the position in the list plus one, not an id, and shifts
    // when an entry above goes.
    switch (index.column()) {
    case 1:
        return index.row() + 1;
    case 3:
        return record->mainType;
    case 4:
        return record->subType;
    case 5:
        return record->startTime;
    case 6:
        return record->endTime;
    case 7:
        return record->remark;
    default:
        return QVariant();
    }
}

QVariant KTPersonFillCheckModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers.value(section);
    return QVariant();
}

Qt::ItemFlags KTPersonFillCheckModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Takes check-state changes only; the other fields are edited in the dialog's panel. After each
// change the ticked rows are counted for the header: with 3 rows, none ticked sends 0, one or two
// send 1 and all three send 2, the values of Qt::Unchecked, Qt::PartiallyChecked and Qt::Checked.
bool KTPersonFillCheckModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid() || index.row() >= m_records.size())
        return false;
    m_records.at(index.row())->checkState = value.toInt();
    emit dataChanged(index, index, {Qt::CheckStateRole});
    int checked = 0;
    for (const FillCheckRecord *record : qAsConst(m_records)) {
        if (record->checkState == 2)
            ++checked;
    }
    emit checkstatetoheadview(checked == 0 ? 0 : (checked == m_records.size() ? 2 : 1));
    return true;
}

void KTPersonFillCheckModel::setRows(const QList<FillCheckRecord *> &rows)
{
    beginResetModel();
    // Old and new lists are compared by pointer. The same list with one record appended frees
    // nothing, while a freshly read list frees every old record. This has to happen inside the
    // reset, when the views do not expect the old rows to be there.
    for (FillCheckRecord *record : qAsConst(m_records)) {
        if (!rows.contains(record))
            delete record;
    }
    m_records = rows;
    endResetModel();
}

QList<FillCheckRecord *> KTPersonFillCheckModel::checkedRecords() const
{
    QList<FillCheckRecord *> checked;
    for (FillCheckRecord *record : m_records) {
        if (record->checkState == 2)
            checked.append(record);
    }
    return checked;
}

// Gives every row the state of the header. It does not emit checkstatetoheadview, so header and
// model cannot answer each other in a loop; the reset makes the view read all the check boxes
// again.
void KTPersonFillCheckModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (FillCheckRecord *record : qAsConst(m_records))
        record->checkState = state;
    endResetModel();
}

// ---------------------------------------------------------------- dialog

ktAIAttendanceFillCheck::ktAIAttendanceFillCheck(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setFixedSize(1000, 560);
    setupUi();

    m_headerView = new KTEquipmentHeadView(0, Qt::Horizontal, m_pTableView);
    m_headerView->setStretchLastSection(true);
    m_headerView->setMouseTracking(true);
    m_pTableView->setHorizontalHeader(m_headerView);
    model = new KTPersonFillCheckModel(this);
    // The model has to be set before the widths are worked out, as sectionSizeHint measures the
    // captions the model supplies.
    m_pTableView->setModel(model);
    m_delegate = new ktPersonFillCheckDelegate(this);
    m_pTableView->setItemDelegate(m_delegate);
    m_pTableView->resizeColumnsToContents();
    m_pTableView->setColumnWidth(0, 20);
    // At least 70 px a column, and never narrower than its caption.
    for (int column = 1; column < model->columnCount(); ++column)
        m_pTableView->setColumnWidth(column, qMax(70, m_headerView->sectionSizeHint(column)));

    // Runs before curMaintypeChange is connected below, which is why fillTypes also fills the sub
    // types of the first main type itself.
    fillTypes();
    flipTimer.setInterval(FlipShownMs);
    flipWidget = new ktTransformWidget(m_ptransWidget);
    flipWidget->setFrontWidget(m_ptransWidget);
    flipWidget->setBackWidget(m_ptransWidget);
    flipWidget->hide();

    connect(model, &KTPersonFillCheckModel::checkstatetoheadview, m_headerView,
            &KTEquipmentHeadView::onCheckStateChangeToTable);
    connect(m_headerView, &KTEquipmentHeadView::checkStateChange, model,
            &KTPersonFillCheckModel::oncheckstatechange);
    // A QTimer repeats unless told otherwise; stopping it here lets each flip hide the overlay
    // once, FlipShownMs after the last start.
    connect(&flipTimer, &QTimer::timeout, this, [this] {
        flipWidget->hide();
        flipTimer.stop();
    });
    connect(m_pComMainType, &QComboBox::currentTextChanged, this, &ktAIAttendanceFillCheck::curMaintypeChange);
    connect(m_delegate, &ktPersonFillCheckDelegate::ModifyInfo, this, &ktAIAttendanceFillCheck::modfiyRow);
    connect(m_pBtnBack, &QPushButton::clicked, this, &ktAIAttendanceFillCheck::onBackClicled);
    connect(m_pBtnSave, &QPushButton::clicked, this, &ktAIAttendanceFillCheck::onSaveClicked);
    connect(m_pBtnDelete, &QPushButton::clicked, this, &ktAIAttendanceFillCheck::onDeleteClicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &ktAIAttendanceFillCheck::onCancelClicked);
}

// The model deletes the entries; rows refers to the same ones.
ktAIAttendanceFillCheck::~ktAIAttendanceFillCheck() = default;

// Builds a table side that takes the spare width and an edit panel of fixed size. The two helpers
// create their widgets with the dialog as parent; adding those to the panel's layout moves them
// into the panel.
void ktAIAttendanceFillCheck::setupUi()
{
    auto stateButton = [this](const QString &image, const QString &name) {
        auto *button = new SSPushButton(this);
        button->setObjectName(name);
        button->setFixedSize(25, 25);
        button->setIconSize(QSize(20, 20));
        button->setStateImage(skinSvgPath(image), 3, 20, 6, 0);
        return button;
    };
    auto label = [this](int textId, const QString &name) {
        auto *text = new QLabel(LanguageTable::text(textId), this);
        text->setObjectName(name);
        return text;
    };

    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;

    auto *left = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    m_pBtnDelete = stateButton(QStringLiteral("Equipmentmanagement/delete"), QStringLiteral("m_pBtnDelete"));
    tools->addWidget(m_pBtnDelete);
    tools->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    left->addLayout(tools);
    m_pTableView = new QTableView(this);
    m_pTableView->setObjectName(QStringLiteral("m_pTableView"));
    m_pTableView->verticalHeader()->hide();
    m_pTableView->setMouseTracking(true);
    m_pTableView->setFocusPolicy(Qt::NoFocus);
    m_pTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableView->setAlternatingRowColors(true);
    m_pTableView->setShowGrid(false);
    left->addWidget(m_pTableView);
    body->addLayout(left, 1);

    m_ptransWidget = new QWidget(this);
    m_ptransWidget->setObjectName(QStringLiteral("m_ptransWidget"));
    m_ptransWidget->setFixedSize(350, 510);
    // A child widget does not fill itself with its palette colour unless asked to, so the brand's
    // background set below depends on this line.
    m_ptransWidget->setAutoFillBackground(true);
    QColor background(214, 226, 236);
    if (Brands::darkStyle())
        background = QColor(119, 119, 119);
    else if (Brands::greyStyle())
        background = QColor(185, 185, 185);
    QPalette palette = m_ptransWidget->palette();
    palette.setColor(QPalette::Window, background);
    m_ptransWidget->setPalette(palette);

    auto *grid = new QGridLayout(m_ptransWidget);
    auto *titleLine = new QHBoxLayout;
    titleLine->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLabTitle = label(767, QStringLiteral("m_pLabTitle"));
    titleLine->addWidget(m_pLabTitle);
    titleLine->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnBack = stateButton(QStringLiteral("faceID/transBack"), QStringLiteral("m_pBtnBack"));
    // The dialog opens in adding mode, where there is nothing to go back to. modfiyRow shows the
    // button and toAddMode hides it again.
    m_pBtnBack->hide();
    titleLine->addWidget(m_pBtnBack);
    grid->addLayout(titleLine, 0, 0, 1, 2);
    m_pFrameDate = new KtCalendar(m_ptransWidget);
    m_pFrameDate->setObjectName(QStringLiteral("m_pFrameDate"));
    grid->addWidget(m_pFrameDate, 1, 0, 1, 2);
    m_pLabMainType = label(1789, QStringLiteral("m_pLabMainType"));
    m_pComMainType = new KTXPComboBox(m_ptransWidget);
    m_pComMainType->setObjectName(QStringLiteral("m_pComMainType"));
    grid->addWidget(m_pLabMainType, 3, 0);
    grid->addWidget(m_pComMainType, 3, 1);
    m_pLabSubType = label(1790, QStringLiteral("m_pLabSubType"));
    m_pComSubType = new KTXPComboBox(m_ptransWidget);
    m_pComSubType->setObjectName(QStringLiteral("m_pComSubType"));
    grid->addWidget(m_pLabSubType, 4, 0);
    grid->addWidget(m_pComSubType, 4, 1);
    // One row each: side by side the two captions and times did not fit the
    // panel's width.
    m_pLabStartTime = label(798, QStringLiteral("m_pLabStartTime"));
    m_pTimeStart = new QTimeEdit(m_ptransWidget);
    m_pTimeStart->setObjectName(QStringLiteral("m_pTimeStart"));
    m_pLabEndTime = label(799, QStringLiteral("m_pLabEndTime"));
    m_pTimeEnd = new QTimeEdit(m_ptransWidget);
    m_pTimeEnd->setObjectName(QStringLiteral("m_pTimeEnd"));
    grid->addWidget(m_pLabStartTime, 5, 0);
    grid->addWidget(m_pTimeStart, 5, 1);
    grid->addWidget(m_pLabEndTime, 6, 0);
    grid->addWidget(m_pTimeEnd, 6, 1);
    m_pLabRemark = label(1044, QStringLiteral("m_pLabRemark"));
    m_pTextRemark = new QTextEdit(m_ptransWidget);
    m_pTextRemark->setObjectName(QStringLiteral("m_pTextRemark"));
    grid->addWidget(m_pLabRemark, 7, 0);
    grid->addWidget(m_pTextRemark, 7, 1);
    body->addWidget(m_ptransWidget);
    outer->addLayout(body);

    auto *bottom = new QHBoxLayout;
    bottom->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnSave = new QPushButton(LanguageTable::text(224), this);
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnSave->setMinimumWidth(75);
    m_pBtnCancel = new QPushButton(LanguageTable::text(755), this);
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel->setMinimumWidth(75);
    bottom->addWidget(m_pBtnSave);
    bottom->addWidget(m_pBtnCancel);
    outer->addLayout(bottom);
}

// The main types are the keys of the map and so appear in sorted order; each key's list holds its
// sub types. With no store and nothing loaded both boxes stay empty.
void ktAIAttendanceFillCheck::fillTypes()
{
    if (ktAttendanceConfigTable *store = Model_ServiceLocator::getAttendanceConfigTable())
        store->loadAttendanceTypes(leaveTypes);
    m_pComMainType->clear();
    m_pComSubType->clear();
    if (leaveTypes.isEmpty())
        return;
    for (auto it = leaveTypes.cbegin(); it != leaveTypes.cend(); ++it)
        m_pComMainType->addItem(QIcon(), it.key());
    m_pComSubType->addItems(leaveTypes.value(m_pComMainType->currentText()));
}

// The list is cleared without deleting, because the old records belong to the model until setRows
// drops them. currentRecord may point to one of those and is reset along with it. With id 0 the
// same pointers are set again and nothing is freed.
void ktAIAttendanceFillCheck::setPerson(int id)
{
    if (id != 0) {
        rows.clear();
        personId = id;
        currentRecord = nullptr;
        ktPersonelFillCheckTable().getFillCheckInfos(&rows, id);
    }
    model->setRows(rows);
}

QList<QDate> ktAIAttendanceFillCheck::datesOfEntry(const QDateTime &start, const QDateTime &end)
{
    QList<QDate> dates{start.date()};
    // A null start with a valid end would keep the loop below running for good: addDays leaves a
    // null date null, and a null date sorts before every valid one. If either date is missing, the
    // list holds the start's date alone, even when that is the null one.
    if (!start.date().isValid() || !end.date().isValid())
        return dates;
    for (QDate day = start.date().addDays(1); day <= end.date(); day = day.addDays(1))
        dates.append(day);
    return dates;
}

void ktAIAttendanceFillCheck::curMaintypeChange(const QString &text)
{
    m_pComSubType->clear();
    m_pComSubType->addItems(leaveTypes.value(text));
}

// The overlay is fitted to the panel and raised above its fields on each call. Starting a running
// timer begins its count again, so a second flip within the 3 s still gets its full time.
void ktAIAttendanceFillCheck::flipPanel()
{
    flipWidget->setGeometry(m_ptransWidget->rect());
    flipWidget->show();
    flipWidget->raise();
    flipWidget->startFlip();
    flipTimer.start();
}

void ktAIAttendanceFillCheck::modfiyRow(int row)
{
    // rows and the model hold the same list in the same order, so the table's row serves as the
    // index here. A row outside the list yields null and is ignored.
    FillCheckRecord *entry = rows.value(row, nullptr);
    if (entry == nullptr)
        return;
    // The title doubles as the mode mark: text 1010 means rewriting. It is compared before it is
    // set below, so going from one entry straight to another does not turn the panel.
    if (m_pLabTitle->text() != LanguageTable::text(1010))
        flipPanel();
    m_pLabTitle->setText(LanguageTable::text(1010));
    m_pBtnBack->show();
    currentRecord = entry;

    const QDateTime start = QDateTime::fromString(entry->startTime, kFillCheckTimeFormat);
    const QDateTime end = QDateTime::fromString(entry->endTime, kFillCheckTimeFormat);
    m_pFrameDate->setSelectedDates(datesOfEntry(start, end));
    m_pTimeStart->setTime(start.time());
    m_pTimeEnd->setTime(end.time());
    m_pTextRemark->setPlainText(entry->remark);
    m_pComMainType->setCurrentText(entry->mainType);
    // The combo box emits no change when the entry's main type is already the one shown, so the
    // sub types are filled here in any case, before the entry's own is chosen among them.
    m_pComSubType->clear();
    m_pComSubType->addItems(leaveTypes.value(entry->mainType));
    m_pComSubType->setCurrentText(entry->subType);
}

// Clearing currentRecord is what makes the next save add an entry. The two type boxes keep their
// last choice.
void ktAIAttendanceFillCheck::toAddMode()
{
    m_pLabTitle->setText(LanguageTable::text(767));
    m_pBtnBack->hide();
    currentRecord = nullptr;
    m_pFrameDate->setSelectedDates({QDate::currentDate()});
    // A null time leaves the editors as they were.
    m_pTimeStart->setTime(QTime());
    m_pTimeEnd->setTime(QTime());
    m_pTextRemark->clear();
}

void ktAIAttendanceFillCheck::onBackClicled()
{
    flipPanel();
    toAddMode();
}

void ktAIAttendanceFillCheck::onSaveClicked()
{
    const QList<QDate> dates = m_pFrameDate->selectedDates();
    // Without a stored person the entries would land under row 0, which
    // every other such person shares.
    if (dates.isEmpty() || personId == 0)
        return;
    // Only the times of day are compared, also across several dates: Monday 18:00 to Tuesday 09:00
    // is refused, since 18:00 is later than 09:00.
    if (m_pTimeStart->time() > m_pTimeEnd->time()) {
        notify(LanguageTable::text(484), NoticeKind::Failure);
        return;
    }
    // One entry covers the whole selection: Monday to Wednesday with 08:00 and 17:00 is stored as
    // Monday 08:00 to Wednesday 17:00. datesOfEntry works out the days between again when the
    // entry is opened.
    const QString start = QDateTime(dates.first(), m_pTimeStart->time()).toString(kFillCheckTimeFormat);
    const QString end = QDateTime(dates.last(), m_pTimeEnd->time()).toString(kFillCheckTimeFormat);
    // The record is the one the table shows, so its fields are changed in place and the model is
    // reset to display them. currentRecord stays set, so a second save rewrites the same entry.
    if (currentRecord != nullptr) {
        currentRecord->startTime = start;
        currentRecord->endTime = end;
        currentRecord->mainType = m_pComMainType->currentText();
        currentRecord->subType = m_pComSubType->currentText();
        currentRecord->remark = m_pTextRemark->toPlainText();
        ktPersonelFillCheckTable().modifyFillCheckInfo({currentRecord});
        if (!rows.isEmpty())
            model->setRows(rows);
        return;
    }
    auto *entry = new FillCheckRecord;
    entry->personId = personId;
    entry->mainType = m_pComMainType->currentText();
    entry->subType = m_pComSubType->currentText();
    entry->startTime = start;
    entry->endTime = end;
    entry->remark = m_pTextRemark->toPlainText();
    ktPersonelFillCheckTable().addFillCheckInfos(entry);
    // The new entry passes to the model with setRows; until then nothing else would delete it.
    rows.append(entry);
    model->setRows(rows);
}

void ktAIAttendanceFillCheck::onDeleteClicked()
{
    // These pointers belong to the model and stay valid until setRows at the end, so the store's
    // deletion has to come before it.
    const QList<FillCheckRecord *> doomed = model->checkedRecords();
    int modifiedId = currentRecord != nullptr ? currentRecord->id : 0;
    if (currentRecord != nullptr) {
        const bool modifiedGoes = std::any_of(doomed.cbegin(), doomed.cend(), [modifiedId](const FillCheckRecord *r) {
            return r->id == modifiedId;
        });
        if (modifiedGoes) {
            toAddMode();
            modifiedId = 0;
        }
    }
    ktPersonelFillCheckTable table;
    table.deleteFillCheckInfos(doomed);
    // The rows are read back, not cut from the list, so they are all new objects and the old ones
    // are deleted in setRows below. Without a person nothing is read and the same rows are set
    // again.
    if (personId != 0) {
        rows.clear();
        table.getFillCheckInfos(&rows, personId);
        // The entry being rewritten is read again as a new record: the
        // panel follows it, or goes back to adding when it is gone.
        if (currentRecord != nullptr) {
            currentRecord = nullptr;
            for (FillCheckRecord *record : qAsConst(rows)) {
                if (record->id == modifiedId)
                    currentRecord = record;
            }
            if (currentRecord == nullptr)
                toAddMode();
        }
    }
    model->setRows(rows);
}

void ktAIAttendanceFillCheck::onCancelClicked()
{
    emit doneRequest(ResultConfirmed, nullptr);
}

void ktAIAttendanceFillCheck::notify(const QString &text, NoticeKind kind)
{
    // A sink set through setNoticeSink replaces the message helper and gets the text without its
    // kind. With neither of them the text is dropped.
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}
