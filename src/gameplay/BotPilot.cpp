#include "gameplay/BotPilot.hpp"

#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/BotSight.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/VectorMath.hpp"
#include "input/BotKeyboard.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr float diagonal = 0.70710678f;
// Candidate directions 1..8, clockwise from up (y points down).
const sf::Vector2f directions[BotPilot::directionCount] = {
    {0.f, -1.f}, {diagonal, -diagonal}, {1.f, 0.f},  {diagonal, diagonal},
    {0.f, 1.f},  {-diagonal, diagonal}, {-1.f, 0.f}, {-diagonal, -diagonal},
};

// Score units. A predicted hit outweighs everything; a near pass costs in
// proportion to how near; the rest only chooses among safe moves.
constexpr float hitCost = 100.f;
constexpr float nearCost = 6.f;
constexpr float nearBand = 40.f;  // pixels beyond touching that still feel close
constexpr float hitMargin = 3.f;  // pixels added to the touching distance
// Ending a move on a bullet's course, where it would come later.
constexpr float lineCost = 4.f;
constexpr float lineSight = 1.5f;  // seconds of a course weighed beyond the look-ahead
// Ending a move among bullets, with little room left to dodge the next ones.
constexpr float crowdedCost = 1.f;
constexpr float crowdedBand = 160.f;  // pixels
constexpr float wallCost = 3.f;
constexpr float wallBand = 90.f;  // pixels from a wall at which it starts to weigh
constexpr float centreCost = 1.5f;
constexpr float crowdCost = 1.f;
constexpr float crowdBand = 160.f;  // pixels: ships closer than this share the aim of aimed fire
constexpr float blockedCost = 2.f;
constexpr float edgeCost = 60.f;  // flying off the field is nearly as bad as a hit
constexpr float keepBonus = 0.4f;
// A ship standing against a wall grows restless: leaving it weighs more every second.
constexpr float restlessCost = 25.f;
constexpr float wallTouch = 3.f;      // pixels from a wall that count as against it
constexpr float noisePeriod = 0.25f;  // seconds a drawn noise value lasts
// Seconds ahead a bullet may reach the parry's ring: it stays open 0.2 s.
constexpr float parryLead = 0.12f;
constexpr float thinkInterval = 1.f / 60.f;  // seconds between two looks at the field
constexpr float thinkSlack = 1e-4f;          // seconds: two steps of 1/120 s make a look

// Squared distance from the origin to the segment from a to b.
float segmentDistanceSquared(sf::Vector2f a, sf::Vector2f b)
{
    const sf::Vector2f ab = b - a;
    const float length = dot(ab, ab);
    float t = length > 0.f ? -dot(a, ab) / length : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const sf::Vector2f closest = a + ab * t;
    return dot(closest, closest);
}

}  // namespace

BotPilot::Skill BotPilot::skillOf(BotLevel level)
{
    switch (level) {
    case BotLevel::Easy:
        return {0.30f, 0.35f, 2.5f, 0.35f, 0.8f};
    case BotLevel::Normal:
        return {0.14f, 0.55f, 0.8f, 0.f, 0.f};
    case BotLevel::Hard:
    case BotLevel::None:
        break;
    }
    return {0.05f, 0.8f, 0.15f, 0.f, 0.f};
}

BotPilot::Handling BotPilot::Handling::of(const PlayerHandling& handling)
{
    if (!handling.tight)
        return Handling();
    Handling tight;
    tight.topSpeed = handling.topSpeed;
    // A steady change of speed over those seconds lags a ship as much as a
    // smooth one of half that time constant; starting and stopping averaged.
    tight.response = std::max(0.25f * (handling.acceleration + handling.stopTime), 0.005f);
    tight.dashKick = 0.f;
    tight.dashTime = PlayerHandling::dashTime;
    tight.dashSpeed = PlayerHandling::dashSpeed;
    return tight;
}

