// Comparison on the face search page: the compare pictures, their strip and
// pager, and the compare searches.
#include "ai/faces/ktfaceid.h"

#include "ai/faceidlogging.h"
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/groupwidget.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktattributeswidget.h"
#include "comm/deviceiteminfo.h"
#include "core/entryrefusal.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "widgets/inputs/ktdatetimeedit.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

namespace {

// Both ids go out with the same AI_addCompareFaces method, so the id is what tells the two kinds
// of add apart. This one serves the add button and single uploads, the next one the manual
// compare.
const QString kAddCompareMsgId = QStringLiteral("FaceID_Add_ComparePic_Zelvo");
const QString kManualCompareMsgId = QStringLiteral("FaceID_Add_ManualComparePic_Zelvo");
// Without an AM/PM marker Qt writes hh as 00 to 23, so three in the afternoon goes out as 15.
const QString kRequestTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Pages of the compare set, at least one.
qint64 comparePageCount(qint64 faces)
{
    // Adding the page size less one before dividing rounds up. With a page size of 10, 20 faces
    // give 29 / 10 = 2 pages and 21 faces give 30 / 10 = 3. An empty set still counts one page, so
    // the pager can show "/1".
    return faces <= 0 ? 1 : (faces + KTFaceID::ComparePageSize - 1) / KTFaceID::ComparePageSize;
}

// The compare page entry takes the numbers 1 to the page count only.
void setCompareEntryRange(QLineEdit *entry, qint64 pages)
{
    // The page count has 64 bits but the validator takes an int, so the count is bounded before
    // the cast. A plain cast could turn a huge count into a negative top.
    const int top = int(qBound<qint64>(1, pages, std::numeric_limits<int>::max()));
    // An integer validator already on the entry is adjusted in place. This runs on each page load,
    // and a new validator each time would pile up as children of the entry.
    if (auto *validator = qobject_cast<QIntValidator *>(const_cast<QValidator *>(entry->validator()))) {
        validator->setRange(1, top);
        return;
    }
    entry->setValidator(new QIntValidator(1, top, entry));
}

// The face id a compare record is kept under; false when it carries none.
bool faceIdOf(const QJsonObject &record, qint64 &id)
{
    const QJsonValue value = record.value(QLatin1String("Id"));
    if (value.isUndefined() || value.isNull())
        return false;
    bool ok = false;
    // Going through a variant accepts an id held as a number or as numeric text. Other text clears
    // ok, and the caller must then ignore id.
    id = value.toVariant().toLongLong(&ok);
    return ok;
}

bool hasCheckedFaceChannels(ktTreeModel *model)
{
    // The null test comes first, so callers may pass the tree model before it is set.
    return model != nullptr && !model->faceDeviceChannels().isEmpty();
}

} // namespace

// Checks the channels, asks for the source of the pictures, lets the matching picker fill a list
// and sends that list to the checked devices. The compare set is not touched here; the faces only
// go out as a request.
void KTFaceID::OnAddBtnClick()
{
    if (!hasCheckedFaceChannels(m_treeModel)) {
        showNotice(626, NoticeKind::Failure);
        return;
    }
    QList<DeviceIteminfo *> devices;
    checkedDevices(devices, 0);

    auto *options = new AddOptionDialog;
    // Stays at NoChoice when the dialog is closed without accepting, which ends in the plain
    // return below. The lambda writes to this local by reference, so it must outlive the dialog
    // run.
    int choice = AddOptionDialog::NoChoice;
    // The content goes with its dialog: the choice is read as it is made.
    connect(options, &Widget_DialogBase::doneRequest, options, [options, &choice](ResultType result, QObject *) {
        if (result == ResultAccepted)
            choice = options->choice;
    });
    runDialog(options, LanguageTable::text(628));

    QList<QJsonObject> faces;
    if (choice == AddOptionDialog::LocalImage)
        pickFilePictures(faces);
    else if (choice == AddOptionDialog::CapturedImage)
        pickDevicePictures(faces, m_curDev);
    else
        return;
    // A cancelled or failed pick leaves the list empty, and addCompareFaces then sends nothing and
    // starts no wait. That is why the pickers' outcome is not tested here.
    addCompareFaces(faces, devices, true, kAddCompareMsgId);
}

