// What both web backends (native and in the page) share: the check before a file is fetched to disk.
#pragma once
#include <string>

namespace engine {

// A download needs a file path whose folder exists; on failure `error` says why.
bool PrepareDownloadTarget(const std::string& path, std::string& error);

}  // namespace engine
