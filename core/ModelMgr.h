// Owner of the player-record models, created and initialised once at start-up.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/BaseModel.h"

namespace Core {

class ModelMgr {
 public:
  using ModelFactory = std::function<std::unique_ptr<BaseModel>()>;
  // The models of the layers above (the lobby's HallModel and GameModel), made after UserModel in the
  // order given. Installed once at start-up; kept across registry resets.
  static void SetModelFactories(std::vector<ModelFactory> factories);

  // Creates UserModel and then the installed models, then initialises them in that order.
  void OnInit();
  const std::vector<std::unique_ptr<BaseModel>>& models() const { return allModels; }

 private:
  std::vector<std::unique_ptr<BaseModel>> allModels;
};

}  // namespace Core
