// The prop count in the stored settings.
#include "lobby/Model/GameModel.h"

#include "engine/store.h"

namespace Hall::Scripts::Model {

GameModel* GameModel::Ins = nullptr;

GameModel::~GameModel() {
  if (Ins == this) Ins = nullptr;
}

void GameModel::OnInit() {
  BaseModel::OnInit();
  Ins = this;
}

int32_t GameModel::GetPropNum() {
  PropData = engine::SettingsStore::Current().GetInt(kPropNumKey, kDefaultPropNum);
  return PropData;
}

}  // namespace Hall::Scripts::Model
