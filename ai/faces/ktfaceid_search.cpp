// The searches the face search page sends to AI devices and the pager over
// their results.
#include "ai/faces/ktfaceid.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktattributeswidget.h"
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Sends face and human/vehicle searches to the checked devices, then fetches the pictures of one
// result page at a time. Both searches reset the detail fields and the player first, then read
// channels, time span and filters from the widgets and send one request per device. The pager
// changes m_curPage, turns it into a record offset and lets pageSlice pick the records, of which
// those without a picture are requested. armReplyWait precedes each send, and startWaitForDialg
// follows the sends. A playing video blocks the button slots.
const QString faceSearchTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The channel numbers of the device's channels in a checked list, in list order.
QJsonArray faceSearchChannelNumbers(const QList<ktChannelData *> &channels, const DeviceIteminfo *device)
{
    QJsonArray out;
    for (ktChannelData *channel : channels) {
        // The list can hold channels of several devices, so the owner decides: with channels 1 and
        // 2 of device A and channel 1 of B, A gets [1, 2]. The cast selects QJsonValue's int
        // constructor.
        if (channel != nullptr && channel->device() == device)
            out.append(static_cast<int>(channel->channelNo()));
    }
    return out;
}

// The "UUId" of every record in [first, last) that lacks the picture key.
QJsonArray faceSearchIdsWithoutPicture(const QList<QJsonObject> &records, qint64 first, qint64 last, const QString &pictureKey)
{
    QJsonArray ids;
    for (qint64 i = first; i < last; ++i) {
        const QJsonObject &record = records.at(static_cast<int>(i));
        // The test is for the key alone, so a record whose picture key holds an empty value counts
        // as complete and is not asked for again.
        if (!record.contains(pictureKey))
            ids.append(record.value(QLatin1String("UUId")));
    }
    return ids;
}

// The ids of the page at offset that the device's result set still needs
// pictures for. The shown page keeps its records until the answer replaces
// them: the tiles stay on screen meanwhile, and stay after a failed request,
// so a click on one must still find its record. A set kept for another
// device under a reused address gives none.
template<typename ResultSets>
QJsonArray faceSearchPageIds(const ResultSets &sets, DeviceIteminfo *device, qint64 offset, int sortIndex,
                             const QString &pictureKey)
{
    // An empty array has several causes: no result set, a set of another session, a page past the
    // end, or a page whose pictures are all here already.
    auto it = sets.constFind(device);
    if (it == sets.constEnd() || it->deviceId != device->ID)
        return QJsonArray();
    qint64 first = 0;
    qint64 last = 0;
    KTFaceID::pageSlice(it->results.size(), offset, sortIndex, first, last);
    return faceSearchIdsWithoutPicture(it->results, first, last, pictureKey);
}

} // namespace

// Any picture handed over by the compare strip turns the search into a comparison; with none it is
// a plain search by time, channel and attributes.
void KTFaceID::OnSearchBtnClick()
{
    if (playerPlaying()) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    QList<QJsonObject> faces;
    m_pComparePic->getPicObjs(faces, true);
    if (faces.isEmpty())
        searchFaces();
    else
        searchCompareFaces(faces);
}

