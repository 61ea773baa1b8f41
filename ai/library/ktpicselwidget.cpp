#include "ai/library/ktpicselwidget.h"

#include "ai/faceidlogging.h"
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/library/snapedfacerecord.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "ai/visitors/ktrepeatvisitorsfaceimage.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonArray>
#include <QListWidget>
#include <QMessageBox>
#include <QToolButton>

namespace {

const QSize kTileSize(160, 200);

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

QByteArray decodedPicture(const QJsonObject &record, const QString &key)
{
    return QByteArray::fromBase64(record.value(key).toString().toLatin1());
}

QToolButton *pagingButton(const QString &name, const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(skinImagePath(icon, true, QStringLiteral("svg"))));
    button->setIconSize(QSize(32, 32));
    button->setMinimumWidth(36);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

const QLatin1String addExtraMsgId("RepeatDetail_AddExtraFaces_Zelvo");
const QLatin1String deleteExtraMsgId("Repeat_DeleteExtraFaces_Zelvo");
// Replies of the extra-picture requests come back under this index.
const int extraRequestIndex = 100;

void notifyStrip(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

QByteArray addTilePicture()
{
    const QIcon icon(skinImagePath(QStringLiteral("emap/AddMap"), true, QStringLiteral("svg")));
    const QPixmap pixmap = icon.pixmap(QSize(150, 150));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

// Ids are 64-bit; some devices send them as text.
qint64 stripIdOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().toLongLong();
    return qint64(value.toDouble());
}

int firstResultOf(const QJsonObject &data)
{
    const QJsonValue result = data.value(QLatin1String("Result"));
    if (result.isArray())
        return result.toArray().isEmpty() ? 0 : result.toArray().first().toInt();
    return result.toInt();
}

} // namespace

ktPicSelwidget::ktPicSelwidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktPicSelwidget"));
    resize(582, 130);
    setWindowTitle(tr("Form"));

    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    m_pBtnForward = pagingButton(QStringLiteral("btn_forward"), QStringLiteral("faceID/left"), this);
    horizontalLayout->addWidget(m_pBtnForward);

    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("picwidget"));
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setFrameShadow(QFrame::Sunken);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setFlow(QListView::LeftToRight);
    m_pList->setWrapping(false);
    m_pList->setResizeMode(QListView::Adjust);
    horizontalLayout->addWidget(m_pList);

    m_pBtnBackward = pagingButton(QStringLiteral("btn_backward"), QStringLiteral("faceID/right"), this);
    horizontalLayout->addWidget(m_pBtnBackward);

    QMetaObject::connectSlotsByName(this);
}

ktPicSelwidget::~ktPicSelwidget() = default;

QList<KTFaceImageWidget *> ktPicSelwidget::faceTiles() const
{
    QList<KTFaceImageWidget *> tiles;
    for (int row = 0; row < m_pList->count(); ++row) {
        auto *tile = qobject_cast<KTFaceImageWidget *>(m_pList->itemWidget(m_pList->item(row)));
        if (tile && m_faceRecords.contains(tile))
            tiles.append(tile);
    }
    return tiles;
}

void ktPicSelwidget::appendTile(KTFaceImageWidget *tile, const QJsonObject &record)
{
    auto *item = new QListWidgetItem(m_pList);
    item->setSizeHint(kTileSize);
    m_pList->setItemWidget(item, tile);
    m_faceRecords.insert(tile, record);
    m_faceItems.insert(tile, item);
    connect(tile, &KTFaceImageWidget::LeftbtnClicked, this, [this, tile] { highlight(tile); });
}

void ktPicSelwidget::removeTile(KTFaceImageWidget *tile)
{
    QListWidgetItem *item = m_faceItems.take(tile);
    m_faceRecords.remove(tile);
    if (item) {
        m_pList->removeItemWidget(item);
        delete m_pList->takeItem(m_pList->row(item));
    }
    tile->deleteLater();
    tile->hide();
}

void ktPicSelwidget::clearFaceTiles()
{
    const QList<KTFaceImageWidget *> tiles = m_faceRecords.keys();
    for (KTFaceImageWidget *tile : tiles)
        removeTile(tile);
}

