// The stage list adapter: building the records, growing the list when a stage opens, and binding
// and releasing stage cards as the list's views come and go.
#include "lobby/List/StageListAdapter.h"

#include <algorithm>

#include "core/Events.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "lobby/Card/GameCard.h"
#include "lobby/Card/StageCard.h"
#include "lobby/Model/HallModel.h"

namespace Hall::Scripts {

// Without a root, or without a StageCard on it, the pointer stays null, which is why the methods
// below test it before use.
void MyListItemViewsHolder::CollectViews() { stageCard = root() ? root()->GetComponent<StageCard>() : nullptr; }

engine::RecyclingList* StageListAdapter::list() const { return gameObject()->GetComponent<engine::RecyclingList>(); }

void StageListAdapter::Log(const char* hook) const {
  if (ShowLog) engine::Log::Info(hook);
}

void StageListAdapter::Start() {
  auto* l = list();
  // Must exist before the list gets its adapter and records, because UpdateViewsHolder reads each
  // record from it.
  Data = std::make_unique<engine::ItemList<ItemPtr>>(l, true);
  if (l) {
    if (auto* c = content.get()) l->SetContent(c);
    l->SetAdapter(this);
  }
  Log("Start");
  // Both handlers are bound to this object, so OnDestroy has to clear them.
  regs_.On(Core::Bus::UI, Core::EHall::OnOSAScrollStart, this, &StageListAdapter::OnStageUnlock);
  regs_.On(Core::Bus::UI, Core::EHall::UpdateStageGameCard, this, &StageListAdapter::UpdateStageGameCard);
  RetrieveDataAndUpdate();
}

void StageListAdapter::RetrieveDataAndUpdate() {
  Log("RetrieveDataAndUpdate");
  std::vector<ItemPtr> records = Model::HallModel::Ins->BuildListItems();
  std::reverse(records.begin(), records.end());  // the locked stage first, stage 1 last
  Data->InsertItemsAtEnd(std::move(records));
}

// Changes only the record. It neither adds an item nor rebinds a card; the next binding of this
// stage reads the new flag.
void StageListAdapter::OnStageUnlock(const Core::Payload& obj) {
  const int id = obj.Get<0, int>();
  if (ItemPtr item = FindItem(id)) {
    item->isUnlock = true;
    return;
  }
  engine::Log::Error("解锁的阶段不在列表中:" + std::to_string(id));
}

// A linear search by stage number. The result is null for an unknown stage and also before Start
// has created Data.
StageListAdapter::ItemPtr StageListAdapter::FindItem(int stageID) const {
  if (!Data) return nullptr;
  for (const ItemPtr& item : Data->List())
    if (item && item->StageID == stageID) return item;
  return nullptr;
}

// Looks only at the views now on screen, so a stage scrolled out of view gives null although its
// record exists. The cast holds because CreateViewsHolder makes no other holder type.
StageCard* StageListAdapter::FindBoundCard(int stageID) const {
  auto* l = list();
  if (!l) return nullptr;
  for (const auto& h : l->visibleHolders()) {
    auto* holder = static_cast<MyListItemViewsHolder*>(h.get());
    if (holder->stageCard && holder->root() && holder->stageCard->StageID() == stageID) return holder->stageCard;
  }
  return nullptr;
}

// These four work on Data directly and need Start to have run. Indexes follow the reversed order,
// so 0 is the top of the list.
void StageListAdapter::AddItem(int index, ItemPtr itemModel) { Data->InsertOne(index, std::move(itemModel), true); }
void StageListAdapter::AddItemsAt(int index, std::vector<ItemPtr> items) { Data->InsertItems(index, std::move(items)); }
void StageListAdapter::RemoveItemsFrom(int index, int count) { Data->RemoveItems(index, count); }
void StageListAdapter::SetItems(std::vector<ItemPtr> items) { Data->ResetItems(std::move(items)); }

std::unique_ptr<engine::ViewsHolder> StageListAdapter::CreateViewsHolder(int itemIndex) {
  Log("CreateViewsHolder");
  auto holder = std::make_unique<MyListItemViewsHolder>();
  // Falls back from the assigned content to the list's own content, and to this object when there
  // is no list.
  engine::GameObject* parent = content ? content.get() : (list() ? list()->content() : gameObject());
  holder->Init(itemTemplate(parent), itemIndex);
  return holder;
}

void StageListAdapter::UpdateViewsHolder(engine::ViewsHolder& holder) {
  Log("UpdateViewsHolder");
  auto& h = static_cast<MyListItemViewsHolder&>(holder);
  // Binds only an index that has a record: with 3 records, 0 to 2 pass, while -1 and 3 leave the
  // card as it is.
  if (h.stageCard && Data && holder.itemIndex() >= 0 && holder.itemIndex() < Data->Count())
    h.stageCard->OnInit((*Data)[holder.itemIndex()]);
}

void StageListAdapter::OnBeforeRecycleOrDisableViewsHolder(engine::ViewsHolder& holder, int newItemIndex) {
  Log("OnBeforeRecycleOrDisableViewsHolder");
  RecyclingListAdapter::OnBeforeRecycleOrDisableViewsHolder(holder, newItemIndex);
  auto& h = static_cast<MyListItemViewsHolder&>(holder);
  // Lets the card release its stage before the view is hidden or bound to another record.
  if (h.stageCard) h.stageCard->OnRecycle();
}

// No rebinding is needed: an insert at 0 moves a card from index 0 to 1, but it still shows the
// same stage.
void StageListAdapter::OnItemIndexChangedDueInsertOrRemove(engine::ViewsHolder& holder, int oldIndex, bool isInsert) {
  Log("OnItemIndexChangedDueInsertOrRemove");
  RecyclingListAdapter::OnItemIndexChangedDueInsertOrRemove(holder, oldIndex, isInsert);
}

void StageListAdapter::UpdateStageGameCard(const Core::Payload& obj) {
  const auto& [scene, stage] = obj.As<std::tuple<std::string, int>>();
  // The win itself is recorded by the hall model; the list keeps the records of unbound cards current.
  ItemPtr item = FindItem(stage);
  // The contains test matters because operator[] would add a game that does not belong to the
  // stage. An unknown stage is ignored.
  if (item && item->finishCase.contains(scene)) item->finishCase[scene] = true;
}

void StageListAdapter::OnDestroy() { regs_.Clear(); }

}  // namespace Hall::Scripts
