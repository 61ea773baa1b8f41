#pragma once

#include <QFrame>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class KTFlowlayout;
class ktAttendanceFaceImageWidget;
class ktPopMenuWidget;

// The strip of numbered compare pictures of the face search page and of the
// extra pictures of the face detail dialog. Keeps the record of each tile
// (its picture, "bUpload": on the device, "bSelOnUi": checked in the strip),
// holds at most 200 tiles and offers an upload menu on pictures that are not
// on the device yet. Records go out in display order and exactly as they came
// in: reading a key never adds it.
class KTComparePicWidget : public QFrame
{
    Q_OBJECT

public:
    static constexpr int MaxPictures = 200;

    explicit KTComparePicWidget(QWidget *parent = nullptr);
    ~KTComparePicWidget() override;

    void addPics(const QList<QJsonObject> &records, bool clearFirst);
    // Appends the records of all tiles, or of the checked ones.
    void getPicObjs(QList<QJsonObject> &out, bool onlyChecked) const;
    // Removes every checked tile and appends its record.
    void takeCheckedPics(QList<QJsonObject> &out);
    // Titles each tile with its position counted from 1.
    void renumberPics();
    void setAllChecked(bool checked);
    // Kind of the tiles made by later addPics calls.
    void setTileKind(int kind) { m_nTileKind = kind; }
    int tileKind() const { return m_nTileKind; }

    // Tiles in display order.
    QList<ktAttendanceFaceImageWidget *> tiles() const { return m_tiles; }
    ktPopMenuWidget *uploadMenu() const { return m_pMenu; }

    // Which key of a compare record holds its picture: "FaceImage" when set,
    // else "Image" unless "Image1" is set, else "Image1" unless "Image" is set;
    // a record with both "Image" and "Image1" but no "FaceImage" falls back to
    // "FaceImage" (an empty picture).
    static QString pictureKey(const QJsonObject &record);

signals:
    void addPicFinish();
    void picSelReq(int state);
    void uploadPicReq(QJsonObject record);
    void updataCurPicStatus(QJsonObject record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeAllTiles();
    void onTileCheckChanged(ktAttendanceFaceImageWidget *tile, int state);
    void onTileClicked(ktAttendanceFaceImageWidget *tile);
    void onUploadChosen();

    KTFlowlayout *m_pLayout = nullptr;
    QList<ktAttendanceFaceImageWidget *> m_tiles;
    QHash<ktAttendanceFaceImageWidget *, QJsonObject> m_records;
    int m_nTileKind = 0;
    ktPopMenuWidget *m_pMenu = nullptr;
    QPointer<ktAttendanceFaceImageWidget> m_pMenuTile;
    bool m_bMenuTileRemembered = false;
};
