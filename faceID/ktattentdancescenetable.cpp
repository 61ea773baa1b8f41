#include "faceID/ktattentdancescenetable.h"

ktAttentdanceSceneTable::ktAttentdanceSceneTable()
    : QObject(nullptr)
{
}

ktAttentdanceSceneTable::~ktAttentdanceSceneTable() = default;
