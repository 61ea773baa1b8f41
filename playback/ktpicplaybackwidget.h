#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class KTFlowlayout;
class KTPlayBackImageWidget;

// The page of picture thumbnails of the remote playback page's picture tab:
// one tile per picture of the page shown, in reply order, and the one tile
// the operator last picked.
class KTPicPlayBackWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KTPicPlayBackWidget(QWidget *parent = nullptr);

    // Rebuild the page from the "data" objects of the HTTP road's replies.
    void showHttpPictures(const QList<QJsonObject> &pictures);
    // Rebuild the page from the picture objects of the SDK road.
    void showSdkPictures(const QList<QJsonObject> &pictures);

    // Appends the picture object of every checked tile, in page order.
    void selectedPictures(QList<QJsonObject> &out) const;
    int selectedCount() const;
    void setAllChecked(bool on);

    int tileCount() const { return m_tiles.size(); }
    KTPlayBackImageWidget *tile(int index) const;
    KTPlayBackImageWidget *selectedTile() const;
    // Full views of the tiles run through this runner (tests answer them).
    void setDialogRunner(const DialogRunner &runner);

signals:
    void addPicPlayBackFinish();
    void picSelImageReq(int state);

private:
    void clearTiles();
    void addTile(KTPlayBackImageWidget *tile, const QJsonObject &picture);
    void selectTile(KTPlayBackImageWidget *tile);

    KTFlowlayout *m_flowLayout = nullptr;
    QList<QPair<KTPlayBackImageWidget *, QJsonObject>> m_tiles;
    // Belongs to this page and goes with its tile.
    QPointer<KTPlayBackImageWidget> m_selected;
    DialogRunner m_runDialog;
};
