// Menu buttons, option labels and the small widget pictures.
#include "ImageParts.hpp"

using namespace draw;

namespace {
// Gives the box that covers the whole picture, for shapes that may touch any part of it.
Box all(const Image& img)
{
    return Box{0, 0, img.width(), img.height()};
}

// Largest size up to `size` at which the text fits into `maxWidth`.
float fitSize(const Font& font, const std::string& text, float size, float maxWidth, float tracking)
{
    // Goes down in half steps and stops at 8 even if the text is still too wide, so a very long
    // text can exceed maxWidth. A starting size of 8 or less is returned unchanged.
    while (size > 8 && font.width(text, size, tracking) > maxWidth)
        size -= 0.5f;
    return size;
}

// Paints one button from back to front: shadow, halo when hovered, rim, face, highlight, brackets
// and text. Each layer covers part of the one before, so the order matters. The result tells
// whether the picture was saved.
bool writeButton(const std::string& path, const std::string& word, bool hover, const Fonts& fonts)
{
    Image img(194, 96);
    // The plate leaves a margin inside the 194 x 96 picture, because the blurred shadow and halo
    // need room to fade out.
    const float x0 = 8, y0 = 10, x1 = 186, y1 = 84, r = 16;
    auto plate = [=](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, r); };
    {
        // Reading the plate at (x - 1, y - 4) moves the shape 1 pixel right and 4 down. The same
        // trick places the shadows of the other widgets.
        Mask sh = shapeMask(194, 96, all(img), [&](float x, float y) { return plate(x - 1, y - 4); });
        sh.blur(6);
        fillMask(img, sh, 0, 0, hex(0x000000, 0.7f));
    }
    if (hover) {
        Mask halo = shapeMask(194, 96, all(img), plate);
        // The blur weakens the mask as it spreads, and the scaling makes up for some of that. The
        // rim and face painted later hide the inner part, so only the glow around the plate
        // remains.
        halo.blur(7);
        halo.scale(1.4f);
        fillMask(img, halo, 0, 0, hex(palette::Cyan, 0.75f), Blend::Add);
    }
    const Rgba rim = hover ? hex(0x9ef4ff) : hex(0x2a8fb0);
    fill(img, all(img), plate, rim);
    // Adding 2.5 to the distance shrinks the plate by that much on all sides and leaves the rim
    // visible around it.
    fill(
        img, all(img), [&](float x, float y) { return plate(x, y) + 2.5f; },
        [=](float, float y) {
            // Runs from 0 at the plate's top, y = 10, to 1 at its bottom, y = 84.
            const float t = clamp01((y - y0) / (y1 - y0));
            return hover ? mix(hex(0x2c7393), hex(0x0f2b40), t) : mix(hex(0x26344a), hex(0x0f1620), t);
        });
    // Glassy highlight over the upper half.
    fill(
        img, all(img), [&](float x, float y) { return std::max(plate(x, y) + 4.0f, y - (y0 + y1) * 0.5f + 2.0f); },
        [=](float, float y) { return hex(0xffffff, (hover ? 0.16f : 0.08f) * clamp01(1.0f - (y - y0) / 36.0f)); });
    // Bracket marks at both ends.
    for (int side = 0; side < 2; ++side) {
        // The left mark runs from x = 22 out to 17 and back, the right one from 172 out to 177, so
        // both point outwards. Their tips lie at y = 47, the plate's middle.
        const float cx = side == 0 ? 22.0f : 172.0f, dir = side == 0 ? -1.0f : 1.0f;
        fill(
            img, all(img),
            [=](float x, float y) {
                return std::min(sdSegment(x, y, cx, 34, cx + dir * 5, 47, 2.4f),
                                sdSegment(x, y, cx + dir * 5, 47, cx, 60, 2.4f));
            },
            hover ? hex(0xdffbff) : hex(palette::Cyan, 0.75f));
    }
    TextStyle st;
    st.tracking = 2.0f;
    st.top = hover ? hex(0xffffff) : hex(0xf2f8ff);
    st.bottom = hover ? hex(0xc8f6ff) : hex(0xa8bfd4);
    st.shadowColour = hex(0x000000, 0.8f);
    st.shadowDx = 0;
    st.shadowDy = 2;
    st.shadowBlur = 2;
    if (hover) {
        st.glow = 6;
        st.glowColour = hex(palette::Cyan, 0.8f);
        st.glowStrength = 1.2f;
    }
    // The limit of 124 keeps the word between x = 35 and 159 around the centre at 97, which leaves
    // 13 pixels to each bracket. The measurement uses the same tracking as the drawing, otherwise
    // spaced letters would come out wider than planned.
    const float size = fitSize(fonts.bold, word, 30, 124, st.tracking);
    drawText(img, fonts.bold, word, size, 97, 47, 0.5f, 0.5f, st);
    return img.savePng(path);
}