bool ktPicSelwidget::showsRecord(const QJsonObject &record) const
{
    for (const QJsonObject &shown : m_faceRecords) {
        if (shown == record)
            return true;
    }
    return false;
}

KTFaceImageWidget *ktPicSelwidget::addHeadTile(const QJsonObject &record, int number)
{
    const QJsonValue image1 = record.value(QStringLiteral("Image1"));
    const QByteArray picture = decodedPicture(record, isMissing(image1) ? QStringLiteral("FaceImage")
                                                                        : QStringLiteral("Image1"));
    auto *tile = new KTFaceImageWidget(picture, g_faceSnapEngine ? 2 : 1, this, false);
    connect(tile, &KTFaceImageWidget::picIsClick, this, &ktPicSelwidget::HeadPicClickReq);

    const QJsonValue name = record.value(QStringLiteral("Name"));
    QString title = QString::number(number);
    if (!isMissing(name))
        title += name.toString();
    tile->setTitleText(title);
    tile->setTileNumber(number);
    tile->setChecked(true);
    tile->setId(record.value(QStringLiteral("Id")).toVariant());
    tile->setSimilarityText(QString());
    appendTile(tile, record);
    return tile;
}

void ktPicSelwidget::setHeadPics(const QList<QJsonObject> &records)
{
    clearFaceTiles();
    int number = 0;
    for (const QJsonObject &record : records)
        addHeadTile(record, ++number);
}

void ktPicSelwidget::setSelectableHeadPics(const QList<QJsonObject> &records)
{
    if (records.isEmpty())
        return;
    const QJsonObject &record = records.size() == 1 ? records.first() : records.at(1);
    if (showsRecord(record))
        return;
    KTFaceImageWidget *tile = addHeadTile(record, m_faceRecords.size() + 1);
    connect(tile, &KTFaceImageWidget::sendChkStatus, this, &ktPicSelwidget::HeadPicSelReq);
}

void ktPicSelwidget::addPicObjs(const QList<QJsonObject> &records, bool replace)
{
    if (replace)
        clearFaceTiles();
    for (const QJsonObject &record : records) {
        if (showsRecord(record))
            continue;
        const QString key = record.value(QStringLiteral("bFaceImage")).toBool() ? QStringLiteral("FaceImage")
                                                                                 : QStringLiteral("Image1");
        auto *tile = new KTFaceImageWidget(decodedPicture(record, key), 0, this, false);
        tile->setChecked(true);
        const int number = m_pList->count() + 1;
        tile->setTitleText(QString::number(number));
        tile->setTileNumber(number);
        appendTile(tile, record);
        if (replace)
            connect(tile, &KTFaceImageWidget::sendChkStatus, this, &ktPicSelwidget::CurPicSel);
    }
}

void ktPicSelwidget::removeSnapedPicObj(const QJsonObject &record)
{
    const QJsonValue id = record.value(QStringLiteral("Id"));
    const bool bySnapId = isMissing(id);
    const QString key = bySnapId ? QStringLiteral("SnapId") : QStringLiteral("Id");
    const QJsonValue wanted = bySnapId ? record.value(key) : id;
    for (KTFaceImageWidget *tile : faceTiles()) {
        if (m_faceRecords.value(tile).value(key) == wanted) {
            removeTile(tile);
            return;
        }
    }
}

void ktPicSelwidget::getCheckedPicObjs(QList<QJsonObject> &out) const
{
    out.clear();
    for (KTFaceImageWidget *tile : faceTiles()) {
        if (tile->isChecked() && tile->tileNumber() != 0)
            out.append(m_faceRecords.value(tile));
    }
}

QList<QJsonObject> ktPicSelwidget::picObjs() const
{
    QList<QJsonObject> records;
    for (KTFaceImageWidget *tile : faceTiles())
        records.append(m_faceRecords.value(tile));
    return records;
}

void ktPicSelwidget::toggleCheckById(const QVariant &id)
{
    // Added pictures carry no id: an empty id names no tile.
    if (!id.isValid() || id.isNull())
        return;
    for (KTFaceImageWidget *tile : faceTiles()) {
        if (tile->id() == id) {
            tile->setChecked(!tile->isChecked());
            emit HeadPicSelReq(0);
            return;
        }
    }
}

