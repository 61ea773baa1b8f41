/*
 * Draws Base64 pictures as selectable tiles and turns mouse gestures and button clicks into
 * requests to the outside. setImages fills three maps with the same name keys: picture data, tile
 * rectangles and selection flags. The first paint after it goes through rebuildTiles, which
 * decodes the pictures, records where their tiles lie and caches the result as one pixmap; later
 * paints copy that cache and add selection frames. The mouse handlers test the recorded
 * rectangles, so nothing can be selected before that first paint. Adding and deleting emit signals
 * and leave the maps alone until setImages is called again.
 */
#include "ai/occupancy/ktsceneimagewidget.h"

#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace SceneImageList {

void notify(int textId, NoticeKind kind)
{
    // Without a Model_MsgHelper instance the message is dropped.
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

QPixmap decode(const QByteArray &base64)
{
    // A null image becomes a null pixmap, which rebuildTiles and mouseDoubleSlot test for before
    // they scale or draw.
    return QPixmap::fromImage(OutsidePicture::decodeBase64(base64, OutsidePicture::DevicePicture));
}

// The file's content re-encoded in the format its extension names, as Base64
// text; empty when the file is no picture or the extension no format.
QString encodeFile(const QString &path)
{
    const QImage image = OutsidePicture::decodeFile(path, OutsidePicture::DevicePicture);
    if (image.isNull())
        return QString();
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path. Cutting the folders
    // off first keeps a dot in a folder name from passing for the extension: "a.b/photo" has none.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // The text after the last dot picks the encoder, whatever format the file really holds: a PNG
    // picture named "x.jpg" is saved as JPEG. A name ending in a dot leaves an empty format,
    // refused below before save is tried.
    const QByteArray format = fileName.mid(dot + 1).toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format.isEmpty() || !image.save(&buffer, format.constData()))
        return QString();
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace SceneImageList

ktSceneImageWidget::ktSceneImageWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    // setupUi has to come first: retranslateUi and the connects below use the widgets it creates.
    setupUi();
    retranslateUi();
    // Replaces the small size from setupUi. It holds MaxPictures tiles: the fourth column ends at
    // 30 + 3 * 220 + 200 = 890 and the fourth row at 50 + 3 * 180 + 150 = 740, which leaves 40
    // pixels for the names under it.
    setFixedSize(920, 780);
    connect(this, &ktSceneImageWidget::mouseDoubleSig, this, &ktSceneImageWidget::mouseDoubleSlot);
    connect(ui.m_btnDelete, &QPushButton::clicked, this, &ktSceneImageWidget::deleteBtnClicked);
    connect(ui.m_btnAdd, &QPushButton::clicked, this, &ktSceneImageWidget::addBtnClicked);
}

ktSceneImageWidget::~ktSceneImageWidget() = default;

void ktSceneImageWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSceneImageWidget"));
    resize(181, 56);
    setWindowTitle(QStringLiteral("Form"));

    ui.verticalLayout = new QVBoxLayout(this);
    ui.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    QMargins margins = ui.verticalLayout->contentsMargins();
    margins.setRight(0);
    ui.verticalLayout->setContentsMargins(margins);

    ui.horizontalLayout = new QHBoxLayout();
    ui.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    QMargins rowMargins = ui.horizontalLayout->contentsMargins();
    rowMargins.setLeft(10);
    rowMargins.setRight(5);
    ui.horizontalLayout->setContentsMargins(rowMargins);
    ui.m_LabHint = new QLabel(this);
    ui.m_LabHint->setObjectName(QStringLiteral("m_LabHint"));
    ui.horizontalLayout->addWidget(ui.m_LabHint);
    ui.horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.horizontalLayout->addItem(ui.horizontalSpacer);
    // Index 1 is the spacer, so it takes the spare width and the two buttons sit at the right
    // edge.
    ui.horizontalLayout->setStretch(1, 1);
    ui.m_btnAdd = new QPushButton(this);
    ui.m_btnAdd->setFixedSize(30, 30);
    ui.horizontalLayout->addWidget(ui.m_btnAdd);
    ui.m_btnDelete = new QPushButton(this);
    ui.m_btnDelete->setFixedSize(30, 30);
    ui.horizontalLayout->addWidget(ui.m_btnDelete);
    ui.verticalLayout->addLayout(ui.horizontalLayout);

    // This spacer takes the height below the button row and so keeps the row at the top. The tiles
    // are painted in that area; they are not child widgets.
    ui.verticalSpacer = new QSpacerItem(20, 514, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui.verticalLayout->addItem(ui.verticalSpacer);
}

