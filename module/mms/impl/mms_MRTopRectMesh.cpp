// Mapped mesh generation of the structured rectangle region: the four-sided
// mesher built from the sides, the association of the mesh with the face's
// coedges and vertices, projection, orientation, smoothing, the split into
// triangles and the quality test.
#include <algorithm>
#include <cmath>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_MappableRg2D.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"

namespace {
[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }
char const* const kAssociate = "mms_MRTopRect:Error: failed to associate mesh with geometry";
char const* const kInconsistent = "mms_MRTopRect:Error: Inconsistent PolyCurves objects detected";

mms_MesherVertexPtr MakeVertex(gsl_Point const& p, gml_VertexGI const* v) {
  return std::make_shared<mms_MesherVertex>(p.x(), p.y(), p.z(), v);
}

mms_MesherEdge EdgeFromSide(mms_SideCurve const& s, mms_MesherVertexPtr a, mms_MesherVertexPtr b) {
  return mms_MesherEdge(s.NodePositions(), s.NodeParams(), std::move(a), std::move(b));
}

// Clears the region's mesher when the generation ends, also on a throw.
struct MapperGuard {
  std::unique_ptr<mms_MappableRg2D>& m;
  ~MapperGuard() { m.reset(); }
};

gsl_Vector ElementNormal(bme_NodeData const& nodes, int const* conn, int n) {
  auto p = [&](int i) {
    double const* c = nodes.Coords(conn[i]);
    return gsl_Point(c[0], c[1], c[2]);
  };
  if (n == 4) return (p(2) - p(0)).Cross(p(3) - p(1));
  return (p(1) - p(0)).Cross(p(2) - p(0));
}
}  // namespace

msh_Mesh* mms_MRTopRect::GenerateMesh() {
  if (!canGenerate_) return nullptr;
  msh_Mesh2D* mesh = BuildMappedMesh(true, orientFlag_);
  if (!mesh) return nullptr;
  try {
    SmoothMesh(mesh);
    if (splitAllowed_ && (forceTriangles_ || mms_GetMeshTopology(face_) == 2)) SplitToTriangles(*mesh);
  } catch (...) {
    delete mesh;
    elementsAcross_ = 0;
    throw;
  }
  elementsAcross_ = 0;
  SetMesh(mesh);
  return mesh;
}

msh_Mesh2D* mms_MRTopRect::GenerateMappedMesh(bool /*sideMesh*/, bool orient) {
  msh_Mesh2D* mesh = BuildMappedMesh(orient, orientFlag_);
  if (!mesh) return nullptr;
  try {
    SmoothMesh(mesh);
  } catch (uti_InterruptedException const&) {
    delete mesh;
    throw;
  } catch (nex_OutOfMemoryException const&) {
    delete mesh;
    throw;
  } catch (nex_Exception const&) {
  }
  return mesh;
}

