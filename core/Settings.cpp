// Reading the settings file over the built-in defaults.
#include "core/Settings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/data_folder.h"
#include "engine/json_read.h"
#include "engine/log.h"

namespace Core {
namespace {

struct State {
  bool loaded = false;
  Settings settings;
  std::string fileConfigUrl;  // the file's value, kept so that an override can be taken back
  std::optional<std::string> urlOverride;
};

State& S() {
  static State state;
  return state;
}

// An override that is set but empty counts as none, so SetConfigUrlOverride("") brings back the
// file's value.
void ApplyOverride(State& s) {
  s.settings.configUrl = s.urlOverride && !s.urlOverride->empty() ? *s.urlOverride : s.fileConfigUrl;
}

void ReadText(const nlohmann::json& j, const char* name, std::string& out, std::vector<std::string>& problems) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    problems.push_back(std::string("\"") + name + "\" must be a text; the default is used");
}

// A secret part: a whole number, or a text of decimal digits.
void ReadNumber(const nlohmann::json& j, const char* name, int64_t& out, std::vector<std::string>& problems) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  if (it->is_number_integer()) {
    out = it->get<int64_t>();
    return;
  }
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    // Eighteen digits always fit an int64_t, so stoll below cannot throw. "0123" gives 123, while
    // "", "-5", "1.5" and a text of 19 digits are reported as problems and leave out at its
    // default.
    bool digits = !text.empty() && text.size() <= 18;
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    if (digits) {
      out = std::stoll(text);
      return;
    }
  }
  problems.push_back(std::string("\"") + name + "\" must be a whole number; the default is used");
}

Settings Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Info("设置文件不存在,使用默认设置: " + path);
    return Settings{};
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::optional<nlohmann::json> read = engine::ReadJson(ss.str());
  // Text that does not parse becomes a JSON null, which is no object, so it takes the same way out
  // as a valid file holding an array or a number.
  const nlohmann::json j = read ? *read : nlohmann::json();
  if (!j.is_object()) {
    engine::Log::Error("设置文件不是JSON对象,使用默认设置: " + path);
    return Settings{};
  }
  std::vector<std::string> problems;
  Settings settings = Settings::FromJson(j, problems);
  for (const std::string& p : problems) engine::Log::Warning("设置文件 " + path + ": " + p);
  return settings;
}

// The file's URL must be copied before settings is moved from, and the override goes on last
// because the move replaces configUrl.
void Install(State& s, Settings settings) {
  s.fileConfigUrl = settings.configUrl;
  s.settings = std::move(settings);
  s.loaded = true;
  ApplyOverride(s);
}

}  // namespace

Settings Settings::FromJson(const nlohmann::json& j, std::vector<std::string>& problems) {
  Settings s;
  if (!j.is_object()) {
    problems.push_back("the settings must be a JSON object; the defaults are used");
    return s;
  }
  ReadText(j, "configUrl", s.configUrl, problems);
  ReadText(j, "analyticsAppId", s.analyticsAppId, problems);
  ReadText(j, "adjustAppToken", s.adjustAppToken, problems);
  ReadNumber(j, "adjustSecretId", s.adjustSecretId, problems);
  ReadNumber(j, "adjustSecret1", s.adjustSecret1, problems);
  ReadNumber(j, "adjustSecret2", s.adjustSecret2, problems);
  ReadNumber(j, "adjustSecret3", s.adjustSecret3, problems);
  ReadNumber(j, "adjustSecret4", s.adjustSecret4, problems);
  ReadText(j, "adjustNextDayToken", s.adjustNextDayToken, problems);
  return s;
}

Settings& Settings::Current() {
  State& s = S();
  // A LoadFrom made earlier has already set loaded, so the data folder's file is then not read at
  // all.
  if (!s.loaded) Install(s, Load(engine::DataFolder::Path() + kFileName));
  return s.settings;
}

void Settings::LoadFrom(const std::string& path) { Install(S(), Load(path)); }

void Settings::SetConfigUrlOverride(const std::string& url) {
  State& s = S();
  s.urlOverride = url;
  // Before the first load there is nothing to lay the URL over; Install applies the stored
  // override once the settings are read.
  if (s.loaded) ApplyOverride(s);
}

// Assigns in place, so a reference obtained from Current() stays valid, but it shows the built-in
// defaults until the next Current() or LoadFrom loads again.
void Settings::Reset() { S() = State{}; }

}  // namespace Core
