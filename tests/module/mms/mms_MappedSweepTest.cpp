// Whole sweeps of the mapped mesher's inputs: every node count from 2 to 12
// on each side of a rectangle, one test per layout. Every case must give a
// valid mesh: positive area at every element corner, every inner edge used
// twice in opposite directions, the boundary edges once, the patch's area.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "mms_MappableRg2D.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"

namespace {

mms_MesherEdge Line(double ax, double ay, double bx, double by, int n, mms_MesherVertexPtr va,
                    mms_MesherVertexPtr vb) {
  std::vector<double> xyz, params;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / (n - 1);
    xyz.insert(xyz.end(), {ax + t * (bx - ax), ay + t * (by - ay), 0.0});
    params.push_back(t);
  }
  return mms_MesherEdge(xyz, params, va, vb);
}

// The rectangle 0..4 x 0..2 with the given node counts on sides 0 to 3.
mms_MappableRg2D Rectangle(int const n[4]) {
  double const w = 4.0, h = 2.0;
  auto v = [](double x, double y) { return std::make_shared<mms_MesherVertex>(x, y, 0.0); };
  auto v0 = v(0, 0), v1 = v(w, 0), v2 = v(w, h), v3 = v(0, h);
  return mms_MappableRg2D(Line(0, 0, w, 0, n[0], v0, v1), Line(w, 0, w, h, n[1], v1, v2),
                          Line(0, h, w, h, n[2], v3, v2), Line(0, 0, 0, h, n[3], v0, v3));
}

// Why a planar mesh of the patch 0..4 x 0..2 is not valid, or "".
std::string PlanarMeshFault(msh_Mesh2D const& m, int boundarySegments) {
  bme_ElementData const& ed = m.ConstGetElementData();
  bme_NodeData const& nd = m.ConstGetNodeData();
  std::map<std::pair<int, int>, int> directed;
  double area = 0.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int n = ed.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < n; ++i) {
      double const* p = nd.Coords(c[i]);
      double const* a = nd.Coords(c[(i + 1) % n]);
      double const* b = nd.Coords(c[(i + n - 1) % n]);
      double cross = (a[0] - p[0]) * (b[1] - p[1]) - (a[1] - p[1]) * (b[0] - p[0]);
      if (!(cross > 1e-12)) return "element " + std::to_string(e) + " folds at corner " + std::to_string(i);
      area += (p[0] * a[1] - a[0] * p[1]) / 2;
      if (++directed[{c[i], c[(i + 1) % n]}] > 1) return "edge used twice in one direction";
    }
  }
  int free = 0;
  for (auto const& d : directed)
    if (!directed.count({d.first.second, d.first.first})) {
      ++free;
      double const* p = nd.Coords(d.first.first);
      double const* q = nd.Coords(d.first.second);
      auto onBoundary = [](double const* x) {
        return std::fabs(x[0]) < 1e-9 || std::fabs(x[0] - 4) < 1e-9 || std::fabs(x[1]) < 1e-9 ||
               std::fabs(x[1] - 2) < 1e-9;
      };
      if (!onBoundary(p) || !onBoundary(q)) return "free edge inside the patch";
    }
  if (free != boundarySegments) return "free edges " + std::to_string(free);
  if (std::fabs(area - 8.0) > 1e-9) return "area " + std::to_string(area);
  return "";
}

class MappableSweep : public ::testing::TestWithParam<int> {};

TEST_P(MappableSweep, EveryCountFrom2To12GivesAValidMesh) {
  int const layout = GetParam();
  int cases = 0, faults = 0;
  std::ostringstream first;
  int n[4];
  for (n[0] = 2; n[0] <= 12; ++n[0])
    for (n[1] = 2; n[1] <= 12; ++n[1])
      for (n[2] = 2; n[2] <= 12; ++n[2])
        for (n[3] = 2; n[3] <= 12; ++n[3]) {
          mms_MappableRg2D r = Rectangle(n);
          if (r.Layout() != layout) continue;
          ++cases;
          std::string fault;
          try {
            std::unique_ptr<msh_Mesh2D> m(r.GenerateMesh());
            fault = m ? PlanarMeshFault(*m, n[0] + n[1] + n[2] + n[3] - 4) : "no mesh";
          } catch (nex_Exception const& e) {
            fault = e.AsString().Text();
          }
          if (!fault.empty() && ++faults <= 5)
            first << "{" << n[0] << "," << n[1] << "," << n[2] << "," << n[3] << "}: " << fault << "\n";
        }
  EXPECT_GT(cases, 0);
  EXPECT_EQ(faults, 0) << "of " << cases << " cases; first ones:\n" << first.str();
}

std::string LayoutName(::testing::TestParamInfo<int> const& i) {
  static char const* const names[] = {"", "Grid", "Transition", "SplitInFour", "SplitInThree"};
  return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Rectangle, MappableSweep, ::testing::Values(1, 2, 3, 4), LayoutName);

}  // namespace
