// Minimal stand-ins for the topology's items, dialogs and switch pages, so
// that the window and view tests link before those classes join this branch.
// The items keep the data the layout writes and show or hide their branches;
// nothing is painted.
#include "comm/deviceiteminfo.h"
#include "switch/ktdevicestatuspage.h"
#include "switch/ktexportimage.h"
#include "switch/ktlineitem.h"
#include "switch/ktmodifyname.h"
#include "switch/ktrectitem.h"
#include "switch/ktshowpath.h"
#include "switch/ktswitchconfig.h"
#include "switch/ktunknowndevlist.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

// The QObject base gets no parent, so ownership runs through the graphics parent or the scene
// alone. The rectangle is centred on the item's origin: x runs from -120 to 120 and y from -60 to
// 60 until setRect replaces it.
ktRectItem::ktRectItem(int kind, QString deviceName, QString address, QString mac, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsItem(parent)
    , m_Kind(kind)
    , m_DeviceName(deviceName)
    , m_Address(address)
    , m_Mac(mac)
    , m_Rect(-120, -60, 240, 120)
{
}

ktRectItem::~ktRectItem() = default;

QRectF ktRectItem::boundingRect() const
{
    return m_Rect;
}

void ktRectItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}

// A null device is ignored and leaves the earlier one in place. Otherwise the device's
// sendSwitchStatus is tied to setCurStatus, so a number signalled by the device ends up in
// m_Status.
void ktRectItem::setDevice(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    m_Device = device;
    connect(device, &DeviceIteminfo::sendSwitchStatus, this, &ktRectItem::setCurStatus);
}

void ktRectItem::setRect(QRectF rect)
{
    // The scene must hear of the change while boundingRect still returns the old rectangle,
    // otherwise its index keeps stale bounds.
    prepareGeometryChange();
    m_Rect = rect;
}

void ktRectItem::addPortDevice(int portIndex, TopologyPortDevice record)
{
    // Records for the same port add up in call order; a second one does not replace the first.
    m_PortDevices[portIndex].append(record);
}

// Flips each direct child by itself, so a mix of shown and hidden children stays mixed. Qt hides
// an item's descendants with it, so a whole branch goes with its top item.
void ktRectItem::toggleChildren()
{
    for (QGraphicsItem *child : childItems())
        child->setVisible(!child->isVisible());
}

// Unlike toggleChildren this sets one state for the direct children, so a repeated call with the
// same value changes nothing more.
void ktRectItem::setChildrenExpanded(bool expanded)
{
    for (QGraphicsItem *child : childItems())
        child->setVisible(expanded);
}

void ktRectItem::ShowCompleteName() {}
QRectF ktRectItem::nameRect() const { return QRectF(); }
QRectF ktRectItem::addressRect() const { return QRectF(); }
QRectF ktRectItem::expandRect() const { return QRectF(); }

void ktRectItem::setCurStatus(int index)
{
    m_Status = index;
}

// Passing presses, moves and releases to the base class keeps Qt's own selecting and dragging, as
// far as the item's flags allow them.
void ktRectItem::mousePressEvent(QGraphicsSceneMouseEvent *event) { QGraphicsItem::mousePressEvent(event); }
void ktRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) { QGraphicsItem::mouseMoveEvent(event); }
void ktRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) { QGraphicsItem::mouseReleaseEvent(event); }
// Qt's default treats a double click as another press; the empty body drops it.
void ktRectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *) {}
void ktRectItem::setExpandPicture(bool) {}
void ktRectItem::redrawViews() {}

ktLineItem::ktLineItem(QPoint start, QPoint end, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsItem(parent)
    , m_Start(start)
    , m_End(end)
{
    computeLinkRect();
}

QRectF ktLineItem::boundingRect() const
{
    return m_LinkRect;
}

void ktLineItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}

void ktLineItem::setLine(QPoint start, QPoint end)
{
    // Has to come before m_LinkRect is recomputed, for the same reason as in ktRectItem::setRect.
    prepareGeometryChange();
    m_Start = start;
    m_End = end;
    computeLinkRect();
}

void ktLineItem::computeLinkRect()
{
    // A line may run up or to the left, which gives a negative size. From (50, 80) to (10, 20) the
    // raw size is -40 by -60; normalized it is the rectangle at (10, 20), 40 wide and 60 high.
    m_LinkRect = QRectF(QPointF(m_Start), QPointF(m_End)).normalized();
}

void ktLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event) { QGraphicsItem::mousePressEvent(event); }
void ktLineItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) { QGraphicsItem::mouseMoveEvent(event); }
void ktLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) { QGraphicsItem::mouseReleaseEvent(event); }
void ktLineItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *) {}

ktModifyName::ktModifyName(QWidget *parent)
    : Widget_DialogBase(parent)
{
}
ktModifyName::~ktModifyName() = default;
void ktModifyName::setName(QString name)
{
    // An empty name keeps the one set before.
    if (!name.isEmpty())
        m_Name = name;
}
void ktModifyName::onOkclicked() {}
void ktModifyName::onCancelclicked() {}

ktShowPath::ktShowPath(QWidget *parent)
    : Widget_DialogBase(parent)
{
}
ktShowPath::~ktShowPath() = default;
void ktShowPath::addItems(QList<ktRectItem *>) {}
void ktShowPath::onOkclicked() {}
void ktShowPath::onCancelclicked() {}

ktSwitchConfig::ktSwitchConfig(QWidget *parent)
    : Widget_DialogBase(parent)
{
    // As a popup the page is a window of its own that Qt closes on a click outside it.
    setWindowFlags(Qt::Popup);
}
ktSwitchConfig::~ktSwitchConfig() = default;
void ktSwitchConfig::showLevel() {}
void ktSwitchConfig::LevelNumChange(int) {}
void ktSwitchConfig::OneAlarmChange(int) {}
void ktSwitchConfig::TwoAlarmChange(int) {}
void ktSwitchConfig::OnOKClicked()
{
    // Hidden before the signal goes out, so directly connected receivers find the page already
    // gone.
    hide();
    emit setConfirmlevel();
}

ktUnknownDevList::ktUnknownDevList(QList<SwitchPeerDevInfo>, QWidget *parent)
    : Widget_DialogBase(parent)
{
}
ktUnknownDevList::~ktUnknownDevList() = default;

ktExportImage::ktExportImage(QWidget *parent)
    : Widget_DialogBase(parent)
{
}
ktExportImage::~ktExportImage() = default;
void ktExportImage::setScene(QGraphicsScene *scene)
{
    // A null scene keeps the one set before.
    if (scene != nullptr)
        m_Scene = scene;
}
void ktExportImage::selectFile() {}
void ktExportImage::saveImage() {}

KTDeviceStatusPage::KTDeviceStatusPage(QObject *, QWidget *parent)
    : QWidget(parent)
{
}
KTDeviceStatusPage::~KTDeviceStatusPage() = default;
