/*
 * Builds a read-only, five-column table and fills it with one row for each urgent alarm it is
 * given. The constructor sets up columns and view, then setAlarms adds the rows, so both must keep
 * the same column order. The rows hold their own copies of the texts, so alarms that arrive while
 * the list is open do not change it.
 */
#include "alarms/alarmlistdialog.h"

#include "alarms/dialog_alarm.h"
#include "core/languagetable.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

AlarmListDialog::AlarmListDialog(QWidget *parent)
    : Widget_DialogBase(parent)
    , m_model(new QStandardItemModel(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AlarmListDialog"));
    resize(700, 300);
    setMinimumSize(700, 300);
    m_layout = new QGridLayout(this);
    m_layout->setObjectName(QStringLiteral("gridLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("m_pAlarm"));
    m_table->setMinimumSize(700, 300);
    m_layout->addWidget(m_table, 0, 0);

    // Both arrays go by column, in the order setAlarms fills a row: number, kind, device, time,
    // details.
    const int headerIds[] = {157, 12, 10, 11, 108};
    const int widths[] = {60, 130, 130, 130, 200};
    m_model->setColumnCount(5);
    for (int column = 0; column < 5; ++column) {
        auto *item = new QStandardItem(LanguageTable::text(headerIds[column]));
        item->setTextAlignment(Qt::AlignVCenter);
        m_model->setHorizontalHeaderItem(column, item);
    }
    m_table->setModel(m_model);
    m_table->setObjectName(QStringLiteral("urgentAlarmTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    // Sorts at once, while the model is still empty. QStandardItemModel does not sort again on
    // insertion, so rows keep the order given to setAlarms until a header is clicked.
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Needs the columns that setModel brought. The widths add up to 650; the stretched last
    // section takes the rest.
    for (int column = 0; column < 5; ++column)
        m_table->setColumnWidth(column, widths[column]);
}

void AlarmListDialog::setAlarms(const QList<UrgentAlarmRecord> &alarms)
{
    for (int i = 0; i < alarms.size(); ++i) {
        const UrgentAlarmRecord &alarm = alarms.at(i);
        // The model takes ownership of the items. Record 0 becomes the top row, numbered 1.
        m_model->insertRow(i, {new QStandardItem(QString::number(i + 1)),
                               new QStandardItem(alarm.kind), new QStandardItem(alarm.deviceName),
                               new QStandardItem(alarm.time), new QStandardItem(alarm.details)});
    }
}
