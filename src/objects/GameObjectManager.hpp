#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "objects/CoverGrid.hpp"
#include "objects/GameObject.hpp"

#include <SFML/Graphics/Rect.hpp>

// Registry of every game object, with the players and the bullet pool.
class GameObjectManager {
public:
    static GameObjectManager* instance();

    void add(std::shared_ptr<GameObject> object);
    // Releases every registered object (see GameObject::release) and empties
    // the lists and the bullet ring.
    void clear();
    // Drops the entries of these objects (a map being unloaded) without
    // releasing them; the rest keep their order.
    void remove(const std::unordered_set<const GameObject*>& gone);
    // The first object registered under exactly this name, or empty.
    std::shared_ptr<GameObject> getObject(const std::string& name) const;
    // A copy of the player list.
    std::vector<std::shared_ptr<GameObject>> getPlayers() const;
    // A bullet handed out by takeBullet, with its place in `bullets`, so a
    // caller can keep per-bullet data of its own by slot.
    struct TakenBullet {
        GameObject* object = nullptr;  // null when the pool is empty
        std::size_t slot = 0;
    };
    // The next pooled bullet, in a ring; none (and nothing moves) when the pool is empty.
    TakenBullet takeBullet();

    // A pooled bullet with the component that launches it (null when it has none).
    struct PooledShot {
        GameObject* bullet = nullptr;
        Component* projectile = nullptr;
        int id = 0;  // the bullet's, for GameObject::activeAt without reading the bullet
    };
    // The pool as firing needs it, by slot, with each bullet's first component
    // of class Projectile: one table for every spawner, rebuilt when the pool
    // has changed since the last call. Not for a frame.
    template <class Projectile> const std::vector<PooledShot>& shotTable()
    {
        if (!shotsMatchPool()) {
            shots.clear();
            shots.reserve(bullets.size());
            for (const auto& bullet : bullets)
                shots.push_back({bullet.get(), bullet->getComponent<Projectile>().get(), bullet->id});
        }
        return shots;
    }

    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<std::shared_ptr<GameObject>> players;
    std::vector<std::shared_ptr<GameObject>> bullets;
    // A box that bullets cannot cross (a blocker with StopsBullets): a bullet
    // touching it while its object is active goes back to the pool. Blockers
    // never move, so the box is kept as built.
    struct Cover {
        const GameObject* object = nullptr;
        sf::FloatRect box;  // pixels: left, top, width, height
    };
    // Adds a box of cover; the grid over them is built again when next read.
    void addCover(const GameObject* object, sf::FloatRect box);
    const std::vector<Cover>& bulletCover() const { return cover; }
    // The grid over the cover boxes, by index into bulletCover, built for the
    // largest bullet radius made known here (none: reach 0). Built on the
    // first read after a change: a map adds its boxes one at a time, and a
    // build for each would make loading a map quadratic in its cover.
    const CoverGrid& coverGrid() const
    {
        if (gridStale)
            buildGrid();
        return grid;
    }
    // A bullet of this radius tests cover: the grid is built again when it
    // is larger than every radius before it. At start-up, not for a frame.
    void coverBulletsOf(float radius);
    unsigned int nextBullet = 0;
    // Bullets handed out by takeBullet since start-up (or clear), that is, bullets fired.
    unsigned long long bulletsTaken = 0;

private:
    GameObjectManager();
    bool shotsMatchPool() const;

    std::vector<PooledShot> shots;
    void buildGrid() const;
    std::vector<Cover> cover;
    mutable CoverGrid grid;
    mutable bool gridStale = true;
    float bulletReach = 0.f;  // pixels: the largest radius given to coverBulletsOf
};
