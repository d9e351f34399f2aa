#pragma once

#include "objects/Component.hpp"

#include <SFML/Graphics/Transform.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A named, transformable entity with kind flags, an active switch and an
// ordered list of components. Objects live from start-up to exit; scenes are
// switched by activating and deactivating them.
//
// The transform has sf::Transformable's members and results (positions in
// pixels, rotation in degrees), but the position lives in one flat array by
// object id, so the physics moves a bullet and the passes read it without
// touching the object's own heap block or calling into the library.
class GameObject {
public:
    GameObject(std::string name, int flags);
    // Also places the object at `position` and remembers it as spawnPosition.
    GameObject(std::string name, int flags, sf::Vector2f position);

    void addComponent(std::shared_ptr<Component> component);
    // A change of the switch is passed on to the watcher, if any.
    void setActive(bool value)
    {
        unsigned char& active = switches[static_cast<std::size_t>(id)];
        if (value == (active != 0))
            return;
        active = value ? 1 : 0;
        if (activityWatcher)
            activityWatcher->activeChanged(value);
    }
    // Inline: the physics and draw passes ask it for every object every frame.
    bool isActive() const { return activeAt(id); }
    // The active switch of the object with this id. Every object's switch is
    // kept in one flat array by id, so a pass over many objects (the update
    // list, the bullet pool) skips the idle ones without reading them.
    static bool activeAt(int objectId) { return switches[static_cast<std::size_t>(objectId)] != 0; }

    // The first component whose dynamic type is T or derives from T, or empty.
    template <class T> std::shared_ptr<T> getComponent() const
    {
        for (const auto& component : components) {
            if (auto match = std::dynamic_pointer_cast<T>(component))
                return match;
        }
        return nullptr;
    }

    sf::Vector2f getPosition() const { return positions[static_cast<std::size_t>(id)]; }
    void setPosition(sf::Vector2f value) { positions[static_cast<std::size_t>(id)] = value; }
    void setPosition(float x, float y) { setPosition({x, y}); }
    void move(sf::Vector2f offset) { moveAt(id, offset); }
    void move(float x, float y) { move({x, y}); }
    // The position of the object with this id, and a move of it: for passes
    // over many objects that know their ids.
    static sf::Vector2f positionAt(int objectId) { return positions[static_cast<std::size_t>(objectId)]; }
    static void moveAt(int objectId, sf::Vector2f offset) { positions[static_cast<std::size_t>(objectId)] += offset; }
    // Degrees, kept in [0, 360) as sf::Transformable keeps them.
    float getRotation() const { return rotation; }
    void setRotation(float angle);
    void rotate(float angle) { setRotation(rotation + angle); }
    sf::Vector2f getOrigin() const { return origin; }
    void setOrigin(sf::Vector2f value) { origin = value; }
    void setOrigin(float x, float y) { origin = {x, y}; }
    sf::Vector2f getScale() const { return scale; }
    void setScale(sf::Vector2f value) { scale = value; }
    void setScale(float x, float y) { scale = {x, y}; }
    // Origin, scale, rotation and position combined, to the bit what
    // sf::Transformable gives for the same members.
    sf::Transform getTransform() const;

    // Back to the starting condition of a match: active, at spawnPosition,
    // unturned, then every component's respawn in list order.
    void respawn();
    // Releases every component and empties the list, which breaks the cycles
    // between the object and its components. For tearing down only.
    void release();

    int id;
    int flags;
    std::string name;
    sf::Vector2f spawnPosition;
    std::vector<std::shared_ptr<Component>> components;
    // The one component told of every change of the active switch (the
    // physics keeps its list of moving bodies by it), or none. A watcher
    // unsets itself before it goes.
    Component* activityWatcher = nullptr;

private:
    float rotation = 0.f;
    sf::Vector2f origin;
    sf::Vector2f scale{1.f, 1.f};

    static int nextId;
    // By id, one for every object made so far (ids are never taken again):
    // 1 for active. Private so that every change passes setActive and
    // reaches the watcher.
    inline static std::vector<unsigned char> switches;
    // By id as well: each object's position, (0, 0) when made.
    inline static std::vector<sf::Vector2f> positions;
};