void ktPicSelwidget::setPagingDisabled(bool disabled)
{
    m_pBtnForward->setDisabled(disabled);
    m_pBtnBackward->setDisabled(disabled);
}

void ktPicSelwidget::selPic(bool checked)
{
    for (KTFaceImageWidget *tile : faceTiles())
        tile->setChecked(checked);
}

void ktPicSelwidget::delSelPic()
{
    for (KTFaceImageWidget *tile : faceTiles()) {
        if (tile->isChecked())
            removeTile(tile);
    }
}

void ktPicSelwidget::highlight(KTFaceImageWidget *tile)
{
    if (tile == nullptr || tile->isSelected())
        return;
    for (int row = 0; row < m_pList->count(); ++row) {
        if (auto *other = qobject_cast<KTFaceImageWidget *>(m_pList->itemWidget(m_pList->item(row))))
            other->setSelected(false);
    }
    tile->setSelected(true);
}

void ktPicSelwidget::makeRowCurrent(int row)
{
    m_pList->setCurrentRow(row);
    QListWidgetItem *item = m_pList->item(row);
    m_pList->scrollToItem(item);
    highlight(qobject_cast<KTFaceImageWidget *>(m_pList->itemWidget(item)));
}

void ktPicSelwidget::on_btn_forward_clicked()
{
    const int row = m_pList->currentRow();
    if (row > 0)
        makeRowCurrent(row - 1);
}

void ktPicSelwidget::on_btn_backward_clicked()
{
    const int row = m_pList->currentRow();
    if (row < m_pList->count() - 1)
        makeRowCurrent(row + 1);
}

// --- extra pictures of one enrolled face ------------------------------------

QList<KTRepeatVisitorsFaceImage *> ktPicSelwidget::extraTiles() const
{
    QList<KTRepeatVisitorsFaceImage *> tiles;
    for (int row = 0; row < m_pList->count(); ++row) {
        auto *tile = qobject_cast<KTRepeatVisitorsFaceImage *>(m_pList->itemWidget(m_pList->item(row)));
        if (tile && m_extraRecords.contains(tile))
            tiles.append(tile);
    }
    return tiles;
}

void ktPicSelwidget::clearExtraTiles()
{
    const QList<KTRepeatVisitorsFaceImage *> tiles = m_extraRecords.keys();
    for (KTRepeatVisitorsFaceImage *tile : tiles) {
        QListWidgetItem *item = m_extraItems.take(tile);
        if (item) {
            m_pList->removeItemWidget(item);
            delete m_pList->takeItem(m_pList->row(item));
        }
        // The tile may be the sender of the click being handled.
        tile->hide();
        tile->deleteLater();
    }
    m_extraRecords.clear();
    m_extraItems.clear();
}

void ktPicSelwidget::appendExtraTile(KTRepeatVisitorsFaceImage *tile, const QJsonObject &record)
{
    auto *item = new QListWidgetItem(m_pList);
    item->setSizeHint(kTileSize);
    m_pList->setItemWidget(item, tile);
    m_extraRecords.insert(tile, record);
    m_extraItems.insert(tile, item);
}

void ktPicSelwidget::bindDevice(DeviceIteminfo *dev)
{
    if (m_extraDevice && m_extraDevice->m_FaceOperate)
        disconnect(m_extraDevice->m_FaceOperate, nullptr, this, nullptr);
    m_extraDevice = dev;
    if (dev && dev->m_FaceOperate) {
        connect(dev->m_FaceOperate, &FaceOperateObj::Req_Failed, this, &ktPicSelwidget::On_Req_Failed_Slot,
                Qt::UniqueConnection);
        connect(dev->m_FaceOperate, &FaceOperateObj::RepeatVisitor_rsp, this, &ktPicSelwidget::RepeatVisitor_rspSlot,
                Qt::UniqueConnection);
    }
}

