// The stage list: its records (locked next stage first, stage 1 last), how they are built from the
// progress, and the binding of stage cards to the recycling list's views.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/EventSys.h"
#include "engine/component.h"
#include "engine/ui/recycling_list.h"
#include "lobby/Model/MyListItemModel.h"
#include "core/Subscriptions.h"
#include "lobby/View/Templates.h"

namespace Hall::Scripts {

class StageCard;

class MyListItemViewsHolder : public engine::ViewsHolder {
 public:
  StageCard* stageCard = nullptr;
  void CollectViews() override;
};

class StageListAdapter : public engine::Component, public engine::RecyclingListAdapter {
 public:
  using ItemPtr = std::shared_ptr<Model::MyListItemModel>;

  // The card template and the container the cards live in.
  Template itemTemplate;
  engine::Ref<engine::GameObject> content;
  bool ShowLog = false;

  std::unique_ptr<engine::ItemList<ItemPtr>> Data;

  engine::RecyclingList* list() const;
  void RetrieveDataAndUpdate();
  // (int stage id): the record of the stage being opened becomes open.
  void OnStageUnlock(const Core::Payload& obj);
  // One record at `index`; what is on screen stays where it is (the list grows at its start).
  void AddItem(int index, ItemPtr itemModel);
  void AddItemsAt(int index, std::vector<ItemPtr> items);
  void RemoveItemsFrom(int index, int count);
  void SetItems(std::vector<ItemPtr> items);

  // The bound card showing `stageID`, or nothing when it is scrolled out of view.
  StageCard* FindBoundCard(int stageID) const;
  // The record of `stageID`, or nothing.
  ItemPtr FindItem(int stageID) const;
  std::string TypeName() const override { return "StageListAdapter"; }

  // Recycling list hooks.
  std::unique_ptr<engine::ViewsHolder> CreateViewsHolder(int itemIndex) override;
  void UpdateViewsHolder(engine::ViewsHolder& holder) override;
  void OnBeforeRecycleOrDisableViewsHolder(engine::ViewsHolder& holder, int newItemIndex) override;
  void OnItemIndexChangedDueInsertOrRemove(engine::ViewsHolder& holder, int oldIndex, bool isInsert) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // A first win whose game card is not bound (its card scrolled out or was recycled while the
  // lobby was hidden) is still recorded, from the record.
  void UpdateStageGameCard(const Core::Payload& obj);
  void Log(const char* hook) const;

  Core::Subscriptions regs_;
};

}  // namespace Hall::Scripts