// Builds one envelope and sends it to each device that is not null. MsgId names the kind of add,
// and wait decides whether the wait dialog is started once the requests are out.
void KTFaceID::addCompareFaces(const QList<QJsonObject> &faces, const QList<DeviceIteminfo *> &devices, bool wait,
                               const QString &MsgId)
{
    if (faces.isEmpty())
        return;
    QJsonArray faceInfo;
    for (const QJsonObject &face : faces)
        faceInfo.append(face);
    QJsonObject data;
    data.insert(QStringLiteral("Count"), faces.size());
    data.insert(QStringLiteral("WithImage"), 1);
    data.insert(QStringLiteral("WithFeature"), 1);
    data.insert(QStringLiteral("FaceInfo"), faceInfo);
    const QJsonObject envelope = FaceOperateObj::makeEnvelope(QStringLiteral("AI_addCompareFaces"), MsgId, data);

    for (DeviceIteminfo *device : devices) {
        if (device == nullptr)
            continue;
        FaceResultSet &set = m_faceResults[device];
        // The results are keyed by device pointer, and one pointer may come to stand for a device
        // with another ID. Results kept under the old ID are dropped before the new faces are
        // stored, so the two do not mix.
        if (set.deviceId != device->ID)
            set = FaceResultSet();
        set.deviceId = device->ID;
        // The device's answer takes the faces' "UIid" from these.
        set.sentCompareFaces = faces;
        FaceOperateObj::sendToDevice(device, envelope, RequestIndex);
    }
    qCDebug(lcFaceId) << "compare faces sent:" << faces.size() << "devices:" << devices.size();
    if (wait)
        startWaitForDialg();
}

// First of two steps in loading the faces of chosen groups: it asks only for face ids. The records
// are asked for by requestAddedFacesById, a page at a time, as loadComparePage meets ids without
// one.
void KTFaceID::requestAddedFaceIds(DeviceIteminfo *device, const QList<qint64> &groupIds)
{
    if (device == nullptr)
        return;
    QJsonArray ids;
    for (qint64 id : groupIds)
        ids.append(id);
    const QJsonObject envelope = FaceOperateObj::makeEnvelope(
        QStringLiteral("AI_getAddedFacesId"), QStringLiteral("FaceID_GetAddedFacesId_Zelvo"),
        QJsonObject{{QStringLiteral("GrpId"), ids}});
    FaceOperateObj::sendToDevice(device, envelope, RequestIndex);
    startWaitForDialg();
}

// Asks for full records with the image but without the feature data. Unlike requestAddedFaceIds it
// does not start the wait itself, so the caller has to, as loadComparePage does.
void KTFaceID::requestAddedFacesById(DeviceIteminfo *device, const QJsonArray &faceIds)
{
    if (device == nullptr)
        return;
    QJsonObject data;
    data.insert(QStringLiteral("FacesId"), faceIds);
    data.insert(QStringLiteral("SimpleInfo"), 0);
    data.insert(QStringLiteral("WithImage"), 1);
    data.insert(QStringLiteral("WithFeature"), 0);
    data.insert(QStringLiteral("NeedMD5"), 0);
    const QJsonObject envelope = FaceOperateObj::makeEnvelope(
        QStringLiteral("AI_getAddedFacesById"), QStringLiteral("FaceID_GetAddedFacesById_Zelvo"), data);
    FaceOperateObj::sendToDevice(device, envelope, RequestIndex);
}

