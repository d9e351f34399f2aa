#pragma once

// The draw order of everything the factory builds; lower layers are drawn
// first. A map's own tile layers take 0 upwards in the order the map lists
// them (see MapLoader), so the fixed layers of a match sit below 0 or well
// above any map's layer count.
namespace RenderLayer {
// The map's background colour, under everything of the map.
constexpr int mapBackgroundColour = -2;
// What a map draws before its first Background or Foreground tile layer.
constexpr int mapBottom = -1;
// A full-screen picture: the menus' backgrounds.
constexpr int screen = 0;
// Over the screen picture, in the menu.
constexpr int starfield = 1;
// Over the arena's layers, under the bullets that leave the flash.
constexpr int muzzleFlash = 9;
// The bullets' trails and sparks: over the arena, under the bullets.
constexpr int bulletEffects = 9;
constexpr int bullet = 10;
// Over the bullets they mark: owner rings and the turrets' looks.
constexpr int ownerRings = 10;
// Over everything of a match.
constexpr int hitEffects = 11;
}  // namespace RenderLayer
