// The engine log: info, warning and error lines, with sinks that tests use to capture them.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(const std::string& text) { Write(LogLevel::Info, text); }
  static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  static void Error(const std::string& text) { Write(LogLevel::Error, text); }
  // Every line is written as one line: control characters are escaped (no forged lines, nothing
  // for the terminal to obey) and a line longer than kMaxLineBytes is cut.
  static void Write(LogLevel level, const std::string& text);
  static constexpr size_t kMaxLineBytes = 4096;

  // A value from outside (a stored text, a downloaded token) as it should appear inside a line:
  // at most `maxChars` characters of it in quotes, control characters and bad bytes escaped, and
  // its full length named when it was cut.
  static std::string Quote(const std::string& value, size_t maxChars = 80);
  // `text` with control characters, C1 controls and bytes that are not UTF-8 escaped as \n, \t,
  // \xNN or \u00NN, cut after `maxBytes` bytes of the input (at a character boundary).
  static std::string Escape(const std::string& text, size_t maxBytes = std::string::npos);

  // A sink sees every line; returns an id for RemoveSink.
  static int AddSink(std::function<void(const LogLine&)> sink);
  static void RemoveSink(int id);
  // Echo to stderr (on by default; tests and the headless driver may turn it off).
  static void SetEcho(bool on);
  // Lines below `level` are not echoed (sinks still see them): a player sees warnings and errors,
  // a developer asks for everything.
  static void SetEchoLevel(LogLevel level);
};

// Records every line while alive; tests read lines() or ask Contains().
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(const std::string& text) const;
  int Count(const std::string& text) const;
  std::vector<std::string> Texts(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
