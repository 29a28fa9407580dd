// The octree of boxes against a scan of every box: flat (sketch) and solid
// layouts of every count from 2 to 12 items a side, boxes beyond the root,
// and grown queries.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "gsl_OctreeBBox.h"

namespace {
struct tBox {
  int id;
  gsl_BBox box;
};

std::set<int> Scan(std::vector<tBox> const& boxes, double itemTol, gsl_BBox const& q, double queryTol) {
  std::set<int> out;
  gsl_BBox query = q;
  query.Enlarge(queryTol);
  for (tBox const& b : boxes) {
    gsl_BBox grown = b.box;
    grown.Enlarge(itemTol);
    bool meets = grown.Low().x() <= query.High().x() && query.Low().x() <= grown.High().x() &&
                 grown.Low().y() <= query.High().y() && query.Low().y() <= grown.High().y() &&
                 grown.Low().z() <= query.High().z() && query.Low().z() <= grown.High().z();
    if (meets) out.insert(b.id);
  }
  return out;
}

std::set<int> Bits(omi_BlkBitVect const& v) {
  std::set<int> out;
  for (omi_BlkBitVect::Trav t(v); t.More(); t.Next()) out.insert(int(t.Current()));
  return out;
}

TEST(gsl_OctreeBBox, AnswersWhatAScanOfEveryBoxAnswers) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(-1.0, 11.0), size(0.0, 1.5);
  for (bool flat : {true, false})
    for (int n = 2; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << (flat ? "flat " : "solid ") << n);
      std::vector<tBox> boxes;
      gsl_BBox root(gsl_Point(0, 0, 0), gsl_Point(10, 10, flat ? 0 : 10));
      for (int i = 0; i < n * n; ++i) {
        gsl_Point lo(at(random), at(random), flat ? 0.0 : at(random));
        gsl_Point hi(lo.x() + size(random), lo.y() + size(random), flat ? 0.0 : lo.z() + size(random));
        boxes.push_back({i + 1, gsl_BBox(lo, hi)});
      }
      double const tol = 0.01;
      for (bool grow : {true, false}) {
        gsl_OctreeBBox tree(root, 3);
        for (tBox const& b : boxes) tree.Classify(b.id, b.box, tol, grow);
        EXPECT_EQ(tree.Count(), n * n);
        for (int k = 0; k < 40; ++k) {
          gsl_Point p(at(random), at(random), flat ? 0.0 : at(random));
          gsl_BBox q(p, p);
          omi_BlkBitVect ids;
          int const set = tree.Intersect(q, 0.3, ids);
          std::set<int> const expected = Scan(boxes, tol, q, 0.3);
          EXPECT_EQ(Bits(ids), expected);
          EXPECT_EQ(set, int(expected.size()));
        }
      }
    }
}

TEST(gsl_OctreeBBox, QueriesAddToWhatTheSetHolds) {
  gsl_OctreeBBox tree(gsl_BBox(gsl_Point(0, 0, 0), gsl_Point(4, 4, 0)), 1);
  for (int i = 0; i < 4; ++i) tree.Classify(i + 1, gsl_BBox(gsl_Point(i, 0, 0), gsl_Point(i + 0.5, 0.5, 0)), 0.0, true);
  omi_BlkBitVect ids;
  EXPECT_EQ(tree.Intersect(gsl_BBox(gsl_Point(0.2, 0.2, 0), gsl_Point(0.2, 0.2, 0)), 0.0, ids), 1);
  EXPECT_EQ(tree.Intersect(gsl_BBox(gsl_Point(3.2, 0.2, 0), gsl_Point(3.2, 0.2, 0)), 0.0, ids), 1);
  EXPECT_EQ(tree.Intersect(gsl_BBox(gsl_Point(0.2, 0.2, 0), gsl_Point(3.2, 0.2, 0)), 0.0, ids), 2);
  EXPECT_EQ(Bits(ids), (std::set<int>{1, 2, 3, 4}));
}
}  // namespace
