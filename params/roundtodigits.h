#pragma once

// Presents a stored 32-bit float as a short decimal: rounds half away from
// zero at `digits` decimals (taken as a signed 16-bit number) and absorbs the
// representation error of a float widened to double, so the float 0.3 reads
// as the double nearest to 0.3. Every page that reports float fields uses it.
double roundToDigits(double value, int digits);
