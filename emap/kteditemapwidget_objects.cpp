// The map canvas's objects: icons, selection, dropped channels, hot regions,
// the object editor, deletion, removed channels, live panes, alarms and the
// saved state.
#include "emap/kteditemapwidget.h"

#include "alarms/ktpreviewvideoforemap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "emap/emapcolor.h"
#include "emap/emaplogging.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/ktemapselectevent.h"
#include "emap/ktemapsmodel.h"
#include "emap/ktemaptable.h"
#include "emap/widget_emap_addhotregion.h"
#include "emap/widget_emap_modify_object.h"
#include "emap/widget_emap_object.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktcuruserright.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/maps/emapgeometry.h"
#include "widgets/tables/dragpayload.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// At most this many live channel panes are open over all canvases.
constexpr int MaxPreviewDialogs = 6;
// "Saving failed."
constexpr int ObjectNotSaved = 17;
// Dynamic property that openPreview writes on a pane's frame and reads back to find out which
// channel the frame shows.
const char channelIdProperty[] = "emapChannelId";

// The live panes of every canvas; a pane destroyed in any way drops out.
QList<QPointer<Dialog_Base>> &allPreviewDialogs()
{
    // A function-local static, so there is one list for the process, built at the first call. Its
    // entries turn null when their dialog is destroyed but stay in the list until
    // previewDialogCount sweeps them out.
    static QList<QPointer<Dialog_Base>> dialogs;
    return dialogs;
}

KTEMapsModel *mapsModel()
{
    return Model_ServiceLocator::getEMapsModel();
}

ktTreeModel *treeModel()
{
    return Model_ServiceLocator::getTreeModel();
}

} // namespace

// Without a message helper instance the notice is dropped silently.
void KTEditEmapWidget::showNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showMessage(LanguageTable::text(textId), kind);
}

// Takes ownership of content on both paths: it is gone when this returns, so callers must copy
// what they need from it inside done. The real frame runs a nested event loop, during which other
// slots of the canvas can run and remove icons.
int KTEditEmapWidget::runModal(QWidget *content, const QString &title, const std::function<void(int)> &done)
{
    int result = -1;
    if (m_runDialog) {
        result = m_runDialog(content, title);
        if (done)
            done(result);
        // Must come after done, which still reads the content's fields.
        delete content;
        return result;
    }
    // The frame frees the content with itself.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    result = dialog.exec();
    if (done)
        done(result);
    return result;
}

// The caller must not delete the record afterwards, since the icon now does. On a failed insert
// the callers therefore delete the record themselves, before any icon exists.
Widget_emap_Object *KTEditEmapWidget::makeIcon(KTEmapObject *record)
{
    auto *icon = new Widget_emap_Object(record, this);
    // The record lives as long as its icon.
    record->setParent(icon);
    // Both slots find their icon through sender(), so they work only when reached through these
    // connections; a direct call does nothing.
    connect(icon, &Widget_emap_Object::eMapObjectPress, this, &KTEditEmapWidget::ProcessEmapObjectPress);
    connect(icon, &Widget_emap_Object::eMapObjectDBPress, this, &KTEditEmapWidget::ProcessEmapObjectDBPress);
    return icon;
}

void KTEditEmapWidget::clearSelection()
{
    if (Widget_emap_Object *selected = m_pThumbnails->m_pSelectedIcon)
        selected->deselect();
    m_pThumbnails->m_pSelectedIcon = nullptr;
}

// Keeps at most one icon selected by deselecting the previous one first, even if it is the same
// icon. With markSelected false only the stored selection changes and select() is left out; with
// true, icon must not be null.
void KTEditEmapWidget::selectIcon(Widget_emap_Object *icon, bool markSelected)
{
    if (Widget_emap_Object *previous = m_pThumbnails->m_pSelectedIcon)
        previous->deselect();
    m_pThumbnails->m_pSelectedIcon = icon;
    if (markSelected)
        icon->select();
}

// Sets the flag on the channel before telling the tree model, so that a view repainting on the
// notification reads the new value. A null channel is ignored; without a tree model only the flag
// changes.
void KTEditEmapWidget::setChannelMark(ktChannelData *channel, bool onMap)
{
    if (channel == nullptr)
        return;
    channel->m_onMap = onMap;
    if (ktTreeModel *tree = treeModel())
        tree->notifyItemChanged(channel);
}

