// Elements and mesh assembly of the revolved face region: the elements of
// each family, the discrete vertices, coedges and face, and the
// orientation of the elements with the face.
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "mms_MRRevolve1D.h"
#include "msh_Mesh.h"
#include "msh_MeshOrientation.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

// One side of the grid: its curve, the node of every grid point along it
// and the element next to every segment, in the curve's walking order.
struct GridSide {
  msh_PolyCurve const* curve;
  std::vector<int> nodes;
  std::vector<int> elements;
};

std::unique_ptr<bme_ElementData> ElementData(int quads, std::vector<int> quadRows, int triangles,
                                             std::vector<int> triRows,
                             bool quadClass, bool triClass) {
  auto ed = std::make_unique<bme_ElementData>();
  if (quadClass) ed->AddClass(bme_ElementClass::ConstructObject(quads, "R3D4", std::move(quadRows)));
  if (triClass) ed->AddClass(bme_ElementClass::ConstructObject(triangles, "R3D3", std::move(triRows)));
  return ed;
}
}  // namespace

std::unique_ptr<bme_ElementData> mms_MRRevolve1D::MakeStripElements(int c, int a) const {
  int const rows = fullRevolution_ ? a : a + 1;
  std::vector<int> q(std::size_t(c) * std::size_t(a) * 4);
  std::size_t i = 0;
  for (int r = 0; r < a; ++r) {
    int const r0 = r * (c + 1), r1 = ((r + 1) % rows) * (c + 1);
    for (int j = 0; j < c; ++j) {
      q[i++] = r0 + j;
      q[i++] = r0 + j + 1;
      q[i++] = r1 + j + 1;
      q[i++] = r1 + j;
    }
  }
  return ElementData(c * a, std::move(q), 0, {}, true, false);
}

std::unique_ptr<bme_ElementData> mms_MRRevolve1D::MakeApexElements(int n, int a) const {
  int const rows = fullRevolution_ ? a : a + 1;
  std::vector<int> q(std::size_t(a) * std::size_t(n - 1) * 4), t(std::size_t(a) * 3);
  std::size_t iq = 0, it = 0;
  for (int r = 0; r < a; ++r) {
    int const r0 = 1 + r * n, r1 = 1 + ((r + 1) % rows) * n;
    t[it++] = 0;
    t[it++] = r0;
    t[it++] = r1;
    for (int k = 1; k < n; ++k) {
      q[iq++] = r0 + k - 1;
      q[iq++] = r0 + k;
      q[iq++] = r1 + k;
      q[iq++] = r1 + k - 1;
    }
  }
  return ElementData(a * (n - 1), std::move(q), a, std::move(t), n > 1, true);
}

std::unique_ptr<bme_ElementData> mms_MRRevolve1D::MakeClosedStripElements(int qn, int a) const {
  int const rows = fullRevolution_ ? a : a + 1;
  std::vector<int> q(std::size_t(qn) * std::size_t(a) * 4);
  std::size_t i = 0;
  for (int r = 0; r < a; ++r) {
    int const r0 = r * qn, r1 = ((r + 1) % rows) * qn;
    for (int j = 0; j < qn; ++j) {
      int const j1 = (j + 1) % qn;
      q[i++] = r0 + j;
      q[i++] = r0 + j1;
      q[i++] = r1 + j1;
      q[i++] = r1 + j;
    }
  }
  return ElementData(qn * a, std::move(q), 0, {}, true, false);
}

std::unique_ptr<bme_ElementData> mms_MRRevolve1D::MakeTwoApexElements(int s, int p) const {
  int const inner = s - 2;
  int const perRowQuads = std::max(0, s - 3);
  std::vector<int> q(std::size_t(p) * std::size_t(perRowQuads) * 4), t(std::size_t(p) * 6);
  auto rowStart = [&](int r) { return r == 0 || (fullRevolution_ && r == p) ? 1 : s + (r - 1) * inner; };
  std::size_t iq = 0, it = 0;
  for (int r = 0; r < p; ++r) {
    int const r0 = rowStart(r), r1 = rowStart(r + 1);
    t[it++] = 0;
    t[it++] = r0;
    t[it++] = r1;
    for (int k = 0; k < perRowQuads; ++k) {
      q[iq++] = r0 + k;
      q[iq++] = r0 + k + 1;
      q[iq++] = r1 + k + 1;
      q[iq++] = r1 + k;
    }
    t[it++] = r0 + inner - 1;
    t[it++] = s - 1;
    t[it++] = r1 + inner - 1;
  }
  return ElementData(p * perRowQuads, std::move(q), 2 * p, std::move(t), true, true);
}

