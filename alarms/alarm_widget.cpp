#include "alarms/alarm_widget.h"

#include "alarms/alarm_tablemodel.h"
#include "alarms/alarm_tableview.h"
#include "alarms/devmsgdistributor.h"
#include "alarms/widget_statusbottom.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

alarm_widget::alarm_widget(QWidget *parent)
    : QWidget(parent)
{
    m_alarmTable = new alarm_tableview(this);
    m_eventTable = new alarm_tableview(this);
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
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void alarm_widget::resetColumnWidths()
{
    m_alarmTable->setColumnWidth(0, 130);
    m_alarmTable->setColumnWidth(1, 260);
    for (int column = 2; column <= 5; ++column)
        m_alarmTable->setColumnWidth(column, 130);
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
