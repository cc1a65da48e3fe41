#pragma once
#include <cstddef>

namespace quorne::protocol {

// Longest line either side reads, without its line feed. An honest message
// is a few kilobytes (a relayed match record at most some hundreds); the cap
// keeps one peer from growing the other's memory.
inline constexpr std::size_t MAX_LINE = std::size_t(1) << 20;

// Deepest nesting of objects and arrays a message may hold. Honest messages
// nest four or five levels; building, copying and printing a JSON value
// recurse, so anything deeper is refused before a value is built.
inline constexpr int MAX_DEPTH = 64;

}  // namespace quorne::protocol
