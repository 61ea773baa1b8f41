#include "playback/ktpicplaybackwidget.h"

#include "playback/ktplaybackimagewidget.h"
#include "widgets/layouts/ktflowlayout.h"

#include <QJsonArray>

KTPicPlayBackWidget::KTPicPlayBackWidget(QWidget *parent)
    : QWidget(parent)
{
    m_flowLayout = new KTFlowlayout(this, -1, -1, -1);
    setLayout(m_flowLayout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void KTPicPlayBackWidget::clearTiles()
{
    for (const auto &entry : qAsConst(m_tiles)) {
        m_flowLayout->removeWidget(entry.first);
        delete entry.first;
    }
    m_tiles.clear();
    m_selected = nullptr;
}

void KTPicPlayBackWidget::addTile(KTPlayBackImageWidget *tile, const QJsonObject &picture)
{
    connect(tile, &KTPlayBackImageWidget::sendImageChkStatus, this, &KTPicPlayBackWidget::picSelImageReq);
    connect(tile, &KTPlayBackImageWidget::selectRequest, this, &KTPicPlayBackWidget::selectTile);
    tile->setDialogRunner(m_runDialog);
    if (m_tiles.isEmpty())
        selectTile(tile);
    m_flowLayout->addWidget(tile);
    m_tiles.append(qMakePair(tile, picture));
}

void KTPicPlayBackWidget::showHttpPictures(const QList<QJsonObject> &pictures)
{
    clearTiles();
    for (const QJsonObject &data : pictures) {
        const QJsonObject picture = data.value(QLatin1String("picture")).toObject();
        const QByteArray image =
            QByteArray::fromBase64(picture.value(QLatin1String("image")).toString().toLatin1());
        addTile(new KTPlayBackImageWidget(image, picture.value(QLatin1String("channel")).toString(),
                                          picture.value(QLatin1String("time")).toString(), this),
                data);
    }
    emit addPicPlayBackFinish();
}

void KTPicPlayBackWidget::showSdkPictures(const QList<QJsonObject> &pictures)
{
    clearTiles();
    for (const QJsonObject &picture : pictures) {
        const QByteArray image =
            QByteArray::fromBase64(picture.value(QLatin1String("Image")).toString().toLatin1());
        addTile(new KTPlayBackImageWidget(image, picture.value(QLatin1String("Channel")).toInt(),
                                          picture.value(QLatin1String("Time")).toArray(), this),
                picture);
    }
    emit addPicPlayBackFinish();
}

void KTPicPlayBackWidget::selectTile(KTPlayBackImageWidget *tile)
{
    if (m_selected == tile)
        return;
    if (m_selected != nullptr)
        m_selected->setSelected(false);
    m_selected = tile;
    if (tile != nullptr)
        tile->setSelected(true);
}

void KTPicPlayBackWidget::selectedPictures(QList<QJsonObject> &out) const
{
    for (const auto &entry : m_tiles) {
        if (entry.first->isChecked())
            out.append(entry.second);
    }
}

int KTPicPlayBackWidget::selectedCount() const
{
    int count = 0;
    for (const auto &entry : m_tiles)
        count += entry.first->isChecked() ? 1 : 0;
    return count;
}

void KTPicPlayBackWidget::setAllChecked(bool on)
{
    for (const auto &entry : qAsConst(m_tiles))
        entry.first->setChecked(on);
}

KTPlayBackImageWidget *KTPicPlayBackWidget::tile(int index) const
{
    return index >= 0 && index < m_tiles.size() ? m_tiles.at(index).first : nullptr;
}

void KTPicPlayBackWidget::setDialogRunner(const DialogRunner &runner)
{
    m_runDialog = runner;
    for (const auto &entry : qAsConst(m_tiles))
        entry.first->setDialogRunner(runner);
}

KTPlayBackImageWidget *KTPicPlayBackWidget::selectedTile() const
{
    return m_selected.data();
}