// Draws an option label with a backing that fades to the right, an accent bar and left-aligned
// text. The height is fixed at 48; backing and text limit follow from the width.
bool writeLabel(const std::string& path, int width, const std::string& text, bool hover, const Fonts& fonts)
{
    Image img(width, 48);
    const float w = static_cast<float>(width);
    fill(
        img, all(img), [=](float x, float y) { return sdRoundRect(x, y, 2, 4, w - 2, 44, 8); },
        [=](float x, float) {
            // The opacity falls to 30 percent of its start at the right edge: without hover from
            // 0.75 to 0.225.
            return hex(hover ? 0x1d4a63 : 0x17212f, (hover ? 0.9f : 0.75f) * (1.0f - 0.7f * clamp01(x / w)));
        });
    fill(
        img, all(img), [=](float x, float y) { return sdRoundRect(x, y, 4, 10, 8, 38, 2); },
        hover ? hex(0xbff8ff) : hex(palette::Cyan));
    if (hover)
        glow(img, 6, 24, 16, hex(palette::Cyan, 0.5f));
    TextStyle st;
    st.top = hover ? hex(0xffffff) : hex(palette::Text);
    st.bottom = hover ? hex(0xd4f8ff) : hex(0xb5c7d8);
    st.shadowColour = hex(0x000000, 0.75f);
    st.shadowDy = 2;
    st.shadowBlur = 1;
    if (hover) {
        st.glow = 4;
        st.glowColour = hex(palette::Cyan, 0.6f);
    }
    // The text starts at x = 17, so a limit of w - 26 keeps 9 pixels free on the right. At a width
    // of 200 it ends at 191 or earlier.
    const float size = fitSize(fonts.bold, text, 24, w - 26, 0);
    drawText(img, fonts.bold, text, size, 17, 24, 0.0f, 0.5f, st);
    return img.savePng(path);
}

// Both states share the shadow, the frame and the inset face; the checked one changes the colours
// and adds a glowing tick.
bool writeCheckbox(const std::string& path, bool checked)
{
    Image img(32, 32);
    auto box = [](float x, float y) { return sdRoundRect(x, y, 3, 3, 29, 29, 6); };
    {
        Mask sh = shapeMask(32, 32, all(img), [&](float x, float y) { return box(x - 0.5f, y - 1.5f); });
        sh.blur(2);
        fillMask(img, sh, 0, 0, hex(0x000000, 0.6f));
    }
    fill(img, all(img), box, checked ? hex(0x8ef0ff) : hex(0x5d7088));
    fill(
        img, all(img), [&](float x, float y) { return box(x, y) + 2.0f; },
        [=](float, float y) {
            // The empty box is darkest at the top, which makes it look sunken, while the checked
            // one is lightest there. As the picture is 32 high, y / 32 stays within 0 to 1.
            return checked ? mix(hex(0x15506a), hex(0x0a2433), y / 32) : mix(hex(0x070b11), hex(0x1a2330), y / 32);
        });
    if (checked) {
        auto tick = [](float x, float y) {
            // Both strokes meet at (14, 21.5), and min joins them into one shape that serves the
            // halo and the sharp tick alike.
            return std::min(sdSegment(x, y, 9, 16.5f, 14, 21.5f, 3.6f), sdSegment(x, y, 14, 21.5f, 23.5f, 10, 3.6f));
        };
        Mask halo = shapeMask(32, 32, all(img), tick);
        halo.blur(3);
        halo.scale(1.5f);
        fillMask(img, halo, 0, 0, hex(palette::Cyan, 0.9f), Blend::Add);
        fill(img, all(img), tick, hex(0xf4feff));
    }
    return img.savePng(path);
}

