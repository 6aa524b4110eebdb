/*
 * Copies log lines to a file through a sink registered with the engine's log. The constructor
 * moves the old file aside, opens a new one and only then registers the sink, and the destructor
 * undoes this in reverse.
 */
#include "app/log_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace app {

LogFile::LogFile(const std::string& path) {
  std::error_code ec;
  // With an error code neither call throws; if the rename fails, the "w" below simply truncates
  // the old file.
  if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".old", ec);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    engine::Log::Warning("无法写入日志文件: " + engine::Log::Quote(path));
    return;
  }
  std::FILE* f = file_;
  sink_ = engine::Log::AddSink([f](const engine::LogLine& line) {
    const char* tag = line.level == engine::LogLevel::Info ? "info" : line.level == engine::LogLevel::Warning ? "warning" : "error";
    std::fprintf(f, "[%s] %s\n", tag, line.text.c_str());
    // A killed game still leaves every line it wrote.
    std::fflush(f);
  });
}

LogFile::~LogFile() {
  // The sink writes through the raw file pointer, so it is removed before the file is closed. Zero
  // is what a failed open leaves.
  if (sink_) engine::Log::RemoveSink(sink_);
  if (file_) std::fclose(file_);
}

}  // namespace app
