// The game card: entering a level and recording the first win of its game in its stage.
#include "lobby/Card/GameCard.h"

#include "core/AppConst.h"
#include "core/BasePanel.h"
#include "core/Events.h"
#include "core/SceneMgr.h"
#include "core/UserModel.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "lobby/Mgr/UIMgr.h"
#include "lobby/Model/HallModel.h"
#include "lobby/Panel/HallPanel.h"
#include "lobby/View/LobbyArt.h"

namespace Hall::Scripts {

using Core::ZefGL;

bool GameCard::IsPassed() const {
  auto* mark = objFinished.get();
  return mark && mark->activeSelf();
}

void GameCard::OnInit(int stage, const std::string& scene, bool isFinish) {
  sceneName = scene;
  stageID = stage;
  if (auto* img = imgBG.get()) img->SetSprite(Art::Sprite("Sprite/Hall/Hall_Busy_" + sceneName));
  if (auto* mark = objFinished.get()) mark->SetActive(isFinish);
  gameObject()->SetActive(true);
  if (auto* t = txtGameName.get()) t->SetText(Core::AppConst::GameCNName()[sceneName]);
  // A card is made for one binding and destroyed with it, so its button is bound once.
  if (!bound_) {
    bound_ = true;
    Core::ViewExtension::BindEvent(btnBody.get(), [this] { OnBtnBodyClick(); });
  }
  regs_.Clear();
  regs_.On(Core::Bus::UI, Core::EHall::UpdateStageGameCard, this, &GameCard::UpdateStageGameCard);
}

void GameCard::OnBtnBodyClick() {
  if (auto* ui = Mgr::UIMgr::Ins) ui->CloseAllPanel();
  curLevelIndex = Model::HallModel::Ins->LevelIndexOf(stageID, sceneName);
  // The callback runs after the scene switch, when this card may have been recycled: it carries
  // the values, never the card.
  const std::string scene = sceneName;
  const int level = curLevelIndex, stage = stageID;
  auto* switcher = Core::SceneMgr::Ins;
  const bool started = switcher && switcher->LoadSceneAsync(scene, [scene, level, stage] {
    ZefGL::Sys().Notify(Core::EGameLife::OnGameEnter, Core::Payload::Of(scene, level, stage));
    ZefGL::AdsMgr().SetTrackEvent("level_enter", {{"game", scene}, {"index", level}});
  });
  // No switch under way: the lobby must not stay closed over nothing.
  if (auto* ui = Mgr::UIMgr::Ins; !started && ui && ui->hallPanel && !ui->hallPanel->gameObject()->activeSelf())
    ui->OpenHallPanel();
}

void GameCard::UpdateStageGameCard(const Core::Payload& obj) {
  // The win itself is recorded by the hall model; the card only shows it.
  const auto& [scene, stage] = obj.As<std::tuple<std::string, int>>();
  if (IsDestroying() || scene != sceneName || stage != stageID) return;
  if (auto* mark = objFinished.get()) mark->SetActive(true);
}

void GameCard::OnDestroy() { regs_.Clear(); }

}  // namespace Hall::Scripts
