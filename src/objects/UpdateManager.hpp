#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

class GameObject;

// The objects whose components run every frame.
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

    std::vector<std::shared_ptr<GameObject>> objects;

private:
    UpdateManager();
};
