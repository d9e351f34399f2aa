#pragma once

#include <cstddef>

// Counts every call of the global operator new in this program (all forms),
// so a benchmark can report how many allocations one iteration makes.
namespace allocations {
std::size_t count();
}