std::unique_ptr<msh_Mesh> mms_MRRevolve1D::GenerateMesh() {
  if (meshFamily_ == mms_RFF_None) return nullptr;
  auto distribute = [](msh_PolyCurve* side) {
    if (side && !side->DistributeNodes()) Inconsistent();
  };
  if (hasSourceTarget_) {
    distribute(source_.get());
    distribute(target_.get());
  }
  for (unsigned i = 0; i < numInterSides_; ++i) distribute(interSides_[i].get());
  auto count = [](msh_PolyCurve const* side) { return side ? side->NumNodes() : 0; };
  // Opposite sides must agree in node count.
  bool const st = hasSourceTarget_;
  switch (meshFamily_) {
    case mms_RFF_Strip:
      if (st && count(source_.get()) != count(target_.get())) Inconsistent();
      if (numInterSides_ < 2 || count(interSides_[0].get()) != count(interSides_[1].get())) Inconsistent();
      break;
    case mms_RFF_Apex:
    case mms_RFF_TwoApex:
    case mms_RFF_Closed:
      if (st && count(source_.get()) != count(target_.get())) Inconsistent();
      if (meshFamily_ == mms_RFF_Closed && numInterSides_ == 2 &&
          count(interSides_[0].get()) != count(interSides_[1].get()))
        Inconsistent();
      break;
    default:
      break;
  }
  if (meshFamily_ == mms_RFF_TwoApex && count(source_.get()) < 3) Inconsistent();

  std::vector<double> source, target;
  std::vector<std::vector<double>> paths;
  int sourceSegments = 0, pathSegments = 0;
  if (st) {
    source = source_->GetNodesPos();
    target = target_->GetNodesPos();
  }
  switch (meshFamily_) {
    case mms_RFF_Strip:
      if (!st) source = GetVirtualSourceNodesFourSided(sourceSegments);
      paths = {interSides_[0]->GetNodesPos(), interSides_[1]->GetNodesPos()};
      break;
    case mms_RFF_Apex:
      if (!st) source = GetVirtualSourceNodesThreeSided(sourceSegments);
      paths = {interSides_[0]->GetNodesPos()};
      break;
    case mms_RFF_Closed:
      if (hasPathSide_ && numInterSides_ > 0)
        paths = {interSides_[0]->GetNodesPos()};
      else
        paths = {GetPathNodePositions(source, pathSegments)};
      break;
    case mms_RFF_TwoApex: {
      int pathCount = 0, middle = 0;
      double radians = 0.0;
      gsl_Vector axis;
      paths = {GetMeridianPathNodes(source, target, source_->NumNodes(), pathCount, middle, radians, axis)};
      break;
    }
    default:
      return nullptr;
  }
  if (paths[0].size() < 6) Inconsistent();
  std::unique_ptr<msh_NodeData> nodes(
      BuildRevolvedNodes(source, st ? &target : nullptr, paths, sourceSegments, pathSegments));
  int const s = sourceSegments + 1;
  std::unique_ptr<bme_ElementData> elements;
  switch (meshFamily_) {
    case mms_RFF_Strip:
      elements = MakeStripElements(sourceSegments, pathSegments);
      break;
    case mms_RFF_Apex:
      elements = MakeApexElements(s - 1, pathSegments);
      break;
    case mms_RFF_Closed:
      elements = MakeClosedStripElements(s - 1, pathSegments);
      break;
    default:
      elements = MakeTwoApexElements(s, pathSegments);
      break;
  }
  std::unique_ptr<msh_Mesh2D> mesh(new msh_Mesh2D(0, std::move(nodes), std::move(elements), nullptr, 3));
  BuildDiscreteVertices(*mesh, sourceSegments, pathSegments);
  BuildDiscreteCoedges(*mesh, sourceSegments, pathSegments);
  AddDiscreteFace(*mesh);
  msh_SetConsistentOrientation(*mesh, face_, false);
  return mesh;
}

