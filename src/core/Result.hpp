#pragma once

#include <optional>
#include <string>
#include <utility>

// What a parser or decoder gives back: the value, or why there is none. The
// caller at the boundary (a loader, a screen) decides how to report the
// error; the parser itself logs nothing.
template <typename T, typename Error = std::string> class Result {
public:
    static Result success(T value)
    {
        Result result;
        result.held = std::move(value);
        return result;
    }
    static Result failure(Error error)
    {
        Result result;
        result.why = std::move(error);
        return result;
    }

    bool ok() const { return held.has_value(); }
    // Only when ok().
    const T& value() const { return *held; }
    T& value() { return *held; }
    // Only when !ok().
    const Error& error() const { return why; }

private:
    Result() = default;
    std::optional<T> held;
    Error why{};
};