// Draws the groove with a line and a scale, without the thumb, which is a picture of its own.
bool writeSliderTrack(const std::string& path)
{
    Image img(200, 32);
    auto groove = [](float x, float y) { return sdRoundRect(x, y, 4, 11, 196, 21, 5); };
    fill(
        img, all(img), [&](float x, float y) { return groove(x, y - 1); }, hex(0x000000, 0.5f));
    fill(img, all(img), groove, hex(0x4a5a70));
    fill(
        img, all(img), [&](float x, float y) { return groove(x, y) + 1.5f; },
        [](float, float y) { return mix(hex(0x03050a), hex(0x141c28), clamp01((y - 11) / 10)); });
    // A thin energy line that brightens towards the loud end.
    fill(
        img, all(img), [](float x, float y) { return sdSegment(x, y, 10, 16, 190, 16, 1.6f); },
        [](float x, float) { return hex(palette::Cyan, 0.25f + 0.6f * clamp01((x - 10) / 180)); });
    for (int i = 0; i <= 10; ++i) {
        // Eleven marks, 18 pixels apart, run from x = 10 to x = 190 and match the ends of the
        // energy line. Changing one range means changing the other.
        const float x = 10.0f + 18.0f * static_cast<float>(i);
        // Marks 0, 5 and 10 are longer. The lower row grows down from y = 24 and the upper row up
        // from y = 8, so both keep their distance from the groove.
        const float len = (i % 5 == 0) ? 5.0f : 3.0f;
        fill(
            img, all(img), [=](float u, float v) { return sdSegment(u, v, x, 24, x, 24 + len, 1.2f); },
            hex(0x8ea2b8, 0.7f));
        fill(
            img, all(img), [=](float u, float v) { return sdSegment(u, v, x, 8 - len, x, 8, 1.2f); },
            hex(0x8ea2b8, 0.45f));
    }
    return img.savePng(path);
}

bool writeSliderThumb(const std::string& path)
{
    Image img(20, 32);
    auto pill = [](float x, float y) { return sdRoundRect(x, y, 3, 2, 17, 30, 6); };
    {
        Mask sh = shapeMask(20, 32, all(img), [&](float x, float y) { return pill(x - 0.5f, y - 1.2f); });
        sh.blur(2);
        fillMask(img, sh, 0, 0, hex(0x000000, 0.6f));
    }
    fill(img, all(img), pill, hex(0x1b222c));
    // The division by 28 with the clamp makes the thumb reach its darkest tone before the lower
    // right corner: at (17, 30) the sum is 35.
    fill(
        img, all(img), [&](float x, float y) { return pill(x, y) + 1.2f; },
        [](float x, float y) { return mix(hex(0xf2f6fb), hex(0x8290a4), clamp01((x + y * 0.6f) / 28)); });
    for (int i = 0; i < 3; ++i) {
        // The grip lines at 12, 16 and 20 are centred on the picture's height of 32.
        const float y = 12.0f + 4.0f * static_cast<float>(i);
        fill(
            img, all(img), [=](float u, float v) { return sdSegment(u, v, 7, y, 13, y, 1.4f); },
            hex(palette::CyanDeep));
    }
    return img.savePng(path);
}

