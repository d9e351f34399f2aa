#include "app/GuiContext.hpp"

GuiContext* GuiContext::instance()
{
    static GuiContext context;
    return &context;
}
