/*
 * Draws one node of a device graph and keeps its status, its expand button and its link to a
 * device. Status changes arrive from the device's signal or from a session watch and meet in
 * setCurStatus, which sets the colour and button picture and redraws the views. Painting derives
 * the layout from the node's rectangle, and also records the font and button area that tooltips
 * and mouse presses use later. A press on the button shows or hides the child items, and a double
 * click on a reachable switch opens its details.
 */
#include "switch/ktrectitem.h"

#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/skinresource.h"
#include "switch/ktdevicedetails.h"
#include "widgets/dialogs/dialog_base.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEngine>
#include <QPixmapCache>
#include <QStyleOptionGraphicsItem>
#include <QToolTip>

namespace RectItemArt {

// The pictures are drawn many times per paint of a large graph; a node keeps
// only its expand picture, the rest come from the pixmap cache. SVG pictures
// are rasterised at three times their drawn size so that they stay sharp
// when the view zooms in.
constexpr int SvgOversample = 3;
constexpr int ButtonSize = 20;

QPixmap picture(const QString &path, const QSize &size = QSize())
{
    // The width keeps differently scaled copies of one picture apart. Without a size the width is
    // -1, which marks the copy in the file's own size.
    const QString key = QStringLiteral("topology:%1:%2").arg(path).arg(size.width());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImageReader reader(path);
    if (size.isValid())
        reader.setScaledSize(size);
    pixmap = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// The expand buttons: six pictures shared by every node, rasterised once
// each rather than once per node and per change of its state (a large
// network makes thousands of nodes and shows or hides them all at once).
QImage expandImage(const QString &name)
{
    // Lives as long as the program, unlike the pixmap cache, which may drop entries. A picture
    // that fails to load is stored as a null image and not read again.
    static QHash<QString, QImage> images;
    const auto found = images.constFind(name);
    if (found != images.constEnd())
        return found.value();
    QImageReader reader(skinSvgPath(name));
    reader.setScaledSize(QSize(ButtonSize, ButtonSize) * SvgOversample);
    const QImage image = reader.read();
    images.insert(name, image);
    return image;
}

// The letter picks the picture whose colour goes with setCurStatus: b for 0, r for 1, and g for
// other values.
QChar statusLetter(int status)
{
    if (status == 0)
        return QLatin1Char('b');
    if (status == 1)
        return QLatin1Char('r');
    return QLatin1Char('g');
}

// Texts under this many device pixels high cannot be read: a node drawn that
// small on a screen shows its outline and status colour only. A vector
// device (the PDF export) always gets every detail, since it is read zoomed in.
constexpr qreal SmallestReadableText = 3;
// The height of the name's and the address's line in item units.
constexpr qreal TextLineHeight = 16;

bool tooSmallToRead(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    if (engine == nullptr
        || (engine->type() != QPaintEngine::Raster && engine->type() != QPaintEngine::OpenGL2
            && engine->type() != QPaintEngine::X11))
        return false;
    const qreal scale = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    return TextLineHeight * scale < SmallestReadableText;
}

// The longest start of text that fits width, followed by "...".
QString elided(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    const qreal room = width - metrics.horizontalAdvance(dots);
    int length = text.size();
    while (length > 0 && metrics.horizontalAdvance(text.left(length) + dots) > room)
        --length;
    return text.left(length) + dots;
}

} // namespace RectItemArt

ktRectItem::ktRectItem(int kind, QString deviceName, QString address, QString mac, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsItem(parent)
    , m_Kind(kind)
    , m_DeviceName(std::move(deviceName))
    , m_Address(std::move(address))
    , m_Mac(std::move(mac))
{
    // The rectangle is centred on the item's origin, so the node's position is its middle.
    setRect(QRectF(-120, -60, 240, 120));
    setExpandPicture(true);
}

ktRectItem::~ktRectItem() = default;

QRectF ktRectItem::boundingRect() const
{
    if (m_BoundingRect.isNull())
        m_BoundingRect = m_Rect;
    return m_BoundingRect;
}

void ktRectItem::setRect(QRectF rect)
{
    if (qFuzzyCompare(rect.x(), m_Rect.x()) && qFuzzyCompare(rect.y(), m_Rect.y())
        && qFuzzyCompare(rect.width(), m_Rect.width()) && qFuzzyCompare(rect.height(), m_Rect.height()))
        return;
    // Must come before m_Rect changes, since the scene still needs the old bounds to keep its
    // index right.
    prepareGeometryChange();
    m_Rect = rect;
    // A null rectangle tells boundingRect to take the new m_Rect on its next call.
    m_BoundingRect = QRectF();
    update();
}

// A square centred on the top edge: for the default rectangle it starts at (-10, -70) and reaches
// 10 units above the node.
QRectF ktRectItem::dotRect() const
{
    return QRect(int(m_Rect.x() + m_Rect.width() / 2 - 10), int(m_Rect.y() - 10), 20, 20);
}

// The default rectangle of 240 by 120 gives a 60 by 60 picture starting at (-96, -30).
QRectF ktRectItem::pictureRect() const
{
    return QRect(int(m_Rect.x() + m_Rect.width() / 10), int(m_Rect.y() + m_Rect.height() / 4),
                 int(m_Rect.width() / 4), int(m_Rect.height() / 2));
}

QPointF ktRectItem::labelAnchor() const
{
    return QPoint(int(m_Rect.x() + m_Rect.width() / 2), int(m_Rect.y() + 2 * m_Rect.height() / 7));
}

// The lower right half is shared with the address: by default both lines are 120 wide and start at
// x 0, the name at y -8 and the address at y 25. The int casts cut towards zero, so -8.57 becomes
// -8.
QRectF ktRectItem::nameRect() const
{
    return QRect(int(m_Rect.x() + m_Rect.width() / 2), int(m_Rect.y() + 3 * m_Rect.height() / 7),
                 int(m_Rect.width() / 2), 16);
}

QRectF ktRectItem::addressRect() const
{
    return QRect(int(m_Rect.x() + m_Rect.width() / 2), int(m_Rect.y() + 5 * m_Rect.height() / 7),
                 int(m_Rect.width() / 2), 16);
}

// Mirrors the dot on the bottom edge: by default it covers y 50 to 70, half of it below the node.
QRectF ktRectItem::expandRect() const
{
    return QRect(int(m_Rect.x() + m_Rect.width() / 2 - 10), int(m_Rect.y() + m_Rect.height() - 10), 20, 20);
}

// Builds the name from kind and status, for example Switch/MetachannelOffline for an IPC with
// status 2. A kind not listed gives an empty name, and paint then draws no picture.
QString ktRectItem::kindPictureName() const
{
    QString base;
    switch (m_Kind) {
    case TopologyNetworkNode:
        base = QStringLiteral("Switch/NetworkNode");
        break;
    case TopologySwitch:
        base = QStringLiteral("Switch/Switchdevice");
        break;
    case TopologyIpc:
        base = QStringLiteral("Switch/Metachannel");
        break;
    case TopologyNvr:
    case TopologyDvr:
    case TopologyUnknown:
    case TopologyOther:
        base = QStringLiteral("Switch/Normaldevice");
        break;
    default:
        return QString();
    }
    if (m_Status == 1)
        return base + QStringLiteral("Alarm");
    if (m_Status == 2)
        return base + QStringLiteral("Offline");
    return base;
}

QString ktRectItem::kindLabel() const
{
    switch (m_Kind) {
    case TopologySwitch:
        return QStringLiteral("Switch device");
    case TopologyNvr:
        return QStringLiteral("NVR");
    case TopologyDvr:
        return QStringLiteral("DVR");
    case TopologyIpc:
        return QStringLiteral("IPC");
    case TopologyUnknown:
        return QStringLiteral("Unknown");
    case TopologyOther:
        return QStringLiteral("Other");
    default:
        return QStringLiteral("Network node");
    }
}

QString ktRectItem::dotPictureName() const
{
    return QStringLiteral("Switch/") + RectItemArt::statusLetter(m_Status);
}

// Measuring text is costly and paint runs often, so the shortened text is kept until the text, the
// width or the font differs. Name and address need a cache each, or they would overwrite one
// another on every paint.
QString ktRectItem::fitted(FittedText &cache, const QString &text, qreal width) const
{
    if (cache.width != width || cache.text != text || cache.font != m_Font) {
        cache.font = m_Font;
        cache.text = text;
        cache.width = width;
        cache.shown = RectItemArt::elided(QFontMetricsF(m_Font), text, width);
    }
    return cache.shown;
}

QString ktRectItem::elidedName() const
{
    return fitted(m_FittedName, m_DeviceName, nameRect().width());
}

QString ktRectItem::elidedAddress() const
{
    return fitted(m_FittedAddress, m_Address, addressRect().width());
}

void ktRectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    const QPen pen(m_Color, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    // The whole network seen from far away: each node a block of its
    // status colour, which is all that can be told apart at that size.
    const bool farOut = RectItemArt::tooSmallToRead(painter);
    painter->setBrush(farOut ? QBrush(m_Color) : QBrush(Qt::NoBrush));
    painter->drawRoundedRect(m_Rect, 10, 10);
    if (farOut) {
        painter->restore();
        return;
    }

    // Only a node that hangs below another gets the status dot; a top node has none.
    if (parentItem() != nullptr) {
        const QRectF dot = dotRect();
        painter->drawPixmap(dot.toRect(), RectItemArt::picture(skinSvgPath(dotPictureName()),
                                                             dot.size().toSize() * RectItemArt::SvgOversample));
    }

    const QString pictureName = kindPictureName();
    if (!pictureName.isEmpty())
        painter->drawPixmap(pictureRect().toRect(), RectItemArt::picture(skinImagePath(pictureName)));

    // Stored before any text is fitted: elidedName and elidedAddress measure with this font, and
    // so does ShowCompleteName later.
    m_Font = painter->font();
    const QString label = kindLabel();
    if (label != m_LabelText || m_Font != m_LabelFont) {
        m_LabelText = label;
        m_LabelFont = m_Font;
        m_LabelBounds = QFontMetricsF(m_Font).boundingRect(label);
    }
    const QRectF labelBounds = m_LabelBounds;
    const QPointF anchor = labelAnchor();
    QPainterPath labelBox;
    // The anchor is the text's baseline, so the box begins 10 above it and 5 to its left. A label
    // 60 wide gets a box 70 wide.
    labelBox.addRoundedRect(QRectF(anchor.x() - 5, anchor.y() - 10, labelBounds.width() + 10, labelBounds.height()),
                            10, 10);
    painter->setBrush(m_Color);
    painter->drawPath(labelBox);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(255, 255, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawText(anchor, label);

    // Back from the label's white pen to the status colour for name and address.
    painter->setPen(pen);
    painter->drawText(nameRect(), elidedName(), QTextOption());
    painter->drawText(addressRect(), elidedAddress(), QTextOption());

    // Kept for mousePressEvent, which tests presses against the area of the last full paint.
    m_ExpandRect = expandRect();
    if (m_ChildCount != 0)
        painter->drawImage(m_ExpandRect, m_ExpandImage);
    painter->restore();
}

DeviceIteminfo *ktRectItem::device() const
{
    return m_Device.data();
}

// Null is ignored, so a device set earlier stays. From here on the device's own status signal
// drives the node's colour.
void ktRectItem::setDevice(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    m_Device = device;
    connect(device, &DeviceIteminfo::sendSwitchStatus, this, &ktRectItem::setCurStatus);
}

// The watch is made on the first session that is not null and reused after that. A session sets
// the status at once, 0 if current and 2 if not, and the watch's signals change it later. Passing
// null hands null to the watch and leaves the displayed status alone.
void ktRectItem::followSession(DeviceIteminfo *session)
{
    if (m_Watch == nullptr) {
        if (session == nullptr)
            return;
        m_Watch = new DeviceWatch(this);
        connect(m_Watch, &DeviceWatch::lost, this, [this] { setCurStatus(2); });
        connect(m_Watch, &DeviceWatch::back, this, [this] { setCurStatus(0); });
    }
    m_Watch->watch(session);
    if (session != nullptr)
        setCurStatus(m_Watch->isCurrent() ? 0 : 2);
}

DeviceIteminfo *ktRectItem::followedSession() const
{
    return m_Watch != nullptr ? m_Watch->session() : nullptr;
}

void ktRectItem::addPortDevice(int portIndex, TopologyPortDevice record)
{
    // The first record for a port creates its list; later ones are added behind it, with no check
    // for duplicates.
    m_PortDevices[portIndex].append(record);
}

void ktRectItem::setExpandPicture(bool shown)
{
    // The sign tells what a press would do: status 1 with children shown gives Switch/r-, and with
    // children hidden Switch/r+. An unchanged name returns early, which matters when this is
    // called once per child.
    const QString name = QStringLiteral("Switch/") + RectItemArt::statusLetter(m_Status)
        + (shown ? QLatin1Char('-') : QLatin1Char('+'));
    if (name == m_ExpandName)
        return;
    m_ExpandName = name;
    m_ExpandImage = RectItemArt::expandImage(name);
}

void ktRectItem::setCurStatus(int index)
{
    // Stored first, because setExpandPicture takes the letter of its picture from m_Status.
    m_Status = index;
    if (index == 0)
        m_Color = QColor(25, 123, 244);
    else if (index == 1)
        m_Color = QColor(255, 0, 0);
    else
        m_Color = QColor(102, 102, 102);
    // A child hidden by a collapsed branch above still counts as shown here:
    // the picture follows this node's own expand state.
    for (QGraphicsItem *child : childItems())
        setExpandPicture(child->isVisibleTo(this));
    redrawViews();
}

// Each child flips by its own state, so a mixed set stays mixed and the picture follows the last
// child.
void ktRectItem::toggleChildren()
{
    for (QGraphicsItem *child : childItems()) {
        const bool shown = !child->isVisibleTo(this);
        child->setVisible(shown);
        setExpandPicture(shown);
    }
    redrawViews();
}

// Sets one state for all children whatever they had before, so the outcome does not depend on
// earlier single toggles.
void ktRectItem::setChildrenExpanded(bool expanded)
{
    for (QGraphicsItem *child : childItems()) {
        child->setVisible(expanded);
        setExpandPicture(expanded);
    }
    redrawViews();
}

void ktRectItem::redrawViews()
{
    if (QGraphicsScene *graph = scene()) {
        for (QGraphicsView *view : graph->views()) {
            // The two factors multiply to 1, so the zoom stays as it was apart from rounding.
            view->scale(1.01, 1.01);
            view->scale(0.9900990099009901, 0.9900990099009901);
            view->viewport()->update();
        }
    }
    update();
}

void ktRectItem::ShowCompleteName()
{
    QGraphicsScene *graph = scene();
    if (graph == nullptr || graph->views().isEmpty())
        return;
    QGraphicsView *view = graph->views().constFirst();
    const QFontMetricsF metrics(m_Font);
    const auto showWhole = [&](const QString &text, const QRectF &rect) {
        if (metrics.horizontalAdvance(text) <= rect.width())
            return;
        // Tooltips want screen coordinates, so the corner goes from item to scene, to the first
        // view, and then to the screen. Text that fits its line gets no tip.
        const QPoint inView = view->mapFromScene(mapToScene(rect.topLeft()));
        QToolTip::showText(view->viewport()->mapToGlobal(inView), text, view->viewport(), QRect(), 5000);
    };
    showWhole(m_DeviceName, nameRect());
    showWhole(m_Address, addressRect());
}

void ktRectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Both sides are in item coordinates. Returning here keeps the press from the base class, so
    // using the button does not also select or drag the node.
    if (m_ExpandRect.contains(event->pos())) {
        toggleChildren();
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void ktRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseMoveEvent(event);
}

void ktRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
}

void ktRectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Only a switch with a device and a status other than 2 has details to open; otherwise the
    // event is left for others.
    if (m_Device == nullptr || m_Kind != TopologySwitch || m_Status == 2) {
        event->ignore();
        return;
    }
    event->accept();
    auto *details = new ktDevicedetails(1, nullptr);
    details->getDevice(m_Device);
    details->getDevicedetails();
    // The scene may rebuild while the page is open: nothing of this node is
    // touched once the run has started.
    Dialog_Base dialog(details, QStringLiteral("Device details"), nullptr, true, 0);
    // Modality has to be set before show, as a window already visible does not take it up. exec
    // then runs its own event loop until the dialog closes, and graph updates can arrive during
    // that time.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
}
