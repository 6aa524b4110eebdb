/*
 * Builds a level's board when the game starts, then judges card taps and runs the prop and the
 * guide. OnGameStart copies the level row into targetIds_, the target slots and the cards; tap
 * judging, the prop and the guide all read targetIds_ afterwards. A tap comes in through GameMgr's
 * OnEmojiCardClick, is judged by EmojiRules::JudgeTap and goes back out as GameMgr's OnAnswerRight
 * or OnAnswerError. In a guided play guideStep_ moves forward from 1 to 4: taps on the overlay
 * drive the first two steps, and the right card ends the third. GuideTo2 moves the card area under
 * the overlay, where GuideEnd leaves it.
 */
#include "games/find_emoji/EmojiMgr.h"

#include <algorithm>

#include "core/AudioMgr.h"
#include "core/BasePanel.h"
#include "core/Events.h"
#include "core/GuideBubble.h"
#include "core/Ports.h"
#include "core/ResMgr.h"
#include "core/ZefGL.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "games/find_emoji/EmojiCard.h"
#include "games/find_emoji/EmojiRules.h"
#include "games/find_emoji/GameMgr.h"

namespace Emoji::Scripts {

namespace {
using engine::Vec3;

// Guide placements, as offsets from what each step points at (reference pixels). The hand's
// finger tip sits 20 px left of and 96 px above its centre.
constexpr Vec3 kHandAtSlot{40, -170, 0};
constexpr Vec3 kTextAtSlot{0, -440, 0};
constexpr Vec3 kHandAtArea{20, -96, 0};  // the finger tip on the middle of the grid
// From step 2 the bubble sits between the target row and the grid, its tail pointing at the cards.
constexpr float kTextAboveGrid = 105;
// With the tip offset given above, the tip lands 50 - 20 = 30 px right of and -90 + 96 = 6 px
// above the card's centre.
constexpr Vec3 kHandAtCard{50, -90, 0};
// The prop's finger, from its card.
constexpr Vec3 kFingerAtCard{100, -250, 0};

Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

engine::SpritePtr EmojiSprite(int style, int id) {
  return Core::ZefGL::ResMgr().Load<engine::Sprite>(EmojiRules::SpritePath(style, id));
}
}  // namespace

// Filled subscriptions mean the board is already wired, so a second call does nothing; without
// that check each tap would be judged twice. The tap handler is added to GameMgr's event rather
// than to subs_, so OnDestroy does not remove it. It therefore holds a Ref and looks it up on each
// tap instead of capturing a bare pointer.
void EmojiMgr::OnInit() {
  if (!subs_.empty()) return;
  subs_.On(Core::Bus::Sys, Core::EGameLife::OnGameStart, this, &EmojiMgr::OnGameStart);
  subs_.On(Core::Bus::Sys, Core::EGameLife::OnUseProp, this, &EmojiMgr::OnUseProp);
  if (auto* mgr = Mgr::GameMgr::Ins) {
    engine::Ref<EmojiMgr> self(this);
    mgr->OnEmojiCardClick.Add([self](EmojiCard* card) {
      if (auto* m = self.get()) m->OnEmojiCardClick(card);
    });
  }
}

void EmojiMgr::OnDestroy() { subs_.Clear(); }

bool EmojiMgr::IsGuide() const {
  auto* mgr = Mgr::GameMgr::Ins;
  return mgr && mgr->IsGuide();
}

// The order matters: slots first, then the grid's measures, the cards and the layout, and the
// guide last because it reads finished positions. Without a grid the method stops after making the
// slots, before their pictures are set.
void EmojiMgr::OnGameStart(const Core::Payload& obj) {
  const auto& row = obj.Get<0, Model::LevelParamData>();
  TargetImageCount = row.TargetImageCount;
  // Takes the smaller of the list length and the count: five ids with a count of 3 give three
  // slots, two ids with a count of 3 give two. A negative count is raised to 0 before the cast,
  // which would otherwise turn it into a huge size.
  const size_t shown = std::min<size_t>(row.TargetImage.size(), static_cast<size_t>(std::max(0, TargetImageCount)));
  targetIds_.assign(row.TargetImage.begin(), row.TargetImage.begin() + static_cast<std::ptrdiff_t>(shown));
  targetSprite.clear();
  targetSlots.clear();
  for (size_t k = 0; k < targetIds_.size(); ++k) {
    engine::GameObject* slot = targetSlotTemplate ? targetSlotTemplate(TargetImageGrop.get()) : nullptr;
    targetSlots.emplace_back(slot);
    auto value = std::make_unique<engine::ReactiveProperty<engine::SpritePtr>>();
    engine::Ref<engine::GameObject> slotRef(slot);
    // The picture is written through the property: the SetValue further down runs this handler,
    // which fills the slot's first child. A slot without a child is left alone.
    value->Subscribe([slotRef](const engine::SpritePtr& s) {
      auto* g = slotRef.get();
      if (!g || g->childCount() == 0) return;
      if (auto* img = g->GetChild(0)->GetComponent<engine::Image>()) img->SetSprite(s);
    });
    targetSprite.push_back(std::move(value));
  }

  auto* grid = gridLayoutGroup.get();
  if (!grid) return;
  // For 6 rows of 5 columns the cell is 248, so the area measures 1240 x 1488. The scale is then
  // the smallest of 1.05, 1040 / 1240 and 1330 / 1488, about 0.839.
  const float cell = EmojiRules::CellSize(row.ColumnCount);
  grid->constraintCount = row.ColumnCount;
  grid->cellSize = {cell, cell};
  // The area is as large as its grid, so that its origin, where the reshuffle gathers the cards,
  // is the grid's middle.
  auto& area = grid->gameObject()->transform();
  area.SetSizeDelta({row.ColumnCount * cell, row.RowCount * cell});
  const float scale = EmojiRules::BoardScale(row.RowCount, row.ColumnCount);
  area.SetLocalScale({scale, scale, 1});

  disturbanceSprite = EmojiSprite(row.SkinStyleID, row.DisturbanceImage);
  for (size_t k = 0; k < targetIds_.size(); ++k) targetSprite[k]->SetValue(EmojiSprite(row.SkinStyleID, targetIds_[k]));

  const int cards = std::max(0, row.RowCount) * std::max(0, row.ColumnCount);
  for (int i = 0; i < cards && cardTemplate; ++i) {
    engine::GameObject* go = cardTemplate(grid->gameObject());
    auto* card = go ? go->GetComponent<EmojiCard>() : nullptr;
    if (!card) continue;
    go->transform().SetSizeDelta({cell, cell});
    card->OnInit();
    card->SetIcon(disturbanceSprite, row.DisturbanceImage);
    allEmojiCard.emplace_back(card);
  }
  // All cards start as the distractor, and the picked ones are then overwritten. The pick runs
  // over the cards really made, so its indexes fit allEmojiCard even if a maker returned nothing.
  // Picks {7, 2} with ids {12, 30} make card 7 show 12 and card 2 show 30.
  const std::vector<int> picked = EmojiRules::PickTargetCards(static_cast<int>(allEmojiCard.size()), TargetImageCount);
  for (size_t k = 0; k < picked.size() && k < targetIds_.size(); ++k)
    if (auto* card = allEmojiCard[picked[k]].get()) card->SetIcon(targetSprite[k]->Value(), targetIds_[k]);

  // Laid out once: from here on the cards' places are the reshuffle's, which a live grid would undo.
  grid->SetLayout();
  grid->SetEnabled(false);
  // The target row is laid out now, before GuideStart reads the first slot's position.
  if (auto* row = TargetImageGrop.get())
    if (auto* h = row->GetComponent<engine::HorizontalLayoutGroup>()) h->SetLayout();

  if (IsGuide()) GuideStart();
}

// In the guide, a tap on anything but the first target leaves early, without a sound or an answer.
// Outside it, an ignored tap still plays the click.
void EmojiMgr::OnEmojiCardClick(EmojiCard* card) {
  if (!card) return;
  const bool guide = IsGuide();
  const EmojiRules::TapVerdict verdict = EmojiRules::JudgeTap(card->emojiId(), targetIds_, guide);
  auto* mgr = Mgr::GameMgr::Ins;
  if (verdict.kind == EmojiRules::TapKind::Ignored && guide) return;
  if (mgr && verdict.kind == EmojiRules::TapKind::Right) mgr->OnAnswerRight.Invoke(card);
  if (mgr && verdict.kind == EmojiRules::TapKind::Wrong) mgr->OnAnswerError.Invoke(card);
  Core::ZefGL::AudioMgr().PlayEffectAudio("Click", 1, Core::EAudioSuffix::mp3);
  // The answer has been raised by now, which matters because GuideEnd skips cards marked as found.
  // The step range keeps a later tap from ending the guide twice, since GuideEnd leaves the
  // overlay itself active.
  if (auto* overlay = GuidePanelObj.get(); overlay && overlay->activeSelf() && guideStep_ >= 1 && guideStep_ <= 3)
    GuideEnd();
}

// Puts one finger at the first card, in creation order, that shows a target and still answers
// taps. A target already found has its button off, so it gets no finger. During the guide the
// request is dropped without a reply.
void EmojiMgr::OnUseProp(const Core::Payload& obj) {
  if (IsGuide()) return;
  const auto& reply = obj.Get<0, Core::UsePropReply>();
  if (reply) reply(true);
  auto* area = gridLayoutGroup.get();
  if (!area || !fingerTemplate) return;
  engine::GameObject* parent = area->gameObject()->parent();
  for (size_t i = 0; i < targetIds_.size(); ++i) {
    EmojiCard* target = nullptr;
    for (auto& c : allEmojiCard) {
      EmojiCard* card = c.get();
      if (card && card->btnBody && card->btnBody->interactable() && card->emojiId() == targetIds_[i]) {
        target = card;
        break;
      }
    }
    if (!target) continue;
    engine::GameObject* finger = fingerTemplate(parent);
    if (!finger) continue;
    // The finger hangs beside the card area, not inside it. Its world position is matched to the
    // card first, then the offset is added in the parent's units, so the area's scale does not
    // shrink it.
    finger->transform().SetPosition(target->gameObject()->transform().position());
    finger->transform().SetLocalPosition(Plus(finger->transform().localPosition(), kFingerAtCard));
    fingers_.emplace_back(finger);
    // The next touch anywhere takes the finger away.
    auto task = std::make_shared<engine::TaskId>(0);
    // The callback has to cancel itself, but its id is known only once EveryFrame returns; the
    // shared pointer lets it read the id later. The Ref covers a finger that is already gone when
    // the touch comes.
    engine::Ref<engine::GameObject> ref(finger);
    *task = engine::World::Current().scheduler().EveryFrame(this, [ref, task] {
      if (!engine::UISystem::HasCurrent() || !engine::UISystem::Current().pointerDown()) return;
      if (auto* f = ref.get()) engine::GameObject::Destroy(f);
      engine::World::Current().scheduler().Cancel(*task);
    });
  }
}

engine::GameObject* EmojiMgr::GuideChild(const char* name) const {
  auto* overlay = GuidePanelObj.get();
  return overlay ? overlay->Find(name) : nullptr;
}

void EmojiMgr::PointBubbleAt(engine::GameObject* what) const {
  if (auto* text = GuideChild("TextImage"))
    if (auto* bubble = text->GetComponent<Core::GuideBubble>()) bubble->PointAt(what);
}

void EmojiMgr::GuideStart() {
  auto* overlay = GuidePanelObj.get();
  // Without a slot to point at, guideStep_ stays 0 and the overlay is not opened.
  if (!overlay || targetSlots.empty() || !targetSlots[0]) {
    engine::Log::Error("引导缺少目标栏");
    return;
  }
  guideStep_ = 1;
  overlay->SetActive(true);
  const Vec3 slot = targetSlots[0]->transform().position();
  auto* hand = GuideChild("hand");
  auto* text = GuideChild("TextImage");
  auto* click = GuideChild("Click");
  if (hand) hand->transform().SetPosition(Plus(slot, kHandAtSlot));
  if (text) {
    text->transform().SetPosition(Plus(slot, kTextAtSlot));
    if (auto* t = text->GetComponentInChildren<engine::Text>(true)) t->SetText("需要找到的表情会出现在这里");
    PointBubbleAt(targetSlots[0].get());
  }
  if (auto* circle = GuideChild("circle")) circle->SetActive(false);
  if (click)
    if (auto* b = click->GetComponent<engine::Button>())
      Core::ViewExtension::BindEvent(b, [this] {
        // One button serves two steps, so the step is read at the time of the tap. In any other
        // step the tap does nothing.
        if (guideStep_ == 1)
          GuideTo2();
        else if (guideStep_ == 2)
          GuideTo3();
      });
  if (hand) hand->SetAsLastSibling();
  // Click goes last so that it lies over the other parts and receives the taps.
  if (click) click->SetAsLastSibling();
}

void EmojiMgr::GuideTo2() {
  auto* overlay = GuidePanelObj.get();
  auto* area = gridLayoutGroup.get();
  if (!overlay || !area) return;
  guideStep_ = 2;
  // The cards show above the overlay from now on.
  area->gameObject()->SetParent(overlay, true);
  const Vec3 at = area->gameObject()->transform().position();
  if (auto* hand = GuideChild("hand")) {
    hand->transform().SetPosition(Plus(at, kHandAtArea));
    hand->SetAsLastSibling();
  }
  if (auto* text = GuideChild("TextImage")) {
    const auto& area = gridLayoutGroup->gameObject()->transform();
    // sizeDelta is unscaled, so it is multiplied by the drawn scale. With the centre at -268, a
    // height of 1488 and a scale of 0.839, the top is near 356 and the bubble sits near 461.
    const float gridTop = at.y + area.sizeDelta().y * area.lossyScale().y / 2;
    text->transform().SetPosition({0, gridTop + kTextAboveGrid, 0});
    if (auto* t = text->GetComponentInChildren<engine::Text>(true)) t->SetText("从中找到我们的目标");
    PointBubbleAt(gridLayoutGroup->gameObject());
  }
  // No card answers during this step. GuideTo3 switches on the first target's card, and GuideEnd
  // the others not yet found.
  for (auto& c : allEmojiCard)
    if (auto* card = c.get())
      if (auto* b = card->btnBody.get()) b->SetInteractable(false);
  // The card area has just joined the overlay above Click; unless Click is raised again, the cards
  // would cover it.
  if (auto* click = GuideChild("Click")) click->SetAsLastSibling();
}

void EmojiMgr::GuideTo3() {
  if (targetIds_.empty()) return;
  guideStep_ = 3;
  auto* hand = GuideChild("hand");
  auto* circle = GuideChild("circle");
  for (auto& c : allEmojiCard) {
    EmojiCard* card = c.get();
    if (!card || card->emojiId() != targetIds_[0]) continue;
    if (auto* b = card->btnBody.get()) b->SetInteractable(true);
    const Vec3 at = card->gameObject()->transform().position();
    if (hand) hand->transform().SetPosition(Plus(at, kHandAtCard));
    if (auto* text = GuideChild("TextImage"))
      if (auto* t = text->GetComponentInChildren<engine::Text>(true)) t->SetText("点击找出目标");
    // The card may lie towards a side: the bubble moves over far enough for its tail to reach.
    if (auto* text = GuideChild("TextImage"))
      if (auto* bubble = text->GetComponent<Core::GuideBubble>()) bubble->slide = true;
    PointBubbleAt(card->gameObject());
    if (circle) {
      circle->SetActive(true);
      circle->transform().SetPosition(at);
      // A ring just around the card as it is drawn.
      const float size =
          gridLayoutGroup->cellSize.x * gridLayoutGroup->gameObject()->transform().lossyScale().x * 1.12f;
      // The ring is a child of the overlay, so the area's scale had to be worked into its size:
      // 248 x 0.839 x 1.12 is about 233.
      circle->transform().SetSizeDelta({size, size});
    }
  }
  // Ring and hand above the cards, which came into the overlay after them.
  if (circle) circle->SetAsLastSibling();
  if (hand) hand->SetAsLastSibling();
  // With the tap area gone, the next tap reaches the highlighted card itself.
  if (auto* click = GuideChild("Click")) click->SetActive(false);
}

// Hides the guide's parts by name and not the overlay, because the cards now live under it and
// would vanish too.
void EmojiMgr::GuideEnd() {
  guideStep_ = 4;
  for (const char* name : {"hand", "circle", "TextImage"})
    if (auto* g = GuideChild(name)) g->SetActive(false);
  // The board stays playable: every card not yet found answers taps again, and the bar is free.
  for (auto& c : allEmojiCard)
    if (auto* card = c.get())
      if (!card->found())
        if (auto* b = card->btnBody.get()) b->SetInteractable(true);
  Core::Lobby::SetBarInteractable(true);
  Core::ZefGL::Sys().Notify(Core::EGuide::GuideFinished);
}

}  // namespace Emoji::Scripts
