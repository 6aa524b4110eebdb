// Resource paths and the files behind them in a built asset root, and the generator's manifest.
#pragma once

#include <set>
#include <string>

namespace Tools {

// The resource paths listed in <root>/manifest.txt (one per line, blank lines skipped); empty when
// the manifest is missing.
std::set<std::string> LoadManifest(const std::string& root);

// The file a resource path stands for, chosen by its first folder: "Sprite/..." -> .png,
// "Audio/..." -> .wav, "Material/..." and "Prefabs/..." -> .json, "GameConfig/x.json" as it is.
// Empty for a path that is not a resource path: another folder, an empty, absolute or "." / ".."
// segment, a backslash, or a table path without ".json".
std::string ResourceFile(const std::string& root, const std::string& path);

// True when ResourceFile names a regular file that exists.
bool ResourceExists(const std::string& root, const std::string& path);

}  // namespace Tools
