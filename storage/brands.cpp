#include "storage/brands.h"

#include "storage/localconfig.h"

#include <QString>

bool Brands::flagged(const char *token)
{
    return LocalConfig::instance()->isBrand(QLatin1String(token));
}
