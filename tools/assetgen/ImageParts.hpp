#pragma once
// Shared pieces of the image generator: the palette, the fonts and the
// drawing of things that appear in more than one picture.
#include "Draw.hpp"

#include <string>

struct Fonts {
    draw::Font regular;
    draw::Font bold;
};

// One palette for the whole game: a dark blue-steel arena lit by cyan
// neon, with amber fire for everything that hurts (and nothing else amber).
namespace palette {
constexpr std::uint32_t Deep = 0x070a12;
constexpr std::uint32_t Night = 0x0d1422;
constexpr std::uint32_t Panel = 0x131b29;
constexpr std::uint32_t Steel = 0x2a3546;
constexpr std::uint32_t SteelLight = 0x43536a;
constexpr std::uint32_t SteelPale = 0x9aa8ba;
constexpr std::uint32_t Floor = 0x1a222e;
constexpr std::uint32_t Cyan = 0x38e1ff;
constexpr std::uint32_t CyanDeep = 0x1688a8;
constexpr std::uint32_t Amber = 0xffc23d;
constexpr std::uint32_t Fire = 0xff6a1a;
constexpr std::uint32_t Text = 0xeaf6ff;
constexpr std::uint32_t TextDim = 0x8ea2b8;
constexpr std::uint32_t Danger = 0xff3b4e;
constexpr std::uint32_t Violet = 0xa468ff;
}  // namespace palette

struct PilotColours {
    draw::Rgba body, dark, outline, accent;
};
// Player 0..3: black, white, green, red.
PilotColours pilotColours(int player);
const char* pilotName(int player);  // "black", "white", "green", "red"

// Player `player`'s pod (in its colours and its own shape) facing up, drawn so
// that at `scale` 1 it fills a 32 x 32 cell centred on (cx, cy).
void drawPilot(draw::Image& img, float cx, float cy, float scale, int player);
// A glowing bullet centred on (cx, cy); `radius` 11 is the in-game size.
void drawBullet(draw::Image& img, float cx, float cy, float radius);

bool writeSprites(const std::string& assets, const Fonts& fonts);
bool writeUi(const std::string& assets, const Fonts& fonts);
bool writeScreens(const std::string& assets, const Fonts& fonts);
bool writeTileset(const std::string& assets);
