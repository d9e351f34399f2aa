#include "states/PlayState.hpp"

#include "assets/AssetManager.hpp"
#include "assets/MapFingerprint.hpp"
#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/SceneSize.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/BotPilot.hpp"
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
#include "render/SpriteComponent.hpp"
#include "scene/GuiTextureFile.hpp"
#include "scene/MapScene.hpp"
#include "states/GameStateManager.hpp"
#include "states/StateName.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr float screenWidth = sceneWidth;
constexpr float screenHeight = sceneHeight;
constexpr float portraitScale = 1.5f;
constexpr std::size_t cornerCount = 4;
// A dead player's corner stays readable but clearly out of the match.
const sf::Color dimmedPortrait(95, 95, 95, 190);
// Grey but opaque: the figures of a player who is out stay readable on any floor.
const sf::Color dimmedText(150, 158, 172);
// A ship flying under a portrait shows through it: the corners are part of the field.
constexpr sf::Uint8 seeThroughAlpha = 70;
constexpr float shipSize = 32.f;
const sf::Color countColour(255, 228, 150);
constexpr float longestCountedFrame = 0.1f;  // seconds

sf::Color portraitColour(bool dimmed, bool seeThrough)
{
    sf::Color colour = dimmed ? dimmedPortrait : sf::Color::White;
    if (seeThrough)
        colour.a = seeThroughAlpha;
    return colour;
}

// Whether an active ship's box (its position is the top-left corner) overlaps the picture.
bool shipUnder(const ui::Picture& picture, const std::vector<std::shared_ptr<GameObject>>& players)
{
    const sf::Vector2f topLeft = picture.getPosition();
    const sf::Vector2f size = picture.getSize();
    for (const auto& player : players) {
        if (!player->isActive())
            continue;
        // The ship flies in the map's view, the portrait sits in the scene's.
        const GuiContext& context = *GuiContext::instance();
        const sf::Vector2f at = context.mapToScene(player->getPosition());
        const sf::Vector2f end = context.mapToScene(player->getPosition() + sf::Vector2f(shipSize, shipSize));
        if (end.x > topLeft.x && at.x < topLeft.x + size.x && end.y > topLeft.y && at.y < topLeft.y + size.y)
            return true;
    }
    return false;
}

// Player list order: the first player top left, the second top right, the
// third bottom right, the fourth bottom left.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

bool onRight(Corner corner)
{
    return corner == Corner::TopRight || corner == Corner::BottomRight;
}

bool atBottom(Corner corner)
{
    return corner == Corner::BottomLeft || corner == Corner::BottomRight;
}

std::shared_ptr<ui::Picture> makePortrait(std::size_t player)
{
    const auto corner = static_cast<Corner>(player);
    auto texture = std::make_shared<ui::Texture>();
    std::string ignored;  // a missing portrait leaves its corner empty
    loadGuiTexture(*texture, PlayState::portraitFile(player), ignored);
    auto picture = ui::Picture::create(texture);
    const sf::Vector2u natural = texture->getImageSize();
    const sf::Vector2f size(static_cast<float>(natural.x) * portraitScale,
                            static_cast<float>(natural.y) * portraitScale);
    picture->setSize(size.x, size.y);
    picture->setPosition(onRight(corner) ? screenWidth - size.x : 0.f, atBottom(corner) ? screenHeight - size.y : 0.f);
    return picture;
}

// The count over the middle of the field, large enough to read from across
// the room; the mouse goes through it.
std::shared_ptr<ui::Label> makeCountLabel()
{
    auto label = ui::Label::create();
    label->setSize(screenWidth, 360.f);
    label->setPosition(0.f, (screenHeight - 360.f) / 2.f);
    label->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    label->setTextSize(240);
    label->setBold(true);
    label->setTextColor(countColour);
    return label;
}

std::shared_ptr<ui::Label> makeScoreLabel(std::size_t player, const ui::Picture& portrait)
{
    const auto corner = static_cast<Corner>(player);
    auto label = ui::Label::create();
    const float emptyHeight = label->getSize().y;
    const float x = onRight(corner) ? screenWidth - 10.f : 10.f;
    const float y = atBottom(corner) ? portrait.getPosition().y - emptyHeight - 30.f : portrait.getSize().y + 10.f;
    label->setPosition(x, y);
    label->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    label->setHorizontalAlignment(onRight(corner) ? ui::Label::HorizontalAlignment::Right
                                                  : ui::Label::HorizontalAlignment::Left);
    label->setTextSize(30);
    label->setTextColor(sf::Color::White);
    return label;
}

