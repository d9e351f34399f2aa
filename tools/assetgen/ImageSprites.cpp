// Player pods, their HUD portraits and the bullet.
#include "ImageParts.hpp"

#include <cstdio>
#include <vector>

using namespace draw;

PilotColours pilotColours(int player)
{
    switch (player) {
    case 0:  // dark, with a light rim so it reads on the dark floor
        return PilotColours{hex(0x3a404c), hex(0x1c2028), hex(0xd8e0ec), hex(0x9aa6b8)};
    case 1:
        return PilotColours{hex(0xf2f5fa), hex(0xa9b3c2), hex(0x1a1f28), hex(0xffffff)};
    case 2:
        return PilotColours{hex(0x46d86e), hex(0x1d7a3a), hex(0x0c2414), hex(0x9dffb8)};
    default:
        return PilotColours{hex(0xec4a50), hex(0x8c1d24), hex(0x2a080b), hex(0xff9ea0)};
    }
}

const char* pilotName(int player)
{
    static const char* const names[] = {"black", "white", "green", "red"};
    return names[player & 3];
}

namespace {
float smoothUnion(float a, float b, float k)
{
    const float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1.0f - h);
}

// Each player flies its own shape, so two pods of similar colour still read
// apart at 32 pixels: P1 a dart, P2 a wide wing, P3 a saucer with a nose, P4
// a twin-pronged fork. All face up in a 32-unit frame; `wings` are the darker
// parts under the hull.
struct ShipShape {
    float (*hull)(float u, float v);
    float (*wings)(float u, float v);
    std::vector<Pt> engines;
    Pt visor;
    float visorWidth, visorHeight;
    float stripeFrom, stripeTo;  // the accent line down the hull's back
};

float dartHull(float u, float v)
{
    static const std::vector<Pt> arrow = {{16.0f, 1.5f}, {22.0f, 19.0f}, {16.0f, 24.0f}, {10.0f, 19.0f}};
    return sdPolygon(u, v, arrow) - 1.0f;
}
float dartWings(float u, float v)
{
    static const std::vector<Pt> barbs = {{16.0f, 8.0f}, {28.5f, 28.0f}, {16.0f, 22.5f}, {3.5f, 28.0f}};
    return sdPolygon(u, v, barbs) - 0.8f;
}

float wingHull(float u, float v)
{
    return smoothUnion(sdRoundRect(u, v, 12.0f, 7.0f, 20.0f, 27.0f, 3.5f), sdCircle(u, v, 16.0f, 7.5f, 3.5f), 2.0f);
}
float wingWings(float u, float v)
{
    static const std::vector<Pt> wing = {{16.0f, 11.0f}, {30.5f, 21.0f}, {30.5f, 25.5f}, {1.5f, 25.5f}, {1.5f, 21.0f}};
    return sdPolygon(u, v, wing) - 1.0f;
}

float saucerHull(float u, float v)
{
    static const std::vector<Pt> nose = {{16.0f, 1.5f}, {20.5f, 10.0f}, {11.5f, 10.0f}};
    return smoothUnion(sdCircle(u, v, 16.0f, 18.0f, 8.0f), sdPolygon(u, v, nose) - 1.0f, 2.5f);
}
float saucerWings(float u, float v)
{
    return sdCircle(u, v, 16.0f, 18.5f, 12.5f);
}

float forkHull(float u, float v)
{
    return sdRoundRect(u, v, 11.0f, 12.0f, 21.0f, 27.0f, 4.0f);
}
float forkWings(float u, float v)
{
    const float left = sdRoundRect(u, v, 3.5f, 2.5f, 10.0f, 28.0f, 3.0f);
    const float right = sdRoundRect(u, v, 22.0f, 2.5f, 28.5f, 28.0f, 3.0f);
    const float bridge = sdRoundRect(u, v, 6.0f, 15.0f, 26.0f, 24.0f, 2.0f);
    return std::min({left, right, bridge});
}

