#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Decodes standard base64 (A-Z a-z 0-9 + /). Spaces, tabs, line feeds and
// carriage returns are skipped; "=" padding is optional but only at the end.
// On failure returns false and sets badOffset to the offset in text of the
// first character that cannot be decoded (text.size() for a truncated end).
bool base64Decode(const std::string& text, std::vector<unsigned char>& bytes, std::size_t& badOffset);
