#include "devices/checkboxtableview.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/ktrowobjectmodel.h"
#include "model/kttreemodelservices.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_channel_modify.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QMetaObject>
#include <QPointer>

CheckBoxTableView::CheckBoxTableView(QWidget *parent)
    : TableView(parent)
{
    m_checkBoxHeader = new CheckBoxHeaderView(Qt::Horizontal, this);
    m_checkBoxHeader->setCheckColumn(7);
    m_checkBoxHeader->setSortIndicatorShown(true);
    m_checkBoxHeader->setSectionsClickable(true);
    setHorizontalHeader(m_checkBoxHeader);
    connect(m_checkBoxHeader, &CheckBoxHeaderView::checkStateChange, this, &CheckBoxTableView::checkStateChange);
    connect(m_checkBoxHeader, &QHeaderView::sectionClicked, this, &CheckBoxTableView::sortByColumnRes);
    m_checkBoxHeader->setAttribute(Qt::WA_MouseTracking);
    m_checkBoxHeader->installEventFilter(this);
    m_checkBoxHeader->setStretchLastSection(true);
}

CheckBoxTableView::~CheckBoxTableView()
{
    // The view does not own its delegate; this one is ours.
    setItemDelegate(nullptr);
    delete m_buttonDelegate;
}

void CheckBoxTableView::setTableModel(QAbstractItemModel *proxy, int checkColumn)
{
    setModel(proxy);
    if (QAbstractItemModel *source = sourceModel()) {
        if (source->metaObject()->indexOfSignal("dataChangeToheader(Qt::CheckState)") >= 0)
            connect(source, SIGNAL(dataChangeToheader(Qt::CheckState)), this,
                    SLOT(headerCheckBoxChange(Qt::CheckState)), Qt::UniqueConnection);
    }
    m_checkBoxHeader->setCheckColumn(checkColumn);

    ModelTablePushbuttonDelegate *previous = m_buttonDelegate;
    m_buttonDelegate = new ModelTablePushbuttonDelegate(checkColumn, nullptr);
    setItemDelegate(m_buttonDelegate);
    delete previous;
    connect(m_buttonDelegate, &ModelTablePushbuttonDelegate::ModifyChnRow, this,
            &CheckBoxTableView::modifyChannelRow);
    m_buttonDelegate->setDeleteButtonShown(true);
    // Queued: the question and the deletion come after the click has left
    // the delegate, whose row the deletion takes away.
    connect(m_buttonDelegate, &ModelTablePushbuttonDelegate::DelChnRow, this,
            &CheckBoxTableView::deleteChannelRow, Qt::QueuedConnection);
}

void CheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    if (QAbstractItemModel *source = sourceModel())
        QMetaObject::invokeMethod(source, "setAllChecked", Q_ARG(int, int(state)));
}

void CheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
    if (m_checkBoxHeader != nullptr && m_checkBoxHeader->currentCheckState() != state)
        m_checkBoxHeader->setCheckState(state);
}

void CheckBoxTableView::sortByColumnRes(int col)
{
    sortByColumn(col, m_checkBoxHeader->sortIndicatorOrder());
}

void CheckBoxTableView::ShowCurrentChannel(QList<ktChannelData *> m_chns)
{
    ktDevTableModel::instance()->setChannels(m_chns);
}

void CheckBoxTableView::modifyChannelRow(int row)
{
    // The row of the view, which in a sorted table is not the source row.
    const auto *rows = dynamic_cast<const ktRowObjectModel *>(sourceModel());
    if (rows == nullptr || model() == nullptr)
        return;
    ktChannelData *channel = rows->rowObjectFromProxyIndex(model()->index(row, 0));
    if (channel == nullptr)
        return;
    if (channel->device() == nullptr) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showResultMessage(LanguageTable::text(61), NoticeKind::Failure);
        return;
    }
    if (runDialog(new widget_channel_modify(channel), LanguageTable::text(1173)) != ResultAccepted)
        return;
    // The rows read the channel's name afresh and take their sorted places;
    // the checks stay with the channels.
    auto *table = qobject_cast<ktDevTableModel *>(sourceModel());
    if (table == nullptr)
        return;
    QList<ktChannelData *> rowsShown;
    for (int i = 0; i < table->rowCount(); ++i)
        rowsShown.append(table->rowObjectAt(i));
    table->setChannels(rowsShown);
}

int CheckBoxTableView::runDialog(QWidget *content, const QString &title)
{
    if (m_runDialog) {
        const int result = m_runDialog(content, title);
        delete content;
        return result;
    }
    // The frame deletes the content with itself.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    return dialog.exec();
}

void CheckBoxTableView::deleteChannelRow(int row)
{
    // The row of the view, which in a sorted table is not the source row.
    auto *table = qobject_cast<ktDevTableModel *>(sourceModel());
    if (table == nullptr || model() == nullptr)
        return;
    QPointer<ktChannelData> channel = table->rowObjectFromProxyIndex(model()->index(row, 0));
    if (channel.isNull())
        return;
    DeviceIteminfo *device = channel->device();
    if (device == nullptr)
        return;
    const int number = static_cast<int>(channel->m_channelNo);
    bool inUse = false;
    device->checkStreamsInUse(number, &inUse);
    if (runDialog(new Widget_ConfirmBox(LanguageTable::text(inUse ? 283 : 22)), LanguageTable::text(56)) != 0)
        return;
    // While the question was open the table may have changed, or the channel
    // gone with its device: delete it only where it is now.
    if (channel.isNull() || channel->device() != device)
        return;
    int sourceRow = -1;
    for (int i = 0; i < table->rowCount(); ++i) {
        if (table->rowObjectAt(i) == channel) {
            sourceRow = i;
            break;
        }
    }
    if (sourceRow < 0)
        return;
    if (inUse) {
        if (ktTreeModelServices *services = ktTreeModelServices::services())
            services->detachChannelAlarms(channel);
        bool close = true;
        device->checkStreamsInUse(number, &close);
    }
    table->deleteRow(sourceRow);
}
