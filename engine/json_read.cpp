// The nesting scan, the bounded readers and the cut description.
#include "engine/json_read.h"

#include <algorithm>

namespace engine {

// Counts brackets outside strings without checking that the text is valid JSON: a bare scalar
// gives 0, [[1],2] gives 2.
int JsonDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets behind it stay uncounted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      // Depth grows by one at a time, so with a limit of 3 the scan stops at the fourth open level
      // and returns 4.
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is ignored here; the parser is what rejects it.
      --depth;
    }
  }
  return deepest;
}

namespace {

// The depth scan comes first, so text nested too deeply is refused before any value is built.
// error may be null and is written only on failure.
template <class Json>
std::optional<Json> Read(std::string_view text, std::string* error, int maxDepth) {
  if (JsonDepth(text, maxDepth) > maxDepth) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const typename Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Writes the value's JSON text into `out`, stopping once `out` holds more than `room` characters.
void Write(const nlohmann::json& v, size_t room, int depthLeft, std::string& out) {
  // Text already past room is left as it is: the excess tells DescribeJson that something has to
  // be cut.
  if (out.size() > room) return;
  if (depthLeft <= 0 && (v.is_array() || v.is_object())) {
    out += v.is_array() ? "[...]" : "{...}";
    return;
  }
  if (v.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& item : v) {
      if (out.size() > room) return;
      if (!first) out += ',';
      first = false;
      Write(item, room, depthLeft - 1, out);
    }
    out += ']';
  } else if (v.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : v.items()) {
      if (out.size() > room) return;
      if (!first) out += ',';
      first = false;
      out += nlohmann::json(key.substr(0, room)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      out += ':';
      Write(item, room, depthLeft - 1, out);
    }
    out += '}';
  } else if (v.is_string()) {
    // Only the start of a long text can show.
    const std::string& s = v.get_ref<const std::string&>();
    // One character more than room, plus the quotes, keeps a shortened string over the limit. The
    // replace handler substitutes invalid UTF-8, such as a character split by substr, where the
    // default would throw.
    out += nlohmann::json(s.substr(0, room + 1)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } else {
    out += v.dump();
  }
}

}  // namespace

// Recursion stops once limit is passed, so a larger result means only "too deep": with limit 1,
// [[[[1]]]] gives 3, not 4.
int JsonValueDepth(const nlohmann::json& value, int limit) {
  if (!value.is_array() && !value.is_object()) return 0;
  if (limit < 0) return 1;
  int deepest = 0;
  for (const auto& item : value) {
    deepest = std::max(deepest, JsonValueDepth(item, limit - 1));
    if (deepest > limit) break;
  }
  return deepest + 1;
}

std::optional<nlohmann::json> ReadJson(std::string_view text, std::string* error, int maxDepth) {
  return Read<nlohmann::json>(text, error, maxDepth);
}

std::optional<nlohmann::ordered_json> ReadOrderedJson(std::string_view text, std::string* error, int maxDepth) {
  return Read<nlohmann::ordered_json>(text, error, maxDepth);
}

std::string DescribeJson(const nlohmann::json& value, size_t maxChars) {
  std::string text;
  // Never deeper than a readable message needs, whatever the value holds.
  Write(value, maxChars, 8, text);
  // The dots come on top of maxChars, so the result can be maxChars + 3 long.
  if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
  return text;
}

}  // namespace engine
