/*
 * Builds the coefficients of one filter stage from its type, frequency, Q, gain and order, and
 * evaluates its magnitude response for drawing. reconfigure is the entry point. It either computes
 * one normalised second-order section or, for the Linkwitz–Riley types, fills the cascade with
 * low- or high-pass sections. result, logResult and powerAt use the cascade whenever it is
 * non-empty, taking the product over its sections; otherwise they use the stage's own five
 * coefficients. After changing any public parameter, reconfigure must be called, because the
 * coefficients are not recomputed on read.
 */
#include "app/pages/audio/backend/biquad_filter.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zelvo {

namespace {
constexpr double kZeroQ = 1e-9;
constexpr int kLinkwitzRileyMaxOrder = 10;
constexpr double kLinkwitzRileyOddQ = 0.5;
} // namespace

BiQuadraticFilter::BiQuadraticFilter(int frequencyHz, DspFilterType filterType, Options options)
    : frequency(frequencyHz), type(filterType), q(options.q), gain(options.boost), order(options.order),
      butterworthSectionQ(options.butterworthSectionQ) {
    reconfigure();
}

void BiQuadraticFilter::reconfigure() {
    // Resetting to the unity response first leaves a cascaded filter with neutral coefficients of
    // its own, and with no leftover sections from a previous configuration.
    b0 = 1;
    b1 = b2 = a1 = a2 = 0;
    cascade.clear();
    if (isLinkwitzRiley(type)) {
        // The check comes after the reset: a stage that throws here is left as an empty cascade
        // with unity coefficients.
        if (order % 2 != 0 || order < 2 || order > kLinkwitzRileyMaxOrder)
            throw std::invalid_argument("LR requires an even order 2..10");
        // A Butterworth filter of order n applied twice.
        const int n = order / 2;
        const DspFilterType base =
            type == DspFilterType::linkwitzRileyHighPass ? DspFilterType::highPass : DspFilterType::lowPass;
        auto section = [&](double sectionQ) {
            BiQuadraticFilter s;
            s.frequency = frequency;
            s.type = base;
            s.q = sectionQ;
            s.computeSection();
            return s;
        };
        // Each Butterworth pole pair is pushed twice to square the response. For order 4, n=2 and
        // the loop runs once: qi = 1/(2·cos(π/4)) ≈ 0.707, giving two sections at Q 0.707. For
        // order 6, n=3 gives qi = 1/(2·cos(π/3)) = 1 for the pair.
        for (int i = 0; i < n / 2; ++i) {
            const double qi = 1.0 / (2.0 * std::cos(((n % 2) + 2 * i + 1) * std::numbers::pi / (2.0 * n)));
            cascade.push_back(section(qi));
            cascade.push_back(section(qi));
        }
        // For an odd n, the Butterworth first-order part applied twice is a double real pole,
        // which is one second-order section at Q 0.5. So order 2 (n=1) is just that single
        // section.
        if (n % 2 == 1)
            cascade.push_back(section(kLinkwitzRileyOddQ));
        return;
    }
    computeSection();
}

