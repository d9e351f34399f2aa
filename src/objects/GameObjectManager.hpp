#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class GameObject;

// Registry of every game object, with the players and the bullet pool.
class GameObjectManager {
public:
    static GameObjectManager* instance();

    void add(std::shared_ptr<GameObject> object);
    // Releases every registered object (see GameObject::release) and empties
    // the lists and the bullet ring.
    void clear();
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

    std::vector<std::shared_ptr<GameObject>> objects;
    std::vector<std::shared_ptr<GameObject>> players;
    std::vector<std::shared_ptr<GameObject>> bullets;
    unsigned int nextBullet = 0;
    // Bullets handed out by takeBullet since start-up (or clear), that is, bullets fired.
    unsigned long long bulletsTaken = 0;

private:
    GameObjectManager();
};
