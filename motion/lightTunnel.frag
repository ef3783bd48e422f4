#version 440
// A soft tunnel of light behind the card: rings of light come out of a far end that the
// pointer steers, crossed by slow streaks and shading from teal into mint. On a light card
// the light is a pale wash that only lifts the grey, on a dark one a faint glow, and the
// middle of the card stays calm, so that the words on the card keep their contrast over every
// frame. It is cut to the card's rounded rectangle here, where that costs nothing.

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
    float ring = 0.5 + 0.5 * cos(tau * (depth * 0.9 + time * 5.0));
    ring *= ring;
    float rings = ring * ring * ring;
    // Streaks of light along the wall, twisting slowly with the drift, brighter on one side.
    float streak = 0.5 + 0.5 * cos(angle * 9.0 + depth * 0.4 - drift * 1.5);
    float streak2 = streak * streak;
    float streaks = streak2 * streak2 * streak;
    streaks *= 0.35 + 0.65 * (0.5 + 0.5 * cos(angle * 2.0 - drift * 0.7));
    // Towards the far end the wall recedes into the dark, where the rings would crowd.
    float nearness = smoothstep(0.1, 0.95, r);
    // The middle of the card, where the drop zone's words sit, stays calm wherever the
    // tunnel is steered.
    float aside = smoothstep(0.3, 0.9, length(uv));
    float intensity = nearness * aside * (0.6 * rings + 0.5 * streaks * (0.35 + 0.65 * rings) + 0.12);

    float shade = 0.5 + 0.5 * cos(depth * 0.8 - time * 6.0 + angle + drift * 0.5);
    vec3 tint = mix(teal.rgb, mint.rgb, shade);
    // On a light card the light is nearly white, faintly tinted, so that it only ever lifts
    // the card's grey; on a dark card it glows in the colours themselves.
    vec3 color = mix(mix(tint, vec3(1.0), 0.2), mix(tint, vec3(1.0), 0.72), light);
    float cover = clamp(intensity, 0.0, 1.0) * mix(0.2, 0.95, light);

    fragColor = vec4(color * cover, cover) * qt_Opacity * roundedRectCoverage(position);
}
