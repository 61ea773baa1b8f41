/*
 * Builds a page with an event table and a clear button, and wires both to a model obtained from
 * Model_ServiceLocator. The constructor does all the work: it lays out the widgets, sets the
 * column widths, joins header and model by signals and finally names the device to the model.
 * Clearing goes straight from the button to the model.
 */
#include "switch/kteventhandling.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "switch/kteventhandlingmodel.h"
#include "widgets/tables/headerfit.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>

ktEventHandling::ktEventHandling(DeviceIteminfo *device, QString name, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_device(device)
    , m_name(std::move(name))
    , m_model(Model_ServiceLocator::getEventHandlingModel())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktEventHandling"));
    resize(800, 618);
    setMinimumSize(800, 600);
    setWindowTitle(QStringLiteral("Form"));

    auto *grid = new QGridLayout(this);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnClear = new QPushButton(LanguageTable::text(1068), this);
    m_pBtnClear->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnClear->setMinimumSize(80, 25);
    buttons->addWidget(m_pBtnClear);
    grid->addLayout(buttons, 0, 0);

    m_pTableViewEvent = new QTableView(this);
    m_pTableViewEvent->setObjectName(QStringLiteral("m_pTableViewEvent"));
    m_pHeadView = new KTEquipmentHeadView(0, Qt::Horizontal, m_pTableViewEvent);
    m_pTableViewEvent->setHorizontalHeader(m_pHeadView);
    m_pHeadView->setStretchLastSection(true);
    // Allows the 20 pixel columns set below; a larger minimum would widen them.
    m_pHeadView->setMinimumSectionSize(20);
    m_pTableViewEvent->setModel(m_model);
    m_pTableViewEvent->verticalHeader()->setVisible(false);
    m_pHeadView->setMouseTracking(true);
    m_pTableViewEvent->setMouseTracking(true);
    m_pTableViewEvent->setFocusPolicy(Qt::NoFocus);
    m_pTableViewEvent->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableViewEvent->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableViewEvent->setAlternatingRowColors(true);
    m_pTableViewEvent->setShowGrid(false);
    grid->addWidget(m_pTableViewEvent, 1, 0);

    // Without a model the page stays an empty table and the button is connected to nothing.
    if (m_model == nullptr)
        return;
    // Columns 0 and 1 start at 20 pixels and the rest at 170, before the call after the loop
    // adjusts them.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_pTableViewEvent->setColumnWidth(column, column < 2 ? 20 : 170);
    widenColumnsToHeaders(m_pTableViewEvent);
    // Check states travel both ways: model to header here, header to model in the next connection.
    connect(m_model, &ktEventHandlingModel::checkstatetoheadview, m_pHeadView,
            &KTEquipmentHeadView::onCheckStateChangeToTable);
    connect(m_pHeadView, &KTEquipmentHeadView::checkStateChange, m_model, &ktEventHandlingModel::oncheckstatechange);
    connect(m_pBtnClear, &QPushButton::clicked, m_model, &ktEventHandlingModel::clearSelectData);
    // Comes last, so that signals the model may send on changing device find the header already
    // connected.
    m_model->setCurrentDevice(m_device);
}
