#pragma once

#include <QByteArray>
#include <QFrame>

class KTFacePicWidget;
class QHBoxLayout;
class QVBoxLayout;
class SSToolButton;

// One picture tile of the extra-picture strip: the picture with a small
// delete button in its top-right corner. The "hover" and "pressed" dynamic
// properties follow the pointer ("selected" is the owner's) and the style
// sheet draws them as border colours. A left press on a clickable tile
// reports the tile's id.
class KTRepeatVisitorsFaceImage : public QFrame
{
    Q_OBJECT

public:
    explicit KTRepeatVisitorsFaceImage(const QByteArray &picture, QWidget *parent = nullptr);
    ~KTRepeatVisitorsFaceImage() override;

    void setDelBtnVisible(bool visible);
    bool isDelBtnVisible() const;

    SSToolButton *deleteButton() const { return m_pBtnDel; }
    KTFacePicWidget *picture() const { return m_FacePic; }

    // Set by the owner right after construction.
    bool m_clickable = true;
    qint64 m_picId = 0;

public slots:
    void OnDelBtnClick();

signals:
    void DelPicReq(KTRepeatVisitorsFaceImage *pic);
    void RepeatPicIsClick(qint64 id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setLook(const char *property, bool on);

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    SSToolButton *m_pBtnDel = nullptr;
    KTFacePicWidget *m_FacePic = nullptr;
};
