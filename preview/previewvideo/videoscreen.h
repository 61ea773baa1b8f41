#pragma once

#include <QWidget>

class QPixmap;

// The paint surface of a live cell. While a player draws into it (native
// painting) the widget paints nothing of its own; otherwise it shows the dark
// cell background and, where the brand has one, its logo. Qt's paint engine
// stays in place throughout: the player paints its frames through Qt on the
// GUI thread, and grabs of the cell must show them.
class VideoScreen : public QWidget
{
public:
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

    bool isNativePaint() const { return m_nativePaint; }
    bool isLogoHidden() const { return m_logoHidden; }
    bool hasLogo() const { return m_hasLogo; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_nativePaint = false;
    bool m_logoHidden = false;
    bool m_hasLogo = false;
    QPixmap *m_logo = nullptr;
};