void BiQuadraticFilter::computeSection() {
    b0 = 1;
    b1 = b2 = a1 = a2 = 0;
    if (type == DspFilterType::off)
        return;
    // Normalised angular frequency; for example, 1000 Hz gives w0 = 2π·1000/48000 ≈ 0.131 rad.
    const double w0 = 2.0 * std::numbers::pi * frequency / kSampleRate;
    const double cosW = std::cos(w0);
    const double sinW = std::sin(w0);
    // Amplitude from gain in dB over 40, the square root of the linear gain; for example, +6 dB
    // gives A ≈ 1.41.
    const double A = std::pow(10.0, gain / 40.0);
    auto alphaFor = [&](double sectionQ) { return sinW / (2.0 * sectionQ); };
    const double userQ = q == 0 ? kZeroQ : q;
    // a0 stays 1 for the first-order types, which set no a0, so the final division leaves them
    // unchanged.
    double a0 = 1;

    auto lowPass = [&](double alpha) {
        b0 = (1 - cosW) / 2;
        b1 = 1 - cosW;
        b2 = (1 - cosW) / 2;
        a0 = 1 + alpha;
        a1 = -2 * cosW;
        a2 = 1 - alpha;
    };
    auto highPass = [&](double alpha) {
        b0 = (1 + cosW) / 2;
        b1 = -(1 + cosW);
        b2 = (1 + cosW) / 2;
        a0 = 1 + alpha;
        a1 = -2 * cosW;
        a2 = 1 - alpha;
    };
    // The fixed Butterworth and Bessel types ignore the user Q. The Butterworth Q can be
    // overridden per section; otherwise it is 1/√2.
    const double butterworthQ = butterworthSectionQ.value_or(1.0 / std::numbers::sqrt2);
    const double besselQ = 1.0 / std::sqrt(3.0);

    switch (type) {
    case DspFilterType::off:
    case DspFilterType::linkwitzRileyHighPass:
    case DspFilterType::linkwitzRileyLowPass:
        return;
    case DspFilterType::peak: {
        const double alpha = alphaFor(userQ);
        b0 = 1 + alpha * A;
        b1 = -2 * cosW;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * cosW;
        a2 = 1 - alpha / A;
        break;
    }
    case DspFilterType::lowPass:
        lowPass(alphaFor(userQ));
        break;
    case DspFilterType::highPass:
        highPass(alphaFor(userQ));
        break;
    case DspFilterType::butterworthLowPass:
        lowPass(alphaFor(butterworthQ));
        break;
    case DspFilterType::butterworthHighPass:
        highPass(alphaFor(butterworthQ));
        break;
    case DspFilterType::besselLowPass:
        lowPass(alphaFor(besselQ));
        break;
    case DspFilterType::besselHighPass:
        highPass(alphaFor(besselQ));
        break;
    case DspFilterType::lowPassFirst:
    case DspFilterType::highPassFirst: {
        // For example, at 1000 Hz, p = 2.7^(-0.131) ≈ 0.878. The low pass (1−p)/(1−p·z⁻¹) then has
        // gain 1 at DC, while the high pass p(1−z⁻¹)/(1−p·z⁻¹) has gain 0 at DC.
        const double p = std::pow(kFirstOrderPoleBase, -w0);
        a1 = -p;
        a2 = 0;
        if (type == DspFilterType::lowPassFirst) {
            b0 = 1 - p;
            b1 = 0;
        } else {
            b0 = p;
            b1 = -p;
        }
        b2 = 0;
        break;
    }
    case DspFilterType::lowShelf:
    case DspFilterType::highShelf: {
        // Shelf slope 1: the cookbook's 2·sqrt(A)·alpha is sin(w0)·sqrt(2A).
        const double k = sinW * std::sqrt(2.0 * A);
        // One formula serves both shelves: the sign flips the (A−1)·cos terms and b1 between the
        // low and the high shelf.
        const double sign = type == DspFilterType::lowShelf ? 1.0 : -1.0;
        b0 = A * ((A + 1) - sign * (A - 1) * cosW + k);
        b1 = sign * 2 * A * ((A - 1) - sign * (A + 1) * cosW);
        b2 = A * ((A + 1) - sign * (A - 1) * cosW - k);
        a0 = (A + 1) + sign * (A - 1) * cosW + k;
        a1 = -sign * 2 * ((A - 1) + sign * (A + 1) * cosW);
        a2 = (A + 1) + sign * (A - 1) * cosW - k;
        break;
    }
    case DspFilterType::bandPass: {
        const double alpha = alphaFor(userQ);
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        a0 = 1 + alpha;
        a1 = -2 * cosW;
        a2 = 1 - alpha;
        break;
    }
    case DspFilterType::bandStop: {
        const double alpha = alphaFor(userQ);
        b0 = 1;
        b1 = -2 * cosW;
        b2 = 1;
        a0 = 1 + alpha;
        a1 = -2 * cosW;
        a2 = 1 - alpha;
        break;
    }
    }
    // Dividing by a0 makes the denominator monic, which powerAt relies on when it uses 1 as the
    // leading term of dr.
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 /= a0;
    a2 /= a0;
}

BiQuadraticFilter::Point BiQuadraticFilter::Point::at(double f) {
    const double w = 2.0 * std::numbers::pi * f / kSampleRate;
    // Computed once per frequency so that every cascade section evaluated at that frequency reuses
    // the same trigonometry.
    return Point{std::cos(w), std::cos(2 * w), std::sin(w), std::sin(2 * w)};
}

double BiQuadraticFilter::result(double f) const {
    // Cascade magnitudes multiply; the stage's own unity coefficients are not used here.
    if (!cascade.empty()) {
        double product = 1.0;
        for (const auto& section : cascade)
            product *= section.result(f);
        return product;
    }
    return std::sqrt(powerAt(Point::at(f)));
}

double BiQuadraticFilter::logResult(double f) const {
    const double db = 20.0 * std::log10(result(f));
    // log10 of 0 gives −infinity, and a NaN response stays NaN; both are drawn at kSilentDb
    // instead.
    return std::isfinite(db) ? db : kSilentDb;
}

double BiQuadraticFilter::powerAt(const Point& p) const {
    if (!cascade.empty()) {
        double product = 1.0;
        for (const auto& section : cascade)
            product *= section.powerAt(p);
        return product;
    }
    // With z = e^{jw}, the numerator and denominator are split into real and imaginary parts. The
    // sign of the imaginary part is dropped, because only squares are used.
    const double nr = b0 + b1 * p.cosW + b2 * p.cos2W, ni = b1 * p.sinW + b2 * p.sin2W;
    const double dr = 1 + a1 * p.cosW + a2 * p.cos2W, di = a1 * p.sinW + a2 * p.sin2W;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

} // namespace zelvo
