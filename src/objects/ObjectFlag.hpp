#pragma once

// Kind and scene bits of GameObject::flags. Every subsystem filters on them.
namespace ObjectFlag {
constexpr int MenuScene = 0x1;
constexpr int PlayScene = 0x2;
constexpr int Player = 0x4;
constexpr int Bullet = 0x10;
constexpr int Spawner = 0x20;
constexpr int Blocker = 0x40;
constexpr int Background = 0x100;
constexpr int Foreground = 0x200;
}  // namespace ObjectFlag
