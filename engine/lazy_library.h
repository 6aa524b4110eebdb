// Libraries opened at their first use instead of before main, each through one table of function pointers.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Opens the first of `files` that loads (dlopen, by the runtime name such as "libcurl.so.4"); null with
// every file's reason in `error` when none does. The handle is never closed: the tables bound to it
// live as long as the process.
void* OpenLibraryFile(const std::vector<std::string>& files, std::string& error);
// The address of `name` in `handle`, or null with the name added to `missing`.
void* FindLibrarySymbol(void* handle, const char* name, std::string& missing);

// One entry of a Bind function: the table's `name` from the library's `prefix##name` (in the browser
// build, the linked-in function itself). Used inside Bind, where `handle`, `api` and `missing` are.
#ifdef __EMSCRIPTEN__
#define MINDLOFT_LIBRARY_BIND(prefix, name) api.name = &::prefix##name;
#else
#define MINDLOFT_LIBRARY_BIND(prefix, name) \
  api.name = reinterpret_cast<decltype(api.name)>(FindLibrarySymbol(handle, #prefix #name, missing));
#endif

// A library the game can run without: a run that never fetches or plays a sound never pays for loading
// it and its dependencies. `Api` is a struct of function pointers; `Bind` fills it from an open handle
// and names what it could not find. In the browser build the libraries are linked in and `Bind` is
// called with a null handle. Keep each one for the whole process (made with new, never deleted):
// objects destroyed at exit, such as a download worker, may still call through its table.
template <class Api>
class LazyLibrary {
 public:
  using Bind = void (*)(void* handle, Api& api, std::string& missing);

  // `what` names the library in messages; `consequence` says what the game does without it.
  LazyLibrary(std::string what, std::string consequence, std::vector<std::string> files, Bind bind)
      : what_(std::move(what)), consequence_(std::move(consequence)), defaultFiles_(files), files_(std::move(files)),
        bind_(bind) {}
  ~LazyLibrary() {
    if (prefetch_.joinable()) prefetch_.join();
  }
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The table, loading the library on the first call on the calling thread (a caller arriving meanwhile
  // waits for that load). Null when it cannot be loaded; the reason is logged once, as an error.
  const Api* Get() {
    if (const Api* api = table_.load(std::memory_order_acquire)) return api;
    std::lock_guard<std::mutex> lock(mutex_);
    if (const Api* api = table_.load(std::memory_order_relaxed)) return api;
    if (tried_) return nullptr;
    tried_ = true;
    error_.clear();
    void* handle = nullptr;
#ifndef __EMSCRIPTEN__
    handle = OpenLibraryFile(files_, error_);
    if (!handle) return Fail();
#endif
    auto api = std::make_unique<Api>();
    std::string missing;
    bind_(handle, *api, missing);
    if (!missing.empty()) {
      error_ = "missing functions:" + missing;
      return Fail();
    }
    // Kept for good: a caller may still hold a table after a test pointed the loader elsewhere.
    const Api* bound = tables_.emplace_back(std::move(api)).get();
    table_.store(bound, std::memory_order_release);
    return bound;
  }

  // Starts loading on a helper thread, so that the thread which needs it later finds it ready.
  void Prefetch() {
#ifdef __EMSCRIPTEN__
    return;  // linked in: nothing to load
#endif
    std::lock_guard<std::mutex> lock(prefetchMutex_);
    if (prefetch_.joinable() || table_.load(std::memory_order_acquire)) return;
    try {
      prefetch_ = std::thread([this] { Get(); });
    } catch (const std::system_error&) {
      // No thread to spare: the first use loads it.
    }
  }

  // Why the latest load failed; empty when it did not.
  std::string error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }

  // Test seam: the files the next load tries (the built-in ones when empty). Forgets the loaded
  // table, so that the next Get loads again; tables handed out before stay valid.
  void SetFilesForTest(std::vector<std::string> files) {
    {
      std::lock_guard<std::mutex> lock(prefetchMutex_);
      if (prefetch_.joinable()) prefetch_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    files_ = files.empty() ? defaultFiles_ : std::move(files);
    tried_ = false;
    error_.clear();
    table_.store(nullptr, std::memory_order_release);
  }

 private:
  const Api* Fail();

  const std::string what_;
  const std::string consequence_;
  const std::vector<std::string> defaultFiles_;
  std::vector<std::string> files_;
  Bind bind_;
  mutable std::mutex mutex_;
  std::atomic<const Api*> table_{nullptr};
  bool tried_ = false;
  std::string error_;
  std::vector<std::unique_ptr<Api>> tables_;
  std::mutex prefetchMutex_;
  std::thread prefetch_;
};

// Logs why `what` could not be loaded and what the game does instead.
void LogLibraryMissing(const std::string& what, const std::string& error, const std::string& consequence);

template <class Api>
const Api* LazyLibrary<Api>::Fail() {
  LogLibraryMissing(what_, error_, consequence_);
  return nullptr;
}

}  // namespace engine
