/*
 * Parses a JSON file straight from its stream and turns both an unopenable file and a parser
 * exception into a message and false.
 */
#include "tools/lib/json_file.h"

#include <fstream>

namespace Tools {

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "cannot open " << path << "\n";
    return false;
  }
  try {
    out = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    err << path << ": " << e.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace Tools
