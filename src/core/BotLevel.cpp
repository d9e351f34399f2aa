/*
 * Converts bot levels to their settings words and titles, and words back to levels; parsing
 * compares with botLevelName, so each word is spelled in one place.
 */
#include "core/BotLevel.hpp"

#include <cctype>

const char* botLevelName(BotLevel level)
{
    switch (level) {
    case BotLevel::None:
        return "none";
    case BotLevel::Easy:
        return "easy";
    case BotLevel::Normal:
        return "normal";
    case BotLevel::Hard:
        return "hard";
    }
    return "none";
}

std::string botTitle(BotLevel level)
{
    if (level == BotLevel::None)
        return "";
    return std::string("Bot (") + botLevelName(level) + ")";
}

std::optional<BotLevel> parseBotLevel(const std::string& text)
{
    std::string lower;
    // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
    // cast.
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const BotLevel level : {BotLevel::None, BotLevel::Easy, BotLevel::Normal, BotLevel::Hard}) {
        if (lower == botLevelName(level))
            return level;
    }
    return std::nullopt;
}
