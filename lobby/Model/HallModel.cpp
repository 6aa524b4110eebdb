// Stage content from the built-in table, stage progress in the stored settings, and the rules on both.
#include "lobby/Model/HallModel.h"

#include <algorithm>

#include "core/ConfigCheck.h"
#include "core/Events.h"
#include "core/ResMgr.h"
#include "core/UserModel.h"
#include "core/ZefGL.h"
#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/store.h"

namespace Hall::Scripts::Model {

// Loads the content table and the saved progress on first use and keeps both in memory, so the
// later rules and record builders work on the same two copies. A win passes through RecordWin,
// which filters repeats, updates the progress, stores it and then notifies listeners; opening a
// stage changes and stores the same list. The item builders combine content with progress into
// fresh records, which are snapshots: later changes to the progress do not reach them by
// themselves.
HallModel* HallModel::Ins = nullptr;

namespace {

std::vector<StageProgressParamData> FreshProgress() { return {StageProgressParamData{1, false, {}}}; }

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

HallModel::~HallModel() {
  if (Ins == this) Ins = nullptr;
}

void HallModel::OnInit() {
  BaseModel::OnInit();
  Ins = this;
}

bool HallModel::HasWon(int stageID, const std::string& sceneName) {
  for (const StageProgressParamData& p : GetAllStageProgress())
    if (p.StageID == stageID) return Contains(p.finishedGame, sceneName);
  return false;
}

// The HasWon test must come first, because UpdateStageProgress appends without looking for
// duplicates. The progress is stored before the event is raised, so a listener that asks this
// model already sees the win.
bool HallModel::RecordWin(int stageID, const std::string& sceneName) {
  if (HasWon(stageID, sceneName)) return false;
  if (auto* user = Core::UserModel::Ins) {
    user->SetPassedLevelCount(Core::UserModel::Raised(user->PassedLevelCount()));
    Core::ZefGL::AdsMgr().SetThinkUser({{"user_complete", user->PassedLevelCount()}});
  }
  UpdateStageProgress(stageID, sceneName);
  Core::ZefGL::UI().Notify(Core::EHall::OnGameWin, Core::Payload::Of(stageID, sceneName));
  // Worked out from the content, so a win whose card was never tapped in this run (or was recycled
  // meanwhile) reports the right level.
  Core::ZefGL::AdsMgr().SetTrackEvent("level_finish",
                                      {{"game", sceneName}, {"index", LevelIndexOf(stageID, sceneName)}});
  return true;
}

const std::map<int, StageContentParamData>& HallModel::GetAllStageContent() {
  // The cache is filled only after a successful read. A table that cannot be parsed throws and
  // leaves it empty, so the next call tries again.
  if (!allStageContentData) {
    const auto asset = Core::ZefGL::ResMgr().Load<Core::TextAsset>(kContentPath);
    std::string error;
    const std::optional<nlohmann::json> table = engine::ReadJson(asset->text, &error);
    if (!table) throw std::runtime_error(std::string("关卡内容表无法读取,Path=") + kContentPath + ": " + error);
    allStageContentData = Core::ToRecordMap<StageContentParamData>(*table);
  }
  return *allStageContentData;
}

std::vector<StageProgressParamData>& HallModel::GetAllStageProgress() {
  if (allStageProgressData) return *allStageProgressData;
  engine::SettingsStore& store = engine::SettingsStore::Current();
  const std::string text = store.GetString(kProgressKey, "");
  if (text.empty()) {
    // Fresh install: nothing is stored until the first change.
    allStageProgressData = FreshProgress();
    return *allStageProgressData;
  }
  // The text is read against the content table, so the first call here may also load that table
  // and throw if it is unreadable.
  StageProgressReading read = ReadStageProgress(text, GetAllStageContent());
  // Set before the problems are handled, because Store serialises this member and not the local
  // result.
  allStageProgressData = std::move(read.list);
  if (read.problems.empty()) return *allStageProgressData;
  // Damaged or foreign progress must not lock the player out: keep the original aside and go on
  // with what fits the content.
  store.SetString(kUnreadableProgressKey, text);
  std::string why;
  // The log names at most three problems: five of them give "a; b; c; ...".
  for (size_t i = 0; i < read.problems.size() && i < 3; ++i) why += (i ? "; " : "") + read.problems[i];
  if (read.problems.size() > 3) why += "; ...";
  why = engine::Log::Escape(why, 400);
  if (read.unreadable) {
    engine::Log::Error(std::string("关卡进度数据无法读取,已备份到") + kUnreadableProgressKey + ",从第一阶段重新开始: " + why);
    // With the key gone, the next start takes the empty-text path above unless a change has been
    // stored by then.
    store.DeleteKey(kProgressKey);
  } else {
    engine::Log::Error(std::string("关卡进度数据不符合关卡内容,已备份到") + kUnreadableProgressKey + ",保留有效部分: " + why);
    Store();
  }
  return *allStageProgressData;
}

void HallModel::Store() {
  engine::SettingsStore::Current().SetString(kProgressKey, SerializeStageProgress(*allStageProgressData));
}

void HallModel::UpdateStageProgress(int stageID, const std::string& sceneName) {
  auto& list = GetAllStageProgress();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.StageID == stageID; });
  // A win in a stage that has no entry yet adds one at the end, so that stage then counts as open.
  if (it == list.end())
    list.push_back(StageProgressParamData{stageID, false, {sceneName}});
  else
    it->finishedGame.push_back(sceneName);
  Store();
}

