#include "games/find_emoji/EmojiCard.h"

#include "core/BasePanel.h"
#include "games/find_emoji/GameMgr.h"

namespace Emoji::Scripts {

engine::SpritePtr EmojiCard::Icon() const {
  auto* img = image.get();
  return img ? img->sprite() : nullptr;
}

void EmojiCard::SetIcon(engine::SpritePtr sprite, int id) {
  emojiId_ = id;
  if (auto* img = image.get()) img->SetSprite(std::move(sprite));
}

void EmojiCard::OnInit() {
  if (auto* b = btnBody.get()) Core::ViewExtension::BindEvent(b, [this] { OnEmojiCardClick(); });
  if (auto* mgr = Mgr::GameMgr::Ins) {
    engine::Ref<EmojiCard> self(this);
    mgr->OnAnswerRight.Add([self](EmojiCard* card) {
      if (auto* c = self.get()) c->OnAnswerRight(card);
    });
  }
}

void EmojiCard::OnEmojiCardClick() {
  if (auto* mgr = Mgr::GameMgr::Ins) mgr->OnEmojiCardClick.Invoke(this);
}

void EmojiCard::OnAnswerRight(EmojiCard* card) {
  // A found card cannot be tapped again.
  if (card != this) return;
  found_ = true;
  if (auto* b = btnBody.get()) {
    // A found card turns mint instead of the grey of a card the guide holds back.
    b->disabledColor = engine::Color::RGB8(214, 247, 226);
    b->SetInteractable(false);
  }
}

}  // namespace Emoji::Scripts
