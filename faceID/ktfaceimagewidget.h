#pragma once

#include <QByteArray>
#include <QFrame>
#include <QVariant>

class KTFacePicWidget;
class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class SSToolButton;
class ktPopMenuWidget;

// One picture tile of the face pages: a title bar (title, information button,
// check box), the picture and a bottom bar (channel, similarity). Its kind
// decides which of them show:
//   0 and 3 no bottom bar; 1 and 4 everything; 2 no similarity line;
//   5 no check box; 6 no bottom bar, with the move/delete menu (face library).
// Hover, press, selection and upload state are dynamic properties that the
// application style sheet colours.
class KTFaceImageWidget : public QFrame
{
    Q_OBJECT

public:
    KTFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent = nullptr,
                      bool showInfoButton = false);

    int kind() const { return m_nKind; }
    bool hasInfoButton() const { return m_bShowInfoButton; }
    QByteArray picture() const { return m_picture; }

    // Elided on the right, with the full text as tooltip, when wider than the
    // title line.
    void setTitleText(const QString &text);
    QString titleText() const;
    bool isTitleElided() const { return m_bTitleElided; }

    void setChannelText(const QString &text);
    void setSimilarityText(const QString &text);

    void setChecked(bool checked);
    bool isChecked() const;
    void setCheckBoxVisible(bool visible);

    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }

    // Identity of the shown record, set by the grid.
    void setId(const QVariant &id) { m_id = id; }
    QVariant id() const { return m_id; }
    // Enrolled person of a repeat-visitor tile; -1 when none.
    void setPersonId(qint64 personId) { m_nPersonId = personId; }
    qint64 personId() const { return m_nPersonId; }
    // Position number the head-picture list gives its tiles; 0 when unset.
    void setTileNumber(int number) { m_nTileNumber = number; }
    int tileNumber() const { return m_nTileNumber; }

    ktPopMenuWidget *menu() const { return m_pMenu; }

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
    void sendChkStatus(int state);
    void SendCurPicStatus(KTFaceImageWidget *FaceWidget, int status);
    void LeftbtnClicked();
    void OpenInfo(QVariant id);
    void setFaceInfoDelete();
    void setFaceInfoMoveTo();
    void setFaceInfoEdit();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildForm();
    void hideItemsOfKind();

    QVariant m_id;
    int m_nKind = 0;
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *m_pFrameTitle = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *m_pLabTime = nullptr;
    SSToolButton *m_pBtnInfo = nullptr;
    QCheckBox *m_pChkSel = nullptr;
    KTFacePicWidget *m_pWidgetPic = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *m_pLabCh = nullptr;
    QLabel *m_pLabSimilarity = nullptr;
    bool m_bPressLatch = false;
    bool m_bSelected = false;
    bool m_bShowInfoButton = false;
    bool m_bTitleElided = false;
    qint64 m_nPersonId = -1;
    int m_nTileNumber = 0;
    QByteArray m_picture;
    ktPopMenuWidget *m_pMenu = nullptr;
    QAction *m_pActMove = nullptr;
    QAction *m_pActDelete = nullptr;
};