// Selects the pressed icon and brings it above its neighbours, then raises the overview again so
// that the icon cannot cover it. An icon no longer in the list is ignored.
void KTEditEmapWidget::ProcessEmapObjectPress()
{
    auto *icon = qobject_cast<Widget_emap_Object *>(sender());
    if (icon == nullptr || !m_pThumbnails->m_icons.contains(icon))
        return;
    selectIcon(icon, false);
    icon->hideAlarmMarks();
    icon->raise();
    m_pThumbnails->raise();
    icon->select();
    KTEmapObject *record = icon->emapObject();
    // An icon without a record is reported as type -1 and channel 0.
    emit showEditEmapObjectButton(m_bEditMode, record ? int(record->Type) : -1);
    emit pressEmaoObjectReq(record ? record->ChannelID : 0);
}

// Follows a channel picked in the tree: the first icon of that channel on this map becomes the
// selection. If the map has none, the old selection is dropped rather than left pointing at
// another channel.
void KTEditEmapWidget::onTreeChannelResp(qulonglong chId)
{
    const qulonglong mapId = m_pEmap ? m_pEmap->ID : 0;
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons)) {
        const KTEmapObject *record = icon->emapObject();
        if (record && record->Type == KTEmapObject::ChannelObject && record->ChannelID == chId
            && record->EmapID == mapId) {
            selectIcon(icon, true);
            return;
        }
    }
    clearSelection();
}

// Tests the source and the mode but not the position: the pointer may enter beside the picture and
// reach it later, so the test against T is left to dragMoveEvent. A refused drag shows its notice
// here, once per entry, and not on each move.
void KTEditEmapWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (DragPayload::isLiveEmapSource(event->source()) && m_bEditMode && m_pEmap != nullptr) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    showNotice(1182, NoticeKind::Information);
    event->ignore();
}

void KTEditEmapWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (DragPayload::isLiveEmapSource(event->source()) && m_bEditMode && m_targetRect.contains(event->pos())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

// Repeats the checks of the earlier drag steps, because the point released on may differ from the
// last one tested.
void KTEditEmapWidget::dropEvent(QDropEvent *event)
{
    if (!DragPayload::isLiveEmapSource(event->source()) || !m_bEditMode || m_pEmap == nullptr
        || !m_targetRect.contains(event->pos())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    dropChannel(event->source(), event->mimeData(), event->pos());
}

// Stores the row first and changes the channel's mark, the maps model and the icon list only once
// the insert has succeeded, so a failure leaves nothing to undo but the record. Being public, it
// checks mode, map and T itself instead of relying on dropEvent.
bool KTEditEmapWidget::dropChannel(const QObject *source, const QMimeData *mime, const QPoint &point)
{
    if (!m_bEditMode || m_pEmap == nullptr || !m_targetRect.contains(point))
        return false;
    // Only a live channel node named by a live e-map tree of this process counts.
    ktChannelData *channel = DragPayload::emapChannel(source, mime);
    if (channel == nullptr)
        return false;

    auto *record = new KTEmapObject;
    record->ChannelID = channel->id();
    record->Type = KTEmapObject::ChannelObject;
    record->EmapID = m_pEmap->ID;
    record->LinkMapID = 0;
    record->Name = channel->name();
    // The record keeps the dropped point itself in map coordinates, not the icon's corner, so the
    // stored place does not depend on the current zoom.
    const QPointF mapPoint = toMapPoint(point);
    record->CoordinateX = mapPoint.x();
    record->CoordinateY = mapPoint.y();

    if (!KTEmapObjectTable().insert(record)) {
        // Nothing was stored: the channel is neither marked nor registered.
        delete record;
        showNotice(1183, NoticeKind::Failure);
        emit showEditEmapObjectButton(true, 0);
        return false;
    }
    setChannelMark(channel, true);
    if (KTEMapsModel *maps = mapsModel())
        maps->registerChannel(channel->id(), m_pEmap->ID);

    Widget_emap_Object *icon = makeIcon(record);
    m_pThumbnails->m_icons.append(icon);
    selectIcon(icon, true);
    icon->show();
    // Puts the icon's reference point under the cursor: with the offset of 20 px, a drop at (300,
    // 200) places the top-left corner at (280, 180).
    icon->move(point.x() - EmapGeometry::IconOffset, point.y() - EmapGeometry::IconOffset);
    icon->raise();
    m_pThumbnails->raise();
    emit showEditEmapObjectButton(true, 0);
    return true;
}

// Only starts the query for maps that can be linked; customEvent carries on when the result
// arrives. The pending flag keeps a second request from starting a second query, and so a second
// chooser, in the meantime.
void KTEditEmapWidget::addHotRegion()
{
    if (m_pEmap == nullptr || m_hotRegionQueryPending)
        return;
    m_hotRegionQueryPending = true;
    KTEmapTable().selectUnlinked(m_pEmap->ID, this);
}

// Receives the result of the query begun by addHotRegion and passes every other custom event to
// the base class. A result that nobody is waiting for is freed without opening the chooser.
void KTEditEmapWidget::customEvent(QEvent *event)
{
    if (int(event->type()) != KTEmapSelectEvent::MapsSelected) {
        QWidget::customEvent(event);
        return;
    }
    // The maps belong to this completion alone; they are freed here.
    const QList<KTEmap *> candidates = KTEmapSelectEvent::takeMaps(event);
    if (!m_hotRegionQueryPending) {
        qDeleteAll(candidates);
        return;
    }
    // Cleared before the chooser runs, so whichever way finishHotRegions returns, hot regions can
    // be requested again.
    m_hotRegionQueryPending = false;
    finishHotRegions(candidates);
    qDeleteAll(candidates);
}

// Lets the user tick maps and adds one hot region per ticked map. The candidates stay the property
// of customEvent, so they must not be deleted or kept here.
void KTEditEmapWidget::finishHotRegions(QList<KTEmap *> candidates)
{
    if (candidates.isEmpty() || m_pEmap == nullptr) {
        showNotice(1190, NoticeKind::Failure);
        return;
    }
    // A copy of one ticked row, which outlives the chooser; the regions are made only after
    // runModal has freed it.
    struct Row
    {
        qulonglong linkMapId;
        QString name;
        QString colorName;
    };
    QList<Row> ticked;
    auto *chooser = new Widget_emap_addHotRegion(m_pEmap, candidates);
    const int result = runModal(chooser, LanguageTable::text(1191), [&](int r) {
        if (r != ResultAccepted)
            return;
        QTableWidget *table = chooser->mapsTable();
        const QList<KTEmap *> maps = chooser->maps();
        // Table rows and maps are paired by index, so the loop ends with the shorter of the two.
        for (int row = 0; row < table->rowCount() && row < maps.size(); ++row) {
            const QTableWidgetItem *check = table->item(row, 0);
            if (check == nullptr || check->checkState() != Qt::Checked)
                continue;
            const QTableWidgetItem *name = table->item(row, 1);
            ticked.append({maps.at(row)->ID, name ? name->text() : QString(), chooser->colorNameOfRow(row)});
        }
    });
    if (result != ResultAccepted)
        return;

    // The centre is cut to whole pixels: a T at (10, 20) of 401 x 300 gives 210.5 and 170, hence
    // (210, 170).
    const QPoint centre(int(m_targetRect.x() + m_targetRect.width() / 2),
                        int(m_targetRect.y() + m_targetRect.height() / 2));
    // Each new region goes to the free spot nearest the centre of T, so that
    // it covers no icon (nor another new region).
    QList<QRect> occupied;
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons)) {
        // A hidden icon takes no room, so a new region may be placed over it.
        if (!icon->isHidden())
            occupied << icon->geometry();
    }
    for (const Row &row : qAsConst(ticked)) {
        const QPoint spot = EmapGeometry::freeSpot(m_targetRect, centre, Widget_emap_Object::Size, occupied);
        auto *record = new KTEmapObject;
        const QPointF mapPoint = toMapPoint(spot);
        record->EmapID = m_pEmap->ID;
        record->LinkMapID = row.linkMapId;
        record->Type = KTEmapObject::HotRegion;
        record->Name = row.name;
        record->ColorName = row.colorName;
        record->ChannelID = 0;
        record->CoordinateX = mapPoint.x();
        record->CoordinateY = mapPoint.y();
        // One failed insert costs only its own region: the loop goes on, and since occupied has
        // not grown, the next row can take the same spot.
        if (!KTEmapObjectTable().insert(record)) {
            delete record;
            showNotice(1192, NoticeKind::Failure);
            continue;
        }
        Widget_emap_Object *icon = makeIcon(record);
        m_pThumbnails->m_icons.append(icon);
        icon->move(spot.x() - EmapGeometry::IconOffset, spot.y() - EmapGeometry::IconOffset);
        // Read after the move, so the next search avoids the place where this icon now stands.
        occupied << icon->geometry();
        icon->show();
        icon->raise();
        m_pThumbnails->raise();
        emit showEditEmapObjectButton(true, 1);
    }
}

