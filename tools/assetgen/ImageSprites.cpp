// Player pods, their HUD portraits and the bullet.
#include "ImageParts.hpp"

#include <cstdio>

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
// Hull of the pod in its own 32-unit frame: a round cabin with a pointed nose.
float hullSdf(float u, float v)
{
    static const std::vector<Pt> nose = {{16.0f, 2.5f}, {24.0f, 15.0f}, {8.0f, 15.0f}};
    const float cabin = sdCircle(u, v, 16.0f, 18.0f, 9.5f);
    const float tip = sdPolygon(u, v, nose) - 1.2f;
    // Smooth union so the nose blends into the cabin.
    const float k = 3.0f;
    const float hh = clamp01(0.5f + 0.5f * (tip - cabin) / k);
    return tip + (cabin - tip) * hh - k * hh * (1.0f - hh);
}
float podsSdf(float u, float v)
{
    const float left = sdRoundRect(u, v, 3.0f, 13.0f, 9.5f, 27.0f, 3.0f);
    const float right = sdRoundRect(u, v, 22.5f, 13.0f, 29.0f, 27.0f, 3.0f);
    return std::min(left, right);
}
}  // namespace

void drawPilot(Image& img, float cx, float cy, float scale, const PilotColours& c)
{
    const float s = scale;
    const float ox = cx - 16.0f * s, oy = cy - 16.0f * s;
    auto local = [&](float x, float y, float& u, float& v) {
        u = (x - ox) / s;
        v = (y - oy) / s;
    };
    const Box box{static_cast<int>(ox) - 2, static_cast<int>(oy) - 2, static_cast<int>(ox + 32 * s) + 3,
                  static_cast<int>(oy + 32 * s) + 3};
    auto whole = [&](float x, float y) {
        float u, v;
        local(x, y, u, v);
        return std::min(hullSdf(u, v), podsSdf(u, v)) * s;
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
            return std::min(sdCircle(u, v, 6.25f, 28.5f, 2.2f), sdCircle(u, v, 25.75f, 28.5f, 2.2f)) * s;
        });
        glow.blur(static_cast<int>(std::max(1.0f, 1.5f * s)));
        glow.scale(1.6f);
        fillMask(img, glow, box.x0, box.y0, hex(palette::Cyan, 0.9f), Blend::Add);
    }
    // Outline first, then the parts over it.
    fill(
        img, box, [&](float x, float y) { return whole(x, y) - 1.1f * s; }, c.outline);
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return podsSdf(u, v) * s;
        },
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return mix(scaled(c.dark, 1.25f), c.dark, clamp01((v - 13.0f) / 14.0f));
        });
    // Pod nozzles.
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return std::min(sdRoundRect(u, v, 4.5f, 24.5f, 8.0f, 28.0f, 1.0f),
                            sdRoundRect(u, v, 24.0f, 24.5f, 27.5f, 28.0f, 1.0f))
                * s;
        },
        hex(0xbff6ff));
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return hullSdf(u, v) * s;
        },
        [&](float x, float y) {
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
            return std::max(sdSegment(u, v, 16.0f, 17.0f, 16.0f, 26.0f, 2.2f), hullSdf(u, v) + 1.5f) * s;
        },
        withAlpha(c.accent, 0.85f));
    // Visor: the "eyes" at the front.
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            const float du = (u - 16.0f) / 4.6f, dv = (v - 11.5f) / 3.4f;
            return (std::sqrt(du * du + dv * dv) - 1.0f) * 3.4f * s;
        },
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return mix(hex(0x9ff3ff), hex(0x0b4a66), clamp01((v - 8.5f) / 6.0f));
        });
    fill(
        img, box,
        [&](float x, float y) {
            float u, v;
            local(x, y, u, v);
            return sdCircle(u, v, 14.6f, 10.4f, 1.1f) * s;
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
    drawPilot(img, 50, 43, 1.95f, c);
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

bool writeSprites(const std::string& assets, const Fonts& fonts)
{
    bool ok = true;
    for (int p = 0; p < 4; ++p) {
        Image sprite(32, 32);
        drawPilot(sprite, 16, 16, 1.0f, pilotColours(p));
        ok = sprite.savePng(assets + "Player/" + pilotName(p) + ".png") && ok;
        ok = writePortrait(assets + "Player/" + pilotName(p) + "-portrait.png", p, fonts) && ok;
    }
    Image bullet(22, 22);
    drawBullet(bullet, 11, 11, 11);
    ok = bullet.savePng(assets + "Projectile/projectile.png") && ok;
    return ok;
}
