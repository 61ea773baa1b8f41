#pragma once

#include "ai/faces/ktfaceidmodeldelege.h"
#include "model/kttreemodel.h"

// The same check-box delegate over the tree's human and vehicle search
// check role, used while the face search page shows objects.
class KTHVObjectModelDelege : public KTFaceIDModelDelege
{
    Q_OBJECT

public:
    explicit KTHVObjectModelDelege(QObject *parent = nullptr)
        : KTFaceIDModelDelege(ktTreeModel::HumanVehicleCheckRole, parent)
    {
    }
};