// This and the three slots below serve the object editor's live preview. They change the selected
// icon without writing to the database, and do nothing when no icon is selected.
void KTEditEmapWidget::updateEmapObjectName(QString name)
{
    if (Widget_emap_Object *icon = selectedIcon())
        icon->setDisplayName(name);
}

void KTEditEmapWidget::updateEmapObjectColor(QString colorName)
{
    if (Widget_emap_Object *icon = selectedIcon())
        icon->setTextColor(emapPaintColor(colorName));
}

void KTEditEmapWidget::updateEmapObjectBackGroundColor(QString colorName)
{
    if (Widget_emap_Object *icon = selectedIcon())
        icon->setBackgroundColor(emapPaintColor(colorName));
}

void KTEditEmapWidget::updateEmapObjectPic(int picType)
{
    if (Widget_emap_Object *icon = selectedIcon())
        icon->setPicType(picType);
}

// Edits the selected object with a live preview on its icon. The old look is noted before the
// editor opens, because the editor's signals change the icon while it runs, and is put back on
// cancel or when the database refuses the row.
void KTEditEmapWidget::modifyEmapObject()
{
    Widget_emap_Object *icon = selectedIcon();
    if (icon == nullptr) {
        showNotice(1184, NoticeKind::Failure);
        return;
    }
    KTEmapObject *record = icon->emapObject();
    if (record == nullptr) {
        showNotice(1185, NoticeKind::Failure);
        return;
    }
    const QString oldName = icon->displayName();
    const QColor oldText = icon->textColor();
    const QColor oldBackground = icon->backgroundColor();
    const int oldPicType = record->picType;

    auto *editor = new Widget_emap_modify_object(record, this);
    connect(editor, &Widget_emap_modify_object::textColorChange, this, &KTEditEmapWidget::updateEmapObjectColor);
    connect(editor, &Widget_emap_modify_object::backGroundColorChange, this,
            &KTEditEmapWidget::updateEmapObjectBackGroundColor);
    connect(editor, &Widget_emap_modify_object::objectNameChange, this, &KTEditEmapWidget::updateEmapObjectName);
    connect(editor, &Widget_emap_modify_object::picTypeChange, this, &KTEditEmapWidget::updateEmapObjectPic);

    QString name;
    QString textColor;
    QString background;
    const int titleId = record->Type == KTEmapObject::HotRegion ? 1187 : 1186;
    // The fields are read whatever the result is, since the editor no longer exists once runModal
    // returns.
    const int result = runModal(editor, LanguageTable::text(titleId), [&](int) {
        name = editor->editedName();
        textColor = editor->textColorName();
        background = editor->backgroundColorName();
    });
    // The icon may have gone while the dialog ran (its channel was removed).
    if (!m_pThumbnails->m_icons.contains(icon))
        return;
    // The icon showed each change as it was made; it goes back to the stored
    // state unless the row takes the changes.
    const auto restore = [&] {
        icon->setDisplayName(oldName);
        icon->setTextColor(oldText);
        icon->setBackgroundColor(oldBackground);
        icon->setPicType(oldPicType);
    };
    // Only an explicit cancel discards the edits; any other result goes on to save them.
    if (result == ResultCancelled) {
        restore();
        return;
    }
    // The changes go into a copy first, so a failed update leaves name and colours of the icon's
    // own record untouched.
    KTEmapObject edited(*record);
    edited.Name = name;
    // An empty colour name means no new choice and keeps the stored colour; the background below
    // follows the same rule. The name is taken as it is, even when empty.
    if (!textColor.isEmpty())
        edited.ColorName = textColor;
    if (!background.isEmpty())
        edited.Reserve4 = background;
    if (!KTEmapObjectTable().update(&edited)) {
        restore();
        showNotice(ObjectNotSaved, NoticeKind::Failure);
        return;
    }
    record->Name = edited.Name;
    record->ColorName = edited.ColorName;
    record->Reserve4 = edited.Reserve4;
    icon->setDisplayName(record->Name);
    icon->setTextColor(emapPaintColor(record->ColorName));
    icon->setBackgroundColor(emapPaintColor(record->Reserve4));
    icon->updateToolTip();
}