const ShipShape& shipShape(int player)
{
    static const ShipShape shapes[4] = {
        {dartHull, dartWings, {{16.0f, 26.0f}}, {16.0f, 12.5f}, 2.6f, 3.4f, 15.5f, 21.0f},
        {wingHull, wingWings, {{7.0f, 27.0f}, {25.0f, 27.0f}}, {16.0f, 10.0f}, 3.0f, 3.0f, 15.0f, 24.5f},
        {saucerHull, saucerWings, {{16.0f, 30.0f}}, {16.0f, 15.5f}, 4.6f, 3.4f, 20.0f, 24.5f},
        {forkHull, forkWings, {{6.75f, 29.0f}, {25.25f, 29.0f}}, {16.0f, 17.0f}, 3.6f, 3.0f, 21.0f, 25.0f},
    };
    // Players 1..4 fly black, white, red, green: shapes follow the player number.
    static const int number[4] = {0, 1, 3, 2};
    return shapes[number[player & 3]];
}
}  // namespace

void drawPilot(Image& img, float cx, float cy, float scale, int player)
{
    const PilotColours c = pilotColours(player);
    const ShipShape& shape = shipShape(player);
    const float s = scale;
    const float ox = cx - 16.0f * s, oy = cy - 16.0f * s;
    auto local = [&](float x, float y, float& u, float& v) {
        u = (x - ox) / s;
        v = (y - oy) / s;
    };
    const Box box{static_cast<int>(ox) - 2, static_cast<int>(oy) - 2, static_cast<int>(ox + 32 * s) + 3,
                  static_cast<int>(oy + 32 * s) + 3};
    auto part = [&](float (*sdf)(float, float)) {
        return [&, sdf](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return sdf(u, v) * s;
        };
    };
    auto whole = [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        return std::min(shape.hull(u, v), shape.wings(u, v)) * s;
    };

    // Soft shadow below and to the right, as if lit from the top-left.
    {
        Mask sh = shapeMaskAt(box, [&](float x, float y) { return whole(x - 1.2f * s, y - 1.8f * s) - 0.5f; });
        sh.blur(static_cast<int>(std::max(2.0f, 2.0f * s)));
        fillMask(img, sh, box.x0, box.y0, hex(0x000000, 0.55f));
    }
    // Engine glow at the back shows the heading as well.
    {
        Mask glow = shapeMaskAt(box, [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            float d = 1e9f;
            for (const Pt& engine : shape.engines)
                d = std::min(d, sdCircle(u, v, engine.x, engine.y, 2.2f));
            return d * s;
        });
        glow.blur(static_cast<int>(std::max(1.0f, 1.5f * s)));
        glow.scale(1.6f);
        fillMask(img, glow, box.x0, box.y0, hex(palette::Cyan, 0.9f), Blend::Add);
    }
    // The dark pod's light rim gets a soft halo round it, so it stands out
    // on the dark floor.
    const bool darkPod = player == 0;
    if (darkPod) {
        Mask halo = shapeMaskAt(box, [&](float x, float y) { return whole(x, y) - 2.2f * s; });
        halo.blur(static_cast<int>(std::max(1.0f, 1.2f * s)));
        fillMask(img, halo, box.x0, box.y0, withAlpha(c.outline, 0.3f));
    }
    // Outline first, then the parts over it.
    fill(
        img, box, [&](float x, float y) { return whole(x, y) - 1.1f * s; }, c.outline);
    fill(img, box, part(shape.wings), [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        return mix(scaled(c.dark, 1.3f), c.dark, clamp01((v - 8.0f) / 20.0f));
    });
    // A lit edge along the wings' front keeps them apart from the hull.
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            const float w = shape.wings(u, v);
            return std::max(std::fabs(w + 0.9f) - 0.45f, 0.6f - (shape.wings(u, v - 1.2f) - w)) * s;
        },
        withAlpha(c.accent, 0.55f));
    // Nozzles.
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            float d = 1e9f;
            for (const Pt& engine : shape.engines)
                d = std::min(d, sdRoundRect(u, v, engine.x - 1.8f, engine.y - 3.0f, engine.x + 1.8f, engine.y, 1.0f));
            return d * s;
        },
        hex(0xbff6ff));
    fill(img, box, part(shape.hull), [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        // Light from the top-left.
        const float t = clamp01(((u - 8.0f) + (v - 4.0f)) / 30.0f);
        return mix(scaled(c.body, 1.18f), mix(c.body, c.dark, 0.55f), t);
    });
    // Accent stripe down the back of the hull.
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return std::max(sdSegment(u, v, 16.0f, shape.stripeFrom, 16.0f, shape.stripeTo, 1.6f),
                            shape.hull(u, v) + 1.5f)
                * s;
        },
        withAlpha(c.accent, 0.85f));
    // Visor: the "eyes" at the front.
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            const float du = (u - shape.visor.x) / shape.visorWidth, dv = (v - shape.visor.y) / shape.visorHeight;
            return (std::sqrt(du * du + dv * dv) - 1.0f) * std::min(shape.visorWidth, shape.visorHeight) * s;
        },
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return mix(hex(0x9ff3ff), hex(0x0b4a66), clamp01((v - shape.visor.y + shape.visorHeight) / 6.0f));
        });
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return sdCircle(u, v, shape.visor.x - 0.35f * shape.visorWidth, shape.visor.y - 0.3f * shape.visorHeight,
                            0.9f)
                * s;
        },
        hex(0xffffff, 0.9f));
}