void HallModel::UnlockStage(int stageID) {
  auto& list = GetAllStageProgress();
  if (std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.StageID == stageID; })) return;
  Core::ZefGL::AdsMgr().SetThinkUser({{"user_unlock", stageID}});
  // The last entry is the stage opened most recently, so it is the one marked as having opened its
  // successor. This must happen before the push, or the new stage would be marked instead.
  if (!list.empty()) list.back().isFinish = true;
  list.push_back(StageProgressParamData{stageID, false, {}});
  Store();
}

int HallModel::StageCount() { return static_cast<int>(GetAllStageContent().size()); }

// Counts the stages up to and including stageID that hold the game. If a game is in stages 1, 3
// and 4, stage 3 gives 2 and stage 4 gives 3. A game in none of them gives 0.
int HallModel::LevelIndexOf(int stageID, const std::string& sceneName) {
  int level = 0;
  for (const auto& [id, content] : GetAllStageContent())
    if (content.StageID <= stageID && Contains(content.AllTrain, sceneName)) ++level;
  return level;
}

// The ratio can pass 1, since TaskCount may be below the number of games: 4 wins with a TaskCount
// of 3 give about 1.33. A TaskCount of 0 or less gives 0, which avoids the division.
float HallModel::StageProgress(const MyListItemModel& item) {
  if (item.TaskCount <= 0) return 0.f;
  return static_cast<float>(item.finishCase.WonCount()) / static_cast<float>(item.TaskCount);
}

bool HallModel::CanOfferUnlock(const MyListItemModel& item) {
  // The last stage is never opened: with 10 stages, stage 8 may open 9, but stage 9 fails the test
  // because 9 + 1 equals the count.
  return item.isUnlock && !item.isFinish && StageProgress(item) >= 1.f && item.StageID + 1 != StageCount();
}

bool HallModel::ShouldAutoUnlock(const MyListItemModel& item) {
  // Stricter than CanOfferUnlock when TaskCount is below the number of games: with 5 games and a
  // TaskCount of 3, three wins allow the offer, but only five open the next stage by themselves.
  return item.isUnlock && !item.isFinish && item.finishCase.AllWon() && item.StageID + 1 != StageCount();
}

std::shared_ptr<MyListItemModel> HallModel::MakeOpenItem(const StageProgressParamData& progress) {
  // Throws std::out_of_range when the content has no such stage.
  const StageContentParamData& content = GetAllStageContent().at(progress.StageID);
  auto item = std::make_shared<MyListItemModel>();
  item->StageID = progress.StageID;
  // Walks the content's games, not the saved wins, so the entries keep the AllTrain order and a
  // saved name the stage does not hold is left out.
  for (const std::string& name : content.AllTrain) item->finishCase.Set(name, Contains(progress.finishedGame, name));
  item->isFinish = progress.isFinish;
  item->TaskCount = content.TaskCount;
  item->TrainCount = static_cast<int32_t>(content.AllTrain.size());
  item->isUnlock = true;
  return item;
}

// isUnlock and isFinish keep their false defaults, which is what makes the record a locked one.
std::shared_ptr<MyListItemModel> HallModel::MakeLockedItem(int stageID) {
  const StageContentParamData& content = GetAllStageContent().at(stageID);
  auto item = std::make_shared<MyListItemModel>();
  item->StageID = stageID;
  for (const std::string& name : content.AllTrain) item->finishCase.Set(name, false);
  item->TaskCount = content.TaskCount;
  item->TrainCount = static_cast<int32_t>(content.AllTrain.size());
  return item;
}

std::vector<std::shared_ptr<MyListItemModel>> HallModel::BuildListItems() {
  std::vector<std::shared_ptr<MyListItemModel>> items;
  const auto& progress = GetAllStageProgress();
  for (const auto& p : progress) items.push_back(MakeOpenItem(p));
  // The locked stage's number comes from the number of open ones, so stages must be open from 1
  // without gaps: with 1 to 3 open, the fourth record is stage 4. That stage must exist in the
  // content, or MakeLockedItem throws.
  items.push_back(MakeLockedItem(static_cast<int>(progress.size()) + 1));
  return items;
}

}  // namespace Hall::Scripts::Model
