/*
 * Judges a level table and gathers figures for each of its usable rows. CheckEmojiLevels collects
 * the complaints about the whole table and its stage coverage, then tests each record by itself
 * and keeps those that pass in a map ordered by level. Walking that map, it has CheckPictures load
 * and compare the row's pictures and holds the row against the one before it. Problems from all
 * steps land in one error list, and a bad row does not stop the rest. PrintEmojiFigures lays the
 * collected figures out as text.
 */
#include "tools/lib/emoji_level_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>

#include "core/ConfigCheck.h"
#include "games/find_emoji/EmojiRules.h"
#include "games/find_emoji/Model/LevelParamData.h"

namespace Tools {

namespace Model = Emoji::Scripts::Model;
namespace Rules = Emoji::Scripts::EmojiRules;

int DifferingPixels(const EmojiPicture& a, const EmojiPicture& b) {
  if (a.width != b.width || a.height != b.height || a.argb.size() != b.argb.size())
    return static_cast<int>(std::max(a.argb.size(), b.argb.size()));
  int count = 0;
  for (size_t i = 0; i < a.argb.size(); ++i) {
    const uint32_t p = a.argb[i], q = b.argb[i];
    // Compares the four bytes of the pixel, alpha included. A difference of 48 still counts as
    // equal and 49 does not; the break counts a pixel once however many channels differ.
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
      if (d > kPixelTolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
}

namespace {

std::string Level(int n) { return "EmojiGameConfig level " + std::to_string(n) + ": "; }

// Every pair of the row's pictures; returns the smallest target-to-distractor share.
double CheckPictures(int level, const Model::LevelParamData& row, const EmojiPictureLoader& loader,
                     std::vector<std::string>& errors) {
  // The first id is taken as the target: only pairs with i == 0 feed the returned share, while
  // every pair is held to the minimum.
  const std::vector<int> ids = Rules::PicturesOfRow(row);
  std::vector<std::optional<EmojiPicture>> pics;
  for (int id : ids) {
    const std::string path = Rules::SpritePath(row.SkinStyleID, id);
    pics.push_back(loader(path));
    // The empty slot stays in `pics`, so both lists keep the same indices and the pair loop can
    // skip it.
    if (!pics.back()) errors.push_back(Level(level) + "picture " + path + " is missing");
  }
  // 1 means wholly different, and it is also the result when no target pair could be compared.
  double closest = 1;
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t k = i + 1; k < ids.size(); ++k) {
      if (!pics[i] || !pics[k]) continue;
      // At least 1, so an empty picture does not divide by zero. For 128 x 128 pictures, 600
      // differing pixels give 0.037 and an error, while 656 give just over 0.04 and pass.
      const int pixels = std::max(1, pics[i]->width * pics[i]->height);
      const double share = static_cast<double>(DifferingPixels(*pics[i], *pics[k])) / pixels;
      if (i == 0) closest = std::min(closest, share);
      if (share < kMinDifferingShare) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f %%", share * 100);
        errors.push_back(Level(level) + "pictures " + std::to_string(ids[i]) + " and " + std::to_string(ids[k]) +
                         " of style " + std::to_string(row.SkinStyleID) + " differ in only " + buf +
                         " of their pixels; a player cannot tell them apart");
      }
    }
  return closest;
}

}  // namespace

EmojiCheckResult CheckEmojiLevels(const nlohmann::json& table, const nlohmann::json& stageContent,
                                  const EmojiPictureLoader& loader) {
  EmojiCheckResult result;
  result.errors = Model::CheckTable(table);
  for (const std::string& e : Core::CheckLevelCoverage(stageContent, Model::kTableName, table))
    result.errors.push_back(e);
  if (!table.is_object()) return result;

  // Ordered by number, which the comparison with the previous level needs; the JSON object's own
  // text order would put "10" before "2".
  std::map<int, Model::LevelParamData> rows;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const std::optional<int32_t> key = Core::ParseRecordKey(it.key());
    // The row test that follows serves only as a yes or no: its messages are dropped, since the
    // whole table was already checked above.
    if (!key) continue;
    // Rows are judged alone so that one bad row does not hide the figures of the others.
    if (!Model::CheckTable(nlohmann::json{{it.key(), it.value()}}).empty()) continue;
    rows[*key] = it.value().get<Model::LevelParamData>();
  }

  // Skipped when level 1 has no valid row.
  if (auto first = rows.find(1); first != rows.end() && first->second.TargetImageCount != 1)
    result.errors.push_back(Level(1) + "the guide shows one target, but the row has " +
                            std::to_string(first->second.TargetImageCount));

  // The last valid row, not always level - 1: if level 3 is invalid, level 4 is compared with
  // level 2.
  std::optional<EmojiLevelFigures> previous;
  for (const auto& [level, row] : rows) {
    EmojiLevelFigures f;
    f.level = level;
    f.cards = row.RowCount * row.ColumnCount;
    f.targets = row.TargetImageCount;
    f.allowedErrors = row.AllowErrorCount;
    // Without a loader the share is set to 1, printed as 100.0%.
    f.closestShare = loader ? CheckPictures(level, row, loader, result.errors) : 1.0;
    // Harder along the stages: never fewer cards or targets, never more allowed errors.
    if (previous &&
        (f.cards < previous->cards || f.targets < previous->targets || f.allowedErrors > previous->allowedErrors))
      result.errors.push_back(Level(level) + "is easier than level " + std::to_string(previous->level) + " (" +
                              std::to_string(f.cards) + " cards, " + std::to_string(f.targets) + " targets, " +
                              std::to_string(f.allowedErrors) + " errors allowed after " +
                              std::to_string(previous->cards) + ", " + std::to_string(previous->targets) + ", " +
                              std::to_string(previous->allowedErrors) + ")");
    result.levels.push_back(f);
    // Moves on even after an error, so one dip is reported once: card counts of 24, 20, 22 flag
    // only the 20.
    previous = f;
  }
  return result;
}

void PrintEmojiFigures(const EmojiCheckResult& result, std::ostream& out) {
  char line[128];
  std::snprintf(line, sizeof line, "%-6s %6s %8s %8s %22s\n", "level", "cards", "targets", "errors",
                "closest look-alike");
  out << line;
  for (const EmojiLevelFigures& f : result.levels) {
    // The share takes 21 places plus the percent sign, which lines up with the 22-wide heading.
    std::snprintf(line, sizeof line, "%-6d %6d %8d %8d %21.1f%%\n", f.level, f.cards, f.targets, f.allowedErrors,
                  f.closestShare * 100);
    out << line;
  }
}

}  // namespace Tools
