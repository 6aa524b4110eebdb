// Binding libcurl's table.
#ifndef __EMSCRIPTEN__
#include "engine/curl_library.h"

namespace engine {
namespace {

void BindCurl(void* handle, CurlApi& api, std::string& missing) {
#define MINDLOFT_CURL_BIND(name) MINDLOFT_LIBRARY_BIND(curl_, name)
  MINDLOFT_CURL_FUNCTIONS(MINDLOFT_CURL_BIND)
#undef MINDLOFT_CURL_BIND
}

}  // namespace

LazyLibrary<CurlApi>& CurlLibrary() {
  // The OpenSSL build first, as linked before; the GnuTLS build has the same interface.
  static auto* library = new LazyLibrary<CurlApi>("libcurl", "downloads and requests fail as if offline",
                                      {"libcurl.so.4", "libcurl-gnutls.so.4"}, &BindCurl);
  return *library;
}

const CurlApi* Curl() {
  const CurlApi* api = CurlLibrary().Get();
  if (!api) return nullptr;
  // Once per process, whichever table: the library itself stays loaded.
  static std::once_flag once;
  std::call_once(once, [api] { api->global_init(CURL_GLOBAL_DEFAULT); });
  return api;
}

}  // namespace engine
#endif  // __EMSCRIPTEN__
