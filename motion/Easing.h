#pragma once

#include <QPointF>

namespace quillmote {

// A cubic Bézier timing curve from (0, 0) to (1, 1) through two control points, as CSS
// writes cubic-bezier(x1, y1, x2, y2): at a fraction of the time elapsed it gives the
// fraction of the distance covered.
class CubicBezier {
public:
    CubicBezier(QPointF p1, QPointF p2);

    // The curve's y where its x is `progress`, which is clamped to [0, 1].
    double operator()(double progress) const;

private:
    double x(double s) const;
    double y(double s) const;
    double slopeOfX(double s) const;
    double parameterFor(double progress) const;

    QPointF p1_;
    QPointF p2_;
};

// The one curve of every flight and of the fade of cleared results: quick off the mark, and
// creeping into the end with zero slope, cubic-bezier(0.32, 0.72, 0, 1).
const CubicBezier& easing();

}  // namespace quillmote
