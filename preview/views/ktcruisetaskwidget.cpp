/*
 * Builds a picture tile with an optional name bar and turns its two buttons into one signal with a
 * flag. The picture is kept unscaled in m_picture, and setPicture and setTileSize scale from that
 * copy, so repeated resizing does not add up losses. The constructor shows it unscaled until one
 * of them is called.
 */
#include "preview/views/ktcruisetaskwidget.h"

#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The side a map tile's picture is decoded at when the picture is larger.
constexpr int MapTilePictureSide = 512;

} // namespace

KTCruiseTaskWidget::KTCruiseTaskWidget(const QString &picturePath, bool withBar, QWidget *parent,
                                       PictureOrigin origin)
    : QFrame(parent)
    , m_origin(origin)
{
    // The form comes first because the lines below use its label, bar and buttons. loadPicture
    // also reads m_origin, which the initialiser list has already set.
    buildForm();

    m_picture = loadPicture(picturePath);
    m_pLabPic->setPixmap(m_picture);

    if (!withBar)
        m_pFrameBottom->hide();

    m_pBtnModify->setStateImage(skinImagePath(QStringLiteral("Equipmentmanagement/Edit"), true,
                                              QStringLiteral("svg")),
                                3, 20, 6, 0);
    m_pBtnDel->setStateImage(skinImagePath(QStringLiteral("Equipmentmanagement/delete"), true,
                                           QStringLiteral("svg")),
                             3, 20, 6, 0);

    connect(m_pBtnModify, &QToolButton::clicked, this, [this] { emit ModifyOrDelReq(true); });
    connect(m_pBtnDel, &QToolButton::clicked, this, [this] { emit ModifyOrDelReq(false); });
}

// With no margins or spacing, the picture area and the bar share the whole tile; the bar asks for
// at least 35 of its height.
void KTCruiseTaskWidget::buildForm()
{
    setObjectName(QStringLiteral("KTCruiseTaskWidget"));
    resize(165, 127);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pLabPic = new QLabel(this);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLabPic->setMinimumSize(0, 0);
    m_pLabPic->setStyleSheet(QString());
    layout->addWidget(m_pLabPic);

    m_pFrameBottom = new QFrame(this);
    m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    m_pFrameBottom->setMinimumHeight(35);
    m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
    m_pFrameBottom->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pFrameBottom);
    bar->setContentsMargins(8, 0, 6, 0);

    m_pLabName = new QLabel(m_pFrameBottom);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    bar->addWidget(m_pLabName);

    m_pBtnModify = new SSToolButton(m_pFrameBottom);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pBtnModify->setIconSize(QSize(20, 20));
    bar->addWidget(m_pBtnModify);

    m_pBtnDel = new SSToolButton(m_pFrameBottom);
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    m_pBtnDel->setIconSize(QSize(20, 20));
    bar->addWidget(m_pBtnDel);

    layout->addWidget(m_pFrameBottom);
}

// An empty path gives a null pixmap.
QPixmap KTCruiseTaskWidget::loadPicture(const QString &path) const
{
    QPixmap pixmap;
    if (path.isEmpty())
        return pixmap;
    if (m_origin == PictureOrigin::MapFile) {
        // Tiles are small: a large plan is kept at about twice a chooser
        // tile's size, not at full size for each tile.
        return QPixmap::fromImage(
            OutsidePicture::decodeFile(path, OutsidePicture::MapPicture, QSize(MapTilePictureSide, MapTilePictureSide)));
    }
    QFile file(path);
    // The fallback is only for a path that cannot be opened. A file that opens but does not decode
    // leaves the pixmap null.
    if (file.open(QIODevice::ReadOnly))
        pixmap.loadFromData(file.readAll());
    else
        pixmap.load(path);
    return pixmap;
}

void KTCruiseTaskWidget::setPicture(const QString &path)
{
    m_picture = loadPicture(path);
    // A null pixmap cannot be scaled, so it is set as it is, which clears the old picture.
    if (m_picture.isNull()) {
        m_pLabPic->setPixmap(m_picture);
        return;
    }
    m_pLabPic->setPixmap(
        m_picture.scaled(m_pLabPic->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// The label is the only place the name is kept; name() reads it back from there.
void KTCruiseTaskWidget::setName(const QString &name)
{
    m_pLabName->setText(name);
    setToolTip(name);
}

void KTCruiseTaskWidget::setTileSize(const QSize &size, bool scalePicture)
{
    if (!scalePicture) {
        // Only the picture area is fixed; the pixmap is not rescaled and the layout works out the
        // tile's own size.
        m_pLabPic->setFixedSize(size);
        return;
    }
    // The tile's size is fixed even when there is no picture to stretch.
    setFixedSize(size);
    if (m_picture.isNull())
        return;
    // A tile without bar gives the picture all of its height.
    const int barHeight = m_pFrameBottom->isHidden() ? 0 : m_pFrameBottom->height();
    // For a tile of 165 by 127, a bar 35 high leaves 165 by 92 for the picture; with the bar
    // hidden it gets 165 by 127. isHidden() is used because isVisible() would also be false for a
    // bar whose tile has not been shown yet.
    const QSize pictureSize(size.width(), size.height() - barHeight);
    m_pLabPic->setPixmap(
        m_picture.scaled(pictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QString KTCruiseTaskWidget::name() const
{
    return m_pLabName->text();
}
