#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPointF;
class QSize;
class QSizeF;

// The eight directions and the centre of the PTZ disc. A code is also the
// sprite tile that shows its pressed look; tile 0 is the normal look.
enum PtzDiscZone {
    PtzDiscNone = 0,
    PtzDiscUp = 1,
    PtzDiscUpRight = 2,
    PtzDiscRight = 3,
    PtzDiscDownRight = 4,
    PtzDiscCentre = 5,
    PtzDiscDown = 6,
    PtzDiscDownLeft = 7,
    PtzDiscLeft = 8,
    PtzDiscUpLeft = 9
};

// The zone under a point of a disc of that size: the centre within 20 pixels
// (on the 144-pixel disc), a direction in the ring of 47 to 72 pixels, else
// none. The dead ring keeps a hesitant click between centre and arrows from
// turning the camera.
int ptzDiscZone(const QPointF &point, const QSizeF &discSize);

// The command text the device takes for a zone; empty for none.
QString ptzDiscCommand(int zone);

// The border-image insets (top, right, bottom, left) of each square tile of a
// sprite, row by row.
QStringList ptzDiscTileSlices(const QSize &spriteSize, int tileSize);

// The PTZ direction disc: shows its sprite's tile for the pressed zone and
// reports presses and releases. A direction pressed is always stopped by the
// release that follows, wherever the pointer is then, so a camera never keeps
// turning after the button is let go.
class PTZPushButton : public QWidget
{
    Q_OBJECT
public:
    explicit PTZPushButton(QWidget *parent = nullptr);

    void setSpriteImage(const QString &path, int tileSize);

    QString spritePath() const { return m_spritePath; }
    int shownTile() const { return m_shownTile; }

    // Shared by every disc of the process: the centre toggles between its two
    // actions on the device, and every disc signal moves it on.
    static bool s_centreFlag;

signals:
    void posPtzCurise(int code, bool flag, const QString &command);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void handleDiscMouse(const QPoint &pos, bool pressed);
    void showTile(int tile);
    void sendDisc(int code, bool flag);

    QString m_spritePath;
    QStringList m_tileSlices;
    int m_shownTile = 0;
    int m_heldZone = PtzDiscNone;
};
