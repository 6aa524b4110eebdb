// The jigsaw's plain rules: the black count on fixture images, the threshold and verdict, the turns,
// the nearest marker pair, the pieces' geometry, and the layout files.
#include <gtest/gtest.h>

#include <limits>

#include "games/jigsaw/PuzzleLayout.h"
#include "games/jigsaw/PuzzleRules.h"
#include "games/jigsaw/TangramPieces.h"

using namespace PuzzleGame::Scripts;
using engine::Vec2;
using engine::Vec3;

namespace {

// An image of w x h white pixels with the listed pixel indexes (row order) set to `rgb`.
std::vector<uint8_t> Image(int w, int h, const std::vector<int>& marked, std::array<uint8_t, 3> rgb = {0, 0, 0}) {
  // Three bytes per pixel, all 255. The cast comes first so that the whole product is computed as
  // size_t.
  std::vector<uint8_t> img(static_cast<size_t>(w) * h * 3, 255);
  for (int i : marked)
    for (int c = 0; c < 3; ++c) img[i * 3 + c] = rgb[c];
  return img;
}

}  // namespace

// Pixel indexes run through the rows without a break, and the even ones are sampled. Of 0, 1, 2, 5
// and 6, the indexes 0, 2 and 6 count, which gives 3. In the 3 x 3 image the second row starts at
// index 3, so there only its middle pixel, index 4, is sampled.
TEST(JigsawCountTest, CountsOpaqueBlackAmongEverySecondPixelInRowOrder) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<int> black;
    int expected;
  };
  const Case cases[] = {
      {"nothing black", 4, 2, {}, 0},
      {"even indexes only", 4, 2, {0, 1, 2, 5, 6}, 3},
      {"all black", 4, 2, {0, 1, 2, 3, 4, 5, 6, 7}, 4},
      // With an odd width the sampled columns alternate from row to row.
      {"odd width", 3, 3, {0, 1, 2, 3, 4, 5}, 3},
      {"single pixel", 1, 1, {0}, 1},
  };
  for (const Case& c : cases) {
    auto img = Image(c.w, c.h, c.black);
    EXPECT_EQ(Rules::CountBlackPixels(img.data(), c.w, c.h), c.expected) << c.what;
  }
}

