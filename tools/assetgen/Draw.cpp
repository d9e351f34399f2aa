/*
 * Paints on float images in memory and writes them out as PNG files, with noise, polygons and text
 * to draw from. Images hold premultiplied channels while callers pass and read straight colours,
 * so values are converted on the way in and out. Text is decoded to code points, rasterised by
 * stb_truetype into a coverage mask, dilated or blurred for its effects, and composited back to
 * front. A Font must have loaded successfully before it measures or draws. Blurring and dilation
 * keep a mask's size, so text masks get enough empty border beforehand to hold what spreads.
 */
#include "Draw.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#include <stb_image_write.h>

namespace draw {

// Brightening moves each channel part of the way to white instead of multiplying it, so bright
// channels do not run past 1 for factors up to 2. With factor 1.5 a channel of 0.4 becomes 0.4 +
// 0.6 * 0.5 = 0.7; with factor 0.5 it becomes 0.2. Both branches return the colour unchanged at
// exactly 1.
Rgba scaled(Rgba c, float factor)
{
    if (factor >= 1.0f) {
        const float t = factor - 1.0f;  // towards white
        return Rgba{c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
    }
    return Rgba{c.r * factor, c.g * factor, c.b * factor, c.a};
}

// ---------------------------------------------------------------- Image

Image::Image(int width, int height, Rgba fill)
    : w(width)
    , h(height)
    , px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
{
    // The fill arrives as a straight colour and has to be multiplied by its alpha here, because
    // put, get and savePng all take the stored channels as premultiplied.
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = fill.r * fill.a;
        px[i + 1] = fill.g * fill.a;
        px[i + 2] = fill.b * fill.a;
        px[i + 3] = fill.a;
    }
}

// Undoes the premultiplication. Points outside the image and pixels with no alpha give transparent
// black, which also keeps the division away from zero.
Rgba Image::get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return Rgba{};
    const float* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
    if (p[3] <= 0)
        return Rgba{};
    return Rgba{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Goes through get and put, so each pixel is turned into a straight colour and premultiplied again
// with the opacity as its coverage. put clips against this image, so src may hang over any border.
void Image::draw(const Image& src, int ox, int oy, float opacity)
{
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const Rgba c = src.get(x, y);
            if (c.a > 0)
                put(x + ox, y + oy, c, opacity);
        }
}

bool Image::savePng(const std::string& path) const
{
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w)
                                   + static_cast<std::size_t>(x))
                * 4;
            // PNG stores straight alpha, so colour is divided by alpha before it becomes a byte.
            // Blend::Add can leave a premultiplied channel larger than its alpha, and the clamp
            // holds that quotient at 1. Adding 0.5 rounds to nearest: 0.25 stored with alpha 0.5
            // gives 0.5, then 127.5 + 0.5 = 128.
            const float a = clamp01(px[i + 3]);
            for (int k = 0; k < 3; ++k) {
                const float v = a > 0 ? clamp01(px[i + static_cast<std::size_t>(k)] / a) : 0.0f;
                out[i + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v * 255.0f + 0.5f);
            }
            out[i + 3] = static_cast<unsigned char>(a * 255.0f + 0.5f);
        }
    // Middle compression: the screens are large and generation should stay quick.
    stbi_write_png_compression_level = 3;
    if (!stbi_write_png(path.c_str(), w, h, 4, out.data(), w * 4)) {
        std::fprintf(stderr, "assetgen: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Mask

Mask::Mask(int width, int height)
    : w(width)
    , h(height)
    , a(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f)
{
}

namespace {
// One running-sum box filter along rows (horizontal) or down columns; the
// column pass walks whole rows at a time so that it stays cache friendly.
void boxPass(std::vector<float>& v, int w, int h, int r, bool horizontal)
{
    if (r <= 0)
        return;
    // The divisor stays at the full window size even at the borders, so pixels beyond the edge
    // count as zero coverage and a shape touching the border fades there.
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    auto idx = [w](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };
    if (horizontal) {
        // The row is copied first because v is overwritten from left to right while the sum still
        // has to subtract the old values.
        std::vector<float> line(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            std::copy(v.begin() + static_cast<std::ptrdiff_t>(idx(0, y)),
                      v.begin() + static_cast<std::ptrdiff_t>(idx(0, y) + static_cast<std::size_t>(w)), line.begin());
            float sum = 0;
            for (int i = 0; i <= r && i < w; ++i)
                sum += line[static_cast<std::size_t>(i)];
            for (int x = 0; x < w; ++x) {
                v[idx(x, y)] = sum * norm;
                // Slides the window one pixel on: the value entering on the right is added and the
                // one leaving on the left removed, so the cost does not grow with r. For r = 1 the
                // row 0, 3, 0 becomes 1, 1, 1.
                const int add = x + r + 1, sub = x - r;
                if (add < w)
                    sum += line[static_cast<std::size_t>(add)];
                if (sub >= 0)
                    sum -= line[static_cast<std::size_t>(sub)];
            }
        }
        return;
    }
    // Keeps one running sum per column. The untouched copy is needed for the same reason as the
    // row copy above: rows leaving the window have already been overwritten in v.
    const std::vector<float> src = v;
    std::vector<float> sums(static_cast<std::size_t>(w), 0.0f);
    for (int y = 0; y <= r && y < h; ++y)
        for (int x = 0; x < w; ++x)
            sums[static_cast<std::size_t>(x)] += src[idx(x, y)];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            v[idx(x, y)] = sums[static_cast<std::size_t>(x)] * norm;
        const int add = y + r + 1, sub = y - r;
        if (add < h)
            for (int x = 0; x < w; ++x)
                sums[static_cast<std::size_t>(x)] += src[idx(x, add)];
        if (sub >= 0)
            for (int x = 0; x < w; ++x)
                sums[static_cast<std::size_t>(x)] -= src[idx(x, sub)];
    }
}
}  // namespace

void Mask::blur(int radius)
{
    if (radius <= 0)
        return;
    // Three passes of half-width r spread coverage by 3 * r pixels. A radius of 10 gives r = 6 and
    // a reach of 18, which stays within the two radii plus two pixels that effectPad reserves.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, w, h, r, true);
        boxPass(a, w, h, r, false);
    }
}

