#include "ai/faces/previewfacelist.h"

#include "ai/faces/addfacetogrpwidget.h"
#include "ai/faces/faceiteminfo.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/previewfacelistitem.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"
#include "playback/widget_playback_fisheye.h"
#include "services/ktcuruserright.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

QDateTime utcSeconds(const QJsonObject &record, const char *key)
{
    return QDateTime::fromSecsSinceEpoch(record.value(QLatin1String(key)).toVariant().toLongLong(), Qt::UTC);
}

} // namespace

PreViewFaceList::PreViewFaceList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("listWidget"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContentsMargins(8, 0, 8, 0);
    setSpacing(8);

    m_menu = new QMenu(this);
    m_actPlay = m_menu->addAction(LanguageTable::text(927));
    m_actModify = m_menu->addAction(LanguageTable::text(1010));
    m_actAdd = m_menu->addAction(LanguageTable::text(767));
    m_actShow = m_menu->addAction(LanguageTable::text(1011));
    connect(m_actPlay, &QAction::triggered, this, &PreViewFaceList::playCardRecording);
    connect(m_actModify, &QAction::triggered, this, &PreViewFaceList::slotModifyInfo);
    connect(m_actAdd, &QAction::triggered, this, &PreViewFaceList::slotAdd);
    connect(m_actShow, &QAction::triggered, this, &PreViewFaceList::slotShowInfo);
    // A chosen action ends the pause itself once it is done.
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        if (m_menu->activeAction() == nullptr)
            endWork();
    });

    m_playbackGuard = new QTimer(this);
    m_playbackGuard->setSingleShot(true);
    connect(m_playbackGuard, &QTimer::timeout, this, &PreViewFaceList::endPlayback);

    if (FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr)) {
        connect(hub, &FaceOperateObj::previewFaceAlarm, this, &PreViewFaceList::receiveFaceAlarm);
        connect(this, &PreViewFaceList::mouseMoveinList, hub, &FaceOperateObj::PauseFaceTimer);
        connect(this, &PreViewFaceList::mouseMoveoutList, hub, &FaceOperateObj::RestartFaceTimer);
    }
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::removeFaceList, this, &PreViewFaceList::removeFaceListByDev);
}

PreViewFaceList::~PreViewFaceList()
{
    // A window still searching is ours; a shown one belongs to its dialog.
    if (m_player && m_playbackGuard->isActive())
        delete m_player.data();
}

PreViewFaceListItem *PreViewFaceList::currentCard() const
{
    return m_curItem.data();
}

Widget_Playback_Fisheye *PreViewFaceList::playbackWindow() const
{
    return m_player.data();
}

PreViewFaceListItem *PreViewFaceList::cardAt(int row) const
{
    QListWidgetItem *entry = item(row);
    return entry != nullptr ? qobject_cast<PreViewFaceListItem *>(itemWidget(entry)) : nullptr;
}

bool PreViewFaceList::isDeviceListed(const QJsonObject &record) const
{
    if (deviceLoginMode != 0)
        return false;
    const qulonglong id = PreViewFaceListItem::deviceIdOf(record);
    const QList<DeviceIteminfo *> devices = PreViewFaceListItem::configuredDevices();
    for (DeviceIteminfo *device : devices) {
        if (device != nullptr && device->ID == id)
            return true;
    }
    return false;
}

void PreViewFaceList::receiveFaceAlarm(QJsonObject obj)
{
    // Faces of reports that carry neither a group nor a library id (the
    // binary kind) are not shown; matched faces come as their own records.
    if (!obj.contains(QLatin1String("GrpId")) && !obj.contains(QLatin1String("Id"))
        && obj.value(QLatin1String("alarmType")).toString() == QLatin1String("FaceInfo"))
        return;
    if (!isDeviceListed(obj))
        return;

    auto *card = new PreViewFaceListItem(obj);
    while (count() >= MaxRows)
        removeRow(count() - 1);

    QScrollBar *bar = verticalScrollBar();
    int position = bar->value();
    auto *row = new QListWidgetItem;
    row->setSizeHint(card->size());
    insertItem(0, row);
    setItemWidget(row, card);
    // Scrolled down, the visible cards keep their place; at the top (or the
    // bottom) the new card shows at once.
    if (position != 0 && position != bar->maximum())
        ++position;
    bar->setValue(position);

    if (DeviceIteminfo *device = card->device())
        forgetDeviceWhenGone(device);
}

