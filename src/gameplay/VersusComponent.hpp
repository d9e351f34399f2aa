#pragma once

#include "objects/Component.hpp"
#include "objects/GameObjectManager.hpp"

#include <array>
#include <vector>

class CircleCollisionComponent;
class GameObject;
class ScoreComponent;

// What players' bullets do to other ships. A deflected bullet is muted for
// the physics (it never hits its owner); with the `versus` setting on, it
// puts out any other ship it touches (the physics' circle test), and its
// owner scores a knockout and `knockoutBonus` points. With versus off it
// passes through. One for every player, on an object of its own, so a
// bullet keeps its power when its owner is out.
class VersusComponent : public Component {
public:
    static constexpr int knockoutBonus = 250;

    explicit VersusComponent(std::shared_ptr<GameObject> gameObject);

    // Takes the registered players (each with its DeflectComponent's player
    // number, circle and score) and the bullet table. Players without those
    // take no part.
    bool init() override;
    void update(float deltaTime) override;

    struct Ship {
        GameObject* object = nullptr;
        CircleCollisionComponent* circle = nullptr;
        ScoreComponent* score = nullptr;
        int playerId = -1;
    };
    // The ship of player `playerId`, or null.
    const Ship* ship(int playerId) const;
    // Puts `target` out, credited to player `by`: a knockout and its bonus.
    // For the turrets too, which count their hits apart.
    void knockOut(const Ship& target, int by, bool turret);

    // The players' ships, in the registry's order.
    std::vector<Ship> ships;

private:
    GameObjectManager& objects;
    const std::vector<GameObjectManager::PooledShot>* shots = nullptr;
};