// Takes, for each pixel, the largest neighbouring coverage times a disc weight. The weights are
// worked out once as a list of taps, since they are the same for every pixel.
Mask Mask::dilated(float radius) const
{
    Mask out(w, h);
    const int r = static_cast<int>(std::ceil(radius));
    std::vector<std::pair<std::pair<int, int>, float>> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // The disc's rim is softened over one pixel. For radius 2, an offset at distance 1
            // weighs 1, one at distance 2 weighs 0.5, and the corner (2, 2) at about 2.83 falls to
            // zero and is dropped.
            const float weight = clamp01(radius + 0.5f - len(static_cast<float>(dx), static_cast<float>(dy)));
            if (weight > 0)
                taps.push_back({{dx, dy}, weight});
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (const auto& t : taps) {
                // sample returns zero outside the mask, so taps may reach over the border. Full
                // coverage cannot be beaten, which allows the early exit inside shapes.
                const float v = sample(x + t.first.first, y + t.first.second) * t.second;
                if (v > best) {
                    best = v;
                    if (best >= 1.0f)
                        break;
                }
            }
            out.ref(x, y) = best;
        }
    return out;
}

// The clamp matters to callers that pass factors above 1, as composeText does for the glow:
// coverage has to stay within 0..1.
void Mask::scale(float factor)
{
    for (float& v : a)
        v = clamp01(v * factor);
}

bool Mask::inkBounds(int& x0, int& y0, int& x1, int& y1, float threshold) const
{
    // Starts with an inverted box so the first inked pixel sets all four sides. The far sides are
    // exclusive: a lone pixel at (5, 7) gives 5, 7, 6, 8. When nothing is found the outputs keep
    // these starting values and must not be used as a box.
    x0 = w;
    y0 = h;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) > threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    return x1 > 0;
}

// ---------------------------------------------------------------- shapes

float sdPolygon(float x, float y, const std::vector<Pt>& poly)
{
    // The polygon needs at least one point, since poly[0] seeds the distance. The distance stays
    // squared through the loop so that one square root at the end is enough.
    const std::size_t n = poly.size();
    float d = (x - poly[0].x) * (x - poly[0].x) + (y - poly[0].y) * (y - poly[0].y);
    float sign = 1.0f;
    // Here j trails i by one and starts at the last point, which closes the outline without
    // repeating the first point.
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const float ex = poly[j].x - poly[i].x, ey = poly[j].y - poly[i].y;
        const float wx = x - poly[i].x, wy = y - poly[i].y;
        // Projects the point onto the edge and clamps to its ends, so beyond an end the distance
        // is measured to the corner.
        const float t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        const float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Flips the sign for each edge that a horizontal ray from the point crosses, so an odd
        // number of crossings means inside, whichever way the points wind. The mix of >= and <
        // counts a corner shared by two edges once. For the square from (0, 0) to (10, 10), the
        // point (5, 5) crosses one edge and yields -5.
        const bool c1 = y >= poly[i].y, c2 = y<poly[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            sign = -sign;
    }
    return sign * std::sqrt(d);
}

// ---------------------------------------------------------------- noise

