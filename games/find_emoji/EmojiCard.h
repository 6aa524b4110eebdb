// A card of the grid: its picture, its tap button and the emoji id it shows.
#pragma once
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace Emoji::Scripts {

class EmojiCard : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> btnBody;

  engine::SpritePtr Icon() const;
  // Shows the picture of emoji `id` (the rules compare ids; the tree shows the picture's path).
  void SetIcon(engine::SpritePtr sprite, int id);
  int emojiId() const { return emojiId_; }
  // Found by a right tap (its button is off for good).
  bool found() const { return found_; }

  void OnInit();
  void OnEmojiCardClick();
  void OnAnswerRight(EmojiCard* card);
  std::string TypeName() const override { return "EmojiCard"; }

 private:
  int emojiId_ = -1;
  bool found_ = false;
};

}  // namespace Emoji::Scripts
