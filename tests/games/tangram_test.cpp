// The tangram board's pure pieces: the nearest-pair correction and the board file reader.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "games/tangram/Snap.h"
#include "games/tangram/TangramBoard.h"

namespace TangramDemo::Scripts {
namespace {

using engine::Vec3;

// One row of the table: the two point sets, the distance the nearest pair must have, and the
// vector that moves the own point onto the other one. The offset is other minus own, so own
// {100,0,0} and other {100,1,0} give {0,1,0}.
struct SnapCase {
  const char* name;
  std::vector<Vec3> own, others;
  float best;
  Vec3 offset;
};

TEST(TangramSnap, NearestPairTable) {
  // With either side empty no pair exists, and the result keeps this largest float as its distance
  // with a zero offset. A caller can so tell "nothing to meet" from "already touching", which has
  // distance 0 and the same offset.
  const float kMax = std::numeric_limits<float>::max();
  const SnapCase cases[] = {
      {"no points at all", {}, {}, kMax, {0, 0, 0}},
      {"a single card: nothing to meet", {{1, 2, 0}, {3, 4, 0}}, {}, kMax, {0, 0, 0}},
      {"touching at a marker: no move", {{10, 10, 0}, {50, 0, 0}}, {{10, 10, 0}, {90, 90, 0}}, 0, {0, 0, 0}},
      {"far away: the whole distance", {{0, 0, 0}}, {{3000, 4000, 0}}, 5000, {3000, 4000, 0}},
      {"the closer of two", {{0, 0, 0}}, {{30, 40, 0}, {6, 8, 0}}, 10, {6, 8, 0}},
      // Both pairs are 5 apart: the first own point's pair is kept.
      {"ties keep the earlier pair", {{0, 0, 0}, {100, 0, 0}}, {{3, 4, 0}, {100, 5, 0}}, 5, {3, 4, 0}},
      {"an own point later in the list can win", {{0, 0, 0}, {100, 0, 0}}, {{100, 1, 0}}, 1, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SnapResult r = NearestPair(c.own, c.others);
    EXPECT_FLOAT_EQ(r.best, c.best);
    // The offset is compared exactly, which works because the coordinates are small whole numbers
    // whose differences a float holds without rounding.
    EXPECT_EQ(r.offset, c.offset);
  }
}

TEST(TangramBoardFile, RefusesMalformedBoardsWithAReason) {
  const char* good = R"({"name":"A","picture":"Sprite/Puzzle/Puzzle_Style0_0","size":[10,10],"position":[0,0],"markers":[[1,1]]})";
  // The same card text twice in one list, so the only thing to refuse is the repeated card.
  const std::string twice = std::string(R"({"cards":[)") + good + "," + good + "]}";
  // Each board breaks a rule of its own, and the reason is a fragment that must occur in the error
  // text. Rewording a message in the reader means changing its fragment here.
  const struct {
    std::string json;
    const char* reason;
  } cases[] = {
      {"[]", "根节点"},
      {"{}", "cards"},
      {R"({"cards":[]})", "cards"},
      {R"({"cards":[1]})", "对象"},
      {twice, "重复"},
      {R"({"cards":[{"name":"A","picture":"p","size":[0,10],"position":[0,0],"markers":[]}]})", "size"},
      {R"({"cards":[{"name":"A","picture":"p","size":[10,10],"position":[0],"markers":[]}]})", "position"},
      {R"({"cards":[{"name":"A","picture":"p","size":[10,10],"position":[0,0],"markers":[[1,"x"]]}]})", "marker"},
      {R"({"cards":[{"name":"A/B","picture":"p","size":[10,10],"position":[0,0],"markers":[]}]})", "name"},
      {R"({"referenceResolution":[0,1920],"cards":[{"name":"A","picture":"p","size":[10,10],"position":[0,0],"markers":[]}]})",
       "referenceResolution"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    auto board = ReadBoard(nlohmann::json::parse(c.json), error);
    EXPECT_FALSE(board.has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The card used twice above is accepted when it stands alone, so its refusal there came from the
  // repetition and not from the card itself.
  std::string error;
  auto board = ReadBoard(nlohmann::json::parse(std::string(R"({"cards":[)") + good + "]}"), error);
  ASSERT_TRUE(board.has_value()) << error;
  EXPECT_EQ(board->pieces.at(0).markers.size(), 1u);
}

TEST(TangramBoardFile, ShippedBoardHasTheSevenPiecesWithMarkersOnTheirPictures) {
  std::ifstream in(std::string(MINDLOFT_SOURCE_DIR) + "/assets/Prefabs/TangramBoard.json");
  ASSERT_TRUE(in) << "the board file ships with the game";
  std::string error;
  auto board = ReadBoard(nlohmann::json::parse(in), error);
  ASSERT_TRUE(board.has_value()) << error;
  ASSERT_EQ(board->pieces.size(), 7u);
  for (const auto& p : board->pieces) {
    SCOPED_TRACE(p.name);
    EXPECT_GE(p.markers.size(), 3u);
    // Markers are measured from the middle of the piece, so each coordinate may reach half the
    // size in either direction: a piece 100 wide takes x from -50 to 50.
    for (auto m : p.markers) {
      EXPECT_LE(std::abs(m.x), p.size.x / 2);
      EXPECT_LE(std::abs(m.y), p.size.y / 2);
    }
  }
}

}  // namespace
}  // namespace TangramDemo::Scripts
