// The four full-screen pictures: main menu, game over, credits and options.
#include "ImageParts.hpp"

#include <thread>
#include <utility>

using namespace draw;

namespace {
// Paints four 1920 x 1080 pictures in code and saves them as PNG files under the assets folder.
// Each painter starts with `backdrop`, which covers the whole canvas, and then layers streaks,
// pods, glass panels and text over it, so the order of the calls decides what lies on top. Shapes
// are signed distance functions in pixels, negative inside, which `fill` turns into coverage
// within a bounding box. `writeScreens` runs the painters on separate threads, each with its own
// image; they share only the fonts, which they read.
constexpr int W = 1920, H = 1080;
const Box Screen{0, 0, W, H};

float f(int v)
{
    return static_cast<float>(v);
}

// The pixels a shape between (x0, y0) and (x1, y1) can touch, with a margin for its edge.
Box around(float x0, float y0, float x1, float y1)
{
    // The casts drop the fraction, so the far side gets one pixel more than the near side. A flat
    // line such as (560, 352) to (1360, 352) becomes 556..1365 by 348..357, which still leaves
    // rows for its thickness. The margin is fixed, so a shape reaching more than about 4 pixels
    // past the given corners would be cut off.
    return Box{static_cast<int>(x0) - 4, static_cast<int>(y0) - 4, static_cast<int>(x1) + 5, static_cast<int>(y1) + 5};
}

// Space-station night: gradient sky, nebula haze, specks of light, a neon
// floor grid running to the horizon and a vignette.
void backdrop(Image& img, std::uint32_t seed, Rgba tintA, Rgba tintB, float horizon)
{
    // Haze is smooth, so it is computed on a coarse grid and interpolated.
    constexpr int Cell = 4, CW = W / Cell + 2, CH = H / Cell + 2;
    // The grid is 482 x 272, about 131,000 noise samples per layer instead of over two million.
    // The two extra columns and rows give the interpolation a right and lower neighbour at the
    // last pixels.
    std::vector<float> hazeA(CW * CH), hazeB(CW * CH);
    for (int y = 0; y < CH; ++y)
        for (int x = 0; x < CW; ++x) {
            const float u = f(x * Cell), v = f(y * Cell);
            // The lower threshold cuts weak noise to zero, so the haze forms separate patches
            // rather than an even veil.
            hazeA[static_cast<std::size_t>(y * CW + x)] = smoothstep(0.42f, 0.8f,
                                                                     fbm(u * 0.0022f, v * 0.0030f, seed, 5));
            // Another seed, offset and frequency keep the second tint's patches from lying on top
            // of the first's.
            hazeB[static_cast<std::size_t>(y * CW + x)] = smoothstep(0.5f, 0.85f,
                                                                     fbm(u * 0.0035f + 7.1f, v * 0.0028f, seed + 9, 4));
        }
    // Bilinear lookup in picture coordinates. At x = 10, gx is 2.5, so columns 2 and 3 count half
    // each. Indices are limited at the upper end only, so x and y must not be negative; filling
    // `Screen` keeps to that.
    auto sample = [&](const std::vector<float>& g, float x, float y) {
        const float gx = x / Cell, gy = y / Cell;
        const int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
        const float tx = gx - f(ix), ty = gy - f(iy);
        auto at = [&](int a, int b) {
            return g[static_cast<std::size_t>(std::min(b, CH - 1) * CW + std::min(a, CW - 1))];
        };
        return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty)
            + (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
    };
    // A constant distance of -10 puts every pixel well inside the shape, so this paints the full
    // picture without any edge. The horizon glow and the vignette use the same trick.
    fill(
        img, Screen, [](float, float) { return -10.0f; },
        [&](float x, float y) {
            const float t = y / f(H);
            // Both halves meet at 0x0a1020 when t is 0.6, at y = 648, so the gradient has no
            // visible seam. Changing that colour in one half only would draw a line across the
            // sky.
            Rgba c = t < 0.6f ? mix(hex(0x0b1224), hex(0x0a1020), t / 0.6f)
                              : mix(hex(0x0a1020), hex(0x04060b), (t - 0.6f) / 0.4f);
            const float a = sample(hazeA, x, y) * 0.30f, b = sample(hazeB, x, y) * 0.22f;
            c = mix(c, tintA, a);
            c = mix(c, tintB, b);
            return c;
        });
    // Specks of light above the horizon.
    Rng rng(seed * 31u + 7u);
    for (int i = 0; i < 420; ++i) {
        // The declarators are evaluated from left to right, so the random numbers are drawn in a
        // fixed order. Adding or moving a draw here changes all the specks that follow.
        const float x = rng.range(0, f(W)), y = rng.range(0, horizon), r = rng.range(0.4f, 1.3f),
                    a = rng.range(0.15f, 0.8f);
        const Rgba c = rng.uniform() < 0.3f ? tintA : hex(0xdfefff);
        // The lambda calls its coordinates u and v because x and y already hold the centre of the
        // speck.
        fill(
            img,
            Box{static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 4, static_cast<int>(y) + 4},
            [=](float u, float v) { return sdCircle(u, v, x, y, r); }, withAlpha(c, a), Blend::Add);
        if (r > 1.1f)
            glow(img, x, y, 7, withAlpha(c, 0.25f));
    }
    // The glow of the horizon.
    fill(
        img, Screen, [](float, float) { return -10.0f; },
        [=](float, float y) {
            // A bell curve 70 pixels wide: strength 0.22 on the horizon, about 0.08 at 70 pixels
            // away and almost nothing at 140.
            const float d = (y - horizon) / 70.0f;
            return withAlpha(tintA, 0.22f * std::exp(-d * d));
        },
        Blend::Add);
    // Perspective grid below the horizon, anti-aliased from its derivatives.
    const int top = static_cast<int>(horizon) - 20;
    // The mask begins 20 pixels above the horizon so that the blurred halo can spread upwards.
    // With the horizon at 700 it covers rows 680 to 1079, hence the `y - top` when writing to it.
    Mask grid(W, H - top);
    // Starting one row below the horizon keeps dy above 0.5, so the divisions by dy are never by
    // zero.
    for (int y = static_cast<int>(horizon) + 1; y < H; ++y) {
        const float dy = f(y) + 0.5f - horizon;
        // Depth falls with the distance below the horizon, and dDepth is how much it changes over
        // one pixel row. At dy = 100 they are 90 and 0.9.
        const float depth = 9000.0f / dy, dDepth = 9000.0f / (dy * dy);
        // Distance in pixels to the nearest multiple of 90 in depth. Cross lines therefore fall at
        // dy = 100, 50, 33.3 and so on, crowding together towards the horizon.
        const float rowLine = std::fabs(depth / 90.0f - std::floor(depth / 90.0f + 0.5f)) * 90.0f / dDepth;
        // 90 / dDepth is the gap between cross lines in pixels. They fade out as it shrinks from
        // 14 to 5, since lines packed closer than that would flicker into moiré patterns.
        const float rowCov = clamp01(1.0f - rowLine / 1.0f) * smoothstep(5.0f, 14.0f, 90.0f / dDepth);
        const float fade = smoothstep(0.0f, 220.0f, dy);
        for (int x = 0; x < W; ++x) {
            // Dividing by dy makes the long lines converge at the centre of the horizon. They lie
            // dy / 4 pixels apart: 25 at dy = 100 and 95 at dy = 380.
            const float u = (f(x) + 0.5f - f(W) / 2) / dy * 4.0f;  // world units across
            const float dU = 4.0f / dy;
            const float colLine = std::fabs(u - std::floor(u + 0.5f)) / dU;
            const float colCov = clamp01(1.0f - colLine / 1.0f) * smoothstep(4.0f, 12.0f, 1.0f / dU);
            // The larger of the two coverages is taken, not their sum, so crossings are no
            // brighter than the lines. The fade lets the grid emerge gradually over the first 220
            // rows.
            grid.ref(x, y - top) = std::max(rowCov, colCov) * fade;
        }
    }
    // The blur works on a copy because the sharp grid is still needed, drawn over its own halo.
    Mask halo = grid;
    halo.blur(6);
    halo.scale(1.5f);
    fillMask(img, halo, 0, top, withAlpha(tintA, 0.35f), Blend::Add);
    fillMask(img, grid, 0, top, withAlpha(mix(tintA, hex(0xffffff), 0.3f), 0.55f), Blend::Add);
    // Vignette and faint scan lines.
    fill(
        img, Screen, [](float, float) { return -10.0f; },
        [](float x, float y) {
            // The factor 0.62 places full strength just inside the corners. The middle of a side
            // edge reaches v = 0.65 and is darkened by about 0.36, while a corner is clamped to 1
            // and gets 0.85, plus 0.06 on every third row.
            const float dx = (x - W / 2.0f) / (W * 0.62f), dy = (y - H / 2.0f) / (H * 0.62f);
            const float v = clamp01(dx * dx + dy * dy);
            const float scan = (static_cast<int>(y) % 3 == 0) ? 0.06f : 0.0f;
            return hex(0x000000, clamp01(v * v * 0.85f + scan));
        });
}

// Draws a bullet at (x, y) with a streak behind it. (dx, dy) is the direction of flight and may
// have any length except zero, because it is normalised here; `length` must not be zero either.
void trail(Image& img, float x, float y, float dx, float dy, float length, float radius, Rgba colour)
{
    const float norm = len(dx, dy);
    const float ux = dx / norm, uy = dy / norm;
    const float tx = x - ux * length, ty = y - uy * length;
    // The minimum and maximum of head and tail keep the box valid for a flight in any direction.
    const Box box{static_cast<int>(std::min(x, tx) - radius) - 2, static_cast<int>(std::min(y, ty) - radius) - 2,
                  static_cast<int>(std::max(x, tx) + radius) + 3, static_cast<int>(std::max(y, ty) + radius) + 3};
    fill(
        img, box,
        [=](float u, float v) {
            // Projects the pixel on the axis: 0 at the tail, 1 at the head. The streak widens from
            // a quarter of `radius` to all of it.
            const float along = clamp01(((u - tx) * ux + (v - ty) * uy) / length);
            return sdSegment(u, v, tx, ty, x, y, 0.0f) - radius * (0.25f + 0.75f * along);
        },
        [=](float u, float v) {
            // Squaring makes the tail die away quickly: halfway along, only a quarter of the
            // colour's alpha is left.
            const float along = clamp01(((u - tx) * ux + (v - ty) * uy) / length);
            return withAlpha(colour, colour.a * along * along);
        },
        Blend::Add);
    // The bullet comes last so that it covers the bright end of the streak.
    drawBullet(img, x, y, radius * 1.6f);
}

// Translucent glass panel with a lit rim and corner marks.
void panel(Image& img, float x0, float y0, float x1, float y1, float r, Rgba rim, float opacity = 0.72f)
{
    // The box is wider than the panel to give the shadow room, which is moved 10 pixels down and
    // then blurred.
    const Box box{static_cast<int>(x0) - 30, static_cast<int>(y0) - 30, static_cast<int>(x1) + 30,
                  static_cast<int>(y1) + 30};
    // The mask covers just `box`, so it has to be painted back at the box's own corner.
    Mask sh = shapeMaskAt(box,
                          [=](float x, float y) { return sdRoundRect(x, y, x0 + 4, y0 + 10, x1 + 4, y1 + 10, r); });
    sh.blur(16);
    fillMask(img, sh, box.x0, box.y0, hex(0x000000, 0.55f));
    fill(
        img, box, [=](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, r); },
        [=](float, float y) {
            return withAlpha(mix(hex(0x162133), hex(0x0a0f18), clamp01((y - y0) / (y1 - y0))), opacity);
        });
    // The absolute distance less 0.8 turns the filled shape into a band 1.6 pixels wide along its
    // edge.
    fill(
        img, box, [=](float x, float y) { return std::fabs(sdRoundRect(x, y, x0, y0, x1, y1, r)) - 0.8f; },
        withAlpha(rim, 0.45f));
    // Brighter corner brackets.
    const float L = 26;
    // (sx, sy) points from the corner into the panel. The maximum of two distances is an
    // intersection, so the rim is kept only within 26 pixels of the corner on both axes; a point
    // 40 along the top edge gives 14 and is left out.
    auto corner = [&](float cx, float cy, float sx, float sy) {
        fill(
            img, box,
            [=](float x, float y) {
                const float d = std::fabs(sdRoundRect(x, y, x0, y0, x1, y1, r)) - 1.4f;
                const float inCorner = std::max((x - cx) * sx - L, (y - cy) * sy - L);
                return std::max(d, inCorner);
            },
            withAlpha(rim, 0.95f));
    };
    corner(x0, y0, 1, 1);
    corner(x1, y0, -1, 1);
    corner(x0, y1, 1, -1);
    corner(x1, y1, -1, -1);
}