// A smaller line on the score's far side from the portrait: who flies the ship.
std::shared_ptr<ui::Label> makeBotTag(std::size_t player, const ui::Label& score, const std::string& text)
{
    const auto corner = static_cast<Corner>(player);
    auto tag = ui::Label::create(text);
    tag->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    tag->getRenderer()->setBorderColor(sf::Color::Transparent);
    tag->setTextSize(20);
    tag->setTextColor(sf::Color::White);
    const sf::Vector2f size = tag->getSize();
    const float x = onRight(corner) ? screenWidth - 10.f - size.x : 10.f;
    const float y = atBottom(corner) ? score.getPosition().y - size.y + 4.f : score.getPosition().y + 38.f;
    tag->setPosition(x, y);
    return tag;
}

BotLevel botOf(const GameObject& player)
{
    const auto pilot = player.getComponent<BotPilot>();
    return pilot ? pilot->level : BotLevel::None;
}

// The corner of a player is its PlayerID (the controller's); an object
// without a controller goes by its place in the player list.
std::size_t cornerOf(const GameObject& player, std::size_t listIndex)
{
    if (const auto controller = player.getComponent<PlayerController>())
        return controller->playerId < 0 ? cornerCount : static_cast<std::size_t>(controller->playerId);
    return listIndex;
}

}  // namespace

const char* PlayState::portraitFile(std::size_t player)
{
    switch (static_cast<Corner>(player)) {
    case Corner::TopLeft:
        return "../assets/Player/black-portrait.png";
    case Corner::TopRight:
        return "../assets/Player/white-portrait.png";
    case Corner::BottomRight:
        return "../assets/Player/red-portrait.png";
    case Corner::BottomLeft:
        return "../assets/Player/green-portrait.png";
    }
    return "";
}

bool PlayState::init(Game*)
{
    deactivateAll();
    InputManager::instance()->reset();
    GameObjectManager* objects = GameObjectManager::instance();
    for (const auto& object : objects->objects) {
        if ((object->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet)) == ObjectFlag::PlayScene)
            object->respawn();
    }
    allDown = false;
    over = false;
    matchTime = 0.f;
    sinceAllDown = 0.f;
    freezeLeft = 0.f;
    mostInFlight = 0;
    bulletsAtStart = objects->bulletsTaken;
    aliveBefore = 0;
    for (const auto& player : objects->players)
        aliveBefore += player->isActive() ? 1 : 0;
    buildHud();
    pauseKey.arm();
    escapeKey.arm();
    // A recorded match counts down too: its frames start with the count.
    startCountdown();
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

bool PlayState::resume(Game*)
{
    buildHud();
    pauseKey.arm();
    escapeKey.arm();
    for (PressWatch& watch : skipKeys)
        watch.arm();
    return true;
}

void PlayState::startCountdown()
{
    countdownLeft = countdownSeconds;
    MatchPhase::set(matchPhase());
    shownNumber = 3;
    sinceGo = goShown;
    countLabel->setText(std::to_string(shownNumber));
    countLabel->setTextColor(countColour);
    countLabel->setVisible(true);
    SoundEffects::instance()->play(SoundEffect::CountdownTick);

    skipKeys.clear();
    SettingsManager& settings = *SettingsManager::instance();
    for (const auto& player : GameObjectManager::instance()->players) {
        // Nothing updates during the count: each ship is drawn where its
        // first update puts it, so it does not jump at GO.
        if (const auto sprite = player->getComponent<SpriteComponent>())
            sprite->update(0.f);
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
    for (PressWatch& watch : skipKeys)
        skip = watch.pressed() || skip;
    // A long frame (the one that loaded the map) does not eat the count.
    countdownLeft -= std::min(deltaTime, longestCountedFrame);
    if (skip || countdownLeft <= 0.f) {
        skipCountdown();
        return;
    }
    const int number = static_cast<int>(std::ceil(countdownLeft));
    if (number != shownNumber) {
        shownNumber = number;
        countLabel->setText(std::to_string(number));
        SoundEffects::instance()->play(SoundEffect::CountdownTick);
    }
}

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
        return;
    }
    sf::Color colour = countColour;
    colour.a = static_cast<sf::Uint8>(255.f * (1.f - sinceGo / goShown));
    countLabel->setTextColor(colour);
}

