#include "widgets/ktstylesheet.h"

KTStyleSheet::KTStyleSheet(QObject *parent)
    : QObject(parent)
{
}

KTStyleSheet::~KTStyleSheet() = default;
