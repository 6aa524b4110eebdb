#include "engine/ui/text.h"

namespace engine {

void Text::Draw(const UIDrawContext& ctx) {}

}  // namespace engine
