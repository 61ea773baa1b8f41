#include "alarms/alarm_widget.h"

#include "alarms/alarm_tableview.h"
#include "alarms/widget_statusbottom.h"
#include "core/languagetable.h"
#include "localrecord/files/widget_menu_openpicture.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/devmsgdistributor.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Room on each side of a cell's text.
const int timeCellPadding = 8;

// The narrowest and the widest each text column of the alarm table gets:
// wide enough for its texts, and no wider than leaves the others on the
// screen; a longer text ends in "…" and its tool tip holds it whole.
struct ColumnBounds
{
    int least;
    int most;
};
const ColumnBounds textColumns[] = {{260, 420}, {130, 260}, {130, 420}, {130, 260}, {130, 260}};

} // namespace

alarm_widget::alarm_widget(QWidget *parent)
    : QWidget(parent)
{
    m_alarmTable = new alarm_tableview(this);
    m_alarmTable->setObjectName(QStringLiteral("alarmTable"));
    m_eventTable = new alarm_tableview(this);
    m_eventTable->setObjectName(QStringLiteral("eventTable"));
    setUpTable(m_alarmTable);
    setUpTable(m_eventTable);
    alarm_tablemodel *alarms = alarm_tablemodel::instance();
    m_alarmTable->setModel(alarms->itemModel());
    m_eventTable->setModel(Model_Events::instance()->model());
    m_eventTable->setColumnWidth(0, 130);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_alarmTable);
    m_stack->addWidget(m_eventTable);
    m_stack->setCurrentIndex(0);
    m_filterRow = new Widget_StatusBottom(this);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_stack);
    m_layout->addWidget(m_filterRow);
    m_layout->setContentsMargins(1, 0, 1, 0);
    m_layout->setSpacing(0);

    connect(alarms, &alarm_tablemodel::SetTableColumnWidth, this, &alarm_widget::resetColumnWidths);
    // Each new row widens the columns its texts need; the rest stay put.
    connect(alarms->itemModel(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { fitColumns(first, last); });
    // So does a row's picture or recording when it comes.
    connect(alarms->itemModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                fitColumns(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
            });
    connect(m_alarmTable, &QAbstractItemView::clicked, this, &alarm_widget::clicked);
    for (QCheckBox *box : {m_filterRow->motionBox, m_filterRow->humanBox, m_filterRow->pirBox,
                           m_filterRow->alarmInputBox, m_filterRow->smartBox, m_filterRow->modelBox})
        connect(box, &QCheckBox::stateChanged, this, &alarm_widget::stateChanged);
    resetColumnWidths();
}

void alarm_widget::setUpTable(alarm_tableview *table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setItemDelegate(new QStyledItemDelegate(table));
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void alarm_widget::resetColumnWidths()
{
    // The time column takes a whole date and time in the skin's font.
    const int timeWidth =
        m_alarmTable->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 2 * timeCellPadding;
    m_alarmTable->setColumnWidth(0, qMax(130, timeWidth));
    for (int column = 1; column <= 5; ++column)
        m_alarmTable->setColumnWidth(column, textColumns[column - 1].least);
    const int rows = m_alarmTable->model() != nullptr ? m_alarmTable->model()->rowCount() : 0;
    if (rows > 0)
        fitColumns(0, rows - 1);
}

int alarm_widget::neededWidth(const QString &text) const
{
    return m_alarmTable->fontMetrics().horizontalAdvance(text) + 2 * timeCellPadding;
}

void alarm_widget::fitColumns(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    const QAbstractItemModel *model = m_alarmTable->model();
    if (model == nullptr)
        return;
    const int columns = qMin(qMin(model->columnCount(), 6), lastColumn + 1);
    for (int column = qMax(1, firstColumn); column < columns; ++column) {
        const ColumnBounds &bounds = textColumns[column - 1];
        int width = m_alarmTable->columnWidth(column);
        if (width >= bounds.most)
            continue;
        for (int row = firstRow; row <= lastRow && width < bounds.most; ++row)
            width = qMax(width, neededWidth(model->index(row, column).data().toString()));
        const int fitted = qBound(bounds.least, width, bounds.most);
        if (fitted != m_alarmTable->columnWidth(column))
            m_alarmTable->setColumnWidth(column, fitted);
    }
}

void alarm_widget::setCurrentIndex(int index)
{
    m_stack->setCurrentIndex(index);
}

void alarm_widget::SetHideIoAlarm()
{
    m_filterRow->alarmInputBox->hide();
}

void alarm_widget::SetHidePirAlarm()
{
    m_filterRow->pirBox->hide();
}

void alarm_widget::stateChanged(int state)
{
    Q_UNUSED(state)
    // A hidden box still counts by its checked state.
    QVector<int> groups;
    if (m_filterRow->motionBox->isChecked())
        groups << 0;
    if (m_filterRow->humanBox->isChecked())
        groups << 2 << 9;
    if (m_filterRow->alarmInputBox->isChecked())
        groups << 1;
    if (m_filterRow->pirBox->isChecked())
        groups << 8;
    if (m_filterRow->smartBox->isChecked())
        groups << 4;
    if (m_filterRow->modelBox->isChecked())
        groups << 16;
    alarm_tablemodel::instance()->setShownTypes(groups);
    resetColumnWidths();
}

void alarm_widget::clicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    const QModelIndex timeCell = index.sibling(index.row(), 0);
    auto *row = static_cast<alarm_modelitem *>(timeCell.data(Qt::UserRole + 1).value<void *>());
    if (row == nullptr)
        return;
    if (index.column() == 4 && !row->capturePath.isEmpty()) {
        row->capturePath.replace(QLatin1Char('\\'), QLatin1Char('/'));
        showPicture(row->capturePath);
    } else if (index.column() == 5 && !row->recordPath.isEmpty()) {
        emit openRecordFile(row->recordPath);
    }
}

void alarm_widget::showPicture(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(32).arg(path), NoticeKind::Failure);
        return;
    }
    auto *viewer = new Widget_Menu_OpenPicture(nullptr, nullptr);
    auto *dialog = new Dialog_Base(viewer, LanguageTable::text(168), this, false, 0);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    viewer->showPicture(file.absoluteFilePath());
    dialog->show();
}
