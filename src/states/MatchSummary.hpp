#pragma once

#include "core/BotLevel.hpp"
#include "gameplay/RecordBook.hpp"

#include <cstddef>
#include <string>
#include <vector>

// How one player did in a match; players are numbered from 1 as in texts.
struct PlayerResult {
    int number = 0;
    int score = 0;
    float secondsAlive = 0.f;
    bool winner = false;
    int grazes = 0;
    int deflects = 0;
    int knockouts = 0;
    int turretHits = 0;
    BotLevel bot = BotLevel::None;  // who flew the ship: a person, or a bot of this level
};

// The figures of one finished match, as the results screen and the log show them.
class MatchSummary {
public:
    // Marks the winner: the highest score, a tie in score broken by the time
    // survived (the last ship standing wins), shared only when both are
    // equal. Nobody wins a match without players.
    void markWinners();
    // One log line: "<opening> after 48.3 s: player1 1203, player2 877; 412
    // bullets fired, at most 96 in flight; 3 deflects". Newer figures go at
    // the end, so a reader of the older line still finds its fields.
    std::string logLine(const std::string& opening) const;
    // Deflects of all players together.
    int deflects() const;
    // "412 bullets fired, at most 96 in flight"
    std::string bulletText() const;
    // "Player 2 wins", "Players 1 and 3 share the win", or "" without players.
    std::string winnerText() const;
    // A solo match: "You lasted 48.3 s: silver medal", or how far the next
    // medal was ("You lasted 12.0 s: bronze at 30 s").
    std::string soloText() const;
    // The best score and the longest time survived of the players flown by
    // people, the figures a map's records keep: a bot's would set a mark no
    // person could chase. Zero when only bots played.
    int bestScore() const;
    float longestSeconds() const;

    float seconds = 0.f;
    std::vector<PlayerResult> players;
    unsigned long long bulletsFired = 0;
    std::size_t mostInFlight = 0;

    // The map played (its file name) and its records after this match; set
    // only for a finished match (not one left from the pause screen).
    std::string map;
    bool recorded = false;
    MapRecords best;
    BrokenRecords broken;
};

// Seconds with one decimal ("48.3 s").
std::string formatSeconds(float seconds);
