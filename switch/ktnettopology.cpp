#include "switch/ktnettopology.h"

KTNetTopology::KTNetTopology(QWidget *parent)
    : QWidget(parent)
{
}
