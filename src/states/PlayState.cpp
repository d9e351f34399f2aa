/*
 * Runs a match from its 3-2-1-GO count to its results. init sets up the field, the HUD and the key
 * watches, then starts either a replay or a recording; update counts down, plays, and once all
 * players are out sums the match up and moves on to the results. countdownLeft and freezeLeft
 * decide, through counting() and runsSimulation(), whether the match moves. over keeps a match
 * from being summed up twice, whether its last player went out or it was left from the pause
 * screen. While watch is set, the same state shows a replay, with no recording, pause or summary.
 */
#include "states/PlayState.hpp"

#include "assets/AssetManager.hpp"
#include "assets/MapFingerprint.hpp"
#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/SceneSize.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/MatchPhase.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/RecordBook.hpp"
#include "gameplay/ReplayLibrary.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/effects/HitBurstComponent.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "scene/MapScene.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/StateName.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

const sf::Color countColour(255, 228, 150);
constexpr float countHeight = 360.f;
// The most one frame can take off the count: a frame of 0.5 s moves it from 3.0 to 2.9, so 3 stays
// on show.
constexpr float longestCountedFrame = 0.1f;  // seconds

// The count over the middle of the field, large enough to read from across
// the room; the mouse goes through it. In a face of its own: each of 3, 2, 1
// and GO takes a new one and the old goes with its glyphs, where the shared
// face would keep a texture of them grown to 4 MB for the rest of the run.
std::shared_ptr<ui::Label> makeCountLabel()
{
    auto label = makeText("", 240, countColour, true);
    label->setOwnFace(true);
    return acrossScene(std::move(label), (sceneHeight - countHeight) / 2.f, countHeight);
}

}  // namespace

bool PlayState::init(Game*)
{
    deactivateAll();
    InputManager::instance()->reset();
    GameObjectManager* objects = GameObjectManager::instance();
    for (const auto& object : objects->objects) {
        // Takes objects with PlayScene set and Bullet clear. Both bits are masked, so a bullet
        // that also carries PlayScene fails the comparison and is not respawned.
        if ((object->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet)) == ObjectFlag::PlayScene)
            object->respawn();
    }
    allDown = false;
    over = false;
    matchTime = 0.f;
    sinceAllDown = 0.f;
    freezeLeft = 0.f;
    mostInFlight = 0;
    // The match's own count is the difference taken in finish: 100 here and 340 at the end make
    // 240 bullets fired.
    bulletsAtStart = objects->bulletsTaken;
    // Counted after the respawns, so the first update compares with the ships that really start. A
    // larger number left from the last match would set off a hit freeze.
    aliveBefore = 0;
    for (const auto& player : objects->players)
        aliveBefore += player->isActive() ? 1 : 0;
    buildHud();
    pauseKey.arm();
    escapeKey.arm();
    // A recorded match counts down too: its frames start with the count.
    startCountdown();
    // Set by watchReplay before it changes to this state. When the start fails, init still returns
    // true and leaves the reason in watchError, which watchReplay reads after changeState.
    if (watch) {
        watchError.clear();
        if (!watch->start(watchError))
            return true;  // watchReplay leaves again
        const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
        watch->buildBar(*gui);
        gui->setBackAction([this] { stopWatching(); });
        return true;
    }
    startRecording();
    return true;
}

void PlayState::startRecording()
{
    const std::uint32_t keep = SettingsManager::instance()->replaysKept;
    if (keep == 0)
        return;
    const MapScene& scene = *MapScene::instance();
    // The fingerprint is worked out again only when the map differs from the one recorded last. A
    // failure leaves fingerprintMap alone, so the next match on this map tries again.
    if (fingerprintMap != scene.file) {
        std::string why;
        const AssetManager& assets = *AssetManager::instance();
        if (!MapFingerprint::of(assets.mapPath, assets.assetPath, scene.file, fingerprint, why)) {
            Debug::log<PlayState>("The match is not recorded: the map's files cannot be read (" + why + ")",
                                  LogLevel::Warning);
            return;
        }
        fingerprintMap = scene.file;
    }
    MatchRecorder& recorder = *MatchRecorder::instance();
    recorder.begin(scene.file, scene.title, fingerprint, static_cast<std::int64_t>(std::time(nullptr)));
    for (const auto& object : GameObjectManager::instance()->objects) {
        if (const auto bursts = object->getComponent<HitBurstComponent>())
            recorder.header.effectsRandom = bursts->randomState();
    }
}

