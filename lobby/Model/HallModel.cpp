// Stage content from the built-in table, stage progress in the stored settings, and the rules on both.
#include "lobby/Model/HallModel.h"

#include <algorithm>

#include "core/ConfigCheck.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/log.h"
#include "engine/store.h"

namespace Hall::Scripts::Model {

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

const std::map<int, StageContentParamData>& HallModel::GetAllStageContent() {
  if (!allStageContentData) {
    const auto asset = Core::ZefGL::ResMgr().Load<Core::TextAsset>(kContentPath);
    allStageContentData = Core::ToRecordMap<StageContentParamData>(nlohmann::json::parse(asset->text));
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
  try {
    std::vector<StageProgressParamData> list = DeserializeStageProgress(text);
    // An empty list has no open stage: the lobby could neither show nor unlock anything.
    if (list.empty()) throw std::runtime_error("the list holds no stage");
    allStageProgressData = std::move(list);
  } catch (const std::exception& e) {
    // A damaged record must not lock the player out for good: keep it aside and start over.
    engine::Log::Error(std::string("关卡进度数据无法读取,已备份到") + kUnreadableProgressKey + ",从第一阶段重新开始: " +
                       e.what());
    store.SetString(kUnreadableProgressKey, text);
    store.DeleteKey(kProgressKey);
    allStageProgressData = FreshProgress();
  }
  return *allStageProgressData;
}

void HallModel::Store() {
  engine::SettingsStore::Current().SetString(kProgressKey, SerializeStageProgress(*allStageProgressData));
}

void HallModel::UpdateStageProgress(int stageID, const std::string& sceneName) {
  auto& list = GetAllStageProgress();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.StageID == stageID; });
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
  if (!list.empty()) list.back().isFinish = true;
  list.push_back(StageProgressParamData{stageID, false, {}});
  Store();
}

int HallModel::StageCount() { return static_cast<int>(GetAllStageContent().size()); }

int HallModel::LevelIndexOf(int stageID, const std::string& sceneName) {
  int level = 0;
  for (const auto& [id, content] : GetAllStageContent())
    if (content.StageID <= stageID && Contains(content.AllTrain, sceneName)) ++level;
  return level;
}

float HallModel::StageProgress(const MyListItemModel& item) {
  if (item.TaskCount <= 0) return 0.f;
  return static_cast<float>(item.finishCase.WonCount()) / static_cast<float>(item.TaskCount);
}

bool HallModel::CanOfferUnlock(const MyListItemModel& item) {
  return item.isUnlock && !item.isFinish && StageProgress(item) >= 1.f && item.StageID + 1 != StageCount();
}

bool HallModel::ShouldAutoUnlock(const MyListItemModel& item) {
  return item.isUnlock && !item.isFinish && item.finishCase.AllWon() && item.StageID + 1 != StageCount();
}

std::shared_ptr<MyListItemModel> HallModel::MakeOpenItem(const StageProgressParamData& progress) {
  const StageContentParamData& content = GetAllStageContent().at(progress.StageID);
  auto item = std::make_shared<MyListItemModel>();
  item->StageID = progress.StageID;
  for (const std::string& name : content.AllTrain) item->finishCase.Set(name, Contains(progress.finishedGame, name));
  item->isFinish = progress.isFinish;
  item->TaskCount = content.TaskCount;
  item->TrainCount = static_cast<int32_t>(content.AllTrain.size());
  item->isUnlock = true;
  return item;
}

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
  items.push_back(MakeLockedItem(static_cast<int>(progress.size()) + 1));
  return items;
}

}  // namespace Hall::Scripts::Model
