/*
 * Gives the framework factories for the hall and game models, and registers the stage content
 * check under its table's name.
 */
#include "lobby/Install.h"

#include <memory>

#include "core/ConfigCheck.h"
#include "core/ModelMgr.h"
#include "lobby/Model/GameModel.h"
#include "lobby/Model/HallModel.h"
#include "lobby/Model/StageContentParamData.h"

namespace Hall::Scripts {

void Install() {
  // Each factory call makes a new model and hands its ownership over.
  Core::ModelMgr::SetModelFactories({
      [] { return std::make_unique<Model::HallModel>(); },
      [] { return std::make_unique<Model::GameModel>(); },
  });
  Core::RegisterTableCheck(Model::kStageContentTableName, &Model::CheckStageContent);
}

}  // namespace Hall::Scripts
