#pragma once

#include <cmath>
#include <complex>

namespace Vespra::PhaseMath
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2.0 * pi;

/** The angle brought into -pi .. pi. */
inline double wrap (double phase) { return phase - twoPi * std::floor (phase / twoPi + 0.5); }

/** Argument of z within 1e-7 rad, for the spectral loops where atan2 costs
    too much: a polynomial for the first octant (fitted to atan on 0..1 at
    Chebyshev nodes), mirrored into place. */
inline double angleOf (std::complex<float> z)
{
    const double x = z.real(), y = z.imag();
    const double larger = std::max (std::abs (x), std::abs (y));
    if (larger == 0.0)
        return 0.0;
    const double ratio = std::min (std::abs (x), std::abs (y)) / larger;
    const double t = ratio * ratio;
    double angle = ratio * (0.9999998978 + t * (-0.3333195972 + t * (0.1996923539 + t * (-0.1401658504 + t * (0.09906096896 + t * (-0.05936710079 + t * (0.02416618952 + t * -0.004668773307)))))));
    if (std::abs (y) > std::abs (x))
        angle = 0.5 * pi - angle;
    if (x < 0.0)
        angle = pi - angle;
    return y < 0.0 ? -angle : angle;
}

/** e^(i angle) within 1e-10 for any angle a double holds to that precision:
    whole quarter turns taken out, then polynomials on +-pi/4 (fitted at
    Chebyshev nodes). */
inline std::complex<double> unitPhasor (double angle)
{
    const double quarters = std::floor (angle / (0.5 * pi) + 0.5);
    const double x = angle - quarters * (0.5 * pi);
    const double u = x * x;
    const double sine = x * (0.999999999996 + u * (-0.166666666316 + u * (0.00833332878419 + u * (-0.000198392026622 + u * 2.71734934225e-06))));
    const double cosine = 0.999999999953 + u * (-0.499999996151 + u * (0.0416666167158 + u * (-0.00138866186027 + u * 2.43798801451e-05)));
    switch ((long long) quarters & 3)
    {
        case 0:
            return { cosine, sine };
        case 1:
            return { -sine, cosine };
        case 2:
            return { -cosine, -sine };
        default:
            return { sine, -cosine };
    }
}
} // namespace Vespra::PhaseMath