void drawBullet(Image& img, float cx, float cy, float radius)
{
    const float k = radius / 11.0f;
    const Box box{static_cast<int>(cx - radius) - 1, static_cast<int>(cy - radius) - 1,
                  static_cast<int>(cx + radius) + 2, static_cast<int>(cy + radius) + 2};
    // Halo: fades out towards the edge of the collider.
    fill(
        img, box, [&](float x, float y) { return sdCircle(x, y, cx, cy, radius); },
        [&](float x, float y) {
            const float d = len(x - cx, y - cy) / radius;
            const float a = std::pow(clamp01(1.0f - d), 1.2f);
            return withAlpha(mix(hex(0xff9a2a), hex(0xff2d55), clamp01(d * 1.1f)), std::min(1.0f, a * 1.25f));
        });
    // Dark ring keeps it readable on light decorations.
    fill(
        img, box, [&](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, 6.4f * k)) - 0.9f * k; },
        hex(0x3a0a00, 0.55f));
    fill(
        img, box, [&](float x, float y) { return sdCircle(x, y, cx, cy, 6.4f * k); },
        [&](float x, float y) {
            const float d = len(x - cx, y - cy) / (6.4f * k);
            return mix(hex(0xfffbe8), hex(palette::Amber), smoothstep(0.35f, 1.0f, d));
        });
    fill(
        img, box, [&](float x, float y) { return sdCircle(x, y, cx - 1.4f * k, cy - 1.4f * k, 1.5f * k); },
        hex(0xffffff));
}