TextStyle titleStyle(Rgba top, Rgba bottom, Rgba glowColour)
{
    TextStyle st;
    st.top = top;
    st.bottom = bottom;
    st.outline = 3;
    st.outlineColour = hex(0x04121a);
    st.glow = 26;
    st.glowColour = glowColour;
    st.glowStrength = 1.4f;
    st.shadowColour = hex(0x000000, 0.7f);
    st.shadowDy = 8;
    st.shadowBlur = 8;
    return st;
}

TextStyle plainStyle(Rgba colour, float shadow = 0.7f)
{
    TextStyle st;
    st.top = colour;
    st.bottom = scaled(colour, 0.85f);
    st.shadowColour = hex(0x000000, shadow);
    st.shadowDy = 2;
    st.shadowBlur = 2;
    return st;
}

// A line made of a highlighted lead-in and the rest, centred as a whole.
void twoToneLine(Image& img, const Font& lead, const std::string& a, const Font& rest, const std::string& b, float size,
                 float cx, float baseline, Rgba leadColour, Rgba restColour)
{
    // Both parts are measured first so that the pair can be centred. With widths 200 and 100
    // around 960, the lead starts at 810 and the rest at 1010. The gap between them is the space
    // that ends the lead text. Letter tracking is not part of the measurement, so a tracked style
    // would upset the centring.
    const float wa = lead.width(a, size), wb = rest.width(b, size);
    const float x = cx - (wa + wb) / 2;
    drawTextBaseline(img, lead, a, size, x, baseline, 0.0f, plainStyle(leadColour));
    drawTextBaseline(img, rest, b, size, x + wa, baseline, 0.0f, plainStyle(restColour));
}

