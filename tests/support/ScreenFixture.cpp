/*
 * Sets up a whole game around each test and drives it with made-up input. SetUp clears what is
 * left over, fills a runtime folder, opens a small window with a GUI on it, runs the start-up and
 * initialises the components; TearDown undoes this, also after a SetUp that stopped half-way.
 * Mouse and key helpers send events straight to the GUI held by GuiContext, while runFrames runs
 * the game's own loop. The remaining helpers read back widgets, objects and pixels. The managers
 * are process-wide, so the scene is released at both ends of a test.
 */
#include "support/ScreenFixture.hpp"

#include "assets/AssetManager.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "input/InputManager.hpp"
#include "objects/Component.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "states/ControlsState.hpp"
#include "states/GameStateManager.hpp"
#include "states/PlayState.hpp"
#include "support/Registries.hpp"
#include "support/StartUp.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/ButtonRenderer.hpp"
#include "ui/Fonts.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Texture.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// The size of the picture renderGui draws, which does not depend on the 320 x 240 window.
constexpr unsigned guiWidth = 1920;
constexpr unsigned guiHeight = 1080;

// Makes a left-button event. sf::Event is a union, so the type must be a button press or release,
// the two kinds that read the mouseButton member filled here.
sf::Event mouseButton(sf::Event::EventType type, sf::Vector2i pixel)
{
    sf::Event event;
    event.type = type;
    event.mouseButton = {sf::Mouse::Left, pixel.x, pixel.y};
    return event;
}

}  // namespace

// These are references to the singletons themselves, so assigning to settings later resets the
// process-wide object in place rather than a copy.
ScreenTest::ScreenTest()
    : states(*GameStateManager::instance())
    , settings(*SettingsManager::instance())
    , assets(*AssetManager::instance())
{
}

ScreenTest::~ScreenTest() = default;

// The order matters: the runtime folder has to be filled before the settings load and the start-up
// reads assets, and the GUI must have its window before the start-up. A failed ASSERT leaves SetUp
// at once; GoogleTest then skips the test body but still calls TearDown.
void ScreenTest::SetUp()
{
    // Faces stay loaded for the whole run; the runtime folders come and go.
    static const bool fontsChosen = [] {
        ui::Fonts::setFolder(KORVATH_GAME_DIR "/assets/Fonts");
        return true;
    }();
    (void)fontsChosen;

    releaseScene();
    settings = SettingsManager();
    // As if the controls card had been seen: Play leads straight to the
    // match. The card's own tests start from a fresh run.
    states.controlsState->shownThisRun = true;
    folder = std::make_unique<TempRuntimeFolder>();
    // The shipped assets, but only the arena in Maps/: Play then goes
    // straight to the match; a test that wants the map choice adds maps.
    for (const auto& entry : std::filesystem::directory_iterator(KORVATH_GAME_DIR "/assets")) {
        // Each entry is linked except Maps, which becomes a real directory below. Were Maps a link
        // too, all shipped maps would show up, and addMapFile would create its links inside the
        // shipped folder.
        if (entry.path().filename() != "Maps")
            std::filesystem::create_symlink(entry.path(), folder->assets() / entry.path().filename());
    }
    std::filesystem::create_directory(folder->assets() / "Maps");
    for (const char* file : {"topdowntest01.tmx", "arena_tiles.png"})
        addMapFile(file);
    folder->copyIn(KORVATH_SOURCE_DIR "/data/config/settings.txt", "config/settings.txt");
    ASSERT_TRUE(settings.load());

    game.window.create(sf::VideoMode(320, 240), "screen test");
    ASSERT_TRUE(game.window.isOpen());
    GuiContext* context = GuiContext::instance();
    gui = std::make_shared<ui::Gui>();
    gui->setTarget(game.window);
    context->gui = gui;
    context->window = &game.window;

    ASSERT_TRUE(startUp());
    // The same walk as initAllComponents, but a failure names the object whose component did not
    // initialise.
    for (const auto& registered : GameObjectManager::instance()->objects) {
        for (const auto& component : registered->components)
            ASSERT_TRUE(component->init()) << registered->name;
    }
    states.game = &game;
}

// Widgets and objects go first, while the GUI and the window still exist. Both the context's and
// the fixture's hold on the GUI are dropped before the window it draws to is closed, and the
// folder is removed from use last.
void ScreenTest::TearDown()
{
    releaseScene();
    GuiContext* context = GuiContext::instance();
    context->gui.reset();
    context->window = nullptr;
    gui.reset();
    settings = SettingsManager();
    game.window.close();
    folder.reset();
}

