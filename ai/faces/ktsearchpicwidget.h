#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QVariant>

class KTFaceImageWidget;
class KTFlowlayout;
class ktPopMenuWidget;
struct KTRepeatVisitorsObj;

// The picture grid of the face pages: one page of snapshot or face records
// as tiles that flow left to right and wrap into rows. The grid does not page
// by itself; its owner hands it one page at a time and every fill replaces
// all tiles. For each tile the grid keeps the record it was made from, so the
// owner can ask for the records of checked or clicked tiles.
//
// Records are read, never written: a key a record lacks stays absent in what
// the grid keeps, returns and emits.
class KTSearchPicWidget : public QFrame
{
    Q_OBJECT

public:
    explicit KTSearchPicWidget(QWidget *parent = nullptr);
    ~KTSearchPicWidget() override;

    // Fills; each replaces all tiles.
    void showSnapedFacePics(const QList<QJsonObject> &records);
    void showSnapedFacePicsByTime(const QList<QJsonObject> &records);
    void showObjectPics(const QList<QJsonObject> &records);
    // chosen: the records already picked (the compare strip's); tiles of the
    // same "Id" show checked.
    void showGroupFacePics(const QList<QJsonObject> &records, const QList<QJsonObject> &chosen);
    void showAddedFacePics(const QList<QJsonObject> &records, const QList<qint64> &checkedIds, bool withAddTile);
    void showRepeatVisitorPics(const QList<KTRepeatVisitorsObj *> &records, int minimumSightings);
    void showRepeatVisitorPersons(const QList<KTRepeatVisitorsObj *> &records, bool showNames);

    // Appends the record of every checked tile whose record is not empty, in
    // the order the tiles are shown.
    void getCheckedPicObjs(QList<QJsonObject> &out) const;
    void setAllChecked(bool checked);
    void filterByName(const QString &text);
    void toggleCheckById(const QVariant &id);
    void checkByRecord(const QJsonObject &record);
    bool isKnownPerson(const QVariant &id) const;

    // The tiles in display order; the menu of the quick compare.
    QList<KTFaceImageWidget *> tiles() const { return m_order; }
    QJsonObject recordOf(const QWidget *tile) const;
    KTFaceImageWidget *selectedTile() const;
    ktPopMenuWidget *quickCompareMenu() const { return m_pQuickMenu; }

public slots:
    void selPicStatus(int status);

signals:
    void addPicFinish();
    void picSelReq(int state);
    void picClickReq(QVariant id);
    void picDoubleClickReq(QVariant id);
    void OpenInfoPage(QVariant id);
    void selPicObj(int status, QJsonObject obj);
    void showinfo(QJsonObject obj);
    void DeleteFaceInfoSig(QJsonObject obj);
    void MoveToFaceInfoSig(QJsonObject obj);
    void ChangeFaceInfoSig(QJsonObject obj);
    void quickCompareReq(QVariant id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Forward { Snapshot, GroupFace, RepeatVisitor, None };
    enum class TileAction { Click, Delete, MoveTo, Edit };

    void clearTiles();
    KTFaceImageWidget *takeTile(const QByteArray &picture, int kind, bool infoButton);
    KTFaceImageWidget *addTile(const QJsonObject &record, const QByteArray &picture, int kind,
                               bool infoButton, Forward forward);
    void fillSnapshots(const QList<QJsonObject> &records, bool withSimilarity);
    void fillRepeatVisitors(const QList<KTRepeatVisitorsObj *> &records, int minimumSightings,
                            bool persons, bool showNames);
    void onTileAction(KTFaceImageWidget *tile, TileAction action);
    void finishFill(bool emitSelection);

    KTFlowlayout *m_pLayout = nullptr;
    QMap<QWidget *, QJsonObject> m_tiles;
    QList<KTFaceImageWidget *> m_order;
    // The previous page's tiles during a fill, for reuse by the new records.
    QList<KTFaceImageWidget *> m_spare;
    ktPopMenuWidget *m_pQuickMenu = nullptr;
    QVariant m_quickCompareId;
};