bool mainScreen(const std::string& path, const Fonts& fonts)
{
    Image img(W, H);
    backdrop(img, 101u, hex(palette::Cyan), hex(0x7a3cff), 700);
    // Radar rings behind everything.
    for (int i = 1; i <= 5; ++i) {
        // Radii run from 170 to 850 around the point where the grid lines converge, so the outer
        // rings reach beyond the picture.
        const float r = 170.0f * f(i);
        fill(
            img, around(960 - r, 700 - r, 960 + r, 700 + r),
            [=](float x, float y) { return std::fabs(sdCircle(x, y, 960, 700, r)) - 0.8f; }, hex(palette::Cyan, 0.07f),
            Blend::Add);
    }
    // Bullets raining from the top corners towards the pilots.
    Rng rng(5);
    for (int i = 0; i < 16; ++i) {
        const bool left = i % 2 == 0;
        // Even streaks stay on the left and fly down to the right, odd ones mirror them, which
        // keeps the middle free for the title and the panel.
        const float x = left ? rng.range(120, 700) : rng.range(1220, 1800);
        const float y = rng.range(420, 1000);
        trail(img, x, y, left ? 0.55f : -0.55f, 1.0f, rng.range(90, 220), rng.range(4.5f, 7.0f),
              hex(palette::Fire, 0.8f));
    }
    drawPilot(img, 470, 700, 5.0f, 0);
    drawPilot(img, 330, 880, 3.2f, 2);
    drawPilot(img, 1460, 720, 5.0f, 1);
    drawPilot(img, 1620, 900, 3.2f, 3);
    panel(img, 818, 428, 1102, 1018, 26, hex(palette::Cyan), 0.6f);
    drawText(img, fonts.bold, "KORVATH", 210, 960, 225, 0.5f, 0.5f,
             titleStyle(hex(0xffffff), hex(0x7fe8ff), hex(palette::Cyan, 0.9f)));
    fill(
        img, around(560, 352, 1360, 352), [](float x, float y) { return sdSegment(x, y, 560, 352, 1360, 352, 2.0f); },
        [](float x, float) { return hex(palette::Cyan, std::pow(1.0f - std::fabs(x - 960) / 400.0f, 0.7f)); },
        Blend::Add);
    TextStyle sub = plainStyle(hex(0xa9c4d8));
    sub.tracking = 12;
    drawText(img, fonts.bold, "SURVIVE THE BARRAGE", 28, 960, 392, 0.5f, 0.5f, sub);
    TextStyle foot = plainStyle(hex(palette::TextDim));
    foot.tracking = 4;
    drawText(img, fonts.regular, "1 \u2013 4 pilots  \u00b7  keyboard or gamepad  \u00b7  dash to dodge", 22, 960, 1048,
             0.5f, 0.5f, foot);
    return img.savePng(path);
}

