#pragma once
// Checks of tetrahedral meshes by code of their own: the boundary of the
// tetrahedra (the triangles one tetrahedron alone uses) and triangle areas.
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <vector>

#include "bas_Mdb.h"
#include "bme_Mesh.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "mgr_MGProxy.h"

namespace vtc {

// The triangle faces of the tetrahedra that one tetrahedron only uses, as
// node triples in the order a tetrahedron gives them: the mesh's boundary,
// by code of its own.
inline std::vector<std::array<int, 3>> BoundaryRings(bme_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::map<std::array<int, 3>, std::pair<int, std::array<int, 3>>> uses;
  int const faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.Topology(e).Dimension() != 3 || ed.Topology(e).NumCorners() != 4) continue;
    int const* conn = ed.Connectivity(e);
    for (auto const& f : faces) {
      std::array<int, 3> ring{conn[f[0]], conn[f[1]], conn[f[2]]};
      std::array<int, 3> key = ring;
      std::sort(key.begin(), key.end());
      auto& entry = uses[key];
      ++entry.first;
      entry.second = ring;
    }
  }
  std::vector<std::array<int, 3>> out;
  for (auto const& [key, entry] : uses)
    if (entry.first == 1) out.push_back(entry.second);
  return out;
}

// The same triangles as corner points.
inline std::vector<std::array<gp_Pnt, 3>> BoundaryTriangles(bme_Mesh const& mesh) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<std::array<gp_Pnt, 3>> out;
  for (std::array<int, 3> const& ring : BoundaryRings(mesh)) {
    std::array<gp_Pnt, 3> t;
    for (int k = 0; k < 3; ++k) {
      double const* c = nd.Coords(ring[std::size_t(k)]);
      t[std::size_t(k)] = gp_Pnt(c[0], c[1], c[2]);
    }
    out.push_back(t);
  }
  return out;
}

inline double TriangleArea(std::array<gp_Pnt, 3> const& t) {
  return 0.5 * gp_Vec(t[0], t[1]).Crossed(gp_Vec(t[0], t[2])).Magnitude();
}

// Free tetrahedra in every cell of the part of Model-1, elements about
// `size` long; false when the part shows no model.
inline bool FreeTetControls(char const* partName, double size) {
  bas_Mdb mdb = bas_Basis::Fetch();
  {
    bas_WorkingScope scope(mdb);
    ftr_PrimaryObject* part = mdb.GetModel("Model-1")->GetPart(partName);
    gml_GeometricModel const* gm = brp_GetGMForChange(part->GetFeatureList().EvaluatedRep(), ftr_OWNER_ID);
    if (!gm) return false;
    mgr_MGController::ComponentList changed;
    for (int i = 1; i <= gm->NumberOfCells(); ++i) {
      gml_SetMeshControlData(gm->GetCell(i), cax_MeshControls(5, 1, 0, 0, 0.0));
      changed.push_back(gm->GetCell(i));
    }
    mgr_MGController::CellList cellsChanged;
    mgr_GetMGProxy(const_cast<gml_GeometricModel*>(gm))->Controller().UpdateUserGraph(changed, cellsChanged);
    dns_SetPartSeeds(const_cast<gml_GeometricModel*>(gm), size);
  }
  bas_Basis::Replace(mdb);
  return true;
}

// What the top (z = 1) of the block's mesh shows.
struct TopMesh {
  double boundaryArea = 0.0;  // of every boundary triangle
  double topArea = 0.0;
  int crossing = 0;  // top triangles with corners on both sides of x = 1
  int along = 0;     // top triangle edges lying on x = 1
};

inline TopMesh MeasureTop(bme_Mesh const& mesh) {
  TopMesh m;
  for (auto const& t : BoundaryTriangles(mesh)) {
    m.boundaryArea += TriangleArea(t);
    if (std::fabs(t[0].Z() - 1) > 1e-9 || std::fabs(t[1].Z() - 1) > 1e-9 || std::fabs(t[2].Z() - 1) > 1e-9) continue;
    m.topArea += TriangleArea(t);
    double lo = std::min({t[0].X(), t[1].X(), t[2].X()}), hi = std::max({t[0].X(), t[1].X(), t[2].X()});
    if (lo < 1 - 1e-6 && hi > 1 + 1e-6) ++m.crossing;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(t[k].X() - 1) < 1e-9 && std::fabs(t[(k + 1) % 3].X() - 1) < 1e-9) ++m.along;
  }
  return m;
}

}  // namespace vtc
