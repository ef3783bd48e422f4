#include "motion/Easing.h"

#include <cmath>

namespace quillmote {

namespace {

// Far below a thousandth of any distance a window can show.
constexpr double tolerance = 1e-7;

// The Bernstein form of one coordinate of a curve whose end points are 0 and 1.
double bezier(double s, double c1, double c2) {
    const double t = 1 - s;
    return 3 * t * t * s * c1 + 3 * t * s * s * c2 + s * s * s;
}

}  // namespace

CubicBezier::CubicBezier(QPointF p1, QPointF p2) : p1_(p1), p2_(p2) {}

double CubicBezier::x(double s) const {
    return bezier(s, p1_.x(), p2_.x());
}

double CubicBezier::y(double s) const {
    return bezier(s, p1_.y(), p2_.y());
}

double CubicBezier::slopeOfX(double s) const {
    const double t = 1 - s;
    return 3 * t * t * p1_.x() + 6 * t * s * (p2_.x() - p1_.x()) + 3 * s * s * (1 - p2_.x());
}

// Newton's method converges in a few steps where the curve is steep enough; where its slope
// vanishes (at the ends of this one) bisection, which x's monotony makes safe, takes over.
double CubicBezier::parameterFor(double progress) const {
    double s = progress;
    for (int step = 0; step < 8; ++step) {
        const double error = x(s) - progress;
        if (std::abs(error) < tolerance) {
            return s;
        }
        const double slope = slopeOfX(s);
        if (std::abs(slope) < 1e-6) {
            break;
        }
        s -= error / slope;
        if (s < 0 || s > 1) {
            break;
        }
    }
    double low = 0;
    double high = 1;
    s = progress;
    while (high - low > tolerance) {
        if (x(s) < progress) {
            low = s;
        } else {
            high = s;
        }
        s = (low + high) / 2;
    }
    return s;
}

double CubicBezier::operator()(double progress) const {
    if (!(progress > 0)) {
        return 0;
    }
    if (progress >= 1) {
        return 1;
    }
    return y(parameterFor(progress));
}

const CubicBezier& easing() {
    static const CubicBezier curve(QPointF(0.32, 0.72), QPointF(0, 1));
    return curve;
}

}  // namespace quillmote
