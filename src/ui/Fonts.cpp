/*
 * Loads the two GUI faces on demand and hands out raw pointers to them. regular and bold go
 * through get, which tries a face's file once; setFolder retires what was loaded, permits a new
 * try and bumps the generation. All of this state sits in one instance, created on first use.
 */
#include "ui/Fonts.hpp"

#include "core/Debug.hpp"
#include "core/SfmlErrorLog.hpp"

#include <iostream>

namespace ui {

Fonts* Fonts::instance()
{
    static Fonts fonts;
    return &fonts;
}

void Fonts::setFolder(const std::string& folder)
{
    Fonts* self = instance();
    self->folder = folder;
    for (Face* face : {&self->regularFace, &self->boldFace}) {
        if (face->font)
            self->retired.push_back(std::move(face->font));
        // Reset after a failed try too, so a face missing from the old folder is looked for in the
        // new one.
        face->tried = false;
    }
    ++self->folderGeneration;
}

const std::string& Fonts::getFolder()
{
    return instance()->folder;
}

const sf::Font* Fonts::regular()
{
    return instance()->get(instance()->regularFace);
}

const sf::Font* Fonts::bold()
{
    return instance()->get(instance()->boldFace);
}

unsigned Fonts::generation()
{
    return instance()->folderGeneration;
}

const sf::Font* Fonts::get(Face& face)
{
    if (face.tried)
        return face.font.get();
    // Set before loading, so a failure is remembered as well: later calls return null without
    // reading the file or reporting it again.
    face.tried = true;
    face.font = load(face);
    return face.font.get();
}

std::unique_ptr<sf::Font> Fonts::loadFace(bool bold)
{
    Fonts* self = instance();
    Face& face = bold ? self->boldFace : self->regularFace;
    // Asking for the shared face first means a missing file is reported once there, not again for
    // each text that wants its own copy.
    if (!self->get(face))
        return nullptr;
    return self->load(face);
}

std::unique_ptr<sf::Font> Fonts::load(const Face& face) const
{
    const std::string path = folder + "/" + face.fileName;
    auto font = std::make_unique<sf::Font>();
    // SFML's own complaint is silenced so the one message below is all the user sees.
    bool loaded = false;
    {
        const SfmlErrorLog::Mute mute;
        loaded = font->loadFromFile(path);
    }
    if (!loaded) {
        const std::string message = "cannot load the font \"" + path
            + "\" (missing or not a font file); text in it is not drawn";
        std::cerr << "ui: " << message << '\n';
        Debug::log<Fonts>(message, LogLevel::Error);
        return nullptr;
    }
    return font;
}

}  // namespace ui
