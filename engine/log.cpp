/*
 * Turns each message into a single escaped line, echoes it to stderr when echo is on and the level
 * is high enough, then hands it to each registered sink. The sinks and echo settings are shared by
 * the whole process. LogCapture is itself a sink, registered for as long as it lives.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace engine {
namespace {
std::map<int, std::function<void(const LogLine&)>>& Sinks() {
  // Built at the first call, so code that logs while other static objects are being set up still
  // finds a finished map.
  static std::map<int, std::function<void(const LogLine&)>> sinks;
  return sinks;
}
// Ids only count up, so a removed sink's id is not handed out again, and the map's key order is
// the order of registration.
int g_next_id = 1;
bool g_echo = true;
LogLevel g_echoLevel = LogLevel::Info;
}  // namespace

namespace {

// The length of the UTF-8 sequence starting at s[i], or 0 when it is not a valid one.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  // A sequence that runs past the end of the string counts as invalid, so the loop below never
  // reads beyond it.
  if (n == 0 || i + n > s.size()) return 0;
  if (n == 2 && b < 0xC2) return 0;  // overlong
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

bool NeedsEscape(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7F) return true;  // the rest is checked by the slow path
  return false;
}

}  // namespace

std::string Log::Escape(const std::string& text, size_t maxBytes) {
  const size_t end = std::min(text.size(), maxBytes);
  if (end == text.size() && !NeedsEscape(text)) return text;
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(end + 16);
  for (size_t i = 0; i < end;) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = Utf8Length(text, i);
    // With maxBytes 4 and "abc" followed by a two-byte character, i is 3 and 3 + 2 > 4, so the
    // result is "abc".
    if (n > 1 && i + n > end) break;  // never cut a character in half
    if (n == 1 && c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    } else if (n == 1) {
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += "\\x"; out += kHex[c >> 4]; out += kHex[c & 15];
      }
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080..U+009F: C1 controls, which terminals obey as escape sequences.
      const auto u = static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else if (n == 0) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      // Step one byte by hand: n is 0 here, so the step at the loop's end would never advance.
      i += 1;
      continue;
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

std::string Log::Quote(const std::string& value, size_t maxChars) {
  // maxChars counts characters; a Chinese character is three bytes of UTF-8.
  size_t bytes = 0, chars = 0;
  while (bytes < value.size() && chars < maxChars) {
    const size_t n = Utf8Length(value, bytes);
    // An invalid byte counts as one character, matching the step Escape takes, so the cut falls
    // where Escape also has a boundary.
    bytes += n == 0 ? 1 : n;
    ++chars;
  }
  std::string out = "\"" + Escape(value, bytes) + "\"";
  if (bytes < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
  return out;
}

void Log::Write(LogLevel level, const std::string& raw) {
  std::string text = Escape(raw, kMaxLineBytes);
  // The limit applies to the raw bytes; escaping can make the written line longer.
  if (raw.size() > kMaxLineBytes) text += " ... (line of " + std::to_string(raw.size()) + " bytes cut)";
  if (g_echo && level >= g_echoLevel) {
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
  }
  // Copy: a sink may remove itself while being called.
  auto sinks = Sinks();
  for (auto& [id, sink] : sinks) sink(LogLine{level, text});
}

int Log::AddSink(std::function<void(const LogLine&)> sink) {
  int id = g_next_id++;
  Sinks()[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) { Sinks().erase(id); }
void Log::SetEcho(bool on) { g_echo = on; }
void Log::SetEchoLevel(LogLevel level) { g_echoLevel = level; }

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

int LogCapture::Count(const std::string& text) const {
  int n = 0;
  // Compares the whole escaped text, not a part of it: a logged newline must be looked up as a
  // backslash and an n.
  for (auto& l : lines_)
    if (l.text == text) ++n;
  return n;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

}  // namespace engine