void mms_MRTopRect::SmoothMesh(msh_Mesh* mesh) {
  if (!mesh) return;
  try {
    if (SmoothingEnabled())
      mms_MeshRegion::SmoothMesh(mesh);
    else if (NodeCountPattern() != 1) {
      SetSmoothing(true);
      mms_MeshRegion::SmoothMesh(mesh);
      SetSmoothing(false);
    } else
      return;
  } catch (uti_InterruptedException const&) {
    throw;
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (nex_Exception const&) {
  }
  // Smoothing moves nodes off a curved face: put them back on it.
  if (auto* m2 = dynamic_cast<msh_Mesh2D*>(mesh)) ProjectInteriorNodes(*m2);
}

msh_Mesh2D* mms_MRTopRect::BuildMappedMesh(bool orient, bool orientFlag) {
  if (!face_ || kind_ == mms_TRK_Unclassified) return nullptr;
  for (int i = 0; i < NumSides(); ++i)
    if (!sides_[i].DistributeNodes()) return nullptr;
  meshAcceptable_ = true;
  if (kind_ == mms_TRK_TwoLoopRing && NodeCountPattern() != 1) return nullptr;

  mms_MesherEdge e[4];
  if (kind_ == mms_TRK_FourSided) {
    mms_MesherVertexPtr v0 = MakeVertex(sides_[0].StartPosition(), sides_[0].StartVertex());
    mms_MesherVertexPtr v1 = MakeVertex(sides_[0].EndPosition(), sides_[0].EndVertex());
    mms_MesherVertexPtr v2 = MakeVertex(sides_[1].EndPosition(), sides_[1].EndVertex());
    mms_MesherVertexPtr v3 = MakeVertex(sides_[2].StartPosition(), sides_[2].StartVertex());
    e[0] = EdgeFromSide(sides_[0], v0, v1);
    e[1] = EdgeFromSide(sides_[1], v1, v2);
    e[2] = EdgeFromSide(sides_[2], v3, v2);
    e[3] = EdgeFromSide(sides_[3], v0, v3);
  } else if (kind_ == mms_TRK_SeamedLoop) {
    // One vertex at each end of the seam: the cut closes on itself.
    mms_MesherVertexPtr a = MakeVertex(sides_[0].StartPosition(), sides_[0].StartVertex());
    mms_MesherVertexPtr b = MakeVertex(sides_[2].StartPosition(), sides_[2].StartVertex());
    e[0] = EdgeFromSide(sides_[0], a, a);
    e[1] = EdgeFromSide(sides_[1], a, b);
    e[2] = EdgeFromSide(sides_[2], b, b);
    e[3] = e[1];
  } else {
    SetClosedSideSeedOffsets();
    mms_SideCurve const& s0 = sides_[0];
    mms_SideCurve const& s1 = sides_[1];
    int c = offsets_[1], n = s1.NumNodes();
    mms_MesherVertexPtr a = MakeVertex(s0.StartPosition(), s0.StartVertex());
    gsl_Point bp = s1.NodePosition(c);
    mms_MesherVertexPtr b = MakeVertex(bp, c == 0 ? s1.StartVertex() : nullptr);
    e[0] = EdgeFromSide(s0, a, a);
    if (c == 0)
      e[2] = EdgeFromSide(s1, b, b);
    else {
      std::vector<double> xyz, params;
      std::vector<double> const& sp = s1.NodeParams();
      for (int k = c; k < n; ++k) {
        gsl_Point p = s1.NodePosition(k);
        xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
        params.push_back(sp[std::size_t(k)] - sp[std::size_t(c)]);
      }
      for (int k = 1; k <= c; ++k) {
        gsl_Point p = s1.NodePosition(k);
        xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
        params.push_back(params.back() + sp[std::size_t(k)] - sp[std::size_t(k) - 1]);
      }
      e[2] = mms_MesherEdge(std::move(xyz), std::move(params), b, b);
    }
    int k = elementsAcross_ > 0 ? elementsAcross_ : GetApproxDensityAcross();
    elementsAcross_ = k;
    double ua, va, ub, vb;
    face_->ClosestPoint(s0.StartPosition(), &ua, &va);
    face_->ClosestPoint(bp, &ub, &vb);
    bool pu, pv;
    double periodU, periodV;
    mms_FacePeriodic(face_, pu, pv, &periodU, &periodV);
    if (pu && std::fabs(ub - ua) > periodU / 2) ub += ua > ub ? periodU : -periodU;
    if (pv && std::fabs(vb - va) > periodV / 2) vb += va > vb ? periodV : -periodV;
    std::vector<double> xyz, params;
    for (int i = 0; i <= k; ++i) {
      double t = double(i) / k;
      gsl_Point p = i == 0 ? s0.StartPosition() : i == k ? bp : face_->PointAt(ua + t * (ub - ua), va + t * (vb - va));
      xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
      params.push_back(t);
    }
    e[1] = mms_MesherEdge(std::move(xyz), std::move(params), a, b);
    e[3] = e[1];
  }
  mappable_.reset(new mms_MappableRg2D(e[0], e[1], e[2], e[3]));
  MapperGuard guard{mappable_};
  std::unique_ptr<msh_Mesh2D> mesh(mappable_->GenerateMesh(false));
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
  if (orient) Orient(*mesh, orientFlag);
  Associate(*mesh);
  if (ProjectNodes()) ProjectInteriorNodes(*mesh);
  if (checkQuality_ || strictQuality_) {
    if (!MeshPassesQualityTest(*mesh, true, true)) meshAcceptable_ = false;
    if (strictQuality_ && !meshAcceptable_) return nullptr;
  }
  return mesh.release();
}

void mms_MRTopRect::Orient(msh_Mesh2D& mesh, bool orientFlag) const {
  if (mesh.NumElements() == 0) return;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  int const* conn = ed.Connectivity(0);
  int nn = ed.GetClass(0)->NumNodesPerElement();
  double c[3] = {0, 0, 0};
  for (int i = 0; i < nn; ++i)
    for (int d = 0; d < 3; ++d) c[d] += nd.Coords(conn[i])[d] / nn;
  gsl_Vector n = ElementNormal(nd, conn, nn);
  gsl_Vector f = face_->NormalAtPoint(gsl_Point(c[0], c[1], c[2]));
  bool wantAlong = OnFrontSide() != orientFlag;
  if ((n.Dot(f) >= 0.0) == wantAlong) return;
  bme_ElementData& med = mesh.GetElementData();
  for (int k = 0; k < med.NumClasses(); ++k) med.MutableClass(k).InvertElementsConnectivities();
}

void mms_MRTopRect::ProjectInteriorNodes(msh_Mesh2D& mesh) const {
  if (face_->IsPlanar()) return;  // the blended nodes of a plane lie on it
  bme_NodeData& nd = mesh.GetNodeData();
  for (int i = 0; i < nd.NumNodes(); ++i) {
    if (nd.Kind(i) != 0) continue;
    double const* c = nd.Coords(i);
    gsl_Point p = face_->ClosestPoint(gsl_Point(c[0], c[1], c[2]));
    nd.SetCoords(i, p.x(), p.y(), p.z());
  }
}

void mms_MRTopRect::Associate(msh_Mesh2D& mesh) const {
  mms_DiscreteSide const* ds = mappable_->DiscreteSides();
  bme_ElementData const& ed = mesh.ConstGetElementData();
  auto* dcel = new msh_DCoedgeArray;
  auto* dvl = new msh_DVertexArray;
  mesh.SetDcel(dcel);
  mesh.SetDvl(dvl);
  int count = kind_ == mms_TRK_FourSided ? 4 : kind_ == mms_TRK_SeamedLoop ? 3 : 2;
  for (int s = 0; s < count; ++s) {
    mms_SideCurve const& side = sides_[s];
    int match = -1, shift = 0;
    bool reversed = false;
    if (kind_ == mms_TRK_TwoLoopRing && s == 1 && offsets_[1] != 0) {
      match = 2;
      shift = offsets_[1];
    } else
      for (int m = 0; m < 4 && match < 0; ++m) {
        mms_MesherEdge const& e = mappable_->Side(m);
        gml_VertexGI const* a = e.StartVertex()->GVertex();
        gml_VertexGI const* b = e.EndVertex()->GVertex();
        if (a == side.StartVertex() && b == side.EndVertex())
          match = m;
        else if (a == side.EndVertex() && b == side.StartVertex())
          reversed = true;
      }
    if (match < 0) Fail(reversed ? kInconsistent : kAssociate);
    mms_DiscreteSide const& d = ds[match];
    int n = side.NumNodes();
    if (int(d.nodes.size()) != n || int(d.elements.size()) != n - 1) Fail(kAssociate);
    int period = n - 1;
    auto node = [&](int k) { return d.nodes[std::size_t(shift ? ((k - shift) % period + period) % period : k)]; };
    auto elem = [&](int k) { return d.elements[std::size_t(shift ? ((k - shift) % period + period) % period : k)]; };
    int o = 0;
    for (int j = 0; j < side.NumCoedges(); ++j) {
      int m = side.ElementCounts()[std::size_t(j)];
      gml_CoedgeGI const* c = side.GetCoedge(j);
      bool fwd = side.Forward(j);
      std::vector<int> nodes, elements;
      std::vector<signed char> codes;
      for (int i = 0; i <= m; ++i) nodes.push_back(node(fwd ? o + i : o + m - i));
      for (int i = 0; i < m; ++i) {
        int e = elem(fwd ? o + i : o + m - 1 - i);
        int a = nodes[std::size_t(i)], b = nodes[std::size_t(i) + 1];
        int const* conn = ed.Connectivity(e);
        int nn = ed.GetClass(e)->NumNodesPerElement();
        signed char code = 0;
        for (int l = 0; l < nn && !code; ++l) {
          int p = conn[l], q = conn[(l + 1) % nn];
          if (p == a && q == b) code = (signed char)(l + 1);
          if (p == b && q == a) code = (signed char)-(l + 1);
        }
        if (!code) Fail(kAssociate);
        elements.push_back(e);
        codes.push_back(code);
      }
      auto* dc = dcel->Append(new msh_DCoedge(c));
      dc->SetDataMembers(c, m + 1, m, nodes.data(), elements.data(), codes.data());
      dvl->Append(new msh_DVertex(nodes.front(), c->StartVertex()));
      o += m;
    }
  }
  bme_NodeData& nd = mesh.GetNodeData();
  for (int i = 0; i < dcel->NumDEntities(); ++i)
    for (int k : dcel->Get(i).Nodes()) nd.SetKind(k, 2);
  for (int i = 0; i < dvl->NumDEntities(); ++i) nd.SetKind(dvl->Get(i).NodeIndex(), 3);
  auto* dfl = new msh_DFaceArray;
  msh_DFace* f = dfl->Append(new msh_DFace(face_));
  for (int e = 0; e < mesh.NumElements(); ++e) f->Append(e);
  for (int k = 0; k < mesh.NumNodes(); ++k) f->Nodes().push_back(k);
  mesh.SetDfl(dfl);
}

void mms_MRTopRect::SplitToTriangles(msh_Mesh2D& mesh) const {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::vector<int> rows;
  std::vector<int> firstNew(std::size_t(ed.NumElements()));
  std::vector<bool> wasQuad(std::size_t(ed.NumElements()));
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    firstNew[std::size_t(e)] = int(rows.size() / 3);
    if (ed.GetClass(e)->NumNodesPerElement() == 4) {
      wasQuad[std::size_t(e)] = true;
      rows.insert(rows.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
    } else
      rows.insert(rows.end(), {c[0], c[1], c[2]});
  }
  int count = int(rows.size() / 3);
  bme_ElementData tri(bme_ElementClass::ConstructObject(count, "S3", std::move(rows)));
  // Quad edge l goes to: 1 -> (A, 1), 2 -> (A, 2), 3 -> (B, 2), 4 -> (B, 3).
  if (msh_DCoedgeArray* dcel = mesh.Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge& dc = dcel->Get(i);
      for (std::size_t k = 0; k < dc.Elements().size(); ++k) {
        int e = dc.Elements()[k];
        int code = dc.EdgeCodes()[k], l = std::abs(code), sign = code < 0 ? -1 : 1;
        int ne = firstNew[std::size_t(e)], nl = l;
        if (wasQuad[std::size_t(e)]) {
          if (l >= 3) ++ne;
          nl = l == 1 ? 1 : l == 2 ? 2 : l == 3 ? 2 : 3;
        }
        dc.Elements()[k] = ne;
        dc.EdgeCodes()[k] = (signed char)(sign * nl);
      }
    }
  if (msh_DFaceArray* dfl = mesh.Dfl())
    for (int i = 0; i < dfl->NumDEntities(); ++i) {
      msh_DFace& f = dfl->Get(i);
      f.Elements().clear();
      f.FaceCodes().clear();
      for (int e = 0; e < count; ++e) f.Append(e);
    }
  mesh.GetElementData() = tri;
}

// ---- quality

bool mms_AreaJumpsAcceptable(std::vector<double> const& areas, int columns, int rows, double seedJump);

bool mms_MRTopRect::MeshPassesQualityTest(msh_Mesh2D const& mesh, bool acceptPlanarQuad, bool alwaysTest) const {
  if (acceptPlanarQuad && kind_ == mms_TRK_FourSided && face_->IsPlanar()) return true;
  if (!alwaysTest && GetAspectRatio() > 8.0) return true;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double limit = (kind_ == mms_TRK_FourSided ? 170.0 : 150.0) * 3.141592653589793 / 180.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int n = ed.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < n; ++i) {
      double const* p = nd.Coords(c[i]);
      double const* a = nd.Coords(c[(i + n - 1) % n]);
      double const* b = nd.Coords(c[(i + 1) % n]);
      gsl_Vector u(a[0] - p[0], a[1] - p[1], a[2] - p[2]), v(b[0] - p[0], b[1] - p[1], b[2] - p[2]);
      if (u.Length() == 0.0 || v.Length() == 0.0 || u.Angle(v) > limit) return false;
    }
  }
  // Area jumps over the grid of a plain mapped mesh.
  if (ed.NumClasses() != 1 || kind_ != mms_TRK_FourSided) return true;
  mms_SideCurve s0 = sides_[0], s1 = sides_[1];
  s0.DistributeNodes();
  s1.DistributeNodes();
  int cols = s0.NumNodes() - 1, rows = s1.NumNodes() - 1;
  if (cols * rows != ed.NumElements()) return true;
  std::vector<double> areas;
  for (int e = 0; e < ed.NumElements(); ++e) areas.push_back(ElementNormal(nd, ed.Connectivity(e), 4).Length() / 2);
  double h = 1.0;
  for (int i = 0; i < 4; ++i) {
    mms_SideCurve s = sides_[i];
    if (s.NumCoedges() < 2) continue;
    double lo = 1e300, hi = 0.0;
    for (int j = 0; j < s.NumCoedges(); ++j) {
      dns_EdgeDensity const* d = dns_GetDensity(s.GetCoedge(j));
      if (!d) continue;
      double sp = s.GetCoedge(j)->Edge()->Length() / d->IntproNumElem();
      lo = std::min(lo, sp);
      hi = std::max(hi, sp);
    }
    if (lo > 0.0 && lo < 1e300) h = std::max(h, hi / lo);
  }
  return mms_AreaJumpsAcceptable(areas, cols, rows, h);
}

// Neighbouring element areas of a grid (row by row) may differ by a factor
// 3; a larger jump passes only where a jump of the seed spacing by a factor
// of at least 2 explains it. Every block of four elements is judged.
bool mms_AreaJumpsAcceptable(std::vector<double> const& areas, int columns, int rows, double seedJump) {
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i + 1 < columns; ++i) {
      double block[4] = {areas[std::size_t(j * columns + i)], areas[std::size_t(j * columns + i + 1)],
                         areas[std::size_t((j + 1) * columns + i)], areas[std::size_t((j + 1) * columns + i + 1)]};
      double lo = *std::min_element(block, block + 4), hi = *std::max_element(block, block + 4);
      if (lo <= 0.0) return false;
      if (hi / lo <= 3.0) continue;
      if (!(seedJump >= 2.0 && (seedJump / 2) * (seedJump / 2) * 3.0 * lo >= hi)) return false;
    }
  return true;
}
