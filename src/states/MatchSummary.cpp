/*
 * Turns the figures of one match into a winner, totals and English text for display and logging.
 * The texts are built on demand from the stored results, and formatSeconds gives their times one
 * form. markWinners is the one step that changes the results, and winnerText reads the flags it
 * sets, so it has to run first.
 */
#include "states/MatchSummary.hpp"

#include <algorithm>
#include <cstdio>

std::string formatSeconds(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(seconds));
    return text;
}

void MatchSummary::markWinners()
{
    if (players.empty())
        return;
    // The highest score, and of equal scores the longest time survived: the
    // last ship standing.
    const auto ahead = [](const PlayerResult& a, const PlayerResult& b) {
        // Must stay a strict ordering: two equal results are not ahead of each other, which lets
        // both win.
        return a.score != b.score ? a.score > b.score : a.secondsAlive > b.secondsAlive;
    };
    // The ordering puts better results first, so the minimum is the best one. With 5 points/10 s,
    // 5 points/12 s and 3 points/40 s, the second is best and wins alone.
    const PlayerResult best = *std::min_element(players.begin(), players.end(), ahead);
    for (PlayerResult& player : players)
        player.winner = !ahead(best, player);
}

std::string MatchSummary::logLine(const std::string& opening) const
{
    std::string line = opening + " after " + formatSeconds(seconds);
    for (std::size_t i = 0; i < players.size(); ++i) {
        line += i == 0 ? ": " : ", ";
        line += "player" + std::to_string(players[i].number) + " " + std::to_string(players[i].score);
    }
    const int turned = deflects();
    return line + "; " + bulletText() + "; " + std::to_string(turned) + (turned == 1 ? " deflect" : " deflects");
}

int MatchSummary::deflects() const
{
    int sum = 0;
    for (const PlayerResult& player : players)
        sum += player.deflects;
    return sum;
}

std::string MatchSummary::bulletText() const
{
    return std::to_string(bulletsFired) + (bulletsFired == 1 ? " bullet" : " bullets") + " fired, at most "
        + std::to_string(mostInFlight) + " in flight";
}

int MatchSummary::bestScore() const
{
    // Starting from zero also means a negative score is never returned.
    int best = 0;
    for (const PlayerResult& player : players) {
        if (player.bot == BotLevel::None)
            best = std::max(best, player.score);
    }
    return best;
}

float MatchSummary::longestSeconds() const
{
    float longest = 0.f;
    for (const PlayerResult& player : players) {
        if (player.bot == BotLevel::None)
            longest = std::max(longest, player.secondsAlive);
    }
    return longest;
}

std::string MatchSummary::soloText() const
{
    // The first player's own survival time, which hides the match's member of the same name.
    const float seconds = players.empty() ? 0.f : players.front().secondsAlive;
    const Medal medal = RecordBook::medalFor(seconds);
    std::string text = "You lasted " + formatSeconds(seconds) + ": ";
    if (medal != Medal::None)
        return text + RecordBook::medalName(medal) + " medal";
    char next[32];
    std::snprintf(next, sizeof next, "%.0f s", static_cast<double>(RecordBook::bronzeSeconds));
    return text + "bronze at " + next;
}

std::string MatchSummary::winnerText() const
{
    std::vector<int> winners;
    for (const PlayerResult& player : players) {
        if (player.winner)
            winners.push_back(player.number);
    }
    if (winners.empty())
        return "";
    if (winners.size() == 1)
        return "Player " + std::to_string(winners.front()) + " wins";
    std::string text = "Players ";
    for (std::size_t i = 0; i < winners.size(); ++i) {
        // The last number is joined by "and", the earlier ones by commas: 1, 3, 4 gives "1, 3 and
        // 4".
        if (i > 0)
            text += i + 1 == winners.size() ? " and " : ", ";
        text += std::to_string(winners[i]);
    }
    return text + " share the win";
}
