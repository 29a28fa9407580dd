#include "gme_StackOrientation.h"

#include <algorithm>
#include <cmath>

#include "bme_EdgeGroups.h"
#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "bme_NodeData.h"

namespace {
bmg_ElemColorTable::Role RoleOfShape(shp_PrimitiveEnum shape) {
  switch (shape) {
    case shp_Hex8:
    case shp_Hex20:
    case shp_Wedge6:
    case shp_Wedge15: return bmg_ElemColorTable::SOLID;
    case shp_Quad4:
    case shp_Quad8: return bmg_ElemColorTable::QUAD;
    default: return bmg_ElemColorTable::NOT_STACKED;
  }
}

// The classes' roles, and whether any class has this one.
std::vector<bmg_ElemColorTable::Role> ClassRoles(bme_ElementData const& data, bmg_ElemColorTable::Role wanted,
                                                 bool& any) {
  std::vector<bmg_ElemColorTable::Role> roles(std::size_t(data.NumClasses()));
  any = false;
  for (int c = 0; c < data.NumClasses(); ++c) {
    roles[std::size_t(c)] = RoleOfShape(data.Class(c).Topology().Shape());
    any = any || roles[std::size_t(c)] == wanted;
  }
  return roles;
}

// What a solid class's topology says of its faces: for each side face,
// the local corners it shares with the top (face 1) and the top edge
// joining them.
struct SolidShape {
  bool solid = false;
  int numFaces = 0;
  int topA[shp_Topology::MaxFaces] = {}, topB[shp_Topology::MaxFaces] = {}, topEdge[shp_Topology::MaxFaces] = {};
};

std::vector<SolidShape> SolidShapes(bme_ElementData const& data, bool& any) {
  std::vector<SolidShape> shapes(std::size_t(data.NumClasses()));
  any = false;
  for (int c = 0; c < data.NumClasses(); ++c) {
    shp_Topology const& t = data.Class(c).Topology();
    SolidShape& s = shapes[std::size_t(c)];
    s.solid = RoleOfShape(t.Shape()) == bmg_ElemColorTable::SOLID;
    if (!s.solid) continue;
    any = true;
    s.numFaces = t.NumFaces();
    unsigned char const* top = t.FaceNodes(1);
    int const nTop = t.NumFaceCorners(1);
    for (int f = 2; f < s.numFaces; ++f) {
      int on[4], n = 0;
      unsigned char const* local = t.FaceNodes(f);
      for (int k = 0; k < t.NumFaceCorners(f) && n < 4; ++k)
        if (std::find(top, top + nTop, local[k]) != top + nTop) on[n++] = local[k];
      s.topA[f] = n > 0 ? on[0] : -1;
      s.topB[f] = n > 1 ? on[1] : -1;
      s.topEdge[f] = -1;
      int nodes[3];
      for (int k = 0; n == 2 && k < t.NumFaceEdges(1); ++k) {
        t.FaceEdgeNodes(1, k, nodes);
        if ((nodes[0] == on[0] && nodes[1] == on[1]) || (nodes[0] == on[1] && nodes[1] == on[0])) s.topEdge[f] = k;
      }
    }
  }
  return shapes;
}

// One sweep over the stacked solids and their faces on the mesh's face
// keys; `flip` hears (element, face, top edge or -1) once a flip.
template <class Flip>
void SweepSolids(bme_Mesh const& mesh, Flip const& flip) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  bool any = false;
  std::vector<SolidShape> const shapes = SolidShapes(data, any);
  if (!any) return;
  bme_FaceKeyTable const& keys = mesh.GetFaceKeys();
  int const numElements = data.NumElements();
  for (int e = 0; e < numElements; ++e) {
    int cls = 0, index = 0;
    data.GetClassAndElemIndex(e, cls, index);
    SolidShape const& s = shapes[std::size_t(cls)];
    if (!s.solid) continue;
    int const* conn = data.Class(cls).Connectivity(index);
    for (int f = 0; f < s.numFaces; ++f) {
      int n = 0, nf = 0;
      if (!keys.Neighbour(e, f, n, nf) || n < e) continue;
      int ncls = 0, nindex = 0;
      data.GetClassAndElemIndex(n, ncls, nindex);
      SolidShape const& ns = shapes[std::size_t(ncls)];
      if (!ns.solid) continue;
      if (f < 2 || nf < 2) {
        // A top on a bottom agrees; everything else through a top or bottom flips.
        if (!((f == 1 && nf == 0) || (f == 0 && nf == 1))) flip(e, f, -1);
        continue;
      }
      // Side on side: the same two corners on both tops.
      int const* cn = data.Class(ncls).Connectivity(nindex);
      int const a = s.topA[f] >= 0 ? conn[s.topA[f]] : -1, b = s.topB[f] >= 0 ? conn[s.topB[f]] : -1;
      int const c = ns.topA[nf] >= 0 ? cn[ns.topA[nf]] : -2, d = ns.topB[nf] >= 0 ? cn[ns.topB[nf]] : -2;
      if ((a == c && b == d) || (a == d && b == c)) continue;
      flip(e, f, s.topEdge[f]);
    }
  }
}

