/*
 * Swaps the stream buffer of std::cerr for a string's and puts the old one back on destruction.
 */
#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Collects what is written to std::cerr while it exists.
class CerrCapture {
public:
    CerrCapture()
        : previous(std::cerr.rdbuf(buffer.rdbuf()))
    {
    }
    ~CerrCapture() { std::cerr.rdbuf(previous); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;

    std::string text() const { return buffer.str(); }

private:
    // Declared before previous, whose initialiser already uses it.
    std::ostringstream buffer;
    std::streambuf* previous;
};