// Deletes the selected object after a confirmation worded for its type. The icon is looked up
// again afterwards, as it may have been removed while the question was open.
void KTEditEmapWidget::deleteEmapObject()
{
    Widget_emap_Object *icon = selectedIcon();
    if (icon == nullptr) {
        showNotice(1184, NoticeKind::Failure);
        return;
    }
    const KTEmapObject *record = icon->emapObject();
    const int textId = record && record->Type == KTEmapObject::HotRegion ? 1189 : 1188;
    const int result = runModal(new Widget_ConfirmBox(LanguageTable::text(textId)), LanguageTable::text(45), {});
    if (result != ResultConfirmed || !m_pThumbnails->m_icons.contains(icon))
        return;

    icon->setParent(nullptr);
    m_pThumbnails->m_icons.removeAll(icon);
    if (record != nullptr) {
        // The record is a child of the icon, so everything that reads it has to happen before the
        // icon is deleted below.
        KTEmapObjectTable().remove(record->ID);
        ktTreeModel *tree = treeModel();
        ktChannelData *channel = tree && record->Type == KTEmapObject::ChannelObject
            ? tree->findChannel(record->ChannelID)
            : nullptr;
        KTEMapsModel *maps = mapsModel();
        // The channel loses its mark in the tree only if unregisterChannel answers true.
        if (channel != nullptr && maps != nullptr && maps->unregisterChannel(record->ChannelID, record->EmapID))
            setChannelMark(channel, false);
    }
    delete icon;
    // Reset directly instead of through clearSelection, as there is no icon left to deselect.
    m_pThumbnails->m_pSelectedIcon = nullptr;
    emit showEditEmapObjectButton(true, -1);
}

void KTEditEmapWidget::removeChannelIcons(qulonglong channelId)
{
    // The maps model has taken the channel's rows, its registration and its
    // mark; only the icons are this canvas's.
    for (int i = m_pThumbnails->m_icons.size() - 1; i >= 0; --i) {
        Widget_emap_Object *icon = m_pThumbnails->m_icons.at(i);
        const KTEmapObject *record = icon->emapObject();
        if (record == nullptr || record->Type != KTEmapObject::ChannelObject || record->ChannelID != channelId)
            continue;
        // Deselects while the icon still exists, so that the selection never refers to a deleted
        // one.
        if (m_pThumbnails->m_pSelectedIcon == icon)
            clearSelection();
        m_pThumbnails->m_icons.removeAt(i);
        icon->setParent(nullptr);
        delete icon;
    }
}

// Turns a removal in the tree into channel ids and takes away their icons. The maps model is given
// the channels placed here, each once however many icons it has, and answers which of them are
// gone.
void KTEditEmapWidget::deleteEmapObject(int type, int ChID)
{
    KTEMapsModel *maps = mapsModel();
    if (maps == nullptr)
        return;
    QList<qulonglong> placed;
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons)) {
        const KTEmapObject *record = icon->emapObject();
        if (record && record->Type == KTEmapObject::ChannelObject && !placed.contains(record->ChannelID))
            placed << record->ChannelID;
    }
    for (qulonglong id : maps->removedChannels(type, ChID, placed))
        removeChannelIcons(id);
}

// Sweeps out the entries of destroyed panes before counting, so a pane that vanished without
// passing through delDialog does not use up one of the six places.
int KTEditEmapWidget::previewDialogCount()
{
    QList<QPointer<Dialog_Base>> &dialogs = allPreviewDialogs();
    dialogs.removeAll(QPointer<Dialog_Base>());
    return dialogs.size();
}

// Returns a fresh list of the panes still alive, so a caller can close panes while looping over
// it.
QList<Dialog_Base *> KTEditEmapWidget::previewDialogs() const
{
    QList<Dialog_Base *> live;
    for (const QPointer<Dialog_Base> &dialog : m_previewDialogs) {
        if (dialog)
            live << dialog.data();
    }
    return live;
}

// In edit mode a double click opens the object editor. In preview mode it opens the live pane of a
// channel or announces the linked map of a hot region; a channel or map that can no longer be
// found is passed over silently.
void KTEditEmapWidget::ProcessEmapObjectDBPress()
{
    auto *icon = qobject_cast<Widget_emap_Object *>(sender());
    if (icon == nullptr || !m_pThumbnails->m_icons.contains(icon))
        return;
    // Has to precede modifyEmapObject, which works on the selected icon and not on the sender.
    selectIcon(icon, false);
    if (m_bEditMode) {
        modifyEmapObject();
        return;
    }
    const KTEmapObject *record = icon->emapObject();
    if (record == nullptr)
        return;
    if (record->Type == KTEmapObject::ChannelObject) {
        ktTreeModel *tree = treeModel();
        ktChannelData *channel = tree ? tree->findChannel(record->ChannelID) : nullptr;
        if (channel == nullptr)
            return;
        KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
        // Missing rights information counts as a refusal, just like a missing live view right.
        if (rights == nullptr || !rights->canLiveView(channel)) {
            showNotice(183, NoticeKind::Failure);
            return;
        }
        openPreview(channel);
    } else if (record->Type == KTEmapObject::HotRegion) {
        KTEMapsModel *maps = mapsModel();
        if (KTEmap *linked = maps ? maps->findMap(record->LinkMapID) : nullptr)
            emit onDbClickRegion(linked);
    }
}