void ktSceneImageWidget::retranslateUi()
{
    ui.m_LabHint->setText(LanguageTable::text(1688));
    // The style sheet selects both buttons by this shared name.
    ui.m_btnAdd->setObjectName(QStringLiteral("tablebtn"));
    // With the name shared, findChild can't tell the two buttons apart; use the pointers in ui.
    ui.m_btnDelete->setObjectName(QStringLiteral("tablebtn"));
    ui.m_btnAdd->setText(QString());
    ui.m_btnDelete->setText(QString());
    const QString svg = QStringLiteral("svg");
    ui.m_btnAdd->setIcon(QIcon(skinImagePath(QStringLiteral("Equipmentmanagement/AddDevice"), true, svg)));
    ui.m_btnDelete->setIcon(QIcon(skinImagePath(QStringLiteral("Equipmentmanagement/DeleteDevice"), true, svg)));
}

// Tiles are laid out in steps of 220 by 180, so they are 20 pixels apart across and 30 down, where
// the name goes. Index 5 is column 1, row 1: QRect(250, 230, 200, 150).
QRect ktSceneImageWidget::tileRect(int index)
{
    return QRect(30 + 220 * (index % 4), 50 + 180 * (index / 4), 200, 150);
}

// Takes just the position from tile; the 200 by 150 size is fixed here and has to match tileRect.
// An empty pictureSize gives a null rectangle.
QRect ktSceneImageWidget::pictureRectInTile(const QSize &pictureSize, const QRect &tile)
{
    const int w = pictureSize.width();
    const int h = pictureSize.height();
    const int x = tile.x();
    const int y = tile.y();
    if (w <= 0 || h <= 0)
        return QRect();
    if (w <= 200 && h <= 150)
        return QRect(x + (200 - w) / 2, y + (150 - h) / 2, w, h);
    // Height is the tighter side when it overshoots by the larger factor: 300 x 600 gives 1.5
    // against 4, so the height becomes 150, the width 300 * 150 / 600 = 75 and the left margin 62.
    // For 400 x 200 the factors are 2 and 1.33, so the lines below make it 200 x 100, 25 pixels
    // down.
    if (h > 150 && (w <= 200 || float(w) / 200.0f < float(h) / 150.0f)) {
        const int newWidth = qRound(double(w) * 150.0 / double(h));
        return QRect(x + (200 - newWidth) / 2, y, newWidth, 150);
    }
    const int newHeight = qRound(double(h) * 200.0 / double(w));
    return QRect(x, y + (150 - newHeight) / 2, 200, newHeight);
}

void ktSceneImageWidget::setImages(QMap<QString, QByteArray> map)
{
    // A new list doesn't change the widget's size, so without this flag paintEvent would go on
    // showing the old cache.
    needsRedraw = true;
    images = map;
    tileRects.clear();
    selection.clear();
    for (auto it = images.constBegin(); it != images.constEnd(); ++it) {
        // A null rectangle intersects nothing, so a click that comes before the next paint selects
        // no tile.
        tileRects.insert(it.key(), QRect());
        selection.insert(it.key(), false);
    }
    update();
}

