// The game's own log file in the data folder: every line of a run, so that a player's report can
// include what the terminal did not show. The run before is kept beside it.
#pragma once
#include <cstdio>
#include <string>

namespace app {

class LogFile {
 public:
  // Opens `path` afresh (the old file becomes `path`.old); a file that cannot be opened is warned
  // about once and the game goes on without it.
  explicit LogFile(const std::string& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  bool open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  int sink_ = 0;
};

}  // namespace app
