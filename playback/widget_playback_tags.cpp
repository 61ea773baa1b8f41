// The tag tab of the remote playback page: the device's tag list for a span,
// and playing, renaming and deleting a tag from it.
#include "playback/widget_playback.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/kttagdelegate.h"
#include "playback/kttagplaybackwidget.h"
#include "playback/playbacklogging.h"
#include "playback/widget_playback_ui.h"
#include "services/playbacktagrequests.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/playback/kttagwidget.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QTableView>
#include <QTimer>

namespace {

// Numbers start at 1, which leaves 0 free to mean that no list is awaited. The counter is shared
// by all pages, so no two searches get the same number, even from different pages.
qlonglong nextTagSearchSerial()
{
    static qlonglong serial = 0;
    return ++serial;
}

} // namespace

KTTagPlayBackWidget *Widget_Playback::tagPlaybackDialog() const
{
    return tagPlayback.data();
}

void Widget_Playback::buildTagTable()
{
    tagModel = new tagInfoModel(this);
    tagDelegate = new KTTagdelegate(this);
    ui->tagTableView->setModel(tagModel);
    ui->tagTableView->setItemDelegate(tagDelegate);
    // Queued: the dialogs and waits it opens must not run inside the view's
    // mouse handling, which goes on with the row it had once they end.
    connect(tagDelegate, &KTTagdelegate::SendOperatesig, this, &Widget_Playback::OperateRes, Qt::QueuedConnection);
    // Needs setUpFilterBoxes to have run, otherwise the filter field's action stays unconnected.
    if (tagFilterAction != nullptr)
        connect(tagFilterAction, &QAction::triggered, this, &Widget_Playback::FilterTagOrg);
    // A list that timed out is not waited for any more: its late answer is stale.
    connect(searchTimer, &QTimer::timeout, this, [this] { tagSearchSerial = 0; });
}

// Checks the input, connects the device, posts the request and waits. A failed check shows a
// notice and leaves the current list and the awaited serial alone.
void Widget_Playback::searchTags()
{
    treeKind = 2;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // One search covers one device. The channels checked under other devices are left out below.
    DeviceIteminfo *device = tree != nullptr ? tree->firstCheckedTagDevice() : nullptr;
    if (device == nullptr)
        return showNoticeText(LanguageTable::text(1225), NoticeKind::Failure);
    // Tags live on devices reached over their HTTP interface that offer them.
    if (deviceLoginMode != 0 || device->m_IsHttps == 2 || !device->support_record_tag)
        return showNoticeText(LanguageTable::text(1837), NoticeKind::Failure);
    QStringList channels;
    for (ktChannelData *channel : tree->tagChannels()) {
        // The request names channels by the default name built from the channel number, not by the
        // name shown in the tree.
        if (channel != nullptr && channel->device() == device)
            channels << device->defaultChannelName(int(channel->channelNo()));
    }
    if (channels.isEmpty())
        return showNoticeText(LanguageTable::text(626), NoticeKind::Failure);
    const QDateTime begin = ui->m_pDateStart->dateTime();
    const QDateTime end = ui->m_pDateEnd->dateTime();
    // Equal times pass; only a reversed span is refused.
    if (begin > end)
        return showNoticeText(LanguageTable::text(1349), NoticeKind::Failure);
    if (device->m_httpObj == nullptr)
        return;
    // The connections are made before the post so that they are in place for its answer.
    connectTagDevice(device);
    const qlonglong serial = nextTagSearchSerial();
    const QJsonObject body = playbacktagrequests::searchBody(begin, end, channels, ui->m_pLinekeyword->text());
    if (!playbacktagrequests::post(device, playbacktagrequests::SearchRequest, body, serial))
        return;
    // Taken over only once the post succeeded, so a failed one does not replace the serial awaited
    // so far.
    tagSearchSerial = serial;
    qCDebug(lcPlayback) << "tag search" << serial << "device" << device->ID << "channels" << channels.size();
    // Kept as the last step: the wait can run until the answer is in, and the page may be gone by
    // then.
    startSearchWait();
}

