#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class Component;
class GameObject;

// The objects whose components run every frame.
//
// The pass walks flat arrays: each entry's object id (the switch is read by
// id, GameObject::activeAt) and the entry's run of the components that have
// a per-frame update (Component::updatesEachFrame), so it reads neither an
// object's heap block nor its component list, and never calls an update
// that does nothing.
class UpdateManager {
public:
    static UpdateManager* instance();

    // The objects' component lists are read at the first pass after a
    // registration or a removal: components added to a registered object
    // before then run too, later ones only after the next registration.
    void add(std::shared_ptr<GameObject> object);
    // Releases every registered object (see GameObject::release) and empties the list.
    void clear();
    // Drops the entries of these objects (a map being unloaded) without
    // releasing them; the rest keep their order.
    void remove(const std::unordered_set<const GameObject*>& gone);
    // Updates every component of every active registered object, in order.
    void update(float deltaTime);

    // Registration order. Read only: add, remove and clear keep the entries in step with it.
    std::vector<std::shared_ptr<GameObject>> objects;

private:
    UpdateManager();
    // Reads the entries from `objects` again.
    void rebuild();
    // Inlined where it is called: a call of a function that only prefetches
    // has no effect the compiler must keep, and it may drop the call.
    [[gnu::always_inline]] inline void prefetchAhead(std::size_t entry) const;

    // By entry of `objects`, and one more at the end: its object's id, the
    // object (only to prefetch it: its components read it) and where its run
    // in `calls` begins (it ends where the next one's does).
    struct Entry {
        int id;
        std::uint32_t first;
        const GameObject* object;
    };
    std::vector<Entry> entries;
    // The components to update, entry after entry, each run in list order.
    // Owned by the objects in `objects`.
    std::vector<Component*> calls;
    bool stale = false;  // `objects` changed since the entries were read
};