// Rebuilds m_comparePage from the whole set m_comparePics for the page number in the entry. Call
// it after any change to the set or to the entry. The strip is redrawn at once only if each record
// of the page is present.
void KTFaceID::loadComparePage()
{
    m_comparePage.clear();
    const qint64 faces = m_comparePics.size();
    const qint64 pages = comparePageCount(faces);
    // The range is set before the entry is read, because the set may have grown or shrunk since
    // the last load.
    setCompareEntryRange(m_pLinePage_2, pages);
    // Any entry outside 1 to the page count shows the nearest page; all page
    // arithmetic is in 64 bits.
    bool ok = false;
    // Empty or non-numeric text clears ok and falls back to page 1. With 3 pages, an entry of 0
    // shows page 1 and an entry of 9 shows page 3.
    qint64 page = m_pLinePage_2->text().toLongLong(&ok);
    if (!ok || page < 1)
        page = 1;
    if (page > pages)
        page = pages;
    const QString pageText = QString::number(page);
    // The text is written back only when it differs, so a valid entry is left alone, while "007"
    // on a long enough set becomes "7".
    if (m_pLinePage_2->text() != pageText)
        m_pLinePage_2->setText(pageText);

    // The page covers positions first up to but not including last. With a page size of 10 and 21
    // faces, page 3 runs from 20 to min(21, 30) = 21, which is one face.
    const qint64 first = (page - 1) * ComparePageSize;
    const qint64 last = qMin(faces, page * ComparePageSize);
    QJsonArray missing;
    qint64 index = 0;
    // Pages are cut by position in the set, not by face id, so the walk starts at the beginning
    // and counts up to first. It stops at last and does not visit the later pages.
    for (auto it = m_comparePics.constBegin(); it != m_comparePics.constEnd() && index < last; ++it, ++index) {
        if (index < first)
            continue;
        m_comparePage.insert(it.key(), it.value());
        // An empty record is a placeholder for a face whose id is known but whose data is not. It
        // stays on the page and its id joins the request.
        if (it.value().isEmpty())
            missing.append(it.key());
    }

    if (missing.isEmpty()) {
        refreshComparePics();
        return;
    }
    // Faces of the chosen groups whose records are not fetched yet: the strip
    // is refreshed when they arrive.
    if (m_compareDev != nullptr) {
        requestAddedFacesById(m_compareDev, missing);
        startWaitForDialg();
    }
}

// Draws the strip from m_comparePage and updates the pager from m_comparePics. It does not choose
// the page, so loadComparePage must have filled m_comparePage first.
void KTFaceID::refreshComparePics()
{
    // Every tile carries its face id, by which it is removed or updated.
    QList<QJsonObject> records;
    for (auto it = m_comparePage.constBegin(); it != m_comparePage.constEnd(); ++it) {
        QJsonObject record = it.value();
        if (!record.contains(QLatin1String("Id")))
            record.insert(QStringLiteral("Id"), it.key());
        records.append(record);
    }
    m_pComparePic->addPics(records, true);
    // The total comes from the whole set, since the page alone cannot tell how many pages there
    // are.
    const qint64 pages = comparePageCount(m_comparePics.size());
    m_pLabPage_3->setText(QStringLiteral("/%1").arg(pages));
    setCompareEntryRange(m_pLinePage_2, pages);
}

// Empties the set, the current page and the strip together and puts the pager back to page 1 of 1.
// Clearing only one of them would leave tiles with no entry behind them, or the reverse.
void KTFaceID::clearComparePics()
{
    m_comparePage.clear();
    m_comparePics.clear();
    m_pComparePic->addPics(QList<QJsonObject>(), true);
    m_pLinePage_2->setText(QStringLiteral("1"));
    m_pLabPage_3->setText(QStringLiteral("/1"));
    setCompareEntryRange(m_pLinePage_2, 1);
}