void ktPicSelwidget::showExtraFacePics(const QList<QJsonObject> &extraFaces, int mode, DeviceIteminfo *dev,
                                       KTRepeatVisitorsObj *person)
{
    bindDevice(dev);
    if (person)
        m_extraFace = person->faceInfo;
    setPagingDisabled(extraFaces.isEmpty());
    clearExtraTiles();

    const bool editable = mode != 1;
    for (const QJsonObject &record : extraFaces) {
        auto *tile = new KTRepeatVisitorsFaceImage(decodedPicture(record, QStringLiteral("Image")), this);
        tile->setDelBtnVisible(editable);
        tile->m_picId = stripIdOf(record.value(QLatin1String("Id")));
        tile->m_clickable = false;
        connect(tile, &KTRepeatVisitorsFaceImage::DelPicReq, this, &ktPicSelwidget::OnDelPicReq);
        appendExtraTile(tile, record);
    }
    if (!editable)
        return;
    auto *addTile = new KTRepeatVisitorsFaceImage(addTilePicture(), this);
    addTile->setDelBtnVisible(false);
    addTile->m_picId = -1;
    addTile->m_clickable = true;
    // Queued: the chooser runs modally and may refill the strip, which
    // deletes the tile whose press is still being handled.
    connect(addTile, &KTRepeatVisitorsFaceImage::RepeatPicIsClick, this, &ktPicSelwidget::OnPicIsClickReq,
            Qt::QueuedConnection);
    appendExtraTile(addTile, QJsonObject());
}

void ktPicSelwidget::editExtraFacePics(const QList<QJsonObject> &extraFaces, DeviceIteminfo *dev,
                                       const QJsonObject &face)
{
    SnapedFaceRecord record;
    record.faceInfo = face;
    showExtraFacePics(extraFaces, 2, dev, &record);
}

int ktPicSelwidget::runNested(QWidget *content, const QString &title, const std::function<void(int)> &whileAlive)
{
    return runDialogContent(m_runDialog, content, title, whileAlive);
}

bool ktPicSelwidget::confirm(int titleId, int textId)
{
    const QString title = LanguageTable::text(titleId);
    const QString text = LanguageTable::text(textId);
    if (m_confirm)
        return m_confirm(title, text);
    return QMessageBox::information(this, title, text, QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
}

void ktPicSelwidget::OnPicIsClickReq(qint64 id)
{
    Q_UNUSED(id)
    int choice = AddOptionDialog::NoChoice;
    auto *option = new AddOptionDialog;
    const int result = runNested(option, LanguageTable::text(628), [&](int) { choice = option->choice; });
    if (result != ResultAccepted)
        return;
    QList<QJsonObject> records;
    if (choice == AddOptionDialog::LocalImage)
        records = localExtraPictures();
    else if (choice == AddOptionDialog::CapturedImage)
        records = snapshotExtraPictures();
    if (!records.isEmpty())
        sendExtraPictures(records);
}

QList<QJsonObject> ktPicSelwidget::localExtraPictures()
{
    const QStringList files = choosePictureFiles(m_fileChooser);
    QList<QJsonObject> records;
    if (files.isEmpty() || files.size() > MaxLocalExtraPictures) {
        notifyStrip(tr("Not selected or selected too many pictures, please choose to add pictures within 30 pictures"),
                    NoticeKind::Failure);
        return records;
    }
    const QJsonValue faceId = m_extraFace.value(QLatin1String("Id"));
    for (const QString &path : files) {
        QFile file(path);
        // A file that cannot be read goes as an empty picture; the device refuses it.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        records.append(QJsonObject{{QStringLiteral("Id"), -1},
                                   {QStringLiteral("FaceId"), faceId},
                                   {QStringLiteral("Image"), QString::fromLatin1(bytes.toBase64())}});
    }
    return records;
}

QList<QJsonObject> ktPicSelwidget::snapshotExtraPictures()
{
    QList<QJsonObject> records;
    if (!m_extraDevice)
        return records;
    QList<QJsonObject> picked;
    g_faceSnapEngine = 1;
    auto *picker = new KTRepeatSelSnapedFacePicDialog(m_extraDevice, nullptr);
    picker->m_selectMode = 2;
    picker->setTargetFace(m_extraFace);
    picker->setSelectAllVisible(true);
    const int result = runNested(picker, LanguageTable::text(631), [&](int r) {
        if (r == ResultAccepted)
            picker->getSelectedFaces(picked);
    });
    // Every way out of the picker ends the picking, an empty choice included.
    g_faceSnapEngine = 0;
    if (result != ResultAccepted)
        return records;
    if (picked.isEmpty()) {
        notifyStrip(LanguageTable::text(1280), NoticeKind::Failure);
        return records;
    }
    const QJsonValue faceId = m_extraFace.value(QLatin1String("Id"));
    for (const QJsonObject &snapshot : picked) {
        const QJsonValue flag = snapshot.value(QLatin1String("bFaceImage"));
        const QString key = flag.isBool() && !flag.toBool() ? QStringLiteral("Image1") : QStringLiteral("FaceImage");
        records.append(QJsonObject{{QStringLiteral("Id"), -1},
                                   {QStringLiteral("FaceId"), faceId},
                                   {QStringLiteral("Image"), snapshot.value(key)}});
    }
    return records;
}

