#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The small picture view of the face pages: holds one encoded picture (JPEG or
// PNG bytes as a device or a file delivered them) and draws it scaled to the
// whole widget, optionally under a centred play button. The bytes are decoded
// once per setImageData, at the first paint that needs them, and the scaled
// picture is kept until the size or the picture changes, so a page of tiles
// repaints without decoding again.
class KTFacePicWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KTFacePicWidget(QWidget *parent = nullptr);

    // Stores the bytes, forgets the decoded picture and repaints.
    void setImageData(const QByteArray &data);
    QByteArray imageData() const { return m_imageData; }

    // Kept for the owner; never drawn.
    void setText(const QString &text) { m_text = text; }
    QString text() const { return m_text; }

    // The play-button overlay of the face-event player.
    void setShowPlayButton(bool show);
    bool showPlayButton() const { return m_showPlayButton; }

    // Where the 38 x 38 play icon goes in a rectangle: centred.
    static QRect playIconRect(const QRect &area);
    // The fill behind an empty picture with the play button: black in the
    // light-grey theme, else the player's dark blue-grey.
    static QColor emptyPlayerFill(bool lightGreyTheme);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Decodes the bytes (format taken from the data); a null image when they
    // do not decode. Virtual so that tests can count the decodes.
    virtual QImage decodeImage(const QByteArray &data) const;

private:
    const QImage &decodedImage();

    QByteArray m_imageData;
    QString m_text;
    bool m_showPlayButton = false;
    bool m_decoded = false;
    QImage m_image;
    QPixmap m_scaled;
};
