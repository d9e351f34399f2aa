#pragma once

// The states' names, as GameStateManager's changeState and resumeState take
// them and currentStateName gives them back.
namespace StateName {
constexpr const char* credits = "CreditsState";
constexpr const char* death = "DeathState";
constexpr const char* mainMenu = "MainMenuState";
constexpr const char* mapSelect = "MapSelectState";
constexpr const char* options = "OptionsState";
constexpr const char* pause = "PauseState";
constexpr const char* play = "PlayState";
constexpr const char* replays = "ReplaysState";
}  // namespace StateName
