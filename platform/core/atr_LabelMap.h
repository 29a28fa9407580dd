#pragma once
// Base of every module's message table: the text for a key, by enumerator or
// by key string. An unknown key gives the empty text.
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "cow_String.h"

class atr_LabelMap {
public:
  struct Entry {
    int id;
    char const* key;
    char const* text;
  };

  atr_LabelMap() = default;
  explicit atr_LabelMap(std::initializer_list<Entry> entries) { Add(entries); }
  virtual ~atr_LabelMap() = default;

  atr_String LabelString(int id) const;
  atr_String LabelString(char const* key) const;
  // The key of an enumerator ("" when unknown).
  char const* Key(int id) const;
  bool Has(char const* key) const { return byKey_.count(key ? key : "") > 0; }
  std::size_t Size() const { return entries_.size(); }

protected:
  void Add(std::initializer_list<Entry> entries);
  void Add(Entry const& e);

private:
  std::vector<Entry> entries_;
  std::unordered_map<int, std::size_t> byId_;
  std::unordered_map<std::string, std::size_t> byKey_;
};
