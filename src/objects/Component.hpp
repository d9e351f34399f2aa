#pragma once

#include <memory>

class GameObject;

// Base of every component. A component holds its object and the object holds
// its components, so each pair is a cycle that the shutdown sequence breaks by
// clearing the objects' component lists.
class Component {
public:
    explicit Component(std::shared_ptr<GameObject> gameObject);
    virtual ~Component();

    // Runs once per registered object at start-up, after every component was
    // added; siblings are found here. False aborts start-up.
    virtual bool init();
    // Runs once per frame while the object is active; deltaTime in seconds.
    virtual void update(float deltaTime);

    std::shared_ptr<GameObject> gameObject;
};
