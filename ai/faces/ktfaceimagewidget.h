#pragma once

#include "ai/faces/facetile.h"

class QAction;
class ktPopMenuWidget;

// One picture tile of the face pages: a title bar (title, information button,
// check box), the picture and a bottom bar (channel, similarity), painted by
// FaceTile. Its kind decides which of them show:
//   0 and 3 no bottom bar; 1 and 4 everything; 2 no similarity line;
//   5 no check box; 6 no bottom bar, with the move/delete menu (face library).
class KTFaceImageWidget : public FaceTile
{
    Q_OBJECT

public:
    KTFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent = nullptr,
                      bool showInfoButton = false);

    bool hasInfoButton() const { return m_bShowInfoButton; }

    // Elided on the right, with the full text as tooltip, when wider than the
    // title line.
    void setTitleText(const QString &text);
    QString titleText() const;
    bool isTitleElided() const { return m_bTitleElided; }
    // The title line's tooltip: the full title while it is elided.
    QString titleToolTip() const { return m_titleToolTip; }
    void setTitleToolTip(const QString &text) { m_titleToolTip = text; }

    // Enrolled person of a repeat-visitor tile; -1 when none.
    void setPersonId(qint64 personId) { m_nPersonId = personId; }
    qint64 personId() const { return m_nPersonId; }
    // Position number the head-picture list gives its tiles; 0 when unset.
    void setTileNumber(int number) { m_nTileNumber = number; }
    int tileNumber() const { return m_nTileNumber; }

    // The move/delete menu of kind 6, made the first time it is asked for.
    ktPopMenuWidget *menu() const;

    // Makes the tile show another record, as a new tile of its kind would:
    // the picture, empty texts, no id, person id -1, tile number 0, check box
    // unchecked (no check signal) and shown unless the kind hides it, idle and
    // not selected. Lets a grid reuse its tiles from one page to the next.
    void resetFor(const QByteArray &picture);

    // The add tile's picture: the "emap/AddMap" icon rendered and saved as PNG.
    static QByteArray addTilePicture();

public slots:
    void OnInfoClick();

signals:
    void picIsClick(QVariant id);
    void DoubleClicked(QVariant id);
    void SendCurPicStatus(KTFaceImageWidget *FaceWidget, int status);
    void OpenInfo(QVariant id);
    void setFaceInfoDelete();
    void setFaceInfoMoveTo();
    void setFaceInfoEdit();

protected:
    void leftPressed() override;
    void infoClicked() override;
    void rightReleased(QMouseEvent *event) override;
    void checkStateChanged(int state) override;
    QString titleToolTipText() const override { return m_titleToolTip; }
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_bShowInfoButton = false;
    bool m_bTitleElided = false;
    QString m_titleToolTip;
    qint64 m_nPersonId = -1;
    int m_nTileNumber = 0;
    mutable ktPopMenuWidget *m_pMenu = nullptr;
};
