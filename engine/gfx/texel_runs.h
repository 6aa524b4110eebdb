// Premultiplied texels kept as runs of equal texels along each row: a large flat-coloured picture (the
// lobby's background, a stage card) in a small part of its full size. Rows are expanded where drawn.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::gfx {

class TexelRuns {
 public:
  // An empty picture of width x height texels (width at most 65535) that rows are added to.
  TexelRuns(int width, int height);
  ~TexelRuns();
  TexelRuns(const TexelRuns&) = delete;
  TexelRuns& operator=(const TexelRuns&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows added so far, and the runs they hold (rows equal to the one before share its runs).
  int rows() const { return static_cast<int>(rows_.size()); }
  size_t runs() const { return colours_.size(); }
  // Room taken, in bytes.
  size_t Bytes() const;

  // Appends the next row of width texels.
  void AddRow(const uint32_t* texels);
  // Gives back the room kept for rows to come, once the last is in.
  void Shrink();
  // Writes rows [first, last] of the bordered picture as SoftTexture lays it out ((width + 2) words a row;
  // row 0 and row height + 1 repeat the edge rows, each row starts and ends with a repeat of its edge
  // texel), one after another from out. Every row must have been added.
  void Expand(int first, int last, uint32_t* out) const;
  // The whole bordered picture (as Expand writes it), kept for a picture that keeps being drawn scaled or
  // turned, so that such draws stop expanding it anew each time. Null the first time it is asked for in a
  // while (the caller expands the rows it needs) and when the room kept for all pictures is taken by
  // others in use; the kept texels once it is asked for again soon after. A picture not asked for during
  // kKeptIdleAsks asks (of any picture) gives its texels back, and so does one that dies. The texels stay
  // valid for as long as the caller holds them.
  std::shared_ptr<const uint32_t[]> KeptExpansion() const;
  // Gives back the kept texels now (the picture is drawn at its own size again, straight from its runs).
  void DropKeptExpansion() const;
  static constexpr uint64_t kKeptIdleAsks = 64;
  static constexpr size_t kKeptBytes = 32u << 20;
  // Room taken by kept expansions over all pictures, in bytes.
  static size_t KeptBytes();

  // The runs of row y (added already), left to right: each one's texel and where it stops (exclusive).
  struct RowView {
    const uint32_t* colours;
    const uint16_t* ends;
    uint32_t count;
  };
  RowView RowRuns(int y) const {
    const Row& row = rows_[static_cast<size_t>(y)];
    return {colours_.data() + row.first, ends_.data() + row.first, row.count};
  }
  // Texel (x, y) of the picture itself (no border); the point must lie inside.
  uint32_t At(int x, int y) const;
  // Calls f(from, to, texel) for the runs of row y over columns [x0, x1), cut to that stretch, left to right;
  // 0 <= x0 <= x1 <= width.
  template <class F>
  void ForRow(int y, int x0, int x1, F&& f) const {
    if (x0 >= x1) return;
    const Row& row = rows_[static_cast<size_t>(y)];
    size_t k = static_cast<size_t>(First(row, x0));
    for (int a = x0; a < x1; ++k) {
      const int b = std::min<int>(ends_[k], x1);
      f(a, b, colours_[k]);
      a = b;
    }
  }

 private:
  struct Row {
    uint32_t first, count;  // its runs
  };
  // The run of a row that holds column x.
  uint32_t First(const Row& row, int x) const;
  int width_, height_;
  std::vector<uint32_t> colours_;  // of each run
  std::vector<uint16_t> ends_;     // where each run stops in its row (exclusive)
  std::vector<Row> rows_;
};

}  // namespace engine::gfx