void ScreenTest::connectGame()
{
    game.inputManager = InputManager::instance();
    game.matchRecorder = MatchRecorder::instance();
    game.physicsManager = PhysicsManager::instance();
    game.updateManager = UpdateManager::instance();
    game.renderManager = RenderManager::instance();
    game.gameStateManager = &states;
    // The address of the context's pointer, not a copy of it: when a screen replaces the GUI, the
    // frame loop sees the new one.
    game.gui = &GuiContext::instance()->gui;
}

void ScreenTest::runFrames(int count)
{
    connectGame();
    for (int frame = 0; frame < count; ++frame) {
        // Lets real time pass between frames, so ten frames take at least about 20 ms. A count of
        // 0 only connects the game.
        sf::sleep(sf::milliseconds(2));
        game.frame();
    }
}

std::vector<std::string> ScreenTest::texts() const
{
    std::vector<std::string> found;
    // Looks through the widgets this list returns and does not descend into containers; anything
    // that is not a label is skipped.
    for (const auto& widget : gui->getWidgets()) {
        if (const auto label = std::dynamic_pointer_cast<ui::Label>(widget))
            found.push_back(label->getText());
    }
    return found;
}

bool ScreenTest::shows(const std::string& text) const
{
    const std::vector<std::string> all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

std::vector<std::shared_ptr<ui::BitmapButton>> ScreenTest::buttons() const
{
    std::vector<std::shared_ptr<ui::BitmapButton>> found;
    for (const auto& widget : gui->getWidgets()) {
        if (auto button = std::dynamic_pointer_cast<ui::BitmapButton>(widget))
            found.push_back(button);
    }
    return found;
}

// Called from SetUp and TearDown, so it has to cope with a context that has no GUI yet. The input
// callbacks must go before the registries are cleared, or they would point into controllers that
// are gone.
void ScreenTest::releaseScene()
{
    if (GuiContext::instance()->gui)
        GuiContext::instance()->gui->removeAllWidgets();
    // The input manager's callbacks point into the players' controllers.
    InputManager::instance()->reset();
    resetRegistries();
    resetCaches();
}

sf::Vector2i ScreenTest::windowPixel(int x, int y) const
{
    // The GUI's (0, 0) is the view's top-left corner.
    const sf::View& view = game.window.getView();
    // With the default view of the 320 x 240 window the centre is (160, 120), so the corner is (0,
    // 0) and GUI point (500, 300) maps to pixel (500, 300), though that lies outside the window.
    const sf::Vector2f topLeft = view.getCenter() - view.getSize() / 2.f;
    return game.window.mapCoordsToPixel(sf::Vector2f(static_cast<float>(x), static_cast<float>(y)) + topLeft);
}

void ScreenTest::move(int x, int y)
{
    const sf::Vector2i pixel = windowPixel(x, y);
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove = {pixel.x, pixel.y};
    // The callback may replace the GUI; hold it for the call, as the frame loop does.
    const std::shared_ptr<ui::Gui> held = GuiContext::instance()->gui;
    held->handleEvent(event);
}

void ScreenTest::press(int x, int y)
{
    const std::shared_ptr<ui::Gui> held = GuiContext::instance()->gui;
    held->handleEvent(mouseButton(sf::Event::MouseButtonPressed, windowPixel(x, y)));
}

void ScreenTest::release(int x, int y)
{
    const std::shared_ptr<ui::Gui> held = GuiContext::instance()->gui;
    held->handleEvent(mouseButton(sf::Event::MouseButtonReleased, windowPixel(x, y)));
}

void ScreenTest::click(int x, int y)
{
    // The pointer moves first so that the widget is under it when the button goes down. Each of
    // the three steps fetches the GUI and the view anew, so if the press replaces the screen, the
    // release goes to the new one.
    move(x, y);
    press(x, y);
    release(x, y);
}

void ScreenTest::key(sf::Keyboard::Key code, KeyAction action)
{
    sf::Event event;
    event.key = {code, false, false, false, false};
    if (action != KeyAction::Release) {
        event.type = sf::Event::KeyPressed;
        // Held: the press may replace the screen, and with it the GUI.
        const std::shared_ptr<ui::Gui> held = GuiContext::instance()->gui;
        held->handleEvent(event);
    }
    // A tap passes through both blocks; the GUI is fetched again because the press may have
    // replaced it.
    if (action != KeyAction::Press) {
        event.type = sf::Event::KeyReleased;
        const std::shared_ptr<ui::Gui> held = GuiContext::instance()->gui;
        held->handleEvent(event);
    }
}

sf::Vector2i ScreenTest::centreOf(const ui::Widget& widget)
{
    // Halves are cut off: a widget at (100, 50) of size 45 x 21 has its centre at (122.5, 60.5)
    // and gives (122, 60).
    const sf::Vector2f centre = widget.getAbsolutePosition() + widget.getSize() / 2.f;
    return {static_cast<int>(centre.x), static_cast<int>(centre.y)};
}

void ScreenTest::clickCentre(const ui::Widget& widget)
{
    const sf::Vector2i at = centreOf(widget);
    click(at.x, at.y);
}

void ScreenTest::enter(const std::string& stateName)
{
    states.changeState(stateName);
}

void ScreenTest::startMatch()
{
    enter("PlayState");
    states.playState->skipCountdown();
}

std::string ScreenTest::current() const
{
    return states.currentStateName();
}

std::shared_ptr<GameObject> ScreenTest::object(const std::string& name) const
{
    return GameObjectManager::instance()->getObject(name);
}

std::vector<std::string> ScreenTest::activeNames() const
{
    std::vector<std::string> names;
    for (const auto& registered : GameObjectManager::instance()->objects) {
        if (registered->isActive())
            names.push_back(registered->name);
    }
    return names;
}

void ScreenTest::activateEverything() const
{
    for (const auto& registered : GameObjectManager::instance()->objects)
        registered->setActive(true);
}

std::shared_ptr<ui::Texture> ScreenTest::guiTexture(const std::string& name) const
{
    return assets.getGuiTexture(name);
}

sf::Image ScreenTest::renderGui()
{
    sf::RenderTexture target;
    // The function returns a value, so ASSERT cannot be used here; the failure is recorded and the
    // caller gets an empty image.
    if (!target.create(guiWidth, guiHeight)) {
        ADD_FAILURE() << "cannot create a " << guiWidth << " x " << guiHeight << " render texture";
        return {};
    }
    gui->setTarget(target);
    target.clear(sf::Color::Black);
    gui->draw();
    target.display();
    // The GUI must be back on the window before the local render texture is destroyed on return,
    // or it would keep a target that no longer exists.
    gui->setTarget(game.window);
    return target.getTexture().copyToImage();
}

// The rectangle at `at`, as large as `expected`, must lie wholly inside `shot`, since
// sf::Image::getPixel does not check its coordinates. A pixel counts once however many channels
// differ, and the alpha of the shot is not compared.
int ScreenTest::mismatches(const sf::Image& shot, sf::Vector2i at, const sf::Image& expected)
{
    int count = 0;
    for (unsigned y = 0; y < expected.getSize().y; ++y) {
        for (unsigned x = 0; x < expected.getSize().x; ++x) {
            const sf::Color want = expected.getPixel(x, y);
            const sf::Color got = shot.getPixel(static_cast<unsigned>(at.x) + x, static_cast<unsigned>(at.y) + y);
            // What the channel becomes when blended over black: 200 at alpha 128 gives 200 * 128 /
            // 255 = 100, so 98 to 102 are accepted.
            const auto overBlack = [&](sf::Uint8 channel) { return channel * want.a / 255; };
            const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
            if (!near(got.r, overBlack(want.r)) || !near(got.g, overBlack(want.g)) || !near(got.b, overBlack(want.b)))
                ++count;
        }
    }
    return count;
}

void ScreenTest::expectImageOnly(const ui::BitmapButton& button, const std::shared_ptr<ui::Texture>& image,
                                 const std::shared_ptr<ui::Texture>& hover)
{
    EXPECT_EQ(button.getText(), "");
    // Shared pointers compare by address, so the button must hold this very texture, not one with
    // equal pixels.
    EXPECT_EQ(button.getImage(), image);
    EXPECT_EQ(button.getHoverImage(), hover);
    const ui::ButtonState all[] = {
        ui::ButtonState::Normal,       ui::ButtonState::Hover,       ui::ButtonState::Down,
        ui::ButtonState::Disabled,     ui::ButtonState::Focused,     ui::ButtonState::DownHover,
        ui::ButtonState::DownDisabled, ui::ButtonState::DownFocused,
    };
    const ui::ButtonRenderer& renderer = *button.getRenderer();
    for (const ui::ButtonState state : all) {
        // Adds the state's number to a failure message, as the checks in the loop look alike for
        // all states.
        SCOPED_TRACE(static_cast<int>(state));
        EXPECT_EQ(renderer.getBorderColor(state).a, 0);
        EXPECT_EQ(renderer.getBackgroundColor(state).a, 0);
    }
}

// Throws if the link is already there, so a file can be added once per test, and the two arena
// files are taken by SetUp. A misspelt name is not noticed here: the link is made and leads
// nowhere.
void ScreenTest::addMapFile(const std::string& file) const
{
    std::filesystem::create_symlink(std::filesystem::path(KORVATH_GAME_DIR "/assets/Maps") / file,
                                    folder->assets() / "Maps" / file);
}
