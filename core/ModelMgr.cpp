// Creating and initialising the player-record models.
#include "core/ModelMgr.h"

#include "core/UserModel.h"

namespace Core {

namespace {
// Shared by all managers, so a new ModelMgr builds the same set again.
std::vector<ModelMgr::ModelFactory>& Factories() {
  static std::vector<ModelMgr::ModelFactory> factories;
  return factories;
}
}  // namespace

void ModelMgr::SetModelFactories(std::vector<ModelFactory> factories) { Factories() = std::move(factories); }

void ModelMgr::OnInit() {
  allModels.push_back(std::make_unique<UserModel>());
  for (const ModelFactory& make : Factories()) allModels.push_back(make());
  // A separate pass, so every model exists before the first OnInit runs.
  for (auto& model : allModels) model->OnInit();
}

}  // namespace Core