float hash01(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and large products give the
    // same hash everywhere.
    std::uint32_t hsh = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u
        + seed * 2246822519u;
    hsh = (hsh ^ (hsh >> 13)) * 1274126177u;
    hsh ^= hsh >> 16;
    // Keeps 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(hsh & 0xffffffu) / 16777216.0f;
}

float valueNoise(float x, float y, std::uint32_t seed)
{
    // floor, unlike a plain cast, keeps the fraction within 0..1 for negative input: -0.25 lies in
    // cell -1 with fraction 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Eases the fraction so the slope is zero at the lattice points and cell borders show no
    // crease; 0.25 becomes about 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Needs at least one octave, because the sum is divided by the total weight. Three octaves weigh
// 0.5, 0.25 and 0.125, and dividing by 0.875 brings the result back to 0..1. Each octave has its
// own seed, so the layers do not repeat the same lattice values.
float fbm(float x, float y, std::uint32_t seed, int octaves)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101u) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// ---------------------------------------------------------------- text

namespace {
// The lead byte tells how many continuation bytes follow, and each of those adds six bits: E2 82
// AC starts as 2, becomes 0x82 and ends as 0x20AC. Input is not validated: a sequence cut off by
// the end of the string yields the bits gathered so far, and a stray continuation byte counts as a
// character.
std::vector<int> decodeUtf8(const std::string& s)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int cp = c, extra = 0;
        if (c >= 0xf0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xe0) {
            cp = c & 0x0f;
            extra = 2;
        } else if (c >= 0xc0) {
            cp = c & 0x1f;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
        out.push_back(cp);
    }
    return out;
}
}  // namespace

bool Font::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot open font %s\n", path.c_str());
        return false;
    }
    // stb_truetype keeps a pointer to these bytes in info instead of copying them, so data must
    // stay in place and unchanged while the font is in use.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        std::fprintf(stderr, "assetgen: %s is not a TrueType font\n", path.c_str());
        return false;
    }
    return true;
}

// stb_truetype picks the scale so that ascent minus descent equals size. With an ascent of 1500, a
// descent of -500 and size 40 the scale is 0.02 and the result 30.
float Font::ascent(float size) const
{
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    return static_cast<float>(asc) * stbtt_ScaleForPixelHeight(&info, size);
}

// Adds up pen advances, not ink, so side bearings count. Kerning and tracking apply between
// neighbours but not after the last letter: three letters with tracking 2 gain 4 pixels. render
// moves its pen by the same rules, and the two must stay in step because render sizes its mask
// from this width.
float Font::width(const std::string& utf8, float size, float tracking) const
{
    const float sc = stbtt_ScaleForPixelHeight(&info, size);
    const std::vector<int> cps = decodeUtf8(utf8);
    float pen = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, cps[i], &adv, &lsb);
        pen += static_cast<float>(adv) * sc;
        if (i + 1 < cps.size())
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, cps[i], cps[i + 1])) * sc + tracking;
    }
    return pen;
}

Mask Font::render(const std::string& utf8, float size, float tracking, int pad) const
{
    const float sc = stbtt_ScaleForPixelHeight(&info, size);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float baseline = static_cast<float>(asc) * sc;
    const int mw = static_cast<int>(std::ceil(width(utf8, size, tracking))) + 2 * pad + 4;
    // The descent is negative for ordinary fonts, so subtracting it adds the part below the
    // baseline.
    const int mh = static_cast<int>(std::ceil(static_cast<float>(asc - desc) * sc)) + 2 * pad + 2;
    Mask m(mw, mh);
    const std::vector<int> cps = decodeUtf8(utf8);
    float pen = 0;
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        // The fractional part of the pen goes into the rasteriser and the whole part into ox: at
        // pen 12.3 the glyph is drawn shifted by 0.3 and placed at 12. This keeps letter spacing
        // even at small sizes.
        const float shift = pen - std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, cps[i], sc, sc, shift, 0, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // Blank glyphs such as spaces have an empty box and are not drawn, but still advance the
        // pen below.
        if (gw > 0 && gh > 0) {
            glyph.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), gw, gh, gw, sc, sc, shift, 0, cps[i]);
            // The pen starts at column pad + 1 of the mask and the baseline lies at row pad plus
            // the rounded ascent. drawTextBaseline subtracts the same offsets, so change them
            // together. y0 is negative for parts above the baseline.
            const int ox = pad + 1 + static_cast<int>(std::floor(pen)) + x0;
            const int oy = pad + static_cast<int>(std::lround(baseline)) + y0;
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x) {
                    const int mx = ox + x, my = oy + y;
                    // Glyph pixels outside the mask are dropped. Taking the maximum keeps
                    // overlapping neighbours from erasing each other or exceeding full coverage.
                    if (mx >= 0 && my >= 0 && mx < mw && my < mh)
                        m.ref(mx, my) = std::max(
                            m.at(mx, my), static_cast<float>(glyph[static_cast<std::size_t>(y * gw + x)]) / 255.0f);
                }
        }
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, cps[i], &adv, &lsb);
        pen += static_cast<float>(adv) * sc;
        if (i + 1 < cps.size())
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, cps[i], cps[i + 1])) * sc + tracking;
    }
    return m;
}