void KTFaceID::OnFacePicPageBtnClick()
{
    // The label is the pager's source for the page count, so "/3" has to be cut to "3" before it
    // is converted. Changing the label's format means changing this too.
    QString labelText = m_pLabPage_3->text();
    const qint64 pageCount = labelText.remove(QLatin1Char('/')).toLongLong();
    const qint64 current = m_pLinePage_2->text().toLongLong();
    // One slot serves the four pager buttons and tells them apart by sender. Any other sender
    // falls through to the last branch and changes nothing.
    const QObject *button = sender();
    if (button == m_pBtnFirst_3) {
        m_pLinePage_2->setText(QStringLiteral("1"));
    } else if (button == m_pBtnLast_3) {
        m_pLinePage_2->setText(QString::number(pageCount));
    } else if (button == m_pBtnPrev_3) {
        if (pageCount == 1)
            return;
        // On page 1 of several this writes 0. The check at the end then puts 1 back without
        // loading, so the shown page stays as it is.
        m_pLinePage_2->setText(QString::number(current - 1));
    } else if (button == m_pBtnNext_3) {
        if (current >= pageCount)
            return;
        m_pLinePage_2->setText(QString::number(current + 1));
    } else {
        return;
    }
    if (m_pLinePage_2->text().toLongLong() > 0)
        loadComparePage();
    else
        m_pLinePage_2->setText(QStringLiteral("1"));
}

void KTFaceID::OnDelBtnClick()
{
    // The tiles leave the strip first and hand over their records, which then lead to the entries
    // to remove from the set. The check box is updated last, because removeComparePics may refill
    // the strip and change the number of tiles.
    QList<QJsonObject> taken;
    m_pComparePic->takeCheckedPics(taken);
    m_pComparePic->renumberPics();
    removeComparePics(taken);
    setSelAllChkBoxStatus(0);
}

void KTFaceID::removeComparePics(const QList<QJsonObject> &records)
{
    // By face id, the key of the set: records without an MD5 are told apart.
    int removed = 0;
    for (const QJsonObject &record : records) {
        qint64 id = 0;
        // A record without a usable id is skipped. The set's remove returns how many entries went,
        // so an id that is already gone adds 0 to the count.
        if (faceIdOf(record, id))
            removed += m_comparePics.remove(id);
    }
    qCDebug(lcFaceId) << "compare pictures removed:" << removed;
    // Reloading moves later faces up into the gaps and corrects the page number. With a page size
    // of 10 and 21 faces, removing the one face on page 3 leaves 2 pages, and the entry goes from
    // 3 to 2.
    loadComparePage();
}

bool KTFaceID::hasComparePicMd5(const QString &md5) const
{
    // Records without an MD5 read as empty text in the loop below, so an empty argument would
    // match them and report a picture that was not found.
    if (md5.isEmpty())
        return false;
    for (const QJsonObject &record : m_comparePics) {
        if (record.value(QLatin1String("MD5")).toString() == md5)
            return true;
    }
    return false;
}