void Widget_Playback::connectTagDevice(DeviceIteminfo *device)
{
    // Only the searched device's answers reach the list.
    if (tagDevice != nullptr) {
        // Without these calls, a second search on the same device would connect it twice and each
        // answer would be handled twice. The null slot removes whatever this page has connected to
        // the signal, which is the only way to reach the lambda on destroyed.
        disconnect(tagDevice, &DeviceIteminfo::sendSearchTagPlayBackSeq, this, nullptr);
        disconnect(tagDevice, &DeviceIteminfo::sendDelTagPlayBack, this, &Widget_Playback::AnalyDelTag);
        disconnect(tagDevice, &DeviceIteminfo::sendModifyTagName, this, &Widget_Playback::AnalyModify);
        disconnect(tagDevice, &QObject::destroyed, this, nullptr);
    }
    tagDevice = device;
    connect(device, &DeviceIteminfo::sendSearchTagPlayBackSeq, this, &Widget_Playback::tagListArrived);
    connect(device, &DeviceIteminfo::sendDelTagPlayBack, this, &Widget_Playback::AnalyDelTag);
    connect(device, &DeviceIteminfo::sendModifyTagName, this, &Widget_Playback::AnalyModify);
    // The device is only compared here, never used: when destroyed is emitted, its own part of the
    // object is already gone. The comparison keeps a device chosen later from being cleared.
    connect(device, &QObject::destroyed, this, [this, device] {
        if (tagDevice == device)
            tagDevice = nullptr;
    });
}

// If search 4 times out, the awaited serial is 0; once search 5 has started it is 5. A late answer
// to 4 matches neither and is dropped.
void Widget_Playback::tagListArrived(int index, const QJsonObject &obj, int res, qlonglong serial)
{
    // The answer of an earlier list, or of one given up, changes nothing.
    if (serial == 0 || serial != tagSearchSerial) {
        qCDebug(lcPlayback) << "tag list" << serial << "dropped, waiting for" << tagSearchSerial;
        return;
    }
    // Cleared before the answer is handled, so a repeated answer with the same serial is dropped
    // too.
    tagSearchSerial = 0;
    AnalyseTagBackInfo(index, obj, res);
}

// A refused answer leaves the old list on show. The wait ends and the search button comes back in
// both cases, or the page would stay blocked.
void Widget_Playback::AnalyseTagBackInfo(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (playbacktagrequests::succeeded(obj, res)) {
        const QJsonObject data = obj.value(QLatin1String("data")).toObject();
        tagList = playbacktags::tagsFromReply(data, tagDevice != nullptr ? tagDevice->ID : 0);
        for (PlaybackTagInfo &tag : tagList) {
            // The name comes from the channel as this client knows it; a tag whose channel is not
            // found keeps what the reply gave it. This has to precede setTags for the table to
            // show the names.
            if (const ktChannelData *channel = KTTagPlayBackWidget::channelOfTag(tag))
                tag.channelName = channel->name();
        }
        qCDebug(lcPlayback) << "Widget_Playback::AnalyseTagBackInfo" << tagList.size() << "tags";
        if (tagModel != nullptr)
            tagModel->setTags(tagList);
    } else {
        qCDebug(lcPlayback) << "Widget_Playback::AnalyseTagBackInfo refused, result" << res;
    }
    endSearchWait();
    if (ui != nullptr && ui->m_pBtnSearch != nullptr)
        ui->m_pBtnSearch->setEnabled(true);
}

// The answer is not asked which tag it concerns: pendingTagId, set before the request, tells.
// Going by id rather than by row keeps this right if rows have moved meanwhile.
void Widget_Playback::AnalyDelTag(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (playbacktagrequests::succeeded(obj, res) && tagModel != nullptr)
        tagModel->removeTag(pendingTagId);
    endSearchWait();
}

// Works like AnalyDelTag, with the new name taken from pendingTagName. The table changes only
// after the device has agreed.
void Widget_Playback::AnalyModify(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (playbacktagrequests::succeeded(obj, res) && tagModel != nullptr)
        tagModel->renameTag(pendingTagId, pendingTagName);
    endSearchWait();
}

// False means that nothing was sent and no wait began. The caller must set the pending values
// first, since the answer can arrive during the wait.
bool Widget_Playback::postTagChange(int request, const QJsonObject &body)
{
    if (!playbacktagrequests::post(tagDevice, playbacktagrequests::Request(request), body))
        return false;
    startSearchWait();
    return true;
}

