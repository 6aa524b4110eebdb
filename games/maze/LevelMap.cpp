// Reading and writing the Tiled form of the maze templates.
#include "games/maze/LevelMap.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

namespace Labyrinth::Scripts {
namespace {

// The top four bits of a tile layer entry are flags and the rest is the gid, so an entry must be
// masked with kFlags before its gid is looked up.
constexpr uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u, kFlipD = 0x20000000u, kHexRot = 0x10000000u;
constexpr uint32_t kFlags = kFlipH | kFlipV | kFlipD | kHexRot;

// Puts the level name in front of every message. Being noreturn, it lets ReadLevelMap end in its
// catch block without returning a map.
[[noreturn]] void Fail(const std::string& level, const std::string& what) { throw MapError(level + ": " + what); }

// Tries the sources in a fixed order: the tile's own type or class, then a custom property called
// "name", and last the picture's file name. An empty type or class counts as absent and falls
// through to the next source.
std::string TileNameOf(const nlohmann::json& tile) {
  for (const char* key : {"type", "class"})
    if (tile.contains(key) && tile[key].is_string() && !tile[key].get<std::string>().empty())
      return tile[key].get<std::string>();
  if (tile.contains("properties") && tile["properties"].is_array())
    for (const auto& p : tile["properties"])
      if (p.value("name", "") == "name" && p.contains("value") && p["value"].is_string()) return p["value"];
  // An image collection names its tiles by their pictures.
  std::string image = tile.value("image", "");
  // The folder is cut off before the extension, so a dot in a folder name cannot be taken for the
  // extension: "../Tiles/Labyrinth_Wall_90.png" becomes "Labyrinth_Wall_90".
  if (auto slash = image.find_last_of('/'); slash != std::string::npos) image = image.substr(slash + 1);
  if (auto dot = image.rfind('.'); dot != std::string::npos) image = image.substr(0, dot);
  return image;
}

// Editor rotation flags as anticlockwise quarter turns; -1 for a mirror, which no turn gives.
int TurnOfFlags(uint32_t flags) {
  // Two flips together make a pure turn, while a single flip or all three leave a mirror image and
  // reach the default. The hex bit is masked out here and has no effect on the turn.
  switch (flags & (kFlipH | kFlipV | kFlipD)) {
    case 0: return 0;
    case kFlipD | kFlipH: return 3;  // turned clockwise on screen
    case kFlipH | kFlipV: return 2;
    case kFlipD | kFlipV: return 1;
    default: return -1;
  }
}

bool ParseVec3Int(const std::string& text, engine::Vec3Int& out) {
  int x = 0, y = 0, z = 0;
  char tail = 0;
  // The final %c catches trailing text: "1,2,3" converts three items, while "1,2,3x" converts four
  // and is refused. "1,2" converts two and leaves z at 0.
  const int n = std::sscanf(text.c_str(), " %d , %d , %d %c", &x, &y, &z, &tail);
  if (n == 2 || n == 3) {
    out = {x, y, n == 3 ? z : 0};
    return true;
  }
  return false;
}

// The result points into `owner`, so it is valid only while that JSON document lives unchanged.
// The value's type is not checked here; callers test it before converting.
const nlohmann::json* Property(const nlohmann::json& owner, const std::string& name) {
  if (!owner.contains("properties") || !owner["properties"].is_array()) return nullptr;
  for (const auto& p : owner["properties"])
    if (p.is_object() && p.value("name", "") == name && p.contains("value")) return &p["value"];
  return nullptr;
}

}  // namespace

// The first match wins when names repeat. The pointer goes into `objects`, so adding or removing
// objects can leave it dangling.
const PlacedObject* LevelMap::Object(const std::string& name) const {
  for (const auto& o : objects)
    if (o.name == name) return &o;
  return nullptr;
}

// Both corners belong to the rectangle, hence the + 1: columns 1 to 7 give a width of 7. Cells are
// renumbered from (0, 0), and leftDown keeps the offset that leads back to tile-map coordinates.
MazeRules::PaintedMap LevelMap::Region() const {
  MazeRules::PaintedMap out;
  out.leftDown = mapPos_LeftDown;
  out.Resize(mapPos_RightUp.x - mapPos_LeftDown.x + 1, mapPos_RightUp.y - mapPos_LeftDown.y + 1);
  for (int r = 0; r < out.height; ++r)
    for (int c = 0; c < out.width; ++c) {
      const int lc = mapPos_LeftDown.x + c, lr = mapPos_LeftDown.y + r;
      // ReadLevelMap refuses a rectangle that leaves the layer, so this matters only for a
      // LevelMap filled in some other way; such cells are not copied.
      if (!layer.Inside(lc, lr)) continue;
      out.Name(c, r) = layer.Name(lc, lr);
      out.Turn(c, r) = layer.Turn(lc, lr);
    }
  return out;
}

// ReadLevelMapFields refuses a map that lacks one of these names, so adding a name here makes
// every template without that object unreadable. Names are compared exactly, and the object's type
// is not looked at.
const std::vector<std::string>& RequiredObjects() {
  static const std::vector<std::string> names = {"battleCamera", "role",     "objEnd",
                                                 "movePath",     "hintPath", "不要操作/MapBG"};
  return names;
}

std::string LevelTemplatePath(int level) { return "Prefabs/BattleArea_Labyrinth_Level" + std::to_string(level); }

namespace {
LevelMap ReadLevelMapFields(const nlohmann::json& tiled, const std::string& levelName);
}  // namespace

// A member of the wrong JSON type anywhere in the file is refused like any other bad map, never
// left to escape as a library error.
LevelMap ReadLevelMap(const nlohmann::json& tiled, const std::string& levelName) {
  // Fractional numbers are read as whole ones in places; one beyond any map's scale would make
  // that conversion undefined, so such a file is refused first.
  std::function<void(const nlohmann::json&)> checkNumbers = [&](const nlohmann::json& j) {
    // The comparison is written negated so that NaN fails too, since any comparison with NaN is
    // false. Integers are not tested here.
    if (j.is_number_float() && !(std::abs(j.get<double>()) < 1e9)) Fail(levelName, "a number is out of range");
    if (j.is_structured())
      for (const auto& child : j) checkNumbers(child);
  };
  // Must run before the reader, whose value() calls convert numbers without checking their size.
  checkNumbers(tiled);
  try {
    return ReadLevelMapFields(tiled, levelName);
  } catch (const nlohmann::json::exception& e) {
    // Only the JSON library's exceptions arrive here; a MapError from the reader passes through
    // with its own message.
    Fail(levelName, std::string("malformed map: ") + e.what());
  }
}

namespace {
LevelMap ReadLevelMapFields(const nlohmann::json& tiled, const std::string& levelName) {
  if (!tiled.is_object() || tiled.value("type", "") != "map") Fail(levelName, "not a Tiled map (no \"type\": \"map\")");
  if (tiled.value("orientation", "orthogonal") != "orthogonal") Fail(levelName, "the map is not orthogonal");
  if (tiled.value("infinite", false)) Fail(levelName, "an infinite map has no fixed size; save it as a fixed map");
  LevelMap map;
  map.tileSize = tiled.value("tilewidth", 128);
  // Object positions are divided by tileSize further down, so zero must be refused here. One size
  // serves both axes, which is why width and height have to agree.
  if (map.tileSize <= 0 || tiled.value("tileheight", 128) != map.tileSize) Fail(levelName, "tiles must be square");

  // The tileset: gid -> tile name.
  std::map<uint32_t, std::string> names;
  if (!tiled.contains("tilesets") || !tiled["tilesets"].is_array()) Fail(levelName, "the map has no tileset");
  for (const auto& ts : tiled["tilesets"]) {
    // Tile names are taken from the tileset's own "tiles" list, which an external reference does
    // not carry.
    if (ts.contains("source")) Fail(levelName, "tileset \"" + ts.value("source", "") + "\" is external; embed it in the map");
    if (ts.contains("firstgid") && !ts["firstgid"].is_number_integer()) Fail(levelName, "a tileset's firstgid is not a whole number");
    const uint32_t first = ts.value("firstgid", 1u);
    if (ts.contains("tiles") && ts["tiles"].is_array())
      for (const auto& t : ts["tiles"]) {
        if (!t.is_object() || (t.contains("id") && !t["id"].is_number_integer())) Fail(levelName, "a tile's id is not a whole number");
        // A gid is the tileset's firstgid plus the tile's local id: with firstgid 1, id 4 is
        // stored under gid 5. Only tiles listed here get a name, and a cell using any other gid is
        // refused later.
        names[first + t.value("id", 0u)] = TileNameOf(t);
      }
  }

  const nlohmann::json* tileLayer = nullptr;
  if (!tiled.contains("layers") || !tiled["layers"].is_array()) Fail(levelName, "the map has no layers");
  for (const auto& layer : tiled["layers"]) {
    const std::string type = layer.value("type", "");
    if (type == "tilelayer") {
      if (tileLayer) Fail(levelName, "the map has more than one tile layer");
      // Only remembered for now; the cells are read after the loop, once it is certain that there
      // is exactly one tile layer.
      tileLayer = &layer;
    } else if (type == "objectgroup" && layer.contains("objects")) {
      for (const auto& o : layer["objects"]) {
        PlacedObject obj;
        obj.name = o.value("name", "");
        obj.type = o.value("type", o.value("class", ""));
        // Editor pixels become cell units: x = 192 with 128-pixel tiles gives 1.5, the middle of
        // column 1.
        obj.position = {o.value("x", 0.f) / map.tileSize, 0, 0};
        obj.position.y = o.value("y", 0.f);  // from the top; flipped once the height is known
        // A sortingOrder that is missing or not an integer leaves the default of 0 instead of
        // failing the map.
        if (const auto* s = Property(o, "sortingOrder"); s && s->is_number_integer()) obj.sortingOrder = *s;
        map.objects.push_back(obj);
      }
    }
  }
  if (!tileLayer) Fail(levelName, "the map has no tile layer");
  const nlohmann::json& L = *tileLayer;
  // A layer without an "encoding" member passes, as its data is a plain array; the size check
  // below refuses data in any other form.
  if (L.contains("encoding") && L["encoding"] != "csv") Fail(levelName, "the tile layer is compressed; save it as CSV");
  const int w = L.value("width", 0), h = L.value("height", 0);
  if (w <= 0 || h <= 0) Fail(levelName, "the tile layer has no size");
  // This check keeps the index row * w + c inside the data in the loop below. The cast makes the
  // product a size_t, so large dimensions do not overflow an int.
  if (!L.contains("data") || !L["data"].is_array() || L["data"].size() != static_cast<size_t>(w) * h)
    Fail(levelName, "the tile layer does not hold " + std::to_string(w) + " x " + std::to_string(h) + " cells: not rectangular");
  map.layer.Resize(w, h);
  for (int row = 0; row < h; ++row)
    for (int c = 0; c < w; ++c) {
      const auto& v = L["data"][static_cast<size_t>(row) * w + c];
      if (!v.is_number_unsigned() && !v.is_number_integer()) Fail(levelName, "a tile layer entry is not a number");
      // For example, 2684354565 is 0xA0000005: gid 5 with the horizontal and diagonal flips, which
      // TurnOfFlags reads as 3 quarter turns.
      const uint32_t raw = v.get<uint32_t>(), gid = raw & ~kFlags;
      const int r = h - 1 - row;  // the editor counts rows from the top
      // Gid 0 is an unpainted cell. Its name is not set, and KindOfTile counts an empty name as
      // road.
      if (gid == 0) continue;
      auto it = names.find(gid);
      const std::string where = "cell (" + std::to_string(c) + ", " + std::to_string(r) + ")";
      if (it == names.end()) Fail(levelName, where + " uses tile " + std::to_string(gid) + ", which no tileset names");
      const int turn = TurnOfFlags(raw);
      if (turn < 0) Fail(levelName, where + " holds a mirrored tile; pieces may only be turned");
      map.layer.Name(c, r) = it->second;
      // The turn in the name and the turn given in the editor add up: Labyrinth_Wall_90 (1) with
      // three more turns makes 4, which wraps to 0.
      map.layer.Turn(c, r) = (MazeRules::QuarterTurnsOf(it->second) + turn) % 4;
    }
  // Done last because an object layer may come before the tile layer that gives the height. With h
  // = 9 and 128-pixel tiles, y = 192 from the top becomes 9 - 1.5 = 7.5 from the bottom.
  for (auto& o : map.objects) o.position.y = h - o.position.y / map.tileSize;

  // The defaults cover the whole layer with both corners included, so a 7 x 9 layer ends at (6,
  // 8). The map's own properties, when present, replace either corner.
  map.mapPos_LeftDown = {0, 0, 0};
  map.mapPos_RightUp = {w - 1, h - 1, 0};
  for (auto [key, field] : {std::pair{"mapPos_LeftDown", &map.mapPos_LeftDown}, std::pair{"mapPos_RightUp", &map.mapPos_RightUp}})
    if (const auto* p = Property(tiled, key)) {
      // ParseVec3Int writes the field only on success, and a property that is present but
      // unreadable fails the map instead of falling back to the default.
      if (!p->is_string() || !ParseVec3Int(p->get<std::string>(), *field))
        Fail(levelName, std::string(key) + " must read \"x,y,z\"");
    }
  const auto& ld = map.mapPos_LeftDown;
  const auto& ru = map.mapPos_RightUp;
  // Region relies on this: its width and height come out at least 1, and every cell it asks for
  // exists in the layer.
  if (ld.x < 0 || ld.y < 0 || ru.x >= w || ru.y >= h || ru.x < ld.x || ru.y < ld.y)
    Fail(levelName, "mapPos_LeftDown .. mapPos_RightUp is not a rectangle inside the tile layer");
  if (const auto* p = Property(tiled, "NeedStepCount"); p && p->is_number_integer()) map.NeedStepCount = *p;

  for (const auto& name : RequiredObjects())
    if (!map.Object(name)) Fail(levelName, "the template places no \"" + name + "\"");
  return map;
}
}  // namespace

LevelMap LoadPlayableMap(const nlohmann::json& tiled, const std::string& levelName) {
  LevelMap map = ReadLevelMap(tiled, levelName);
  // Only the indexed rectangle is checked, so tiles painted outside it may break the maze rules.
  // All the errors found are joined into one message.
  std::vector<std::string> errors = MazeRules::CheckPaintedMap(map.Region());
  if (!errors.empty()) {
    std::string text;
    for (const auto& e : errors) text += (text.empty() ? "" : "; ") + e;
    Fail(levelName, text);
  }
  return map;
}

// Writes the form that ReadLevelMap accepts: an embedded tileset, one CSV tile layer, and one
// object layer.
std::string WriteLevelMap(const LevelMap& map) {
  const auto& names = MazeRules::KnownTileNames();
  // A gid is the name's place in KnownTileNames plus one, so that list's order decides the numbers
  // written. A name not in the list, the empty one included, gives 0, the empty cell.
  auto gidOf = [&](const std::string& name) -> uint32_t {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<uint32_t>(i + 1);
    return 0;
  };
  const int w = map.layer.width, h = map.layer.height, ts = map.tileSize;
  nlohmann::ordered_json j;
  j["type"] = "map";
  j["version"] = "1.10";
  j["tiledversion"] = "1.10.2";
  j["orientation"] = "orthogonal";
  j["renderorder"] = "right-down";
  j["infinite"] = false;
  j["width"] = w;
  j["height"] = h;
  j["tilewidth"] = ts;
  j["tileheight"] = ts;
  j["nextlayerid"] = 3;
  // Object ids are handed out from 1 below, so the next free one is the count plus one.
  j["nextobjectid"] = map.objects.size() + 1;
  // Gives the "x,y,z" form that ParseVec3Int reads back.
  auto vec = [](engine::Vec3Int v) { return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z); };
  j["properties"] = nlohmann::ordered_json::array({
      {{"name", "NeedStepCount"}, {"type", "int"}, {"value", map.NeedStepCount}},
      {{"name", "mapPos_LeftDown"}, {"type", "string"}, {"value", vec(map.mapPos_LeftDown)}},
      {{"name", "mapPos_RightUp"}, {"type", "string"}, {"value", vec(map.mapPos_RightUp)}}});
  nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
  for (size_t i = 0; i < names.size(); ++i)
    tiles.push_back({{"id", i}, {"type", names[i]}, {"image", "../Sprite/Labyrinth/Tiles/" + names[i] + ".png"},
                     {"imagewidth", ts}, {"imageheight", ts}});
  // firstgid must stay 1 to agree with gidOf: local id 0 is gid 1, the first known name.
  j["tilesets"] = nlohmann::ordered_json::array({{{"firstgid", 1}, {"name", "Labyrinth"}, {"tilewidth", ts},
                                                   {"tileheight", ts}, {"tilecount", names.size()}, {"columns", 0},
                                                   {"margin", 0}, {"spacing", 0},
                                                   {"grid", {{"orientation", "orthogonal"}, {"width", 1}, {"height", 1}}},
                                                   {"tiles", tiles}}});
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  int id = 1;
  // Undoes the reader's conversion: with h = 9 and 128-pixel tiles, a y of 7.5 cells is written as
  // (9 - 7.5) * 128 = 192 pixels from the top.
  for (const auto& o : map.objects)
    objects.push_back({{"id", id++}, {"name", o.name}, {"type", o.type}, {"x", o.position.x * ts},
                       {"y", (h - o.position.y) * ts}, {"width", 0}, {"height", 0}, {"rotation", 0},
                       {"visible", true}, {"point", true},
                       {"properties", nlohmann::ordered_json::array({{{"name", "sortingOrder"}, {"type", "int"}, {"value", o.sortingOrder}}})}});
  j["layers"] = nlohmann::ordered_json::array(
      {{{"id", 1}, {"name", "Tilemap"}, {"type", "tilelayer"}, {"x", 0}, {"y", 0}, {"width", w}, {"height", h},
        {"opacity", 1}, {"visible", true}, {"data", "@DATA@"}},
       {{"id", 2}, {"name", "Objects"}, {"type", "objectgroup"}, {"draworder", "topdown"}, {"x", 0}, {"y", 0},
        {"opacity", 1}, {"visible", true}, {"objects", objects}}});
  // dump would put each cell on a line of its own, so the layer holds a placeholder string and the
  // grid is formatted by hand and put in afterwards.
  std::string text = j.dump(1);
  // One line per row of tiles, top row first, as the editor shows them.
  std::ostringstream rows;
  rows << "[\n";
  for (int row = 0; row < h; ++row) {
    rows << "    ";
    const int r = h - 1 - row;
    for (int c = 0; c < w; ++c) {
      const std::string& name = map.layer.Name(c, r);
      uint32_t gid = gidOf(name);
      // A turn beyond the one the name carries goes into the editor's rotation flags.
      const int extra = (((map.layer.Turn(c, r) - MazeRules::QuarterTurnsOf(name)) % 4) + 4) % 4;
      // Indexed by the extra quarter turns, this is the inverse of TurnOfFlags. Labyrinth_Wall_180
      // stored with turn 1 has an extra of 1 - 2 = -1, wrapped to 3; on reading, (2 + 3) % 4 gives
      // 1 again.
      const uint32_t flags[] = {0, kFlipD | kFlipV, kFlipH | kFlipV, kFlipD | kFlipH};
      // An empty cell must stay exactly 0, so it gets no flags whatever its turn.
      if (gid) gid |= flags[extra];
      // JSON allows no comma after the last element, so the last cell of the last row goes
      // without.
      rows << gid << (row == h - 1 && c == w - 1 ? "" : ",");
    }
    rows << "\n";
  }
  rows << "   ]";
  // The quotes are part of the mark, so the whole string value gives way to a bare array.
  const std::string mark = "\"@DATA@\"";
  text.replace(text.find(mark), mark.size(), rows.str());
  return text + "\n";
}

}  // namespace Labyrinth::Scripts
