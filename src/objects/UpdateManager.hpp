#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

class GameObject;

// The objects whose components run every frame.
//
// The list keeps each entry's object id in a flat array, and the pass reads
// the switches by id (GameObject::activeAt), so it skips an idle pool
// without reading the objects' heap blocks.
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

    // Registration order. Read only: add, remove and clear keep `ids` in step with it.
    std::vector<std::shared_ptr<GameObject>> objects;

private:
    UpdateManager();
    bool activeEntry(std::size_t entry) const;
    // Inlined where it is called: a call of a function that only prefetches
    // has no effect the compiler must keep, and it may drop the call.
    [[gnu::always_inline]] inline void prefetchAhead(std::size_t entry) const;

    std::vector<int> ids;  // by entry of `objects`: its object's id
};
