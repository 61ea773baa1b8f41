#include "model/kttreemodelservices.h"

namespace TreeModelServicesSlot {

ktTreeModelServices *&registered()
{
    static ktTreeModelServices *services = nullptr;
    return services;
}

} // namespace TreeModelServicesSlot

void ktTreeModelServices::setServices(ktTreeModelServices *services)
{
    TreeModelServicesSlot::registered() = services;
}

ktTreeModelServices *ktTreeModelServices::services()
{
    return TreeModelServicesSlot::registered();
}
