#pragma once

// The scene every screen is laid out in and the menus' field, in scene
// pixels; the window shows it letterboxed at any size.
constexpr float sceneWidth = 1920.f;
constexpr float sceneHeight = 1080.f;
