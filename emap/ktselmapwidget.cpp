#include "emap/ktselmapwidget.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "emap/ktaddemapwidget.h"
#include "emap/ktemap.h"
#include "emap/ktemapsmodel.h"
#include "preview/views/ktcruisetaskwidget.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/layouts/ktflowlayout.h"

#include <QEvent>
#include <QMouseEvent>

namespace {

const QSize kChooserTileSize(235, 210);

// Detaches a tile from the chooser and deletes it; connected queued, so it
// runs once control is back in the event loop, after the tile's own handler
// that asked for it has returned.
void discardTile(QWidget *widget)
{
    if (widget == nullptr)
        return;
    widget->setParent(nullptr);
    delete widget;
}

} // namespace

KTSelMapWidget::KTSelMapWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("KTSelMapWidget"));
    m_pFlowLayout = new KTFlowlayout(nullptr, 27, 20, 27);
    m_pAddTile = new KTCruiseTaskWidget(skinImagePath(QStringLiteral("emap/AddMap"), true, QStringLiteral("svg")),
                                        false, this);
    m_pAddTile->setObjectName(QStringLiteral("m_pAddTile"));
    m_pAddTile->setTileSize(kChooserTileSize, false);
    m_pAddTile->installEventFilter(this);
    m_pFlowLayout->addWidget(m_pAddTile);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(m_pFlowLayout);
    reloadTiles();

    connect(this, &KTSelMapWidget::removeMapWidget, this, &discardTile, Qt::QueuedConnection);
}

KTSelMapWidget::~KTSelMapWidget() = default;

QList<KTCruiseTaskWidget *> KTSelMapWidget::mapTiles() const
{
    QList<KTCruiseTaskWidget *> tiles;
    for (int i = 0; i < m_pFlowLayout->count(); ++i) {
        auto *tile = qobject_cast<KTCruiseTaskWidget *>(m_pFlowLayout->itemAt(i)->widget());
        if (tile != nullptr && m_tileMaps.contains(tile))
            tiles << tile;
    }
    return tiles;
}

void KTSelMapWidget::reloadTiles()
{
    for (auto it = m_tileMaps.cbegin(); it != m_tileMaps.cend(); ++it) {
        QWidget *tile = it.key();
        m_pFlowLayout->removeWidget(tile);
        discardTile(tile);
    }
    m_tileMaps.clear();
    KTEMapsModel *model = Model_ServiceLocator::getEMapsModel();
    if (model == nullptr)
        return;
    const QList<KTEmap *> maps = model->maps();
    for (KTEmap *map : maps)
        m_pFlowLayout->addWidget(createMapTile(map));
}

KTCruiseTaskWidget *KTSelMapWidget::createMapTile(KTEmap *map)
{
    auto *tile = new KTCruiseTaskWidget(map->Path, true, this, KTCruiseTaskWidget::PictureOrigin::MapFile);
    tile->setTileSize(kChooserTileSize, true);
    connect(tile, &KTCruiseTaskWidget::ModifyOrDelReq, this, &KTSelMapWidget::ModifyOrDelRsp);
    tile->setName(map->Name);
    tile->installEventFilter(this);
    m_tileMaps.insert(tile, map);
    return tile;
}

bool KTSelMapWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnabled())
        return false;
    if (event->type() == QEvent::MouseButtonPress && watched == m_pAddTile
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        addMaps();
    } else if (event->type() == QEvent::MouseButtonDblClick
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *tile = qobject_cast<QWidget *>(watched);
        if (KTEmap *map = m_tileMaps.value(tile, nullptr))
            emit openEmapEdit(map, nullptr);
    }
    return false;
}

void KTSelMapWidget::addMaps()
{
    KTEMapsModel *model = Model_ServiceLocator::getEMapsModel();
    auto *content = new KTAddEmapWidget(nullptr, nullptr);
    runModal(content, LanguageTable::text(1203), [this, content, model](int result) {
        if (result != 1 || model == nullptr)
            return;
        // The first map the model refuses ends the adding; the dialog keeps the
        // ones left and removes their pictures when it goes.
        const QList<KTEmap *> prepared = content->m_newMaps;
        for (KTEmap *map : prepared) {
            if (!model->addMap(map))
                break;
            content->m_newMaps.removeOne(map);
            m_pFlowLayout->addWidget(createMapTile(map));
        }
    });
}

void KTSelMapWidget::ModifyOrDelRsp(bool bMod)
{
    auto *tile = qobject_cast<KTCruiseTaskWidget *>(sender());
    KTEmap *map = m_tileMaps.value(tile, nullptr);
    if (map == nullptr)
        return;
    if (bMod)
        modifyMapOfTile(tile, map);
    else
        deleteMapOfTile(tile, map);
}

void KTSelMapWidget::modifyMapOfTile(KTCruiseTaskWidget *tile, KTEmap *map)
{
    KTEMapsModel *model = Model_ServiceLocator::getEMapsModel();
    auto *content = new KTAddEmapWidget(this, map);
    runModal(content, LanguageTable::text(1204), [content, model, tile, map](int result) {
        // The dialog prepares a changed copy; the map and its tile change only
        // when the model has written it.
        if (result != 1 || model == nullptr || !content->applyModify(model))
            return;
        tile->setPicture(map->Path);
        tile->setName(map->Name);
    });
}

void KTSelMapWidget::deleteMapOfTile(KTCruiseTaskWidget *tile, KTEmap *map)
{
    KTEMapsModel *model = Model_ServiceLocator::getEMapsModel();
    auto *content = new Widget_ConfirmBox(LanguageTable::text(1205), nullptr, false);
    const int result = runModal(content, LanguageTable::text(312), [](int) {});
    if (result != 0 || model == nullptr)
        return;
    model->deleteMap(map);
    m_tileMaps.remove(tile);
    m_pFlowLayout->removeWidget(tile);
    tile->hide();
    // The tile sent the request that runs here: it goes once this returns.
    emit removeMapWidget(tile);
}

int KTSelMapWidget::runModal(QWidget *content, const QString &title, const std::function<void(int)> &done)
{
    if (m_runDialog) {
        const int result = m_runDialog(content, title);
        done(result);
        delete content;
        return result;
    }
    // The frame frees the content with itself.
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    const int result = dialog.exec();
    done(result);
    return result;
}