namespace {
int effectPad(const TextStyle& st)
{
    // Sums the reach of all effects, which is more than any single one needs. Outline 2, glow 4,
    // shadow offset (1, 2) and shadow blur 3 give 2 + 8 + 3 + 6, plus 2, so 21 pixels.
    return static_cast<int>(
               std::ceil(st.outline + st.glow * 2.0f
                         + static_cast<float>(std::abs(st.shadowDx) + std::abs(st.shadowDy) + st.shadowBlur * 2)))
        + 2;
}

// Draws the rendered text mask with its effects; (ox, oy) is the mask's top-left.
Box composeText(Image& img, const Mask& text, int ox, int oy, const TextStyle& st)
{
    // Layers go on from back to front: shadow, glow, outline, letters. The returned box covers the
    // letters alone, without their effects, and has zero size when there is no ink.
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (!text.inkBounds(bx0, by0, bx1, by1))
        return Box{ox, oy, ox, oy};
    if (st.shadowColour.a > 0) {
        // The shadow is cast by the outlined shape, so the outline has to be added before the
        // blur.
        Mask sh = st.outline > 0 ? text.dilated(st.outline) : text;
        sh.blur(st.shadowBlur);
        fillMask(img, sh, ox + st.shadowDx, oy + st.shadowDy, st.shadowColour);
    }
    if (st.glow > 0) {
        Mask g = text;
        g.blur(static_cast<int>(st.glow));
        // Blurring lowers the coverage of thin strokes, and the gain brings the halo back up.
        g.scale(st.glowStrength * 1.8f);
        fillMask(img, g, ox, oy, st.glowColour, Blend::Add);
    }
    if (st.outline > 0)
        fillMask(img, text.dilated(st.outline), ox, oy, st.outlineColour);
    // The gradient runs over the inked rows, not the mask, so the padding does not dilute it. With
    // 20 rows the first pixel centre sits at 0.025 and the last at 0.975.
    const float top = static_cast<float>(oy + by0), height = std::max(1.0f, static_cast<float>(by1 - by0));
    const Rgba a = st.top, b = st.bottom;
    fillMask(img, text, ox, oy, [&](float, float y) { return mix(a, b, clamp01((y - top) / height)); });
    return Box{ox + bx0, oy + by0, ox + bx1, oy + by1};
}
}  // namespace

Box drawText(Image& img, const Font& font, const std::string& utf8, float size, float x, float y, float ax, float ay,
             const TextStyle& style)
{
    const int pad = effectPad(style);
    const Mask text = font.render(utf8, size, style.tracking, pad);
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (!text.inkBounds(bx0, by0, bx1, by1))
        return Box{0, 0, 0, 0};
    const float inkW = static_cast<float>(bx1 - bx0), inkH = static_cast<float>(by1 - by0);
    // Subtracting bx0 discounts the empty border and the first letter's bearing. Centring 100
    // pixels of ink at x = 200 with bx0 = 12 gives ox = 138, so the ink starts at 150. As the ink
    // decides, strings with and without descenders sit at different heights.
    const int ox = static_cast<int>(std::lround(x - ax * inkW)) - bx0;
    const int oy = static_cast<int>(std::lround(y - ay * inkH)) - by0;
    return composeText(img, text, ox, oy, style);
}

Box drawTextBaseline(Image& img, const Font& font, const std::string& utf8, float size, float x, float baseline,
                     float ax, const TextStyle& style)
{
    const int pad = effectPad(style);
    const Mask text = font.render(utf8, size, style.tracking, pad);
    const float w = font.width(utf8, size, style.tracking);
    // Takes back the offsets that render put in front of the pen. With x = 200, ax = 0.5, a width
    // of 80 and pad = 6, ox is 153 and the pen starts at 160. Placement does not depend on which
    // letters carry ink, so separate strings can share a baseline.
    const int ox = static_cast<int>(std::lround(x - ax * w)) - pad - 1;
    const int oy = static_cast<int>(std::lround(baseline - std::round(font.ascent(size)))) - pad;
    return composeText(img, text, ox, oy, style);
}

}  // namespace draw
