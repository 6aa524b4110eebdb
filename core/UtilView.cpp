// The operations of Util that reach the scene tree, the asset decoders and the device.
#include <SDL2/SDL.h>

#include <vector>

#include "core/GameSettingMgr.h"
#include "core/Util.h"
#include "core/ZefGL.h"
#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/gfx/picture_file.h"
#include "engine/gfx/texture.h"
#include "engine/web.h"
#include "engine/scheduler.h"
#include "engine/world.h"
#include "core/Ports.h"

namespace Core {

void Util::ShowTips(const std::string& msgInfo) {
  Lobby::ShowTip(msgInfo);
}

void Util::ClearChild(engine::GameObject* go) {
  if (!go) return;
  // Counting down keeps the remaining indexes valid whether Destroy takes the child out of the
  // list at once or later.
  for (int i = go->childCount() - 1; i >= 0; --i) engine::GameObject::Destroy(go->GetChild(i));
}

engine::GameObject* Util::Child(engine::GameObject* go, const std::string& subnode) {
  return go ? go->Find(subnode) : nullptr;
}

// Looks under go's parent. A root object has no parent and gives nullptr, as does a null go.
engine::GameObject* Util::Peer(engine::GameObject* go, const std::string& subnode) {
  return go && go->parent() ? go->parent()->Find(subnode) : nullptr;
}

void Util::ClearMemory() { engine::Assets::Instance().UnloadUnused(); }

namespace {
// Value 0 to 63 of a Base64 character, or -1 for others. Both the standard pair + / and the
// URL-safe pair - _ are accepted, even mixed.
int DecodeBase64Char(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// Passes a missing texture on as a null sprite, so callers need no check of their own. The size
// must be read before tex is moved away.
engine::SpritePtr SpriteFrom(std::unique_ptr<engine::gfx::Texture> tex, std::string path) {
  if (!tex) return nullptr;
  auto s = std::make_shared<engine::Sprite>();
  s->size = {static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  s->texture = std::move(tex);
  s->path = std::move(path);
  return s;
}

// Builds a new sprite from a mirrored copy of the pixels and leaves src unchanged; the path is
// carried over. Each target pixel looks up its source: with width 4, column 0 reads column 3.
engine::SpritePtr Flip(const engine::SpritePtr& src, bool vertical) {
  if (!src || !src->texture) return nullptr;
  int w = src->texture->width(), h = src->texture->height();
  std::vector<uint8_t> in = src->texture->RGBA(), out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = vertical ? x : w - 1 - x, sy = vertical ? h - 1 - y : y;
      for (int c = 0; c < 4; ++c) out[(y * w + x) * 4 + c] = in[(sy * w + sx) * 4 + c];
    }
  return SpriteFrom(engine::gfx::Texture::FromRGBA(w, h, out.data()), src->path);
}
}  // namespace

// Collects six bits per character and emits a byte whenever eight are ready, so four characters
// make three bytes. "TQ==" gives 19 and 16, that is 1232 in twelve bits; shifted right by 4 this
// is the byte 77, and the four spare bits are dropped.
engine::SpritePtr Util::Base64ToSprite(const std::string& text) {
  if (text.empty()) return nullptr;
  std::vector<uint8_t> bytes;
  int bits = 0, acc = 0;
  for (char c : text) {
    // Padding and line breaks are skipped wherever they stand. Other foreign characters end the
    // decoding, so a "data:" prefix is refused at its colon.
    if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
    int v = DecodeBase64Char(c);
    if (v < 0) {
      engine::Log::Error(std::string("FromBase64String编译出错！ e:") + "invalid Base64 character");
      return nullptr;
    }
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  std::string error;
  SDL_Surface* surf = engine::gfx::DecodePictureBytes(bytes.data(), bytes.size(), error);
  if (!surf) {
    engine::Log::Error(std::string("FromBase64String编译出错！ e:") + error);
    return nullptr;
  }
  return SpriteFrom(engine::gfx::Texture::FromSurface(surf), "");
}

engine::SpritePtr Util::VerticalFlipTexture(const engine::SpritePtr& t) { return Flip(t, true); }
engine::SpritePtr Util::HorizontalFlipTexture(const engine::SpritePtr& t) { return Flip(t, false); }

bool Util::NetAvailable() { return engine::Web::NetAvailable(); }
bool Util::IsWifi() { return engine::Web::IsWifi(); }

void Util::RightVibrator() {
  if (ZefGL::GameSettingMgr().IsVibrator()) ZefGL::AdsMgr().Vibrate(200);
}

// The setting is read once, before the first pulse; switching vibration off in between does not
// stop the second.
void Util::ErrorVibrator() {
  if (!ZefGL::GameSettingMgr().IsVibrator()) return;
  ZefGL::AdsMgr().Vibrate(70);
  // Owned by nothing: the second pulse comes even when the caller is gone. Real time, like the device.
  engine::World::Current().scheduler().After(nullptr, 0.1, [] {
    // ZefGL may be gone by the time the timer fires, so its existence is checked again before use.
    if (ZefGL::Created()) ZefGL::AdsMgr().Vibrate(70);
  }, true);
}

}  // namespace Core
