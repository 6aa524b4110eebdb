// The lobby's record of one stage card, shared by the stage list and the card that shows it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Hall::Scripts::Model {

// A map from scene name to "won" that iterates in insertion order: the card lays its games out so.
class FinishCase {
 public:
  using Entry = std::pair<std::string, bool>;

  // Adds the name at the end, or sets its value where it already is.
  void Set(const std::string& name, bool won) {
    if (auto* v = Find(name)) *v = won;
    else entries_.emplace_back(name, won);
  }
  bool& operator[](const std::string& name) {
    if (auto* v = Find(name)) return *v;
    entries_.emplace_back(name, false);
    return entries_.back().second;
  }
  // std::out_of_range for a name that is not there.
  bool at(const std::string& name) const {
    for (const auto& e : entries_)
      if (e.first == name) return e.second;
    throw std::out_of_range("finishCase has no game \"" + name + "\"");
  }
  bool contains(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == name; });
  }
  int WonCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.second; }));
  }
  bool AllWon() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.second; });
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  std::vector<Entry>::iterator begin() { return entries_.begin(); }
  std::vector<Entry>::iterator end() { return entries_.end(); }

 private:
  bool* Find(const std::string& name) {
    for (auto& e : entries_)
      if (e.first == name) return &e.second;
    return nullptr;
  }
  std::vector<Entry> entries_;
};

// Held through std::shared_ptr: the list owns it, the card writes finishCase, isFinish and isUnlock in place.
struct MyListItemModel {
  int32_t StageID = 0;
  bool isFinish = false;  // the next stage has been opened from this one
  FinishCase finishCase;  // one entry per game of the stage, in AllTrain order
  int32_t TaskCount = 0;
  int32_t TrainCount = 0;  // games of the stage
  bool isUnlock = false;   // the stage is open
};

}  // namespace Hall::Scripts::Model
