/*
 * Gives the map record copy and assignment, which QObject itself refuses; the copy constructor
 * goes through operator=, so a new field has to be added to that one list or copies silently lose
 * it.
 */
#include "emap/ktemap.h"

KTEmap::KTEmap(QObject *parent)
    : QObject(parent)
{
}

KTEmap::KTEmap(const QString &name, const QString &path, QObject *parent)
    : QObject(parent), Name(name), Path(path)
{
}

KTEmap::KTEmap(const KTEmap &other)
    : QObject(nullptr)
{
    *this = other;
}

KTEmap &KTEmap::operator=(const KTEmap &other)
{
    if (this == &other)
        return *this;
    ID = other.ID;
    Name = other.Name;
    Path = other.Path;
    ZoomRate = other.ZoomRate;
    CoordinateX = other.CoordinateX;
    CoordinateY = other.CoordinateY;
    Width = other.Width;
    Height = other.Height;
    return *this;
}

KTEmap::~KTEmap() = default;