// Draws a blank key cap. The light top ends at y = 37 while the body goes on to 43, and that strip
// reads as the front side of the key.
bool writeKey(const std::string& path)
{
    Image img(48, 46);
    {
        Mask sh = shapeMask(48, 46, all(img), [](float x, float y) { return sdRoundRect(x, y, 3, 4, 46, 45, 7); });
        sh.blur(2);
        fillMask(img, sh, 0, 0, hex(0x000000, 0.65f));
    }
    fill(
        img, all(img), [](float x, float y) { return sdRoundRect(x, y, 2, 2, 46, 44, 7); }, hex(0x2b323d));
    fill(
        img, all(img), [](float x, float y) { return sdRoundRect(x, y, 3, 3, 45, 43, 6); },
        [](float, float y) { return mix(hex(0xaab3c0), hex(0x6f7a8a), y / 46); });
    // The gradient runs mainly downwards with a slight tilt to the right. At the lower right the
    // sum reaches 1.21, hence the clamp.
    fill(
        img, all(img), [](float x, float y) { return sdRoundRect(x, y, 6, 4, 42, 37, 5); },
        [](float x, float y) { return mix(hex(0xfbfcfe), hex(0xd5dbe4), clamp01((y - 4) / 33 + x / 200)); });
    fill(
        img, all(img), [](float x, float y) { return std::fabs(sdRoundRect(x, y, 6, 4, 42, 37, 5)) - 0.5f; },
        hex(0x8c96a5, 0.8f));
    // The accent line at y = 40.5 lies in the strip below the key's top, so it depends on both
    // edges.
    fill(
        img, all(img), [](float x, float y) { return sdSegment(x, y, 11, 40.5f, 37, 40.5f, 1.2f); },
        hex(palette::Cyan, 0.7f));
    return img.savePng(path);
}

// The round counterpart of the key on a canvas of the same size. The cap's centre is one pixel
// above that of the body, so more of the side shows below it.
bool writeGamepadButton(const std::string& path)
{
    Image img(48, 46);
    {
        Mask sh = shapeMask(48, 46, all(img), [](float x, float y) { return sdCircle(x, y, 25, 25, 20); });
        sh.blur(2);
        fillMask(img, sh, 0, 0, hex(0x000000, 0.65f));
    }
    fill(
        img, all(img), [](float x, float y) { return sdCircle(x, y, 24, 23, 20.5f); }, hex(0x2b323d));
    fill(
        img, all(img), [](float x, float y) { return sdCircle(x, y, 24, 23, 19.2f); },
        [](float, float y) { return mix(hex(0x9da7b5), hex(0x5f6a7a), y / 46); });
    // The gradient starts at (19, 15), up and left of the cap's centre, which places the highlight
    // there.
    fill(
        img, all(img), [](float x, float y) { return sdCircle(x, y, 24, 22, 16.5f); },
        [](float x, float y) { return mix(hex(0xfbfcfe), hex(0xcfd6e0), clamp01(len(x - 19, y - 15) / 26)); });
    fill(
        img, all(img), [](float x, float y) { return std::fabs(sdCircle(x, y, 24, 22, 16.5f)) - 0.5f; },
        hex(0x8c96a5, 0.8f));
    return img.savePng(path);
}

