#include "settings/widget_config_hotkey.h"

#include "core/languagetable.h"
#include "settings/configpagerules.h"
#include "settings/hotkeyitemdelegate.h"
#include "settings/hotkeyitemmodel.h"
#include "settings/hotkeynames.h"
#include "storage/configitem.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>

widget_config_hotkey::widget_config_hotkey(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widget_config_hotkey"));
    resize(400, 300);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_gridLayout->addWidget(m_tableView, 0, 0);

    m_model = new HotkeyItemModel(this);
    m_delegate = new HotkeyItemDelegate(this);
    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(m_delegate);

    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->horizontalHeader()->setFixedHeight(30);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->verticalHeader()->setVisible(false);
    m_tableView->setMouseTracking(true);
    m_tableView->horizontalHeader()->setMouseTracking(true);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setShowGrid(false);
    m_tableView->setColumnWidth(0, 400);
    m_tableView->setColumnWidth(1, 100);

    connect(m_delegate, &HotkeyItemDelegate::ModifyHotReq, m_model, &HotkeyItemModel::ModifyHotRes);
}

bool widget_config_hotkey::checkHotkeys()
{
    const QList<int> conflicts = hotkeyConflicts(m_model->keyIndexes());
    if (conflicts.isEmpty())
        return true;
    QString names;
    for (int index : conflicts)
        names += hotkeyName(index) + QLatin1Char(' ');
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showResultMessage(QStringLiteral("%1%2").arg(names, LanguageTable::text(1533)),
                                  NoticeKind::Failure);
    return false;
}

bool widget_config_hotkey::saveHotkeys()
{
    if (!checkHotkeys())
        return false;
    const QList<int> keys = m_model->keyIndexes();
    const QList<const ConfigItem *> items = m_model->keyItems();
    QSettings *settings = getUserSettings();
    for (int row = 0; row < keys.size(); ++row)
        settings->setValue(items.at(row)->key, keys.at(row));
    return true;
}

void widget_config_hotkey::setDefaults()
{
    m_model->loadHotkeys(true);
}