BotPilot::BotPilot(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , keyboard(InputManager::instance()->bots)
    , sight(*BotSight::instance())
{
}

bool BotPilot::init()
{
    controller = gameObject->getComponent<PlayerController>();
    parry = gameObject->getComponent<DeflectComponent>();
    circle = gameObject->getComponent<CircleCollisionComponent>();
    if (!controller || !circle) {
        Debug::log<BotPilot>(gameObject->name
                                 + " needs a PlayerController and a CircleCollisionComponent for its pilot; add "
                                   "them before init",
                             LogLevel::Error);
        return false;
    }
    handling = Handling::of(controller->handling);
    return true;
}

void BotPilot::respawn()
{
    level = BotLevel::None;
    if (!controller)
        return;
    player = controller->playerId;
    const SettingsManager& settings = *SettingsManager::instance();
    if (player < 0 || !settings.isBot(static_cast<std::size_t>(player)))
        return;
    level = settings.bots[static_cast<std::size_t>(player)];
    skill = skillOf(level);

    // The controller registered the player's keys just before (it comes
    // first on the object); the bot holds exactly those.
    BotKeyboard::Keys keys{};
    for (std::size_t action = 0; action < keys.size(); ++action) {
        const auto bound = controller->bindings.find(SettingsManager::actionNames[action]);
        keys[action] = bound == controller->bindings.end() ? sf::Keyboard::Unknown
                                                           : static_cast<sf::Keyboard::Key>(bound->second);
    }
    keyboard.claim(player, keys);

    cacheScene();
    reseed((static_cast<std::uint64_t>(player) + 1) * 0x9E3779B97F4A7C15ull + ++matches);
    clock = 0.f;
    sinceThought = thinkInterval;
    selfSeen = false;
    velocity = {0.f, 0.f};
    onWall = 0.f;
    queueFirst = 0;
    queueCount = 0;
    decided = 0;
    flying = 0;
    lapseLeft = 0.f;
    keysSteady = 0;
    dashDown = false;
    deflectDown = false;
    noiseAge = noisePeriod;
}

void BotPilot::cacheScene()
{
    radius = circle->radius();
    const GameObjectManager& objects = *GameObjectManager::instance();
    sight.watch(objects.bullets);
    bulletRadius = sight.radius;
    threats.clear();
    threats.reserve(mostThreats);

    blockers.clear();
    blockerBoxes.clear();
    for (const auto& object : objects.objects) {
        if (!(object->flags & ObjectFlag::Blocker) || !(object->flags & ObjectFlag::PlayScene))
            continue;
        const auto box = object->getComponent<BoxCollisionComponent>();
        if (!box)
            continue;
        const sf::Vector2f at = object->getPosition();
        const sf::Vector2f grow(radius, radius);
        blockers.push_back(object.get());
        blockerBoxes.push_back({at - grow, at + box->size() + grow});
    }
    walls.clear();
    walls.reserve(blockerBoxes.size());

    others.clear();
    for (const auto& other : objects.players) {
        if (other.get() != gameObject.get())
            others.push_back(other.get());
    }
}

void BotPilot::reseed(std::uint64_t value)
{
    seed = value;
    state = value;
}

float BotPilot::random()
{
    // splitmix64: small, fast and good enough for a pilot's hesitations.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void BotPilot::update(float deltaTime)
{
    if (level == BotLevel::None || deltaTime <= 0.f)
        return;
    // A pilot thinks at a steady rate, however short the simulation's steps.
    sinceThought += deltaTime;
    if (sinceThought + thinkSlack < thinkInterval)
        return;
    deltaTime = sinceThought;
    sinceThought = 0.f;
    clock += deltaTime;
    observeSelf(deltaTime);
    sight.look(PhysicsManager::instance()->stepCount, deltaTime);
    gatherThreats();
    gatherWalls();
    const bool standing = std::fabs(velocity.x) + std::fabs(velocity.y) < 0.1f * handling.topSpeed;
    onWall = standing && wallDistance(centre) < wallTouch ? onWall + deltaTime : 0.f;
    noiseAge += deltaTime;
    decide(choose());

    if (lapseLeft > 0.f) {
        lapseLeft -= deltaTime;
        press(0);
        pressDeflect(false);
        return;
    }
    pressDeflect(parryWanted());
    if (skill.lapses > 0.f && random() < skill.lapses * deltaTime)
        lapseLeft = skill.lapseTime * (0.4f + 0.6f * random());
    press(due());
}

void BotPilot::observeSelf(float deltaTime)
{
    const sf::Vector2f at = gameObject->getPosition() + sf::Vector2f(radius, radius);
    if (!selfSeen) {
        selfSeen = true;
        centre = at;
        selfQuiet = 0.f;
        return;
    }
    selfQuiet += deltaTime;
    if (at != centre) {
        velocity = (at - centre) / selfQuiet;
        selfQuiet = 0.f;
    } else if (selfQuiet > 0.1f) {
        // A ship that has not moved for a while stands.
        velocity = {0.f, 0.f};
    }
    centre = at;
}

void BotPilot::gatherCell(const std::uint32_t* starts, const std::uint32_t* slots, int cell, float half, float& cut)
{
    const auto fartherFirst = [](const Threat& a, const Threat& b) { return a.closest < b.closest; };
    const float lookAhead = skill.lookAhead;
    const float* xs = sight.x.data();
    const float* ys = sight.y.data();
    const float* vxs = sight.vx.data();
    const float* vys = sight.vy.data();
    const std::uint32_t end = starts[cell + 1];
    for (std::uint32_t k = starts[cell]; k < end; ++k) {
        const std::uint32_t i = slots[k];
        const float rx = xs[i] - centre.x;
        const float ry = ys[i] - centre.y;
        const float mx = rx + vxs[i] * half;
        const float my = ry + vys[i] * half;
        const float ex = rx + vxs[i] * lookAhead;
        const float ey = ry + vys[i] * lookAhead;
        const float closest = std::min(std::min(rx * rx + ry * ry, mx * mx + my * my), ex * ex + ey * ey);
        if (closest >= cut)
            continue;
        if (threats.size() == mostThreats) {
            std::pop_heap(threats.begin(), threats.end(), fartherFirst);
            threats.pop_back();
        }
        threats.push_back({{xs[i], ys[i]}, {vxs[i], vys[i]}, closest, 0.f, 0.f});
        std::push_heap(threats.begin(), threats.end(), fartherFirst);
        if (threats.size() == mostThreats)
            cut = threats.front().closest;
    }
}

void BotPilot::gatherThreats()
{
    threats.clear();
    const float lookAhead = skill.lookAhead;
    // How far from here a bullet can matter: the ship's reach plus a near pass.
    const float reach = handling.topSpeed * lookAhead + handling.dashDistance() + radius + bulletRadius + nearBand;
    const float reachSquared = reach * reach;
    // Each bullet's nearest pass by where the ship is now, judged at the
    // start, middle and end of the look-ahead (a bullet covers a few hundred
    // pixels in it); the nearest few are kept as a heap, the farthest on top.
    // The cells of the field are visited in rings around the ship, until no
    // bullet of a further ring could pass nearer than the ones kept.
    const float half = 0.5f * lookAhead;
    float cut = reachSquared;
    const float travel = sight.fastest * lookAhead;
    const int column = BotSight::cellOf(centre.x);
    const int row = BotSight::cellOf(centre.y);
    const std::uint32_t* slots = sight.inFlight.data();
    const std::uint32_t* starts = sight.cellStart.data();
    for (int ring = 0; ring < BotSight::cellsAcross; ++ring) {
        // Every cell of this ring is at least this far from the ship.
        const float gap = std::max(0.f, static_cast<float>(ring - 1) * BotSight::cellSize - travel);
        if (gap * gap >= cut)
            break;
        for (int r = row - ring; r <= row + ring; ++r) {
            if (r < 0 || r >= BotSight::cellsAcross)
                continue;
            const bool edgeRow = r == row - ring || r == row + ring;
            for (int c = column - ring; c <= column + ring; c += edgeRow ? 1 : 2 * ring) {
                if (c >= 0 && c < BotSight::cellsAcross)
                    gatherCell(starts, slots, r * BotSight::cellsAcross + c, half, cut);
                if (ring == 0)
                    break;
            }
        }
    }
    fastestThreat = 0.f;
    for (Threat& threat : threats) {
        fastestThreat = std::max(fastestThreat, std::sqrt(dot(threat.velocity, threat.velocity)));
        threat.until = timeInField(threat.at, threat.velocity, field, lookAhead);
        threat.leaves = timeInField(threat.at, threat.velocity, field, lookAhead + lineSight);
    }
}

void BotPilot::gatherWalls()
{
    walls.clear();
    const float reach = handling.topSpeed * skill.lookAhead + handling.dashDistance() + wallBand;
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        if (!blockers[i]->isActive())
            continue;
        const Box& box = blockerBoxes[i];
        if (centre.x + reach < box.low.x || centre.x - reach > box.high.x || centre.y + reach < box.low.y
            || centre.y - reach > box.high.y)
            continue;
        walls.push_back(box);
    }
}

// A ship already overlapping a wall (its circle, never its centre) may move
// along the nearest face or away from it, not deeper in.
sf::Vector2f BotPilot::outOf(const Box& box, sf::Vector2f to, sf::Vector2f from)
{
    const float left = from.x - box.low.x;
    const float right = box.high.x - from.x;
    const float top = from.y - box.low.y;
    const float bottom = box.high.y - from.y;
    const float nearest = std::min({left, right, top, bottom});
    if (nearest == top)
        to.y = std::min(to.y, from.y);
    else if (nearest == bottom)
        to.y = std::max(to.y, from.y);
    else if (nearest == left)
        to.x = std::min(to.x, from.x);
    else
        to.x = std::max(to.x, from.x);
    return to;
}

float BotPilot::wallDistance(sf::Vector2f at) const
{
    float wall = std::min({at.x - radius, field.x - radius - at.x, at.y - radius, field.y - radius - at.y});
    for (const Box& box : walls) {
        const float dx = std::max({box.low.x - at.x, 0.f, at.x - box.high.x});
        const float dy = std::max({box.low.y - at.y, 0.f, at.y - box.high.y});
        wall = std::min(wall, std::sqrt(dx * dx + dy * dy));
    }
    return wall;
}

sf::Vector2f BotPilot::clip(sf::Vector2f to, sf::Vector2f from, float& overshoot) const
{
    // The field's edge need not have a wall: the ship must not fly past it.
    const sf::Vector2f low(radius, radius);
    const sf::Vector2f high(std::max(radius, field.x - radius), std::max(radius, field.y - radius));
    overshoot = std::max({overshoot, low.x - to.x, to.x - high.x, low.y - to.y, to.y - high.y});
    to.x = std::clamp(to.x, low.x, high.x);
    to.y = std::clamp(to.y, low.y, high.y);
    for (const Box& box : walls) {
        if (to.x <= box.low.x || to.x >= box.high.x || to.y <= box.low.y || to.y >= box.high.y)
            continue;
        // Stop at the face it came through and keep the move along it: a slide.
        if (from.x <= box.low.x)
            to.x = box.low.x;
        else if (from.x >= box.high.x)
            to.x = box.high.x;
        else if (from.y <= box.low.y)
            to.y = box.low.y;
        else if (from.y >= box.high.y)
            to.y = box.high.y;
        else
            to = outOf(box, to, from);
    }
    return to;
}

void BotPilot::buildPath(int candidate, Path& path, float& lost, float& overshoot) const
{
    sf::Vector2f heading(0.f, 0.f);
    bool dash = false;
    if (candidate > 0) {
        heading = directions[(candidate - 1) % directionCount];
        dash = candidate > directionCount;
    }
    const sf::Vector2f target = heading * handling.topSpeed;
    // A dash kicks the velocity, which then fades as any other; a tight
    // dash holds its speed, then goes on at top speed along the keys.
    const sf::Vector2f start = dash ? velocity + heading * handling.dashKick : velocity;
    const bool heldDash = dash && handling.dashTime > 0.f;
    lost = 0.f;
    overshoot = 0.f;
    path[0] = centre;
    sf::Vector2f planned = centre;
    for (int j = 1; j <= samples; ++j) {
        const float t = times[j];
        const sf::Vector2f next = heldDash ? centre
                + heading
                    * (handling.dashSpeed * std::min(t, handling.dashTime)
                       + handling.topSpeed * std::max(0.f, t - handling.dashTime))
                                           : centre + start * drift[j] + target * steer[j];
        const sf::Vector2f step = next - planned;
        planned = next;
        path[j] = clip(path[j - 1] + step, path[j - 1], overshoot);
        const sf::Vector2f made = path[j] - path[j - 1];
        lost += std::sqrt(dot(step, step)) - std::sqrt(dot(made, made));
    }
}

float BotPilot::crowd(const Threat& threat, sf::Vector2f end) const
{
    // Room to move later: bullets around where the move ends close it in.
    const float t = std::min(skill.lookAhead, threat.until);
    const sf::Vector2f apart = threat.at + threat.velocity * t - end;
    if (std::fabs(apart.x) > crowdedBand || std::fabs(apart.y) > crowdedBand)
        return 0.f;
    const float distance = std::sqrt(dot(apart, apart));
    if (distance >= crowdedBand)
        return 0.f;
    const float close = 1.f - distance / crowdedBand;
    return crowdedCost * close * close;
}

float BotPilot::onCourse(const Threat& threat, sf::Vector2f end) const
{
    // Where the move ends, is it on the bullet's course, where the bullet comes later?
    if (threat.leaves <= skill.lookAhead)
        return 0.f;
    const float touch = radius + bulletRadius + hitMargin;
    const sf::Vector2f from = threat.at + threat.velocity * skill.lookAhead - end;
    const sf::Vector2f to = threat.at + threat.velocity * threat.leaves - end;
    if (std::min(from.x, to.x) > touch || std::max(from.x, to.x) < -touch || std::min(from.y, to.y) > touch
        || std::max(from.y, to.y) < -touch)
        return 0.f;
    const float line = segmentDistanceSquared(from, to);
    if (line >= touch * touch)
        return 0.f;
    return lineCost * (1.f - std::sqrt(line) / touch);
}

float BotPilot::danger(const Path& path, float untouchable, bool& hit) const
{
    const float touch = radius + bulletRadius + hitMargin;
    const float touchSquared = touch * touch;
    const float near = touch + nearBand;
    const float nearSquared = near * near;
    const float lookAhead = skill.lookAhead;
    float total = 0.f;
    hit = false;
    // Most bullets pass far from most paths: boxes around both tell cheaply.
    sf::Vector2f low = path[0];
    sf::Vector2f high = path[0];
    for (const sf::Vector2f& point : path) {
        low.x = std::min(low.x, point.x);
        low.y = std::min(low.y, point.y);
        high.x = std::max(high.x, point.x);
        high.y = std::max(high.y, point.y);
    }
    low -= sf::Vector2f(near, near);
    high += sf::Vector2f(near, near);
    const sf::Vector2f end = path[samples];
    // The longest a piece of path can be relative to a bullet: ship and bullet flying apart.
    float longest = 0.f;
    for (int j = 1; j <= samples; ++j) {
        const sf::Vector2f step = path[j] - path[j - 1];
        longest = std::max(longest, dot(step, step));
    }
    const float piece = std::sqrt(longest) + fastestThreat * lookAhead / static_cast<float>(samples);
    const float farSquared = (near + piece) * (near + piece);
    for (const Threat& threat : threats) {
        const sf::Vector2f from = threat.at;
        const sf::Vector2f to = threat.at + threat.velocity * threat.until;
        if (std::max(from.x, to.x) < low.x || std::min(from.x, to.x) > high.x || std::max(from.y, to.y) < low.y
            || std::min(from.y, to.y) > high.y) {
            total += onCourse(threat, end) + crowd(threat, end);
            continue;
        }
        float closest = std::numeric_limits<float>::max();
        float when = lookAhead;
        sf::Vector2f before = path[0] - threat.at;
        float beforeSquared = dot(before, before);
        for (int j = 1; j <= samples; ++j) {
            // After leaving the field the bullet is gone.
            if (times[j - 1] >= threat.until)
                break;
            const float t = std::min(times[j], threat.until);
            const sf::Vector2f after = path[j] - (threat.at + threat.velocity * t);
            const float afterSquared = dot(after, after);
            if (times[j] <= untouchable) {
                // Passing through the ship then does it no harm.
                beforeSquared = afterSquared;
                before = after;
                continue;
            }
            // A piece whose ends are both further than it is long from the
            // bullet cannot come near: no need to find its nearest point.
            const float ends = std::min(beforeSquared, afterSquared);
            float d = ends;
            if (ends < farSquared)
                d = segmentDistanceSquared(before, after);
            beforeSquared = afterSquared;
            if (d < closest) {
                closest = d;
                when = times[j];
            }
            if (closest < touchSquared)
                break;
            before = after;
        }
        if (closest < touchSquared) {
            hit = true;
            total += hitCost * (2.f - when / lookAhead);
            continue;
        }
        if (closest < nearSquared) {
            const float gap = (near - std::sqrt(closest)) / nearBand;
            total += nearCost * gap * gap;
        }
        total += onCourse(threat, end) + crowd(threat, end);
    }
    return total;
}

float BotPilot::preference(int candidate, const Path& path, float lost, float overshoot) const
{
    const sf::Vector2f end = path[samples];
    // Open space: away from walls and the field's edges, towards the middle.
    const float wall = wallDistance(end);
    float score = 0.f;
    if (wall < wallBand) {
        const float close = 1.f - std::max(wall, 0.f) / wallBand;
        score += wallCost * close * close;
    }
    if (wall < wallBand / 3.f)
        score += restlessCost * onWall;
    const sf::Vector2f middle = field * 0.5f;
    const sf::Vector2f fromMiddle = end - middle;
    score += centreCost * std::sqrt(dot(fromMiddle, fromMiddle)) / std::sqrt(dot(middle, middle));
    for (const GameObject* other : others) {
        if (!other->isActive())
            continue;
        const sf::Vector2f apart = end - (other->getPosition() + sf::Vector2f(radius, radius));
        const float distance = std::sqrt(dot(apart, apart));
        if (distance < crowdBand)
            score += crowdCost * (1.f - distance / crowdBand);
    }
    if (overshoot > 0.f)
        score += edgeCost * std::min(1.f, overshoot / radius);
    // Pressing into a wall goes nowhere.
    const float travel = handling.topSpeed * skill.lookAhead;
    if (travel > 0.f)
        score += blockedCost * std::min(1.f, lost / travel);
    if (candidate == decided)
        score -= keepBonus;
    return score + noise[static_cast<std::size_t>(candidate)];
}

bool BotPilot::dashReady() const
{
    return controller->timeSinceDash >= controller->dashCooldown;
}

int BotPilot::choose()
{
    const float lookAhead = skill.lookAhead;
    const float response = std::max(handling.response, 0.001f);
    for (int j = 0; j <= samples; ++j) {
        const float t = lookAhead * static_cast<float>(j) / static_cast<float>(samples);
        times[j] = t;
        drift[j] = response * (1.f - std::exp(-t / response));
        steer[j] = t - drift[j];
    }
    if (noiseAge >= noisePeriod) {
        noiseAge = 0.f;
        for (float& value : noise)
            value = skill.noise * (2.f * random() - 1.f);
    }

    Path path;
    float lost = 0.f;
    float overshoot = 0.f;
    int best = 0;
    float bestScore = std::numeric_limits<float>::max();
    bool bestHits = false;
    for (int candidate = 0; candidate <= directionCount; ++candidate) {
        buildPath(candidate, path, lost, overshoot);
        bool hit = false;
        const float score = danger(path, 0.f, hit) + preference(candidate, path, lost, overshoot);
        if (score < bestScore) {
            best = candidate;
            bestScore = score;
            bestHits = hit;
        }
    }
    if (!bestHits || !dashReady())
        return best;
    for (int candidate = directionCount + 1; candidate < candidateCount; ++candidate) {
        buildPath(candidate, path, lost, overshoot);
        bool hit = false;
        const float score = danger(path, handling.dashTime, hit) + preference(candidate, path, lost, overshoot);
        if (score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void BotPilot::decide(int choice)
{
    decided = choice;
    if (queueCount > 0 && queue[(queueFirst + queueCount - 1) % queueSize].choice == choice)
        return;
    if (queueCount == queueSize) {
        queueFirst = (queueFirst + 1) % queueSize;
        --queueCount;
    }
    queue[(queueFirst + queueCount) % queueSize] = {clock, choice};
    ++queueCount;
}

int BotPilot::due()
{
    // The newest decision old enough to be acted on; older ones are done with.
    const float seenBy = clock - skill.reaction;
    while (queueCount > 1 && queue[(queueFirst + 1) % queueSize].at <= seenBy) {
        queueFirst = (queueFirst + 1) % queueSize;
        --queueCount;
    }
    if (queueCount > 0 && queue[queueFirst].at <= seenBy)
        return queue[queueFirst].choice;
    return flying;
}

void BotPilot::press(int choice)
{
    const int direction = choice > 0 ? (choice - 1) % directionCount + 1 : 0;
    const int before = flying > 0 ? (flying - 1) % directionCount + 1 : 0;
    sf::Vector2f heading(0.f, 0.f);
    if (direction > 0)
        heading = directions[direction - 1];
    keyboard.holdMove(player, heading);
    keysSteady = direction == before ? keysSteady + 1 : 0;
    flying = choice;

    // A dash goes where the ship is steered, and the controller follows new
    // keys from their second frame down: dash once they have settled.
    if (dashDown) {
        dashDown = false;
    } else if (choice > directionCount && keysSteady >= 2 && dashReady()) {
        dashDown = true;
    }
    keyboard.hold(player, BotKeyboard::dashKey, dashDown);
}

bool BotPilot::parryWanted() const
{
    // A bullet that comes within the parry's reach while it would be open.
    if (!parry || !parry->ready())
        return false;
    const float reach = parry->radius;
    const float reachSquared = reach * reach;
    for (const Threat& threat : threats) {
        const sf::Vector2f from = threat.at - centre;
        const sf::Vector2f to = from + (threat.velocity - velocity) * parryLead;
        if (segmentDistanceSquared(from, to) < reachSquared)
            return true;
    }
    return false;
}

void BotPilot::pressDeflect(bool wanted)
{
    // One press per parry: the key goes up again at the next look.
    deflectDown = !deflectDown && wanted;
    keyboard.hold(player, BotKeyboard::deflectKey, deflectDown);
}
