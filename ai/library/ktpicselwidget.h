#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/modalwait.h"

#include <functional>

class DeviceIteminfo;
class KTFaceImageWidget;
class KTFileDialog;
class KTRepeatVisitorsFaceImage;
class WaitingDialog;
struct KTRepeatVisitorsObj;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// One-row strip of face pictures with a paging button at each end. Its owner
// fills it with face records, lets the operator check, click and remove the
// tiles and reads back the checked records. Paging moves the current tile one
// step and highlights it.
//
// The same strip edits the extra pictures of one enrolled face on a device:
// showExtraFacePics shows them (with an add tile when editable), the add tile
// sends new pictures from local files or the device's snapshots, a tile's
// delete button removes one; the owner hears the outcome through AddPicFinish
// and DelPicFinish and refills the strip. A strip holds either face tiles or
// extra-picture tiles, never both.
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

    // Most local files taken for one add.
    static constexpr int MaxLocalExtraPictures = 30;
    static constexpr int DefaultWaitMs = 60000;

    // Shows the extra pictures of one person. Mode 1 is read-only (no delete
    // buttons, no add tile); any other mode is editable. dev is bound for the
    // replies; person, when given, becomes the face whose pictures these are.
    void showExtraFacePics(const QList<QJsonObject> &extraFaces, int mode, DeviceIteminfo *dev,
                           KTRepeatVisitorsObj *person);
    // The editable form for the face record of dev.
    void editExtraFacePics(const QList<QJsonObject> &extraFaces, DeviceIteminfo *dev, const QJsonObject &face);
    // The extra-picture tiles in display order (the add tile last).
    QList<KTRepeatVisitorsFaceImage *> extraTiles() const;
    QJsonObject extraRecordOf(KTRepeatVisitorsFaceImage *tile) const { return m_extraRecords.value(tile); }
    QJsonObject extraFace() const { return m_extraFace; }
    DeviceIteminfo *extraDevice() const { return m_extraDevice; }
    bool isWaiting() const { return m_wait.isWaiting(); }

    // In place of the operator (tests): the nested choosers, the local file
    // dialog, the yes/cancel questions and the modal run of the waiting
    // dialog (it may return at once: the wait lasts until stopped); and the
    // time the waiting dialog may stay up.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }
    void setFileChooser(const std::function<void(KTFileDialog &)> &chooser) { m_fileChooser = chooser; }
    void setConfirmRunner(const std::function<bool(const QString &title, const QString &text)> &confirm)
    {
        m_confirm = confirm;
    }
    void setWaitRunner(const ModalWait::Runner &runner) { m_wait.setRunner(runner); }
    void setWaitTimeoutMs(int ms) { m_wait.setTimeoutMs(ms); }

    // The records of the last add request; the owner reads them after
    // AddPicFinish and clears them.
    QList<QJsonObject> addedPicObjs;
    // The record of the last extra picture sent for deletion.
    QJsonObject delPicObj;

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
    void startWaitForDialg();
    void stopWaitForDialg();
    void OnPicIsClickReq(qint64 id);
    void OnDelPicReq(KTRepeatVisitorsFaceImage *pic);
    void RepeatVisitor_rspSlot(QJsonObject obj);
    void On_Req_Failed_Slot();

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
    void clearExtraTiles();
    void appendExtraTile(KTRepeatVisitorsFaceImage *tile, const QJsonObject &record);
    void bindDevice(DeviceIteminfo *dev);
    int runNested(QWidget *content, const QString &title, const std::function<void(int)> &whileAlive = {});
    bool confirm(int titleId, int textId);
    // The pictures of a new add, from local files or the device's snapshots.
    QList<QJsonObject> localExtraPictures();
    QList<QJsonObject> snapshotExtraPictures();
    void sendExtraPictures(const QList<QJsonObject> &records);

    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *m_pBtnForward = nullptr;
    QListWidget *m_pList = nullptr;
    QToolButton *m_pBtnBackward = nullptr;
    QMap<KTFaceImageWidget *, QJsonObject> m_faceRecords;
    QMap<KTFaceImageWidget *, QListWidgetItem *> m_faceItems;

    QMap<KTRepeatVisitorsFaceImage *, QJsonObject> m_extraRecords;
    QMap<KTRepeatVisitorsFaceImage *, QListWidgetItem *> m_extraItems;
    QPointer<DeviceIteminfo> m_extraDevice;
    QJsonObject m_extraFace;
    ModalWait m_wait{DefaultWaitMs};
    DialogRunner m_runDialog;
    std::function<void(KTFileDialog &)> m_fileChooser;
    std::function<bool(const QString &, const QString &)> m_confirm;
};
