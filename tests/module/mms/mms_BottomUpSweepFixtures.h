#pragma once
// A bent duct for the bottom-up general sweep: the square x 1..2, z 0..1
// of the plane y = 0 turned a quarter round the z axis, on a part whose
// mesh holds the square at y = 0 as k x k quadrilaterals tied to the face,
// its edges and corners. Every edge of the duct gets seeds: k across the
// ends, `layers` along the turn. Header only: the tests and the benchmark
// share it.
//
// A box whose bottom face the part mesh holds as k x k quadrilaterals tied
// to the face, its edges and corners.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>

#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "mes_EvaluatedMesh.h"

#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_GeometricModel.h"
#include "msh_Mesh.h"

// A part with one cell and the part mesh of its geometry.
struct mms_MeshedPart {
  ftr_PrimaryObject object{cow_String("Part-1"), 129};
  std::shared_ptr<gml_GeometricModel> model;
  std::shared_ptr<msh_Mesh> mesh;
  gml_CellGI const* cell = nullptr;
};

struct mms_PickedBentDuct : mms_MeshedPart {
  mms_PickedBentDuct(int k, int layers);
  gml_FaceGI const* source = nullptr;
  gml_FaceGI const* target = nullptr;
  std::vector<gml_FaceGI const*> sides;
  int k;
  // The picks: the source's quadrilaterals, the side faces.
  std::unique_ptr<gdy_CompositeHitSet> SourceElements() const;
  std::unique_ptr<gdy_CompositeHitSet> SideFaces() const;
};

// The unit cube on a part whose mesh holds its bottom as k x k
// quadrilaterals and its four walls as k x `layers` quadrilaterals sharing
// their nodes, with no discrete topology; `extra` quadrilaterals more lie
// inside the top, apart from the walls (k of 3 or more).
struct mms_ElementDuct : mms_MeshedPart {
  mms_ElementDuct(int k, int layers, int extra = 0);
  int k, layers, walls = 0;
  std::unique_ptr<gdy_CompositeHitSet> SourceElements() const;
  // The wall quadrilaterals and the extra ones.
  std::unique_ptr<gdy_CompositeHitSet> WallElements() const;
  int extra;
};

namespace mms_bottom_up_fixtures {

inline gml_FaceGI const* FaceNear(gml_GeometricModel const& m, double x, double y, double z) {
  gml_FaceGI const* best = nullptr;
  double bestD = 1e300;
  for (int i = 1; i <= m.NumberOfFaces(); ++i) {
    gml_FaceGI const* f = m.GetFace(i);
    gsl_Point c = f->Centroid();
    double d = (c.X() - x) * (c.X() - x) + (c.Y() - y) * (c.Y() - y) + (c.Z() - z) * (c.Z() - z);
    if (d < bestD) {
      bestD = d;
      best = f;
    }
  }
  return best;
}

}  // namespace mms_bottom_up_fixtures

inline mms_PickedBentDuct::mms_PickedBentDuct(int k, int layers) : k(k) {
  BRepBuilderAPI_MakePolygon square(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 0, 1), gp_Pnt(1, 0, 1), true);
  BRepBuilderAPI_MakeFace face(square.Wire(), true);
  BRepPrimAPI_MakeRevol duct(face.Face(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);
  model = std::make_shared<gml_GeometricModel>(duct.Shape());
  brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
  cell = model->GetCell(1);
  source = mms_bottom_up_fixtures::FaceNear(*model, 1.5, 0.0, 0.5);
  target = mms_bottom_up_fixtures::FaceNear(*model, 0.0, 1.5, 0.5);
  for (gml_FaceGI* f : cell->Faces())
    if (f != source && f != target) sides.push_back(f);
  // Seeds: k on the straight edges of the ends, `layers` on the arcs.
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI* e = model->GetEdge(i);
    auto d = std::make_unique<dns_EdgeDensity>(e);
    d->SetNumUserElems(e->CurveKind() == gml_LineCurve ? k : layers);
    dns_ApplyToEdge(std::move(d));
  }
  // The source mesh: node (i, j) at x = 1 + i / k, z = j / k.
  auto nodes = std::make_unique<msh_NodeData>();
  std::map<std::pair<int, int>, int> at;
  for (int j = 0; j <= k; ++j)
    for (int i = 0; i <= k; ++i) at[{i, j}] = nodes->Append(1.0 + double(i) / k, 0.0, double(j) / k, 0);
  std::vector<int> rows;
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i)
      for (auto const& c : {std::pair<int, int>{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) rows.push_back(at[c]);
  auto elements = std::make_unique<bme_ElementData>();
  elements->AddClass(bme_ElementClass::ConstructObject(k * k, "S4R", rows));
  mesh = std::make_shared<msh_Mesh>(0, std::move(nodes), std::move(elements), nullptr, 3);
  auto key = [&](gsl_Point const& p) {
    return std::pair<int, int>{int(std::lround((p.X() - 1.0) * k)), int(std::lround(p.Z() * k))};
  };
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(source));
  for (int e = 0; e < k * k; ++e) d->Append(e, 1);
  for (int n = 0; n < (k + 1) * (k + 1); ++n) d->Nodes().push_back(n);
  d->SetGCell(cell);
  auto dvl = std::make_unique<msh_DVertexArray>();
  for (gml_VertexGI const* v : source->Vertices()) dvl->Append(std::make_unique<msh_DVertex>(at[key(v->Point())], v));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  for (gml_CoedgeGI const* c : source->Coedges()) {
    msh_DCoedge* dc = dcel->Append(std::make_unique<msh_DCoedge>(c));
    auto a = key(c->StartVertex()->Point()), b = key(c->EndVertex()->Point());
    for (int s = 0; s <= k; ++s)
      dc->Nodes().push_back(at[{a.first + (b.first - a.first) * s / k, a.second + (b.second - a.second) * s / k}]);
  }
  mesh->SetDfl(std::move(dfl));
  mesh->SetDvl(std::move(dvl));
  mesh->SetDcel(std::move(dcel));
  mes_SetMesh(object.GetFeatureList(), 1000, mesh);
}

