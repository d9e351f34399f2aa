// The arena tileset: 8 columns of 32 x 32 tiles.
//   gids  1..8   floor plates (plain, worn, riveted, grate, tread, light bar, cracked, hatch)
//   gids  9..24  wall blocks; gid 9 + mask, where the mask bits say which
//                neighbours are wall too (1 up, 2 right, 4 down, 8 left)
//   gids 25..28  plain floor in the shadow of a wall above, left, both, up-left corner
//   gids 29..40  see-through decorations for the foreground layer: emitter port,
//                crack, pipe across, pipe down, lamp, scorch, debris, cables,
//                pipe valve, floor ring, wall console, status lamp
#include "ImageParts.hpp"

using namespace draw;

namespace {
// Edge length of one tile in pixels. The drawing code also uses literal coordinates made for 32,
// such as 16 for the centre and 31.5 for the last column, so changing T alone does not rescale the
// art.
constexpr int T = 32;
const Box Cell{0, 0, T, T};

float fx(int v)
{
    return static_cast<float>(v);
}

// Paints the opaque base that floor, wall and shadow tiles start from. The pattern depends on the
// seed alone, so callers that pass the same seed get the same plate.
void floorPlate(Image& t, std::uint32_t seed)
{
    const Rgba base = hex(palette::Floor);
    // The constant distance of -10 is inside the shape everywhere, so the whole cell is covered
    // and only the colour function varies.
    fill(
        t, Cell, [](float, float) { return -10.0f; },
        [&](float x, float y) {
            const float n = fbm(x * 0.18f + fx(static_cast<int>(seed)) * 7.0f, y * 0.18f, seed, 3);
            // The noise is centred on 0.5 and shifts the brightness a little either way, while the
            // last term darkens towards the bottom right. With n at 0.5 the factor is 1.0 at (0,
            // 0) and 1 - 64 * 0.0012 = 0.923 at (32, 32).
            const float light = 1.0f + (n - 0.5f) * 0.16f - (x + y) * 0.0012f;
            return scaled(base, light);
        });
    // Seams: a dark groove on the right and bottom, a lit lip on the top and left.
    fill(
        t, Cell, [](float x, float) { return std::fabs(x - 31.5f) - 0.5f; }, hex(0x0b0f15));
    // The band is negative between y = 31 and y = 32, which is exactly the last pixel row.
    fill(
        t, Cell, [](float, float y) { return std::fabs(y - 31.5f) - 0.5f; }, hex(0x0b0f15));
    // Taking the max of two distances intersects the shapes. Here it ends the lit lip at y = 31;
    // being painted after the grooves, it would otherwise cover the bottom groove in the corner.
    fill(
        t, Cell, [](float x, float y) { return std::max(std::fabs(x - 0.5f) - 0.5f, y - 31.0f); }, hex(0x2b3646));
    fill(
        t, Cell, [](float x, float y) { return std::max(std::fabs(y - 0.5f) - 0.5f, x - 31.0f); }, hex(0x2b3646));
}

// Draws a small domed head centred on (x, y). The dark disc goes first because it is larger and
// shifted down and right, so what the head leaves uncovered reads as its shadow.
void rivet(Image& t, float x, float y)
{
    fill(
        t, Cell, [=](float u, float v) { return sdCircle(u, v, x + 0.4f, y + 0.5f, 1.5f); }, hex(0x06080c, 0.8f));
    // The colour factor is 0.5 at the centre, 0 where the two offsets add up to -1.3 (light, upper
    // left) and 1 where they add up to 1.3 (dark, lower right).
    fill(
        t, Cell, [=](float u, float v) { return sdCircle(u, v, x, y, 1.3f); },
        [=](float u, float v) { return mix(hex(0x5d6c82), hex(0x222b38), clamp01((u - x + v - y + 1.3f) / 2.6f)); });
}

// Paints one floor variant over its own base plate. Variant 0, like any value without a case,
// stays a bare plate with seed 11; variant 7 gets 11 + 7 * 13 = 102, so no two variants share
// their noise.
void floorTile(Image& t, int variant)
{
    floorPlate(t, 11u + static_cast<std::uint32_t>(variant) * 13u);
    switch (variant) {
    case 1: {  // worn: scratches and a stain
        // The fixed seed keeps the scratches the same on each run. The values are drawn in the
        // order x0, y0, a, len, so an extra draw in between would move all later scratches.
        Rng rng(91);
        for (int i = 0; i < 5; ++i) {
            // The local len hides the distance function len() inside this loop body. A scratch can
            // also end outside the tile, since 29 + 11 = 40, and the Cell box limits what is
            // painted.
            const float x0 = rng.range(3, 29), y0 = rng.range(3, 29), a = rng.range(0, 3.14159f),
                        len = rng.range(4, 11);
            const float x1 = x0 + std::cos(a) * len, y1 = y0 + std::sin(a) * len;
            fill(
                t, Cell, [=](float x, float y) { return sdSegment(x, y, x0, y0, x1, y1, 0.7f); }, hex(0x8ea2b8, 0.10f));
        }
        fill(
            t, Cell, [](float x, float y) { return sdCircle(x, y, 20, 12, 7); },
            [](float x, float y) {
                // The stain fades linearly to nothing at its radius of 7. With noise at 0.5 the
                // opacity is 0.16 in the centre and 0.08 at a distance of 3.5.
                return hex(0x000000,
                           0.16f * clamp01(1.0f - len(x - 20, y - 12) / 7.0f)
                               * (0.5f + fbm(x * 0.4f, y * 0.4f, 5u, 2)));
            });
        break;
    }
    case 2:  // riveted
        rivet(t, 4.5f, 4.5f);
        rivet(t, 27.0f, 4.5f);
        rivet(t, 4.5f, 27.0f);
        rivet(t, 27.0f, 27.0f);
        break;
    case 3:  // vent grate
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 4.5f, 5.5f, 28.5f, 28.5f, 3); },
            hex(0x000000, 0.5f));
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 4, 4, 28, 27, 3); }, hex(0x10151d));
        for (int i = 0; i < 5; ++i) {
            // Slots start at 7.5, 11.5, 15.5, 19.5 and 23.5. Each takes 2.2 pixels plus a 0.8 lit
            // edge below it, so the last one ends at 26.5, just inside the plate's bottom at 27.
            const float y = 7.5f + 4.0f * fx(i);
            fill(
                t, Cell, [=](float u, float v) { return sdRoundRect(u, v, 7, y, 25, y + 2.2f, 1.1f); }, hex(0x030406));
            fill(
                t, Cell, [=](float u, float v) { return sdRoundRect(u, v, 7, y + 2.2f, 25, y + 3.0f, 0.4f); },
                hex(0x3a4658, 0.7f));
        }
        // The absolute value of a distance minus 0.5 turns a filled shape into a one pixel outline
        // centred on its edge. It is painted last so that the plate cannot cover its inner half.
        fill(
            t, Cell, [](float x, float y) { return std::fabs(sdRoundRect(x, y, 4, 4, 28, 27, 3)) - 0.5f; },
            hex(0x3e4b5e));
        break;
    case 4:  // tread plate
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const float cx = 4.5f + 7.5f * fx(i), cy = 4.5f + 7.5f * fx(j);
                // Neighbouring bars lean opposite ways in a checkerboard. A negative dx swaps the
                // left and right ends of the segment, which mirrors the slope without a second
                // drawing path.
                const bool flip = ((i + j) & 1) != 0;
                const float dx = flip ? 1.8f : -1.8f;
                fill(
                    t, Cell,
                    [=](float x, float y) { return sdSegment(x, y, cx - dx, cy - 1.8f, cx + dx, cy + 1.8f, 1.6f); },
                    hex(0x3a475a, 0.75f));
                // The dark stroke is shifted 0.6 right and down and painted after the light one,
                // so it shades part of the bar and leaves the rest lit.
                fill(
                    t, Cell,
                    [=](float x, float y) {
                        return sdSegment(x, y, cx - dx + 0.6f, cy - 1.2f, cx + dx + 0.6f, cy + 2.4f, 1.0f);
                    },
                    hex(0x05070a, 0.5f));
            }
        break;
    case 5: {  // recessed light bar
        // The glow has to come before the housing, which then covers its middle and leaves light
        // only around the bar.
        glow(t, 16, 16, 15, hex(palette::Cyan, 0.25f));
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 5, 12, 27, 20, 3); }, hex(0x06090d));
        // The colour goes from near white at x = 16 to full cyan 9 pixels away, which is at the
        // two ends of the lens, 7 and 25.
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 7, 14.5f, 25, 17.5f, 1.5f); },
            [](float x, float) { return mix(hex(0xe8fdff), hex(palette::Cyan), clamp01(std::fabs(x - 16) / 9)); });
        fill(
            t, Cell, [](float x, float y) { return std::fabs(sdRoundRect(x, y, 5, 12, 27, 20, 3)) - 0.5f; },
            hex(0x3e4b5e));
        break;
    }
    case 6: {  // cracked plate
        const std::vector<Pt> path = {{3, 9}, {9, 12}, {13, 10}, {18, 16}, {24, 17}, {29, 24}};
        // Six points give five segments. Comparing i + 1 with the size, rather than i with size -
        // 1, avoids unsigned wrap-around if the path is ever empty.
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const Pt a = path[i], b = path[i + 1];
            fill(
                t, Cell,
                [=](float x, float y) { return sdSegment(x, y, a.x + 0.6f, a.y + 0.8f, b.x + 0.6f, b.y + 0.8f, 0.9f); },
                hex(0x4a586c, 0.5f));
            fill(
                t, Cell, [=](float x, float y) { return sdSegment(x, y, a.x, a.y, b.x, b.y, 1.1f); },
                hex(0x05070a, 0.9f));
        }
        // The side branch starts at (18, 16), the fourth point of the path, so the two have to be
        // moved together.
        fill(
            t, Cell, [](float x, float y) { return sdSegment(x, y, 18, 16, 17, 24, 0.8f); }, hex(0x05070a, 0.8f));
        break;
    }
    case 7:  // maintenance hatch
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 3, 3, 29, 29, 2); }, hex(0x000000, 0.45f));
        // Inside the cover x + y stays between 8 and 56, so the colour factor runs from about 0.14
        // to 1 and needs no clamp.
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 4, 4, 28, 28, 2); },
            [](float x, float y) { return mix(hex(0x243041), hex(0x161d28), (x + y) / 56.0f); });
        fill(
            t, Cell, [](float x, float y) { return std::fabs(sdRoundRect(x, y, 4, 4, 28, 28, 2)) - 0.5f; },
            hex(0x3f4d61));
        // The dark slot reaches down to 17.5 and the handle painted over it only to 16.5, which
        // leaves a one pixel shadow under the handle.
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 11, 14.5f, 21, 17.5f, 1.5f); }, hex(0x0a0d12));
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 11, 14, 21, 16.5f, 1.2f); }, hex(0x5b6a80));
        rivet(t, 7, 7);
        rivet(t, 25, 7);
        rivet(t, 7, 25);
        rivet(t, 25, 25);
        break;
    default:
        break;
    }
}

