// The picture tab of the remote playback page: the search of the pictures a
// device keeps (over its HTTP JSON interface, or page by page through its
// face parameter session), the pager, the picture calendar's day marks, the
// tree filter, selection and backup of the thumbnails.
#include "playback/widget_playback.h"

#include "ai/library/ktexportfacepicdlg.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/ktpicoperateobj.h"
#include "playback/ktpicplaybackwidget.h"
#include "playback/playbacklogging.h"
#include "playback/playbackpicturerules.h"
#include "playback/widget_playback_ui.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

const char kPicturePath[] = "/API/Playback/Picture/Get";
const char kMonthPath[] = "/API/Playback/SearchMonth/Get";
constexpr int kPictureListIndex = 130;
constexpr int kPictureIndex = 131;
constexpr int kPictureMonthIndex = 143;
constexpr int kHttpTimeoutSeconds = 20;

void showPictureNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

bool replySucceeded(const QJsonObject &obj, int res)
{
    return res == 0 && obj.value(QLatin1String("result")).toString() == QLatin1String("success");
}

bool hasPictureDownload(DeviceIteminfo *device)
{
    return device != nullptr && device->m_ParamWrap != nullptr && device->m_ParamWrap->supportIeDownSnap();
}

} // namespace

void Widget_Playback::connectPictures()
{
    if (picOperateObj != nullptr) {
        connect(picOperateObj, &KTPicOperateObj::updatePlayBackPicForPageReq, this,
                &Widget_Playback::updatePlayBackPicForPageRsp);
        connect(picOperateObj, &KTPicOperateObj::updatePicPageCountReq, this,
                &Widget_Playback::updatePicPageCountRsp);
    }
    connect(picCalendar, &KtCalendar::dateChanged, this, &Widget_Playback::searchImagePlayBackbyMonth);
    connect(picFilterAction, &QAction::triggered, this, &Widget_Playback::FilterImageOrg);
    KTPicPlayBackWidget *tiles = ui->m_pSearchPlayBackPic;
    connect(tiles, &KTPicPlayBackWidget::addPicPlayBackFinish, this, [this] {
        ui->m_SelCheckAll->setCheckState(Qt::Unchecked);
        finishSearch();
    });
    connect(tiles, &KTPicPlayBackWidget::picSelImageReq, this, [this] { updatePictureSelectAll(); });
    for (QToolButton *button : {ui->m_pBtnFirst, ui->m_pBtnLast, ui->m_pBtnPrev, ui->m_pBtnNext})
        connect(button, &QAbstractButton::clicked, this, &Widget_Playback::OnPicPageBtnClick);
    ui->m_SelCheckAll->setTristate(true);
    connect(ui->m_SelCheckAll, &QAbstractButton::clicked, this, [this] { selectAllPictures(); });
    connect(ui->m_pBtnBackup, &QAbstractButton::clicked, this, [this] { backupPictures(); });
}

void Widget_Playback::setPictureDialogRunner(const DialogRunner &runner)
{
    pictureDialogRunner = runner;
    ui->m_pSearchPlayBackPic->setDialogRunner(runner);
}

void Widget_Playback::setPicPagerVisible(bool on)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->m_pLabPage, ui->m_pEditPage, ui->m_pBtnFirst,
                                                           ui->m_pBtnPrev, ui->m_pBtnNext, ui->m_pBtnLast,
                                                           ui->m_pBtnBackup, ui->m_SelCheckAll})
        widget->setVisible(on);
}

void Widget_Playback::setUpPicturePager(int pictures)
{
    setPicPagerVisible(true);
    picPageCount = PlaybackPictures::pageCount(pictures);
    ui->m_pLabPage->setText(PlaybackPictures::pageCountText(pictures));
    picPageIndex = 0;
    ui->m_pEditPage->setText(QStringLiteral("1"));
    picPageCountPending = false;
}