// Runs from finish once summary.players is filled, since the results stored with the replay come
// from there. The previous replay is dropped first, so when the recorder yields none, lastReplay
// stays null instead of showing an older match.
void PlayState::keepReplay()
{
    lastReplay.reset();
    lastReplayFile.clear();
    MatchRecorder& recorder = *MatchRecorder::instance();
    std::vector<ReplayPlayer> results;
    for (const PlayerResult& player : summary.players)
        results.push_back({player.number, player.score, player.secondsAlive});
    auto replay = std::make_shared<Replay>();
    if (!recorder.end(matchTime, results, *replay))
        return;
    const std::time_t at = static_cast<std::time_t>(replay->header.recordedAt);
    std::tm local{};
    localtime_r(&at, &local);
    lastReplayFile = ReplayLibrary().save(*replay, local, SettingsManager::instance()->replaysKept);
    lastReplay = replay;
}

bool PlayState::watchReplay(std::shared_ptr<const Replay> replay, const std::string& file,
                            const std::string& returnState, std::string& why)
{
    GameStateManager& states = *GameStateManager::instance();
    MatchRecorder::instance()->cancel();
    // watch has to exist before changeState, because init looks at it to choose between a replay
    // and a recorded match.
    watch = std::make_unique<ReplayWatch>(std::move(replay), file, returnState);
    if (!watch->prepare(why)) {
        watch.reset();
        return false;
    }
    states.changeState(StateName::play);
    if (!watchError.empty()) {
        why = "it does not fit its map any more (" + watchError + ")";
        stopWatching();
        return false;
    }
    return true;
}

void PlayState::stopWatching()
{
    if (!watch)
        return;
    // Copied because the name lives in watch, which is gone by the time the state changes.
    const std::string back = watch->returnState;
    watch->restore();
    watch.reset();
    GameStateManager::instance()->changeState(back);
}

bool PlayState::playBack(FrameSimulation& frames, float frameSeconds)
{
    if (!watch)
        return false;
    watch->advance(frames, frameSeconds);
    return true;
}

// Unlike init, this resets no match value, so the clock and the count carry on. The watches are
// armed again so that a P, Escape or Start still held from the pause screen does not pause at
// once, and a held dash does not skip the count.
bool PlayState::resume(Game*)
{
    buildHud();
    pauseKey.arm();
    escapeKey.arm();
    // This watch is a key watch and hides the member of the same name.
    for (PressWatch& watch : skipKeys)
        watch.arm();
    return true;
}

// Needs the countLabel that buildHud makes, so init calls that first.
void PlayState::startCountdown()
{
    countdownLeft = countdownSeconds;
    // Comes after the change to countdownLeft, which matchPhase() reads through counting().
    MatchPhase::set(matchPhase());
    shownNumber = 3;
    // Already at its end, so fadeGo does nothing until skipCountdown sets it to 0.
    sinceGo = goShown;
    countLabel->setText(std::to_string(shownNumber));
    countLabel->setTextColor(countColour);
    countLabel->setVisible(true);
    SoundEffects::instance()->play(SoundEffect::CountdownTick);

    // One watch is enough for X, as a PressWatch asks all four pads. Testing for an empty list,
    // not a player's index, gives it to the first player that has a controller.
    skipKeys.clear();
    SettingsManager& settings = *SettingsManager::instance();
    for (const auto& player : GameObjectManager::instance()->players) {
        const auto controller = player->getComponent<PlayerController>();
        if (!controller)
            continue;
        const std::string section = "player" + std::to_string(controller->playerId + 1);
        // The pads' X, whoever holds them, rides on the first watch.
        skipKeys.emplace_back(settings.keyBinding(section, "dash"),
                              skipKeys.empty() ? static_cast<int>(Button::X) : PressWatch::noButton);
    }
    for (PressWatch& watch : skipKeys)
        watch.arm();
}

