#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QPainter;
class QPixmap;

// The paint surface of a live cell. While a player draws into it (native
// painting) the widget paints nothing of its own; otherwise it shows the dark
// cell background, where the brand has one its logo, and the cell's caption:
// the channel's state picture, name, state word and a line of detail. Qt's paint engine
// stays in place throughout: the player paints its frames through Qt on the
// GUI thread, and grabs of the cell must show them.
class VideoScreen : public QWidget
{
public:
    // What the surface says about its channel while it shows no picture.
    struct Caption
    {
        // The channel's name; an empty title draws no caption.
        QString title;
        // The state word, empty for none.
        QString state;
        // 0 plain, 1 warning, 2 fault: the colour of the state word.
        int tone = 0;
        // A line under the state word ("Not updated since 10:42:13"), empty
        // for none; the first to go where the cell is too small.
        QString detail;
        // The channel's state picture, as the device tree shows it.
        QIcon picture;

        bool operator==(const Caption &other) const
        {
            return title == other.title && state == other.state && tone == other.tone && detail == other.detail
                   && picture.cacheKey() == other.picture.cacheKey();
        }
        bool operator!=(const Caption &other) const { return !(*this == other); }
    };

    explicit VideoScreen(QWidget *parent = nullptr);
    ~VideoScreen() override;

    // The player owns the picture from now on.
    void setNativePaint();
    // Hides the logo at once (so it does not linger under the first frames),
    // then hands the picture to the player.
    void prepareForStream();
    // Back to the cell's own background and logo.
    void clearSurface();
    // Takes the brand logo drawn over an idle surface.
    void setLogo(const QPixmap &logo);

    // Repaints only when the caption changed.
    void setCaption(const Caption &caption);
    const Caption &caption() const { return m_caption; }

    bool isNativePaint() const { return m_nativePaint; }
    bool isLogoHidden() const { return m_logoHidden; }
    bool hasLogo() const { return m_hasLogo; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintCaption(QPainter &painter) const;

    Caption m_caption;
    bool m_nativePaint = false;
    bool m_logoHidden = false;
    bool m_hasLogo = false;
    QPixmap *m_logo = nullptr;
};