void Widget_Playback::searchPicturesByDay()
{
    treeKind = 1;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    DeviceIteminfo *device = tree != nullptr ? tree->firstCheckedPictureDevice() : nullptr;
    if (device == nullptr) {
        showPictureNotice(1225, NoticeKind::Failure);
        return;
    }
    if (!hasPictureDownload(device)) {
        showPictureNotice(1226, NoticeKind::Failure);
        return;
    }
    QList<ktChannelData *> checked;
    tree->pictureChannels(checked);
    // Only the searched device's own channels go to it.
    QList<ktChannelData *> channels;
    for (ktChannelData *channel : qAsConst(checked)) {
        if (channel->device() == device)
            channels << channel;
    }
    if (channels.isEmpty()) {
        showPictureNotice(626, NoticeKind::Failure);
        return;
    }
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    QList<int> numbers;
    QString refused;
    for (ktChannelData *channel : qAsConst(channels)) {
        if (rights != nullptr && rights->canPlayback(channel))
            numbers << int(channel->channelNo());
        else
            refused += channel->name() + QLatin1Char(' ');
    }
    if (!refused.isEmpty())
        showNoticeText(refused + QStringLiteral("No playback permission!"), NoticeKind::Failure);
    if (numbers.isEmpty())
        return;

    QDate unusedDate;
    QString start;
    QString end;
    QString stream;
    int mask = -1;
    readSearchSource(device, &unusedDate, &start, &end, &stream, &mask);
    const QDate date = picCalendar->selectedDate();
    picPageCountPending = true;
    picPageCount = 0;
    picPageIndex = 0;
    picInfos.clear();
    picResults.clear();
    picPageSize = 0;

    for (const QMetaObject::Connection &connection : qAsConst(picSearchConnections))
        disconnect(connection);
    picSearchConnections.clear();
    picSearchDevice = device;
    picSearchConnections << connect(device, &DeviceIteminfo::sendPlayBackPic, this, &Widget_Playback::AnalysePlayBackInfo)
                         << connect(device, &DeviceIteminfo::sendPicimage, this, &Widget_Playback::AnalyseImageInfo);

    if (device->m_IsHttps == 2) {
        QJsonArray channelArray;
        for (int number : qAsConst(numbers))
            channelArray.append(number);
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (picOperateObj == nullptr)
            return;
        picOperateObj->setSearch(day + QLatin1Char(' ') + start, day + QLatin1Char(' ') + end, channelArray,
                                 quint64(quint32(mask)), device);
        if (!picOperateObj->requestPage(0)) {
            // Without an open picture session no answer comes.
            showPictureNotice(1224, NoticeKind::Failure);
            return;
        }
    } else {
        if (device->m_httpObj == nullptr) {
            showPictureNotice(1224, NoticeKind::Failure);
            return;
        }
        getPicSearchByAPI(date.toString(QStringLiteral("MM/dd/yyyy")), start, end, numbers, mask, device);
    }
    startSearchWait();
}

void Widget_Playback::getPicSearchByAPI(const QString &date, const QString &startTime, const QString &endTime,
                                        const QList<int> &channels, int recordTypeMask, DeviceIteminfo *device)
{
    if (device == nullptr || device->m_httpObj == nullptr)
        return;
    QStringList texts;
    for (int number : channels)
        texts << device->defaultChannelName(number);
    const QJsonObject body = PlaybackPictures::httpSearchBody(QDate::fromString(date, QStringLiteral("MM/dd/yyyy")),
                                                              startTime, endTime, texts, recordTypeMask);
    qCDebug(lcPlayback) << "Widget_Playback::getPicSearchByAPI record type"
                        << PlaybackPictures::searchRecordType(recordTypeMask);
    device->m_httpObj->postJson(QLatin1String(kPicturePath), body, kPictureListIndex, kHttpTimeoutSeconds, -1);
}

