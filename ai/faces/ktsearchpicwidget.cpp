#include "ai/faces/ktsearchpicwidget.h"

#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/visitors/repeatvisitorrecord.h"
#include "core/languagetable.h"
#include "services/filenaming.h"
#include "widgets/dialogs/ktpopmenuwidget.h"
#include "widgets/layouts/ktflowlayout.h"

#include <QAction>
#include <QDateTime>
#include <QMetaType>
#include <QMouseEvent>

namespace {

// The picture of a record: base64 text under key; empty when absent.
QByteArray pictureOf(const QJsonObject &record, const QString &key)
{
    return QByteArray::fromBase64(record.value(key).toString().toLatin1());
}

QString timeLine(const QJsonObject &record)
{
    const qint64 seconds = static_cast<qint64>(record.value(QStringLiteral("StartTime")).toDouble());
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString channelLine(const QJsonObject &record, const QString &prefix)
{
    return prefix + QString::number(record.value(QStringLiteral("Chn")).toInt() + 1);
}

// The kind of snapshot tiles: no similarity line while a device picture
// picker is open.
int snapshotKind()
{
    return g_faceSnapEngine != 0 ? 2 : 1;
}

} // namespace

KTSearchPicWidget::KTSearchPicWidget(QWidget *parent)
    : QFrame(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLayout = new KTFlowlayout(this, -1, -1, -1);

    m_pQuickMenu = new ktPopMenuWidget(this);
    QAction *quickCompare = m_pQuickMenu->addAction(LanguageTable::text(633));
    connect(quickCompare, &QAction::triggered, this, [this] { emit quickCompareReq(m_quickCompareId); });
}

KTSearchPicWidget::~KTSearchPicWidget() = default;

void KTSearchPicWidget::clearTiles()
{
    // The tiles leave the layout but stay where they are until the new page
    // is placed; those the new records do not reuse are deleted then.
    while (QLayoutItem *item = m_pLayout->takeAt(m_pLayout->count() - 1))
        delete item;
    for (KTFaceImageWidget *tile : qAsConst(m_order)) {
        tile->removeEventFilter(this);
        tile->disconnect(this);
        disconnect(tile, nullptr, this, nullptr);
    }
    m_spare = m_order;
    m_order.clear();
    m_tiles.clear();
    m_quickCompareId = QVariant();
}

KTFaceImageWidget *KTSearchPicWidget::takeTile(const QByteArray &picture, int kind, bool infoButton)
{
    for (int n = 0; n < m_spare.size(); ++n) {
        KTFaceImageWidget *tile = m_spare.at(n);
        if (tile->kind() == kind && tile->hasInfoButton() == infoButton) {
            m_spare.removeAt(n);
            tile->resetFor(picture);
            return tile;
        }
    }
    auto *tile = new KTFaceImageWidget(picture, kind, this, infoButton);
    // Shown with the rest of the page when it is placed (finishFill), not
    // one by one from the event queue.
    tile->hide();
    return tile;
}

KTFaceImageWidget *KTSearchPicWidget::addTile(const QJsonObject &record, const QByteArray &picture, int kind,
                                              bool infoButton, Forward forward)
{
    KTFaceImageWidget *tile = takeTile(picture, kind, infoButton);
    switch (forward) {
    case Forward::RepeatVisitor:
        connect(tile, &KTFaceImageWidget::DoubleClicked, this, &KTSearchPicWidget::picDoubleClickReq);
        connect(tile, &KTFaceImageWidget::OpenInfo, this, &KTSearchPicWidget::OpenInfoPage);
        Q_FALLTHROUGH();
    case Forward::Snapshot:
        connect(tile, &KTFaceImageWidget::picIsClick, this, &KTSearchPicWidget::picClickReq);
        Q_FALLTHROUGH();
    case Forward::GroupFace:
        connect(tile, &KTFaceImageWidget::sendChkStatus, this, &KTSearchPicWidget::picSelReq);
        connect(tile, &KTFaceImageWidget::sendChkStatus, this, &KTSearchPicWidget::selPicStatus);
        break;
    case Forward::None:
        break;
    }
    connect(tile, &KTFaceImageWidget::LeftbtnClicked, this, [this, tile] { onTileAction(tile, TileAction::Click); });
    if (kind == 1 || kind == 2)
        tile->installEventFilter(this);
    m_pLayout->addWidget(tile);
    m_order.append(tile);
    m_tiles.insert(tile, record);
    return tile;
}

void KTSearchPicWidget::finishFill(bool emitSelection)
{
    for (KTFaceImageWidget *tile : qAsConst(m_spare)) {
        tile->hide();
        // A fill may run from a slot of one of these tiles' own signals.
        tile->deleteLater();
    }
    m_spare.clear();
    // Showing a tile makes Qt place the whole grid again; with the layout
    // held, the page is placed once, after the last tile is shown.
    m_pLayout->setEnabled(false);
    for (KTFaceImageWidget *tile : qAsConst(m_order)) {
        if (tile->isHidden())
            tile->show();
    }
    m_pLayout->setEnabled(true);
    m_pLayout->activate();
    if (emitSelection)
        emit picSelReq(0);
    emit addPicFinish();
}

void KTSearchPicWidget::fillSnapshots(const QList<QJsonObject> &records, bool withSimilarity)
{
    clearTiles();
    const int kind = snapshotKind();
    for (const QJsonObject &record : records) {
        KTFaceImageWidget *tile = addTile(record, pictureOf(record, QStringLiteral("FaceImage")), kind, false,
                                          Forward::Snapshot);
        tile->setTitleText(timeLine(record));
        tile->setChannelText(channelLine(record, QStringLiteral("Ch")));
        const QJsonValue similarity = record.value(QStringLiteral("Similarity"));
        tile->setSimilarityText(withSimilarity && !similarity.isUndefined()
                                    ? QStringLiteral("%1%").arg(similarity.toDouble(), 0, 'g', 6)
                                    : QString());
        tile->setId(record.value(QStringLiteral("UUId")).toVariant());
    }
    finishFill(true);
}

void KTSearchPicWidget::showSnapedFacePics(const QList<QJsonObject> &records)
{
    fillSnapshots(records, true);
}

void KTSearchPicWidget::showSnapedFacePicsByTime(const QList<QJsonObject> &records)
{
    QList<QJsonObject> sorted = records;
    sortJsonByStartTime(sorted);
    fillSnapshots(sorted, false);
}

void KTSearchPicWidget::showObjectPics(const QList<QJsonObject> &records)
{
    clearTiles();
    for (const QJsonObject &record : records) {
        KTFaceImageWidget *tile = addTile(record, pictureOf(record, QStringLiteral("ObjectImage")), 4, false,
                                          Forward::Snapshot);
        tile->setTitleText(timeLine(record));
        tile->setChannelText(channelLine(record, QStringLiteral("CH")));
        tile->setId(record.value(QStringLiteral("UUId")).toVariant());
    }
    finishFill(true);
}

void KTSearchPicWidget::showGroupFacePics(const QList<QJsonObject> &records, const QList<QJsonObject> &chosen)
{
    clearTiles();
    for (const QJsonObject &record : records) {
        KTFaceImageWidget *tile = addTile(record, pictureOf(record, QStringLiteral("Image1")), 3, false,
                                          Forward::GroupFace);
        tile->setTitleText(record.value(QStringLiteral("Name")).toString());
        const QJsonValue id = record.value(QStringLiteral("Id"));
        const bool isChosen = std::any_of(chosen.cbegin(), chosen.cend(), [&id](const QJsonObject &picked) {
            return picked.value(QStringLiteral("Id")) == id;
        });
        if (isChosen)
            tile->setChecked(true);
    }
    finishFill(false);
}

void KTSearchPicWidget::showAddedFacePics(const QList<QJsonObject> &records, const QList<qint64> &checkedIds,
                                          bool withAddTile)
{
    clearTiles();
    if (withAddTile) {
        KTFaceImageWidget *addTileWidget = addTile(QJsonObject(), KTFaceImageWidget::addTilePicture(), 6, false,
                                                   Forward::None);
        addTileWidget->setCheckBoxVisible(false);
    }
    const int kind = withAddTile ? 6 : snapshotKind();
    for (const QJsonObject &record : records) {
        KTFaceImageWidget *tile = addTile(record, pictureOf(record, QStringLiteral("Image1")), kind, false,
                                          Forward::Snapshot);
        tile->setTitleText(record.value(QStringLiteral("Name")).toString());
        if (withAddTile) {
            connect(tile, &KTFaceImageWidget::setFaceInfoDelete, this,
                    [this, tile] { onTileAction(tile, TileAction::Delete); });
            connect(tile, &KTFaceImageWidget::setFaceInfoMoveTo, this,
                    [this, tile] { onTileAction(tile, TileAction::MoveTo); });
            connect(tile, &KTFaceImageWidget::setFaceInfoEdit, this,
                    [this, tile] { onTileAction(tile, TileAction::Edit); });
        } else {
            tile->setChannelText(channelLine(record, QStringLiteral("Ch")));
            const qint64 id = record.value(QStringLiteral("Id")).toVariant().toLongLong();
            if (checkedIds.contains(id))
                tile->setChecked(true);
        }
    }
    finishFill(!withAddTile);
}

void KTSearchPicWidget::fillRepeatVisitors(const QList<KTRepeatVisitorsObj *> &records, int minimumSightings,
                                           bool persons, bool showNames)
{
    clearTiles();
    const int kind = snapshotKind();
    for (const KTRepeatVisitorsObj *visitor : records) {
        if (!visitor || visitor->sightings.size() < minimumSightings)
            continue;
        const QJsonObject &snapshot = visitor->snapInfo;
        const QString key = snapshot.contains(QStringLiteral("Image1")) ? QStringLiteral("Image1")
                                                                        : QStringLiteral("FaceImage");
        KTFaceImageWidget *tile = addTile(snapshot, pictureOf(snapshot, key), kind, true, Forward::RepeatVisitor);
        const QString name = visitor->faceInfo.value(QStringLiteral("Name")).toString();
        if (!persons) {
            if (visitor->faceId == -1)
                tile->setTitleText(LanguageTable::text(1009));
            else if (!visitor->faceInfo.isEmpty())
                tile->setTitleText(name);
        } else if (showNames) {
            tile->setTitleText(visitor->isStranger ? LanguageTable::text(1009) : name);
        }
        tile->setChannelText(LanguageTable::text(1859) + QStringLiteral(":")
                             + QString::number(visitor->sightings.size()));
        tile->setSimilarityText(QString());
        tile->setId(persons ? visitor->snapUuid : snapshot.value(QStringLiteral("UUId")).toVariant());
        tile->setPersonId(visitor->faceId);
    }
    finishFill(true);
}

void KTSearchPicWidget::showRepeatVisitorPics(const QList<KTRepeatVisitorsObj *> &records, int minimumSightings)
{
    fillRepeatVisitors(records, minimumSightings, false, false);
}

void KTSearchPicWidget::showRepeatVisitorPersons(const QList<KTRepeatVisitorsObj *> &records, bool showNames)
{
    fillRepeatVisitors(records, 0, true, showNames);
}

void KTSearchPicWidget::onTileAction(KTFaceImageWidget *tile, TileAction action)
{
    if (!m_tiles.contains(tile))
        return;
    if (!tile->isSelected()) {
        for (KTFaceImageWidget *other : qAsConst(m_order))
            other->setSelected(false);
        tile->setSelected(true);
    }
    if (tile->kind() != 6)
        return;
    const QJsonObject record = m_tiles.value(tile);
    switch (action) {
    case TileAction::Click:
        emit showinfo(record);
        break;
    case TileAction::Delete:
        emit DeleteFaceInfoSig(record);
        break;
    case TileAction::MoveTo:
        emit MoveToFaceInfoSig(record);
        break;
    case TileAction::Edit:
        emit ChangeFaceInfoSig(record);
        break;
    }
}

void KTSearchPicWidget::selPicStatus(int status)
{
    QObject *from = sender();
    if (!from)
        return;
    QJsonObject record = m_tiles.value(qobject_cast<QWidget *>(from));
    record.insert(QStringLiteral("bFaceImage"), record.contains(QStringLiteral("FaceImage")));
    emit selPicObj(status, record);
}

QJsonObject KTSearchPicWidget::recordOf(const QWidget *tile) const
{
    return m_tiles.value(const_cast<QWidget *>(tile));
}

KTFaceImageWidget *KTSearchPicWidget::selectedTile() const
{
    for (KTFaceImageWidget *tile : m_order) {
        if (tile->isSelected())
            return tile;
    }
    return nullptr;
}

void KTSearchPicWidget::getCheckedPicObjs(QList<QJsonObject> &out) const
{
    for (KTFaceImageWidget *tile : m_order) {
        const QJsonObject record = m_tiles.value(tile);
        if (tile->isChecked() && !record.isEmpty())
            out.append(record);
    }
}

void KTSearchPicWidget::setAllChecked(bool checked)
{
    // A slot of a check signal may refill the grid.
    const QList<KTFaceImageWidget *> tiles = m_order;
    for (KTFaceImageWidget *tile : tiles) {
        if (m_tiles.contains(tile))
            tile->setChecked(checked);
    }
}

void KTSearchPicWidget::filterByName(const QString &text)
{
    for (KTFaceImageWidget *tile : qAsConst(m_order))
        tile->setVisible(text.isEmpty() || tile->titleText().contains(text, Qt::CaseInsensitive));
    update();
}

void KTSearchPicWidget::toggleCheckById(const QVariant &id)
{
    for (KTFaceImageWidget *tile : qAsConst(m_order)) {
        if (tile->id() == id) {
            tile->setChecked(!tile->isChecked());
            return;
        }
    }
}

void KTSearchPicWidget::checkByRecord(const QJsonObject &record)
{
    const QList<KTFaceImageWidget *> tiles = m_order;
    for (KTFaceImageWidget *tile : tiles) {
        if (m_tiles.contains(tile) && m_tiles.value(tile) == record)
            tile->setChecked(true);
    }
}

bool KTSearchPicWidget::isKnownPerson(const QVariant &id) const
{
    for (KTFaceImageWidget *tile : m_order) {
        if (tile->id() == id)
            return tile->personId() != -1;
    }
    return true;
}

bool KTSearchPicWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The quick compare opens on a right-button release over a snapshot tile.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *tile = qobject_cast<KTFaceImageWidget *>(watched);
        if (mouse->button() == Qt::RightButton && tile && m_tiles.contains(tile)
            && (tile->kind() == 1 || tile->kind() == 2)) {
            m_quickCompareId = tile->id();
            m_pQuickMenu->popup(mouse->globalPos());
        }
    }
    return QFrame::eventFilter(watched, event);
}
