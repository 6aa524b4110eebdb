#include "engine/gfx/texel_runs.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine::gfx {

namespace {

// The pictures whose whole expansion is kept, over all pictures: few, as many as keep being drawn scaled.
struct KeptExpansions {
  struct Entry {
    const TexelRuns* runs;
    std::shared_ptr<uint32_t[]> texels;  // null while the picture has been asked for only once
    size_t bytes;
    uint64_t lastAsk;
  };
  std::mutex m;
  std::vector<Entry> entries;
  uint64_t asks = 0;
  size_t bytes = 0;

  void Erase(size_t i) {
    bytes -= entries[i].texels ? entries[i].bytes : 0;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void Forget(const TexelRuns* runs) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].runs == runs) return Erase(i);
  }
};

// Never destroyed: pictures may die after the statics, at the process's exit.
KeptExpansions& Kept() {
  static KeptExpansions* kept = new KeptExpansions;
  return *kept;
}

}  // namespace

TexelRuns::TexelRuns(int width, int height) : width_(width), height_(height) { rows_.reserve(height > 0 ? height : 0); }

TexelRuns::~TexelRuns() { DropKeptExpansion(); }

void TexelRuns::DropKeptExpansion() const {
  KeptExpansions& k = Kept();
  std::lock_guard<std::mutex> lock(k.m);
  k.Forget(this);
}

size_t TexelRuns::KeptBytes() {
  KeptExpansions& k = Kept();
  std::lock_guard<std::mutex> lock(k.m);
  return k.bytes;
}

std::shared_ptr<const uint32_t[]> TexelRuns::KeptExpansion() const {
  if (rows() != height_ || width_ <= 0 || height_ <= 0) return nullptr;
  KeptExpansions& k = Kept();
  std::lock_guard<std::mutex> lock(k.m);
  const uint64_t now = ++k.asks;
  // Pictures no longer drawn this way give their room back.
  for (size_t i = k.entries.size(); i-- > 0;)
    if (k.entries[i].runs != this && now - k.entries[i].lastAsk > kKeptIdleAsks) k.Erase(i);
  auto it = std::find_if(k.entries.begin(), k.entries.end(), [&](const KeptExpansions::Entry& e) { return e.runs == this; });
  if (it == k.entries.end()) {
    // The first ask: a picture drawn scaled just once (a single frame) is not worth keeping whole.
    k.entries.push_back({this, nullptr, 0, now});
    return nullptr;
  }
  it->lastAsk = now;
  if (it->texels) return it->texels;
  const size_t words = (static_cast<size_t>(width_) + 2) * (static_cast<size_t>(height_) + 2);
  const size_t bytes = words * sizeof(uint32_t);
  if (k.bytes + bytes > kKeptBytes) return nullptr;  // the room is taken by pictures still in use
  it->texels = std::shared_ptr<uint32_t[]>(new uint32_t[words]);
  it->bytes = bytes;
  k.bytes += bytes;
  Expand(0, height_ + 1, it->texels.get());
  return it->texels;
}

size_t TexelRuns::Bytes() const {
  return colours_.capacity() * sizeof(uint32_t) + ends_.capacity() * sizeof(uint16_t) + rows_.capacity() * sizeof(Row) +
         sizeof *this;
}

void TexelRuns::AddRow(const uint32_t* texels) {
  const auto first = static_cast<uint32_t>(colours_.size());
  for (int x = 0; x < width_;) {
    const uint32_t c = texels[x];
    int end = x + 1;
    while (end < width_ && texels[end] == c) ++end;
    colours_.push_back(c);
    ends_.push_back(static_cast<uint16_t>(end));
    x = end;
  }
  Row row{first, static_cast<uint32_t>(colours_.size()) - first};
  // Soft vertical gradients and plain areas repeat whole rows: those keep one copy.
  if (!rows_.empty()) {
    const Row& prev = rows_.back();
    if (prev.count == row.count &&
        std::equal(colours_.begin() + prev.first, colours_.begin() + prev.first + prev.count, colours_.begin() + first) &&
        std::equal(ends_.begin() + prev.first, ends_.begin() + prev.first + prev.count, ends_.begin() + first)) {
      colours_.resize(first);
      ends_.resize(first);
      row = prev;
    }
  }
  rows_.push_back(row);
}

void TexelRuns::Shrink() {
  colours_.shrink_to_fit();
  ends_.shrink_to_fit();
  rows_.shrink_to_fit();
}

void TexelRuns::Expand(int first, int last, uint32_t* out) const {
  const size_t stride = static_cast<size_t>(width_) + 2;
  for (int b = first; b <= last; ++b, out += stride) {
    const Row& row = rows_[static_cast<size_t>(std::clamp(b - 1, 0, height_ - 1))];
    out[0] = colours_[row.first];
    uint32_t* o = out + 1;
    int x = 0;
    for (uint32_t k = row.first; k < row.first + row.count; ++k) {
      std::fill(o + x, o + ends_[k], colours_[k]);
      x = ends_[k];
    }
    out[width_ + 1] = colours_[row.first + row.count - 1];
  }
}

uint32_t TexelRuns::First(const Row& row, int x) const {
  const auto begin = ends_.begin() + row.first, end = begin + row.count;
  // The first run that stops beyond x holds it.
  return static_cast<uint32_t>(std::upper_bound(begin, end, static_cast<uint16_t>(x)) - ends_.begin());
}

uint32_t TexelRuns::At(int x, int y) const { return colours_[First(rows_[static_cast<size_t>(y)], x)]; }

}  // namespace engine::gfx