void Widget_Playback::AnalysePlayBackInfo(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (sender() != nullptr && sender() != picSearchDevice.data())
        return;
    if (!replySucceeded(obj, res)) {
        finishSearch();
        showPictureNotice(1224, NoticeKind::Failure);
        return;
    }
    // The pages are counted from the pictures listed: a page past the list
    // would have nothing to ask for.
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QStringList listed = PlaybackPictures::picInfosOf(data);
    qCDebug(lcPlayback) << "picture list:" << data.value(QLatin1String("all_pic_num")).toInt() << "found,"
                        << listed.size() << "listed";
    if (picPageCountPending)
        setUpPicturePager(listed.size());
    if (listed.isEmpty()) {
        finishSearch();
        showPictureNotice(1224, NoticeKind::Failure);
        return;
    }
    picInfos = listed;
    requestPicturePage(0);
}

bool Widget_Playback::requestPicturePage(int page)
{
    DeviceIteminfo *device = picSearchDevice.data();
    if (device == nullptr)
        return false;
    if (device->m_IsHttps == 2) {
        if (picOperateObj == nullptr || !picOperateObj->requestPage(page)) {
            showPictureNotice(1224, NoticeKind::Failure);
            return false;
        }
        return true;
    }
    if (device->m_httpObj == nullptr)
        return false;
    const int first = page * PlaybackPictures::kPageSize;
    picPageSize = PlaybackPictures::pictureCountOfPage(page, picInfos.size());
    picResults.clear();
    if (picPageSize == 0) {
        // Nothing to ask for: the empty page ends the wait at once.
        ui->m_pSearchPlayBackPic->showHttpPictures({});
        return false;
    }
    for (int i = first; i < first + picPageSize; ++i)
        device->m_httpObj->postJson(QLatin1String(kPicturePath), PlaybackPictures::httpPictureBody(picInfos.at(i)),
                                    kPictureIndex, kHttpTimeoutSeconds, -1);
    return true;
}

void Widget_Playback::AnalyseImageInfo(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    if (sender() != nullptr && sender() != picSearchDevice.data())
        return;
    // Answers beyond the page asked for belong to no page.
    if (!replySucceeded(obj, res) || picPageSize <= 0 || picResults.size() >= picPageSize)
        return;
    picResults.append(obj.value(QLatin1String("data")).toObject());
    if (picResults.size() == picPageSize) {
        // The answers come back in any order; the page shows them by time.
        QList<QJsonObject> page = picResults;
        std::stable_sort(page.begin(), page.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const auto timeOf = [](const QJsonObject &data) {
                return data.value(QLatin1String("picture")).toObject().value(QLatin1String("time")).toString();
            };
            return timeOf(a) < timeOf(b);
        });
        ui->m_pSearchPlayBackPic->showHttpPictures(page);
    }
}

void Widget_Playback::OnPicPageBtnClick()
{
    turnPicturePage(sender());
}

void Widget_Playback::turnPicturePage(QObject *button)
{
    if (picPageCount == 0) {
        showPictureNotice(1224, NoticeKind::Failure);
        return;
    }
    int page = picPageIndex;
    if (button == ui->m_pBtnFirst)
        page = 0;
    else if (button == ui->m_pBtnLast)
        page = picPageCount - 1;
    else if (button == ui->m_pBtnPrev)
        page = picPageIndex - 1;
    else if (button == ui->m_pBtnNext)
        page = picPageIndex + 1;
    if (page < 0 || page >= picPageCount)
        return;  // before the first or past the last page: nothing to ask
    picPageIndex = page;
    ui->m_pEditPage->setText(QString::number(picPageIndex + 1));
    treeKind = 1;
    if (requestPicturePage(picPageIndex))
        startSearchWait();
}

void Widget_Playback::updatePicPageCountRsp(int total)
{
    if (picPageCountPending)
        setUpPicturePager(total);
}

