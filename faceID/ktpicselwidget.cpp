#include "faceID/ktpicselwidget.h"

#include "core/skinresource.h"
#include "faceID/facepageflags.h"
#include "faceID/ktfaceimagewidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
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