void Widget_Playback::OperateRes(int Row, int Col)
{
    // The row may be gone: a reply can reset the model between the click and here.
    if (tagModel == nullptr || !tagModel->hasRow(Row))
        return;
    // A copy, because the dialogs below let events run and a new list may replace the model's rows
    // meanwhile.
    const PlaybackTagInfo tag = tagModel->tagAt(Row);
    ktChannelData *channel = KTTagPlayBackWidget::channelOfTag(tag);
    if (channel == nullptr)
        return;
    switch (Col) {
    case tagInfoModel::PlayColumn:
        openTagPlayback(tag, channel);
        return;
    case tagInfoModel::EditColumn: {
        QString name;
        // The page can be destroyed while the dialog is open, so self is tested before any member
        // is touched.
        QPointer<Widget_Playback> self(this);
        const bool renamed = KTTagWidget::askNewName(tagDialogRunner, playbacktags::shownChannel(tag), tag.tagTime,
                                                     tag.tagName, &name);
        if (self.isNull() || !renamed)
            return;
        pendingTagName = name;
        pendingTagId = int(tag.listIndex);
        postTagChange(playbacktagrequests::RenameRequest,
                      playbacktagrequests::renameBody(tag.channel, tag.labelId, tag.recordId, name));
        return;
    }
    case tagInfoModel::DeleteColumn: {
        QPointer<Widget_Playback> self(this);
        const int result = runDialogContent(tagDialogRunner,
                                            new Widget_ConfirmBox(LanguageTable::text(1971).arg(tag.tagName)),
                                            LanguageTable::text(1830));
        // Any result other than the confirmation leaves the tag alone.
        if (self.isNull() || result != ResultConfirmed)
            return;
        pendingTagId = int(tag.listIndex);
        postTagChange(playbacktagrequests::DeleteRequest,
                      playbacktagrequests::deleteBody(tag.channel, tag.labelId, tag.recordId));
        return;
    }
    default:
        return;
    }
}

// The dialog searches first and is shown only if recordings are found. Without a valid tag time
// nothing opens.
void Widget_Playback::openTagPlayback(const PlaybackTagInfo &tag, ktChannelData *channel)
{
    const QDateTime moment = playbacktags::tagMoment(tag);
    if (!moment.isValid())
        return;
    // One tag dialog at a time: one still searching gives way to the new one.
    if (KTTagPlayBackWidget *earlier = tagPlayback.data()) {
        // An earlier dialog that is already on show is not deleted here.
        if (!earlier->isVisible())
            earlier->deleteLater();
    }
    // Created without a parent, so the connections below have to see to its end.
    auto *dialog = new KTTagPlayBackWidget;
    tagPlayback = dialog;
    dialog->setDialogRunner(tagDialogRunner);
    // It shows the page's model: neither it nor the frame it is shown in
    // outlives the page.
    QPointer<KTTagPlayBackWidget> held(dialog);
    connect(this, &QObject::destroyed, dialog, [held] {
        // window() is the dialog itself until it is put into a frame, and then the frame, so the
        // outermost widget is the one deleted.
        if (!held.isNull())
            held->window()->deleteLater();
    });
    dialog->attach(tagModel, channel->device());
    // A rename made in the dialog is remembered here because AnalyModify of this page updates the
    // shared table with these values.
    connect(dialog, &KTTagPlayBackWidget::sendModify, this, [this](const QString &name, int id) {
        pendingTagName = name;
        pendingTagId = id;
    });
    connect(dialog, &KTTagPlayBackWidget::sendRecSuccess, this, [this, dialog](bool found) {
        // No recordings: the dialog was never shown and just goes away.
        if (!found) {
            dialog->deleteLater();
            return;
        }
        // Done before the dialog is shown, so that later searches in it do not come back here and
        // frame it again.
        dialog->detachRecSuccess();
        // Shown from the event loop, not from inside the window's search end.
        QTimer::singleShot(0, dialog, [dialog] {
            auto *frame = new Dialog_Base(dialog, LanguageTable::text(427), nullptr, true, 0);
            frame->setWindowModality(Qt::ApplicationModal);
            // The frame deletes itself when closed, as no member here keeps it.
            connect(frame, &QDialog::finished, frame, &QObject::deleteLater);
            frame->show();
            frame->activateWindow();
            frame->raise();
        });
    });
    const auto span = KTTagPlayBackWidget::spanAround(moment, playbacktags::DefaultSpanSeconds,
                                                      playbacktags::DefaultSpanSeconds);
    // Starts the search only now that the handlers above are connected; a result reported before
    // that would be lost.
    dialog->playSpan(channel, span.first, span.second);
    dialog->setFixedSize(1280, 768);
}

// The text is a wildcard pattern without regard to case: * stands for any run of characters and ?
// for a single one.
void Widget_Playback::FilterTagOrg()
{
    if (tagTreeProxy == nullptr || ui == nullptr || ui->m_TagFilter == nullptr)
        return;
    tagTreeProxy->setMatchRegExp(QRegExp(ui->m_TagFilter->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
    tagTreeProxy->refilter();
    // Expanded after filtering so that matches below collapsed rows can be seen.
    ui->m_pTagTreeView->expandAll();
}