void PlayState::updateCountdown(float deltaTime)
{
    bool skip = false;
    // pressed() stands first so that every watch is read each frame; with skip in front, one press
    // would leave the later watches with an old reading.
    for (PressWatch& watch : skipKeys)
        skip = watch.pressed() || skip;
    // A long frame (the one that loaded the map) does not eat the count.
    countdownLeft -= std::min(deltaTime, longestCountedFrame);
    if (skip || countdownLeft <= 0.f) {
        skipCountdown();
        return;
    }
    // Rounding up gives each number its whole second: 2.9 down to just above 2 shows 3, and 2.0
    // itself shows 2.
    const int number = static_cast<int>(std::ceil(countdownLeft));
    if (number != shownNumber) {
        shownNumber = number;
        countLabel->setText(std::to_string(number));
        SoundEffects::instance()->play(SoundEffect::CountdownTick);
    }
}

// updateCountdown comes here both for a dash press and for a count that ran out. With
// countdownLeft at 0, the next update takes the match's branch, where fadeGo starts from sinceGo
// 0.
void PlayState::skipCountdown()
{
    // GO: the match runs, every ship shielded for its first moments.
    countdownLeft = 0.f;
    MatchPhase::set(matchPhase());
    shownNumber = 0;
    sinceGo = 0.f;
    countLabel->setText("GO");
    SoundEffects::instance()->play(SoundEffect::CountdownGo);
    for (const auto& player : GameObjectManager::instance()->players) {
        if (const auto controller = player->getComponent<PlayerController>())
            controller->shield(shieldSeconds);
    }
}

void PlayState::fadeGo(float deltaTime)
{
    if (sinceGo >= goShown)
        return;
    sinceGo += deltaTime;
    if (sinceGo >= goShown) {
        countLabel->setVisible(false);
        countLabel->setText("");  // and its face goes, with the glyphs
        return;
    }
    sf::Color colour = countColour;
    // The check above keeps sinceGo below goShown, so the alpha cannot drop under 0: at 0.3 of 0.6
    // seconds it is 127.
    colour.a = static_cast<sf::Uint8>(255.f * (1.f - sinceGo / goShown));
    countLabel->setTextColor(colour);
}

// Clears the gui first, so other widgets have to be added after this call, as init does with the
// replay's bar.
void PlayState::buildHud()
{
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    hud.build(*gui, GameObjectManager::instance()->players);
    topLeftLabel = hud.scoreLabel(0);
    topRightLabel = hud.scoreLabel(1);
    bottomRightLabel = hud.scoreLabel(2);
    bottomLeftLabel = hud.scoreLabel(3);

    // The count keeps what it shows when the HUD is built again (a resume).
    const std::shared_ptr<ui::Label> previous = countLabel;
    countLabel = makeCountLabel();
    if (previous) {
        countLabel->setText(previous->getText());
        countLabel->setTextColor(previous->getTextColor());
        countLabel->setVisible(previous->isVisible());
    } else {
        countLabel->setVisible(false);
    }
    gui->add(countLabel, "");
}

void PlayState::refreshHud()
{
    hud.refresh(GameObjectManager::instance()->players);
}

// A peak sampled once per update: 12, 30 and 25 active bullets in three frames leave 30.
void PlayState::countBulletsInFlight()
{
    std::size_t inFlight = 0;
    for (const auto& bullet : GameObjectManager::instance()->bullets) {
        if (bullet->isActive())
            ++inFlight;
    }
    if (inFlight > mostInFlight)
        mostInFlight = inFlight;
}