bool gameOverScreen(const std::string& path, const Fonts& fonts)
{
    Image img(W, H);
    backdrop(img, 202u, hex(0xff3b4e), hex(0xff8a1a), 720);
    Rng rng(9);
    for (int i = 0; i < 22; ++i) {
        const float a = rng.range(0, 6.2831f);
        const float rad = rng.range(620, 1000);
        // Heads sit on an ellipse flattened to 0.6 and fly outwards, so the tails point back to
        // (960, 560). A head may lie outside the picture: at angle 0 and distance 1000 it is at x
        // = 1960, with its tail still in view.
        trail(img, 960 + std::cos(a) * rad, 560 + std::sin(a) * rad * 0.6f, std::cos(a), std::sin(a) * 0.6f,
              rng.range(100, 240), rng.range(4, 6.5f), hex(palette::Fire, 0.8f));
    }
    glow(img, 960, 150, 600, hex(0xff3b4e, 0.18f));
    drawText(img, fonts.bold, "GAME OVER", 120, 960, 140, 0.5f, 0.5f,
             titleStyle(hex(0xffe2c4), hex(0xff4a3a), hex(0xff3b1a, 0.9f)));
    TextStyle sub = plainStyle(hex(0xffc9b8));
    sub.tracking = 14;
    drawText(img, fonts.bold, "ALL PILOTS DOWN", 28, 960, 240, 0.5f, 0.5f, sub);
    // The results table: the screen writes each pilot's row, the winner under
    // them, and its two buttons below the panel at y 920.
    panel(img, 460, 290, 1460, 870, 28, hex(0xff8a5a));
    fill(
        img, around(500, 352, 1420, 352), [](float x, float y) { return sdSegment(x, y, 500, 352, 1420, 352, 1.2f); },
        hex(0xff8a5a, 0.35f));
    fill(
        img, around(560, 775, 1360, 775), [](float x, float y) { return sdSegment(x, y, 560, 775, 1360, 775, 1.2f); },
        hex(0xff8a5a, 0.25f));
    return img.savePng(path);
}