// Draws one wall block as a rounded box whose distance function sd drives rim, bevel, face, trim
// and joints, each layer covering the inner part of the one before. Mask 5, for example, is 1 + 4:
// wall above and below, so only the left and right edges are drawn and the tile fits into a
// vertical run.
void wallTile(Image& t, int mask)
{
    floorPlate(t, 11u);  // shows through the rounded outer corners
    // A cleared bit means floor on that side, so these flags are true for open sides, not for
    // neighbouring walls.
    const bool up = (mask & 1) == 0, right = (mask & 2) == 0, down = (mask & 4) == 0,
               left = (mask & 8) == 0;  // open sides
    // A joined side is moved 40 pixels outside the tile. That is far beyond the deepest inset used
    // below, 9 pixels, so no rim, bevel, trim or rounded corner shows there and the face runs on
    // into the next block.
    const float x0 = left ? 0.0f : -40.0f, x1 = right ? 32.0f : 72.0f;
    const float y0 = up ? 0.0f : -40.0f, y1 = down ? 32.0f : 72.0f;
    auto sd = [=](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, 5.0f); };
    // Outer rim, then the bevel band lit from the top-left, then the top face.
    fill(t, Cell, sd, hex(0x080b11));
    // Adding to a distance shrinks the shape. The rim stays visible for the outer 1.5 pixels, the
    // bevel from 1.5 to 4, and the top face starts 4 pixels in.
    fill(
        t, Cell, [&](float x, float y) { return sd(x, y) + 1.5f; },
        [&](float x, float y) {
            const float e = 0.5f;
            // Differences of the distance over one pixel give the direction pointing out of the
            // block, which works for straight edges and rounded corners alike.
            const float nx = sd(x + e, y) - sd(x - e, y), ny = sd(x, y + e) - sd(x, y - e);
            // In the middle of a symmetric block both differences are zero, and the lower bound
            // prevents a division by zero there.
            const float nlen = std::max(1e-4f, len(nx, ny));
            // An edge facing the top left gets 1.0. A top edge, with its normal at (0, -1), gets
            // 0.5 + 0.5 / 1.4142 = 0.85 and a bottom edge 0.15.
            const float lit = clamp01(0.5f - 0.5f * (nx + ny) / (nlen * 1.4142f));
            return mix(hex(0x121821), hex(0x65768d), lit);
        });
    fill(
        t, Cell, [&](float x, float y) { return sd(x, y) + 4.0f; },
        [](float x, float y) {
            // The noise is sampled slowly along x and quickly along y, which stretches it into
            // horizontal brush streaks.
            const float brushed = valueNoise(x * 0.15f, y * 2.2f, 31u) * 0.06f;
            const float n = fbm(x * 0.12f, y * 0.12f, 37u, 3) * 0.08f;
            // Dark enough that a bullet crossing a wall keeps its 7:1 contrast.
            return scaled(mix(hex(0x2a3647), hex(0x1f2938), clamp01((x + y) / 64.0f)), 0.96f + brushed + n);
        });
    // Neon trim along every side that faces the floor, with a halo.
    auto trim = [&](float x, float y) { return std::max(std::fabs(sd(x, y) + 7.5f) - 0.8f, -8.0f - sd(x, y) + 0.0f); };
    // The trim is a ring around 7.5 pixels inside the edge, cut off at a depth of 8, so it covers
    // depths 6.7 to 8. With mask 15 every edge is at least 40 pixels away and there would be
    // nothing to draw.
    if (mask != 15) {
        Mask halo = shapeMask(T, T, Cell, trim);
        // Blurring spreads the line and lowers its peak; the scaling afterwards strengthens it
        // again. The halo is added to the face first, so the sharp line on top keeps its own
        // colour.
        halo.blur(3);
        halo.scale(1.3f);
        fillMask(t, halo, 0, 0, hex(palette::Cyan, 0.3f), Blend::Add);
        fill(t, Cell, trim, hex(0x7fe6ff, 0.9f));
    }
    // Panel joint and corner screws on the top face give big blocks some structure.
    fill(
        t, Cell, [&](float x, float y) { return std::max(std::fabs(x - 0.5f) - 0.5f, sd(x, y) + 9.0f); },
        hex(0x1a2230, 0.8f));
    // Like the joint on the left column, this one is kept 9 pixels inside the edge, so it shows
    // only where the tile joins a wall on that side. Using just the left and top edges keeps two
    // neighbours from drawing the same joint twice.
    fill(
        t, Cell, [&](float x, float y) { return std::max(std::fabs(y - 0.5f) - 0.5f, sd(x, y) + 9.0f); },
        hex(0x1a2230, 0.8f));
    // Only a block with wall on all four sides gets a screw, in its centre. Diagonal neighbours
    // are not part of the mask and play no role.
    if (mask == 15)
        rivet(t, 16, 16);
}

