/*
 * Checks the parry from two sides: the pure arithmetic that turns a bullet's velocity, and whole
 * matches in which a ship presses deflect while a bullet flies at it. The match cases share one
 * pattern: add players, start the match, fire a bullet from a chosen point, press by key or by
 * direct call, then run frames and read the ship, the bullet's owner and the score. Players have
 * to be added before the start and bullets fired after it. The later cases follow a bullet once it
 * has an owner: whom it can hit, and how a new launch clears that ownership.
 */
#include "gameplay/DeflectComponent.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/VersusComponent.hpp"
#include "objects/GameObject.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/HeadlessMatch.hpp"
#include "support/Registries.hpp"
#include "support/ScopedSettings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// Both radii have to agree with the circles the match gives its ships and bullets. Their sum, 27
// px, is the centre distance at which the two circles touch.
constexpr float shipRadius = 16.f;
constexpr float bulletRadius = 11.f;

// An object's position is its top-left corner, so distances are taken after adding the radius: a
// ship placed at (944, 684) has its centre at (960, 700).
sf::Vector2f shipCentre(const GameObject& ship)
{
    return ship.getPosition() + sf::Vector2f(shipRadius, shipRadius);
}

sf::Vector2f bulletCentre(const GameObject& bullet)
{
    return bullet.getPosition() + sf::Vector2f(bulletRadius, bulletRadius);
}