bool creditsScreen(const std::string& path, const Fonts& fonts)
{
    Image img(W, H);
    backdrop(img, 303u, hex(palette::Cyan), hex(0x3c6cff), 760);
    drawText(img, fonts.bold, "CREDITS", 120, 960, 150, 0.5f, 0.5f,
             titleStyle(hex(0xffffff), hex(0x7fe8ff), hex(palette::Cyan, 0.8f)));
    panel(img, 300, 270, 1620, 900, 28, hex(palette::Cyan));
    const Rgba lead = hex(palette::Cyan), rest = hex(palette::Text);
    twoToneLine(img, fonts.bold, "Design, code, art and music: ", fonts.regular, "the Korvath team", 42, 960, 390, lead,
                rest);
    fill(
        img, around(700, 450, 1220, 450), [](float x, float y) { return sdSegment(x, y, 700, 450, 1220, 450, 1.2f); },
        hex(palette::Cyan, 0.3f));
    twoToneLine(img, fonts.bold, "Font: ", fonts.regular,
                "DejaVu Sans \u2014 Bitstream Vera license / DejaVu changes public domain", 30, 960, 530, lead, rest);
    fill(
        img, around(700, 590, 1220, 590), [](float x, float y) { return sdSegment(x, y, 700, 590, 1220, 590, 1.2f); },
        hex(palette::Cyan, 0.3f));
    twoToneLine(img, fonts.bold, "Made with: ", fonts.regular, "SFML, rapidxml", 42, 960, 670, lead, rest);
    // The four pilots line up at the bottom of the panel.
    for (int p = 0; p < 4; ++p) {
        // Centres the row on 960: the pods stand at 765, 895, 1025 and 1155. At scale 2.6 a pod is
        // about 83 pixels wide, so neighbours do not touch.
        const float x = 960 + (f(p) - 1.5f) * 130.0f;
        const int pilot = p < 2 ? p : 5 - p;  // black, white, red, green: the players' order
        glow(img, x, 800, 70, withAlpha(pilotColours(pilot).body, 0.25f));
        drawPilot(img, x, 800, 2.6f, pilot);
    }
    drawText(img, fonts.regular, "Thank you for playing!", 32, 960, 990, 0.5f, 0.5f, plainStyle(hex(palette::TextDim)));
    return img.savePng(path);
}

