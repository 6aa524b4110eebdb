// Texture: loading, pixel access and per-renderer upload.
#include "engine/gfx/texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/gfx/picture_file.h"
#include "engine/parallel.h"
#include "engine/log.h"

namespace engine::gfx {

namespace {

SDL_ScaleMode ToSdl(TextureFilter f) { return f == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear; }

}  // namespace

struct Texture::Ahead {
  enum class State { Queued, Running, Done, Off };
  // Copies of what the decode needs: the helper never reads the texture.
  std::string file;
  int width = 0, height = 0;
  std::mutex m;
  std::condition_variable done;
  State state = State::Queued;  // under m
  bool ok = false;
  std::vector<uint32_t> texels;
  std::unique_ptr<TexelRuns> runs;  // instead of texels, as the decoder chose
};

std::unique_ptr<Texture> Texture::LoadPNG(const std::string& path) {
  std::optional<PictureHeader> header = ReadPictureHeader(path);
  if (!header) {
    Log::Error("Texture: cannot load " + path + ": missing or not a picture");
    return nullptr;
  }
  return std::unique_ptr<Texture>(new Texture(path, header->width, header->height));
}

std::unique_ptr<Texture> Texture::LoadFile(const std::string& path) { return LoadPNG(FastestPictureFile(path)); }

std::unique_ptr<Texture> Texture::FromRGBA(int w, int h, const uint8_t* rgba) {
  if (w <= 0 || h <= 0 || !rgba) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
  return std::unique_ptr<Texture>(new Texture(s));
}

std::unique_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return std::unique_ptr<Texture>(new Texture(surface));
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!argb) return nullptr;
  return std::unique_ptr<Texture>(new Texture(argb));
}

Texture::Texture(SDL_Surface* argb) : surface_(argb), width_(argb->w), height_(argb->h) {
  // Straight alpha: colour channels are not premultiplied, so the renderer blends with SRC_ALPHA.
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
}

uint64_t Texture::NextId() {
  static uint64_t next = 0;
  return ++next;
}

Texture::Texture(std::string file, int w, int h) : file_(std::move(file)), width_(w), height_(h) {}

SDL_Surface* Texture::Surface() const {
  if (surface_) return surface_;
  SDL_Surface* s = DecodePicture(file_);
  if (s && (s->w != width_ || s->h != height_)) {
    SDL_FreeSurface(s);
    s = nullptr;
  }
  if (!s) {
    Log::Error("Texture: cannot decode " + file_ + ": shown transparent");
    s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::bad_alloc();
    SDL_FillRect(s, nullptr, 0);
  }
  surface_ = s;
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
  return surface_;
}

Texture::~Texture() {
  if (ahead_) {
    // A decode not yet begun is called off; one running finishes into its own result and is dropped.
    std::lock_guard<std::mutex> lock(ahead_->m);
    if (ahead_->state == Ahead::State::Queued) ahead_->state = Ahead::State::Off;
  }
  for (auto& u : uploads_) {
    if (u.context.lock()) SDL_DestroyTexture(u.texture);
  }
  if (surface_) SDL_FreeSurface(surface_);
}

float Texture::AlphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  uint32_t px;
  if (!surface_ && premultiplied_.empty() && !runs_ && ahead_) Claim();
  if (!surface_ && !premultiplied_.empty()) {
    // Premultiplying keeps alpha as it was.
    px = premultiplied_[static_cast<size_t>(y + 1) * (width_ + 2) + x + 1];
  } else if (!surface_ && runs_) {
    px = runs_->At(x, y);
  } else {
    SDL_Surface* s = Surface();
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    std::memcpy(&px, row + static_cast<size_t>(x) * 4, 4);
  }
  return static_cast<float>(px >> 24) / 255.f;
}

float Texture::AlphaAtUV(float u, float v) const {
  if (u < 0 || v < 0 || u > 1 || v > 1) return 0;
  const int x = std::min(width_ - 1, static_cast<int>(std::floor(u * width_)));
  const int y = std::min(height_ - 1, static_cast<int>(std::floor(v * height_)));
  return AlphaAt(x, y);
}

std::vector<uint8_t> Texture::RGBA() const {
  std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
  SDL_Surface* s = Surface();
  SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch,
                    SDL_PIXELFORMAT_RGBA32, out.data(), width_ * 4);
  return out;
}

void Texture::SetFilter(TextureFilter filter) {
  filter_ = filter;
  for (auto& u : uploads_) {
    if (u.context.lock()) SDL_SetTextureScaleMode(u.texture, ToSdl(filter));
  }
}

bool Texture::DecodesFromQoi() const {
  return premultiplied_.empty() && !runs_ && !surface_ && !file_.empty() && uploads_.empty() && file_.size() > 4 &&
         file_.compare(file_.size() - 4, 4, ".qoi") == 0;
}

void Texture::KeepQoiToDecode(std::vector<const Texture*>& textures) {
  std::erase_if(textures, [](const Texture* t) { return !t || t->ahead_ || !t->DecodesFromQoi(); });
  std::sort(textures.begin(), textures.end());
  textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
  std::stable_sort(textures.begin(), textures.end(), [](const Texture* a, const Texture* b) {
    return int64_t{a->width_} * a->height_ > int64_t{b->width_} * b->height_;
  });
}

