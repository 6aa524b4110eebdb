// libcurl, loaded when the first transfer starts (a table download on a helper thread, the request worker).
#pragma once
// The type-checking macros would wrap calls through the table; the types stay checked by the table itself.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include "engine/lazy_library.h"

namespace engine {

#define MINDLOFT_CURL_FUNCTIONS(X)                                                                              \
  X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_perform) X(easy_strerror) \
  X(slist_append) X(slist_free_all) X(url) X(url_set) X(url_get) X(url_cleanup) X(free) X(multi_init)          \
  X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_info_read) X(multi_poll)  \
  X(multi_wakeup)

// curl_<name> as the member <name>.
struct CurlApi {
#define MINDLOFT_CURL_SLOT(name) decltype(&::curl_##name) name = nullptr;
  MINDLOFT_CURL_FUNCTIONS(MINDLOFT_CURL_SLOT)
#undef MINDLOFT_CURL_SLOT
};

LazyLibrary<CurlApi>& CurlLibrary();
// The table, curl_global_init done; null when libcurl cannot be loaded (every transfer then fails as
// if offline).
const CurlApi* Curl();

}  // namespace engine
