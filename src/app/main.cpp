#include "app/Game.hpp"

int main()
{
    // Value-initialised: every manager pointer starts null.
    Game game{};
    return game.run();
}
