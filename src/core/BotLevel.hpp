#pragma once

#include <optional>
#include <string>

// How well a computer pilot flies a ship; None is a person at the controls.
enum class BotLevel { None, Easy, Normal, Hard };

// The settings value: "none", "easy", "normal" or "hard".
const char* botLevelName(BotLevel level);
// What the HUD and the results say of a bot: "Bot (hard)"; empty for None.
std::string botTitle(BotLevel level);
// The level a settings value names, letters in any case; empty for other text.
std::optional<BotLevel> parseBotLevel(const std::string& text);
