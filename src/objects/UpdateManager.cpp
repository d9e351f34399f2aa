#include "objects/UpdateManager.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"

#include <algorithm>
#include <utility>

namespace {

// Inlined where it is called: a call of a function that only prefetches has
// no effect the compiler must keep, and it may drop the call.
[[gnu::always_inline]] inline void prefetchAhead(const std::vector<std::shared_ptr<GameObject>>& objects, std::size_t i)
{
    // Each object, its component list and each component are heap blocks of
    // their own: with a large pool in flight they come from memory, one
    // after the other. They are asked for ahead, each level once the one
    // before it is likely in: the object first, then its list, then the
    // components. Loads only: nothing the pass does depends on it.
    constexpr std::size_t objectAhead = 24;
    constexpr std::size_t listAhead = 16;
    constexpr std::size_t componentsAhead = 8;
    const std::size_t count = objects.size();
    if (i + objectAhead < count) {
        const GameObject* object = objects[i + objectAhead].get();
        __builtin_prefetch(&object->components);
        __builtin_prefetch(object);
    }
    if (i + listAhead < count)
        __builtin_prefetch(objects[i + listAhead]->components.data());
    if (i + componentsAhead < count) {
        // Two lines of each: a component's update reads past its first.
        for (const auto& component : objects[i + componentsAhead]->components) {
            const char* block = reinterpret_cast<const char*>(component.get());
            __builtin_prefetch(block);
            __builtin_prefetch(block + 64);
        }
    }
}

}  // namespace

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
        prefetchAhead(objects, i);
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
