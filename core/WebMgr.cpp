/*
 * Fetches files, pictures and sounds through engine::Web and hands the results to callbacks.
 * DownloadFile gets its result as a return value, so finishCb has already run when it returns.
 * ReqTexture and ReqAudioClip give GetAsync a lambda that checks the answer, decodes the body and
 * passes on the sprite or clip. If the request or the decoding fails there, the error is logged
 * and cb is not called, so callers must not count on cb to end a waiting state.
 */
#include "core/WebMgr.h"

#include <SDL2/SDL.h>

#include "engine/gfx/image_library.h"
#include "engine/gfx/picture_file.h"
#include "engine/gfx/texture.h"
#include "engine/log.h"
#include "engine/web.h"

namespace Core {

void WebMgr::DownloadFile(const std::string& url, const std::string& path, std::function<void(float)> progress,
                          std::function<void()> finishCb) {
  engine::WebResult r = engine::Web::DownloadFile(url, path, kDownloadTimeout, progress);
  if (r.ok && finishCb) finishCb();
}

void WebMgr::ReqTexture(const std::string& url, std::function<void(engine::SpritePtr)> cb) {
  if (url.empty()) return;
  // The decoder loads while the request travels, not in the frame the answer arrives in.
  engine::gfx::ImageLibrary().Prefetch();
  // url and cb are captured by value because the caller's arguments may be gone when the answer
  // arrives.
  engine::Web::GetAsync(url, kRequestTimeout, [url, cb](const engine::WebResult& r) {
    if (!r.ok) {
      engine::Log::Error("请求失败:" + url + " " + r.error);
      return;
    }
    std::string error;
    SDL_Surface* surf = engine::gfx::DecodePictureBytes(r.body.data(), r.body.size(), error);
    if (!surf) {
      engine::Log::Error("图片解码失败:" + url);
      return;
    }
    auto s = std::make_shared<engine::Sprite>();
    s->texture = engine::gfx::Texture::FromSurface(surf);
    s->path = url;
    s->size = {static_cast<float>(s->texture->width()), static_cast<float>(s->texture->height())};
    if (cb) cb(s);
  });
}

void WebMgr::ReqAudioClip(const std::string& url, std::function<void(std::shared_ptr<engine::audio::AudioClip>)> cb,
                          int) {
  engine::Web::GetAsync(url, kRequestTimeout, [url, cb](const engine::WebResult& r) {
    if (!r.ok) {
      engine::Log::Error("请求失败:" + url + " " + r.error);
      return;
    }
    auto clip = engine::audio::AudioClip::FromWavBytes(std::vector<uint8_t>(r.body.begin(), r.body.end()), url);
    if (!clip) {
      engine::Log::Error("音频解码失败:" + url);
      return;
    }
    if (cb) cb(clip);
  });
}

}  // namespace Core