void PlayState::buildHud()
{
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    corners.clear();
    const auto& players = GameObjectManager::instance()->players;
    for (std::size_t i = 0; i < players.size(); ++i) {
        HudCorner corner;
        corner.slot = cornerOf(*players[i], i);
        if (corner.slot >= cornerCount)
            continue;
        corner.portrait = makePortrait(corner.slot);
        corner.label = makeScoreLabel(corner.slot, *corner.portrait);
        corner.player = players[i].get();
        corner.score = players[i]->getComponent<ScoreComponent>();
        corner.shownScore = corner.score ? corner.score->total() : 0;
        corner.label->setText(std::to_string(corner.shownScore));
        corner.bot = botOf(*players[i]);
        if (corner.bot != BotLevel::None)
            corner.botTag = makeBotTag(corner.slot, *corner.label, botTitle(corner.bot));
        corners.push_back(corner);
    }
    const auto cornerAt = [this](std::size_t slot) -> const HudCorner* {
        for (const HudCorner& corner : corners)
            if (corner.slot == slot)
                return &corner;
        return nullptr;
    };
    const auto labelOf = [&cornerAt](std::size_t slot) {
        const HudCorner* corner = cornerAt(slot);
        return corner ? corner->label : nullptr;
    };
    topLeftLabel = labelOf(0);
    topRightLabel = labelOf(1);
    bottomRightLabel = labelOf(2);
    bottomLeftLabel = labelOf(3);

    // Portraits first, then the labels over them.
    const std::size_t pictureOrder[] = {3, 2, 1, 0};
    const std::size_t labelOrder[] = {3, 2, 0, 1};
    for (const std::size_t slot : pictureOrder) {
        if (const HudCorner* corner = cornerAt(slot))
            gui->add(corner->portrait, "");
    }
    for (const std::size_t slot : labelOrder) {
        if (const HudCorner* corner = cornerAt(slot)) {
            gui->add(corner->label, "");
            if (corner->botTag)
                gui->add(corner->botTag, "");
        }
    }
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
    refreshHud();
}

void PlayState::refreshHud()
{
    const auto& players = GameObjectManager::instance()->players;
    for (HudCorner& corner : corners) {
        if (corner.score && corner.score->total() != corner.shownScore) {
            corner.shownScore = corner.score->total();
            corner.label->setText(std::to_string(corner.shownScore));
        }
        const bool dimmed = !corner.player->isActive();
        const bool seeThrough = shipUnder(*corner.portrait, players);
        if (dimmed != corner.dimmed || seeThrough != corner.seeThrough) {
            corner.dimmed = dimmed;
            corner.seeThrough = seeThrough;
            corner.portrait->setColor(portraitColour(dimmed, seeThrough));
            corner.label->setTextColor(dimmed ? dimmedText : sf::Color::White);
            if (corner.botTag)
                corner.botTag->setTextColor(dimmed ? dimmedText : sf::Color::White);
        }
    }
}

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
    const bool frozen = freezeLeft > 0.f;
    if (frozen)
        freezeLeft -= deltaTime;
    // A player went out in this frame's steps: the next frames stand still.
    if (alive < aliveBefore)
        freezeLeft = hitFreeze;
    aliveBefore = alive;
    if (!players.empty())
        allDown = alive == 0;
    countBulletsInFlight();
    refreshHud();
    if (!allDown) {
        if (!frozen)
            matchTime += deltaTime;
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
    if (!over) {
        over = true;
        finish("Match over", true);
        return;
    }
    sinceAllDown += deltaTime;
    if (sinceAllDown >= resultsDelay)
        GameStateManager::instance()->changeState(StateName::death);
}

void PlayState::leave()
{
    finish("Match left", false);
}

void PlayState::finish(const char* opening, bool finished)
{
    summary = MatchSummary();
    summary.seconds = matchTime;
    summary.bulletsFired = GameObjectManager::instance()->bulletsTaken - bulletsAtStart;
    summary.mostInFlight = mostInFlight;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        PlayerResult result;
        result.number = static_cast<int>(corners[i].slot) + 1;
        result.bot = corners[i].bot;
        if (const auto& score = corners[i].score) {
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
        summary.broken = records.enter(summary.map, summary.bestScore(), summary.longestSeconds(),
                                       summary.players.size() == 1);
        summary.best = records.of(summary.map);
        summary.recorded = true;
    }
}
