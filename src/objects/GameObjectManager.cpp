/*
 * Keeps every added object in one list, with players and bullets listed a second time by flag, and
 * hands out pooled bullets in a ring. Changes to the cover boxes or to the largest bullet radius
 * just mark the grid stale; coverGrid() then has buildGrid make it anew at the next read. The shot
 * table is not marked at all: shotsMatchPool compares it with the pool whenever it is asked for.
 */
#include "objects/GameObjectManager.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"

#include <algorithm>
#include <utility>

GameObjectManager* GameObjectManager::instance()
{
    static GameObjectManager manager;
    return &manager;
}

GameObjectManager::GameObjectManager()
{
    Debug::log<GameObjectManager>("Constructed", LogLevel::Info);
}

void GameObjectManager::add(std::shared_ptr<GameObject> object)
{
    objects.push_back(object);
    // Player is tested first, so an object with both flags joins the players and not the pool.
    if (object->flags & ObjectFlag::Player)
        players.push_back(std::move(object));
    else if (object->flags & ObjectFlag::Bullet)
        bullets.push_back(std::move(object));
}

void GameObjectManager::clear()
{
    // An added player or bullet is met twice here; its component list is empty by the second
    // release, which then does nothing.
    for (const auto* list : {&objects, &players, &bullets}) {
        for (const auto& object : *list)
            object->release();
    }
    objects.clear();
    players.clear();
    bullets.clear();
    cover.clear();
    bulletReach = 0.f;
    gridStale = true;
    shots.clear();
    nextBullet = 0;
    bulletsTaken = 0;
}

void GameObjectManager::remove(const std::unordered_set<const GameObject*>& gone)
{
    const auto isGone = [&gone](const std::shared_ptr<GameObject>& object) { return gone.count(object.get()) != 0; };
    for (auto* list : {&objects, &players, &bullets})
        list->erase(std::remove_if(list->begin(), list->end(), isGone), list->end());
    cover.erase(
        std::remove_if(cover.begin(), cover.end(), [&gone](const Cover& box) { return gone.count(box.object) != 0; }),
        cover.end());
    gridStale = true;
    // A position equal to the size may stay, since takeBullet reads it as 0: with 10 bullets left,
    // 10 is kept and 12 becomes 0.
    if (nextBullet > bullets.size())
        nextBullet = 0;
}

void GameObjectManager::addCover(const GameObject* object, sf::FloatRect box)
{
    cover.push_back({object, box});
    gridStale = true;
}

void GameObjectManager::coverBulletsOf(float radius)
{
    // Negated so that a NaN radius returns too. After a radius of 6, one of 4 changes nothing.
    if (!(radius > bulletReach))
        return;
    bulletReach = radius;
    gridStale = true;
}

void GameObjectManager::buildGrid() const
{
    // Copied in the order of cover, so an index stored in the grid is also one into bulletCover().
    std::vector<sf::FloatRect> boxes;
    boxes.reserve(cover.size());
    for (const Cover& box : cover)
        boxes.push_back(box.box);
    grid.build(boxes, bulletReach);
    gridStale = false;
}

bool GameObjectManager::shotsMatchPool() const
{
    if (shots.size() != bullets.size())
        return false;
    // Equal sizes are not enough: one bullet may have been removed and another added since.
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        if (shots[i].bullet != bullets[i].get())
            return false;
    }
    return true;
}

std::shared_ptr<GameObject> GameObjectManager::getObject(const std::string& name) const
{
    for (const auto& object : objects) {
        if (object->name == name)
            return object;
    }
    return nullptr;
}

std::vector<std::shared_ptr<GameObject>> GameObjectManager::getPlayers() const
{
    return players;
}

GameObjectManager::TakenBullet GameObjectManager::takeBullet()
{
    if (bullets.empty())
        return {};
    // With 3 bullets the slots go 0, 1, 2, then nextBullet is 3 and wraps to 0. The active switch
    // is not looked at, so a bullet still in use can be handed out again.
    const unsigned int index = nextBullet < bullets.size() ? nextBullet : 0u;
    nextBullet = index + 1;
    ++bulletsTaken;
    return {bullets[index].get(), index};
}