// Sends a snapshot search for the given faces to each checked device, limited by the page's time
// span, similarity, channels and attributes. The faces need not be in the compare set.
void KTFaceID::searchCompareFaces(const QList<QJsonObject> &faces)
{
    // The box keeps what was typed; the slider, which the request reads,
    // would hold its own end in place of a number beyond it.
    const int similarity = m_pEditSimilarity->text().toInt();
    if (similarity < m_pSliderSimilarity->minimum() || similarity > m_pSliderSimilarity->maximum()) {
        refuseEntry(EntryRefusal::outOfRange(LanguageTable::text(796), m_pSliderSimilarity->minimum(),
                                             m_pSliderSimilarity->maximum()));
        return;
    }
    clearDetail();
    g_faceMatchedOnly = 1;
    g_faceSnapEngine = 0;
    if (!hasCheckedFaceChannels(m_treeModel)) {
        showNotice(626, NoticeKind::Failure);
        return;
    }
    QList<DeviceIteminfo *> devices;
    checkedDevices(devices, 0);

    // Attributes and faces are read once before the loop, so the devices get the same filters and
    // differ only in their channel list.
    QJsonArray gender, age, mask, glasses, expression;
    m_attributes->getCheckedAttributes(gender, age, mask, glasses, expression);
    QJsonArray faceInfo;
    for (const QJsonObject &face : faces)
        faceInfo.append(face);
    const QList<ktChannelData *> channels = m_treeModel->faceDeviceChannels();

    for (DeviceIteminfo *device : qAsConst(devices)) {
        if (device->m_FaceOperate == nullptr)
            continue;
        if (m_pDateStart->dateTime() > m_pDateEnd->dateTime()) {
            showNotice(1349, NoticeKind::Failure);
            return;
        }
        // Channel numbers are meaningful only within their own device, so each request lists just
        // the checked channels that belong to the device it goes to.
        QJsonArray chn;
        for (ktChannelData *channel : channels) {
            if (channel != nullptr && channel->device() == device)
                chn.append(qint64(channel->channelNo()));
        }
        QJsonObject data;
        data.insert(QStringLiteral("StartTime"), m_pDateStart->dateTime().toString(kRequestTimeFormat));
        data.insert(QStringLiteral("EndTime"), m_pDateEnd->dateTime().toString(kRequestTimeFormat));
        data.insert(QStringLiteral("Chn"), chn);
        data.insert(QStringLiteral("Similarity"), m_pSliderSimilarity->value());
        data.insert(QStringLiteral("WithRecord"), 1);
        data.insert(QStringLiteral("Engine"), 0);
        data.insert(QStringLiteral("count"), faces.size());
        data.insert(QStringLiteral("FaceInfo"), faceInfo);
        // The table holds references to the arrays above, not copies, which is fine as it lives
        // for one pass of the loop. It pairs each array with the key used in the request.
        const struct {
            const char *key;
            const QJsonArray &values;
        } attributes[] = {
            {"Gender", gender}, {"fAttrAge", age}, {"GlassesType", glasses}, {"Expression", expression},
            {"MouthMask", mask},
        };
        for (const auto &attribute : attributes) {
            // An attribute with nothing checked is left out of the request instead of being sent
            // as an empty list.
            if (!attribute.values.isEmpty())
                data.insert(QLatin1String(attribute.key), attribute.values);
        }
        data.insert(QStringLiteral("AlarmGroup"), QJsonArray());
        // The wait for this device is armed before its request goes out, so it is already in place
        // when the answer arrives.
        armReplyWait(device, WaitFor::Search);
        FaceOperateObj::sendToDevice(device,
                                     FaceOperateObj::makeEnvelope(QStringLiteral("AI_searchSnapedFaces"),
                                                                  QStringLiteral("FaceID_SnapedFacesCompare_Zelvo"),
                                                                  data),
                                     RequestIndex);
    }
    qCDebug(lcFaceId) << "compare search; faces:" << faces.size() << "devices:" << devices.size();
    startWaitForDialg();
}

// Turns the checked snapshots into compare faces and sends them to the current device. The search
// is not started here but follows from the device's answer.
void KTFaceID::OnMCompareBtnClick()
{
    if (playerPlaying()) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    if (m_curDev == nullptr)
        return;
    QList<QJsonObject> checked;
    m_pSearchPic->getCheckedPicObjs(checked);
    QList<QJsonObject> faces;
    for (const QJsonObject &snapshot : qAsConst(checked)) {
        if (snapshot.isEmpty())
            continue;
        // Image1 is used only if bFaceImage is present and false. If the flag is missing, true or
        // not a boolean, FaceImage is taken.
        const bool useImage1 = snapshot.contains(QLatin1String("bFaceImage"))
                               && !snapshot.value(QLatin1String("bFaceImage")).toBool(true);
        QJsonObject face;
        face.insert(QStringLiteral("Id"), -1);
        face.insert(QStringLiteral("GrpId"), 1);
        face.insert(QStringLiteral("Image1"),
                    snapshot.value(useImage1 ? QLatin1String("Image1") : QLatin1String("FaceImage")));
        face.insert(QStringLiteral("Feature"), snapshot.value(QLatin1String("Feature")));
        face.insert(QStringLiteral("FtVersion"), snapshot.value(QLatin1String("FtVersion")));
        // Each face takes the next number of a shared counter, which the pickers use as well, so
        // faces sent together can be told apart when the answer comes.
        face.insert(QStringLiteral("UIid"), g_compareFaceUIid++);
        faces.append(face);
    }
    if (faces.isEmpty())
        return;
    // The device's answer adds the faces to the set and runs the compare
    // search with them.
    addCompareFaces(faces, {m_curDev}, true, kManualCompareMsgId);
}

