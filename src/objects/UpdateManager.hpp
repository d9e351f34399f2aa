#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

class GameObject;

// The objects whose components run every frame.
//
// The list keeps each entry's active switch in a flat array of its own,
// kept so by the objects (GameObject::setActive tells the list), so the pass
// skips an idle pool without reading the objects' heap blocks.
class UpdateManager {
public:
    static UpdateManager* instance();

    void add(std::shared_ptr<GameObject> object);
    // Releases every registered object (see GameObject::release) and empties the list.
    void clear();
    // Drops the entries of these objects (a map being unloaded) without
    // releasing them; the rest keep their order.
    void remove(const std::unordered_set<const GameObject*>& gone);
    // Updates every component of every active registered object, in order.
    void update(float deltaTime);
    // Told by a listed object when its active switch changes.
    void activeChanged(const GameObject& object);

    // Registration order. Read only: add, remove and clear keep the arrays
    // below in step with it.
    std::vector<std::shared_ptr<GameObject>> objects;

private:
    UpdateManager();
    // Takes the object's entry `entry` into the arrays, linked to the
    // object's earlier entry when it is listed twice.
    void link(std::size_t entry);
    void prefetchAhead(std::size_t entry) const;

    static constexpr std::size_t noEntry = static_cast<std::size_t>(-1);
    // By entry of `objects`: its object's active switch, and the object's
    // previous entry in the list or noEntry.
    std::vector<unsigned char> activity;
    std::vector<std::size_t> sameObject;
};
