#pragma once

#include <QFrame>

class QLabel;
class SSToolButton;

// A tile: a picture above a bar with a name and edit and delete buttons.
class KTCruiseTaskWidget : public QFrame
{
    Q_OBJECT
public:
    KTCruiseTaskWidget(const QString &picturePath, bool withBar, QWidget *parent = nullptr);

    void setPicture(const QString &path);
    void setName(const QString &name);
    void setTileSize(const QSize &size, bool scalePicture);
    QString name() const;

signals:
    // true: edit, false: delete.
    void ModifyOrDelReq(bool modify);

private:
    QLabel *m_pLabPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QLabel *m_pLabName = nullptr;
    SSToolButton *m_pBtnModify = nullptr;
    SSToolButton *m_pBtnDel = nullptr;
    QPixmap *m_picture = nullptr;
};
