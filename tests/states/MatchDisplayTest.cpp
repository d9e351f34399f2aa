/*
 * Plays matches through the game's states and checks what the screen shows and what a restart
 * leaves behind: which objects are active, which portraits and scores stand in the corners, and
 * when the results follow. The tests write to players, bullets and score components directly
 * through GameObjectManager's lists, then step the current state so that the labels and the end of
 * the match catch up. The outcome is read back from the GUI's widgets, PlayState's four corner
 * labels and the name of the current state. Labels and widgets are read after startMatch().
 */
#include "states/PlayState.hpp"

#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/CollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/SpriteComponent.hpp"
#include "states/GameStateManager.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Texture.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class Match : public ScreenTest {
protected:
    PlayState& play() const { return *states.playState; }
    const std::vector<std::shared_ptr<GameObject>>& players() const { return GameObjectManager::instance()->players; }
    static ScoreComponent& score(const GameObject& player) { return *player.getComponent<ScoreComponent>(); }

    // An object matches when it shares a bit with the mask, so a mask of several flags returns
    // objects that carry any one of them. The shared pointers keep the found objects alive even if
    // the manager drops them.
    std::vector<std::shared_ptr<GameObject>> withFlag(int flag) const
    {
        std::vector<std::shared_ptr<GameObject>> found;
        for (const auto& registered : GameObjectManager::instance()->objects) {
            if (registered->flags & flag)
                found.push_back(registered);
        }
        return found;
    }

    std::vector<std::string> labelTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& label :
             {play().topLeftLabel, play().topRightLabel, play().bottomLeftLabel, play().bottomRightLabel})
            texts.push_back(label ? label->getText() : "<none>");
        return texts;
    }

    // Steps whichever state is current, so a call made after the match has ended would step the
    // results screen instead.
    void update() { states.current->update(1.f / 60.f); }
    // Frames until the results screen follows the last hit.
    void endMatch()
    {
        // The limit of 120 steps of 1/60 s is two seconds of game time. Reaching it raises no
        // failure here, so callers must check current() afterwards.
        for (int frame = 0; frame < 120 && current() == "PlayState"; ++frame)
            update();
    }
};

// The two flags choose the screen edges the portrait lies against; with both false it sits at (0,
// 0).
struct Corner {
    const char* name;
    const char* portrait;  // under the shipped assets
    bool right;
    bool bottom;
};
const Corner topLeft{"top left", "Player/black-portrait.png", false, false};
const Corner topRight{"top right", "Player/white-portrait.png", true, false};
const Corner bottomLeft{"bottom left", "Player/green-portrait.png", false, true};
const Corner bottomRight{"bottom right", "Player/red-portrait.png", true, true};

sf::Image shippedImage(const char* relative)
{
    sf::Image image;
    // A failed load is reported but does not stop the test; the caller then gets the image as the
    // failed load left it.
    EXPECT_TRUE(image.loadFromFile(std::string(KORVATH_GAME_DIR "/assets/") + relative)) << relative;
    return image;
}

// The position is read through the concrete collider type, so a new kind of collider needs its own
// branch here. Until it has one, the test fails and gets (0, 0).
sf::Vector2f colliderPosition(const CollisionComponent& collider)
{
    if (const auto* circle = dynamic_cast<const CircleCollisionComponent*>(&collider))
        return circle->position();
    if (const auto* box = dynamic_cast<const BoxCollisionComponent*>(&collider))
        return box->position();
    ADD_FAILURE() << "unknown collider kind";
    return {};
}

bool samePixels(const sf::Image& a, const sf::Image& b)
{
    // The sizes must match before the bytes are compared: std::equal is given an end for the first
    // image only and would read past a smaller second one.
    if (a.getSize() != b.getSize())
        return false;
    // SFML keeps four bytes per pixel, so a 2 x 3 image compares 24 bytes. Widening the first
    // factor makes the whole product a std::size_t.
    const std::size_t bytes = std::size_t{a.getSize().x} * a.getSize().y * 4;
    return std::equal(a.getPixelsPtr(), a.getPixelsPtr() + bytes, b.getPixelsPtr());
}

}  // namespace