// One channel at 1 is enough to keep a pixel out of the count, so nearly black edges don't add to
// it.
TEST(JigsawCountTest, OnlyExactBlackCounts) {
  for (std::array<uint8_t, 3> rgb : {std::array<uint8_t, 3>{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}) {
    auto img = Image(2, 1, {0}, rgb);
    EXPECT_EQ(Rules::CountBlackPixels(img.data(), 2, 1), 0);
  }
  auto big = Image(512, 512, {});
  // Blackens just the sampled pixels. All 131072 of them count although half the image is white,
  // so the result is a number of samples, not of all black pixels.
  for (int i = 0; i < 512 * 512; i += 2) big[i * 3] = big[i * 3 + 1] = big[i * 3 + 2] = 0;
  EXPECT_EQ(Rules::CountBlackPixels(big.data(), 512, 512), 512 * 512 / 2);
  // Without an image the count is 0 and no pixel is read.
  EXPECT_EQ(Rules::CountBlackPixels(nullptr, 4, 4), 0);
}

// The height is 512 times the whole part of height over width. 1920 / 1080 gives 1 and so 512,
// 2160 / 1080 gives 2 and so 1024, and 2159 falls just short of 2. A result of 0 is raised to one
// band, and a zero width must not be divided by.
TEST(JigsawCountTest, TheImageIs512WideAndAsTallAsTheScreensWholeRatio) {
  EXPECT_EQ(Rules::CountImageHeight(1080, 1920), 512);   // 16:9
  EXPECT_EQ(Rules::CountImageHeight(1080, 2160), 1024);  // 2:1
  EXPECT_EQ(Rules::CountImageHeight(1080, 2159), 512);   // truncated before multiplying
  // Wider than tall: the ratio truncates to 0, the image keeps one band instead of no rows.
  EXPECT_EQ(Rules::CountImageHeight(1920, 1080), 512);
  EXPECT_EQ(Rules::CountImageHeight(0, 0), 512);
}

TEST(JigsawCountTest, TheFirstCountWithBlackFixesTheThreshold) {
  EXPECT_FLOAT_EQ(Rules::ThresholdFor(2000), 30);
  float threshold = 0;
  // The threshold is passed by reference. While it is 0, a count with black sets it, here to 30
  // for 2000 pixels; later counts only compare with it.
  EXPECT_FALSE(Rules::JudgeCount(threshold, 2000, false));
  EXPECT_FLOAT_EQ(threshold, 30);
  EXPECT_FALSE(Rules::JudgeCount(threshold, 31, true));
  // The limit itself still wins: 30 passes where 31 didn't.
  EXPECT_TRUE(Rules::JudgeCount(threshold, 30, true));
  EXPECT_TRUE(Rules::JudgeCount(threshold, 0, true));
  EXPECT_FLOAT_EQ(threshold, 30);  // set once
}

TEST(JigsawCountTest, AnEmptyPictureBeforeAnyPlacementIsNoWin) {
  float threshold = 0;
  // The last argument tells whether a piece has been placed. Without one, a count of 0 is no win,
  // and it leaves the threshold at 0 so that a later count with black can still set it.
  EXPECT_FALSE(Rules::JudgeCount(threshold, 0, false));
  EXPECT_FLOAT_EQ(threshold, 0);
  // Once something lies on the board a count without black is a cover.
  EXPECT_TRUE(Rules::JudgeCount(threshold, 0, true));
}

TEST(JigsawTurnTest, EightTapsComeFullCircleAndTurnsCompareModulo360) {
  float z = 135;
  // A turn takes off 45 and doesn't wrap, so eight of them lead from 135 to -225. That is why
  // angles are compared with SameTurn and not by value.
  for (int i = 0; i < 8; ++i) z = Rules::TurnedOnce(z);
  EXPECT_FLOAT_EQ(z, 135 - 360);
  EXPECT_TRUE(Rules::SameTurn(z, 135));
  EXPECT_TRUE(Rules::SameTurn(-45, 315));
  // A small tolerance applies across the wrap too: 359.8 is only 0.2 degrees from a full circle.
  EXPECT_TRUE(Rules::SameTurn(359.8f, 0));
  EXPECT_FALSE(Rules::SameTurn(45, 0));
  // The difference is what counts: 225 less -90 is 315, which is seven steps of 45.
  EXPECT_TRUE(Rules::WholeTurns(225, -90));
  EXPECT_FALSE(Rules::WholeTurns(30, 0));
}

TEST(JigsawSnapTest, TheNearestPairWinsAndTiesKeepTheEarlierOne) {
  // With no markers on one side the distance stays at the largest float and the offset at zero, so
  // a caller that compares distances finds nothing near.
  auto none = Rules::FindNearestPair({}, {{1, 1, 0}});
  EXPECT_EQ(none.distance, std::numeric_limits<float>::max());
  EXPECT_EQ(none.offset, Vec3{});
  auto p = Rules::FindNearestPair({{0, 0, 0}, {10, 0, 0}}, {{13, 4, 0}, {-3, 4, 0}});
  EXPECT_FLOAT_EQ(p.distance, 5);
  EXPECT_EQ(p.own, 0);  // (0,0)->(-3,4) and (10,0)->(13,4) tie at 5: the first found stays
  EXPECT_EQ(p.other, 1);
  // The offset leads from the own marker to the other one, so adding it to the own piece's
  // position brings the two together.
  EXPECT_EQ(p.offset, (Vec3{-3, 4, 0}));
}

TEST(JigsawSnapTest, TheEditorLeavesItsGapOnBothAxes) {
  // Each of x and y is brought closer to zero by the gap, so 10 becomes 8 and -10 becomes -8. The
  // z value passes through unchanged.
  EXPECT_EQ(Rules::EditorGap({10, -10, 3}, 2), (Vec3{8, -8, 3}));
  EXPECT_EQ(Rules::EditorGap({0, 5, 0}, 2), (Vec3{2, 3, 0}));  // zero counts as not positive
}

TEST(JigsawPiecesTest, CornersCentresAndTheSolvedSquareAgreeWithThePictures) {
  // The size is that of the picture, 8 larger each way than the shape: the corners of piece 0 span
  // 400 by 200 and the picture is 408 by 208.
  EXPECT_EQ(PieceSize(0), (Vec2{408, 208}));
  EXPECT_EQ(PieceSize(6), (Vec2{308, 108}));
  auto c = PieceCorners(0);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], (Vec2{-200, 100}));
  EXPECT_EQ(c[2], (Vec2{0, -100}));
  Vec2 mid = PieceCentroid(0);
  EXPECT_NEAR(mid.x, 0, 1e-3);
  EXPECT_NEAR(mid.y, 100 - 200.f / 3, 1e-3);  // a third of the height down from the long side
  // The solved square: piece 2 (medium) has its picture's middle at (300, 300) of the square.
  EXPECT_EQ(PieceSquarePosition(2), (Vec2{100, -100}));
  // The second argument is the pivot, here the top left corner. From the picture's middle at (0,
  // 100), half of 408 to the left and half of 208 up gives (-204, 204).
  EXPECT_EQ(PieceSquarePosition(0, {0, 1}), (Vec2{-204, 204}));
  // The round ones: a disc's four outermost points, a half disc lying on its flat side.
  EXPECT_EQ(PieceSize(7), (Vec2{158, 158}));
  EXPECT_EQ(PieceCorners(7)[0], (Vec2{0, 75}));
  EXPECT_EQ(PieceCentroid(7), (Vec2{0, 0}));
  auto half = PieceCorners(8);
  ASSERT_EQ(half.size(), 3u);
  EXPECT_EQ(half[0], (Vec2{-100, -50}));
  EXPECT_EQ(half[1], (Vec2{0, 50}));
  // The centre of a half disc lies 4r / 3π above its flat side. With a radius of 100 that is about
  // 42.4, so y is about -7.6.
  EXPECT_NEAR(PieceCentroid(8).y, -50 + 400 / (3 * 3.14159265f), 1e-3);
}

