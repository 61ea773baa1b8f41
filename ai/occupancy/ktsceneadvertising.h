#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QPixmap;
class QSize;
class QSpacerItem;
class QTimer;
class QVBoxLayout;
struct displayNumbar;

// The live page's full-screen advertising view: the device's advertising
// pictures rotate on the left, the counters of one channel or group stand on
// the right in large type, green while places are free and red when none are
// left. Escape or a right click asks the owner to leave full screen.
class ktSceneAdvertising : public QWidget
{
    Q_OBJECT

public:
    explicit ktSceneAdvertising(QWidget *parent = nullptr);
    ~ktSceneAdvertising() override;

    // The look of the counter column for one record.
    struct CounterLook
    {
        enum Colour { Unchanged = 0, Green = 1, Red = 2 };
        Colour colour = Unchanged;
        // Skin picture name of the icon; empty when the icon stays.
        QString icon;
        // UI text id of the prompt; 0 when the prompt stays.
        int prompt = 0;
    };
    // The colour rule: nothing entered is green with the vehicle icon; a
    // person or vehicle count is red once no place is left; any other kind
    // keeps the look.
    static CounterLook counterLook(const displayNumbar &record);
    // Where a picture of imageSize goes in an area of areaSize: stretched over
    // it, or with its aspect kept, filling the width of a wide picture when
    // that fits in the height and the height otherwise. Null for a picture
    // without size.
    static QRect pictureRect(const QSize &areaSize, const QSize &imageSize, bool keepAspect);

    // The texts of the live page's own counter panel, shown as they are.
    void setCountTexts(QString entered, QString exited, QString stay, QString available, QString title);
    void setIcon(const QPixmap &icon);
    // Shows the record's counts and applies the colour rule.
    void setCounters(const displayNumbar &record);
    // Null is ignored.
    void setCounters(const displayNumbar *record);
    // keep: pictures keep their aspect; seconds: the rotation period.
    void setRotation(bool keep, int seconds);
    // Picture name to the picture file in Base64 text; the view on screen
    // changes only at the next rotation step.
    void setImages(QMap<QString, QByteArray> images);
    // On: starts at the first picture (by name) that decodes and rotates at
    // the period; nothing without a period or pictures. Off: stops and keeps
    // the picture on view.
    void startRotation(bool on);

    // Length of one "second" of the rotation period in milliseconds (1000);
    // tests shorten it. Applies to later setRotation calls.
    static void setSecondLength(int ms);

    bool keepsAspect() const { return keepAspect; }
    int rotationInterval() const { return intervalMs; }
    bool isRotating() const;
    // Name of the picture on view; empty when none.
    QString currentImageName() const { return shownName; }
    QByteArray currentImageData() const { return currentImage; }
    QMap<QString, QByteArray> imageMap() const { return images; }

public slots:
    // The rotation step: the next picture by name that decodes, after the
    // last one the first again.
    void setNextImage();

signals:
    void exitFullScreen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Ui
    {
        QGridLayout *gridLayout = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QWidget *m_pWidImage = nullptr;
        QLabel *m_pLabCh_2 = nullptr;
        QWidget *widget_2 = nullptr;
        QHBoxLayout *horizontalLayout_5 = nullptr;
        QVBoxLayout *verticalLayout_4 = nullptr;
        QVBoxLayout *verticalLayout_2 = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QSpacerItem *horizontalSpacer = nullptr;
        QLabel *label_2 = nullptr;
        QSpacerItem *horizontalSpacer_2 = nullptr;
        QLabel *m_pLabPlease_2 = nullptr;
        QLabel *m_pIntAvailable_2 = nullptr;
        QLabel *m_pLabAvailable_2 = nullptr;
        QLabel *m_pIntStay_2 = nullptr;
        QLabel *m_pLabStay_2 = nullptr;
        QLabel *m_pIntEnter_2 = nullptr;
        QLabel *m_pLabEnter_2 = nullptr;
        QLabel *m_pIntExit_2 = nullptr;
        QLabel *m_pLabExit_2 = nullptr;
        QSpacerItem *verticalSpacer = nullptr;
    };

    void setupUi();
    void retranslateUi();
    // Puts the entry at index from, or the next one after it that decodes
    // (wrapping round once), on view; false when none decodes.
    bool showFrom(int from);

    Ui ui;
    QTimer *rotationTimer = nullptr;
    int intervalMs = 0;
    bool keepAspect = false;
    QByteArray currentImage;
    QMap<QString, QByteArray> images;
    // The entry on view, by name: entries are found again by name because
    // the map may be replaced while a picture stays on view.
    QString position;
    bool hasPosition = false;
    QString shownName;
    // The picture on view, decoded once when it comes on view.
    QImage currentDecoded;
};