void PlayState::update(float deltaTime)
{
    // Pause is checked before the count moves, so countdownLeft stays as it was and the count goes
    // on from there after a resume.
    if (counting()) {
        refreshHud();
        if (!watch && (pauseKey.pressed() || escapeKey.pressed())) {
            GameStateManager::instance()->changeState(StateName::pause);
            return;
        }
        updateCountdown(deltaTime);
        return;
    }
    fadeGo(deltaTime);
    // The registry's own list: a copy per frame would allocate.
    const auto& players = GameObjectManager::instance()->players;
    std::size_t alive = 0;
    for (const auto& player : players)
        alive += player->isActive() ? 1 : 0;
    // Read before freezeLeft goes down, so the frame that uses up the freeze still adds nothing to
    // matchTime.
    const bool frozen = freezeLeft > 0.f;
    if (frozen)
        freezeLeft -= deltaTime;
    // A player went out in this frame's steps: the next frames stand still.
    if (alive < aliveBefore)
        freezeLeft = hitFreeze;
    aliveBefore = alive;
    // With no players alive is 0 as well; the check keeps an empty list from ending the match on
    // its first frame.
    if (!players.empty())
        allDown = alive == 0;
    countBulletsInFlight();
    refreshHud();
    if (!allDown) {
        if (!frozen)
            matchTime += deltaTime;
        // Both watches are read before the test, so a press on one does not leave the other with
        // an old reading.
        const bool paused = pauseKey.pressed();
        const bool escaped = escapeKey.pressed();
        if (!watch && (paused || escaped))
            GameStateManager::instance()->changeState(StateName::pause);
        return;
    }
    // The frame of the last hit is drawn, and the field stays in view a moment.
    // A replay ends on the frame of the last hit and stays there.
    if (watch)
        return;
    // The first frame with all players out only sums the match up; the wait of resultsDelay starts
    // with the next one.
    if (!over) {
        over = true;
        finish("Match over", true);
        return;
    }
    sinceAllDown += deltaTime;
    if (sinceAllDown >= resultsDelay)
        GameStateManager::instance()->changeState(StateName::death);
}

// Does nothing once over is set: the summary is already made, and a second finish would log it
// again and replace it.
void PlayState::leave()
{
    if (over || watch)
        return;
    over = true;
    finish("Match left", false);
}

void PlayState::quitting()
{
    if (watch) {
        watch->restore();
        return;
    }
    leave();
}

// The player results have to be complete before keepReplay, which copies them. A corner without
// points still adds a player, whose score values stay at their defaults.
void PlayState::finish(const char* opening, bool finished)
{
    summary = MatchSummary();
    summary.seconds = matchTime;
    summary.bulletsFired = GameObjectManager::instance()->bulletsTaken - bulletsAtStart;
    summary.mostInFlight = mostInFlight;
    for (const MatchHud::Corner& corner : hud.corners()) {
        PlayerResult result;
        result.number = static_cast<int>(corner.slot) + 1;
        result.bot = corner.bot;
        if (const auto& score = corner.points) {
            result.score = score->total();
            result.secondsAlive = score->aliveTime;
            result.grazes = score->grazes;
            result.deflects = score->deflects;
            result.knockouts = score->knockouts;
            result.turretHits = score->turretHits;
        }
        summary.players.push_back(result);
    }
    summary.markWinners();
    // The replay first: the match's own line stays the last one it writes.
    keepReplay();
    Debug::log<PlayState>(summary.logLine(opening), LogLevel::Info);
    if (finished && !summary.players.empty()) {
        RecordBook& records = *RecordBook::instance();
        summary.map = MapScene::instance()->file;
        // enter comes before of, so best is what the book holds once this match has been entered.
        // The last argument is true for a match with a single player.
        summary.broken = records.enter(summary.map, summary.bestScore(), summary.longestSeconds(),
                                       summary.players.size() == 1);
        summary.best = records.of(summary.map);
        summary.recorded = true;
    }
}
