#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;
class SSToolButton;

// A tile: a picture above a bar with a name and edit and delete buttons. The
// tour settings page shows a plan's tasks with it, the map chooser its maps.
class KTCruiseTaskWidget : public QFrame
{
    Q_OBJECT
public:
    // Where a tile's picture comes from: the client's own skin, or a map
    // picture file, which is decoded within the map pictures' bound and at
    // no more than the tile can show (a refused one shows no picture).
    enum class PictureOrigin { Skin, MapFile };

    KTCruiseTaskWidget(const QString &picturePath, bool withBar, QWidget *parent = nullptr,
                       PictureOrigin origin = PictureOrigin::Skin);

    // Shows the picture stretched to the picture area's current size.
    void setPicture(const QString &path);
    // The name in the bar, also the tile's tool tip.
    void setName(const QString &name);
    // scalePicture false: fixes the picture area to size; true: fixes the whole
    // tile to size and stretches the picture to what the bar leaves of it.
    void setTileSize(const QSize &size, bool scalePicture);
    QString name() const;

    // The picture as loaded, before any scaling; null when nothing loaded.
    QPixmap picture() const { return m_picture; }
    QLabel *pictureLabel() const { return m_pLabPic; }
    QFrame *bottomBar() const { return m_pFrameBottom; }
    SSToolButton *modifyButton() const { return m_pBtnModify; }
    SSToolButton *deleteButton() const { return m_pBtnDel; }

signals:
    // true: edit, false: delete.
    void ModifyOrDelReq(bool modify);

private:
    void buildForm();
    // A file path is read as a file; what cannot be opened is tried as a
    // resource or image path. A map file is read as an outside picture.
    QPixmap loadPicture(const QString &path) const;

    QLabel *m_pLabPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QLabel *m_pLabName = nullptr;
    SSToolButton *m_pBtnModify = nullptr;
    SSToolButton *m_pBtnDel = nullptr;
    QPixmap m_picture;
    PictureOrigin m_origin = PictureOrigin::Skin;
};
