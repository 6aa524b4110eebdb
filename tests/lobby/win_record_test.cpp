// The one rule that records a level's win: the hall model counts a game's first win in a stage once,
// whatever way the player leaves the level and whenever the stage was opened.
#include "scenario/lobby_fixture.h"

#include "lobby/Model/HallModel.h"

namespace lobby_test {
namespace {

using Core::GameResult;

class WinRecording;

struct WinCase {
  std::string name;
  std::vector<std::string> wonInStageOne;        // seeded progress: stage 1 open with these games won
  std::function<void(WinRecording&)> play;
  int stage;                                     // the stage whose progress is checked
  std::vector<std::string> finished;             // its won games afterwards
  std::vector<nlohmann::json> levelFinish;       // every "level_finish" sent
  int passedLevels;                              // "PassedLevelCount" afterwards
};

class WinRecording : public LobbyFixture, public ::testing::WithParamInterface<WinCase> {
 protected:
  void Seed(engine::SettingsStore& s) override {
    LobbyFixture::Seed(s);
    if (!GetParam().wonInStageOne.empty()) SeedProgress(s, {GetParam().wonInStageOne});
  }

 public:
  using LobbyFixture::Advance;
  using LobbyFixture::EnterLevel;
  using LobbyFixture::WinAndReturn;
  using LobbyFixture::Stop;
  static Hall::Scripts::Mgr::UIMgr& UiRef() { return Ui(); }
  int OnGameWins() const {
    return static_cast<int>(std::count_if(stamps.begin(), stamps.end(), [](const Stamp& s) { return s.event == "OnGameWin"; }));
  }
};

TEST_P(WinRecording, CountsTheFirstWinOfAGameInAStageOnce) {
  const WinCase& c = GetParam();
  RecordLobbyEvents();
  c.play(*this);
  EXPECT_EQ(store().GetInt("PassedLevelCount", 0), c.passedLevels);
  EXPECT_EQ(TrackEvents("level_finish"), c.levelFinish);
  EXPECT_EQ(UserProps("user_complete").size(), static_cast<size_t>(c.passedLevels));
  EXPECT_EQ(OnGameWins(), c.passedLevels);
  const auto progress = nlohmann::json::parse(store().GetString("AllStageProgressData", "[]"));
  std::vector<std::string> finished;
  for (const auto& p : progress)
    if (p["StageID"] == c.stage) finished = p["finishedGame"].get<std::vector<std::string>>();
  EXPECT_EQ(finished, c.finished);
  EXPECT_EQ(Hall::Scripts::Model::HallModel::Ins->HasWon(c.stage, c.finished.empty() ? "" : c.finished.back()),
            !c.finished.empty());
}

nlohmann::json Index(const std::string& game, int index) { return {{"game", game}, {"index", index}}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, WinRecording,
    ::testing::Values(
        WinCase{"FirstWin", {},
                [](WinRecording& t) {
                  t.EnterLevel(1, "ShiGuan");
                  t.Stop(GameResult::Win);
                  t.Advance(0.6);
                },
                1, {"ShiGuan"}, {Index("ShiGuan", 1)}, 1},
        WinCase{"SecondWinOfTheSameGame", {},
                [](WinRecording& t) {
                  t.EnterLevel(1, "ShiGuan");
                  t.WinAndReturn();
                  t.EnterLevel(1, "ShiGuan");
                  t.WinAndReturn();
                },
                1, {"ShiGuan"}, {Index("ShiGuan", 1)}, 1},
        WinCase{"LeftWithinThePanelDelay", {},
                [](WinRecording& t) {
                  t.EnterLevel(1, "FanPai");
                  t.Stop(GameResult::Win);
                  t.Advance(0.2);
                  t.UiRef().btnPanel->OnBtnReturnClick();
                  t.Advance(1.0);
                },
                1, {"FanPai"}, {Index("FanPai", 1)}, 1},
        // Stage 2 opens on the return from stage 1's last game; its ShiGuan, won in stage 1 before,
        // is a first win there.
        WinCase{"OnAStageOpenedMeanwhile", {"ShiGuan"},
                [](WinRecording& t) {
                  t.EnterLevel(1, "FanPai");
                  t.WinAndReturn();
                  t.Advance(5.0);  // the lobby opens stage 2 by itself
                  t.EnterLevel(2, "ShiGuan");
                  t.Stop(GameResult::Win);
                  t.Advance(0.6);
                },
                2, {"ShiGuan"}, {Index("FanPai", 1), Index("ShiGuan", 2)}, 2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lobby_test
