#include "engine/log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
std::map<int, std::function<void(const LogLine&)>>& Sinks() {
  static std::map<int, std::function<void(const LogLine&)>> sinks;
  return sinks;
}
int g_next_id = 1;
bool g_echo = true;
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  if (g_echo) {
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

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

int LogCapture::Count(const std::string& text) const {
  int n = 0;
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
