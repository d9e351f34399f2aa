#include "objects/UpdateManager.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"

#include <algorithm>
#include <utility>

UpdateManager* UpdateManager::instance()
{
    static UpdateManager manager;
    return &manager;
}

UpdateManager::UpdateManager()
{
    objects.reserve(5);
    Debug::log<UpdateManager>("Constructed", LogLevel::Info);
}

void UpdateManager::add(std::shared_ptr<GameObject> object)
{
    objects.push_back(std::move(object));
}

void UpdateManager::clear()
{
    for (const auto& object : objects)
        object->release();
    objects.clear();
}

void UpdateManager::update(float deltaTime)
{
    // Indexed walk: the list never grows during the pass, and an object
    // activated earlier in this pass is updated when its turn comes.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject& object = *objects[i];
        if (!object.isActive())
            continue;
        for (const auto& component : object.components)
            component->update(deltaTime);
    }
}

void UpdateManager::remove(const std::unordered_set<const GameObject*>& gone)
{
    objects.erase(
        std::remove_if(objects.begin(), objects.end(),
                       [&gone](const std::shared_ptr<GameObject>& object) { return gone.count(object.get()) != 0; }),
        objects.end());
}