namespace {

// Builds the smallest layout with a pair of slots that passes CheckLayout: matching names in the
// same order, slots 300 apart, markers on both, and fragments turned by two steps of 45. The
// check's cases each start from it and spoil something.
PuzzleLayout TwoSlots() {
  PuzzleLayout l;
  l.figure = "test";
  for (int i = 0; i < 2; ++i) {
    SlotLayout s;
    s.name = "P" + std::to_string(i);
    s.pos = {i * 300.f, 0};
    s.size = PieceSize(i);
    s.snaps = PieceCorners(i);
    l.top.push_back(s);
    FragmentLayout f;
    f.name = s.name;
    f.size = {s.size.x * 0.3f, s.size.y * 0.3f};
    f.turn = 90;
    l.bottom.push_back(f);
  }
  return l;
}

// Looks for part of a message in any of the errors, so a test doesn't depend on the full wording
// or on which error comes first.
bool AnyContains(const std::vector<std::string>& v, const std::string& part) {
  for (auto& s : v)
    if (s.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(JigsawLayoutTest, WritesAndReadsBackTheSameLayout) {
  PuzzleLayout l = TwoSlots();
  l.top[1].turn = 315;
  l.top[1].pivot = {0.25f, 0.75f};
  // Slot and fragment must have the same pivot, so both are changed; otherwise the check further
  // down would report a difference.
  l.bottom[1].pivot = {0.25f, 0.75f};
  auto back = ReadLayout(WriteLayout(l));
  ASSERT_TRUE(back);
  // The layouts are compared in their written form, which covers every value that reaches the
  // file.
  EXPECT_EQ(WriteLayout(*back), WriteLayout(l));
  EXPECT_TRUE(CheckLayout(l).empty());
  EXPECT_EQ(LayoutPath(7), "Prefabs/puzzle_level7");
}

TEST(JigsawLayoutTest, MalformedFilesAreRefusedWithTheirReasons) {
  struct Case {
    const char* what;
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {"not an object", "[]", "not an object"},
      {"no slots", R"({"bottom": []})", "\"top\""},
      {"slot without a name", R"({"top": [{"pos": [0, 0], "size": [1, 1]}], "bottom": []})", "missing \"name\""},
      {"position not a pair", R"({"top": [{"name": "a", "pos": [0], "size": [1, 1]}], "bottom": []})", "\"pos\""},
      {"turn not a number", R"({"top": [{"name": "a", "pos": [0, 0], "size": [1, 1], "turn": "x"}], "bottom": []})", "\"turn\""},
      {"fragment without size", R"({"top": [], "bottom": [{"name": "a"}]})", "missing \"size\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // Each text is valid JSON, so parsing succeeds and the refusal comes from ReadLayout, which
    // also fills the list of reasons.
    EXPECT_FALSE(ReadLayout(nlohmann::json::parse(c.json), &errors)) << c.what;
    EXPECT_TRUE(AnyContains(errors, c.reason)) << c.what;
  }
}

TEST(JigsawLayoutTest, TheCheckCatchesEveryBrokenRule) {
  struct Case {
    const char* what;
    std::function<void(PuzzleLayout&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"no slot", [](PuzzleLayout& l) { l.top.clear(), l.bottom.clear(); }, "no slot"},
      {"fewer fragments", [](PuzzleLayout& l) { l.bottom.pop_back(); }, "1 fragments for 2 slots"},
      {"a slot name twice", [](PuzzleLayout& l) { l.top[1].name = "P0"; }, "name used twice"},
      {"unpaired names", [](PuzzleLayout& l) { l.bottom[1].name = "Q"; }, "slot \"P1\" has no fragment"},
      {"swapped names", [](PuzzleLayout& l) { std::swap(l.bottom[0].name, l.bottom[1].name); }, "slot 0 is named"},
      {"slot off the 45° grid", [](PuzzleLayout& l) { l.top[0].turn = 30; }, "whole number of 45"},
      {"fragment off its slot's grid", [](PuzzleLayout& l) { l.bottom[1].turn = 100; }, "differ by no whole number"},
      {"pivot of another place", [](PuzzleLayout& l) { l.bottom[0].pivot = {0, 0}; }, "pivot differs"},
      {"zero size", [](PuzzleLayout& l) { l.top[0].size = {0, 10}; }, "must be positive"},
      {"no markers", [](PuzzleLayout& l) { l.top[1].snaps.clear(); }, "no snap markers"},
      {"slots on one place", [](PuzzleLayout& l) { l.top[1].pos = {10, 0}; }, "overlap in the solved figure"},
      {"guided with two slots", [](PuzzleLayout& l) { l.guide = true; }, "exactly one slot"},
      {"more slots than pictures",
       [](PuzzleLayout& l) {
         // Adds eight slots to the two there, one more than the nine pictures allow. New names and
         // places 200 apart keep the copies from sharing a name or a spot. The fragments stay at
         // two, so other errors may be reported as well.
         for (int i = 2; i < 10; ++i) {
           l.top.push_back(l.top[0]);
           l.top.back().name = "X" + std::to_string(i);
           l.top.back().pos = {0, 200.f * i};
         }
       },
       "only 9 piece pictures"},
  };
  for (const Case& c : cases) {
    // A new layout for each case, so that one case's damage can't cause the error expected in the
    // next.
    PuzzleLayout l = TwoSlots();
    c.spoil(l);
    auto errors = CheckLayout(l);
    EXPECT_TRUE(AnyContains(errors, c.reason)) << c.what << ": got " << (errors.empty() ? "nothing" : errors.front());
  }
}
