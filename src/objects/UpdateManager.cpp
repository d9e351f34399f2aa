#include "objects/UpdateManager.hpp"

#include "core/Debug.hpp"
#include "objects/Component.hpp"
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
    entries.push_back({0, 0, nullptr});
    Debug::log<UpdateManager>("Constructed", LogLevel::Info);
}

void UpdateManager::add(std::shared_ptr<GameObject> object)
{
    objects.push_back(std::move(object));
    stale = true;
}

void UpdateManager::clear()
{
    for (const auto& object : objects)
        object->release();
    objects.clear();
    stale = true;
}

void UpdateManager::remove(const std::unordered_set<const GameObject*>& gone)
{
    objects.erase(
        std::remove_if(objects.begin(), objects.end(),
                       [&gone](const std::shared_ptr<GameObject>& object) { return gone.count(object.get()) != 0; }),
        objects.end());
    stale = true;
}

void UpdateManager::rebuild()
{
    // Only after the list changed (a map loaded or unloaded); the arrays keep
    // their room, so a rebuild of the same scene allocates nothing.
    entries.clear();
    calls.clear();
    for (const auto& object : objects) {
        entries.push_back({object->id, static_cast<std::uint32_t>(calls.size()), object.get()});
        for (const auto& component : object->components) {
            if (component->updatesEachFrame())
                calls.push_back(component.get());
        }
    }
    entries.push_back({0, static_cast<std::uint32_t>(calls.size()), nullptr});
    stale = false;
}

void UpdateManager::prefetchAhead(std::size_t entry) const
{
    // Each object and each component is a heap block of its own: with a
    // large pool in flight they come from memory, one after the other. Those
    // of active entries ahead are asked for: the objects further ahead (the
    // components read them), then two lines of each component (an update
    // reads past the first). Loads only: nothing the pass does depends on it.
    constexpr std::size_t objectAhead = 16;
    constexpr std::size_t componentsAhead = 8;
    const std::size_t count = entries.size() - 1;
    if (entry + objectAhead < count && GameObject::activeAt(entries[entry + objectAhead].id)) {
        const char* block = reinterpret_cast<const char*>(entries[entry + objectAhead].object);
        __builtin_prefetch(block);
        __builtin_prefetch(block + 64);
    }
    const std::size_t target = entry + componentsAhead;
    if (target >= count || !GameObject::activeAt(entries[target].id))
        return;
    for (std::uint32_t k = entries[target].first; k < entries[target + 1].first; ++k) {
        const char* block = reinterpret_cast<const char*>(calls[k]);
        __builtin_prefetch(block);
        __builtin_prefetch(block + 64);
    }
}

void UpdateManager::update(float deltaTime)
{
    if (stale)
        rebuild();
    // Indexed walk: the list never grows during the pass, and an object
    // activated earlier in this pass is updated when its turn comes (its
    // switch is read at its turn).
    const std::size_t count = entries.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (!GameObject::activeAt(entries[i].id))
            continue;
        prefetchAhead(i);
        const std::uint32_t end = entries[i + 1].first;
        for (std::uint32_t k = entries[i].first; k < end; ++k)
            calls[k]->update(deltaTime);
    }
}