inline std::unique_ptr<gdy_CompositeHitSet> mms_PickedBentDuct::SourceElements() const {
  auto hits = std::make_unique<gdy_CompositeHitSet>();
  omi_BlkBitVect bits;
  for (int e = 0; e < k * k; ++e) bits.SetBit(uint32_t(e));
  hits->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
  return hits;
}

inline std::unique_ptr<gdy_CompositeHitSet> mms_PickedBentDuct::SideFaces() const {
  auto hits = std::make_unique<gdy_CompositeHitSet>();
  for (gml_FaceGI const* f : sides)
    hits->AddCompositeHit(
        std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, f->GetGCIndex()));
  return hits;
}

inline mms_ElementDuct::mms_ElementDuct(int k, int layers, int extra) : k(k), layers(layers), extra(extra) {
  model = std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
  cell = model->GetCell(1);
  auto nodes = std::make_unique<msh_NodeData>();
  std::map<std::array<int, 3>, int> at;
  auto node = [&](int i, int j, int l) {
    auto it = at.find({i, j, l});
    if (it != at.end()) return it->second;
    int n = nodes->Append(double(i) / k, double(j) / k, double(l) / layers, 0);
    at[{i, j, l}] = n;
    return n;
  };
  std::vector<int> rows;
  auto quad = [&](std::array<int, 3> a, std::array<int, 3> b, std::array<int, 3> c, std::array<int, 3> d) {
    for (auto const& p : {a, b, c, d}) rows.push_back(node(p[0], p[1], p[2]));
  };
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) quad({i, j, 0}, {i, j + 1, 0}, {i + 1, j + 1, 0}, {i + 1, j, 0});
  for (int l = 0; l < layers; ++l)
    for (int i = 0; i < k; ++i) {
      quad({i, 0, l}, {i + 1, 0, l}, {i + 1, 0, l + 1}, {i, 0, l + 1});
      quad({i, k, l}, {i, k, l + 1}, {i + 1, k, l + 1}, {i + 1, k, l});
      quad({0, i, l}, {0, i, l + 1}, {0, i + 1, l + 1}, {0, i + 1, l});
      quad({k, i, l}, {k, i + 1, l}, {k, i + 1, l + 1}, {k, i, l + 1});
    }
  walls = 4 * k * layers;
  for (int i = 1; i <= extra && i + 1 < k; ++i) quad({i, 1, layers}, {i + 1, 1, layers}, {i + 1, 2, layers}, {i, 2, layers});
  auto elements = std::make_unique<bme_ElementData>();
  elements->AddClass(bme_ElementClass::ConstructObject(int(rows.size() / 4), "S4R", rows));
  mesh = std::make_shared<msh_Mesh>(0, std::move(nodes), std::move(elements), nullptr, 3);
  mes_SetMesh(object.GetFeatureList(), 1000, mesh);
}

inline std::unique_ptr<gdy_CompositeHitSet> mms_ElementDuct::SourceElements() const {
  auto hits = std::make_unique<gdy_CompositeHitSet>();
  omi_BlkBitVect bits;
  for (int e = 0; e < k * k; ++e) bits.SetBit(uint32_t(e));
  hits->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
  return hits;
}

