/*
 * Checks how a match's results are turned into winners and into the texts for the log and the solo
 * result. The cases build a MatchSummary from plain scores through withScores(), which also marks
 * the winners, then compare the flags and the exact wording.
 */
#include "states/MatchSummary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Players are numbered from 1 in the order of the scores. A player without an entry in seconds
// gets 10 s, so leaving the list out makes equal scores a full tie.
MatchSummary withScores(const std::vector<int>& scores, const std::vector<float>& seconds = {})
{
    MatchSummary summary;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        PlayerResult result;
        result.number = static_cast<int>(i) + 1;
        result.score = scores[i];
        result.secondsAlive = i < seconds.size() ? seconds[i] : 10.f;
        summary.players.push_back(result);
    }
    // Winners are marked after all players are in, since the choice compares them with each other.
    // Scores or times changed later do not update the flags by themselves.
    summary.markWinners();
    return summary;
}

// The expected text also labels the case in a failure message.
struct WinnerCase {
    std::vector<int> scores;
    std::vector<float> seconds;  // survived; 10 s for every player when empty
    std::vector<bool> winners;
    const char* text;
};

}  // namespace

TEST(MatchSummary, TheHighestScoreWinsATieGoesToTheLastStandingAndOnlyAFullTieIsShared)
{
    const WinnerCase cases[] = {
        {{}, {}, {}, ""},
        {{0}, {}, {true}, "Player 1 wins"},
        {{3, 9}, {}, {false, true}, "Player 2 wins"},
        // The same score: the one who lived longer wins (0.3 s here).
        {{9, 3, 9}, {12.f, 4.f, 12.3f}, {false, false, true}, "Player 3 wins"},
        {{9, 3, 9}, {12.3f, 4.f, 12.f}, {true, false, false}, "Player 1 wins"},
        // Score first: a longer life with fewer points does not win.
        {{8, 9}, {30.f, 20.f}, {false, true}, "Player 2 wins"},
        // Out in the same step (or both still in when the match is left).
        {{9, 3, 9}, {}, {true, false, true}, "Players 1 and 3 share the win"},
        {{4, 4, 2, 4}, {7.f, 7.f, 1.f, 7.f}, {true, true, false, true}, "Players 1, 2 and 4 share the win"},
        {{0, 0}, {0.5f, 0.5f}, {true, true}, "Players 1 and 2 share the win"},
    };
    for (const WinnerCase& c : cases) {
        const MatchSummary summary = withScores(c.scores, c.seconds);
        SCOPED_TRACE(c.text);
        // Comparing whole vectors checks their length too, so the case without players expects an
        // empty list as well as an empty text.
        std::vector<bool> winners;
        for (const PlayerResult& player : summary.players)
            winners.push_back(player.winner);
        EXPECT_EQ(winners, c.winners);
        EXPECT_EQ(summary.winnerText(), c.text);
    }
}

TEST(MatchSummary, LogLineNamesLengthScoresAndBullets)
{
    // Deflects are added up over the players, 2 + 1 = 3, and the length is rounded to one decimal,
    // 48.26 to 48.3.
    MatchSummary summary = withScores({1203, 877});
    summary.seconds = 48.26f;
    summary.bulletsFired = 412;
    summary.mostInFlight = 96;
    summary.players[0].deflects = 2;
    summary.players[1].deflects = 1;
    EXPECT_EQ(
        summary.logLine("Match over"),
        "Match over after 48.3 s: player1 1203, player2 877; 412 bullets fired, at most 96 in flight; 3 deflects");

    // One bullet or deflect takes the singular, none takes the plural. The length stays 0.0 s
    // although the player has 10 s, because it comes from the summary's own seconds.
    MatchSummary single = withScores({0});
    single.bulletsFired = 1;
    single.mostInFlight = 1;
    EXPECT_EQ(single.logLine("Match left"),
              "Match left after 0.0 s: player1 0; 1 bullet fired, at most 1 in flight; 0 deflects");
    single.players[0].deflects = 1;
    EXPECT_EQ(single.logLine("Match left"),
              "Match left after 0.0 s: player1 0; 1 bullet fired, at most 1 in flight; 1 deflect");
}

TEST(MatchSummary, ASoloMatchNamesTheMedalOrHowFarTheFirstOneWas)
{
    // Exactly 30 s already earns bronze, so that limit is inclusive. Below it, the text names the
    // medal still to be reached.
    const std::pair<float, const char*> cases[] = {{12.04f, "You lasted 12.0 s: bronze at 30 s"},
                                                   {30.f, "You lasted 30.0 s: bronze medal"},
                                                   {64.2f, "You lasted 64.2 s: silver medal"},
                                                   {93.f, "You lasted 93.0 s: gold medal"}};
    for (const auto& [seconds, text] : cases) {
        MatchSummary summary = withScores({7});
        // Replaces the 10 s that withScores() filled in; the score of 7 has no part in the text.
        summary.players[0].secondsAlive = seconds;
        EXPECT_EQ(summary.soloText(), text);
    }
}
