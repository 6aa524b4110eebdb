// The stored stage progress ("AllStageProgressData") as any text: the lobby's model must start on it,
// build its list, record a win and open a stage without failing.
#include <cstdint>
#include <string>

#include "core/ModelMgr.h"
#include "lobby/Model/HallModel.h"
#include "tests/fuzz/fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Hall::Scripts::Model::HallModel;
  fuzzing::Env& env = fuzzing::Env::Get();
  env.store().DeleteAll();
  env.store().SetString(HallModel::kProgressKey, std::string(reinterpret_cast<const char*>(data), size));
  env.Relaunch();
  Core::ZefGL::ModelMgr().OnInit();
  HallModel& hall = *HallModel::Ins;
  const auto progress = hall.GetAllStageProgress();
  hall.BuildListItems();
  if (!progress.empty()) {
    const int last = progress.back().StageID;
    hall.UpdateStageProgress(last, "ShiGuan");
    if (last + 1 < hall.StageCount()) hall.UnlockStage(last + 1);
    hall.BuildListItems();
  }
  return 0;
}