void shadowTile(Image& t, int kind)
{
    // The same seed as floor variant 0, so shadowed and plain floor show an identical plate and
    // differ only in the darkening.
    floorPlate(t, 11u);
    fill(
        t, Cell, [](float, float) { return -10.0f; },
        [=](float x, float y) {
            // Both ramps fall from 1 at the tile edge to 0 at 13 pixels.
            const float top = clamp01(1.0f - y / 13.0f), left = clamp01(1.0f - x / 13.0f);
            float s = 0;
            // For two walls the larger ramp is used instead of the sum, so the overlap does not
            // turn darker than either shadow alone. The last kind measures the distance from the
            // corner point, which rounds off the shadow where only the diagonal neighbour is a
            // wall.
            if (kind == 0)
                s = top;
            else if (kind == 1)
                s = left;
            else if (kind == 2)
                s = std::max(top, left);
            else
                s = clamp01(1.0f - len(x, y) / 13.0f);
            // Squaring softens the far end: the opacity is 0.6 at the wall and 0.6 * 0.25 = 0.15
            // halfway, at 6.5 pixels.
            return hex(0x000000, 0.6f * s * s);
        });
}

// Paints onto the image as it is, without a floor plate, so the tile must arrive empty to stay
// see-through around the shape. A kind without a case draws nothing.
void decoration(Image& t, int kind)
{
    switch (kind) {
    case 0: {  // emitter port where bullets come from
        // Danger red with a dark mouth: it marks the source without a bright
        // core that could pass for a bullet sitting still.
        glow(t, 16, 16, 16, hex(palette::Danger, 0.55f));
        fill(
            t, Cell, [](float x, float y) { return sdCircle(x, y, 16, 16, 11); }, hex(0x07090d, 0.95f));
        // The ring covers radii 7.9 to 10.5 and so stays within the dark disc of radius 11.
        fill(
            t, Cell, [](float x, float y) { return std::fabs(sdCircle(x, y, 16, 16, 9.2f)) - 1.3f; },
            [](float, float y) { return mix(hex(0xff5a6e), hex(0xb3122a), clamp01((y - 6) / 20)); });
        fill(
            t, Cell, [](float x, float y) { return sdCircle(x, y, 16, 16, 5.0f); },
            [](float x, float y) { return mix(hex(0x3a0610), hex(0x12040a), clamp01(len(x - 16, y - 16) / 5.0f)); });
        for (int i = 0; i < 4; ++i) {
            // Quarter turns give four spokes, each running from radius 2 to 5.5 and so just over
            // the mouth's edge at 5.
            const float a = 1.570796f * fx(i);
            const float x0 = 16 + std::cos(a) * 2.0f, y0 = 16 + std::sin(a) * 2.0f;
            const float x1 = 16 + std::cos(a) * 5.5f, y1 = 16 + std::sin(a) * 5.5f;
            fill(
                t, Cell, [=](float x, float y) { return sdSegment(x, y, x0, y0, x1, y1, 0.6f); },
                hex(palette::Danger, 0.9f));
        }
        for (int i = 0; i < 4; ++i) {
            // The bolts start at an eighth of a turn, which puts them between the spokes. Their
            // outer reach is 13.2 + 1.4 = 14.6, within the 16 pixels to the tile edge.
            const float a = 0.785398f + 1.570796f * fx(i);
            const float cx = 16 + std::cos(a) * 13.2f, cy = 16 + std::sin(a) * 13.2f;
            fill(
                t, Cell, [=](float x, float y) { return sdCircle(x, y, cx, cy, 1.4f); }, hex(0x8796ab));
        }
        break;
    }
    case 1: {  // crack
        const std::vector<Pt> path = {{2, 20}, {8, 17}, {12, 19}, {16, 13}, {22, 12}, {26, 6}};
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const Pt a = path[i], b = path[i + 1];
            fill(
                t, Cell,
                [=](float x, float y) { return sdSegment(x, y, a.x + 0.7f, a.y + 0.7f, b.x + 0.7f, b.y + 0.7f, 1.0f); },
                hex(0x5a6a80, 0.35f));
            fill(
                t, Cell, [=](float x, float y) { return sdSegment(x, y, a.x, a.y, b.x, b.y, 1.2f); },
                hex(0x020305, 0.75f));
        }
        // This branch and the next start at (16, 13) and (12, 19), both points of the main path.
        fill(
            t, Cell, [](float x, float y) { return sdSegment(x, y, 16, 13, 14, 6, 0.8f); }, hex(0x020305, 0.6f));
        fill(
            t, Cell, [](float x, float y) { return sdSegment(x, y, 12, 19, 15, 26, 0.7f); }, hex(0x020305, 0.55f));
        break;
    }
    case 2:
    case 3: {  // pipe across / down
        const bool across = kind == 2;
        // Despite its name, this is the coordinate measured through the pipe's thickness, and
        // other is the one that follows its length. Swapping the two lets the same code draw both
        // directions.
        auto along = [=](float x, float y) { return across ? y : x; };
        auto other = [=](float x, float y) { return across ? x : y; };
        // The shadow and the body have no limit lengthwise, so the pipe reaches both tile edges
        // and joins the next piece.
        fill(
            t, Cell, [=](float x, float y) { return std::fabs(along(x, y) - 17.5f) - 6.0f; }, hex(0x000000, 0.35f));
        fill(
            t, Cell, [=](float x, float y) { return std::fabs(along(x, y) - 16.0f) - 5.0f; },
            [=](float x, float y) {
                const float u = (along(x, y) - 11.0f) / 10.0f;  // 0 at one edge, 1 at the other
                // The shade is 0.35 at the first edge and about 1.05 in the middle, with the far
                // half darker. The clamp matters for pixels just outside the pipe: a negative sine
                // raised to 0.7 would give NaN.
                const float shade = 0.35f + 0.9f * std::pow(std::sin(clamp01(u) * 3.14159f), 0.7f) * (1.0f - 0.45f * u);
                return scaled(hex(0x3b4a5e), shade);
            });
        // Clamp ring in the middle.
        fill(
            t, Cell,
            [=](float x, float y) {
                return std::max(std::fabs(along(x, y) - 16.0f) - 6.2f, std::fabs(other(x, y) - 16.0f) - 2.0f);
            },
            [=](float x, float y) {
                return mix(hex(0x8797ad), hex(0x2b3544), clamp01((along(x, y) - 10.0f) / 12.0f));
            });
        fill(
            t, Cell,
            [=](float x, float y) {
                return std::max(std::fabs(along(x, y) - 16.0f) - 6.2f, std::fabs(other(x, y) - 16.0f) - 0.4f);
            },
            hex(0x10151c, 0.8f));
        break;
    }
    case 4: {  // lamp
        glow(t, 16, 16, 16, hex(palette::Cyan, 0.75f));
        fill(
            t, Cell, [](float x, float y) { return sdCircle(x, y, 16, 16, 5.5f); }, hex(0x0b1017));
        fill(
            t, Cell, [](float x, float y) { return sdCircle(x, y, 16, 16, 4.0f); },
            [](float x, float y) {
                return mix(hex(0xffffff), hex(palette::Cyan), clamp01(len(x - 15, y - 15) / 4.0f));
            });
        break;
    }
    case 5:  // scorch
        fill(
            t, Cell, [](float x, float y) { return sdCircle(x, y, 16, 16, 14); },
            [](float x, float y) {
                // With noise at 0.5 the opacity is 0.5 in the middle, holds until about d = 0.23,
                // where the clamp lets go, and reaches zero at the rim.
                const float d = len(x - 16, y - 16) / 14.0f;
                const float n = fbm(x * 0.25f, y * 0.25f, 71u, 3);
                return hex(0x040302, clamp01((1.0f - d) * 1.3f) * (0.25f + 0.5f * n));
            });
        break;
    case 6: {  // debris
        Rng rng(17);
        for (int i = 0; i < 7; ++i) {
            // As with the scratches, the fixed seed and the order of the draws determine the
            // layout.
            const float cx = rng.range(6, 26), cy = rng.range(6, 26), r = rng.range(0.8f, 2.0f), a = rng.range(0, 3.0f);
            const float dx = std::cos(a) * r, dy = std::sin(a) * r;
            fill(
                t, Cell,
                [=](float x, float y) {
                    return sdSegment(x, y, cx - dx + 0.6f, cy - dy + 0.8f, cx + dx + 0.6f, cy + dy + 0.8f, r);
                },
                hex(0x000000, 0.45f));
            fill(
                t, Cell, [=](float x, float y) { return sdSegment(x, y, cx - dx, cy - dy, cx + dx, cy + dy, r); },
                [=](float x, float y) {
                    // The factor is 0.5 at the centre of the piece. Dividing by 2 * r is fine
                    // because r is drawn from 0.8 upwards.
                    return mix(hex(0x6f7f95), hex(0x273140), clamp01((x - cx + y - cy + r) / (2 * r)));
                });
        }
        break;
    }
    case 7:  // cables across
        for (int k = 0; k < 2; ++k) {
            const float base = 13.0f + 6.0f * fx(k), phase = fx(k) * 2.0f;
            // At 0.2 radians per pixel the wave turns 6.4 radians over a tile, close to a full
            // turn of 6.28. The first cable starts at 13 and ends at 13.23, so tiles placed side
            // by side nearly line up.
            auto wave = [=](float x) { return base + std::sin(x * 0.2f + phase) * 2.0f; };
            fill(
                t, Cell, [=](float x, float y) { return std::fabs(y - wave(x) - 1.2f) - 2.0f; }, hex(0x000000, 0.35f));
            fill(
                t, Cell, [=](float x, float y) { return std::fabs(y - wave(x)) - 1.6f; },
                [=](float x, float y) {
                    return mix(k == 0 ? hex(0x2f6f8a) : hex(0x59606b), hex(0x0c1116),
                               clamp01((y - wave(x) + 1.6f) / 3.2f));
                });
        }
        break;
    case 8:  // pipe with a valve wheel
        // Reuses the pipe across, clamp ring included, and paints the wheel over it. The call goes
        // one level deep, as kind 2 does not call back.
        decoration(t, 2);
        fill(
            t, Cell, [](float x, float y) { return std::fabs(sdCircle(x, y, 16, 16, 7.0f)) - 1.4f; }, hex(0xb9463a));
        fill(
            t, Cell,
            [](float x, float y) {
                // The min of two distances joins the shapes, so both spokes form one cross and are
                // painted in a single pass.
                return std::min(sdSegment(x, y, 10, 16, 22, 16, 1.5f), sdSegment(x, y, 16, 10, 16, 22, 1.5f));
            },
            hex(0x8d3128));
        fill(
            t, Cell, [](float x, float y) { return sdCircle(x, y, 16, 16, 2.0f); }, hex(0xd8dde6));
        break;
    case 9:  // floor ring marking
        fill(
            t, Cell, [](float x, float y) { return std::fabs(sdCircle(x, y, 16, 16, 11)) - 1.0f; },
            hex(palette::Cyan, 0.28f));
        fill(
            t, Cell, [](float x, float y) { return std::fabs(sdCircle(x, y, 16, 16, 6)) - 0.6f; },
            hex(palette::Cyan, 0.18f));
        break;
    case 10: {  // wall console
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 6, 8, 27, 25, 2); }, hex(0x000000, 0.5f));
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 5, 7, 26, 24, 2); }, hex(0x1a2230));
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 7, 9, 24, 22, 1); },
            [](float, float y) { return mix(hex(0x063446), hex(0x02141c), (y - 9) / 13); });
        for (int i = 0; i < 3; ++i) {
            // The text lines sit at 12, 15.5 and 19, the middle one shorter. The local len hides
            // the distance function here too.
            const float y = 12.0f + 3.5f * fx(i), len = i == 1 ? 9.0f : 13.0f;
            fill(
                t, Cell, [=](float u, float v) { return sdSegment(u, v, 9, y, 9 + len, y, 1.2f); },
                hex(palette::Cyan, 0.85f));
        }
        break;
    }
    case 11: {  // status lamp on the walls
        // Violet and square: amber and round belong to the bullets alone.
        glow(t, 16, 16, 14, hex(palette::Violet, 0.6f));
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 10.5f, 10.5f, 21.5f, 21.5f, 1.5f); },
            hex(0x0b1017));
        fill(
            t, Cell, [](float x, float y) { return sdRoundRect(x, y, 12.5f, 12.5f, 19.5f, 19.5f, 1.0f); },
            [](float x, float y) {
                return mix(hex(0xf1dcff), hex(palette::Violet), clamp01(len(x - 15, y - 15) / 5.0f));
            });
        break;
    }
    default:
        break;
    }
}
}  // namespace

