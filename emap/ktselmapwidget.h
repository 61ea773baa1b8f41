#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QFrame>
#include <QMap>

#include <functional>

class KTCruiseTaskWidget;
class KTEmap;
class KTFlowlayout;

// The map chooser: an add tile followed by one tile per map, in the model's
// order. The add tile opens the add dialog, a double click on a map tile opens
// the map, the tile's edit and delete icons change or remove its map.
class KTSelMapWidget : public QFrame
{
    Q_OBJECT
public:
    explicit KTSelMapWidget(QWidget *parent = nullptr);
    ~KTSelMapWidget() override;

    // Builds the map tiles again from the model's maps.
    void reloadTiles();

    KTCruiseTaskWidget *addTile() const { return m_pAddTile; }
    // The map tiles in layout order.
    QList<KTCruiseTaskWidget *> mapTiles() const;
    KTEmap *mapOfTile(QWidget *tile) const { return m_tileMaps.value(tile, nullptr); }
    KTFlowlayout *flowLayout() const { return m_pFlowLayout; }

    // Answers the add, modify and delete dialogs in place of the user (tests);
    // the content is still alive while the runner works on it.
    DialogRunner m_runDialog;

signals:
    void openEmapEdit(KTEmap *pEmap, QWidget *widget);
    void removeMapWidget(QWidget *widget);

public slots:
    // Sent by a map tile: true its edit icon, false its delete icon.
    void ModifyOrDelRsp(bool bMod);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addMaps();
    KTCruiseTaskWidget *createMapTile(KTEmap *map);
    void modifyMapOfTile(KTCruiseTaskWidget *tile, KTEmap *map);
    void deleteMapOfTile(KTCruiseTaskWidget *tile, KTEmap *map);
    // Runs content in a counted modal frame (or through m_runDialog); done
    // sees the result while the content still lives; the content goes after.
    int runModal(QWidget *content, const QString &title, const std::function<void(int)> &done);

    KTFlowlayout *m_pFlowLayout = nullptr;
    KTCruiseTaskWidget *m_pAddTile = nullptr;
    QMap<QWidget *, KTEmap *> m_tileMaps;
};
