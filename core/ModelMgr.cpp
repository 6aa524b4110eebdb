// Creating and initialising the player-record models.
#include "core/ModelMgr.h"

#include "core/UserModel.h"
#include "lobby/Model/GameModel.h"
#include "lobby/Model/HallModel.h"

namespace Core {

void ModelMgr::OnInit() {
  allModels.push_back(std::make_unique<UserModel>());
  allModels.push_back(std::make_unique<Hall::Scripts::Model::HallModel>());
  allModels.push_back(std::make_unique<Hall::Scripts::Model::GameModel>());
  for (auto& model : allModels) model->OnInit();
}

}  // namespace Core