bool optionsScreen(const std::string& path, const Fonts& fonts)
{
    Image img(W, H);
    backdrop(img, 404u, hex(palette::Cyan), hex(0x2a5cff), 820);
    drawText(img, fonts.bold, "OPTIONS", 100, 960, 105, 0.5f, 0.5f,
             titleStyle(hex(0xffffff), hex(0x7fe8ff), hex(palette::Cyan, 0.8f)));

    // General settings: the fullscreen row at (200, 300), the music volume row at (200, 400), the effects
    // volume row at (200, 500) and the versus row at (200, 600), 500 x 48 each.
    panel(img, 170, 228, 778, 690, 20, hex(palette::Cyan));
    TextStyle head = plainStyle(hex(palette::Cyan));
    head.tracking = 6;
    drawText(img, fonts.bold, "GENERAL", 24, 200, 262, 0.0f, 0.5f, head);
    // Each frame surrounds its 500 x 48 row with a small border: 6 pixels on the left, 8 on the
    // right and 4 above and below. The positions must match where the game places the rows.
    for (float rowY : {300.0f, 400.0f, 500.0f, 600.0f}) {
        fill(
            img, around(194, rowY - 4, 708, rowY + 52),
            [=](float x, float y) { return sdRoundRect(x, y, 194, rowY - 4, 708, rowY + 52, 10); },
            hex(0x05080d, 0.55f));
        fill(
            img, around(194, rowY - 4, 708, rowY + 52),
            [=](float x, float y) { return std::fabs(sdRoundRect(x, y, 194, rowY - 4, 708, rowY + 52, 10)) - 0.6f; },
            hex(palette::SteelLight, 0.8f));
    }
    drawText(img, fonts.regular, "Volumes 0 \u2013 100  \u00b7  Versus: deflected bullets and turrets hit pilots", 18,
             200, 668, 0.0f, 0.5f, plainStyle(hex(palette::TextDim)));

    // How to play, under the general settings.
    panel(img, 170, 712, 778, 1000, 20, hex(palette::Amber));
    TextStyle howHead = plainStyle(hex(palette::Amber));
    howHead.tracking = 6;
    drawText(img, fonts.bold, "HOW TO PLAY", 24, 200, 744, 0.0f, 0.5f, howHead);
    const char* const tips[] = {"Steer with your keys or the left stick",
                                "Dash with X on a gamepad \u2013 3 s cooldown",
                                "Deflect (A on a gamepad) turns bullets back",
                                "Fly close past bullets to graze them for points",
                                "Out? Your turret on the wall: aim, fire with dash",
                                "Esc, P or Start pauses a match; Esc goes back"};
    // The count has to match the number of tips. Lines run from y = 786 to 956, inside the panel
    // that ends at 1000, so a seventh would come within 10 pixels of its edge.
    for (int i = 0; i < 6; ++i) {
        const float y = 786.0f + 34.0f * f(i);
        drawBullet(img, 214, y, 6);
        drawText(img, fonts.regular, tips[i], 22, 236, y, 0.0f, 0.5f, plainStyle(hex(palette::Text)));
    }

    // Player cards: block N sits at (800 + 500 ((N-1) mod 2), 200 + 250 ((N-1) div 2)), 500 x 250.
    const int pilotOfPlayer[4] = {0, 1, 3, 2};  // players 1..4 fly black, white, red, green
    for (int n = 0; n < 4; ++n) {
        // n counts from 0, so n = 3 gives column 1 and row 1, at (1300, 450).
        const float bx = 800.0f + 500.0f * f(n % 2), by = 200.0f + 250.0f * f(n / 2);
        const PilotColours c = pilotColours(pilotOfPlayer[n]);
        // The black pod's body colour would vanish against the dark card, so it gets a pale steel
        // accent instead.
        const Rgba accent = pilotOfPlayer[n] == 0 ? hex(0xb4c0d0) : (pilotOfPlayer[n] == 1 ? hex(0xffffff) : c.body);
        // The card is 492 x 246 within its 500 x 250 block, which leaves gaps of 8 and 4 pixels
        // between neighbours.
        panel(img, bx - 8, by - 2, bx + 484, by + 244, 16, accent, 0.8f);
        // The tray where the game lays out the key and gamepad pictures.
        fill(
            img, around(bx - 6, by + 54, bx + 362, by + 240),
            [=](float x, float y) { return sdRoundRect(x, y, bx - 6, by + 54, bx + 362, by + 240, 10); },
            hex(0x0a0d12));
        // Lies 2 pixels inside the dark tray, whose visible remainder forms the frame.
        fill(
            img, around(bx - 6, by + 54, bx + 362, by + 240),
            [=](float x, float y) { return sdRoundRect(x, y, bx - 4, by + 56, bx + 360, by + 238, 9); },
            [=](float x, float y) {
                // Shades over the 182 pixels of the tray's height, with a slight slant: the right
                // end is up to 0.18 further along than the left.
                return mix(hex(0xb9c3d0), hex(0x8592a4), clamp01((y - by - 56) / 182 + (x - bx) / 2000));
            });
        fill(
            img, around(bx - 6, by + 54, bx + 362, by + 240),
            [=](float x, float y) {
                // A thin highlight along the top edge, intersected with the tray so that it does
                // not stick out past the rounded corners.
                return std::max(sdRoundRect(x, y, bx - 4, by + 56, bx + 360, by + 238, 9),
                                std::fabs(y - by - 57.5f) - 0.8f);
            },
            hex(0xffffff, 0.5f));
        TextStyle name = plainStyle(accent, 0.85f);
        name.tracking = 3;
        if (pilotOfPlayer[n] == 0) {
            name.outline = 1.5f;
            name.outlineColour = hex(0x05070a);
        }
        drawText(img, fonts.bold, "Player " + std::to_string(n + 1), 30, bx + 470, by + 29, 1.0f, 0.5f, name);
        // The underline fades in from the left, invisible at bx + 250 and at its full 0.8 from bx
        // + 370.
        fill(
            img, around(bx + 250, by + 50, bx + 470, by + 50),
            [=](float x, float y) { return sdSegment(x, y, bx + 250, by + 50, bx + 470, by + 50, 2.0f); },
            [=](float x, float) { return withAlpha(accent, 0.8f * clamp01((x - bx - 250) / 120)); });
        glow(img, bx + 423, by + 150, 75, withAlpha(c.body, 0.3f));
        // The ring is 100 pixels across and the pod about 77, so the pod sits inside it with room
        // to spare.
        fill(
            img, around(bx + 373, by + 100, bx + 473, by + 200),
            [=](float x, float y) { return std::fabs(sdCircle(x, y, bx + 423, by + 150, 50)) - 1.0f; },
            withAlpha(accent, 0.5f));
        drawPilot(img, bx + 423, by + 150, 2.4f, pilotOfPlayer[n]);
    }
    drawText(img, fonts.regular, "Choose who flies each ship; click a key to change it", 24, 1296, 742, 0.5f, 0.5f,
             plainStyle(hex(palette::TextDim)));
    return img.savePng(path);
}
}  // namespace

// Returns true only if all four pictures were saved. `assets` must end with a path separator,
// because the file names are appended to it directly.
bool writeScreens(const std::string& assets, const Fonts& fonts)
{
    // The four pictures are independent and each takes a while to paint and
    // compress, so they are made side by side.
    using Painter = bool (*)(const std::string&, const Fonts&);
    const std::pair<const char*, Painter> jobs[] = {{"Screens/Mainscreen.png", mainScreen},
                                                    {"Screens/Gameover.png", gameOverScreen},
                                                    {"Screens/Credits.png", creditsScreen},
                                                    {"Screens/Options.png", optionsScreen}};
    // Each thread writes just its own element, so no lock is needed. A `std::vector<bool>` would
    // not do here, as its neighbouring elements can share a byte.
    bool results[4] = {false, false, false, false};
    std::vector<std::thread> threads;
    // i is captured by value because the loop goes on changing it while the threads run. The other
    // captures are references to locals that live until the threads are joined.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { results[i] = jobs[i].second(assets + jobs[i].first, fonts); });
    // Joining has to come before the results are read, and before the vector goes: destroying a
    // thread that is still joinable ends the program.
    for (std::thread& t : threads)
        t.join();
    return results[0] && results[1] && results[2] && results[3];
}