void PreViewFaceList::removeRow(int row)
{
    QListWidgetItem *entry = item(row);
    if (entry == nullptr)
        return;
    PreViewFaceListItem *card = cardAt(row);
    removeItemWidget(entry);
    delete takeItem(row);
    // The pending action of a card that goes has nothing left to act on.
    if (card != nullptr && card == m_curItem)
        m_curRecord = QJsonObject();
    delete card;
}

void PreViewFaceList::removeFaceListByDev(DeviceIteminfo *device)
{
    emit mouseMoveinList();
    for (int row = count() - 1; row >= 0; --row) {
        PreViewFaceListItem *card = cardAt(row);
        if (card != nullptr && card->hadDevice() && card->device() == device)
            removeRow(row);
    }
    if (!m_working)
        emit mouseMoveoutList();
}

void PreViewFaceList::forgetDeviceWhenGone(DeviceIteminfo *device)
{
    for (const QPointer<DeviceIteminfo> &watched : qAsConst(m_watchedDevices)) {
        if (watched == device)
            return;
    }
    m_watchedDevices.removeAll(QPointer<DeviceIteminfo>());
    m_watchedDevices.append(device);
    // Only devices that were online with face support announce their removal
    // through the tree; any other deletion is caught here.
    connect(device, &QObject::destroyed, this, &PreViewFaceList::removeCardsOfGoneDevices);
}

void PreViewFaceList::removeCardsOfGoneDevices()
{
    for (int row = count() - 1; row >= 0; --row) {
        PreViewFaceListItem *card = cardAt(row);
        if (card != nullptr && card->hadDevice() && card->device() == nullptr)
            removeRow(row);
    }
}

void PreViewFaceList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    QListWidgetItem *entry = itemAt(event->pos());
    auto *card = entry != nullptr ? qobject_cast<PreViewFaceListItem *>(itemWidget(entry)) : nullptr;
    if (card != nullptr) {
        m_curItem = card;
        if (card->device() != nullptr && event->button() != Qt::LeftButton)
            m_curRecord = card->record();
    }
    if (event->button() == Qt::RightButton && m_curItem) {
        m_working = true;
        emit mouseMoveinList();
    }
}

void PreViewFaceList::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_curItem || m_curRecord.isEmpty())
        return;
    const int kind = m_curItem->kind();
    m_actAdd->setVisible(kind == PreViewFaceListItem::UnmatchedFace);
    m_actModify->setVisible(kind == PreViewFaceListItem::MatchedFace);
    m_actPlay->setVisible(true);
    m_actShow->setVisible(true);
    m_working = true;
    m_menu->exec(event->globalPos());
}

void PreViewFaceList::enterEvent(QEvent *event)
{
    if (!m_working)
        emit mouseMoveinList();
    QListWidget::enterEvent(event);
}

void PreViewFaceList::leaveEvent(QEvent *event)
{
    if (!m_working)
        emit mouseMoveoutList();
    QListWidget::leaveEvent(event);
}

