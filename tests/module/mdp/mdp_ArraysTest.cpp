// Variable and constraint arrays of seed propagation, and the side-count
// corrections of three- and five-sided faces.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "mdp_IntPro.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "mdp_Module.h"
#include "mdp_TableTopology.h"
#include "tst_Support.h"

namespace {

// A table of loops reads back what was appended: for every number of loops
// 0..5 and every length 0..3 of each loop, read whole, by index, loop after
// loop, and from each later first loop.
TEST(mdpLoopTable, ReadsBackEveryLoopAppended) {
  std::vector<mdp_TableCoedge> pool;
  mdp_TableModel m;
  pool.reserve(32);
  for (int i = 0; i < 32; ++i) pool.emplace_back(&m, i + 1, 1, nullptr);
  for (int count = 0; count <= 5; ++count)
    for (int pattern = 0; pattern < 1 << (2 * count); ++pattern) {
      std::vector<mdp_CoedgeList> lists;
      std::size_t next = 0;
      for (int l = 0; l < count; ++l) {
        mdp_CoedgeList& list = lists.emplace_back();
        for (int j = 0; j < ((pattern >> (2 * l)) & 3); ++j) list.push_back(&pool[next++ % pool.size()]);
      }
      mdp_LoopTable table;
      for (mdp_CoedgeList const& list : lists) table.AddLoop(list);
      SCOPED_TRACE(testing::Message() << "count " << count << " pattern " << pattern);
      ASSERT_EQ(table.NumLoops(), count);
      mdp_Loops const loops = table.Loops();
      ASSERT_EQ(loops.size(), lists.size());
      EXPECT_EQ(loops.empty(), count == 0);
      mdp_CoedgeList all;
      std::size_t k = 0;
      for (mdp_CoedgeSpan loop : loops) {
        EXPECT_EQ(loop.List(), lists[k]);
        EXPECT_EQ(loops[k].List(), lists[k]);
        EXPECT_EQ(loop.empty(), lists[k].empty());
        if (!loop.empty()) {
          EXPECT_EQ(loop.front(), lists[k].front());
          EXPECT_EQ(loop.back(), lists[k].back());
        }
        all.insert(all.end(), lists[k].begin(), lists[k].end());
        ++k;
      }
      EXPECT_EQ(k, lists.size());
      EXPECT_EQ(loops.Coedges().List(), all);
      for (int first = 0; first < count; ++first) {
        mdp_Loops const tail = table.Loops(first, count - first);
        ASSERT_EQ(tail.size(), std::size_t(count - first));
        EXPECT_EQ(tail.front().List(), lists[std::size_t(first)]);
        EXPECT_EQ(tail.back().List(), lists.back());
      }
    }
}

TEST(mdpEDArray, PartnersShareOneVariable) {
  mdp_TableModel m;
  m.AddEdge(1, 4, {1, 2});
  mdp_GlobalVarArray g;
  mdp_EDArray ed;
  ed.Add(m.Coedge(0), g);
  ed.Add(m.Coedge(1), g);
  EXPECT_EQ(ed.Count(), 1);
  EXPECT_EQ(g.Count(), 1);
  EXPECT_EQ(ed.IndexOf(m.Coedge(0)), ed.IndexOf(m.Coedge(1)));
  EXPECT_EQ(g.Kind(0), 1);
  EXPECT_TRUE(ed.Contains(m.Coedge(1)));
}

TEST(mdpEDArray, UnknownCoedgesAreRefused) {
  mdp_TableModel m, other, third;
  m.AddEdge(1, 4, {1});
  m.AddEdge(1, 4, {1});
  other.AddEdge(1, 4, {1});
  third.AddEdge(1, 4, {1});
  mdp_GlobalVarArray g;
  mdp_EDArray ed;
  EXPECT_THROW_TEXT(ed.IndexOf(m.Coedge(0)), mut_MesException, "ERROR*** - coedge not listed");
  ed.Add(m.Coedge(0), g);
  ed.Add(other.Coedge(0), g);
  EXPECT_EQ(ed.IndexOf(m.Coedge(1)), -1);
  // No column may be taken for a coedge that has no variable.
  EXPECT_THROW_TEXT(ed.GlobalIndexOf(m.Coedge(1)), mut_MesException, "ERROR*** - coedge not listed");
  EXPECT_THROW_TEXT(ed.IndexOf(third.Coedge(0)), mut_MesException, "ERROR*** - coedge not listed");
  EXPECT_THROW_TEXT(ed.GetValue(2), mut_MesException, "ERROR*** Array bound exceeded");
  EXPECT_THROW_TEXT(ed.GetCoedge(-1), mut_MesException, "ERROR*** index out of range");
}

// The part's model and the models of several cut faces each give their
// coedges variables, looked up in their own model.
TEST(mdpEDArray, CoedgesOfManyModelsGetVariables) {
  std::vector<mdp_TableModel> models(4);
  for (mdp_TableModel& m : models) {
    m.AddEdge(1, 4, {1});
    m.AddEdge(1, 4, {1});
  }
  mdp_GlobalVarArray g;
  mdp_EDArray ed;
  for (mdp_TableModel& m : models) ed.Add(m.EdgeCoedge(1), g);
  ASSERT_EQ(ed.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(ed.Contains(models[std::size_t(i)].EdgeCoedge(1)));
    EXPECT_FALSE(ed.Contains(models[std::size_t(i)].EdgeCoedge(0)));
    EXPECT_EQ(ed.IndexOf(models[std::size_t(i)].EdgeCoedge(1)), i);
    EXPECT_EQ(ed.GetCoedge(i), models[std::size_t(i)].EdgeCoedge(1));
  }
}

TEST(mdpEDArray, GrowsBeyondItsCapacity) {
  mdp_TableModel m;
  for (int i = 0; i < 100; ++i) m.AddEdge(1, 2, {1});
  mdp_GlobalVarArray g(1);
  mdp_EDArray ed(1);
  for (int i = 0; i < 100; ++i) ed.Add(m.EdgeCoedge(i), g);
  EXPECT_EQ(ed.Count(), 100);
  EXPECT_EQ(ed.GetGlobalIndex(99), 99);
  EXPECT_THROW_TEXT(g.Set(100, 0, 1), mut_MesException, "Error*** - array bound exceeded");
}

TEST(mdpRDArray, DensityAddedTwiceKeepsItsIndex) {
  mdp_TableModel m;
  mdp_RadialDensity* a = m.AddRadialDensity(1);
  mdp_RadialDensity* b = m.AddRadialDensity(1);
  mdp_GlobalVarArray g;
  mdp_RDArray rd;
  rd.Add(a, g);
  rd.Add(b, g);
  rd.Add(a, g);
  EXPECT_EQ(rd.Count(), 2);
  EXPECT_EQ(a->VariableIndex(), 0);
  EXPECT_EQ(b->VariableIndex(), 1);
  EXPECT_EQ(rd.IndexOfVariable(1), 1);
  EXPECT_THROW_TEXT(rd.IndexOfVariable(7), mut_MesException, "Error-Variable not listed");
}

// The index checks of the arrays, each with its own text.
TEST(mdpArrays, IndexChecksCarryTheirTexts) {
  mdp_TableModel m;
  mdp_GlobalVarArray g;
  mdp_RDArray rd;
  mdp_RadialDensity* a = m.AddRadialDensity(1);
  mdp_RadialDensity* b = m.AddRadialDensity(1);
  rd.Add(a, g);
  rd.Add(b, g);
  m.AddEdge(1, 2, {1});
  mdp_Type1ConsArray t1(20);
  t1.Add(std::make_unique<mdp_Type1Cons>(m.EdgeDensity(0), a, b), false);
  mdp_Type3ConsArray t3(20);
  mdp_EDCons pair(mdp_CoedgeList{m.EdgeCoedge(0)}, mdp_CoedgeList{m.EdgeCoedge(0)}, false);
  mdp_CompVarConsArray cv(20);
  cv.Add(std::make_unique<mdp_CompVarCons>(m.EdgeCoedge(0)), g);
  mdp_EDConsArray ec(20);
  struct Case {
    std::function<void()> call;
    char const* text;
  };
  std::vector<Case> cases{
      {[&] { rd.Get(2); }, "Error: Index out of range"},
      {[&] { rd.IndexOfVariable(7); }, "Error-Variable not listed"},
      {[&] { t1.Get(1); }, "Error: Index out of range"},
      {[&] { t1.Get(0)->GetEdge(1); }, "Error - array index out of bounds"},
      {[&] { t3.Get(0); }, "Error: Index out of range"},
      {[&] { ec.Get(0); }, "Error: Index out of range"},
      {[&] { cv.Get(-1); }, "Error: Index out of range"},
      {[&] { cv.UpdateValue(0, 3); }, "ERROR*** Can't update comp variable"},
      {[&] { pair.VariableIndex1(); }, "ERROR*** RDVIndex1 not set for constraint type"},
      {[&] { pair.Radial1(); }, "ERROR*** RDV1 not set for constraint type"},
      {[&] { pair.Radial2(); }, "ERROR*** RDV2 not set for constraint type"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_THROW_TEXT(cases[i].call(), mut_MesException, cases[i].text);
  }
  cv.UpdateValue(3, 4);
  EXPECT_EQ(cv.Get(0)->NegativeValue(), 4);
}

TEST(mdpType3Cons, SharedDensityCancels) {
  mdp_TableModel m;
  mdp_GlobalVarArray g;
  mdp_RDArray rd;
  mdp_RadialDensity* d[3];
  for (auto& x : d) {
    x = m.AddRadialDensity(1);
    rd.Add(x, g);
  }
  mdp_Type3Cons t(mdp_RDPair(d[0], d[1]), mdp_RDPair(d[2], d[0]));
  EXPECT_TRUE(t.IsReduced());
  EXPECT_EQ(t.GetVariableIndex(0), 1);
  EXPECT_EQ(t.GetVariableIndex(2), 2);
  EXPECT_THROW_TEXT(t.GetVariableIndex(4), mut_MesException, "***ERROR - index out or range");
  mdp_Type3Cons u(mdp_RDPair(d[1], d[0]), mdp_RDPair(d[2], d[1]));
  EXPECT_TRUE(u.IsReduced());
  EXPECT_EQ(u.GetVariableIndex(0), 0);
  EXPECT_EQ(u.GetVariableIndex(2), 2);
  mdp_Type3Cons plain(mdp_RDPair(d[1], d[0]), mdp_RDPair(d[2], d[2]));
  EXPECT_FALSE(plain.IsReduced());
  EXPECT_EQ(plain.GetVariableIndex(0), 0);
}

TEST(mdpEDConsArray, RefusesEqualListsAndDuplicates) {
  mdp_TableModel m;
  for (int i = 0; i < 3; ++i) m.AddEdge(1, 2, {1});
  mdp_CoedgeList a{m.EdgeCoedge(0)}, b{m.EdgeCoedge(1), m.EdgeCoedge(2)};
  mdp_EDConsArray arr;
  auto same = std::make_unique<mdp_EDCons>(b, b, false);
  EXPECT_FALSE(arr.Add(same, true));
  ASSERT_TRUE(same);
  auto first = std::make_unique<mdp_EDCons>(a, b, false);
  EXPECT_TRUE(arr.Add(first, true));
  // The same pair again, sides swapped and in another order.
  auto again = std::make_unique<mdp_EDCons>(mdp_CoedgeList{m.EdgeCoedge(2), m.EdgeCoedge(1)}, a, false);
  EXPECT_FALSE(arr.Add(again, true));
  auto other = std::make_unique<mdp_EDCons>(mdp_CoedgeList{m.EdgeCoedge(1)}, mdp_CoedgeList{m.EdgeCoedge(2)}, false);
  EXPECT_TRUE(arr.Add(other, true));
  EXPECT_EQ(arr.Count(), 2);
  EXPECT_THROW_TEXT(arr.Get(0)->Radial1(), mut_MesException, "ERROR*** RDV1 not set for constraint type");
}

TEST(mdpType1ConsArray, MergesAndRecordsClashes) {
  mdp_TableModel m;
  mdp_GlobalVarArray g;
  mdp_RDArray rd;
  mdp_RadialDensity* a = m.AddRadialDensity(1);
  mdp_RadialDensity* b = m.AddRadialDensity(1);
  rd.Add(a, g);
  rd.Add(b, g);
  mdp_TableEdgeDensity* free1 = m.AddEdge(1, 3, {1});
  mdp_TableEdgeDensity* min6 = m.AddEdge(2, 6, {1});
  mdp_TableEdgeDensity* exact4 = m.AddEdge(3, 4, {1});
  mdp_TableEdgeDensity* exact5 = m.AddEdge(3, 5, {1});
  mdp_Type1ConsArray arr;
  EXPECT_TRUE(arr.Add(std::make_unique<mdp_Type1Cons>(free1, b, a), true));
  EXPECT_EQ(arr.Get(0)->VariableIndex1(), 0);
  EXPECT_FALSE(arr.Add(std::make_unique<mdp_Type1Cons>(min6, a, b), true));
  EXPECT_TRUE(arr.Get(0)->IsMinimum());
  EXPECT_EQ(arr.Get(0)->RightHandSide(), 6);
  // An exact 4 below a stored minimum of 6 clashes.
  EXPECT_TRUE(arr.Add(std::make_unique<mdp_Type1Cons>(exact4, a, b), true));
  EXPECT_EQ(arr.MergedCount(), 1);
  EXPECT_EQ(arr.Count(), 2);
  EXPECT_EQ(arr.Get(0)->EdgeCount(), 2);
  EXPECT_THROW_TEXT(arr.Get(0)->GetEdge(2), mut_MesException, "Error - array index out of bounds");
  (void)exact5;
}

// Radial densities of a table model, each given its variable.
struct Densities {
  mdp_TableModel m;
  mdp_GlobalVarArray g;
  mdp_RDArray rd;
  mdp_RadialDensity* Added() {
    mdp_RadialDensity* r = m.AddRadialDensity(1);
    rd.Add(r, g);
    return r;
  }
};

// Two requirements on one pair of densities, stored as a record or from the
// edge alone: merged into the first record, or kept beside it as a clash.
TEST(mdpType1ConsArray, MergesAlikeFromARecordOrFromTheEdge) {
  struct Case {
    int status1, count1, status2, count2;  // 1 free, 2 minimum, 3 exact
    int records, rhs;
    bool exact, minimum;
  };
  Case const cases[] = {
      {1, 3, 2, 6, 1, 6, false, true},  {2, 6, 3, 4, 2, 6, false, true}, {2, 4, 3, 6, 1, 6, true, false},
      {3, 4, 3, 4, 1, 4, true, false},  {3, 4, 3, 5, 2, 4, true, false}, {3, 6, 2, 4, 1, 6, true, false},
      {3, 4, 2, 6, 2, 4, true, false},  {2, 6, 2, 4, 1, 6, false, true}, {1, 3, 1, 5, 1, 1, false, false},
      {2, 4, 1, 9, 1, 4, false, true},
  };
  for (Case const& c : cases) {
    for (bool fromEdge : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.status1 << "/" << c.count1 << " then " << c.status2 << "/" << c.count2
                                      << (fromEdge ? " from the edge" : " as a record"));
      Densities d;
      mdp_RadialDensity* a = d.Added();
      mdp_RadialDensity* b = d.Added();
      mdp_TableEdgeDensity* e1 = d.m.AddEdge(c.status1, c.count1, {1});
      mdp_TableEdgeDensity* e2 = d.m.AddEdge(c.status2, c.count2, {1});
      mdp_Type1ConsArray arr;
      auto add = [&](mdp_EdgeDensity* e, mdp_RadialDensity* x, mdp_RadialDensity* y) {
        return fromEdge ? arr.Add(e, x, y, true) : arr.Add(std::make_unique<mdp_Type1Cons>(e, x, y), true);
      };
      EXPECT_TRUE(add(e1, b, a));
      EXPECT_EQ(add(e2, a, b), c.records == 2);
      ASSERT_EQ(arr.Count(), c.records);
      EXPECT_EQ(arr.MergedCount(), c.records - 1);
      mdp_Type1Cons const* first = arr.Get(0);
      EXPECT_EQ(first->VariableIndex1(), 0);
      EXPECT_EQ(first->VariableIndex2(), 1);
      EXPECT_EQ(first->RightHandSide(), c.rhs);
      EXPECT_EQ(first->IsExact(), c.exact);
      EXPECT_EQ(first->IsMinimum(), c.minimum);
      EXPECT_EQ(first->EdgeCount(), 3 - c.records);
      if (c.records == 2) {
        EXPECT_EQ(arr.Merged(0).first, arr.Get(1));
        EXPECT_EQ(arr.Merged(0).second, first);
        EXPECT_EQ(arr.Get(1)->GetEdge(0), e2);
      }
    }
  }
}

// Every pair of 2 to 12 densities, each asked twice the other way round,
// gives one record a pair holding both edges, found again after the
// records and their index have grown.
TEST(mdpType1ConsArray, KeepsOneRecordAPairAsItGrows) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    Densities d;
    std::vector<mdp_RadialDensity*> r;
    for (int i = 0; i < n; ++i) r.push_back(d.Added());
    mdp_Type1ConsArray arr(1);
    std::vector<std::pair<mdp_RadialDensity*, mdp_RadialDensity*>> pairs;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        EXPECT_TRUE(arr.Add(d.m.AddEdge(1, 1, {1}), r[std::size_t(i)], r[std::size_t(j)], true));
        pairs.emplace_back(r[std::size_t(i)], r[std::size_t(j)]);
      }
    std::vector<mdp_Type1Cons*> stored;
    for (int k = 0; k < arr.Count(); ++k) stored.push_back(arr.Get(k));
    for (auto const& p : pairs) EXPECT_FALSE(arr.Add(d.m.AddEdge(2, 2, {1}), p.second, p.first, true));
    ASSERT_EQ(arr.Count(), n * (n - 1) / 2);
    EXPECT_EQ(arr.MergedCount(), 0);
    for (int k = 0; k < arr.Count(); ++k) {
      mdp_Type1Cons const* t = arr.Get(k);
      EXPECT_EQ(t, stored[std::size_t(k)]);
      EXPECT_EQ(t->Radial1(), pairs[std::size_t(k)].first);
      EXPECT_EQ(t->Radial2(), pairs[std::size_t(k)].second);
      EXPECT_EQ(t->EdgeCount(), 2);
      EXPECT_TRUE(t->IsMinimum());
      EXPECT_EQ(t->RightHandSide(), 2);
    }
  }
}

