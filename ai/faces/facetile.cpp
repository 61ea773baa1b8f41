#include "ai/faces/facetile.h"

#include "ai/faces/facetilelook.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QThread>
#include <QThreadPool>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

// Inner margins of the bars and the gap between the title and its buttons.
constexpr int kTileBarMargin = 3;
constexpr int kTileTextGap = 7;
constexpr int kTileInfoGap = 12;
constexpr int kTileInfoSize = 20;

// The first state of the edit sprite, loaded once for every tile.
const QPixmap &tileInfoIcon()
{
    static const QPixmap icon = [] {
        const QPixmap sprite(skinImagePath(QStringLiteral("Equipmentmanagement/Edit"), true,
                                           QStringLiteral("svg")));
        return sprite.isNull() ? sprite : sprite.copy(0, 0, qMin(kTileInfoSize, sprite.width()), sprite.height());
    }();
    return icon;
}

// The check box in its two states, drawn once per size and kept: a rounded
// box with an edge, filled and marked when checked.
const QPixmap &checkBoxPicture(int size, qreal ratio, bool checked)
{
    static QPixmap pictures[2];
    QPixmap &picture = pictures[checked ? 1 : 0];
    if (picture.width() == qRound(size * ratio) && picture.devicePixelRatio() == ratio)
        return picture;
    const FaceTileLook &look = FaceTileLook::current();
    picture = QPixmap(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(checked ? look.boxChecked : look.boxFrame, 1));
    painter.setBrush(checked ? look.boxChecked : look.boxFill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    if (checked) {
        const QPixmap mark(skinImagePath(QStringLiteral("common/checkbox_check"), true, QStringLiteral("svg")));
        if (!mark.isNull())
            painter.drawPixmap(QRect(1, 1, size - 2, size - 2), mark);
    }
    return picture;
}

void fillTileEdge(QPainter &painter, const QRect &area, int width, const QColor &colour)
{
    painter.fillRect(QRect(area.left(), area.top(), area.width(), width), colour);
    painter.fillRect(QRect(area.left(), area.bottom() - width + 1, area.width(), width), colour);
    painter.fillRect(QRect(area.left(), area.top(), width, area.height()), colour);
    painter.fillRect(QRect(area.right() - width + 1, area.top(), width, area.height()), colour);
}

// The pictures of new tiles are decoded here, beside the GUI thread.
Q_GLOBAL_STATIC(QThreadPool, g_tileDecodingPool)

// Decodings queued or running; past the limit a tile decodes at its first
// paint instead.
std::atomic<int> g_queuedTileDecodings{0};
constexpr int kQueuedTileDecodingLimit = 64;

QThreadPool *tileDecodingPool()
{
    QThreadPool *pool = g_tileDecodingPool();
    static const bool sized = [pool] {
        pool->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 4));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

// Decodes the bytes (format taken from the data) at about the picture area's
// size and scales them to it; a null image when they do not decode or are
// beyond a device picture's bound.
QImage decodeTilePicture(const QByteArray &bytes, const QSize &target)
{
    const QImage image = OutsidePicture::decode(bytes, OutsidePicture::DevicePicture, target);
    if (image.isNull())
        return QImage();
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

FaceTile::FaceTile(const Form &form, const QByteArray &picture, int kind, QWidget *parent)
    : QFrame(parent)
    , m_form(form)
    , m_nKind(kind)
    , m_picture(picture)
{
    // Device texts are never markup.
    for (QStaticText *text : {&m_shownTitle, &m_channel, &m_similarity})
        text->setTextFormat(Qt::PlainText);
    setWindowTitle(QStringLiteral("Form"));
    // Every pixel is painted by the tile.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The parts each kind leaves out; kind 6 exists for the big tile only.
    switch (kind) {
    case 0:
    case 3:
        m_bottomBarShown = false;
        break;
    case 2:
        m_similarityShown = false;
        break;
    case 5:
        m_checkBoxShown = false;
        break;
    case 6:
        m_similarityShown = false;
        m_bottomBarShown = false;
        break;
    default:
        break;
    }
    resize(sizeHint());
    startDecoding();
}

QSize FaceTile::sizeHint() const
{
    const int frame = FaceTileLook::current().frameWidth;
    const int bars = m_bottomBarShown ? m_form.titleHeight + m_form.bottomHeight : m_form.titleHeightAlone;
    return QSize(m_form.width, 2 * frame + bars + m_form.picture.height());
}

QFont FaceTile::textFont() const
{
    QFont textFont = font();
    textFont.setPixelSize(FaceTileLook::current().textPixels);
    return textFont;
}

QRect FaceTile::titleBarRect() const
{
    const int frame = FaceTileLook::current().frameWidth;
    return QRect(frame, frame, width() - 2 * frame,
                 m_bottomBarShown ? m_form.titleHeight : m_form.titleHeightAlone);
}

QRect FaceTile::checkBoxRect() const
{
    if (!m_checkBoxShown)
        return QRect();
    const QRect bar = titleBarRect();
    const int size = m_form.boxSize;
    return QRect(bar.right() - kTileBarMargin - size + 1, bar.top() + (bar.height() - size) / 2, size, size);
}

QRect FaceTile::infoButtonRect() const
{
    if (!m_infoButtonShown)
        return QRect();
    const QRect bar = titleBarRect();
    const int right = m_checkBoxShown ? checkBoxRect().left() - kTileInfoGap : bar.right() - kTileBarMargin + 1;
    return QRect(right - kTileInfoSize, bar.top() + (bar.height() - kTileInfoSize) / 2, kTileInfoSize, kTileInfoSize);
}

QRect FaceTile::titleTextRect() const
{
    const QRect bar = titleBarRect().adjusted(kTileBarMargin, 1, -kTileBarMargin, -1);
    int right = bar.right();
    if (m_infoButtonShown)
        right = infoButtonRect().left() - kTileTextGap;
    else if (m_checkBoxShown)
        right = checkBoxRect().left() - kTileTextGap;
    return QRect(bar.left(), bar.top(), right - bar.left() + 1, bar.height());
}

QRect FaceTile::pictureRect() const
{
    const QRect bar = titleBarRect();
    return QRect((width() - m_form.picture.width()) / 2, bar.bottom() + 1, m_form.picture.width(),
                 m_form.picture.height());
}

QRect FaceTile::bottomBarRect() const
{
    if (!m_bottomBarShown)
        return QRect();
    const QRect bar = titleBarRect();
    return QRect(bar.left(), pictureRect().bottom() + 1, bar.width(), m_form.bottomHeight);
}

QRect FaceTile::channelRect() const
{
    const QRect bar = bottomBarRect().adjusted(kTileBarMargin, 0, -kTileBarMargin, -kTileBarMargin);
    if (bar.isEmpty())
        return QRect();
    // Beside a similarity line the channel takes the left half, aligned to
    // its right edge; alone it takes the whole line.
    if (m_similarityShown)
        return QRect(bar.left(), bar.top(), bar.width() / 2, bar.height());
    return bar;
}

QRect FaceTile::similarityRect() const
{
    if (!isSimilarityShown())
        return QRect();
    const QRect bar = bottomBarRect().adjusted(kTileBarMargin, 0, -kTileBarMargin, -kTileBarMargin);
    const int half = bar.width() / 2;
    return QRect(bar.left() + half, bar.top(), bar.width() - half, bar.height());
}

void FaceTile::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    if (m_checkBoxShown)
        update(checkBoxRect());
    const int state = checked ? Qt::Checked : Qt::Unchecked;
    emit sendChkStatus(state);
    checkStateChanged(state);
}

void FaceTile::setCheckBoxVisible(bool visible)
{
    if (m_checkBoxShown == visible)
        return;
    m_checkBoxShown = visible;
    update();
}

void FaceTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void FaceTile::setUploadLook(bool on)
{
    if (m_upload == on)
        return;
    m_upload = on;
    update();
}

void FaceTile::setChannelText(const QString &text)
{
    m_channel.setText(text);
    update();
}

void FaceTile::setSimilarityText(const QString &text)
{
    m_similarity.setText(text);
    update();
}

void FaceTile::setInfoButtonShown(bool shown)
{
    m_infoButtonShown = shown;
    update();
}

void FaceTile::setPicture(const QByteArray &picture)
{
    m_picture = picture;
    m_decoded = false;
    m_scaled = QPixmap();
    // A decoding of the previous picture still running is left to finish
    // unseen.
    m_decoding = QFuture<QImage>();
    m_decodingStarted = false;
    startDecoding();
    update();
}

void FaceTile::startDecoding()
{
    if (m_picture.isEmpty() || g_queuedTileDecodings.load() >= kQueuedTileDecodingLimit)
        return;
    ++g_queuedTileDecodings;
    const QSize target = m_form.picture * devicePixelRatioF();
    m_decoding = QtConcurrent::run(tileDecodingPool(), [bytes = m_picture, target] {
        QImage image = decodeTilePicture(bytes, target);
        --g_queuedTileDecodings;
        return image;
    });
    m_decodingStarted = true;
}

void FaceTile::setShownTitle(const QString &text)
{
    m_shownTitle.setText(text);
    update();
}

void FaceTile::resetTile(const QByteArray &picture)
{
    setPicture(picture);
    for (QStaticText *text : {&m_shownTitle, &m_channel, &m_similarity})
        text->setText(QString());
    m_id = QVariant();
    {
        const QSignalBlocker quiet(this);
        setChecked(false);
    }
    m_checkBoxShown = m_nKind != 5;
    m_pressLatch = false;
    m_buttonDown = Button::None;
    m_selected = false;
    m_upload = true;
    m_hover = false;
    m_pressed = false;
}

const QPixmap &FaceTile::scaledPicture()
{
    const QSize target = m_form.picture * devicePixelRatioF();
    if (m_decoded && (m_scaled.isNull() || m_scaled.size() == target))
        return m_scaled;
    QImage image;
    bool fromWorker = false;
    if (m_decodingStarted) {
        image = m_decoding.result();
        m_decoding = QFuture<QImage>();
        m_decodingStarted = false;
        fromWorker = true;
    }
    // Decoded here when no worker did it, or again for another screen's
    // pixel ratio; bytes a worker could not decode are not tried twice.
    const bool decodeHere = fromWorker ? !image.isNull() && image.size() != target : !m_picture.isEmpty();
    if (decodeHere)
        image = decodeTilePicture(m_picture, target);
    m_decoded = true;
    m_scaled = image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
    if (!m_scaled.isNull())
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    return m_scaled;
}

void FaceTile::drawTextIn(QPainter &painter, QStaticText &text, const QRect &area, Qt::Alignment align) const
{
    if (text.text().isEmpty() || area.isEmpty())
        return;
    text.prepare(painter.transform(), painter.font());
    const QSizeF size = text.size();
    qreal x = area.left();
    if (align & Qt::AlignRight)
        x = area.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = area.left() + (area.width() - size.width()) / 2;
    const qreal y = area.top() + (area.height() - size.height()) / 2;
    painter.drawStaticText(QPointF(qRound(x), qRound(y)), text);
}

void FaceTile::paintEvent(QPaintEvent *)
{
    const FaceTileLook &look = FaceTileLook::current();
    QPainter painter(this);
    painter.fillRect(rect(), look.background);
    const QRect title = titleBarRect();
    const QColor titleColour = m_upload ? look.titleBar : look.titleBarNotOnDevice;
    painter.fillRect(title, titleColour);
    // The bar's raised edge.
    fillTileEdge(painter, title, 1, titleColour.darker(130));

    const QPixmap &picture = scaledPicture();
    if (!picture.isNull())
        painter.drawPixmap(pictureRect().topLeft(), picture);

    painter.setFont(textFont());
    painter.setPen(look.text);
    drawTextIn(painter, m_shownTitle, titleTextRect(), Qt::AlignLeft);
    if (m_bottomBarShown) {
        painter.fillRect(bottomBarRect(), look.bottomBar);
        drawTextIn(painter, m_channel, channelRect(), Qt::AlignRight);
        if (m_similarityShown)
            drawTextIn(painter, m_similarity, similarityRect(), Qt::AlignHCenter);
    }
    if (m_checkBoxShown) {
        const QRect box = checkBoxRect();
        painter.drawPixmap(box.topLeft(), checkBoxPicture(box.width(), devicePixelRatioF(), m_checked));
    }
    if (m_infoButtonShown && !tileInfoIcon().isNull())
        painter.drawPixmap(infoButtonRect(), tileInfoIcon());

    // The frame: the selected colour exactly when the tile is selected.
    fillTileEdge(painter, rect(), look.frameWidth, m_selected ? look.frameSelected : look.frame);
}

FaceTile::Button FaceTile::buttonAt(const QPoint &pos) const
{
    if (m_checkBoxShown && checkBoxRect().adjusted(-2, -2, 2, 2).contains(pos))
        return Button::CheckBox;
    if (m_infoButtonShown && infoButtonRect().contains(pos))
        return Button::Info;
    return Button::None;
}

bool FaceTile::isOnButton(const QPoint &pos) const
{
    return buttonAt(pos) != Button::None;
}

void FaceTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The check box and the information button take their own presses, as
    // buttons on the tile would.
    m_buttonDown = buttonAt(event->pos());
    if (m_buttonDown != Button::None)
        return;
    leftPressed();
    if (!m_pressed) {
        m_pressLatch = true;
        m_pressed = true;
        QFrame::mousePressEvent(event);
    }
}

void FaceTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_buttonDown != Button::None) {
            const Button down = m_buttonDown;
            m_buttonDown = Button::None;
            if (buttonAt(event->pos()) != down)
                return;
            if (down == Button::CheckBox)
                setChecked(!m_checked);
            else
                infoClicked();
            return;
        }
        if (!m_pressed)
            return;
        m_pressed = false;
        QFrame::mouseReleaseEvent(event);
        if (m_pressLatch) {
            m_pressLatch = false;
            emit LeftbtnClicked();
        }
        return;
    }
    if (event->button() == Qt::RightButton)
        rightReleased(event);
}

// Hover and press leave the look as it is (the frame follows the selection
// only), so they change the state without a repaint.
void FaceTile::enterEvent(QEvent *event)
{
    if (m_hover)
        return;
    m_hover = true;
    QFrame::enterEvent(event);
}

void FaceTile::leaveEvent(QEvent *event)
{
    if (!m_hover)
        return;
    m_hover = false;
    QFrame::leaveEvent(event);
}

bool FaceTile::event(QEvent *event)
{
    // The title and the information button carry their own tooltips; the
    // rest of the tile shows the tile's.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = titleToolTipText();
        if (!tip.isEmpty() && titleTextRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), tip, this, titleTextRect());
            return true;
        }
        if (m_infoButtonShown && infoButtonRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), QStringLiteral("Edit"), this, infoButtonRect());
            return true;
        }
    }
    return QFrame::event(event);
}