// The stacked quadrilaterals' edges grouped by their corners; `flip`
// hears (element, edge) of the lower element once a flip.
template <class Flip>
void SweepQuads(bme_Mesh const& mesh, Flip const& flip) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  bool any = false;
  std::vector<bmg_ElemColorTable::Role> const roles = ClassRoles(data, bmg_ElemColorTable::QUAD, any);
  if (!any) return;
  auto quad = [&](int e) {
    int cls = 0, index = 0;
    data.GetClassAndElemIndex(e, cls, index);
    return roles[std::size_t(cls)] == bmg_ElemColorTable::QUAD;
  };
  int const numElements = data.NumElements();
  bme_EdgeGroups groups(mesh.NumNodes(), [&](auto const& add) {
    for (int e = 0; e < numElements; ++e) {
      if (!quad(e)) continue;
      int const* c = data.Connectivity(e);
      for (int k = 0; k < 4; ++k) {
        uint32_t const p = uint32_t(c[k]), q = uint32_t(c[(k + 1) % 4]);
        add(std::min(p, q), std::max(p, q), uint32_t(e) * 4u + uint32_t(k));
      }
    }
  });
  groups.ForEachEdge([&](uint32_t, uint32_t, uint32_t const* codes, int count) {
    if (count < 2) return;
    // Each other use against the first (the lowest element).
    int const e = int(codes[0] / 4), k = int(codes[0] % 4);
    int const* ce = data.Connectivity(e);
    for (int i = 1; i < count; ++i) {
      int const n = int(codes[i] / 4), m = int(codes[i] % 4);
      if (n == e) continue;
      int const* cn = data.Connectivity(n);
      bool agree = false;
      if (k % 2 == 0 || m % 2 == 0) {
        agree = (k == 0 && m == 2) || (k == 2 && m == 0);
      } else {
        // Side on side: the corner on e's top (corners 2, 3) is on n's.
        int const topE = k == 1 ? ce[2] : ce[3];
        agree = topE == cn[2] || topE == cn[3];
      }
      if (!agree) {
        flip(e, k);
        return;
      }
    }
  });
}
}  // namespace

std::unique_ptr<bmg_ElemColorTable> gme_CompColorCodedElementOrientations(bme_Mesh const& mesh) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  auto table = std::make_unique<bmg_ElemColorTable>(data.NumElements());
  // Runs of one class share its role.
  int e = 0;
  while (e < data.NumElements()) {
    int cls = 0, index = 0;
    data.GetClassAndElemIndex(e, cls, index);
    bmg_ElemColorTable::Role const role = RoleOfShape(data.Class(cls).Topology().Shape());
    int run = e + 1;
    while (run < data.NumElements()) {
      int c = 0, i = 0;
      data.GetClassAndElemIndex(run, c, i);
      if (c != cls) break;
      ++run;
    }
    if (role != bmg_ElemColorTable::NOT_STACKED) table->SetRoles(e, run - e, role);
    e = run;
  }
  return table;
}