namespace {
// The grid sides of the classified face, in the order source, first
// intermediate side, target, second intermediate side (those with edges).
std::vector<GridSide> GridSides(int family, bool full, bool st, bool pathSide, unsigned numInter,
                                msh_PolyCurve const* source, msh_PolyCurve const* target,
                                msh_PolyCurve const* const inter[2], int c, int a) {
  std::vector<GridSide> out;
  int const rows = full ? a : a + 1;
  auto wrap = [&](int r) { return r % rows; };
  switch (family) {
    case mms_RFF_Strip: {
      auto node = [&](int r, int k) { return wrap(r) * (c + 1) + k; };
      auto quad = [&](int r, int j) { return r * c + j; };
      GridSide src{source, {}, {}}, tgt{target, {}, {}}, i0{inter[0], {}, {}}, i1{inter[1], {}, {}};
      for (int k = 0; k <= c; ++k) {
        src.nodes.push_back(node(0, k));
        tgt.nodes.push_back(node(a, k));
      }
      for (int j = 0; j < c; ++j) {
        src.elements.push_back(quad(0, j));
        tgt.elements.push_back(quad(a - 1, j));
      }
      for (int r = 0; r <= a; ++r) {
        i0.nodes.push_back(node(r, c));
        i1.nodes.push_back(node(r, 0));
      }
      for (int r = 0; r < a; ++r) {
        i0.elements.push_back(quad(r, c - 1));
        i1.elements.push_back(quad(r, 0));
      }
      if (st) out.push_back(src);
      out.push_back(i0);
      if (st) out.push_back(tgt);
      out.push_back(i1);
      break;
    }
    case mms_RFF_Apex: {
      int const n = c;  // nodes a row besides the apex
      int const quads = a * (n - 1);
      auto node = [&](int r, int k) { return 1 + wrap(r) * n + k; };
      auto quad = [&](int r, int k) { return r * (n - 1) + (k - 1); };
      auto tri = [&](int r) { return quads + r; };
      GridSide src{source, {0}, {}}, tgt{target, {0}, {}}, i0{inter[0], {}, {}};
      for (int k = 0; k < n; ++k) {
        src.nodes.push_back(node(0, k));
        tgt.nodes.push_back(node(a, k));
      }
      src.elements.push_back(tri(0));
      tgt.elements.push_back(tri(a - 1));
      for (int k = 1; k < n; ++k) {
        src.elements.push_back(quad(0, k));
        tgt.elements.push_back(quad(a - 1, k));
      }
      for (int r = 0; r <= a; ++r) i0.nodes.push_back(node(r, n - 1));
      for (int r = 0; r < a; ++r) i0.elements.push_back(n > 1 ? quad(r, n - 1) : tri(r));
      if (st) out.push_back(src);
      out.push_back(i0);
      if (st) out.push_back(tgt);
      break;
    }
    case mms_RFF_Closed: {
      int const q = c;  // nodes a row
      auto node = [&](int r, int k) { return wrap(r) * q + k % q; };
      auto quad = [&](int r, int j) { return r * q + j; };
      GridSide src{source, {}, {}}, tgt{target, {}, {}}, i0{inter[0], {}, {}}, i1{inter[1], {}, {}};
      for (int k = 0; k <= q; ++k) {
        src.nodes.push_back(node(0, k));
        tgt.nodes.push_back(node(a, k));
      }
      for (int j = 0; j < q; ++j) {
        src.elements.push_back(quad(0, j));
        tgt.elements.push_back(quad(a - 1, j));
      }
      for (int r = 0; r <= a; ++r) {
        i0.nodes.push_back(node(r, 0));
        i1.nodes.push_back(node(r, 0));
      }
      for (int r = 0; r < a; ++r) {
        i0.elements.push_back(quad(r, q - 1));
        i1.elements.push_back(quad(r, 0));
      }
      out.push_back(src);
      if (pathSide && numInter > 0 && inter[0]) out.push_back(i0);
      out.push_back(tgt);
      if (pathSide && numInter > 1 && inter[1]) out.push_back(i1);
      break;
    }
    case mms_RFF_TwoApex: {
      int const s = c + 1, inner = s - 2, p = a;
      int const quads = p * std::max(0, s - 3);
      auto rowStart = [&](int r) { return r == 0 || (full && r == p) ? 1 : s + (r - 1) * inner; };
      GridSide src{source, {0}, {}}, tgt{target, {0}, {}};
      for (int k = 0; k < inner; ++k) {
        src.nodes.push_back(rowStart(0) + k);
        tgt.nodes.push_back(rowStart(p) + k);
      }
      src.nodes.push_back(s - 1);
      tgt.nodes.push_back(s - 1);
      src.elements.push_back(quads + 0);
      tgt.elements.push_back(quads + 2 * (p - 1));
      for (int k = 0; k < s - 3; ++k) {
        src.elements.push_back(k);
        tgt.elements.push_back((p - 1) * (s - 3) + k);
      }
      src.elements.push_back(quads + 1);
      tgt.elements.push_back(quads + 2 * (p - 1) + 1);
      out.push_back(src);
      out.push_back(tgt);
      break;
    }
    default:
      break;
  }
  return out;
}
}  // namespace

