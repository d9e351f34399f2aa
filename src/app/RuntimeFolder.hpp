#pragma once

#include <string>

// The game opens every file through "../" paths from its bin/ folder. To
// start the same from any working directory, it first changes into the
// folder its own executable lies in.
class RuntimeFolder {
public:
    // Changes the working directory to the executable's folder. False, with
    // `error` saying what failed, when that folder cannot be found or entered.
    static bool enter(std::string& error);

    // The folder of the running executable (from /proc/self/exe); empty when
    // it cannot be read.
    static std::string executableFolder();
};