void ktPicSelwidget::sendExtraPictures(const QList<QJsonObject> &records)
{
    if (records.isEmpty() || !confirm(1386, 1388))
        return;
    // No second add while this one is outstanding: the owner refills the strip.
    for (KTRepeatVisitorsFaceImage *tile : m_extraRecords.keys())
        tile->m_clickable = false;
    addedPicObjs = records;
    QJsonArray pictures;
    for (const QJsonObject &record : records)
        pictures.append(record);
    const QJsonObject data{{QStringLiteral("Count"), pictures.size()}, {QStringLiteral("ExtFaceInfo"), pictures}};
    FaceOperateObj::sendToDevice(m_extraDevice,
                                 FaceOperateObj::makeEnvelope(QStringLiteral("AI_addExtraFaces"), addExtraMsgId, data),
                                 extraRequestIndex);
}

void ktPicSelwidget::OnDelPicReq(KTRepeatVisitorsFaceImage *pic)
{
    if (!m_extraRecords.contains(pic))
        return;
    delPicObj = m_extraRecords.value(pic);
    if (!confirm(1386, 1387))
        return;
    // The tile stays until the device has removed the picture.
    const QJsonObject data{{QStringLiteral("ExtFaceInfo"), QJsonArray{delPicObj}}};
    FaceOperateObj::sendToDevice(
        m_extraDevice, FaceOperateObj::makeEnvelope(QStringLiteral("AI_deleteExtraFaces"), deleteExtraMsgId, data),
        extraRequestIndex);
    startWaitForDialg();
}

void ktPicSelwidget::RepeatVisitor_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    const int result = firstResultOf(data);
    if (msgId == deleteExtraMsgId) {
        qCDebug(lcFaceId) << "extra picture removal:" << msgId << "result" << result;
        if (result != 0) {
            notifyStrip(LanguageTable::text(1427), NoticeKind::Failure);
            stopWaitForDialg();
            return;
        }
        for (KTRepeatVisitorsFaceImage *tile : m_extraRecords.keys()) {
            if (m_extraRecords.value(tile) == delPicObj) {
                QListWidgetItem *item = m_extraItems.take(tile);
                m_extraRecords.remove(tile);
                if (item) {
                    m_pList->removeItemWidget(item);
                    delete m_pList->takeItem(m_pList->row(item));
                }
                tile->hide();
                tile->deleteLater();
                break;
            }
        }
        notifyStrip(LanguageTable::text(1428), NoticeKind::Success);
        emit DelPicFinish();
    } else if (msgId == addExtraMsgId) {
        qCDebug(lcFaceId) << "extra picture add:" << msgId << "result" << result << "pictures"
                          << addedPicObjs.size();
        if (result != 0) {
            notifyStrip(LanguageTable::text(1430), NoticeKind::Failure);
            addedPicObjs.clear();
            stopWaitForDialg();
            return;
        }
        notifyStrip(LanguageTable::text(1429), NoticeKind::Success);
        emit AddPicFinish();
    }
}

void ktPicSelwidget::On_Req_Failed_Slot()
{
    stopWaitForDialg();
}

void ktPicSelwidget::startWaitForDialg()
{
    m_wait.start(this, [this](WaitingDialog *dialog) {
        const QPoint global = mapToGlobal(pos());
        const QPoint place(global.x() + width() / 2 - dialog->width() / 2,
                           global.y() - height() - dialog->height() / 2);
        dialog->move(place);
        qCDebug(lcFaceId) << "extra picture wait shown at" << place;
        dialog->activateWindow();
    });
}

void ktPicSelwidget::stopWaitForDialg()
{
    m_wait.stop();
}
