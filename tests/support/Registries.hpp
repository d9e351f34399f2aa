#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObject;

// Brings the process-wide registries (objects, updates, drawables, bodies,
// states and the match phase, a raised quit request, log capture) back to
// empty, so tests do not depend on their order.
void resetRegistries();
// Empties the asset cache (textures, GUI textures, sprites, music and the
// textures kept alive after a replacement), so the next case loads afresh.
void resetCaches();

// Releases objects a case built outside the registries (see
// GameObject::release), so they do not outlive it.
void releaseObjects(const std::vector<std::shared_ptr<GameObject>>& objects);

// Captures every log line while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines without their "[hh:mm:ss]" prefix, e.g. "[INFO][Game]Shutdown".
    std::vector<std::string> lines() const;
    bool contains(const std::string& withoutTime) const;
    void clear();

private:
    std::vector<std::string> captured;
    std::vector<std::string>* previous;
};
