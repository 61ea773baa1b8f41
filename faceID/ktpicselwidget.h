#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

class KTFaceImageWidget;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// One-row strip of face pictures with a paging button at each end. Its owner
// fills it with face records, lets the operator check, click and remove the
// tiles and reads back the checked records. Paging moves the current tile one
// step and highlights it.
class ktPicSelwidget : public QWidget
{
    Q_OBJECT

public:
    explicit ktPicSelwidget(QWidget *parent = nullptr);
    ~ktPicSelwidget() override;

    // Replaces every face tile by one per record, numbered and titled from 1,
    // every tile checked.
    void setHeadPics(const QList<QJsonObject> &records);
    // Adds one tile for the only record of the list, or for its second one,
    // unless a tile already shows an equal record.
    void setSelectableHeadPics(const QList<QJsonObject> &records);
    // Adds a checked tile per record not shown yet; replace first removes every
    // face tile and lets each new tile's check box drive CurPicSel.
    void addPicObjs(const QList<QJsonObject> &records, bool replace);
    // Removes the first tile whose record has the same "Id", or the same
    // "SnapId" when record has no "Id".
    void removeSnapedPicObj(const QJsonObject &record);
    // The records of every checked tile in display order. Tile numbers repeat
    // after removals, so they are not used to tell tiles apart.
    void getCheckedPicObjs(QList<QJsonObject> &out) const;
    // The records of every face tile, checked or not, in display order.
    QList<QJsonObject> picObjs() const;
    // Inverts the check box of the tile with that id and emits HeadPicSelReq(0).
    void toggleCheckById(const QVariant &id);
    void setPagingDisabled(bool disabled);

    QListWidget *list() const { return m_pList; }
    QToolButton *forwardButton() const { return m_pBtnForward; }
    QToolButton *backwardButton() const { return m_pBtnBackward; }
    // The face tiles in display order.
    QList<KTFaceImageWidget *> faceTiles() const;

public slots:
    void selPic(bool checked);
    void delSelPic();
    void on_btn_forward_clicked();
    void on_btn_backward_clicked();

signals:
    void HeadPicSelReq(int state);
    void HeadPicClickReq(QVariant id);
    void AddPicFinish();
    void DelPicFinish();
    void CurPicSel();

private:
    KTFaceImageWidget *addHeadTile(const QJsonObject &record, int number);
    void appendTile(KTFaceImageWidget *tile, const QJsonObject &record);
    void removeTile(KTFaceImageWidget *tile);
    void clearFaceTiles();
    bool showsRecord(const QJsonObject &record) const;
    void highlight(KTFaceImageWidget *tile);
    void makeRowCurrent(int row);

    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *m_pBtnForward = nullptr;
    QListWidget *m_pList = nullptr;
    QToolButton *m_pBtnBackward = nullptr;
    QMap<KTFaceImageWidget *, QJsonObject> m_faceRecords;
    QMap<KTFaceImageWidget *, QListWidgetItem *> m_faceItems;
};