void Texture::Prefetch(std::vector<const Texture*> textures) {
#ifdef __EMSCRIPTEN__
  (void)textures;  // no threads: each picture decodes at its first use
#else
  // Largest first: the one most likely to be drawn before it is done gets the longest start.
  KeepQoiToDecode(textures);
  if (textures.empty()) return;
  struct Batch {
    std::vector<std::shared_ptr<Ahead>> jobs;
    std::atomic<size_t> next{0};
  };
  auto batch = std::make_shared<Batch>();
  for (const Texture* t : textures) {
    auto a = std::make_shared<Ahead>();
    a->file = t->file_;
    a->width = t->width_;
    a->height = t->height_;
    t->ahead_ = a;
    batch->jobs.push_back(std::move(a));
  }
  auto run = [batch] {
    for (size_t i; (i = batch->next.fetch_add(1)) < batch->jobs.size();) {
      Ahead& a = *batch->jobs[i];
      {
        std::lock_guard<std::mutex> lock(a.m);
        if (a.state != Ahead::State::Queued) continue;  // claimed or dropped before it began
        a.state = Ahead::State::Running;
      }
      std::vector<uint32_t> texels;
      std::unique_ptr<TexelRuns> runs;
      bool ok = false;
      try {
        ok = DecodeQoiTexels(a.file, a.width, a.height, texels, runs);
      } catch (const std::bad_alloc&) {
        // Out of memory here is left to the picture's first use, which meets it on the main thread.
        texels = {};
        runs.reset();
      }
      {
        std::lock_guard<std::mutex> lock(a.m);
        a.ok = ok;
        a.texels = std::move(texels);
        a.runs = std::move(runs);
        a.state = Ahead::State::Done;
      }
      a.done.notify_all();
    }
  };
  // Two helpers: enough to stay ahead of a panel or a scene, few enough to leave the frame its cores.
  const size_t helpers = std::min<size_t>(2, batch->jobs.size());
  for (size_t i = 0; i < helpers; ++i) {
    try {
      std::thread(run).detach();
    } catch (const std::system_error&) {
      break;  // no thread to be had: whatever is still queued decodes at its first use
    }
  }
#endif
}

bool Texture::Claim() const {
  const std::shared_ptr<Ahead> a = std::move(ahead_);
  ahead_.reset();
  if (!a) return !premultiplied_.empty() || runs_;
  std::unique_lock<std::mutex> lock(a->m);
  if (a->state == Ahead::State::Queued) {
    a->state = Ahead::State::Off;  // not begun: the caller decodes it now rather than wait
    return false;
  }
  a->done.wait(lock, [&] { return a->state == Ahead::State::Done; });
  // A file that failed is left to the caller's own decode, which reports it.
  if (a->ok && premultiplied_.empty() && !runs_ && !surface_) {
    premultiplied_ = std::move(a->texels);
    runs_ = std::move(a->runs);
  }
  return !premultiplied_.empty() || runs_;
}

void Texture::DecodeTogether(std::vector<const Texture*> textures) {
  for (const Texture* t : textures)
    if (t && t->ahead_) t->Claim();
  KeepQoiToDecode(textures);
  // Only the QOI decoder runs on the helpers: it touches nothing but the file and this texture's
  // own texels. A file that fails to decode is left for its first use, which reports it.
  ParallelFor(textures.size(), [&](size_t i) {
    const Texture* t = textures[i];
    DecodeQoiTexels(t->file_, t->width_, t->height_, t->premultiplied_, t->runs_);
  });
}

SoftTexture Texture::Soft() const {
  const bool linear = filter_ == TextureFilter::Linear;
  if (ahead_) Claim();
  if (DecodesFromQoi()) DecodeQoiTexels(file_, width_, height_, premultiplied_, runs_);
  if (runs_) return {nullptr, width_, height_, linear, runs_.get()};
  return {Premultiplied(), width_, height_, linear};
}

const uint32_t* Texture::Premultiplied() const {
  if (!premultiplied_.empty()) return premultiplied_.data();
  if (ahead_) Claim();
  if (runs_) {
    // Asked for every texel at once: the runs give way to the whole buffer.
    premultiplied_.resize(static_cast<size_t>(width_ + 2) * (height_ + 2));
    runs_->Expand(0, height_ + 1, premultiplied_.data());
    runs_.reset();
    return premultiplied_.data();
  }
  // A QOI file not yet decoded goes straight to these texels.
  if (DecodesFromQoi() && DecodeQoiPremultiplied(file_, width_, height_, premultiplied_)) return premultiplied_.data();
  const bool dropAfter = !surface_ && !file_.empty() && uploads_.empty();
  const SDL_Surface* surface = Surface();
  const int stride = width_ + 2;
  premultiplied_.resize(static_cast<size_t>(stride) * (height_ + 2));
  for (int y = -1; y <= height_; ++y) {
    const int sy = std::clamp(y, 0, height_ - 1);
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                        static_cast<size_t>(sy) * surface->pitch);
    uint32_t* out = &premultiplied_[static_cast<size_t>(y + 1) * stride];
    for (int x = -1; x <= width_; ++x) {
      const uint32_t p = row[std::clamp(x, 0, width_ - 1)], a = p >> 24;
      auto mul = [a](uint32_t c) {
        const uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
      };
      out[x + 1] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
    }
  }
  // Headless drawing needs only this copy; the straight one comes back from the file if ever asked for.
  if (dropAfter) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  return premultiplied_.data();
}

SDL_Texture* Texture::ForRenderer(const std::shared_ptr<RenderContext>& context) const {
  // Forget uploads to renderers that are gone; SDL freed those textures with the renderer.
  std::erase_if(uploads_, [](const Upload& u) { return u.context.expired(); });
  for (const auto& u : uploads_) {
    if (u.context.lock() == context) return u.texture;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(context->sdl, Surface());
  if (!t) {
    Log::Error(std::string("Texture: upload failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, ToSdl(filter_));
  uploads_.push_back({context, t});
  return t;
}

}  // namespace engine::gfx
