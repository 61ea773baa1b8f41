#include "benchspread.h"

#include <algorithm>

BenchSpread BenchSpread::of(std::vector<double> values)
{
    BenchSpread spread;
    const auto failed = std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; });
    spread.failures = int(values.end() - failed);
    values.erase(failed, values.end());
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    spread.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.maximum = values.back();
    return spread;
}

double BenchSpread::ratio(double measured, double bare)
{
    return bare > 0 ? measured / bare : 0;
}
