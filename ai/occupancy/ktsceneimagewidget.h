#pragma once

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QByteArray>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The picture list of the scene set-up page: the device's advertising
// pictures as tiles four to a row, selected with the mouse, added from a file
// and deleted. It never talks to the device itself: it asks through addImage
// and deleteImage, and the occupancy window answers with setImages once the
// device has the new list.
class ktSceneImageWidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktSceneImageWidget(QWidget *parent = nullptr);
    ~ktSceneImageWidget() override;

    // The device keeps at most this many pictures, each file at most this big.
    static constexpr int MaxPictures = 16;
    static constexpr qint64 MaxFileBytes = 2097152;

    // The tile of the picture at index (in name order).
    static QRect tileRect(int index);
    // Where a picture of pictureSize is drawn in its tile: natural size when
    // it fits, else scaled down along its tighter side, centred.
    static QRect pictureRectInTile(const QSize &pictureSize, const QRect &tile);

    // Picture name to the picture file in Base64 text; clears the selection.
    void setImages(QMap<QString, QByteArray> images);
    QMap<QString, QByteArray> imageMap() const { return images; }
    // The selected names in ascending order.
    QStringList selectedNames() const;
    // The tile of a painted picture; null before its first paint.
    QRect paintedTileRect(const QString &name) const { return tileRects.value(name); }

    // Returns the file the operator picked, empty when none; tests answer in
    // place of the file dialog.
    using FileChooser = std::function<QString(QWidget *parent)>;
    void setFileChooser(const FileChooser &chooser) { m_chooseFile = chooser; }
    // Runs the preview dialog; tests answer in place of it.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

public slots:
    // Previews the first selected picture.
    void mouseDoubleSlot();
    void deleteBtnClicked();
    void addBtnClicked();

signals:
    // A picture to add: file name with extension, its content in Base64
    // text, and this page (the window anchors its wait dialog on it).
    void addImage(QString name, QString data, QWidget *page);
    // The selected names in ascending order, and this page.
    void deleteImage(QStringList names, QWidget *page);
    void mouseDoubleSig();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Ui
    {
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *m_LabHint = nullptr;
        QSpacerItem *horizontalSpacer = nullptr;
        QPushButton *m_btnAdd = nullptr;
        QPushButton *m_btnDelete = nullptr;
        QSpacerItem *verticalSpacer = nullptr;
    };

    void setupUi();
    void retranslateUi();
    // Selects the tiles the rectangle from pressPoint to currentPoint
    // touches; with toggle they flip instead and the others stay.
    void selectByRect(bool toggle);
    void rebuildTiles();

    Ui ui;
    QPoint pressPoint;
    QPoint currentPoint;
    QPixmap tilesPixmap;
    bool needsRedraw = true;
    QMap<QString, bool> selection;
    QMap<QString, QRect> tileRects;
    QMap<QString, QByteArray> images;
    FileChooser m_chooseFile;
    DialogRunner m_runDialog;
};