TEST(mdpMinElemArray, DistributesASideMinimum) {
  struct Case {
    int total;
    std::array<int, 3> expected;
  };
  for (Case c : {Case{8, {2, 2, 4}}, Case{5, {1, 1, 2}}, Case{3, {1, 1, 1}}}) {
    mdp_TableModel m;
    m.AddEdge(1, 1, {1});
    m.AddEdge(1, 1, {1});
    m.AddEdge(1, 2, {1});
    mdp_CoedgeList side{m.EdgeCoedge(0), m.EdgeCoedge(1), m.EdgeCoedge(2)};
    mdp_MinElemArray mins;
    mins.Distribute(side, c.total);
    for (int i = 0; i < 3; ++i) {
      int v = 1;
      mins.GetMinimum(side[std::size_t(i)], v);
      EXPECT_EQ(v, c.expected[std::size_t(i)]) << "total " << c.total << " coedge " << i;
    }
  }
}

TEST(mdpMinElemArray, ExactAndMinimumSeedsLimitRaising) {
  mdp_TableModel m;
  m.AddEdge(3, 4, {1});
  m.AddEdge(2, 4, {1});
  mdp_MinElemArray mins;
  int v = 0;
  mins.RaiseMinimum(m.EdgeCoedge(0), 5);
  EXPECT_FALSE(mins.GetMinimum(m.EdgeCoedge(0), v));
  mins.RaiseMinimum(m.EdgeCoedge(1), 3);
  EXPECT_FALSE(mins.GetMinimum(m.EdgeCoedge(1), v));
  mins.RaiseMinimum(m.EdgeCoedge(1), 6);
  ASSERT_TRUE(mins.GetMinimum(m.EdgeCoedge(1), v));
  EXPECT_EQ(v, 6);
}