QStringList ktSceneImageWidget::selectedNames() const
{
    QStringList names;
    // QMap iterates in key order, which makes the result ascending without a sort.
    for (auto it = selection.constBegin(); it != selection.constEnd(); ++it) {
        if (it.value())
            names.append(it.key());
    }
    return names;
}

void ktSceneImageWidget::addBtnClicked()
{
    // Checked before the file dialog opens: 15 pictures let one more in, 16 don't.
    if (images.size() >= MaxPictures) {
        SceneImageList::notify(1419, NoticeKind::Failure);
        return;
    }
    QString path;
    if (m_chooseFile) {
        path = m_chooseFile(this);
    } else {
        path = QFileDialog::getOpenFileName(this, LanguageTable::text(1687), QCoreApplication::applicationDirPath(),
                                            QStringLiteral("(*.jpg *.png *.bmp)"));
    }
    if (path.isEmpty())
        return;
    // Tests the file on disk before it is decoded; exactly 2097152 bytes still pass.
    if (QFileInfo(path).size() > MaxFileBytes) {
        SceneImageList::notify(1690, NoticeKind::Failure);
        return;
    }
    const QString data = SceneImageList::encodeFile(path);
    if (data.isEmpty())
        return;
    // The picture isn't put into images here; it shows up once setImages delivers a list that
    // holds it.
    emit addImage(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), data, this);
}

void ktSceneImageWidget::deleteBtnClicked()
{
    // The names stay listed and selected after the request, until setImages replaces the maps.
    const QStringList names = selectedNames();
    if (!names.isEmpty())
        emit deleteImage(names, this);
}

void ktSceneImageWidget::selectByRect(bool toggle)
{
    // normalized() turns a drag up or to the left into a proper rectangle. After a plain click
    // both points are equal, which gives a rectangle of one pixel, enough to hit the tile under
    // it.
    const QRect area = QRect(pressPoint, currentPoint).normalized();
    for (auto it = tileRects.constBegin(); it != tileRects.constEnd(); ++it) {
        const bool touched = area.intersects(it.value());
        if (toggle) {
            if (touched)
                selection[it.key()] = !selection.value(it.key());
        } else {
            // Assigning the result also clears tiles the rectangle no longer touches, so a
            // shrinking drag gives them up.
            selection[it.key()] = touched;
        }
    }
}

void ktSceneImageWidget::mousePressEvent(QMouseEvent *event)
{
    pressPoint = event->pos();
    currentPoint = event->pos();
    // With Ctrl the flip happens here, once per press. The move and release handlers skip
    // selectByRect while Ctrl is down, since their selectByRect(false) would replace the selection
    // built up so far.
    selectByRect(event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
    update();
}

void ktSceneImageWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Measured from the last accepted point, not the previous event, so slow drags still add up:
    // from x = 100 a move to 108 is ignored, one to 112 is taken.
    const QPoint delta = event->pos() - currentPoint;
    if (qAbs(delta.x()) <= 10 && qAbs(delta.y()) <= 10)
        return;
    currentPoint = event->pos();
    if (!event->modifiers().testFlag(Qt::ControlModifier))
        selectByRect(false);
    event->accept();
    update();
}

void ktSceneImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Takes the end point even when it lies within the 10 pixels the move handler ignores.
    currentPoint = event->pos();
    if (!event->modifiers().testFlag(Qt::ControlModifier))
        selectByRect(false);
    event->accept();
    update();
}

void ktSceneImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so the press point must be set here; the
    // release that follows would otherwise span from an old one. Ctrl is not looked at: just the
    // tile under the pointer stays selected, and that is the one previewed.
    pressPoint = event->pos();
    currentPoint = event->pos();
    selectByRect(false);
    update();
    emit mouseDoubleSig();
}

