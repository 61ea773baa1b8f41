#pragma once

#include <QObject>
#include <QString>

// One object on a map: a row of TEmapObject. A channel object (Type 0) puts
// a camera channel on the map; a hot region (Type 1) leads to another map.
// Positions are in the coordinates of the overview's drawing area.
class KTEmapObject : public QObject
{
    Q_OBJECT
public:
    enum ObjectType : quint8 { ChannelObject = 0, HotRegion = 1 };

    explicit KTEmapObject(QObject *parent = nullptr);
    // A copy has every field of other and no parent.
    KTEmapObject(const KTEmapObject &other);
    KTEmapObject &operator=(const KTEmapObject &other);
    ~KTEmapObject() override;

    qulonglong ID = 0;
    double CoordinateX = 0;
    double CoordinateY = 0;
    quint8 Type = ChannelObject;
    // The map the object lies on.
    qulonglong EmapID = 0;
    // All bits set until the creator names the channel (channel objects only).
    qulonglong ChannelID = ~0ULL;
    // All bits set until the creator names the map (hot regions only).
    qulonglong LinkMapID = ~0ULL;
    QString Name;
    // Text colour name.
    QString ColorName = QStringLiteral("Black");
    // Picture kind of a channel object's icon.
    quint8 picType = 0;
    // Background colour name.
    QString Reserve4 = QStringLiteral("White");
};