void PreViewFaceList::showNotice(int textId, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

void PreViewFaceList::endWork()
{
    m_working = false;
    emit mouseMoveoutList();
}

int PreViewFaceList::runDialog(QWidget *content, const QString &title, const std::function<void()> &beforeFree)
{
    int result = 0;
    if (m_runner) {
        result = m_runner(content, title);
        if (beforeFree)
            beforeFree();
        delete content;
        return result;
    }
    // The frame frees the content with itself, after beforeFree has read it.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    result = dialog.exec();
    if (beforeFree)
        beforeFree();
    return result;
}

void PreViewFaceList::slotAdd()
{
    // Dialogs are modal: the card, the record's device and this list may all
    // change while one runs, so each step looks again.
    QPointer<DeviceIteminfo> device = m_curItem ? m_curItem->device() : nullptr;
    const QJsonObject record = m_curRecord;
    if (device && !record.isEmpty()) {
        auto *chooser = new AddFaceToGrpWidget(device->faceGroups);
        int groupId = -1;
        const int chosen = runDialog(chooser, LanguageTable::text(767), [&] { groupId = chooser->get(); });
        if (chosen == 1 && device) {
            auto *editor = new FaceItemInfo(FaceItemInfo::AddMode, device.data(), record);
            editor->initAddInfo(groupId);
            if (runDialog(editor, QString()) == 1)
                showNotice(1014, NoticeKind::Success);
        }
    }
    endWork();
}

void PreViewFaceList::slotModifyInfo()
{
    QPointer<DeviceIteminfo> device = m_curItem ? m_curItem->device() : nullptr;
    const QJsonObject record = m_curRecord;
    if (device && !record.isEmpty()) {
        auto *editor = new FaceItemInfo(FaceItemInfo::ModifyMode, device.data(), record);
        editor->initModifyInfo();
        if (runDialog(editor, LanguageTable::text(1972)) == 1)
            showNotice(1013, NoticeKind::Success);
    }
    endWork();
}

void PreViewFaceList::slotShowInfo()
{
    if (m_curItem && !m_curRecord.isEmpty()) {
        if (DeviceIteminfo *device = m_curItem->device()) {
            const int kind = m_curItem->kind();
            const int mode =
                kind == PreViewFaceListItem::ObjectSnapshot ? FaceItemInfo::ShowObjectMode : FaceItemInfo::ShowFaceMode;
            auto *viewer = new FaceItemInfo(mode, device, m_curRecord);
            viewer->initShowInfo(kind == PreViewFaceListItem::MatchedFace);
            runDialog(viewer, LanguageTable::text(1011));
        } else {
            showNotice(61, NoticeKind::Failure);
        }
    } else if (m_curItem) {
        showNotice(61, NoticeKind::Failure);
    }
    endWork();
}

void PreViewFaceList::playCardRecording()
{
    DeviceIteminfo *device = m_curItem ? m_curItem->device() : nullptr;
    if (device != nullptr && !m_curRecord.isEmpty()) {
        const int channelNo = m_curRecord.value(QLatin1String("Chn")).toInt();
        QList<ktChannelData *> channels;
        if (m_channelFinder) {
            channels = m_channelFinder(device, channelNo);
        } else if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
            tree->findChannelsOfDevice(device->ID, channels, channelNo);
        }
        KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
        if (!channels.isEmpty() && rights != nullptr && !rights->canPlayback(channels.first())) {
            showNotice(255, NoticeKind::Failure);
        } else if (!channels.isEmpty()) {
            // One search at a time: a window still searching gives way.
            endPlayback();
            auto *window = new Widget_Playback_Fisheye(nullptr, true);
            window->setFixedSize(1027, 768);
            m_player = window;
            // Queued: the answer may come from inside the window's own handling,
            // and the window is shown or deleted in return.
            connect(window, &Widget_Playback_Fisheye::getRecSuccess, this, &PreViewFaceList::onRecordSearchEnded,
                    Qt::QueuedConnection);
            m_playbackGuard->start(m_playbackGuardMs);
            const QDateTime begin = utcSeconds(m_curRecord, "StartTime");
            const QDateTime end = utcSeconds(m_curRecord, "EndTime");
            if (m_searchStarter)
                m_searchStarter(window, channels.first(), begin, end);
            else
                window->searchRecFile(channels.first(), 0, begin, end);
        }
    }
    endWork();
}

void PreViewFaceList::onRecordSearchEnded(bool found)
{
    if (sender() == nullptr || sender() != m_player.data() || !m_playbackGuard->isActive())
        return;
    m_playbackGuard->stop();
    if (!found) {
        endPlayback();
        return;
    }
    // The dialog takes the window and frees it when it closes.
    runDialog(m_player.data(), LanguageTable::text(427));
}

void PreViewFaceList::endPlayback()
{
    m_playbackGuard->stop();
    if (Widget_Playback_Fisheye *window = m_player.data()) {
        m_player.clear();
        window->hide();
        window->deleteLater();
    }
}