inline std::unique_ptr<gdy_CompositeHitSet> mms_ElementDuct::WallElements() const {
  auto hits = std::make_unique<gdy_CompositeHitSet>();
  omi_BlkBitVect bits;
  for (int e = 0; e < walls + std::min(extra, std::max(k - 2, 0)); ++e) bits.SetBit(uint32_t(k * k + e));
  hits->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
  return hits;
}

// The box 0..1 x 0..1 x 0..h on a part whose mesh holds the bottom as
// k x k quadrilaterals: node (i, j) at (i / k, j / k, 0) is j (k + 1) + i.
// With `previewBottom` the bottom's discrete face is a preview of the
// cell's boundary mesh.
struct mms_MeshedBottomBox : mms_MeshedPart {
  mms_MeshedBottomBox(int k, double h, bool previewBottom = false) : k(k) {
    model = std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.0, 1.0, h).Shape());
    brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
    cell = model->GetCell(1);
    bottom = mms_bottom_up_fixtures::FaceNear(*model, 0.5, 0.5, 0.0);
    top = mms_bottom_up_fixtures::FaceNear(*model, 0.5, 0.5, h);
    left = mms_bottom_up_fixtures::FaceNear(*model, 0.0, 0.5, 0.5 * h);
    auto nodes = std::make_unique<msh_NodeData>();
    for (int j = 0; j <= k; ++j)
      for (int i = 0; i <= k; ++i) nodes->Append(double(i) / k, double(j) / k, 0.0, 0);
    std::vector<int> rows;
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < k; ++i)
        for (int v : {At(i, j), At(i + 1, j), At(i + 1, j + 1), At(i, j + 1)}) rows.push_back(v);
    auto elements = std::make_unique<bme_ElementData>();
    elements->AddClass(bme_ElementClass::ConstructObject(k * k, "S4R", rows));
    mesh = std::make_shared<msh_Mesh>(0, std::move(nodes), std::move(elements), nullptr, 3);
    auto key = [&](gsl_Point const& p) { return std::pair<int, int>(int(std::lround(p.X() * k)), int(std::lround(p.Y() * k))); };
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(bottom));
    for (int e = 0; e < k * k; ++e) d->Append(e, 1);
    for (int n = 0; n < (k + 1) * (k + 1); ++n) d->Nodes().push_back(n);
    d->SetGCell(cell);
    d->SetPreview(previewBottom);
    auto dvl = std::make_unique<msh_DVertexArray>();
    for (gml_VertexGI const* v : bottom->Vertices()) dvl->Append(std::make_unique<msh_DVertex>(At(key(v->Point())), v));
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    for (gml_CoedgeGI const* c : bottom->Coedges()) {
      msh_DCoedge* dc = dcel->Append(std::make_unique<msh_DCoedge>(c));
      auto a = key(c->StartVertex()->Point()), b = key(c->EndVertex()->Point());
      for (int s = 0; s <= k; ++s)
        dc->Nodes().push_back(At(a.first + (b.first - a.first) * s / k, a.second + (b.second - a.second) * s / k));
      // Element s spans nodes s and s + 1.
      for (int s = 0; s < k; ++s) {
        int i = std::min(a.first + (b.first - a.first) * s / k, a.first + (b.first - a.first) * (s + 1) / k);
        int j = std::min(a.second + (b.second - a.second) * s / k, a.second + (b.second - a.second) * (s + 1) / k);
        dc->Elements().push_back(std::min(j, k - 1) * k + std::min(i, k - 1));
      }
    }
    mesh->SetDfl(std::move(dfl));
    mesh->SetDvl(std::move(dvl));
    mesh->SetDcel(std::move(dcel));
    mes_SetMesh(object.GetFeatureList(), 1000, mesh);
  }
  int At(int i, int j) const { return j * (k + 1) + i; }
  int At(std::pair<int, int> p) const { return At(p.first, p.second); }
  int NumSourceNodes() const { return (k + 1) * (k + 1); }
  std::unique_ptr<gdy_CompositeHitSet> Elements() const {
    auto hits = std::make_unique<gdy_CompositeHitSet>();
    omi_BlkBitVect bits;
    for (int e = 0; e < k * k; ++e) bits.SetBit(uint32_t(e));
    hits->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
    return hits;
  }
  std::unique_ptr<gdy_CompositeHitSet> Face(gml_FaceGI const* f) const {
    auto hits = std::make_unique<gdy_CompositeHitSet>();
    hits->AddCompositeHit(
        std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, f->GetGCIndex()));
    return hits;
  }

  int k;
  gml_FaceGI const* bottom = nullptr;
  gml_FaceGI const* top = nullptr;
  gml_FaceGI const* left = nullptr;
};
