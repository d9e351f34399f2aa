#pragma once

#include "ui/Widget.hpp"

#include <string>
#include <vector>

namespace ui {

// A container: children are placed relative to its top-left corner and their
// relative layouts resolve against its size. Hiding a group hides its whole
// subtree. The group itself is transparent: only its children take the mouse,
// and it does not clip them.
class Group : public Widget {
public:
    using Ptr = std::shared_ptr<Group>;

    static Ptr create(Layout width = "100%", Layout height = "100%");
    ~Group() override;

    // Children are drawn in the order they were added, so later ones lie on top
    // and get the mouse first. A widget added here leaves its previous parent.
    void add(const Widget::Ptr& widget, const std::string& name = "");
    bool remove(const Widget::Ptr& widget);
    void removeAllWidgets();
    const std::vector<Widget::Ptr>& getWidgets() const { return widgets; }

    // First widget with that name, searched in this group and then its subgroups; null if none.
    Widget::Ptr get(const std::string& name) const;
    template <typename T> std::shared_ptr<T> get(const std::string& name) const
    {
        return std::dynamic_pointer_cast<T>(get(name));
    }

    void draw(sf::RenderTarget& target, sf::RenderStates states) override;

    bool isMouseOnWidget(sf::Vector2f pos) const override;
    void mouseMoved(sf::Vector2f pos) override;
    void mouseNoLongerOnWidget() override;
    void leftMousePressed(sf::Vector2f pos) override;
    void leftMouseReleased(sf::Vector2f pos) override;
    void leftMouseButtonNoLongerDown() override;
    bool mouseWheelScrolled(float delta, sf::Vector2f pos) override;

protected:
    Group() = default;
    void sizeChanged() override;

private:
    // Topmost visible, enabled child under the point; null if none.
    Widget::Ptr widgetAt(sf::Vector2f pos) const;
    // Whether `widget` is still ours and we are still in the same tree as when
    // the event began: a callback may have removed either.
    bool stillHolds(const Widget::Ptr& widget, const Widget* root) const;
    const Widget* root() const;
    void detach(Widget& widget);

    std::vector<Widget::Ptr> widgets;
    std::vector<std::string> names;
    Widget::Ptr hovered;
    Widget::Ptr pressed;
};

}  // namespace ui
