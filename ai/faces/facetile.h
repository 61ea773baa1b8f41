#pragma once

#include <QByteArray>
#include <QFont>
#include <QFrame>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QVariant>

// The common form of the face pages' picture tiles: a title bar (title,
// information button, check box), the picture and a bottom bar (channel,
// similarity), framed. One widget that paints all of it with the colours of
// FaceTileLook and hit-tests its check box and information button itself, so
// a page of tiles costs one widget per tile and a hover or a press repaints
// at most, never re-styles.
//
// The look lives in the properties "upload", "hover", "selected" and
// "pressed"; the frame shows the selected colour exactly when the tile is
// selected, and the title bar is red while "upload" is false.
//
// The picture bytes are decoded and scaled to the picture area once per
// picture and kept. The decoding starts on a worker thread when the picture
// is set, so a page of new tiles decodes in parallel while the grid places
// them; the first paint takes the result (waiting for it if needed). While
// many decodings are queued already (a fill of thousands of records), a tile
// leaves its picture to its first paint, so tiles never shown cost nothing.
class FaceTile : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool upload READ isUploadLook WRITE setUploadLook)
    Q_PROPERTY(bool hover READ isHoverLook WRITE setHoverLook)
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
    Q_PROPERTY(bool pressed READ isPressedLook WRITE setPressedLook)

public:
    // Sizes of one tile class.
    struct Form
    {
        int width = 0;
        int titleHeight = 0;      // above a bottom bar
        int titleHeightAlone = 0; // when the kind has no bottom bar
        QSize picture;
        int bottomHeight = 0;
        int boxSize = 16;         // the check box with its edge
    };

    int kind() const { return m_nKind; }
    QByteArray picture() const { return m_picture; }

    void setId(const QVariant &id) { m_id = id; }
    QVariant id() const { return m_id; }

    // The check box; a change emits sendChkStatus with 0 or 2.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setCheckBoxVisible(bool visible);
    bool isCheckBoxShown() const { return m_checkBoxShown; }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // The texts as drawn: the title line (possibly elided), the bottom lines.
    QString shownTitleText() const { return m_shownTitle.text(); }
    QString channelText() const { return m_channel.text(); }
    QString similarityText() const { return m_similarity.text(); }
    void setChannelText(const QString &text);
    void setSimilarityText(const QString &text);

    bool isInfoButtonShown() const { return m_infoButtonShown; }
    bool isBottomBarShown() const { return m_bottomBarShown; }
    bool isChannelShown() const { return m_bottomBarShown; }
    bool isSimilarityShown() const { return m_bottomBarShown && m_similarityShown; }

    // Where the parts are drawn, in the tile's coordinates.
    QRect titleBarRect() const;
    QRect titleTextRect() const;
    QRect infoButtonRect() const;
    QRect checkBoxRect() const;
    QRect pictureRect() const;
    QRect bottomBarRect() const;
    QRect channelRect() const;
    QRect similarityRect() const;
    // The font of every text on the tile.
    QFont textFont() const;

    bool isUploadLook() const { return m_upload; }
    void setUploadLook(bool on);
    bool isHoverLook() const { return m_hover; }
    void setHoverLook(bool on) { m_hover = on; }
    bool isPressedLook() const { return m_pressed; }
    void setPressedLook(bool on) { m_pressed = on; }

    // Frame, bars and picture, by what the kind shows.
    QSize sizeHint() const override;

signals:
    void sendChkStatus(int state);
    void LeftbtnClicked();

protected:
    FaceTile(const Form &form, const QByteArray &picture, int kind, QWidget *parent);

    void setInfoButtonShown(bool shown);

    // Another picture: forgets the decoded one and repaints.
    void setPicture(const QByteArray &picture);
    void setShownTitle(const QString &text);
    // Back to a new tile's state: no texts, no id, unchecked (no signal) and
    // the check box shown unless the kind hides it, idle.
    void resetTile(const QByteArray &picture);

    // A left press outside the check box and the information button, before
    // the tile takes the pressed look.
    virtual void leftPressed() {}
    virtual void infoClicked() {}
    virtual void rightReleased(QMouseEvent *) {}
    // After sendChkStatus, for a subclass's own check signal.
    virtual void checkStateChanged(int) {}
    // The text of the title's tooltip over the title line; none when empty.
    virtual QString titleToolTipText() const { return QString(); }
    // Whether a left press or double click at pos belongs to the check box
    // or the information button rather than to the tile.
    bool isOnButton(const QPoint &pos) const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Button { None, CheckBox, Info };
    void startDecoding();
    Button buttonAt(const QPoint &pos) const;
    const QPixmap &scaledPicture();
    void drawTextIn(QPainter &painter, QStaticText &text, const QRect &area, Qt::Alignment align) const;

    Form m_form;
    int m_nKind = 0;
    QVariant m_id;
    QByteArray m_picture;
    bool m_decoded = false;
    QFuture<QImage> m_decoding;
    bool m_decodingStarted = false;
    QPixmap m_scaled;
    // Laid out once per text, drawn on every paint.
    QStaticText m_shownTitle;
    QStaticText m_channel;
    QStaticText m_similarity;
    bool m_checked = false;
    bool m_checkBoxShown = true;
    bool m_bottomBarShown = true;
    bool m_similarityShown = true;
    bool m_infoButtonShown = false;
    bool m_selected = false;
    bool m_upload = true;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_pressLatch = false;
    Button m_buttonDown = Button::None;
};
