// FontCandidates: environment, fontconfig, then a search of the font folders.
#include "engine/gfx/font_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace engine::gfx {

namespace {

struct RoleInfo {
  const char* env;
  const char* family;  // for fc-match
  std::vector<const char*> files;
};

const RoleInfo& Info(FontRole role) {
  static const RoleInfo cjk{"MINDLOFT_FONT",
                            "WenQuanYi Micro Hei",
                            {"wqy-microhei.ttc", "NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf",
                             "wqy-zenhei.ttc", "DroidSansFallbackFull.ttf"}};
  static const RoleInfo emoji{"MINDLOFT_EMOJI_FONT", "Noto Color Emoji", {"NotoColorEmoji.ttf"}};
  static const RoleInfo fallback{nullptr, "DejaVu Sans", {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"}};
  switch (role) {
    case FontRole::Cjk: return cjk;
    case FontRole::Emoji: return emoji;
    case FontRole::Fallback: break;
  }
  return fallback;
}

// The family names are our own constants, never outside input, so the command line is fixed.
std::string FcMatch(const char* family) {
  const std::string cmd = std::string("fc-match -f '%{file}' '") + family + "' 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<std::filesystem::path> FontFolders() {
  std::vector<std::filesystem::path> dirs;
  if (const char* home = std::getenv("HOME")) {
    dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    dirs.emplace_back(std::filesystem::path(home) / ".fonts");
  }
  dirs.emplace_back("/usr/local/share/fonts");
  dirs.emplace_back("/usr/share/fonts");
  return dirs;
}

}  // namespace

std::vector<std::string> FontCandidates(FontRole role) {
  const RoleInfo& info = Info(role);
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& p) {
    std::error_code ec;
    if (!p.empty() && std::filesystem::is_regular_file(p, ec) && seen.insert(p).second) out.push_back(p);
  };
  if (info.env) {
    if (const char* e = std::getenv(info.env)) add(e);
  }
  add(FcMatch(info.family));
  // Known file names in their order of preference, wherever they were found.
  std::vector<std::vector<std::string>> found(info.files.size());
  for (const auto& dir : FontFolders()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(
             dir, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      for (size_t i = 0; i < info.files.size(); ++i) {
        if (name == info.files[i]) found[i].push_back(it->path().string());
      }
    }
  }
  for (const auto& paths : found) {
    for (const auto& p : paths) add(p);
  }
  return out;
}

}  // namespace engine::gfx