float length(sf::Vector2f v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float dot(sf::Vector2f a, sf::Vector2f b)
{
    return a.x * b.x + a.y * b.y;
}

// A fresh fixture is built for each case, so captured log lines and changed settings do not carry
// over into the next one.
class Deflect : public ::testing::Test {
protected:
    LogCapture log;
    ScopedSettings settings;  // the cases set versus
};

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters and digits.
struct Approach {
    const char* name;
    sf::Vector2f offset;    // bullet centre from the ship's centre
    sf::Vector2f velocity;  // pixels per second
    sf::Vector2f expected;  // after the deflect
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name; without it a
// failure would print the struct's raw bytes.
void PrintTo(const Approach& approach, std::ostream* out)
{
    *out << approach.name;
}

// Needs no match, because the turn depends on nothing but the velocity and the offset passed in.
class DeflectTurn : public ::testing::TestWithParam<Approach> { };

}  // namespace

TEST_P(DeflectTurn, MirrorsTheApproachOffTheLineToTheShipAndSpeedsItUp)
{
    const Approach& a = GetParam();
    const sf::Vector2f turned = DeflectComponent::turned(a.velocity, a.offset);
    EXPECT_NEAR(turned.x, a.expected.x, 0.01f);
    EXPECT_NEAR(turned.y, a.expected.y, 0.01f);
    // A quarter faster, and never towards the ship.
    EXPECT_NEAR(length(turned), 1.25f * length(a.velocity), 0.01f);
    // The dot product is positive when the bullet moves away from the ship and zero when it passes
    // side-on or sits on the centre; the small slack is for rounding.
    EXPECT_GE(dot(turned, a.offset), -0.01f);
}

// With n the unit vector from ship to bullet, an approaching velocity v becomes 1.25 * (v -
// 2(v.n)n). For DownOntoTheUpperRight n is (0.707, -0.707) and v.n is -212.1, so (0, 300) mirrors
// to (300, 0) and grows to (375, 0). SideOnPassing and AlreadyLeaving have v.n of zero or more, so
// they keep their direction and only gain speed. OnTheCentre has no n at all and is expected to go
// straight back.
INSTANTIATE_TEST_SUITE_P(
    Angles, DeflectTurn,
    ::testing::Values(Approach{"HeadOnFromAbove", {0.f, -30.f}, {0.f, 300.f}, {0.f, -375.f}},
                      Approach{"HeadOnFromTheLeft", {-30.f, 0.f}, {300.f, 0.f}, {-375.f, 0.f}},
                      Approach{"FortyFiveDegreesOnTheTop", {0.f, -30.f}, {300.f, 300.f}, {375.f, -375.f}},
                      Approach{"DownOntoTheUpperRight", {21.213203f, -21.213203f}, {0.f, 300.f}, {375.f, 0.f}},
                      Approach{"ShallowGlance", {0.f, -30.f}, {300.f, 100.f}, {375.f, -125.f}},
                      Approach{"SideOnPassing", {30.f, 0.f}, {0.f, 300.f}, {0.f, 375.f}},
                      Approach{"AlreadyLeaving", {0.f, -30.f}, {100.f, -300.f}, {125.f, -375.f}},
                      Approach{"OnTheCentre", {0.f, 0.f}, {200.f, 0.f}, {-250.f, 0.f}}),
    [](const ::testing::TestParamInfo<Approach>& param) { return std::string(param.param.name); });

// Goes through the keyboard and the player's controller, unlike the later cases that call press()
// directly.
TEST_F(Deflect, ABulletAimedAtAParryingShipIsTurnedAwayAndNeverHitsIt)
{
    HeadlessMatch match(10);
    auto ship = match.addControlledPlayer({944.f, 684.f}, 0);
    ASSERT_TRUE(match.start());
    GameObject& bullet = match.fire(0, {960.f, 300.f}, {0.f, 317.f});
    const sf::Keyboard::Key deflectKey = HeadlessMatch::controlKeys[0][4];
    // Deflect is pressed once the bullet is within 60 px of the ship's centre.
    match.inputScript = [&](float, ScriptedDevices& keys) {
        // Pressing at 60 px opens the parry before the bullet comes within the 40 px checked
        // below. The key is never released, so the whole approach counts as a single press.
        if (length(bulletCentre(bullet) - shipCentre(*ship)) < 60.f)
            keys.press(deflectKey);
    };
    const auto& body = *bullet.getComponent<RigidBodyComponent>();
    // Starts far above any real distance, so the first frame replaces it.
    float nearest = 1e9f;
    // 300 frames are 5 s. The bullet needs about 1 s to reach the ship and under 2 s to fly back
    // out, so the loop normally ends by the bullet leaving the field.
    for (int frame = 0; frame < 300 && bullet.isActive(); ++frame) {
        match.frame();
        nearest = std::min(nearest, length(bulletCentre(bullet) - shipCentre(*ship)));
    }
    EXPECT_TRUE(ship->isActive());
    EXPECT_FALSE(bullet.isActive());  // it left the field, upwards
    EXPECT_LT(bullet.getPosition().y, 0.f);
    EXPECT_LT(body.velocity().y, 0.f);
    // It was turned inside the deflect radius, well before the circles touch.
    EXPECT_LT(nearest, 2.5f * shipRadius);
    // 27 px is 16 + 11; a smaller value would mean the circles had already overlapped before the
    // turn.
    EXPECT_GT(nearest, 27.f);
    // A quarter faster on its way back: the terminal speed of 1250 / 1000 of the force.
    EXPECT_NEAR(std::fabs(body.velocity().y), 1.25f * 317.f, 10.f);
    const auto& projectile = *bullet.getComponent<ProjectileController>();
    EXPECT_EQ(projectile.owner, 0);
    // A deflected bullet's circle is muted; a launch has to undo this, which the last case checks.
    EXPECT_TRUE(projectile.circle->muted());
    EXPECT_EQ(ship->getComponent<ScoreComponent>()->deflects, 1);
}

// The counterpart of the case above, with the same shot and no key pressed, so that survival there
// can be put down to the parry. In 2 s the bullet covers about 634 px, from 300 to beyond the ship
// at 700: hitting the ship does not stop it.
TEST_F(Deflect, WithoutAParryTheSameBulletHitsTheShip)
{
    HeadlessMatch match(10);
    auto ship = match.addControlledPlayer({944.f, 684.f}, 0);
    ASSERT_TRUE(match.start());
    GameObject& bullet = match.fire(0, {960.f, 300.f}, {0.f, 317.f});
    match.run(2.f);
    EXPECT_FALSE(ship->isActive());
    EXPECT_GT(bullet.getPosition().y, 700.f);
}

TEST_F(Deflect, APressDuringTheCooldownDoesNothing)
{
    HeadlessMatch match(10);
    auto ship = match.addPlayer({944.f, 684.f});
    ASSERT_TRUE(match.start());
    DeflectComponent& deflect = *ship->getComponent<DeflectComponent>();
    ASSERT_TRUE(deflect.ready());
    ASSERT_TRUE(deflect.press());
    EXPECT_TRUE(deflect.open());
    // Long enough for the parry to close but well short of the cooldown's end, so the next press
    // falls between the two.
    match.run(0.5f);
    EXPECT_FALSE(deflect.open());
    EXPECT_FALSE(deflect.ready());
    const float since = deflect.sincePress;

    // A bullet in reach, heading for the ship: the press in the cooldown
    // neither reopens the parry nor turns it, and the bullet hits.
    GameObject& bullet = match.fire(0, {960.f, 670.f}, {0.f, 317.f});
    EXPECT_FALSE(deflect.press());
    // Compared exactly, since no frame has run in between: a refused press must not restart the
    // clock.
    EXPECT_EQ(deflect.sincePress, since);
    EXPECT_FALSE(deflect.open());
    match.run(0.5f);
    EXPECT_FALSE(ship->isActive());
    EXPECT_FALSE(bullet.getComponent<ProjectileController>()->owned());
    EXPECT_EQ(ship->getComponent<ScoreComponent>()->deflects, 0);
}

TEST_F(Deflect, TheParryIsReadyAgainAfterTheWindowAndTheCooldown)
{
    HeadlessMatch match(10);
    auto ship = match.addPlayer({944.f, 684.f});
    ASSERT_TRUE(match.start());
    DeflectComponent& deflect = *ship->getComponent<DeflectComponent>();
    ASSERT_TRUE(deflect.press());
    // 1.7 s in all; a frame short of it the parry still cools down.
    match.run(1.65f);
    EXPECT_FALSE(deflect.ready());
    EXPECT_LT(deflect.cooldownFill(), 1.f);
    EXPECT_GT(deflect.cooldownFill(), 0.9f);
    // Brings the total to 1.75 s, just past the 1.7 s.
    match.run(0.1f);
    EXPECT_TRUE(deflect.ready());
    EXPECT_TRUE(deflect.press());
}

TEST_F(Deflect, TheOwnerIsNeverHitByItsOwnBullet)
{
    for (const bool versus : {false, true}) {
        SCOPED_TRACE(versus ? "versus on" : "versus off");
        // Set before the match is built, so that its set-up and all its frames see the same value.
        SettingsManager::instance()->versus = versus;
        HeadlessMatch match(10);
        auto ship = match.addPlayer({944.f, 684.f});
        match.addVersus();
        ASSERT_TRUE(match.start());
        GameObject& bullet = match.fire(0, {960.f, 670.f}, {0.f, 317.f});
        ASSERT_TRUE(ship->getComponent<DeflectComponent>()->press());
        // No frame has run since the press: a bullet already in reach is taken over at once,
        // within press() itself.
        ASSERT_EQ(bullet.getComponent<ProjectileController>()->owner, 0);
        // Sent straight back through its owner: it passes.
        bullet.getComponent<ProjectileController>()->deflect({0.f, 317.f}, 1.f, 0);
        match.run(2.f);
        EXPECT_TRUE(ship->isActive());
        EXPECT_GT(bullet.getPosition().y, 800.f);
    }
}

TEST_F(Deflect, VersusDecidesWhetherADeflectedBulletPutsAnotherPlayerOut)
{
    for (const bool versus : {false, true}) {
        SCOPED_TRACE(versus ? "versus on" : "versus off");
        SettingsManager::instance()->versus = versus;
        HeadlessMatch match(10);
        auto parrying = match.addPlayer({944.f, 684.f});
        // On the line the bullet goes back along, behind where it came from.
        auto other = match.addPlayer({544.f, 684.f});
        match.addVersus();
        ASSERT_TRUE(match.start());
        GameObject& bullet = match.fire(0, {800.f, 700.f}, {317.f, 0.f});
        DeflectComponent& deflect = *parrying->getComponent<DeflectComponent>();
        const auto& projectile = *bullet.getComponent<ProjectileController>();
        for (int frame = 0; frame < 120 && !projectile.owned(); ++frame) {
            // Called again on later frames until the bullet is owned; once the first press has
            // opened the parry, repeats during the cooldown change nothing.
            if (length(bulletCentre(bullet) - shipCentre(*parrying)) < 50.f)
                deflect.press();
            match.frame();
        }
        ASSERT_EQ(projectile.owner, 0);
        // At about 396 px/s the bullet covers some 790 px, enough to pass the other ship 400 px to
        // the left.
        match.run(2.f);
        EXPECT_TRUE(parrying->isActive());
        EXPECT_LT(bullet.getPosition().x, 544.f);
        const ScoreComponent& score = *parrying->getComponent<ScoreComponent>();
        if (versus) {
            EXPECT_FALSE(other->isActive());
            EXPECT_EQ(score.knockouts, 1);
            // Exact equality also shows that no graze points were added to the knockout's.
            EXPECT_EQ(score.bonus, VersusComponent::knockoutBonus);
            // The log counts players from one, so owner 0 appears as player 1.
            EXPECT_TRUE(log.contains("[INFO][VersusComponent]Player 2 was put out by player 1's deflected bullet"));
        } else {
            EXPECT_TRUE(other->isActive());
            EXPECT_EQ(score.knockouts, 0);
            EXPECT_EQ(score.bonus, 0);
        }
    }
}

TEST_F(Deflect, ALaunchGivesADeflectedBulletBackToTheSpawners)
{
    HeadlessMatch match(10);
    auto ship = match.addPlayer({944.f, 684.f});
    ASSERT_TRUE(match.start());
    GameObject& bullet = match.fire(0, {960.f, 660.f}, {0.f, 317.f});
    ASSERT_TRUE(ship->getComponent<DeflectComponent>()->press());
    auto& projectile = *bullet.getComponent<ProjectileController>();
    ASSERT_TRUE(projectile.owned());
    ASSERT_TRUE(projectile.launch(0.f, 1.f));
    EXPECT_FALSE(projectile.owned());
    EXPECT_FALSE(projectile.circle->muted());
    // The launch has to replace the deflect's upward force. Were it merely added, two forces would
    // be counted and their sum would not be (0, 1000).
    ASSERT_EQ(bullet.getComponent<RigidBodyComponent>()->forceCount(), 1u);
    EXPECT_EQ(bullet.getComponent<RigidBodyComponent>()->forceSum(), sf::Vector2f(0.f, 1000.f));
}
