#version 440
// A soft tunnel of light behind the card: rings of light stream out of a vanishing point
// that the pointer steers, banded by slow streaks and shading from teal into mint. It stays
// faint (at most a third of full cover) so that text and controls keep their contrast over
// every frame, and it is cut to the card's rounded rectangle here, where it costs nothing.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 viewSize;  // the background's width and height in points
    float time;     // main animation time
    float drift;    // second, faster-running animation time
    vec2 steer;     // pointer steering offset
    vec4 teal;      // first accent colour (premultiplied, opaque)
    vec4 mint;      // second accent colour
    float light;    // 1 for a light appearance, 0 for a dark one
    float radius;   // corner radius of the card the picture is cut to
};

const float tau = 6.2831853;

float roundedRectCoverage(vec2 position) {
    vec2 halfSize = viewSize * 0.5;
    vec2 q = abs(position - halfSize) - (halfSize - vec2(radius));
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - outside, 0.0, 1.0);
}

void main() {
    vec2 position = qt_TexCoord0 * viewSize;
    float unit = max(min(viewSize.x, viewSize.y) * 0.5, 1.0);
    vec2 uv = (position - viewSize * 0.5) / unit;

    // The view turns towards the pointer: the far end of the tunnel follows it.
    vec2 fromEnd = uv - steer * 1.6;
    float r = max(length(fromEnd), 1e-3);
    float angle = atan(fromEnd.y, fromEnd.x);
    float depth = 1.0 / r;

    // Rings of light on the tunnel's wall, coming towards the viewer as time runs.
    float rings = pow(0.5 + 0.5 * cos(tau * (depth * 1.1 + time * 5.0)), 3.0);
    // Streaks along the wall that twist slowly with the drift.
    float streaks = pow(0.5 + 0.5 * cos(angle * 7.0 + depth * 0.6 - drift * 1.5), 2.0);
    // Towards the far end the wall recedes into the dark, where the rings would crowd.
    float nearness = smoothstep(0.12, 1.1, r);
    float intensity = nearness * (0.55 * rings + 0.3 * streaks + 0.35 * rings * streaks);

    float shade = 0.5 + 0.5 * cos(depth * 0.8 - time * 6.0 + angle + drift * 0.5);
    vec3 tint = mix(teal.rgb, mint.rgb, shade);
    // On a light card the light is nearly white, faintly tinted, so that it only ever lifts
    // the card's grey; on a dark card it glows in the colours themselves.
    vec3 color = mix(mix(tint, vec3(1.0), 0.2), mix(tint, vec3(1.0), 0.86), light);
    float cover = clamp(intensity, 0.0, 1.0) * mix(0.2, 0.95, light);

    fragColor = vec4(color * cover, cover) * qt_Opacity * roundedRectCoverage(position);
}