// Paints each tile into an image of its own, copies it into the sheet and saves the result,
// returning whether saving worked. The path is appended directly, so assets must be empty or end
// with a separator.
bool writeTileset(const std::string& assets)
{
    // 8 + 16 + 4 + 12 = 40 tiles fill the 8 by 5 grid exactly, so another tile needs another row.
    Image sheet(8 * T, 5 * T);
    // The index counts from 0 and is the gid minus 1. Index 29 lands in column 5 of row 3, at
    // pixel (160, 96).
    auto place = [&](int index, const Image& tile) { sheet.draw(tile, (index % 8) * T, (index / 8) * T); };
    for (int v = 0; v < 8; ++v) {
        Image t(T, T);
        floorTile(t, v);
        place(v, t);
    }
    for (int m = 0; m < 16; ++m) {
        Image t(T, T);
        wallTile(t, m);
        // The offset and the loop order keep the rule gid = 9 + mask: mask 5 goes to index 13,
        // which is gid 14. Maps that refer to these gids depend on it.
        place(8 + m, t);
    }
    for (int k = 0; k < 4; ++k) {
        Image t(T, T);
        shadowTile(t, k);
        place(24 + k, t);
    }
    for (int k = 0; k < 12; ++k) {
        Image t(T, T);
        decoration(t, k);
        place(28 + k, t);
    }
    return sheet.savePng(assets + "Maps/arena_tiles.png");
}
