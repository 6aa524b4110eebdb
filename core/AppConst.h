// Application constants: the product name, the game display names and the local table folder.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Core {

// A small dictionary that keeps its entries in the order they were given.
class NameTable {
 public:
  using Entry = std::pair<std::string, std::string>;

  NameTable(std::initializer_list<Entry> entries) : entries_(entries) {}
  explicit NameTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}

  // The name stored for key; std::out_of_range (naming the key) when there is none, since every
  // caller is meant to pass a key of the table.
  const std::string& at(const std::string& key) const;
  const std::string& operator[](const std::string& key) const { return at(key); }
  bool contains(const std::string& key) const;

  std::size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class AppConst {
 public:
  static inline const std::string APP_NAME = "Mindloft";

  // Scene name -> the game's display name, in the games' order, from the game catalogue. The lobby
  // has no entry.
  static const NameTable& GameCNName();

  // The local data folder + "GameConfig/", fixed at the first call for the rest of the process.
  static const std::string& LocalConfigFilePath();
};

}  // namespace Core
