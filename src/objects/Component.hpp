#pragma once

#include <memory>

class GameObject;

// Base of every component. A component holds its object and the object holds
// its components, so each pair is a cycle; GameObject::release breaks it, and
// release() here lets go of the cycles a component makes with its siblings.
class Component {
public:
    explicit Component(std::shared_ptr<GameObject> gameObject);
    virtual ~Component();

    // Runs once per registered object at start-up, after every component was
    // added; siblings are found here. False aborts start-up.
    virtual bool init();
    // Runs once per frame while the object is active; deltaTime in seconds.
    virtual void update(float deltaTime);
    // Whether update does anything. Asked when the update pass reads its
    // list (see UpdateManager), which then never calls an update answered
    // no; an override that leaves update the empty one here answers no.
    virtual bool updatesEachFrame() const;
    // Back to the starting condition of a match; GameObject::respawn calls it
    // for every component in list order, after placing the object.
    virtual void respawn();
    // Drops the references to siblings that lead back to this component (a
    // body's colliders, a collider's body). Only for tearing down: the
    // component is not used afterwards.
    virtual void release();
    // Called by the object when its active switch changes and this component
    // is its activityWatcher.
    virtual void activeChanged(bool active);

    std::shared_ptr<GameObject> gameObject;
};
