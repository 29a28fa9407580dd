// The persistent tree against std::map: every count from 0 to 40 in every
// order of insertion and removal used here, copies kept along the way
// unchanged, and a change copying only the path it touches.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "cow_Btree.h"

namespace {

template <class K, class V>
std::map<K, V> Contents(cow_Btree<K, V> const& t) {
  std::map<K, V> out;
  K const* previous = nullptr;
  for (auto const& e : t) {
    if (previous) EXPECT_LT(*previous, e.first) << "keys out of order";
    previous = &e.first;
    out[e.first] = e.second;
  }
  EXPECT_EQ(int(out.size()), t.Count());
  return out;
}

// Inserts, replaces and removes in a shuffled order, checking the tree and
// every earlier copy against std::map after each step.
TEST(cow_Btree, MatchesAnOrderedMapAndCopiesNeverChange) {
  std::mt19937 random(7);
  for (int n = 0; n <= 40; ++n) {
    std::vector<int> keys(n);
    for (int i = 0; i < n; ++i) keys[i] = i * 3;
    std::shuffle(keys.begin(), keys.end(), random);
    cow_Btree<int, std::string> tree;
    std::map<int, std::string> model;
    std::vector<std::pair<cow_Btree<int, std::string>, std::map<int, std::string>>> copies;
    for (int k : keys) {
      copies.emplace_back(tree, model);
      tree.Set(k, std::to_string(k));
      model[k] = std::to_string(k);
    }
    for (int k : keys)
      if (k % 2) {
        tree.Get(k) += "!";
        model[k] += "!";
      }
    std::shuffle(keys.begin(), keys.end(), random);
    for (std::size_t i = 0; i < keys.size(); i += 2) {
      copies.emplace_back(tree, model);
      EXPECT_TRUE(tree.Remove(keys[i]));
      EXPECT_FALSE(tree.Remove(keys[i]));
      model.erase(keys[i]);
    }
    EXPECT_EQ(Contents(tree), model) << n << " keys";
    for (auto const& c : copies) EXPECT_EQ(Contents(c.first), c.second) << n << " keys, a copy";
    for (int k = -1; k <= 3 * n; ++k) {
      EXPECT_EQ(tree.Contains(k), model.count(k) > 0);
      EXPECT_EQ(tree.ConstGet(k, "none"), model.count(k) ? model[k] : std::string("none"));
    }
  }
}

// A value changed through Get is copied only when another tree shares it.
TEST(cow_Btree, GetCopiesASharedValueOnly) {
  cow_Btree<int, std::vector<int>> a;
  for (int i = 0; i < 1000; ++i) a.Set(i, std::vector<int>(1, i));
  cow_Btree<int, std::vector<int>> b = a;
  EXPECT_TRUE(a.SharesWith(b));
  std::vector<int> const* before = b.Find(500);
  a.Get(500).push_back(1);
  EXPECT_EQ(b.Find(500), before);
  EXPECT_EQ(b.Find(500)->size(), 1u);
  EXPECT_EQ(a.Find(500)->size(), 2u);
  // Untouched values stay shared between the two trees.
  EXPECT_EQ(a.Find(499), b.Find(499));
  std::vector<int>& again = a.Get(500);
  EXPECT_EQ(&again, a.Find(500));  // private already: no second copy
  EXPECT_FALSE(a.SharesWith(b));
}

}  // namespace
