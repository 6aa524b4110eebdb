// The stage content and the player's stage progress, with the unlocking rule and the level numbering.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BaseModel.h"
#include "lobby/Model/MyListItemModel.h"
#include "lobby/Model/StageContentParamData.h"
#include "lobby/Model/StageProgressParamData.h"

namespace Hall::Scripts::Model {

class HallModel : public Core::BaseModel {
 public:
  static HallModel* Ins;
  static constexpr const char* kProgressKey = "AllStageProgressData";
  // Where stored progress that cannot be read is kept, so that it is never lost.
  static constexpr const char* kUnreadableProgressKey = "AllStageProgressData_Unreadable";
  static constexpr const char* kContentPath = "GameConfig/StageContentConfig.json";

  ~HallModel() override;
  void OnInit() override;

  // Stage number -> content, read from the built-in table on first use and kept.
  const std::map<int, StageContentParamData>& GetAllStageContent();
  // The open stages in the order they were opened; the one in-memory copy, written through at once.
  std::vector<StageProgressParamData>& GetAllStageProgress();
  // Adds a game to a stage's won games and stores the list (no filtering: see RecordWin).
  void UpdateStageProgress(int stageID, const std::string& sceneName);
  // The one place a level's win is recorded. Only a game's first win in a stage counts: it raises the
  // passed-level count and reports "user_complete", stores the progress, raises EHall::OnGameWin and
  // sends "level_finish". A later win of the same game changes and sends nothing. True on a first win.
  bool RecordWin(int stageID, const std::string& sceneName);
  // Whether the game has been won in the stage.
  bool HasWon(int stageID, const std::string& sceneName);
  // Opens a stage (nothing when it is open already).
  void UnlockStage(int stageID);

  // ---- the rules every card and list uses
  // N: the number of stages of the content, the last one being the locked teaser.
  int StageCount();
  // The level of game `sceneName` that stage `stageID` plays: the stages up to this one holding the game.
  int LevelIndexOf(int stageID, const std::string& sceneName);
  // Games won over TaskCount, as a real number (1 or more: enough to unlock).
  static float StageProgress(const MyListItemModel& item);
  // The card may offer to open the next stage: open, not finished, progress at least 1, next not the teaser.
  bool CanOfferUnlock(const MyListItemModel& item);
  // The card opens the next stage by itself: open, not finished, every game won, next not the teaser.
  bool ShouldAutoUnlock(const MyListItemModel& item);

  // The records of the lobby list, stage 1 first: one per open stage and one locked record for the
  // stage after the last open one.
  std::vector<std::shared_ptr<MyListItemModel>> BuildListItems();
  std::shared_ptr<MyListItemModel> MakeOpenItem(const StageProgressParamData& progress);
  std::shared_ptr<MyListItemModel> MakeLockedItem(int stageID);

 private:
  void Store();

  std::optional<std::map<int, StageContentParamData>> allStageContentData;
  std::optional<std::vector<StageProgressParamData>> allStageProgressData;
};

}  // namespace Hall::Scripts::Model
