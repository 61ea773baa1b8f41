// What the repeat-visitor page does with one chosen sighting or visitor:
// playback, full screen, the details dialog and the picture copy.

#include "ai/visitors/ktrepeatvisitors.h"

#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktexportfacepicdlg.h"
#include "ai/visitors/ktrepeatvisitorsdetailinfomation.h"
#include "ai/visitors/ktrepeatvisitorstablemodel.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "playback/widget_playback_fisheye.h"
#include "widgets/dialogs/dialog_base.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>

ktChannelData *KTRepeatVisitors::channelOfSighting(const QVariant &uuid) const
{
    if (!m_Device || !m_TreeModel)
        return nullptr;
    int channelNo = -1;
    for (const QJsonObject &sighting : m_ClickFaces) {
        if (sighting.value(QLatin1String("UUId")).toVariant() == uuid)
            channelNo = sighting.value(QLatin1String("Chn")).toInt();
    }
    if (channelNo < 0)
        return nullptr;
    QList<ktChannelData *> channels;
    m_TreeModel->findChannelsOfDevice(m_Device->ID, channels, channelNo);
    return channels.isEmpty() ? nullptr : channels.first();
}

void KTRepeatVisitors::playSighting(const QVariant &uuid, const QDateTime &start, const QDateTime &end)
{
    m_PlayUuid = uuid;
    m_PlayStart = start;
    m_PlayEnd = end;
    ktChannelData *channel = channelOfSighting(m_PlayUuid);
    if (!channel)
        return;
    m_pVideo->setAttendancePlaybackParam(channel, m_PlayStart, m_PlayEnd, false);
    m_pVideo->OnPlayBtnClick();
}

void KTRepeatVisitors::OnPlayVideo(int row)
{
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    const KTRepeatVisitorsTableRow *record = m_TableModel->rowAt(row);
    if (!record)
        return;
    playSighting(record->uuid, record->startTime, record->endTime);
}

void KTRepeatVisitors::OnDetailPicClickRsp(QVariant id)
{
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    for (int row = 0; row < m_TableModel->rowCount(); ++row) {
        const KTRepeatVisitorsTableRow *record = m_TableModel->rowAt(row);
        if (record && record->uuid == id) {
            playSighting(record->uuid, record->startTime, record->endTime);
            return;
        }
    }
}

void KTRepeatVisitors::OnFullScreenRsp()
{
    if (!m_Device || !m_Device->m_FaceOperate)
        return;
    ktChannelData *channel = channelOfSighting(m_PlayUuid);
    if (!channel)
        return;
    auto *window = new Widget_Playback_Fisheye(nullptr, true);
    char buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    if (devBase *player = m_pVideo->deviceObject())
        player->getPlayedTimeText(m_pVideo->playbackHandle(), buffer, int(sizeof buffer) - 1);
    const QDateTime position =
        QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_FullScreenTime = position.isValid() ? position.time().msecsSinceStartOfDay() : -1;
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    window->setFixedSize(1027, 768);
    QPointer<Widget_Playback_Fisheye> guard(window);
    // Queued: the answer may come from inside the window's own search.
    connect(window, &Widget_Playback_Fisheye::getRecSuccess, this, [this, guard](bool found) {
        if (!guard)
            return;
        if (!found) {
            guard->deleteLater();
            return;
        }
        if (m_FullScreenTime >= 0)
            guard->seekToTime(QTime::fromMSecsSinceStartOfDay(m_FullScreenTime));
        guard->hidePanel();
        runDialog(guard, LanguageTable::text(427));
    }, Qt::QueuedConnection);
    window->searchRecFile(channel, 0, m_PlayStart, m_PlayEnd);
}

void KTRepeatVisitors::OnOpenInfoPageReq(QVariant id)
{
    auto *dialog = new KTRepeatVisitorsDetailInfomation(this);
    if (m_dialogRunner)
        dialog->setDialogRunner([this](QWidget *content, const QString &title) {
            return m_dialogRunner(content, title);
        });
    const bool matched = m_pWidPic->isKnownPerson(id);
    dialog->m_bMatched = matched;
    for (KTRepeatVisitorsObj *visitor : currentResults()) {
        if (visitor->snapUuid == id)
            dialog->setVisitorInfo(sharedVisitor(visitor), m_Device, matched);
    }
    connect(this, &KTRepeatVisitors::closeDialog, dialog, &KTRepeatVisitorsDetailInfomation::closeDialogSlot);
    connect(dialog, &KTRepeatVisitorsDetailInfomation::SaveFinshed, this, &KTRepeatVisitors::SaveSuccess);
    const int result = runDialog(dialog, LanguageTable::text(1011));
    if (result == 1 && window())
        window()->activateWindow();
}

void KTRepeatVisitors::SaveSuccess(KTRepeatVisitorsObj *obj)
{
    if (!obj)
        return;
    // The dialog edits the shared record in place: the maps already hold it.
    showResults(currentResults(), true);
    m_pLinePage->setText(QStringLiteral("1"));
    emit closeDialog();
}

void KTRepeatVisitors::onBackupClicked()
{
    if (m_DetailMode) {
        QList<QJsonObject> checked;
        m_pDetail->getCheckedPicObjs(checked);
        if (checked.isEmpty()) {
            notify(1232, NoticeKind::Failure);
            return;
        }
        runDialog(new KTExportFacePicDlg(checked), LanguageTable::text(1984));
        return;
    }
    if (isBusy() || !claimDevice())
        return;
    requestBackupSnapedFaces();
    if (!isBusy())
        endChain(false);
}
