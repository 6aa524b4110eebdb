// FontCandidates: environment, known paths, fontconfig, then a search of the font folders.
#include "engine/gfx/font_files.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace engine::gfx {

namespace {

struct RoleInfo {
  const char* env;
  const char* family;  // for fontconfig
  std::vector<const char*> known;  // where Debian's packages install them
  std::vector<const char*> files;
};

const RoleInfo& Info(FontRole role) {
  static const RoleInfo cjk{"MINDLOFT_FONT",
                            "WenQuanYi Micro Hei",
                            {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                             "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                             "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
                            {"wqy-microhei.ttc", "NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf",
                             "wqy-zenhei.ttc", "DroidSansFallbackFull.ttf"}};
  static const RoleInfo emoji{"MINDLOFT_EMOJI_FONT",
                              "Noto Color Emoji",
                              {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
                              {"NotoColorEmoji.ttf"}};
  static const RoleInfo fallback{nullptr,
                                 "DejaVu Sans",
                                 {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
                                 {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"}};
  switch (role) {
    case FontRole::Cjk: return cjk;
    case FontRole::Emoji: return emoji;
    case FontRole::Fallback: break;
  }
  return fallback;
}

// The file fontconfig's best match for a family names, asked in-process. A configuration of our
// own, destroyed after the question: the library's shared one is freed only by FcFini (which nothing
// here may call while others in the process could use fontconfig), and loading one from
// fontconfig's caches takes a few milliseconds.
std::string FontconfigMatch(const char* family) {
#ifdef __EMSCRIPTEN__
  // The page has no fontconfig: its fonts are packaged at the known paths.
  (void)family;
  return {};
#else
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) {
    FcConfigDestroy(config);
    return {};
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string out;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    out = reinterpret_cast<const char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return out;
#endif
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

// Known file names in their order of preference, wherever they were found.
std::vector<std::string> WalkFolders(const RoleInfo& info) {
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
  std::vector<std::string> out;
  for (auto& paths : found) out.insert(out.end(), paths.begin(), paths.end());
  return out;
}

// Walks the sources in order; `visit` returns true to stop.
void EachCandidate(FontRole role, const std::function<bool(const std::string&)>& visit) {
  const RoleInfo& info = Info(role);
  std::set<std::string> seen;
  bool stop = false;
  auto offer = [&](const std::string& p) {
    std::error_code ec;
    if (stop || p.empty() || !std::filesystem::is_regular_file(p, ec) || !seen.insert(p).second) return;
    stop = visit(p);
  };
  if (info.env) {
    if (const char* e = std::getenv(info.env)) offer(e);
  }
  for (const char* p : info.known) offer(p);
  if (stop) return;
  offer(FontconfigMatch(info.family));
  if (stop) return;
  for (const auto& p : WalkFolders(info)) offer(p);
}

}  // namespace

std::vector<std::string> FontCandidates(FontRole role) {
  std::vector<std::string> out;
  EachCandidate(role, [&](const std::string& p) {
    out.push_back(p);
    return false;
  });
  return out;
}

std::string FindFont(FontRole role, const std::function<bool(const std::string&)>& accept) {
  std::string chosen;
  EachCandidate(role, [&](const std::string& p) {
    if (!accept(p)) return false;
    chosen = p;
    return true;
  });
  return chosen;
}

}  // namespace engine::gfx
