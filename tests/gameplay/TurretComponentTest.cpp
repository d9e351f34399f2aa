/*
 * Plays headless matches in which player 1 is shot down, and checks the turret that player then
 * gets: where it stands, how the move keys aim it, when dash fires it, and what its shot does with
 * versus on or off. Turrets are indexed like the players. Time passes only through match.run(), so
 * the checks depend on simulated seconds added up across the helpers.
 */
#include "gameplay/TurretComponent.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/VersusComponent.hpp"
#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/HeadlessMatch.hpp"
#include "support/Registries.hpp"
#include "support/ScopedSettings.hpp"

#include <gtest/gtest.h>

namespace {

// The lower-case setUp() is not gtest's hook: a test creates its match, after choosing versus
// where that matters, and calls it itself.
class Turret : public ::testing::Test {
protected:
    // Player 1 at (960, 700), shot down by a bullet from the side; player 2
    // straight above it at (960, 300). No walls: the turret goes on the
    // field's bottom edge, the nearest.
    void setUp(HeadlessMatch& match)
    {
        // Players are placed by their top left corner; 16 px more on each axis gives the centres
        // named above, 944 + 16 = 960 and 684 + 16 = 700.
        gunner = match.addControlledPlayer({944.f, 684.f}, 0);
        target = match.addControlledPlayer({944.f, 284.f}, 1);
        match.addVersus();
        ASSERT_TRUE(match.start());
        // A plain pointer into the match's versus object, to be used only while that match exists.
        turrets = match.versus->getComponent<TurretComponent>().get();
        // At 317 px/s the 160 px to the player's centre take about half a second, well within the
        // one second run.
        match.fire(0, {800.f, 700.f}, {317.f, 0.f});
        match.run(1.f);
        ASSERT_FALSE(gunner->isActive());
        ASSERT_TRUE(target->isActive());
        // Taken out of play so that it cannot touch anything later in the test.
        match.bullets[0]->setActive(false);
    }

    // Dash pressed for `seconds`, then let go for `seconds`.
    void pressDash(HeadlessMatch& match, float seconds)
    {
        const sf::Keyboard::Key dash = HeadlessMatch::controlKeys[0][5];
        match.keyboard.press(dash);
        match.run(seconds);
        // The release needs frames of its own, or the next call would not count as a new press.
        match.keyboard.release(dash);
        match.run(seconds);
    }

    LogCapture log;
    ScopedSettings settings;  // the cases set versus
    std::shared_ptr<GameObject> gunner;
    std::shared_ptr<GameObject> target;
    TurretComponent* turrets = nullptr;
};

}  // namespace

TEST_F(Turret, APlayerWhoIsOutGetsATurretOnTheNearestWallThatFiresWithDash)
{
    SettingsManager::instance()->versus = true;
    HeadlessMatch match(10);
    setUp(match);
    ASSERT_EQ(turrets->turrets.size(), 2u);
    const TurretComponent::Turret& turret = turrets->turrets[0];
    ASSERT_TRUE(turret.placed);
    EXPECT_FALSE(turrets->turrets[1].placed);
    // The bottom edge is 380 px from the wreck, the top 700 and the sides 960. The turret sits its
    // own size inside the edge and first aims straight away from it.
    EXPECT_EQ(turret.position, sf::Vector2f(960.f, 1080.f - TurretComponent::size));
    EXPECT_EQ(turret.aim, sf::Vector2f(0.f, -1.f));

    pressDash(match, 0.1f);
    EXPECT_EQ(turrets->fired, 1u);
    EXPECT_TRUE(log.contains("[INFO][TurretComponent]Player 1's turret fired"));
    // Slow: about 3.5 s up to the other ship, which it puts out.
    match.run(3.f);
    // 3.2 s after the press the shot is still under way; the next check comes at 4.2 s.
    EXPECT_TRUE(target->isActive());
    match.run(1.f);
    EXPECT_FALSE(target->isActive());
    const ScoreComponent& score = *gunner->getComponent<ScoreComponent>();
    EXPECT_EQ(score.turretHits, 1);
    // A turret's hit is counted apart from knockouts but earns the same bonus.
    EXPECT_EQ(score.knockouts, 0);
    EXPECT_EQ(score.bonus, VersusComponent::knockoutBonus);
    EXPECT_EQ(turrets->bursts, 1u);
    EXPECT_TRUE(log.contains("[INFO][VersusComponent]Player 2 was put out by player 1's turret"));
}