namespace {

// A long shot lying along x, centred on (cx, cy): the sweeping family, cyan
// and white, drawn along its course by the game.
void drawSweepShot(Image& img, float cx, float cy)
{
    const Box box{static_cast<int>(cx) - 12, static_cast<int>(cy) - 12, static_cast<int>(cx) + 12,
                  static_cast<int>(cy) + 12};
    const float x0 = cx - 9.0f, x1 = cx + 9.0f;
    fill(
        img, box, [&](float x, float y) { return sdSegment(x, y, x0, cy, x1, cy, 11.0f); },
        [&](float x, float y) {
            const float d = clamp01(std::fabs(y - cy) / 5.5f);
            const float a = std::pow(1.0f - d, 1.3f) * 0.85f * clamp01((x - x0 + 5.5f) / 9.0f);
            return withAlpha(mix(hex(palette::Cyan), hex(palette::CyanDeep), d), a);
        });
    fill(
        img, box, [&](float x, float y) { return sdSegment(x, y, x0 + 1.5f, cy, x1, cy, 5.6f); },
        [&](float x, float) { return mix(hex(0xbff4ff), hex(0xffffff), clamp01((x - x0) / (x1 - x0))); });
}

// A pointed shot aiming along +x, centred on (cx, cy): the aimed family, red
// with a bright core.
void drawAimedShot(Image& img, float cx, float cy)
{
    const Box box{static_cast<int>(cx) - 12, static_cast<int>(cy) - 12, static_cast<int>(cx) + 12,
                  static_cast<int>(cy) + 12};
    const std::vector<Pt> outer = {{cx + 10.5f, cy}, {cx - 3.0f, cy - 6.0f}, {cx - 10.0f, cy}, {cx - 3.0f, cy + 6.0f}};
    const std::vector<Pt> inner = {{cx + 6.5f, cy}, {cx - 2.0f, cy - 3.0f}, {cx - 6.0f, cy}, {cx - 2.0f, cy + 3.0f}};
    glow(img, cx, cy, 11.0f, hex(palette::Danger, 0.55f), Blend::Over);
    fill(
        img, box, [&](float x, float y) { return sdPolygon(x, y, outer); }, hex(0xff2436, 0.9f));
    fill(
        img, box, [&](float x, float y) { return sdPolygon(x, y, inner) - 0.6f; }, hex(0xfff0ee));
}

// A small round shot: the scattered family, violet with a pale core.
void drawScatterShot(Image& img, float cx, float cy)
{
    glow(img, cx, cy, 7.5f, hex(palette::Violet, 0.95f), Blend::Over);
    const Box box{static_cast<int>(cx) - 8, static_cast<int>(cy) - 8, static_cast<int>(cx) + 9,
                  static_cast<int>(cy) + 9};
    fill(
        img, box, [&](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, 4.2f)) - 0.8f; },
        hex(0x7a3cff, 0.8f));
    fill(
        img, box, [&](float x, float y) { return sdCircle(x, y, cx, cy, 3.6f); }, hex(0xf4eaff));
}

bool writePortrait(const std::string& path, int player, const Fonts& fonts)
{
    const PilotColours c = pilotColours(player);
    // The frame glows in the player's colour; black gets a steel frame.
    const Rgba frame = player == 0 ? hex(0xaab6c8) : (player == 1 ? hex(0xffffff) : c.body);
    Image img(96, 96);
    const Box all{0, 0, 96, 96};
    {
        Mask sh = shapeMask(96, 96, all, [](float x, float y) { return sdRoundRect(x, y, 4, 5, 93, 94, 14); });
        sh.blur(3);
        fillMask(img, sh, 0, 0, hex(0x000000, 0.6f));
    }
    fill(
        img, all, [](float x, float y) { return sdRoundRect(x, y, 2, 2, 92, 92, 14); },
        [](float, float y) { return mix(hex(palette::SteelLight), hex(0x161d28), y / 92.0f); });
    fill(
        img, all, [](float x, float y) { return std::fabs(sdRoundRect(x, y, 5, 5, 89, 89, 11)) - 1.6f; },
        withAlpha(frame, 0.95f));
    fill(
        img, all, [](float x, float y) { return sdRoundRect(x, y, 8, 8, 86, 86, 9); },
        [&](float x, float y) {
            const float d = len(x - 47, y - 42) / 52.0f;
            return mix(mix(frame, hex(palette::Night), 0.55f), hex(0x06090f), clamp01(d));
        });
    // Faint scan lines in the window.
    fill(
        img, all,
        [](float x, float y) {
            return std::max(sdRoundRect(x, y, 8, 8, 86, 86, 9), std::fabs(std::fmod(y, 4.0f) - 2.0f) - 0.5f);
        },
        hex(0xffffff, 0.04f));
    drawPilot(img, 50, 43, 1.95f, player);
    // Player number badge.
    fill(
        img, all, [](float x, float y) { return sdRoundRect(x, y, 9, 68, 36, 85, 5); }, hex(0x05080d, 0.85f));
    fill(
        img, all, [](float x, float y) { return std::fabs(sdRoundRect(x, y, 9, 68, 36, 85, 5)) - 0.6f; },
        withAlpha(frame, 0.9f));
    TextStyle st;
    st.top = hex(0xffffff);
    st.bottom = mix(frame, hex(0xffffff), 0.4f);
    // Players 1..4 fly black, white, red, green (the map's order), which is
    // also the order of the HUD corners.
    static const int number[4] = {1, 2, 4, 3};
    drawText(img, fonts.bold, "P" + std::to_string(number[player & 3]), 14, 22.5f, 76.5f, 0.5f, 0.5f, st);
    // Glass highlight across the top.
    fill(
        img, all, [](float x, float y) { return std::max(sdRoundRect(x, y, 8, 8, 86, 86, 9), y - 30.0f + x * 0.25f); },
        hex(0xffffff, 0.06f));
    return img.savePng(path);
}
}  // namespace

