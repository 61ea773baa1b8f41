/*
 * Makes map object records copyable by value although QObject is not; construction from another
 * record runs through operator=, which copies field by field, so each added field needs its own
 * line there.
 */
#include "emap/ktemapobject.h"

KTEmapObject::KTEmapObject(QObject *parent)
    : QObject(parent)
{
}

KTEmapObject::KTEmapObject(const KTEmapObject &other)
    : QObject(nullptr)
{
    *this = other;
}

KTEmapObject &KTEmapObject::operator=(const KTEmapObject &other)
{
    if (this == &other)
        return *this;
    ID = other.ID;
    CoordinateX = other.CoordinateX;
    CoordinateY = other.CoordinateY;
    Type = other.Type;
    EmapID = other.EmapID;
    ChannelID = other.ChannelID;
    LinkMapID = other.LinkMapID;
    Name = other.Name;
    ColorName = other.ColorName;
    picType = other.picType;
    Reserve4 = other.Reserve4;
    return *this;
}

KTEmapObject::~KTEmapObject() = default;
