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
  static void Write(LogLevel level, const std::string& text);

  // A sink sees every line; returns an id for RemoveSink.
  static int AddSink(std::function<void(const LogLine&)> sink);
  static void RemoveSink(int id);
  // Echo to stderr (on by default; tests and the headless driver may turn it off).
  static void SetEcho(bool on);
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
