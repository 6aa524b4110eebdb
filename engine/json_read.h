// Reading JSON that comes from outside the program (stored settings, downloaded or kept tables,
// settings files): refused before it is built when it nests deeper than any real file does, so
// that no later walk over the value (copy, compare, dump) can run out of stack.
#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Our files nest at most a handful of levels; this leaves ample room and stays far below any stack.
inline constexpr int kMaxJsonDepth = 32;

// The deepest nesting of arrays and objects in `text`, counted without building anything; stops
// counting (and answers a value above `limit`) as soon as `limit` is passed.
int JsonDepth(std::string_view text, int limit = kMaxJsonDepth);

// The value `text` holds, or nothing with `error` set (a parse error or a nesting too deep).
std::optional<nlohmann::json> ReadJson(std::string_view text, std::string* error = nullptr,
                                       int maxDepth = kMaxJsonDepth);
std::optional<nlohmann::ordered_json> ReadOrderedJson(std::string_view text, std::string* error = nullptr,
                                                      int maxDepth = kMaxJsonDepth);

// The nesting of a value already built, counted no deeper than `limit` + 1.
int JsonValueDepth(const nlohmann::json& value, int limit = kMaxJsonDepth);

// A short rendering of a value for messages: at most `maxChars` characters of its JSON text, cut
// while writing (a huge value is never written out whole), and never deeper than `maxDepth`.
std::string DescribeJson(const nlohmann::json& value, size_t maxChars = 60);

}  // namespace engine
