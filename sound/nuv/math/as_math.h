// Single-precision math of the library's own, by the methods the racks rely
// on (series, continued fractions and Newton steps), and the decibel
// conversion.
#pragma once

namespace nuv {

// 0 for 0; Newton steps g <- (g + x / g) / 2 from a guess with the exponent
// halved, until a step moves g by at most 1e-5 of the first guess. Negative
// input gives a not-a-number.
float AsSqrtf(float x);
// Reduced into -pi..pi by whole turns; exact at 0 and ±pi/2; otherwise the
// sine's Taylor polynomial to the 11th power (cosine through pi/2 - x).
float AsSinf(float x);
float AsCosf(float x);
// Reduced by the nearest multiple of pi/2; Lambert's continued fraction;
// -1/t in odd quadrants (3.4028235e38 when t is 0).
float AsTanf(float x);
// sqrt(1 - x^2), then the arctangent of the ratio; 0 when 1 - x^2 < 0;
// ±pi/2 (arcsine) or 0 and pi (arccosine) at |x| = 1.
float AsAsinf(float x);
float AsAcosf(float x);
// A continued fraction with numerators 1, 4, 9 ... 100 and odd denominators
// up to 21; |t| > 1 through pi/2 - atan(1/t).
float AsAtanf(float x);
// ±pi/2 by the sign of y when x is 0.
float AsAtan2f(float y, float x);
// Negative x: 1 / exp(-x); otherwise e to the whole part by repeated
// multiplication, times the Taylor series of the fraction to the 15th power.
float AsExpf(float x);
// Negative x: not-a-number; 0: -infinity; otherwise exponent × ln 2 plus a
// series in (m - 1) / (m + 1) of the mantissa.
float AsLogf(float x);
float AsLog10f(float x);
// Whole exponents by repeated multiplication (negative ones through the
// reciprocal), fractional ones through AsExpf and AsLogf.
float AsPowf(float x, float y);
// Ceiling, floor, absolute value; beyond ±2147483648 values are unchanged.
float AsRoundUpf(float x);
float AsRoundDownf(float x);
float AsFabsf(float x);

// Decibels to a linear factor: exactly 1.0 at 0 dB, 0.0 at or below `floor`
// (and for a not-a-number), otherwise DbStepTable[i] × DbFractionTable[j] for
// the whole decibels i above -144 and the 1/128 steps j of the rest (clamped
// to -144 .. +144).
float AsDbToLinear(float db, float floor);

}  // namespace nuv
