// Every guide's bubble, step by step, read from the driver's dump: the tail's tip sits over (or
// under) the centre of what the step is about, on the side of the bubble that faces it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/driver.h"
#include "app/game_app.h"

namespace {

struct Step {
  std::string text;    // what the bubble says at this step
  std::string target;  // the path of what the step is about
  std::string next;    // driver lines that move the guide on ("" after the last step checked)
};

struct Guide {
  const char* name;
  std::string scene;   // "" for the lobby
  std::string bubble;  // the bubble's path
  std::vector<Step> steps;
};

std::string Indexed(const std::string& pattern, int i) {
  std::string s = pattern;
  s.replace(s.find('#'), 1, std::to_string(i));
  return s;
}

// Stage 1's card, under stage 2's in the list.
const std::string kCard = "Main/HallPanel/StageList/Content/StageCard[1]";
const std::string kTubes = "Canvas/BattlePanel/ShiGuanView/topContent/ShiGuan";
const std::string kTapCover = "tap 540 1700";

std::vector<Guide> Guides() {
  return {
      {"lobby", "", "Main/GuidePanel/view#/bubble",
       {{"欢迎来到 Mindloft！\n每天几分钟，让大脑动起来", kCard, kTapCover},
        {"这是第一阶段，\n里面有几个有趣的小游戏", kCard, kTapCover},
        {"每赢下一个不同的小游戏，\n进度条就会前进", kCard + "/imgFinishProgressBG", kTapCover},
        {"进度条满了，\n就能用钥匙打开下一阶段", kCard + "/imgFinishProgressBG", kTapCover},
        {"这些就是本阶段的小游戏", kCard + "/body", kTapCover},
        {"点一点游戏卡片，\n马上开始挑战吧！", kCard + "/body", ""}}},
      {"ball sort", "ShiGuan", "Canvas/GuidePanel/Guide#/txtGuide",
       {{"点击试管，取出最上面的球", kTubes + "[0]", "tap_name " + kTubes + "[0]"},
        {"再点另一根试管，把球放进去", kTubes + "[2]", "tap_name " + kTubes + "[2]"},
        {"再取出一个同色的球", kTubes + "[0]", "tap_name " + kTubes + "[0]"},
        {"放到同色的球上面", kTubes + "[2]", ""}}},
      {"maze", "Labyrinth", "Canvas/GuidePanel/Guide#/txtGuide",
       {{"在屏幕上滑动，小家伙就会朝那边走", "Canvas/GuidePanel/Guide0", kTapCover},
        {"它会沿着通道一直走下去", "Canvas/GuidePanel/Guide1", kTapCover},
        {"走到路口会停下，再滑一次选方向", "Canvas/GuidePanel/Guide2", kTapCover},
        {"走到终点就过关啦", "Canvas/GuidePanel/Guide3", ""}}},
      // Steps 4 and 5 come by themselves: the bout starts, then the answering.
      {"memory cards", "FanPai", "Canvas/GuidePanel/GuideView#/TextImage",
       {{"欢迎来到翻牌记忆！考考你的记性吧", "Canvas/BattlePanel/CardsMgr", kTapCover},
        {"每回合开始时，卡牌会全部翻开，记住每张卡牌的图案", "Canvas/BattlePanel/CardsMgr", kTapCover},
        {"时间一到，卡牌就会全部翻过去", "Canvas/BattlePanel/CardsMgr", kTapCover},
        {"上方会出现目标图案，找出所有藏着它的卡牌", "Canvas/BattlePanel/HintView", kTapCover},
        {"开始记忆吧！", "Canvas/BattlePanel/CardsMgr", ""},
        {"点击藏着目标图案的卡牌", "Canvas/BattlePanel/CardsMgr", ""}}},
      // From the second step on the cards are lifted over the cover; the third rings the card to tap.
      {"find the emoji", "Emoji", "Canvas/GuidePanelObj/TextImage",
       {{"需要找到的表情会出现在这里", "Canvas/BattlePanel/TargetBar/TargetImageGrop/TargetSlot", kTapCover},
        {"从中找到我们的目标", "Canvas/GuidePanelObj/EmojiMgr", kTapCover},
        {"点击找出目标", "Canvas/GuidePanelObj/circle", ""}}},
      // The fragment is dragged from the bar onto its place on the board; the words said while it
      // is held are not read here (the driver's drag lets go within its step).
      {"jigsaw", "Puzzle", "Canvas/BattlePanel/GuideLayer/GuideObj/Bubble",
       {{"按住可以移动", "Canvas/BattlePanel/GuideLayer/P0", "drag 540 1600 540 760 0.6"},
        {"试着调整位置", "Canvas/BattlePanel/GuideLayer/Center/P0/Rotate", ""}}},
  };
}

using Box = std::array<float, 4>;  // screen x, y, w, h (y down)

struct Seen {
  std::optional<Box> bubble, tail, target;
  float tailTurn = 0;
  bool saysText = false;
};

Seen Look(const nlohmann::json& dump, const std::string& bubble, const Step& step) {
  Seen s;
  for (auto& o : dump) {
    if (o["visible"] != true) continue;
    const std::string path = o["path"];
    const Box rect = o["rect"].get<Box>();
    if (path == bubble) s.bubble = rect;
    if (path == bubble + "/tail") {
      s.tail = rect;
      s.tailTurn = o["turn"].get<float>();
    }
    if (path == step.target || o["uniquePath"] == step.target) s.target = rect;
    if (path.rfind(bubble + "/", 0) == 0 && o.contains("text") && o["text"] == step.text) s.saysText = true;
  }
  return s;
}

class GuideBubbleScenario : public ::testing::TestWithParam<size_t> {
 protected:
  GuideBubbleScenario() {
    dir_ = std::filesystem::temp_directory_path() /
           ("mindloft-bubble-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    std::filesystem::remove_all(dir_);
  }
  ~GuideBubbleScenario() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// The tail's tip in the picture: 6 below the top of its 120 x 100 when it points up.
constexpr float kTipX = 60, kTipFromEnd = 6;
constexpr float kNear = 6;  // how far off the target's centre the tip may be
// The bubble's body is drawn 12 inside the top of its rectangle and 28 inside the bottom.
constexpr float kBodyTop = 12, kBodyBottom = 28;

TEST_P(GuideBubbleScenario, EachStepsTailPointsAtItsTarget) {
  const Guide guide = Guides()[GetParam()];
  SCOPED_TRACE(guide.name);
  app::Options opt;
  opt.headless = true;
  opt.dataDir = dir_.string();
  opt.seed = 5;
  opt.scene = guide.scene;
  app::GameApp game(opt);
  game.Boot();
  app::Driver driver(game.world(), game.ui(), game.renderer());
  for (size_t i = 0; i < guide.steps.size(); ++i) {
    const Step& step = guide.steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + ": " + step.text);
    const std::string bubble = guide.bubble.find('#') == std::string::npos ? guide.bubble : Indexed(guide.bubble, static_cast<int>(i));
    // The step's bubble shows its words (a step may take a while to come: a bout's memorising).
    Seen s;
    for (int f = 0; f < 1200; ++f) {
      s = Look(driver.Dump(), bubble, step);
      if (s.bubble && s.saysText && s.tail && s.target) break;
      driver.RunLine("frames 1");
    }
    ASSERT_TRUE(s.bubble && s.saysText) << "the step's bubble never showed";
    ASSERT_TRUE(s.target) << "nothing visible at " << step.target;
    ASSERT_TRUE(s.tail) << "the bubble shows no tail";
    const Box& b = *s.bubble;
    const Box& t = *s.tail;
    const Box& g = *s.target;
    const float targetX = g[0] + g[2] / 2, targetY = g[1] + g[3] / 2;
    const bool above = targetY < b[1] + b[3] / 2;
    const bool turned = std::fabs(std::remainder(s.tailTurn - 180.f, 360.f)) < 1.f;
    const bool upright = std::fabs(std::remainder(s.tailTurn, 360.f)) < 1.f;
    EXPECT_NEAR(t[0] + kTipX, targetX, kNear);
    if (above) {
      EXPECT_TRUE(upright) << "turned " << s.tailTurn << " for a target above";
      EXPECT_LT(t[1] + kTipFromEnd, b[1] + kBodyTop) << "the tip does not stick out over the bubble";
    } else {
      EXPECT_TRUE(turned) << "turned " << s.tailTurn << " for a target below";
      EXPECT_GT(t[1] + t[3] - kTipFromEnd, b[1] + b[3] - kBodyBottom) << "the tip does not stick out under the bubble";
    }
    if (!step.next.empty()) {
      driver.RunLine(step.next);
      driver.RunLine("wait 0.3");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryGuide, GuideBubbleScenario, ::testing::Range<size_t>(0, 6),
                         [](const ::testing::TestParamInfo<size_t>& p) {
                           std::string n = Guides()[p.param].name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