// Runs the compare search at once with one snapshot of the current result page. Unlike the manual
// compare, it sends no add request and leaves the compare set alone.
void KTFaceID::QuickCompareRsp(QVariant objID)
{
    if (m_curDev == nullptr || m_curDev->m_FaceOperate == nullptr)
        return;
    const QList<QJsonObject> *page = nullptr;
    if (bFaceID) {
        auto it = m_faceResults.constFind(m_curDev);
        // The pointer alone does not prove that the results belong to the current device, so the
        // stored ID must match too.
        if (it != m_faceResults.constEnd() && it->deviceId == m_curDevId)
            page = &it->page;
    } else {
        auto it = m_objectResults.constFind(m_curDev);
        if (it != m_objectResults.constEnd() && it->deviceId == m_curDevId)
            page = &it->page;
    }
    QJsonObject record;
    if (page != nullptr) {
        for (const QJsonObject &candidate : *page) {
            // The loop runs on after a match, so the last record with this UUId is used. The
            // record is copied out and does not depend on the page afterwards.
            if (candidate.value(QLatin1String("UUId")).toVariant() == objID)
                record = candidate;
        }
    }
    const QJsonObject face{{QStringLiteral("Id"), 0},
                           {QStringLiteral("Image1"), record.value(QLatin1String("FaceImage"))},
                           {QStringLiteral("Feature"), record.value(QLatin1String("Feature"))}};
    searchCompareFaces({face});
}

