#include "mms_SplitFaceChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "dns_Density.h"
#include "mms_MRTopRect.h"
#include "mms_MeshRegion.h"
#include "tst_Mesh.h"

namespace {
int SideCount(mms_SideCurve const& side) {
  int n = 0;
  for (int k = 0; k < side.NumCoedges(); ++k) n += dns_GetDensity(side.GetCoedge(k))->NumUserElems();
  return n;
}

// Twice the area of a planar element, by the cross products of its first
// node to the others (any plane).
double ElementArea(msh_Mesh const& m, int e) {
  bme_ElementData const& ed = m.ConstGetElementData();
  int const* c = ed.Connectivity(e);
  int const n = ed.GetClass(e)->NumNodesPerElement();
  double const* a = m.ConstGetNodeData().Coords(c[0]);
  gsl_Vector sum;
  for (int i = 1; i + 1 < n; ++i) {
    double const* b = m.ConstGetNodeData().Coords(c[i]);
    double const* d = m.ConstGetNodeData().Coords(c[i + 1]);
    sum = sum + gsl_Vector(b[0] - a[0], b[1] - a[1], b[2] - a[2]).Cross(gsl_Vector(d[0] - a[0], d[1] - a[1], d[2] - a[2]));
  }
  return 0.5 * sum.Length();
}
}  // namespace

bool mms_BalancePieceSeeds(gml_FaceGI const* const* pieces, int count) {
  for (int round = 0; round < 200; ++round) {
    bool changed = false;
    for (int i = 0; i < count; ++i) {
      auto* rect = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegionByType(pieces[i], mms_MRT_TopRect));
      if (!rect) return false;
      mms_SideCurve* sides = rect->Sides();
      for (int k = 0; k < 2; ++k) {
        int a = SideCount(sides[k]), b = SideCount(sides[k + 2]);
        if (a == b) continue;
        mms_SideCurve const& fewer = a < b ? sides[k] : sides[k + 2];
        gml_EdgeGI const* longest = fewer.GetCoedge(0)->Edge();
        for (int c = 1; c < fewer.NumCoedges(); ++c)
          if (fewer.GetCoedge(c)->Edge()->Length() > longest->Length()) longest = fewer.GetCoedge(c)->Edge();
        dns_EdgeDensity* d = dns_GetDensity(longest);
        d->SetNumUserElems(d->NumUserElems() + std::abs(a - b));
        changed = true;
      }
    }
    if (!changed) return true;
  }
  return false;
}

void mms_ExpectQuadMeshOfFace(msh_Mesh const& m, gml_FaceGI const* face, double area) {
  ASSERT_GT(m.NumElements(), 0);
  ASSERT_TRUE(m.Dfl());
  ASSERT_EQ(m.Dfl()->NumDEntities(), 1);
  EXPECT_EQ(m.Dfl()->Get(0).GFace(), face);
  bme_ElementData const& ed = m.ConstGetElementData();
  std::map<std::pair<int, int>, int> edges;
  double total = 0.0;
  for (int e = 0; e < m.NumElements(); ++e) {
    ASSERT_EQ(ed.GetClass(e)->NumNodesPerElement(), 4) << "element " << e;
    int const* c = ed.Connectivity(e);
    for (int i = 0; i < 4; ++i) {
      int a = c[i], b = c[(i + 1) % 4];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
    total += ElementArea(m, e);
  }
  int once = 0;
  for (auto const& [edge, count] : edges) {
    EXPECT_LE(count, 2);
    once += count == 1;
  }
  int boundary = 0;
  for (gml_EdgeGI* e : face->Edges()) boundary += dns_GetDensity(e)->IntproNumElem();
  EXPECT_EQ(once, boundary);
  EXPECT_NEAR(total, area, 0.02 * area);
  for (int n = 0; n < m.NumNodes(); ++n) {
    double const* p = m.ConstGetNodeData().Coords(n);
    EXPECT_LT(face->DistanceTo(gsl_Point(p[0], p[1], p[2])), 1e-6) << "node " << n;
  }
}