bool writeGamepadStick(const std::string& path)
{
    Image img(48, 46);
    {
        Mask sh = shapeMask(48, 46, all(img), [](float x, float y) { return sdCircle(x, y, 25, 24.5f, 21); });
        sh.blur(2);
        fillMask(img, sh, 0, 0, hex(0x000000, 0.6f));
    }
    fill(
        img, all(img), [](float x, float y) { return sdCircle(x, y, 24, 23, 21.5f); }, hex(0x0c1016));
    fill(
        img, all(img), [](float x, float y) { return sdCircle(x, y, 24, 23, 20); },
        [](float x, float y) { return mix(hex(0x3a4554), hex(0x161c25), clamp01((x + y) / 80)); });
    fill(
        img, all(img), [](float x, float y) { return std::fabs(sdCircle(x, y, 24, 23, 17.5f)) - 0.8f; },
        hex(palette::Cyan, 0.6f));
    // The cap: light rubber, dished in the middle.
    fill(
        img, all(img), [](float x, float y) { return sdCircle(x, y, 24, 24, 13.5f); }, hex(0x000000, 0.5f));
    fill(
        img, all(img), [](float x, float y) { return sdCircle(x, y, 24, 22.5f, 13); },
        [](float x, float y) {
            // d is 0 in the middle of the cap and 1 at its rim. The first blend brightens from 0.2
            // to 0.85 and the second darkens from there to the rim, giving a dull centre, a bright
            // ring and a dark edge.
            const float d = len(x - 24, y - 22.5f) / 13;
            return mix(mix(hex(0xaeb8c6), hex(0xe9eef4), smoothstep(0.2f, 0.85f, d)), hex(0x7d8898),
                       smoothstep(0.85f, 1.0f, d));
        });
    for (int i = 0; i < 12; ++i) {
        // Twelve dots, 30 degrees apart, sit at radius 10.5 around the cap's own centre, inside
        // its radius of 13.
        const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
        const float cx = 24 + std::cos(a) * 10.5f, cy = 22.5f + std::sin(a) * 10.5f;
        fill(
            img, all(img), [=](float x, float y) { return sdCircle(x, y, cx, cy, 0.9f); }, hex(0x6c7787, 0.8f));
    }
    return img.savePng(path);
}
}  // namespace

// Writes all menu pictures and returns true only if each of them was saved. As the folder names
// are appended directly, assets must be empty or end with a separator.
bool writeUi(const std::string& assets, const Fonts& fonts)
{
    bool ok = true;
    // Each pair holds the file name stem and the word shown on the button. The stems become part
    // of the file names, so changing one renames the picture.
    const char* const buttons[][2] = {{"Play", "PLAY"},       {"Options", "OPTIONS"},    {"Credits", "CREDITS"},
                                      {"Quit", "QUIT"},       {"Back", "BACK"},          {"Retry", "RETRY"},
                                      {"Resume", "RESUME"},   {"Menu", "MENU"},          {"Replay", "REPLAY"},
                                      {"Replays", "REPLAYS"}, {"QuitGame", "QUIT GAME"}, {"HowToPlay", "HOW TO PLAY"}};
    for (const auto& b : buttons) {
        // The call stands before && ok on purpose: the other way round, the first failure would
        // skip all later pictures. The first pair gives PlayButton.png and PlayButtonHover.png.
        ok = writeButton(assets + "Buttons/" + b[0] + "Button.png", b[1], false, fonts) && ok;
        ok = writeButton(assets + "Buttons/" + b[0] + "ButtonHover.png", b[1], true, fonts) && ok;
    }
    ok = writeLabel(assets + "Labels/Fullscreen.png", 200, "Fullscreen", false, fonts) && ok;
    ok = writeLabel(assets + "Labels/FullscreenHover.png", 200, "Fullscreen", true, fonts) && ok;
    ok = writeLabel(assets + "Labels/Volume.png", 200, "Volume", false, fonts) && ok;
    ok = writeLabel(assets + "Labels/VolumeHover.png", 200, "Volume", true, fonts) && ok;
    // Effects and Versus are written in the plain state only, without a hover picture.
    ok = writeLabel(assets + "Labels/Effects.png", 200, "Effects", false, fonts) && ok;
    ok = writeLabel(assets + "Labels/Versus.png", 200, "Versus", false, fonts) && ok;
    ok = writeCheckbox(assets + "Other/Checkbox_unchecked.png", false) && ok;
    ok = writeCheckbox(assets + "Other/Checkbox_checked.png", true) && ok;
    ok = writeSliderTrack(assets + "Other/SliderTrack.png") && ok;
    ok = writeSliderThumb(assets + "Other/SliderThumb.png") && ok;
    ok = writeKey(assets + "Other/Key_empty.png") && ok;
    ok = writeGamepadButton(assets + "Other/Gamepad_button.png") && ok;
    ok = writeGamepadStick(assets + "Other/Gamepad_stick.png") && ok;
    return ok;
}