void mms_MRRevolve1D::BuildDiscreteVertices(msh_Mesh2D& mesh, int sourceSegments, int pathSegments) const {
  msh_PolyCurve const* inter[2] = {interSides_[0].get(), interSides_[1].get()};
  std::vector<GridSide> sides = GridSides(meshFamily_, fullRevolution_, hasSourceTarget_, hasPathSide_, numInterSides_,
                                          source_.get(), target_.get(), inter, sourceSegments, pathSegments);
  mesh.SetDvl(std::make_unique<msh_DVertexArray>());
  msh_DVertexArray* const dvl = mesh.Dvl();
  std::unordered_set<gml_VertexGI const*> seen;
  bme_NodeData& nd = mesh.GetNodeData();
  for (GridSide const& g : sides) {
    msh_PolyCurve const& curve = *g.curve;
    std::vector<int> const& counts = curve.ElementCounts();
    int offset = 0;
    for (int i = 0; i <= curve.NumCoedges(); ++i) {
      gml_VertexGI const* v;
      if (i < curve.NumCoedges()) {
        gml_CoedgeGI const* c = curve.GetCoedge(i);
        v = curve.Forward(i) ? c->StartVertex() : c->EndVertex();
      } else
        v = curve.EndVertex();
      if (offset < int(g.nodes.size()) && seen.insert(v).second) {
        int node = g.nodes[std::size_t(offset)];
        dvl->Append(std::make_unique<msh_DVertex>(node, v));
        nd.SetKind(node, 3);
      }
      if (i < curve.NumCoedges()) offset += counts[std::size_t(i)];
    }
  }
}

void mms_MRRevolve1D::BuildDiscreteCoedges(msh_Mesh2D& mesh, int sourceSegments, int pathSegments) const {
  msh_PolyCurve const* inter[2] = {interSides_[0].get(), interSides_[1].get()};
  std::vector<GridSide> sides = GridSides(meshFamily_, fullRevolution_, hasSourceTarget_, hasPathSide_, numInterSides_,
                                          source_.get(), target_.get(), inter, sourceSegments, pathSegments);
  mesh.SetDcel(std::make_unique<msh_DCoedgeArray>());
  for (GridSide const& g : sides) {
    msh_PolyCurve const& curve = *g.curve;
    std::vector<int> const& counts = curve.ElementCounts();
    int total = 0;
    for (int m : counts) total += m;
    if (total + 1 != int(g.nodes.size()) || total != int(g.elements.size())) Inconsistent();
    int offset = 0;
    for (int i = 0; i < curve.NumCoedges(); ++i) {
      int m = counts[std::size_t(i)];
      std::vector<int> nodes(g.nodes.begin() + offset, g.nodes.begin() + offset + m + 1);
      std::vector<int> elements(g.elements.begin() + offset, g.elements.begin() + offset + m);
      if (!curve.Forward(i)) {
        std::reverse(nodes.begin(), nodes.end());
        std::reverse(elements.begin(), elements.end());
      }
      MakeDiscreteCoedge(mesh, curve.GetCoedge(i), std::move(nodes), std::move(elements));
      offset += m;
    }
  }
  bme_NodeData& nd = mesh.GetNodeData();
  msh_DCoedgeArray const* dcel = mesh.Dcel();
  for (int i = 0; i < dcel->NumDEntities(); ++i)
    for (int k : dcel->Get(i).Nodes())
      if (nd.Kind(k) == 0) nd.SetKind(k, 2);
}

void mms_MRRevolve1D::MakeDiscreteCoedge(msh_Mesh2D& mesh, gml_CoedgeGI const* coedge, std::vector<int> nodes,
                                         std::vector<int> elements) const {
  // The nodes run in the coedge's direction; an open coedge whose start
  // vertex carries another node is listed the other way.
  if (coedge->StartVertex() != coedge->EndVertex())
    if (msh_DVertex const* dv = mesh.GetDiscreteVertex(coedge->StartVertex()))
      if (!nodes.empty() && dv->NodeIndex() != nodes.front()) {
        std::reverse(nodes.begin(), nodes.end());
        std::reverse(elements.begin(), elements.end());
      }
  auto* dc = mesh.Dcel()->Append(std::make_unique<msh_DCoedge>(coedge));
  dc->SetDataMembers(coedge, int(nodes.size()), int(elements.size()), nodes.data(), elements.data(), nullptr);
  dc->ResetEdgeCodes(mesh.ConstGetElementData());
}

void mms_MRRevolve1D::AddDiscreteFace(msh_Mesh2D& mesh) const {
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* f = dfl->Append(std::make_unique<msh_DFace>(face_));
  int const n = mesh.NumElements();
  f->Elements().resize(std::size_t(n));
  for (int e = 0; e < n; ++e) f->Elements()[std::size_t(e)] = e;
  f->FaceCodes().assign(std::size_t(n), 0);
  f->Nodes().resize(std::size_t(mesh.NumNodes()));
  for (int i = 0; i < mesh.NumNodes(); ++i) f->Nodes()[std::size_t(i)] = i;
  mesh.SetDfl(std::move(dfl));
}
