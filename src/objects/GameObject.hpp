#pragma once

#include "objects/Component.hpp"

#include <SFML/Graphics/Transformable.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A named, transformable entity with kind flags, an active switch and an
// ordered list of components. Objects live from start-up to exit; scenes are
// switched by activating and deactivating them.
class GameObject : public sf::Transformable {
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
    static int nextId;
    // By id, one for every object made so far (ids are never taken again):
    // 1 for active. Private so that every change passes setActive and
    // reaches the watcher.
    inline static std::vector<unsigned char> switches;
};
