// Reading a whole JSON file for a command-line tool, with the reason on failure.
#pragma once
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace Tools {

// Parses the file at `path` into `out`. On failure writes one line to `err` ("cannot open PATH", or
// "PATH: " and the parser's reason) and returns false; `out` is then left as it was.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::ostream& err);

}  // namespace Tools
