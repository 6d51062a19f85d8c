#pragma once

#include <cmath>

/** The C library's single-precision functions whose results depend on its version, evaluated in
    double precision and rounded once. glibc 2.41 made tanf and tanhf correctly rounded, so Debian
    13 and Debian 12 (glibc 2.36) gave different bits for them (1 ulp for 0.1% of tangents, up to 2
    ulp for 5% of hyperbolic tangents); the double functions are the same in both, and rounded to
    float they give the correctly rounded results, which are glibc 2.41's own. The other float
    functions the engine calls (sinf, cosf, expf, exp2f, powf) give the same bits in both. */
struct PortableMath
{
    static float tan (float x) noexcept { return (float) std::tan ((double) x); }
    static float tanh (float x) noexcept { return (float) std::tanh ((double) x); }
};