// Brings the remembered group choices in line with the checked devices, shows the chooser, then
// stores the new choice and asks the chosen device for the face ids of its groups.
void KTFaceID::onAlarmGrpClick()
{
    if (m_curDev == nullptr) {
        showNotice(642, NoticeKind::Failure);
        return;
    }
    if (!hasCheckedFaceChannels(m_treeModel))
        return;
    QList<DeviceIteminfo *> devices;
    checkedDevices(devices, 0);

    m_groupDevs.clear();
    for (DeviceIteminfo *device : qAsConst(devices)) {
        auto it = m_groupStates.find(device);
        // An entry left by an earlier session at the same address is stale.
        if (it != m_groupStates.end() && it->deviceId != device->ID)
            m_groupStates.erase(it);
        // A device that already has an entry keeps its earlier choice, so the chooser opens with
        // it. Only a device without one gets a fresh list with each group unchosen.
        if (!m_groupStates.contains(device)) {
            GroupStates states;
            states.deviceId = device->ID;
            for (auto group = device->faceGroups.constBegin(); group != device->faceGroups.constEnd(); ++group) {
                // The group with key 4 and any group named "Stranger" are not offered. A device
                // left with no other group gets no entry and so does not appear in the chooser.
                if (group.key() == 4
                    || group.value().value(QLatin1String("Name")).toString() == QLatin1String("Stranger"))
                    continue;
                states.chosen.insert(group.key(), false);
            }
            if (!states.chosen.isEmpty())
                m_groupStates.insert(device, states);
        }
        m_groupDevs.append(DeviceRef{device, device->ID});
    }
    // Entries of devices that are no longer checked are dropped. erase returns the next position,
    // so the iterator is advanced either by it or by std::next, not by both.
    for (auto it = m_groupStates.begin(); it != m_groupStates.end();) {
        bool offered = false;
        for (const DeviceRef &ref : qAsConst(m_groupDevs))
            offered = offered || (ref.device == it.key() && ref.deviceId == it->deviceId);
        it = offered ? std::next(it) : m_groupStates.erase(it);
    }
    if (m_groupStates.isEmpty()) {
        showNotice(1296, NoticeKind::Failure);
        return;
    }
    // The earlier compare device is kept only while it is still offered under the same ID.
    // Otherwise the first entry takes its place, which exists because the empty case has returned
    // above.
    auto current = m_groupStates.constFind(m_compareDev);
    if (m_compareDev == nullptr || current == m_groupStates.constEnd() || current->deviceId != m_compareDevId) {
        m_compareDev = m_groupStates.firstKey();
        m_compareDevId = m_groupStates.first().deviceId;
    }

    QMap<DeviceIteminfo *, GroupWidget::GroupStates> offered;
    auto *chooser = new GroupWidget;
    for (auto it = m_groupStates.constBegin(); it != m_groupStates.constEnd(); ++it) {
        offered.insert(it.key(), it->chosen);
        chooser->setDeviceGroups(it.key(), it.key()->faceGroups);
    }
    chooser->setGroupInfo(offered, m_compareDev, offered.value(m_compareDev));

    bool accepted = false;
    QMap<DeviceIteminfo *, GroupWidget::GroupStates> chosenStates;
    QList<qint64> groupIds;
    DeviceIteminfo *chosenDevice = nullptr;
    // The chooser goes with its dialog: its choice is read as it is accepted.
    connect(chooser, &Widget_DialogBase::doneRequest, chooser,
            [chooser, &accepted, &chosenStates, &groupIds, &chosenDevice](ResultType result, QObject *) {
                if (result != ResultAccepted)
                    return;
                accepted = true;
                chooser->getGroupInfo(chosenStates, groupIds, chosenDevice);
            });
    runDialog(chooser, LanguageTable::text(1639));
    // Cancelling keeps the compare set and the stored choices as they were.
    if (!accepted)
        return;

    // Accepting empties the compare set even if no group was chosen, as the old faces belong to
    // the former choice.
    clearComparePics();
    for (auto it = chosenStates.constBegin(); it != chosenStates.constEnd(); ++it) {
        // The choice is written only to entries that still exist, so a device missing from the map
        // is not added again.
        auto entry = m_groupStates.find(it.key());
        if (entry != m_groupStates.end())
            entry->chosen = it.value();
    }
    qCDebug(lcFaceId) << "face groups chosen:" << groupIds.size();
    auto chosen = m_groupStates.constFind(chosenDevice);
    if (chosenDevice == nullptr || chosen == m_groupStates.constEnd())
        return;
    m_compareDev = chosenDevice;
    m_compareDevId = chosen->deviceId;
    // The request comes after m_compareDev is set, because loadComparePage later asks that device
    // for the missing records. With no group chosen the set just stays empty.
    if (!groupIds.isEmpty())
        requestAddedFaceIds(chosenDevice, groupIds);
}

// Sends one record to the current device without starting the wait dialog, unlike the add button.
void KTFaceID::onUploadComparePic(const QJsonObject &record)
{
    if (m_curDev == nullptr || m_curDev->m_FaceOperate == nullptr)
        return;
    addCompareFaces({record}, {m_curDev}, false, kAddCompareMsgId);
}

void KTFaceID::onUpdateComparePic(const QJsonObject &record)
{
    // By face id, so a record without an MD5 replaces only its own entry.
    qint64 id = 0;
    if (!faceIdOf(record, id))
        return;
    // Only a face already in the set is updated; an unknown id is ignored and not added.
    auto it = m_comparePics.find(id);
    if (it == m_comparePics.end())
        return;
    it.value() = record;
    // The page holds its own copy of the record, so it has to be updated as well or the next
    // refresh would draw the old one. The strip is not redrawn here.
    if (m_comparePage.contains(id))
        m_comparePage.insert(id, record);
}
