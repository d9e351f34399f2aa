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
    ids.push_back(object->id);
    objects.push_back(std::move(object));
}

bool UpdateManager::activeEntry(std::size_t entry) const
{
    return GameObject::activeAt(ids[entry]);
}

void UpdateManager::clear()
{
    for (const auto& object : objects)
        object->release();
    objects.clear();
    ids.clear();
}

void UpdateManager::prefetchAhead(std::size_t entry) const
{
    // Each object, its component list and each component are heap blocks of
    // their own: with a large pool in flight they come from memory, one
    // after the other. Those of active entries are asked for ahead, each
    // level once the one before it is likely in: the object first, then its
    // list, then the components. Loads only: nothing the pass does depends
    // on it.
    constexpr std::size_t objectAhead = 24;
    constexpr std::size_t listAhead = 16;
    constexpr std::size_t componentsAhead = 8;
    const std::size_t count = objects.size();
    if (entry + objectAhead < count && activeEntry(entry + objectAhead)) {
        const GameObject* object = objects[entry + objectAhead].get();
        __builtin_prefetch(&object->components);
        __builtin_prefetch(object);
    }
    if (entry + listAhead < count && activeEntry(entry + listAhead))
        __builtin_prefetch(objects[entry + listAhead]->components.data());
    if (entry + componentsAhead < count && activeEntry(entry + componentsAhead)) {
        // Two lines of each: a component's update reads past its first.
        for (const auto& component : objects[entry + componentsAhead]->components) {
            const char* block = reinterpret_cast<const char*>(component.get());
            __builtin_prefetch(block);
            __builtin_prefetch(block + 64);
        }
    }
}

void UpdateManager::update(float deltaTime)
{
    // Indexed walk: the list never grows during the pass, and an object
    // activated earlier in this pass is updated when its turn comes (its
    // switch is read at its turn).
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!activeEntry(i))
            continue;
        prefetchAhead(i);
        for (const auto& component : objects[i]->components)
            component->update(deltaTime);
    }
}

void UpdateManager::remove(const std::unordered_set<const GameObject*>& gone)
{
    objects.erase(
        std::remove_if(objects.begin(), objects.end(),
                       [&gone](const std::shared_ptr<GameObject>& object) { return gone.count(object.get()) != 0; }),
        objects.end());
    ids.clear();
    for (const auto& object : objects)
        ids.push_back(object->id);
}
