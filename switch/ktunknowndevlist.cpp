/*
 * Builds a dialog page around one table of devices. The constructor hands the device list to a
 * model the dialog owns, shows it and sets the column widths; nothing changes afterwards.
 */
#include "switch/ktunknowndevlist.h"

#include "switch/ktunknowndevmodel.h"
#include "widgets/tables/headerfit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>

ktUnknownDevList::ktUnknownDevList(QList<SwitchPeerDevInfo> devices, QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktUnknownDevList"));
    resize(900, 600);
    setMinimumSize(900, 600);

    auto *grid = new QGridLayout(this);
    auto *table = new QTableView(this);
    table->setObjectName(QStringLiteral("tableView"));
    grid->addWidget(table, 0, 0);

    table->verticalHeader()->setHidden(true);
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    auto *header = new QHeaderView(Qt::Horizontal, table);
    header->setStretchLastSection(true);
    // The header goes in before the widths are set, because the widths are kept in the header and
    // would be lost with the old one.
    table->setHorizontalHeader(header);

    m_Model = new ktUnknownDevModel(this);
    m_Model->setDevices(std::move(devices));
    table->setModel(m_Model);
    // There are five widths for the model's six columns: the last one, the version, stretches over
    // the rest of the row.
    const int widths[] = {50, 100, 110, 130, 150};
    for (int column = 0; column < 5; ++column)
        table->setColumnWidth(column, widths[column]);
    widenColumnsToHeaders(table);
}

ktUnknownDevList::~ktUnknownDevList() = default;