namespace {

// The number a ship carries over it at the start of a match: one 24 x 24
// badge per PlayerID (numbers 1 to 4) side by side, a dark disc ringed in
// the pod's light colour with the number in it.
bool writeMarkers(const std::string& path, const Fonts& fonts)
{
    constexpr int cell = 24;
    Image img(4 * cell, cell);
    // PlayerIDs 0..3 fly black, white, red, green.
    static const int pilot[4] = {0, 1, 3, 2};
    for (int id = 0; id < 4; ++id) {
        const PilotColours c = pilotColours(pilot[id]);
        const Rgba ring = pilot[id] == 0 ? c.outline : c.accent;
        const float cx = static_cast<float>(id * cell) + 12.0f, cy = 12.0f;
        const Box box{id * cell, 0, (id + 1) * cell, cell};
        fill(
            img, box, [&](float x, float y) { return sdCircle(x, y, cx, cy, 10.5f); }, hex(0x070a12, 0.88f));
        fill(
            img, box, [&](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, 9.8f)) - 1.1f; }, ring);
        TextStyle st;
        st.top = hex(0xffffff);
        st.bottom = mix(ring, hex(0xffffff), 0.5f);
        drawText(img, fonts.bold, std::to_string(id + 1), 14, cx, cy, 0.5f, 0.5f, st);
    }
    return img.savePng(path);
}

}  // namespace

bool writeSprites(const std::string& assets, const Fonts& fonts)
{
    bool ok = true;
    for (int p = 0; p < 4; ++p) {
        Image sprite(32, 32);
        drawPilot(sprite, 16, 16, 1.0f, p);
        ok = sprite.savePng(assets + "Player/" + pilotName(p) + ".png") && ok;
        ok = writePortrait(assets + "Player/" + pilotName(p) + "-portrait.png", p, fonts) && ok;
    }
    ok = writeMarkers(assets + "Player/markers.png", fonts) && ok;
    Image bullet(22, 22);
    drawBullet(bullet, 11, 11, 11);
    ok = bullet.savePng(assets + "Projectile/projectile.png") && ok;
    // One 22 x 22 cell per pattern family, in the game's order: straight,
    // sweeping, aimed, scattered. The long ones point right (rotation 0).
    // Each is drawn in a cell of its own, so no glow spills into the next.
    Image looks(4 * 22, 22);
    Image sweep(22, 22), aimed(22, 22), scatter(22, 22);
    drawSweepShot(sweep, 11, 11);
    drawAimedShot(aimed, 11, 11);
    drawScatterShot(scatter, 11, 11);
    looks.draw(bullet, 0, 0);
    looks.draw(sweep, 22, 0);
    looks.draw(aimed, 44, 0);
    looks.draw(scatter, 66, 0);
    ok = looks.savePng(assets + "Projectile/bullet-looks.png") && ok;
    return ok;
}