void ktSceneImageWidget::mouseDoubleSlot()
{
    const QStringList names = selectedNames();
    if (names.isEmpty())
        return;
    const QString name = names.first();
    auto *label = new QLabel();
    label->setFixedSize(700, 500);
    label->setAlignment(Qt::AlignCenter);
    const QPixmap picture = SceneImageList::decode(images.value(name));
    // Fits the picture into 700 x 500 in both directions: 100 x 100 grows to 500 x 500. One that
    // doesn't decode leaves the label blank.
    if (!picture.isNull())
        label->setPixmap(picture.scaled(QSize(700, 500), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (m_runDialog) {
        runDialogContent(m_runDialog, label, name);
        return;
    }
    // Modal, but shown from the event loop: no nested loop holds the page
    // (and the window that may delete it) while the picture is open.
    auto *frame = new Dialog_Base(label, name, nullptr, true, 0);
    frame->setWindowModality(Qt::ApplicationModal);
    // No pointer to the frame is kept here, so closing it has to free it.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    frame->activateWindow();
    frame->raise();
}

void ktSceneImageWidget::rebuildTiles()
{
    QPixmap pixmap(size());
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().brush(QPalette::Current, QPalette::Window));
    // A new QPixmap has undefined content, so the whole area is covered with the window background
    // first.
    painter.drawRect(pixmap.rect());
    // The background needed no outline, but text drawn with Qt::NoPen would not show, so a default
    // pen is set again.
    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
    int index = 0;
    // index follows the key order of images, so a picture's place depends on its name and shifts
    // when an earlier name is added or removed.
    for (auto it = images.constBegin(); it != images.constEnd(); ++it, ++index) {
        const QRect tile = tileRect(index);
        const QPixmap picture = SceneImageList::decode(it.value());
        // A picture that does not decode leaves its tile empty; its name
        // still says which one it is.
        if (!picture.isNull()) {
            const QRect target = pictureRectInTile(picture.size(), tile);
            if (target.size() == picture.size())
                painter.drawPixmap(target.topLeft(), picture);
            else
                painter.drawPixmap(target.topLeft(), picture.scaled(target.size(), Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation));
        }
        // Set even for a picture that didn't decode, so its tile can still be selected and
        // deleted.
        tileRects[it.key()] = tile;
        const QRect bounds = painter.fontMetrics().boundingRect(it.key());
        const int bw = bounds.width();
        const int bh = bounds.height();
        // A name up to 200 pixels wide is centred (80 wide starts 60 in); a wider one starts at
        // the tile's left edge and runs on past it. drawText takes the baseline, hence the text
        // height in the y value.
        const int textX = bw <= 200 ? tile.x() + (200 - bw) / 2 : tile.x();
        painter.drawText(QPoint(textX, tile.y() + 152 + bh), it.key());
    }
    // Ended before the assignment: Qt makes a deep copy of a pixmap that still has an active
    // painter.
    painter.end();
    tilesPixmap = pixmap;
}

void ktSceneImageWidget::paintEvent(QPaintEvent *event)
{
    Widget_DialogBase::paintEvent(event);
    QPixmap shown;
    // The tile pictures are decoded on this branch alone, so clicks and drags repaint from the
    // cache. Right after setImages nothing is selected, so there are no frames to draw.
    if (needsRedraw || tilesPixmap.size() != size()) {
        needsRedraw = false;
        rebuildTiles();
        shown = tilesPixmap;
    } else {
        // Frames go on a copy, so the cache never holds them.
        shown = tilesPixmap.copy();
        QPainter frames(&shown);
        frames.setRenderHint(QPainter::SmoothPixmapTransform);
        frames.setPen(QPen(QColor(255, 85, 0, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        frames.setBrush(Qt::NoBrush);
        for (auto it = selection.constBegin(); it != selection.constEnd(); ++it) {
            if (!it.value())
                continue;
            const QRect tile = tileRects.value(it.key());
            // The frame runs one pixel outside the tile: 202 by 152 for a tile of 200 by 150.
            if (!tile.isNull())
                frames.drawRect(tile.x() - 1, tile.y() - 1, tile.width() + 2, tile.height() + 2);
        }
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown);
}
