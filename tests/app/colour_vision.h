/*
 * Turns an sRGB colour into the Lab value that a given kind of viewer perceives, and measures the
 * distance between two such values. LabSeenBy chains the steps: the gamma is removed, the linear
 * channels are mixed by the viewer's matrix, and the result goes through XYZ to Lab. DeltaE2000
 * then compares two results, which should come from the same Vision to mean anything. Nothing is
 * kept between calls.
 */
#pragma once
// How colours look to players with a colour-vision deficiency, and how far apart two colours look.
// Simulation: Machado, Oliveira and Fernandes (2009) at full severity, applied to linear sRGB.
// Difference: CIEDE2000 in CIELAB under D65.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace colour_vision {

struct Rgb {
    double r, g, b;  // sRGB, 0..1
};
// L runs from 0 for black to 100 for white; a and b are signed and both close to 0 for greys.
struct Lab {
    double L, a, b;
};

// A new kind must also be added to kAllVisions, NameOf and Simulate; otherwise it is left out of
// loops, named "normal" and simulated with the tritanopia matrix.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr std::array<Vision, 4> kAllVisions = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                               Vision::Tritanopia};
inline const char* NameOf(Vision v) {
    switch (v) {
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
        default:
            return "normal";
    }
}

// The curve is a straight line near black and a power above it; 0.5 becomes about 0.214.
inline double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Linear RGB as the deficient eye sees it.
inline std::array<double, 3> Simulate(Rgb c, Vision v) {
    using M = std::array<std::array<double, 3>, 3>;
    // The rows of all three matrices sum to 1 within rounding, so greys and white stay as they
    // are.
    static constexpr M kProtan = {
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static constexpr M kDeutan = {
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static constexpr M kTritan = {
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    const std::array<double, 3> lin = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
    if (v == Vision::Normal) return lin;
    const M& m = v == Vision::Protanopia ? kProtan : v == Vision::Deuteranopia ? kDeutan : kTritan;
    std::array<double, 3> out{};
    // Negative factors can push a channel out of range: pure blue under protanopia gives a red of
    // -0.204868, which becomes 0.
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    return out;
}

inline Lab LabOfLinear(const std::array<double, 3>& rgb) {
    const double X = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double Y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double Z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    auto f = [](double t) {
        // The straight part avoids the cube root's endless steepness at 0. Both parts give 6/29 at
        // the limit, so there is no jump.
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    // Dividing by the D65 white point makes white 1 on every axis; for Y that value is already 1.
    const double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

inline Lab LabSeenBy(Rgb c, Vision v) { return LabOfLinear(Simulate(c, v)); }

inline double DeltaE2000(Lab x, Lab y) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    auto pow7 = [](double v) { return std::pow(v, 7.0); };
    const double C1 = std::hypot(x.a, x.b), C2 = std::hypot(y.a, y.b), Cb = (C1 + C2) / 2.0;
    // Stretches a for dull colours: G is 0.5 when both are grey and approaches 0 as the chroma
    // grows.
    const double G = 0.5 * (1.0 - std::sqrt(pow7(Cb) / (pow7(Cb) + pow7(25.0))));
    const double a1 = (1.0 + G) * x.a, a2 = (1.0 + G) * y.a;
    const double C1p = std::hypot(a1, x.b), C2p = std::hypot(a2, y.b);
    auto hue = [&](double b, double a) {
        double h = std::atan2(b, a) / kDeg;
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
    const double dL = y.L - x.L, dC = C2p - C1p;
    double dh = 0.0;
    // A grey has no hue, so the hue difference stays 0. Otherwise the shorter way round is taken:
    // from 350 to 10 degrees is -340, which becomes 20.
    if (C1p * C2p != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0) dh -= 360.0;
        if (dh < -180.0) dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(C1p * C2p) * std::sin(dh / 2.0 * kDeg);
    const double Lb = (x.L + y.L) / 2.0, Cbp = (C1p + C2p) / 2.0;
    double hb = h1 + h2;
    if (C1p * C2p != 0.0) {
        // The mean must lie on the shorter arc too: 350 and 10 give 0, where a plain average would
        // give 180, the opposite hue.
        hb = std::abs(h1 - h2) <= 180.0 ? (h1 + h2) / 2.0
             : h1 + h2 < 360.0          ? (h1 + h2 + 360.0) / 2.0
                                        : (h1 + h2 - 360.0) / 2.0;
    }
    const double T = 1.0 - 0.17 * std::cos((hb - 30.0) * kDeg) + 0.24 * std::cos(2.0 * hb * kDeg) +
                     0.32 * std::cos((3.0 * hb + 6.0) * kDeg) - 0.20 * std::cos((4.0 * hb - 63.0) * kDeg);
    const double dTheta = 30.0 * std::exp(-std::pow((hb - 275.0) / 25.0, 2.0));
    const double RC = 2.0 * std::sqrt(pow7(Cbp) / (pow7(Cbp) + pow7(25.0)));
    const double SL = 1.0 + 0.015 * (Lb - 50.0) * (Lb - 50.0) / std::sqrt(20.0 + (Lb - 50.0) * (Lb - 50.0));
    const double SC = 1.0 + 0.045 * Cbp, SH = 1.0 + 0.015 * Cbp * T;
    // This term matters only around hue 275, in the blues, where dTheta peaks at 30 degrees.
    const double RT = -std::sin(2.0 * dTheta * kDeg) * RC;
    return std::sqrt((dL / SL) * (dL / SL) + (dC / SC) * (dC / SC) + (dH / SH) * (dH / SH) +
                     RT * (dC / SC) * (dH / SH));
}

}  // namespace colour_vision
