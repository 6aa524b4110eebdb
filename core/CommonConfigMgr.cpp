// Fetching, checking, caching and serving the configuration tables.
#include "core/CommonConfigMgr.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/AppConst.h"
#include "core/ConfigCheck.h"
#include "core/ResMgr.h"
#include "core/Settings.h"
#include "core/Util.h"
#include "core/WebMgr.h"
#include "core/ZefGL.h"
#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/web.h"

namespace Core {
namespace {

constexpr size_t kProblemsLogged = 5;  // a broken table can have hundreds; the first few say enough

void LogProblems(const std::string& heading, const std::vector<std::string>& problems) {
  engine::Log::Error(heading);
  // A problem may quote a key of the copy: never more than a line's worth of it.
  for (size_t i = 0; i < problems.size() && i < kProblemsLogged; ++i)
    engine::Log::Error("  " + engine::Log::Escape(problems[i], 300));
  if (problems.size() > kProblemsLogged)
    engine::Log::Error("  ... " + std::to_string(problems.size() - kProblemsLogged) + " more");
}

// Members of `from` that `into` lacks are copied over; returns how many.
int FillMissingMembers(nlohmann::json& into, const nlohmann::json& from) {
  int filled = 0;
  for (const auto& [key, value] : from.items()) {
    if (into.contains(key)) continue;
    into[key] = value;
    ++filled;
  }
  return filled;
}

}  // namespace

void CommonConfigMgr::OnInit() {
  configNames.clear();
  for (const std::string& name : ConfigTableNames()) configNames.push_back(name);
  LoadGameConfigs();
}

std::string CommonConfigMgr::RemoteUrl(const std::string& configName) {
  const std::string& base = Settings::Current().configUrl;
  return base.empty() ? std::string() : base + configName + ".json.txt";
}

std::string CommonConfigMgr::LocalPath(const std::string& configName) {
  return AppConst::LocalConfigFilePath() + configName + ".json.txt";
}

std::string CommonConfigMgr::BuiltInPath(const std::string& configName) { return "GameConfig/" + configName + ".json"; }

void CommonConfigMgr::LoadGameConfigs() {
  configs.clear();
  localRefused.clear();
  int loadedCount = 0;
  engine::Log::Info("正在加载游戏配置...");
  const int total = static_cast<int>(configNames.size());
  if (Settings::Current().configUrl.empty()) {
    engine::Log::Info("未设置远程配置地址,不下载配置表");
    return;
  }

  // Downloads started early count only when they fetch exactly what is asked for now.
  std::unique_ptr<Downloads> d = std::move(Early());
  bool same = d && d->fetches.size() == configNames.size();
  for (size_t i = 0; same && i < configNames.size(); ++i)
    same = d->fetches[i].name == configNames[i] && d->fetches[i].url == RemoteUrl(configNames[i]);
  if (!same) {
    d.reset();  // done with before the new ones write to the same temporary files
    d = Begin(configNames);
  }
  d->Join();
  d->judged = true;

  // All are judged here, in the table order, so the log and the cache come out as a one-by-one fetch.
  // A copy the start-up bound leaves no time for waits for the next run. (Downloads started early
  // may have ended long ago: the judging then has its reserve from now.)
  auto seconds = [](double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
  };
  const auto deadline =
      std::max(d->started + seconds(kStartUpBound), std::chrono::steady_clock::now() + seconds(kJudgeReserve));
  for (Fetch& f : d->fetches) {
    if (f.downloaded && std::chrono::steady_clock::now() > deadline) {
      engine::Log::Warning("配置表" + f.name + "未能在启动时限内检查,本次不使用");
      std::error_code ec;
      std::filesystem::remove(f.tempPath, ec);
      continue;
    }
    AcceptFetch(f, [this, &loadedCount, total, name = f.name](const nlohmann::json& config) {
      ++loadedCount;
      engine::Log::Info("配置表" + name + "加载完成，剩余" + std::to_string(total - loadedCount) + "个");
      configs[name] = config;
      if (loadedCount == total) engine::Log::Info("配置表加载完成");
    });
  }
}

std::unique_ptr<CommonConfigMgr::Downloads>& CommonConfigMgr::Early() {
  static std::unique_ptr<Downloads> early;
  return early;
}

void CommonConfigMgr::StartEarlyDownloads() {
  EndEarlyDownloads();
  if (Settings::Current().configUrl.empty()) return;
  Early() = Begin(ConfigTableNames());
}

void CommonConfigMgr::EndEarlyDownloads() { Early().reset(); }

CommonConfigMgr::Downloads::~Downloads() {
  Join();
  if (judged) return;
  std::error_code ec;
  for (const Fetch& f : fetches) std::filesystem::remove(f.tempPath, ec);
}

void CommonConfigMgr::Downloads::Join() {
  for (std::thread& t : workers)
    if (t.joinable()) t.join();
  workers.clear();
}

std::unique_ptr<CommonConfigMgr::Downloads> CommonConfigMgr::Begin(const std::vector<std::string>& names) {
  auto d = std::make_unique<Downloads>();
  d->fetches.reserve(names.size());  // never grows: the workers hold references into it
  for (const std::string& name : names) d->fetches.push_back(PrepareFetch(name));
  // The downloads run side by side, so an unreachable server costs one time-out, not seven; they
  // end early enough for the judging to fit in the start-up bound as well.
  d->started = std::chrono::steady_clock::now();
  const double timeout = std::min(WebMgr::kDownloadTimeout, kStartUpBound - kJudgeReserve);
  d->workers.reserve(d->fetches.size());
  for (Fetch& f : d->fetches) {
    try {
      d->workers.emplace_back([&f, timeout] { Download(f, timeout); });
    } catch (const std::system_error&) {
      Download(f, timeout);  // no thread to spare: this one waits in line
    }
  }
  return d;
}

CommonConfigMgr::Fetch CommonConfigMgr::PrepareFetch(const std::string& configName) {
  Fetch f;
  f.name = configName;
  f.url = RemoteUrl(configName);
  f.localPath = LocalPath(configName);
  f.tempPath = f.localPath + ".download";
  return f;
}

void CommonConfigMgr::Download(Fetch& f, double timeoutSeconds) {
  if (f.url.empty()) {
    f.error = "no remote address";
    return;
  }
  const engine::WebResult r =
      engine::Web::DownloadFile(f.url, f.tempPath, timeoutSeconds, {}, static_cast<int64_t>(kMaxTableBytes));
  f.downloaded = r.ok;
  f.tooLarge = r.tooLarge;
  f.error = r.error;
}

void CommonConfigMgr::AcceptFetch(Fetch& f, const ConfigCb& cb) {
  if (f.tooLarge) {
    engine::Log::Warning("下载的配置表" + f.name + "超过" + std::to_string(kMaxTableBytes / 1024) + "KB,不使用");
    return;
  }
  if (!f.downloaded) {
    engine::Log::Warning("配置表" + f.name + "下载失败: " + engine::Log::Escape(f.error, 300));
    return;
  }
  std::error_code ec;
  std::string text;
  try {
    text = Util::GetFileText(f.tempPath);
  } catch (const std::exception& e) {
    engine::Log::Error("配置表" + f.name + "下载后无法读取: " + e.what());
    std::filesystem::remove(f.tempPath, ec);
    return;
  }
  std::optional<nlohmann::json> config = JudgeCopy(f.name, text, BuiltIn(f.name), "下载的");
  if (!config) {
    // The local copy from an earlier run stays as it was.
    std::filesystem::remove(f.tempPath, ec);
    return;
  }
  std::filesystem::rename(f.tempPath, f.localPath, ec);
  if (ec) {
    engine::Log::Error("配置表" + f.name + "无法保存到本地: " + ec.message());
    std::filesystem::remove(f.tempPath, ec);
  }
  // Even unsaved, the fresh copy is sound and serves this run.
  cb(*config);
}

const nlohmann::json& CommonConfigMgr::BuiltIn(const std::string& configName) {
  if (auto it = builtIns.find(configName); it != builtIns.end()) return it->second;
  const std::string path = BuiltInPath(configName);
  const auto asset = ZefGL::ResMgr().Load<TextAsset>(path);
  std::optional<nlohmann::json> j = engine::ReadJson(asset->text);
  if (!j || !j->is_object()) throw std::runtime_error("内置配置表不是JSON对象,Path=" + path);
  return builtIns.emplace(configName, std::move(*j)).first->second;
}

std::optional<nlohmann::json> CommonConfigMgr::JudgeCopy(const std::string& configName, std::string_view text,
                                                         const nlohmann::json& builtIn, const std::string& what) {
  if (text.size() > kMaxTableBytes) {
    engine::Log::Warning(what + "配置表" + configName + "超过" + std::to_string(kMaxTableBytes / 1024) + "KB(" +
                         std::to_string(text.size()) + "字节),不使用");
    return std::nullopt;
  }
  std::string error;
  std::optional<nlohmann::json> read = engine::ReadJson(text, &error);
  if (!read || !read->is_object()) {
    engine::Log::Error(what + "配置表" + configName + "不是JSON对象,不使用" +
                       (read ? std::string() : ": " + engine::Log::Escape(error, 200)));
    return std::nullopt;
  }
  nlohmann::json& j = *read;
  int filled = FillMissingMembers(j, builtIn);
  // Level tables keep their records under "main": complete that dictionary as well.
  const auto main = builtIn.find("main");
  if (main != builtIn.end() && main->is_object() && j.contains("main") && j["main"].is_object())
    filled += FillMissingMembers(j["main"], *main);
  if (filled > 0)
    engine::Log::Info(what + "配置表" + configName + "缺少" + std::to_string(filled) + "条记录,已从内置配置表补齐");
  std::vector<std::string> problems = CheckConfigTable(configName, j);
  if (!problems.empty()) {
    LogProblems(what + "配置表" + configName + "未通过检查,不使用:", problems);
    return std::nullopt;
  }
  // A table of the right shape can still be unplayable: its game proves every level.
  problems = ProveConfigTable(configName, j);
  if (!problems.empty()) {
    LogProblems(what + "配置表" + configName + "未通过关卡验证,不使用:", problems);
    return std::nullopt;
  }
  return read;
}

const nlohmann::json& CommonConfigMgr::GetConfig(const std::string& configName) {
  if (auto it = configs.find(configName); it != configs.end()) return it->second;
  const std::string local = LocalPath(configName);
  std::error_code ec;
  if (!localRefused.count(configName) && std::filesystem::is_regular_file(local, ec)) {
    std::optional<nlohmann::json> config;
    const auto size = std::filesystem::file_size(local, ec);
    try {
      // A kept copy far too large is not even read.
      if (!ec && size > kMaxTableBytes)
        engine::Log::Warning("本地配置表" + configName + "超过" + std::to_string(kMaxTableBytes / 1024) + "KB(" +
                             std::to_string(size) + "字节),不使用");
      else
        config = JudgeCopy(configName, Util::GetFileText(local), BuiltIn(configName), "本地");
    } catch (const std::runtime_error& e) {
      if (dynamic_cast<const ResourceError*>(&e)) throw;  // no built-in copy: a programming error
      engine::Log::Error("本地配置表" + configName + "无法读取: " + engine::Log::Escape(e.what(), 300));
    }
    if (config) return configs.emplace(configName, std::move(*config)).first->second;
    localRefused[configName] = true;
    engine::Log::Warning("本地配置表" + configName + "不可用,改用内置配置表");
  }
  return BuiltIn(configName);
}

}  // namespace Core
