#include "devices/ktmodel_base.h"

KTModel_Base::KTModel_Base(int kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{
}

bool KTModel_Base::setChecked(bool checked)
{
    m_checked = checked;
    return true;
}