void Widget_Playback::updatePlayBackPicForPageRsp()
{
    if (picOperateObj == nullptr)
        return;
    if (picOperateObj->totalCount() == 0)
        showPictureNotice(1224, NoticeKind::Failure);
    const QList<QJsonObject> page = picOperateObj->pictures();
    ui->m_pSearchPlayBackPic->showSdkPictures(page);
}

void Widget_Playback::searchImagePlayBackbyMonth()
{
    picCalendar->clearRecordMarks();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    DeviceIteminfo *device = tree != nullptr ? tree->firstCheckedPictureDevice() : nullptr;
    disconnect(picMonthConnection);
    picMonthSearchDevice = device;
    if (device == nullptr || device->m_IsHttps == 2 || device->m_httpObj == nullptr || !hasPictureDownload(device))
        return;
    picMonthConnection =
        connect(device, &DeviceIteminfo::sendGetPicRecordByMonth, this, &Widget_Playback::AnalysePicMonth);
    QList<ktChannelData *> checked;
    tree->pictureChannels(checked);
    QStringList channels;
    for (ktChannelData *channel : qAsConst(checked)) {
        if (channel->device() == device)
            channels << device->defaultChannelName(int(channel->channelNo()));
    }
    QDate unusedDate;
    QString start;
    QString end;
    QString stream;
    int mask = -1;
    readSearchSource(device, &unusedDate, &start, &end, &stream, &mask);
    const QDate shown = picCalendar->shownMonth();
    device->m_httpObj->postJson(QLatin1String(kMonthPath),
                                PlaybackPictures::httpMonthBody(shown, stream == QLatin1String("main stream"), channels),
                                kPictureMonthIndex, kHttpTimeoutSeconds, -1);
}

void Widget_Playback::AnalysePicMonth(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    qCDebug(lcPlayback) << "Widget_Playback::AnalysePicMonth result" << obj.value(QLatin1String("result")).toString()
                        << res;
    if (!replySucceeded(obj, res) || picMonthSearchDevice == nullptr)
        return;
    if (sender() != nullptr && sender() != picMonthSearchDevice.data())
        return;
    const QDate shown = picCalendar->shownMonth();
    const QJsonArray days = obj.value(QLatin1String("data")).toObject().value(QLatin1String("is_has_rec")).toArray();
    for (int day : PlaybackPictures::markedDays(days, shown))
        picCalendar->setRecordMark(QDate(shown.year(), shown.month(), day));
}

void Widget_Playback::FilterImageOrg()
{
    if (picTreeProxy == nullptr)
        return;
    picTreeProxy->setMatchRegExp(QRegExp(ui->m_PicFilter->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
    picTreeProxy->refilter();
    picTreeView->expandAll();
}

void Widget_Playback::updatePictureSelectAll()
{
    KTPicPlayBackWidget *tiles = ui->m_pSearchPlayBackPic;
    const int selected = tiles->selectedCount();
    const Qt::CheckState state = selected == 0                    ? Qt::Unchecked
                                 : selected == tiles->tileCount() ? Qt::Checked
                                                                  : Qt::PartiallyChecked;
    ui->m_SelCheckAll->setCheckState(state);
}

void Widget_Playback::selectAllPictures()
{
    QCheckBox *box = ui->m_SelCheckAll;
    if (box->checkState() == Qt::PartiallyChecked) {
        const bool blocked = box->blockSignals(true);
        box->setCheckState(Qt::Checked);
        box->blockSignals(blocked);
    }
    ui->m_pSearchPlayBackPic->setAllChecked(box->checkState() == Qt::Checked);
}

void Widget_Playback::backupPictures()
{
    QList<QJsonObject> pictures;
    ui->m_pSearchPlayBackPic->selectedPictures(pictures);
    if (pictures.isEmpty()) {
        showPictureNotice(1232, NoticeKind::Failure);
        return;
    }
    auto *dialog = new KTExportFacePicDlg(pictures);
    dialog->usePlaybackImage = true;
    runDialogContent(pictureDialogRunner, dialog, LanguageTable::text(1984));
}