void KTFaceID::searchFaces()
{
    m_pVideo->setPlaybackParam(nullptr, QDateTime(), QDateTime(), QByteArray());
    m_pFacePicWidget->setImageData(QByteArray());
    m_pFacePicWidget->update();
    for (QLineEdit *edit : {m_pEditChEx, m_pEditStartEx, m_pEditSimi, m_pEditDevNameEx})
        edit->clear();
    g_faceMatchedOnly = 0;
    // requestFacePage reads this later for its Engine and background keys, so a value left by an
    // earlier search would go out with this search's page requests.
    g_faceSnapEngine = 0;

    const QList<ktChannelData *> channels =
        m_treeModel != nullptr ? m_treeModel->faceDeviceChannels() : QList<ktChannelData *>();
    if (channels.isEmpty()) {
        showNotice(626, NoticeKind::Failure);
        return;
    }
    QList<DeviceIteminfo *> devices;
    checkedDevices(devices, 0);
    for (DeviceIteminfo *device : qAsConst(devices)) {
        const QDateTime start = m_pDateStart->dateTime();
        const QDateTime end = m_pDateEnd->dateTime();
        // Equal times pass. The check stands before armReplyWait, so a refused span leaves no wait
        // armed for this device.
        if (start > end) {
            showNotice(1349, NoticeKind::Failure);
            return;
        }
        QJsonArray gender, age, mask, glasses, expression;
        // All five are QJsonArray, so the compiler would not notice two swapped arguments; the
        // order here differs from that of the keys below.
        m_attributes->getCheckedAttributes(gender, age, mask, glasses, expression);
        // Without an AM/PM mark in the format, hh counts 0 to 23, so 3 pm goes out as 15. The text
        // carries no time zone.
        const QJsonObject data{
            {QStringLiteral("StartTime"), start.toString(faceSearchTimeFormat)},
            {QStringLiteral("EndTime"), end.toString(faceSearchTimeFormat)},
            {QStringLiteral("Chn"), faceSearchChannelNumbers(channels, device)},
            {QStringLiteral("Similarity"), -1},
            {QStringLiteral("WithRecord"), 0},
            {QStringLiteral("Engine"), 0},
            {QStringLiteral("count"), 0},
            // Every attribute array goes out, empty or not: the device reads
            // a missing key as "any" only on some firmware.
            {QStringLiteral("Gender"), gender},
            {QStringLiteral("fAttrAge"), age},
            {QStringLiteral("GlassesType"), glasses},
            {QStringLiteral("Expression"), expression},
            {QStringLiteral("MouthMask"), mask},
            {QStringLiteral("AlarmGroup"), QJsonArray()},
        };
        // Armed before the send, so a reply or failure that comes back at once already finds its
        // wait.
        armReplyWait(device, WaitFor::Search);
        FaceOperateObj::sendToDevice(
            device,
            FaceOperateObj::makeEnvelope(QStringLiteral("AI_searchSnapedFaces"),
                                         QStringLiteral("FaceID_searchSnapedFaces_Zelvo"), data),
            RequestIndex);
    }
    qCDebug(lcFaceId) << "face search sent to devices:" << devices.size();
    startWaitForDialg();
}

// With type 1 and both kinds the result is [3, 4]; with type 2 and vehicle alone it is [6]. Types
// other than 1 and 2 use base 1. No kind gives an empty array, which OnHVSearchBtnClick rules out
// beforehand.
QJsonArray KTFaceID::objectKindCodes(bool human, bool vehicle, int searchType)
{
    // radioPD gives 1/2, radioPID 3/4, radioLCD 5/6; the human code first.
    const int base = searchType == 1 ? 3 : searchType == 2 ? 5 : 1;
    QJsonArray codes;
    if (human)
        codes.append(base);
    if (vehicle)
        codes.append(base + 1);
    return codes;
}

// Follows the order of searchFaces, but clears the fields of both detail pages and needs at least
// one kind ticked.
void KTFaceID::OnHVSearchBtnClick()
{
    if (playerPlaying()) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    m_pVideo->setPlaybackParam(nullptr, QDateTime(), QDateTime(), QByteArray());
    for (KTFacePicWidget *picture : {m_pHVPicWidget, m_pFacePicWidget}) {
        picture->setImageData(QByteArray());
        picture->update();
    }
    for (QLineEdit *edit : {m_pEditCh, m_pEditStart, m_pEditID, m_pEditType, m_pEditDevName, m_pEditChEx,
                            m_pEditStartEx, m_pEditSimi, m_pEditDevNameEx})
        edit->clear();
    g_faceSnapEngine = 0;

    const QList<ktChannelData *> channels =
        m_treeModel != nullptr ? m_treeModel->humanVehicleChannels() : QList<ktChannelData *>();
    if (channels.isEmpty()) {
        showNotice(626, NoticeKind::Failure);
        return;
    }
    m_pSearchPic->showObjectPics(QList<QJsonObject>());
    const bool human = m_pChkHuman->isChecked();
    const bool vehicle = m_pChkVehicle->isChecked();
    if (!human && !vehicle) {
        showNotice(1426, NoticeKind::Failure);
        return;
    }
    // The source follows the radio buttons as they stand.
    const int source = radioPD->isChecked() ? 0 : radioPID->isChecked() ? 1 : 2;
    QList<DeviceIteminfo *> devices;
    checkedDevices(devices, 1);
    for (DeviceIteminfo *device : qAsConst(devices)) {
        const QDateTime start = m_pDateStart->dateTime();
        const QDateTime end = m_pDateEnd->dateTime();
        if (start > end) {
            showNotice(1349, NoticeKind::Failure);
            return;
        }
        const QJsonObject data{
            {QStringLiteral("StartTime"), start.toString(faceSearchTimeFormat)},
            {QStringLiteral("EndTime"), end.toString(faceSearchTimeFormat)},
            {QStringLiteral("Chn"), faceSearchChannelNumbers(channels, device)},
            {QStringLiteral("Type"), objectKindCodes(human, vehicle, source)},
            {QStringLiteral("Engine"), 0},
        };
        armReplyWait(device, WaitFor::Search);
        FaceOperateObj::sendToDevice(
            device,
            FaceOperateObj::makeEnvelope(QStringLiteral("AI_searchSnapedObjects"),
                                         QStringLiteral("FaceID_SearchSnapedObjects_Zelvo"), data),
            RequestIndex);
    }
    qCDebug(lcFaceId) << "object search sent to devices:" << devices.size();
    startWaitForDialg();
}

