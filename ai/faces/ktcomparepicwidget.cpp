#include "ai/faces/ktcomparepicwidget.h"

#include "ai/faces/ktattendancefaceimagewidget.h"
#include "core/languagetable.h"
#include "widgets/dialogs/ktpopmenuwidget.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/layouts/ktflowlayout.h"

#include <QAction>
#include <QMetaType>
#include <QMouseEvent>

namespace {

bool isSet(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    return !value.isUndefined() && !value.isNull();
}

} // namespace

KTComparePicWidget::KTComparePicWidget(QWidget *parent)
    : QFrame(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLayout = new KTFlowlayout(this, -1, -1, -1);

    m_pMenu = new ktPopMenuWidget(this);
    QAction *upload = m_pMenu->addAction(LanguageTable::text(1235));
    connect(upload, &QAction::triggered, this, &KTComparePicWidget::onUploadChosen);
}

KTComparePicWidget::~KTComparePicWidget() = default;

QString KTComparePicWidget::pictureKey(const QJsonObject &record)
{
    if (isSet(record, QStringLiteral("FaceImage")))
        return QStringLiteral("FaceImage");
    if (!isSet(record, QStringLiteral("Image1")))
        return QStringLiteral("Image");
    if (!isSet(record, QStringLiteral("Image")))
        return QStringLiteral("Image1");
    return QStringLiteral("FaceImage");
}

void KTComparePicWidget::removeAllTiles()
{
    for (ktAttendanceFaceImageWidget *tile : qAsConst(m_tiles)) {
        m_pLayout->removeWidget(tile);
        delete tile;
    }
    m_tiles.clear();
    m_records.clear();
}

void KTComparePicWidget::addPics(const QList<QJsonObject> &records, bool clearFirst)
{
    if (clearFirst)
        removeAllTiles();

    for (const QJsonObject &record : records) {
        if (m_tiles.size() >= MaxPictures) {
            emit addPicFinish();
            if (Model_MsgHelper *notices = Model_MsgHelper::instance())
                notices->showMessage(LanguageTable::text(1419), NoticeKind::Failure);
            return;
        }
        const QByteArray picture =
            QByteArray::fromBase64(record.value(pictureKey(record)).toString().toLatin1());
        auto *tile = new ktAttendanceFaceImageWidget(picture, m_nTileKind, this);

        const QJsonValue uploaded = record.value(QStringLiteral("bUpload"));
        if (!uploaded.isUndefined())
            tile->setUploaded(uploaded.toBool());
        // Pictures already on the device have nothing to upload.
        if (!uploaded.toBool())
            tile->installEventFilter(this);
        tile->setChecked(record.value(QStringLiteral("bSelOnUi")).toBool());

        connect(tile, &ktAttendanceFaceImageWidget::sendChkStatus, this, &KTComparePicWidget::picSelReq);
        connect(tile, &ktAttendanceFaceImageWidget::sendChkStatus, this,
                [this, tile](int state) { onTileCheckChanged(tile, state); });
        connect(tile, &ktAttendanceFaceImageWidget::LeftbtnClicked, this,
                [this, tile] { onTileClicked(tile); });

        tile->setTimeText(QString::number(m_tiles.size() + 1));
        m_pLayout->addWidget(tile);
        m_tiles.append(tile);
        m_records.insert(tile, record);
    }
    emit picSelReq(0);
    emit addPicFinish();
}

void KTComparePicWidget::getPicObjs(QList<QJsonObject> &out, bool onlyChecked) const
{
    for (ktAttendanceFaceImageWidget *tile : m_tiles) {
        if (!onlyChecked || tile->isChecked())
            out.append(m_records.value(tile));
    }
}

void KTComparePicWidget::takeCheckedPics(QList<QJsonObject> &out)
{
    QList<ktAttendanceFaceImageWidget *> kept;
    for (ktAttendanceFaceImageWidget *tile : qAsConst(m_tiles)) {
        if (!tile->isChecked()) {
            kept.append(tile);
            continue;
        }
        out.append(m_records.take(tile));
        m_pLayout->removeWidget(tile);
        delete tile;
    }
    m_tiles = kept;
}

void KTComparePicWidget::renumberPics()
{
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setTimeText(QString::number(i + 1));
}

void KTComparePicWidget::setAllChecked(bool checked)
{
    for (ktAttendanceFaceImageWidget *tile : qAsConst(m_tiles))
        tile->setChecked(checked);
}

void KTComparePicWidget::onTileCheckChanged(ktAttendanceFaceImageWidget *tile, int state)
{
    // The owner keeps its own list from the signal; the stored record stays.
    QJsonObject copy = m_records.value(tile);
    copy.insert(QStringLiteral("bSelOnUi"), state != 0);
    emit updataCurPicStatus(copy);
}

void KTComparePicWidget::onTileClicked(ktAttendanceFaceImageWidget *tile)
{
    if (tile->isSelected())
        return;
    for (ktAttendanceFaceImageWidget *other : qAsConst(m_tiles))
        other->setSelected(false);
    tile->setSelected(true);
}

bool KTComparePicWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *tile = qobject_cast<ktAttendanceFaceImageWidget *>(watched);
        auto *press = static_cast<QMouseEvent *>(event);
        if (tile && press->button() == Qt::RightButton) {
            m_pMenuTile = tile;
            m_bMenuTileRemembered = true;
            m_pMenu->popup(tile->mapToGlobal(press->pos() + QPoint(2, 2)));
        }
    }
    return QFrame::eventFilter(watched, event);
}

void KTComparePicWidget::onUploadChosen()
{
    if (!m_bMenuTileRemembered)
        return;
    // A removed tile leaves a null pointer, whose record is the empty object.
    emit uploadPicReq(m_records.value(m_pMenuTile.data()));
}
