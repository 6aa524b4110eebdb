// Opening libraries at run time (the browser build links them in instead).
#include "engine/lazy_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "engine/log.h"

namespace engine {

void* OpenLibraryFile(const std::vector<std::string>& files, std::string& error) {
#ifdef __EMSCRIPTEN__
  error = "no shared libraries in the browser";
  return nullptr;
#else
  error.clear();
  for (const std::string& file : files) {
    // Lazy binding, as at start-up: a library's functions are bound at their first call, not all at
    // once (SDL_mixer's synthesizers alone have thousands). Local: nothing else resolves against it.
    if (void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
      error.clear();
      return handle;
    }
    const char* why = dlerror();
    error += (error.empty() ? "" : "; ") + std::string(why ? why : file + ": cannot be opened");
  }
  if (files.empty()) error = "no library file named";
  return nullptr;
#endif
}

void* FindLibrarySymbol(void* handle, const char* name, std::string& missing) {
#ifdef __EMSCRIPTEN__
  missing += std::string(" ") + name;
  return nullptr;
#else
  void* p = handle ? dlsym(handle, name) : nullptr;
  if (!p) missing += std::string(" ") + name;
  return p;
#endif
}

void LogLibraryMissing(const std::string& what, const std::string& error, const std::string& consequence) {
  Log::Error(what + " cannot be loaded (" + error + "): " + consequence);
}

}  // namespace engine