// Shows a channel in a pane that is not modal. If this canvas already has one for the channel,
// that pane comes to the front, which works even when the limit is reached; otherwise nothing
// opens once six panes are open over all canvases.
void KTEditEmapWidget::openPreview(ktChannelData *channel)
{
    for (Dialog_Base *dialog : previewDialogs()) {
        if (dialog->property(channelIdProperty).toULongLong() == channel->id()) {
            dialog->raise();
            dialog->activateWindow();
            return;
        }
    }
    const int open = previewDialogCount();
    if (open >= MaxPreviewDialogs)
        return;
    // The pane opens its stream into its video's native window as it is
    // made, so it is made inside the frame it is shown in: made apart and
    // moved in afterwards, its video drew into a window that was replaced.
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    auto *dialog = new Dialog_Base(holder, channel->name(), parentWidget(), false, 0);
    QWidget *content = m_makePreview ? m_makePreview(channel) : new KTPreviewVideoForEmap(channel, holder, true, false);
    holderLayout->addWidget(content);
    // Closing the frame also frees it, which turns its entries in both lists null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setProperty(channelIdProperty, channel->id());
    dialog->titleBar()->showSizeMenu(true);
    connect(dialog, &Dialog_Base::sendCloseReq, this, &KTEditEmapWidget::delDialog);
    // The pane is entered in both lists: this canvas's for finding and closing its own panes, the
    // shared one for the limit.
    m_previewDialogs.append(dialog);
    allPreviewDialogs().append(dialog);
    dialog->activateWindow();
    // Cascades the panes by 50 px for each one already open: the first has no offset, the third is
    // shifted by (100, 100).
    dialog->move(mapToGlobal(pos()) + QPoint(50 * open, 50 * open));
    dialog->show();
}

void KTEditEmapWidget::setEditMode(bool edit)
{
    m_bEditMode = edit;
    if (edit)
        closePreviewDialogs();
}

void KTEditEmapWidget::closePreviewDialogs()
{
    for (Dialog_Base *dialog : previewDialogs())
        dialog->closeDialog();
}

// Drops a closing pane from both lists at once, so its place is free before the dialog is actually
// destroyed.
void KTEditEmapWidget::delDialog()
{
    auto *dialog = qobject_cast<Dialog_Base *>(sender());
    if (dialog == nullptr)
        return;
    m_previewDialogs.removeAll(QPointer<Dialog_Base>(dialog));
    allPreviewDialogs().removeAll(QPointer<Dialog_Base>(dialog));
}

// Goes through all icons without stopping at the first match, since a channel may have been placed
// on the map more than once.
void KTEditEmapWidget::processArrivedAlarm(alarm_modelitem *alarm, qulonglong chID)
{
    if (m_pEmap == nullptr || alarm == nullptr)
        return;
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons)) {
        const KTEmapObject *record = icon->emapObject();
        if (record && record->Type == KTEmapObject::ChannelObject && record->ChannelID == chID)
            icon->showAlarm(alarm);
    }
}

void KTEditEmapWidget::processClearAllAlarmReq()
{
    if (m_pEmap == nullptr)
        return;
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons))
        icon->hideAlarmMarks();
}

void KTEditEmapWidget::clearAllAlarm()
{
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons))
        icon->clearAlarm();
}

// Writes the current zoom and visible rectangle into the map, then the map's row and the row of
// every icon's record. The rectangle is in map coordinates, so the saved view does not depend on
// the size of the canvas.
void KTEditEmapWidget::saveStateToDB()
{
    if (m_pEmap == nullptr)
        return;
    const QRectF v = m_pThumbnails->m_visibleRect;
    m_pEmap->ZoomRate = m_zoom;
    m_pEmap->CoordinateX = v.x();
    m_pEmap->CoordinateY = v.y();
    m_pEmap->Width = v.width();
    m_pEmap->Height = v.height();
    KTEmapTable().update(m_pEmap);
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons)) {
        if (KTEmapObject *record = icon->emapObject())
            KTEmapObjectTable().update(record);
    }
}