int gme_GetTopFacesWhereOrientationFlips(bme_Mesh const& mesh, bme_FEMFaceList& faces) {
  int count = 0;
  SweepSolids(mesh, [&](int e, int f, int edge) {
    if (edge >= 0) return;
    faces.AddFace(unsigned(e), unsigned(f));
    ++count;
  });
  return count;
}

gme_OrientationFlips gme_GetTopFacesAndEdgesWhereOrientationFlips(bme_Mesh const& mesh, bme_FEMFaceList& faces,
                                                                  bme_FEMEdgeList& edges) {
  gme_OrientationFlips count;
  SweepSolids(mesh, [&](int e, int f, int edge) {
    if (edge < 0) {
      faces.AddFace(unsigned(e), unsigned(f));
      ++count.faces;
    } else {
      edges.AddEdge(unsigned(e), 1u, unsigned(edge));
      ++count.edges;
    }
  });
  SweepQuads(mesh, [&](int e, int k) {
    edges.AddEdge(unsigned(e), 0u, unsigned(k));
    ++count.edges;
  });
  return count;
}

int gme_GetTopEdgesWhereOrientationFlips(bme_Mesh const& mesh, bme_FEMEdgeList& edges) {
  int count = 0;
  SweepSolids(mesh, [&](int e, int, int edge) {
    if (edge < 0) return;
    edges.AddEdge(unsigned(e), 1u, unsigned(edge));
    ++count;
  });
  SweepQuads(mesh, [&](int e, int k) {
    edges.AddEdge(unsigned(e), 0u, unsigned(k));
    ++count;
  });
  return count;
}

namespace {
void Place(ftr_Transform const& t, double const in[3], double w, double out[3]) {
  for (int r = 0; r < 3; ++r)
    out[r] = t[std::size_t(r * 4)] * in[0] + t[std::size_t(r * 4 + 1)] * in[1] + t[std::size_t(r * 4 + 2)] * in[2] +
             w * t[std::size_t(r * 4 + 3)];
}
}  // namespace

std::vector<bmg_StackArrow> bmg_GetInPlaneQuadNormals(std::vector<bme_Mesh const*> const& meshes,
                                                      std::vector<ftr_Transform> const& transforms,
                                                      std::vector<int> const& instances, double size) {
  std::vector<bmg_StackArrow> arrows;
  for (std::size_t m = 0; m < meshes.size(); ++m) {
    if (!meshes[m]) continue;
    bme_ElementData const& data = meshes[m]->ConstGetElementData();
    bme_NodeData const& nodes = meshes[m]->ConstGetNodeData();
    ftr_Transform const t = m < transforms.size() ? transforms[m] : ftr_IdentityTransform();
    int const instance = m < instances.size() ? instances[m] : 0;
    bool any = false;
    std::vector<bmg_ElemColorTable::Role> const roles = ClassRoles(data, bmg_ElemColorTable::QUAD, any);
    if (!any) continue;
    for (int e = 0; e < data.NumElements(); ++e) {
      int cls = 0, index = 0;
      data.GetClassAndElemIndex(e, cls, index);
      if (roles[std::size_t(cls)] != bmg_ElemColorTable::QUAD) continue;
      int const* c = data.Connectivity(e);
      double centre[3], dir[3];
      for (int i = 0; i < 3; ++i) {
        double const p0 = nodes.Coords(c[0])[i], p1 = nodes.Coords(c[1])[i];
        double const p2 = nodes.Coords(c[2])[i], p3 = nodes.Coords(c[3])[i];
        centre[i] = (p0 + p1 + p2 + p3) / 4;
        dir[i] = (p2 + p3 - p0 - p1) / 2;
      }
      double const length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
      if (!(length > 0)) continue;
      for (double& d : dir) d *= size / length;
      bmg_StackArrow a{};
      Place(t, centre, 1.0, a.point);
      Place(t, dir, 0.0, a.vector);
      a.instance = instance;
      a.element = e;
      arrows.push_back(a);
    }
  }
  return arrows;
}