using Three = std::tuple<std::array<int, 3>, std::array<int, 3>, bool>;
class mdpCorrectThreeSides : public ::testing::TestWithParam<Three> {};

TEST_P(mdpCorrectThreeSides, Corrects) {
  auto [in, expected, changed] = GetParam();
  int p = 0, q = 0, r = 0;
  EXPECT_EQ(mdp_IntPro::CorrectThreeSides(in[0], in[1], in[2], p, q, r), changed);
  EXPECT_EQ((std::array<int, 3>{p, q, r}), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, mdpCorrectThreeSides,
                         ::testing::Values(Three{{4, 4, 4}, {4, 4, 4}, false}, Three{{1, 3, 3}, {2, 3, 3}, true},
                                           Three{{10, 2, 2}, {4, 3, 3}, true}, Three{{2, 10, 2}, {3, 4, 3}, true},
                                           Three{{2, 2, 10}, {3, 3, 4}, true}),
    [](auto const& i) {
      auto const& in = std::get<0>(i.param);
      return tst_RowName(in[0], in[1], in[2]);
    });

using Five = std::tuple<std::array<int, 5>, std::array<int, 5>, bool>;
class mdpCorrectFiveSides : public ::testing::TestWithParam<Five> {};

TEST_P(mdpCorrectFiveSides, Corrects) {
  auto [in, expected, changed] = GetParam();
  std::array<int, 5> out{};
  EXPECT_EQ(mdp_IntPro::CorrectFiveSides(in[0], in[1], in[2], in[3], in[4], out[0], out[1], out[2], out[3], out[4]),
            changed);
  EXPECT_EQ(out, expected);
}

// The 1,1,1,10,1 face breaks two conditions at once; the repairs are
// averaged (summed, the long side would become negative).
INSTANTIATE_TEST_SUITE_P(Cases, mdpCorrectFiveSides,
                         ::testing::Values(Five{{2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, false},
                                           Five{{1, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, true},
                                           Five{{1, 1, 1, 10, 1}, {2, 2, 1, 3, 1}, true}),
    [](auto const& i) {
      auto const& in = std::get<0>(i.param);
      return tst_RowName(in[0], in[1], in[2], in[3], in[4]);
    });

TEST(mdpModule, CountsItsUsers) {
  int count = 0;
  mdp_initialize(count);
  mdp_initialize(count);
  EXPECT_EQ(count, 1);
  mdp_finalize(count);
  EXPECT_EQ(count, 1);
  mdp_finalize(count);
  EXPECT_EQ(count, 0);
}

}  // namespace