TEST_F(Match, SetUpBringsBackThePlaySceneWithoutBullets)
{
    ASSERT_EQ(settings.players, 2u);
    ASSERT_EQ(players().size(), 2u);
    // Each kind must be present, or the loop over the objects below could pass without having
    // checked it.
    for (const int kind : {ObjectFlag::Player, ObjectFlag::Spawner, ObjectFlag::Blocker, ObjectFlag::Background,
                           ObjectFlag::Foreground, ObjectFlag::Bullet})
        ASSERT_FALSE(withFlag(kind).empty()) << "no object of kind " << kind << " in the shipped map";
    // A registration left over from before the match must go.
    InputManager::instance()->registerKey(sf::Keyboard::F12, 3);
    activateEverything();

    startMatch();

    ASSERT_EQ(current(), "PlayState");
    for (const auto& registered : GameObjectManager::instance()->objects) {
        // Both bits are masked but only PlayScene may remain. An object with PlayScene and Bullet
        // set therefore counts as not part of the opening scene, and bullets are expected
        // inactive.
        const bool playScene = (registered->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet))
            == ObjectFlag::PlayScene;
        EXPECT_EQ(registered->isActive(), playScene) << registered->name << " flags " << registered->flags;
    }
    ASSERT_TRUE(object("Jukebox"));
    EXPECT_TRUE(object("Jukebox")->isActive());

    const auto& owners = InputManager::instance()->keyOwners;
    EXPECT_EQ(owners.count(sf::Keyboard::F12), 0u);
    for (int player = 0; player < 2; ++player) {
        // Settings number the players from 1 and the key owners from 0: "player1" is owner 0. The
        // count is asserted first because at() throws on a missing key.
        const sf::Keyboard::Key up = settings.keyBinding("player" + std::to_string(player + 1), "up");
        ASSERT_EQ(owners.count(up), 1u) << "player " << player;
        EXPECT_EQ(owners.at(up), player);
    }
}

TEST_F(Match, EachCornerShowsItsOwnPortrait)
{
    // The default two players: the top corners only, added top right, top
    // left, and the count over the field last.
    startMatch();
    const auto& widgets = gui->getWidgets();
    ASSERT_EQ(widgets.size(), 5u);

    const Corner* pictureOrder[] = {&topRight, &topLeft};
    for (std::size_t i = 0; i < 2; ++i) {
        const Corner& corner = *pictureOrder[i];
        SCOPED_TRACE(corner.name);
        const auto picture = std::dynamic_pointer_cast<ui::Picture>(widgets[i]);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->getTexture() && picture->getTexture()->isLoaded());
        const sf::Image file = shippedImage(corner.portrait);
        EXPECT_TRUE(samePixels(picture->getTexture()->getTexture().copyToImage(), file));
        // Portraits are drawn at one and a half times their file size and pushed against the edges
        // of a 1920 x 1080 area. A file 100 pixels wide would be 150 wide and, on the right, start
        // at x = 1770.
        const sf::Vector2f size(1.5f * static_cast<float>(file.getSize().x),
                                1.5f * static_cast<float>(file.getSize().y));
        EXPECT_EQ(picture->getSize(), size);
        EXPECT_EQ(picture->getPosition(),
                  sf::Vector2f(corner.right ? 1920.f - size.x : 0.f, corner.bottom ? 1080.f - size.y : 0.f));
    }
}

TEST_F(Match, TwoMapPlayersScoreAtTheTopAndEndTheMatchInTheResults)
{
    startMatch();
    // The map builds only the players the settings ask for.
    ASSERT_EQ(players().size(), 2u);
    // The corners of the match's players show their scores from the start.
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"0", "0", "<none>", "<none>"}));

    // The scores are set on the components; the labels are expected to follow with the next
    // update. Player 0 belongs to the top left corner and player 1 to the top right.
    score(*players()[0]).score = 7;
    score(*players()[1]).score = 120;
    update();
    EXPECT_EQ(current(), "PlayState");
    // Top left, top right, bottom left, bottom right.
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"7", "120", "<none>", "<none>"}));

    // An inactive player is out. One of two being out must not end the match.
    players()[0]->setActive(false);
    update();
    EXPECT_EQ(current(), "PlayState");

    // The last point and the last hit fall in the same step, and the label must still show 121.
    // The results do not follow at once: this update stays in PlayState, and endMatch() steps on
    // until the state changes.
    score(*players()[1]).score = 121;
    players()[1]->setActive(false);
    update();
    EXPECT_EQ(current(), "PlayState");
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"7", "121", "<none>", "<none>"}));
    endMatch();
    EXPECT_EQ(current(), "DeathState");
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Gameover", "Jukebox"}));
}

TEST_F(Match, WithoutPlayersTheMatchNeverEnds)
{
    play().allDown = false;
    // "Everyone is down" is trivially true of an empty list, so this case checks that a match with
    // nobody in it is not taken for a finished one.
    GameObjectManager::instance()->players.clear();
    startMatch();
    for (int frame = 0; frame < 3; ++frame)
        update();
    EXPECT_EQ(current(), "PlayState");
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"<none>", "<none>", "<none>", "<none>"}));
    EXPECT_EQ(gui->getWidgets().size(), 1u);  // only the count over the field
}

