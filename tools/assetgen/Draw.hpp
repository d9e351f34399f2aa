#pragma once
// A tiny software painter for the asset generator: float RGBA images,
// anti-aliased shapes from signed distance functions, coverage masks with
// blur and dilation for shadows and glows, and TrueType text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <stb_truetype.h>

namespace draw {

// Straight (not premultiplied) colour, every channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an alpha.
inline Rgba hex(std::uint32_t rgb, float alpha = 1.0f)
{
    return Rgba{static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}
inline Rgba mix(const Rgba& x, const Rgba& y, float t)
{
    return Rgba{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba withAlpha(Rgba c, float alpha)
{
    c.a = alpha;
    return c;
}
Rgba scaled(Rgba c, float factor);  // brighten (>1) or darken (<1), alpha kept

inline float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float smoothstep(float e0, float e1, float x)
{
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

enum class Blend { Over, Add };

// Pixels are kept premultiplied so that compositing and adding light stay simple.
class Image {
public:
    Image(int width, int height, Rgba fill = Rgba{});
    int width() const { return w; }
    int height() const { return h; }
    // Composites a straight colour at (x, y) with the given coverage.
    void put(int x, int y, const Rgba& c, float coverage, Blend mode = Blend::Over)
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        float* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        const float a = std::min(1.0f, std::max(0.0f, c.a * coverage));
        if (mode == Blend::Over) {
            const float keep = 1.0f - a;
            p[0] = c.r * a + p[0] * keep;
            p[1] = c.g * a + p[1] * keep;
            p[2] = c.b * a + p[2] * keep;
            p[3] = a + p[3] * keep;
        } else {
            p[0] += c.r * a;
            p[1] += c.g * a;
            p[2] += c.b * a;
            p[3] = std::min(1.0f, p[3] + a);
        }
    }
    Rgba get(int x, int y) const;  // straight colour
    // Draws `src` with its top-left at (x, y).
    void draw(const Image& src, int x, int y, float opacity = 1.0f);
    // Writes an 8-bit RGBA PNG; false when the file cannot be written.
    bool savePng(const std::string& path) const;

private:
    int w, h;
    std::vector<float> px;  // premultiplied r, g, b, a
};

// A coverage mask (0..1) with an origin offset in image coordinates.
class Mask {
public:
    Mask(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    float at(int x, int y) const
    {
        return a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    }
    float& ref(int x, int y)
    {
        return a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    }
    float sample(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : at(x, y); }
    void blur(int radius);             // three box passes, roughly gaussian
    Mask dilated(float radius) const;  // anti-aliased disc dilation
    void scale(float factor);          // multiply and clamp to 1
    // Smallest box holding coverage above `threshold`; false when empty.
    bool inkBounds(int& x0, int& y0, int& x1, int& y1, float threshold = 0.02f) const;

private:
    int w, h;
    std::vector<float> a;
};

struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

// Length of a vector; std::hypot is careful about overflow and much slower.
inline float len(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Signed distances in pixels: negative inside.
inline float sdCircle(float x, float y, float cx, float cy, float r)
{
    return len(x - cx, y - cy) - r;
}
inline float sdRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r)
{
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float qx = std::fabs(x - cx) - ((x1 - x0) * 0.5f - r);
    const float qy = std::fabs(y - cy) - ((y1 - y0) * 0.5f - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return len(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float sdSegment(float x, float y, float ax, float ay, float bx, float by, float thickness)
{
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? clamp01((px * dx + py * dy) / len2) : 0.0f;
    return len(px - dx * t, py - dy * t) - thickness * 0.5f;
}
struct Pt {
    float x, y;
};
float sdPolygon(float x, float y, const std::vector<Pt>& poly);

// Fills the shape given by `sdf(x, y)` (evaluated at pixel centres) inside `box`
// with colours from `paint(x, y)`.
template <class Sdf, class Paint> void fill(Image& img, Box box, Sdf sdf, Paint paint, Blend mode = Blend::Over)
{
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, img.width());
    box.y1 = std::min(box.y1, img.height());
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float cov = clamp01(0.5f - sdf(fx, fy));
            if (cov > 0)
                img.put(x, y, paint(fx, fy), cov, mode);
        }
}

template <class Sdf> void fill(Image& img, Box box, Sdf sdf, Rgba colour, Blend mode = Blend::Over)
{
    fill(
        img, box, sdf, [colour](float, float) { return colour; }, mode);
}

// A mask of the shape covering just `box`; draw it with fillMask at (box.x0, box.y0).
template <class Sdf> Mask shapeMaskAt(Box box, Sdf sdf)
{
    Mask m(box.x1 - box.x0, box.y1 - box.y0);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            m.ref(x, y) = clamp01(0.5f
                                  - sdf(static_cast<float>(x + box.x0) + 0.5f, static_cast<float>(y + box.y0) + 0.5f));
    return m;
}

// A mask of the shape, same size as an image of width x height.
template <class Sdf> Mask shapeMask(int width, int height, Box box, Sdf sdf)
{
    Mask m(width, height);
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, width);
    box.y1 = std::min(box.y1, height);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            m.ref(x, y) = std::max(m.at(x, y),
                                   clamp01(0.5f - sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
    return m;
}

// Composites `paint` through the mask placed with its top-left at (ox, oy).
template <class Paint>
void fillMask(Image& img, const Mask& m, int ox, int oy, Paint paint, Blend mode = Blend::Over, float opacity = 1.0f)
{
    for (int y = 0; y < m.height(); ++y) {
        const int iy = y + oy;
        if (iy < 0 || iy >= img.height())
            continue;
        for (int x = 0; x < m.width(); ++x) {
            const int ix = x + ox;
            if (ix < 0 || ix >= img.width())
                continue;
            const float cov = m.at(x, y) * opacity;
            if (cov > 0)
                img.put(ix, iy, paint(static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f), cov, mode);
        }
    }
}
inline void fillMask(Image& img, const Mask& m, int ox, int oy, Rgba colour, Blend mode = Blend::Over,
                     float opacity = 1.0f)
{
    fillMask(
        img, m, ox, oy, [colour](float, float) { return colour; }, mode, opacity);
}

// A round halo whose light falls off with the square of the distance to its rim.
inline void glow(Image& img, float cx, float cy, float radius, Rgba colour, Blend mode = Blend::Add)
{
    const Box box{static_cast<int>(cx - radius) - 1, static_cast<int>(cy - radius) - 1,
                  static_cast<int>(cx + radius) + 2, static_cast<int>(cy + radius) + 2};
    fill(
        img, box, [=](float x, float y) { return sdCircle(x, y, cx, cy, radius); },
        [=](float x, float y) {
            const float t = clamp01(1.0f - len(x - cx, y - cy) / radius);
            return withAlpha(colour, colour.a * t * t);
        },
        mode);
}

// Deterministic noise: integer hash, smooth value noise and fractal sums.
float hash01(int x, int y, std::uint32_t seed);
float valueNoise(float x, float y, std::uint32_t seed);
float fbm(float x, float y, std::uint32_t seed, int octaves);

// A fixed-seed generator of our own, so every build draws the same pictures.
class Rng {
public:
    explicit Rng(std::uint32_t seed)
        : s(seed ? seed : 0x9E3779B9u)
    {
    }
    std::uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t s;
};

class Font {
public:
    // False (with a message on standard error) when the file is missing or not a font.
    bool load(const std::string& path);
    float width(const std::string& utf8, float size, float tracking = 0) const;
    float ascent(float size) const;  // baseline below the em box top, in pixels
    // The text on one line, `pad` pixels of empty border around the em box.
    Mask render(const std::string& utf8, float size, float tracking, int pad) const;

private:
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

struct TextStyle {
    Rgba top = hex(0xffffff), bottom = hex(0xffffff);  // vertical gradient over the letters
    float outline = 0;
    Rgba outlineColour = hex(0x000000);
    float glow = 0;  // blur radius of the halo, 0 for none
    Rgba glowColour = hex(0xffffff);
    float glowStrength = 1.0f;
    int shadowDx = 0, shadowDy = 0, shadowBlur = 0;
    Rgba shadowColour = hex(0x000000, 0.0f);
    float tracking = 0;  // extra pixels between letters
};

// Draws one line of text so that the box around its letters has the
// anchor point (ax, ay) (fractions of the box, 0.5 = centre) at (x, y).
// Returns the letters' box in image coordinates.
Box drawText(Image& img, const Font& font, const std::string& utf8, float size, float x, float y, float ax, float ay,
             const TextStyle& style);
// Same, anchored at the baseline: (x, baseline) is the pen start shifted by
// ax times the advance width.
Box drawTextBaseline(Image& img, const Font& font, const std::string& utf8, float size, float x, float baseline,
                     float ax, const TextStyle& style);

}  // namespace draw
