#pragma once

#include <vector>

// The median and maximum of one road's measured times. A negative time
// stands for an attempt that failed: it is counted apart, not measured.
struct BenchSpread
{
    double median = 0;
    double maximum = 0;
    int failures = 0;

    static BenchSpread of(std::vector<double> values);
    // measured against bare; 0 without a bare figure to compare with.
    static double ratio(double measured, double bare);
};