TEST_F(Turret, WithVersusOffItsShotsAreHarmlessSparks)
{
    SettingsManager::instance()->versus = false;
    HeadlessMatch match(10);
    setUp(match);
    pressDash(match, 0.1f);
    // As long as the shot needed to put the ship out with versus on, so it has arrived and burst
    // here too.
    match.run(4.f);
    EXPECT_TRUE(target->isActive());
    EXPECT_EQ(turrets->bursts, 1u);
    EXPECT_EQ(gunner->getComponent<ScoreComponent>()->turretHits, 0);
}

TEST_F(Turret, ItFiresOncePerPressAndReloadsForTwoAndAHalfSeconds)
{
    HeadlessMatch match(10);
    setUp(match);
    pressDash(match, 0.1f);
    pressDash(match, 0.1f);
    pressDash(match, 0.1f);
    EXPECT_EQ(turrets->fired, 1u);
    // The three presses took 0.6 s, so the next one comes 2.6 s after the first shot, just past
    // the reload.
    match.run(2.f);
    pressDash(match, 0.1f);
    EXPECT_EQ(turrets->fired, 2u);
}

TEST_F(Turret, TheMoveKeysAimIt)
{
    SettingsManager::instance()->versus = true;
    HeadlessMatch match(10);
    setUp(match);
    // Aimed up and to the left, the shot misses the ship straight above.
    match.keyboard.press(HeadlessMatch::controlKeys[0][1]);
    match.keyboard.press(HeadlessMatch::controlKeys[0][0]);
    match.run(0.1f);
    const TurretComponent::Turret& turret = turrets->turrets[0];
    // Two keys held together give a diagonal of unit length, 1 / sqrt(2) = 0.7071 on each axis.
    // They stay down while dash is pressed, so the aim holds.
    EXPECT_NEAR(turret.aim.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(turret.aim.y, -0.7071f, 1e-3f);
    pressDash(match, 0.1f);
    match.run(5.f);
    EXPECT_TRUE(target->isActive());
    EXPECT_EQ(turrets->bursts, 0u);
}

TEST_F(Turret, AWreckNearABlockGoesOnThatBlocksFace)
{
    HeadlessMatch match(10);
    match.addControlledPlayer({100.f, 100.f}, 0);
    match.addBlocker({1000.f, 600.f}, {200.f, 100.f});
    match.addVersus();
    ASSERT_TRUE(match.start());
    match.run(0.1f);
    // Hides the fixture's pointer of the same name, which is null here because setUp() is not
    // called.
    const TurretComponent& turrets = *match.versus->getComponent<TurretComponent>();
    sf::Vector2f position;
    sf::Vector2f wall;
    // Above the block's top face, nearer to it than to any edge of the field.
    turrets.placeFor({1100.f, 560.f}, position, wall);
    // The block spans x 1000 to 1200 and y 600 to 700. Its top face is 40 px away, the nearest
    // field edge 520.
    EXPECT_EQ(wall, sf::Vector2f(0.f, -1.f));
    EXPECT_EQ(position, sf::Vector2f(1100.f, 600.f - TurretComponent::size));
    // Beside its right face.
    turrets.placeFor({1230.f, 650.f}, position, wall);
    // 30 px to the right of the face at x 1200; the turret keeps the wreck's y and moves along x.
    EXPECT_EQ(wall, sf::Vector2f(1.f, 0.f));
    EXPECT_EQ(position, sf::Vector2f(1200.f + TurretComponent::size, 650.f));
    // Near the field's left edge.
    turrets.placeFor({40.f, 650.f}, position, wall);
    // For an edge of the field the wall direction points inwards, here to the right.
    EXPECT_EQ(wall, sf::Vector2f(1.f, 0.f));
    EXPECT_EQ(position, sf::Vector2f(TurretComponent::size, 650.f));
}