TEST_F(Match, SecondMatchStartsFromScratch)
{
    startMatch();
    ASSERT_EQ(players().size(), 2u);
    const auto spawners = withFlag(ObjectFlag::Spawner);
    ASSERT_FALSE(spawners.empty());

    // A match played for a while: bullets in flight, players moved, pushed,
    // turned and scoring, spawners part-way through their timers.
    const auto& bullets = GameObjectManager::instance()->bullets;
    // Wakes bullets 0, 40, 80 and so on up to 960, so the list needs at least 961 entries; the
    // index is not checked.
    for (std::size_t i = 0; i < 25; ++i)
        bullets[i * 40]->setActive(true);
    // Each value set here differs from the one expected after the restart, so a field that is not
    // reset shows up below. Colliders and sprite hold positions of their own and are moved
    // separately.
    for (const auto& player : players()) {
        player->setPosition(player->spawnPosition + sf::Vector2f(130.f, -70.f));
        player->setRotation(45.f);
        auto body = player->getComponent<RigidBodyComponent>();
        ASSERT_TRUE(body);
        body->setVelocity({30.f, 40.f});
        body->setAcceleration({1.f, 2.f});
        body->addForce({5.f, 5.f});
        body->addStepForce({3.f, 3.f});
        for (const auto& collider : body->colliders)
            collider->setPosition(player->getPosition());
        player->getComponent<SpriteComponent>()->sprite->setPosition(player->getPosition());
        player->getComponent<PlayerController>()->direction = {1.f, 0.f};
        score(*player).score = 99;
        score(*player).aliveTime = 47.f;
        score(*player).sincePoint = 0.4f;
        score(*player).pointInterval = 0.5f;
    }
    std::vector<std::pair<float, float>> timers;
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        auto& spawner = *spawners[i]->getComponent<SpawnerController>();
        // Every spawner gets its own pair of times, 1.25 and 4.5 for the first, 2.25 and 5.5 for
        // the second, so that swapped timers would be noticed too.
        spawner.fireTimer = 1.25f + static_cast<float>(i);
        spawner.patternTimer = 4.5f + static_cast<float>(i);
        timers.emplace_back(spawner.fireTimer, spawner.patternTimer);
    }
    for (const auto& player : players())
        player->setActive(false);
    endMatch();
    ASSERT_EQ(current(), "DeathState");

    startMatch();

    ASSERT_EQ(current(), "PlayState");
    // Looks at the whole list, not just the 25 woken above, so a bullet fired in the meantime must
    // be gone as well.
    for (std::size_t i = 0; i < bullets.size(); ++i)
        ASSERT_FALSE(bullets[i]->isActive()) << "bullet " << i;
    for (const auto& player : players()) {
        SCOPED_TRACE(player->name + " " + std::to_string(player->id));
        EXPECT_TRUE(player->isActive());
        EXPECT_EQ(player->getPosition(), player->spawnPosition);
        EXPECT_EQ(player->getRotation(), 0.f);
        const auto body = player->getComponent<RigidBodyComponent>();
        EXPECT_EQ(body->velocity(), sf::Vector2f(0.f, 0.f));
        EXPECT_EQ(body->acceleration(), sf::Vector2f(0.f, 0.f));
        EXPECT_EQ(body->forceCount(), 0u);
        EXPECT_TRUE(body->stepForces().empty());
        ASSERT_FALSE(body->colliders.empty());
        // Colliders must be back at the spawn point plus their own offset; before the restart they
        // were put on the player's position without it.
        for (const auto& collider : body->colliders)
            EXPECT_EQ(colliderPosition(*collider), player->spawnPosition + collider->offset());
        // Drawn on the spawn point through the count, as its first update puts it.
        const auto& sprite = *player->getComponent<SpriteComponent>();
        EXPECT_EQ(sprite.sprite->getPosition(), player->spawnPosition + sprite.halfSize);
        EXPECT_EQ(player->getComponent<PlayerController>()->direction, sf::Vector2f(0.f, 0.f));
        EXPECT_EQ(score(*player).score, 0);
        EXPECT_EQ(score(*player).aliveTime, 0.f);
        EXPECT_EQ(score(*player).sincePoint, 0.f);
        // The interval starts at 1, not at 0 like the other score fields; 0.5 was set above.
        EXPECT_EQ(score(*player).pointInterval, 1.f);
    }
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        SCOPED_TRACE("spawner " + std::to_string(i));
        EXPECT_TRUE(spawners[i]->isActive());
        const auto& spawner = *spawners[i]->getComponent<SpawnerController>();
        // Unlike the players' state, the timers must come through the end of the match and the
        // restart exactly as recorded.
        EXPECT_EQ(spawner.fireTimer, timers[i].first);
        EXPECT_EQ(spawner.patternTimer, timers[i].second);
    }
    // Still five, as in a first match: widgets left over from the earlier one would raise the
    // number.
    EXPECT_EQ(gui->getWidgets().size(), 5u);  // and the count over the field
    EXPECT_EQ(labelTexts(), (std::vector<std::string>{"0", "0", "<none>", "<none>"}));
}
