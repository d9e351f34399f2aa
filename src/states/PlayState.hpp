#pragma once

#include "core/BotLevel.hpp"
#include "core/InputNames.hpp"
#include "states/GameState.hpp"
#include "states/MatchSummary.hpp"
#include "states/PressWatch.hpp"
#include "states/ReplayWatch.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GameObject;
class GameObjectManager;
class ScoreComponent;
namespace ui {
class Label;
class Picture;
}  // namespace ui

// A match: set up on entry, it opens with a count of 3-2-1-GO over the field
// while everything stands still (any player's dash skips it), then every ship
// is shielded for shieldSeconds. Paused with P, Escape or a pad's Start; once
// no player is left the field stays in view for resultsDelay before the
// results screen.
class PlayState : public GameState {
public:
    static constexpr float resultsDelay = 1.0f;     // seconds
    static constexpr float countdownSeconds = 3.f;  // a second for each of 3, 2 and 1
    static constexpr float goShown = 0.6f;          // seconds "GO" stays, fading, once the match runs
    static constexpr float shieldSeconds = 2.f;     // of play after GO
    // The field stands still this long when a player goes out, so the hit reads.
    static constexpr float hitFreeze = 0.08f;  // seconds

    bool init(Game* game) override;
    void update(float deltaTime) override;
    bool showsMap() const override { return true; }
    MatchPhase::Phase matchPhase() const override
    {
        return counting() ? MatchPhase::Phase::Counting : MatchPhase::Phase::Playing;
    }
    // The match stands still during the count and a hit's freeze.
    bool runsSimulation() const override { return !counting() && freezeLeft <= 0.f; }
    bool counting() const { return countdownLeft > 0.f; }
    // Ends the count at once, as a player's dash does: GO, the match runs.
    void skipCountdown();
    // Back from the pause screen: the HUD again, the match where it stopped.
    bool resume(Game* game) override;
    // The match is abandoned (from the pause screen): logs its summary.
    void leave();
    // A match the program closes on is left: its summary is logged.
    void quitting() override { leave(); }

    // Shows `replay` from its start in place of a match; Escape, B or its
    // end's Back lead to `returnState`. False, with `why`, when it cannot be
    // shown (its map no longer loads, or holds another scene).
    // `file` names it in the log.
    bool watchReplay(std::shared_ptr<const Replay> replay, const std::string& file, const std::string& returnState,
                     std::string& why);
    // Ends the watching: the settings and map as they were, then `returnState`.
    void stopWatching();
    bool playBack(FrameSimulation& frames, float frameSeconds) override;
    bool showsReplay() const override { return watch != nullptr; }
    // The replay being watched; null while a match is played.
    const ReplayWatch* watching() const { return watch.get(); }

    // The portrait of a player's HUD corner, by place in the player list (0..3).
    static const char* portraitFile(std::size_t player);

    bool allDown = false;
    // A corner's label is empty while no player of the match has that corner.
    std::shared_ptr<ui::Label> bottomLeftLabel;
    std::shared_ptr<ui::Label> bottomRightLabel;
    std::shared_ptr<ui::Label> topLeftLabel;
    std::shared_ptr<ui::Label> topRightLabel;

    // The last match that ended, filled when its last player went out.
    MatchSummary summary;
    float matchTime = 0.f;  // seconds played in this match, pauses not counted
    // The replay of the last match that ended (also one left), for the
    // results' Replay button; null when none was recorded.
    std::shared_ptr<const Replay> lastReplay;
    std::string lastReplayFile;    // where it was saved; empty when it could not be
    std::size_t mostInFlight = 0;  // most bullets active at once in this match

private:
    struct HudCorner {
        std::size_t slot = 0;  // the player's PlayerID: which corner, which portrait
        std::shared_ptr<ui::Picture> portrait;
        std::shared_ptr<ui::Label> label;
        // "Bot (hard)" beside the score of a ship a computer flies; null for a person's.
        std::shared_ptr<ui::Label> botTag;
        BotLevel bot = BotLevel::None;
        std::shared_ptr<ScoreComponent> score;
        const GameObject* player = nullptr;
        int shownScore = 0;
        bool dimmed = false;
        bool seeThrough = false;  // a ship is under the portrait
    };

    void buildHud();
    void refreshHud();
    void startCountdown();
    void updateCountdown(float deltaTime);
    void fadeGo(float deltaTime);
    void countBulletsInFlight();
    // Starts the match recorder, unless replays.keep is 0.
    void startRecording();
    // Ends it, and keeps the replay in the replays folder.
    void keepReplay();
    // Sums the match up and logs it; a finished match (every player out)
    // also enters the map's records.
    void finish(const char* opening, bool finished);

    std::vector<HudCorner> corners;  // one per player of the match, in player-list order
    float sinceAllDown = 0.f;        // seconds
    float freezeLeft = 0.f;          // seconds of the hit freeze still to come
    std::size_t aliveBefore = 0;     // players in the match at the last update
    bool over = false;
    unsigned long long bulletsAtStart = 0;
    PressWatch pauseKey{sf::Keyboard::P, static_cast<int>(Button::Start)};
    // A mistyped Escape pauses too: it never loses a match.
    PressWatch escapeKey{sf::Keyboard::Escape};

    float countdownLeft = 0.f;  // seconds of the count still to run
    int shownNumber = 0;        // 3, 2 or 1 on show; 0 once GO is
    float sinceGo = goShown;    // seconds since GO
    std::shared_ptr<ui::Label> countLabel;
    // The dash keys of the match's players (and X on any pad): skip the count.
    std::vector<PressWatch> skipKeys;
    std::unique_ptr<ReplayWatch> watch;
    std::string watchError;
    // The fingerprint of the map recorded last, taken once a map.
    std::string fingerprintMap;
    std::uint64_t fingerprint = 0;
};