// The button is told by sender(), so this works as a slot of the four pager buttons; another
// sender ends in the last branch without a change.
void KTFaceID::OnPageBtnClick()
{
    if (playerPlaying()) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    const QObject *button = sender();
    // First has no early return: pressed on page 1 it asks for the page again, which fetches
    // pictures still missing after a failed request.
    if (button == m_pBtnFirst) {
        m_curPage = 1;
    } else if (button == m_pBtnLast) {
        if (m_curPage == m_pageCount)
            return;
        m_curPage = m_pageCount;
    } else if (button == m_pBtnPrev) {
        if (m_curPage <= 1)
            return;
        --m_curPage;
    } else if (button == m_pBtnNext) {
        if (m_curPage >= m_pageCount)
            return;
        ++m_curPage;
    } else {
        return;
    }
    m_pEditPage->setText(QString::number(m_curPage));
    clearDetail();
    if (m_curDev == nullptr || m_curDev->m_FaceOperate == nullptr)
        return;
    // Widened before the multiplication, so a high page number cannot overflow int. Page 3 starts
    // at record 2 * PageSize.
    const qint64 offset = (qint64(m_curPage) - 1) * PageSize;
    if (bFaceID)
        requestFacePage(m_curDev, offset);
    else
        requestObjectPage(m_curDev, offset);
    startWaitForDialg();
}

// The range is half open and lies within [0, n]. Suppose PageSize is 20 and n is 45: offset 40
// gives [40, 45) from the front, but with sortIndex 1 last is 5 and first is max(0, -15) = 0, so
// the page is [0, 5).
void KTFaceID::pageSlice(qint64 n, qint64 offset, int sortIndex, qint64 &first, qint64 &last)
{
    first = 0;
    last = 0;
    if (n <= 0 || offset < 0 || offset >= n)
        return; // beyond the last page: nothing
    if (sortIndex == 1) {
        // Newest first: pages are counted from the end of the list.
        last = n - offset;
        first = qMax<qint64>(0, last - PageSize);
    } else {
        first = offset;
        last = qMin<qint64>(n, offset + PageSize);
    }
}

// Used on a tab switch as well as by the pager. The request goes out even when ids is empty.
void KTFaceID::requestFacePage(DeviceIteminfo *device, qint64 offset)
{
    if (device == nullptr)
        return;
    // The sort index has to be the one the page is shown with, since it decides from which end of
    // the results the page is cut.
    const QJsonArray ids = faceSearchPageIds(m_faceResults, device, offset, m_pSortComboBox->currentIndex(),
                                             QStringLiteral("FaceImage"));
    const QJsonObject data{
        {QStringLiteral("Engine"), g_faceSnapEngine},
        {QStringLiteral("UUIds"), ids},
        {QStringLiteral("WithFaceImage"), 1},
        {QStringLiteral("WithBodyImage"), 0},
        {QStringLiteral("WithBackgroud"), g_faceSnapEngine == 0 ? 1 : 0},
        {QStringLiteral("WithFeature"), 1},
    };
    armReplyWait(device, WaitFor::Page);
    FaceOperateObj::sendToDevice(device,
                                 FaceOperateObj::makeEnvelope(QStringLiteral("AI_getSnapedFacesById"),
                                                              QStringLiteral("FaceID_getSnapedFacesById_Zelvo"), data),
                                 RequestIndex);
}

// The twin of requestFacePage over m_objectResults, with Engine fixed at 0 rather than taken from
// g_faceSnapEngine.
void KTFaceID::requestObjectPage(DeviceIteminfo *device, qint64 offset)
{
    if (device == nullptr)
        return;
    const QJsonArray ids = faceSearchPageIds(m_objectResults, device, offset, m_pSortComboBox->currentIndex(),
                                             QStringLiteral("ObjectImage"));
    const QJsonObject data{
        {QStringLiteral("UUIds"), ids},
        {QStringLiteral("Engine"), 0},
        {QStringLiteral("WithObjectImage"), 1},
        {QStringLiteral("WithBackgroud"), 1},
    };
    armReplyWait(device, WaitFor::Page);
    FaceOperateObj::sendToDevice(
        device,
        FaceOperateObj::makeEnvelope(QStringLiteral("AI_getSnapedObjectsById"),
                                     QStringLiteral("FaceID_GetSnapedObjectsById_Zelvo"), data),
        RequestIndex);
}
