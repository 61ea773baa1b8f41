#pragma once

#include "switch/topologyrecords.h"

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

class DeviceIteminfo;
class DeviceWatch;

// One node of the switch topology: the network's top node, a switch, a
// recorder, a camera, an unknown node or another device. Draws a rounded box
// with the kind's picture and caption, the name and the address in the
// colour of its status, a connector dot on top and an expand button below;
// keeps the node's data for the topology code; hides and shows its branch;
// opens a switch's details on a double click.
class ktRectItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum { Type = QGraphicsItem::UserType + 1 };

    ktRectItem(int kind, QString deviceName, QString address, QString mac, QGraphicsItem *parent = nullptr);
    ~ktRectItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    DeviceIteminfo *device() const;
    // Binds the node to its switch's session and follows its status; null
    // changes nothing.
    void setDevice(DeviceIteminfo *device);
    // An end device (a camera, a recorder) that is one of the configured
    // devices: the node is drawn offline while that device's session is
    // not logged in, and online again once it is back. Null: none.
    void followSession(DeviceIteminfo *session);
    DeviceIteminfo *followedSession() const;

    void setRect(QRectF rect);
    QRectF rect() const { return m_Rect; }

    void addChild() { ++m_ChildCount; }
    int childCount() const { return m_ChildCount; }
    void addPortDevice(int portIndex, TopologyPortDevice record);

    // The expand button: hides the visible branches below, shows the hidden.
    void toggleChildren();
    // Shows or hides every branch below (the display level).
    void setChildrenExpanded(bool expanded);
    // The hover tooltip with the whole name or address when drawn elided.
    void ShowCompleteName();

    // The rectangles the painting uses, in item coordinates.
    QRectF nameRect() const;
    QRectF addressRect() const;
    QRectF expandRect() const;
    QRectF dotRect() const;
    QRectF pictureRect() const;
    // Where the kind caption's baseline starts.
    QPointF labelAnchor() const;
    // The skin names of the kind picture (empty for an unknown kind) and of
    // the connector dot, and the caption, for the current kind and status.
    QString kindPictureName() const;
    QString dotPictureName() const;
    QString kindLabel() const;
    // The name and address as drawn: cut with "..." when wider than their
    // rectangles in the font of the last paint.
    QString elidedName() const;
    QString elidedAddress() const;
    // The outline, label and text colour of the current status.
    QColor color() const { return m_Color; }
    // The expand picture's skin name ("Switch/b-" ...).
    QString expandImageName() const { return m_ExpandName; }

public slots:
    void setCurStatus(int index);

public:
    int m_Kind = TopologyNetworkNode;
    QString m_DeviceName;
    QString m_Address;
    QString m_Mac;
    int m_Status = 0;
    int m_SiblingIndex = 0;
    QList<SwitchPeerDevInfo> m_PeerDevices;
    QMap<int, QList<TopologyPortDevice>> m_PortDevices;
    QString m_ParentMac;
    int m_Linked = 0;
    int m_ShieldPort = 0;
    int m_ChildCount = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // A text as drawn in a rectangle's width, kept until the font, the text
    // or the width changes: a paint of a large graph draws thousands.
    struct FittedText
    {
        QFont font;
        QString text;
        qreal width = -1;
        QString shown;
    };
    QString fitted(FittedText &cache, const QString &text, qreal width) const;

    void setExpandPicture(bool shown);
    void redrawViews();

    // Cleared when the device is deleted while the page is open.
    QPointer<DeviceIteminfo> m_Device;
    DeviceWatch *m_Watch = nullptr;
    QColor m_Color{110, 149, 250};
    QRectF m_Rect;
    mutable QRectF m_BoundingRect;
    QString m_ExpandName;
    QImage m_ExpandImage;
    QRectF m_ExpandRect;
    QFont m_Font;
    mutable FittedText m_FittedName;
    mutable FittedText m_FittedAddress;
    // The caption's box in the font of the last paint.
    QFont m_LabelFont;
    QString m_LabelText;
    QRectF m_LabelBounds;
};
