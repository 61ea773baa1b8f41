#pragma once

#include <QMimeData>

// Mime data of an in-process drag whose payload names an object of type T;
// the type only documents what the bytes name (see DragPayload).
template <typename T>
class MimeData : public QMimeData
{
};
