#pragma once

#include <QString>

// The value with exactly `decimals` digits after a "." , an exact half rounded away from zero
// (printf rounds such ties to even: 0.125 gives "0.12" there and "0.13" here).
QString fixedDecimal(double value, int decimals);
