// Mapped mesh generation of the structured rectangle region: the four-sided
// mesher built from the sides, the association of the mesh with the face's
// coedges and vertices, projection, orientation, smoothing, the split into
// triangles and the quality test.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>

#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_FaceSampler.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_MappableRg2D.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "msh_QuadTriMeshConvertor.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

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

// Face parameters of the side's nodes, two a node, from the curves of its
// coedges on the face (each use of a seam edge has its own).
std::vector<double> SideParameters(gml_FaceGI const* face, mms_SideCurve const& side) {
  std::vector<double> uv;
  TopoDS_Face const f = TopoDS::Face(face->Shape());
  std::vector<double> const& t = side.EdgeParams();
  std::size_t k = 0;
  for (int j = 0; j < side.NumCoedges(); ++j) {
    double first, last;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(side.GetCoedge(j)->Shape()), f, first, last);
    int m = side.ElementCounts()[std::size_t(j)];
    for (int i = j == 0 ? 0 : 1; i <= m && k < t.size(); ++i, ++k) {
      if (pc.IsNull()) return {};
      gp_Pnt2d p = pc->Value(t[k]);
      uv.insert(uv.end(), {p.X(), p.Y()});
    }
  }
  return uv;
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

// The farthest of the element's corners from a point.
double MaxCornerDistance(bme_NodeData const& nodes, int const* conn, int n, gsl_Point const& from) {
  double d = 0.0;
  for (int i = 0; i < n; ++i) {
    double const* c = nodes.Coords(conn[i]);
    d = std::max(d, from.Distance(gsl_Point(c[0], c[1], c[2])));
  }
  return d;
}
}  // namespace

std::unique_ptr<msh_Mesh> mms_MRTopRect::GenerateMesh() {
  Outcome().Reset();
  if (!valid_ || !canGenerate_) return nullptr;
  std::unique_ptr<msh_Mesh2D> mesh(BuildMappedMesh(true, orientFlag_));
  if (!mesh) return nullptr;
  try {
    SmoothMesh(mesh.get());
    if (splitAllowed_ && (forceTriangles_ || mms_GetMeshTopology(face_) == 2)) {
      bool const staggered = staggerRows_ && StaggerRows(*mesh);
      msh_QuadTriMeshConvertor(true).SplitQuads(*mesh, staggered);
    }
  } catch (...) {
    elementsAcross_ = 0;
    throw;
  }
  elementsAcross_ = 0;
  SetMesh(mesh.get());
  return mesh;
}

std::unique_ptr<msh_Mesh2D> mms_MRTopRect::GenerateMappedMesh(bool /*sideMesh*/, bool orient) {
  std::unique_ptr<msh_Mesh2D> mesh(BuildMappedMesh(orient, orientFlag_));
  if (!mesh) return nullptr;
  try {
    SmoothMesh(mesh.get());
  } catch (uti_InterruptedException const&) {
    throw;
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (nex_Exception const&) {
  }
  return mesh;
}

void mms_MRTopRect::SmoothMesh(msh_Mesh* mesh) {
  if (!mesh) return;
  auto* m2 = dynamic_cast<msh_Mesh2D*>(mesh);
  bme_NodeData before;
  auto keep = [&] {
    if (m2) before = m2->ConstGetNodeData();
  };
  try {
    if (SmoothingEnabled()) {
      keep();
      mms_MeshRegion::SmoothMesh(mesh);
    } else if (NodeCountPattern() != 1) {
      keep();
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
  if (!m2) return;
  // Smoothing moves nodes off a curved face: put them back on it. A mesh
  // that smoothing folded keeps its nodes from before.
  ProjectInteriorNodes(*m2);
  if (!MeshLiesOnFace(*m2)) m2->GetNodeData() = before;
}

void mms_MRTopRect::RequireSeeds() {
  for (int i = 0; i < NumSides(); ++i)
    for (int j = 0; j < sides_[i].NumCoedges(); ++j) {
      gml_CoedgeGI const* c = sides_[i].GetCoedge(j);
      if (dns_GetDensity(c)) continue;
      Outcome().SetFailure(mms_RegionMeshOutcome::TechniqueFailed);
      std::string text = "mms_MRTopRect:Error: Region is not seeded: edge " +
                         std::to_string(c->Edge()->GetGCIndex()) + " has no seeds";
      Fail(text.c_str());
    }
}

void mms_MRTopRect::MakeMesherSides(mms_MesherEdge e[4], std::vector<double> uv[4]) {
  if (kind_ == mms_TRK_FourSided) {
    mms_MesherVertexPtr v0 = MakeVertex(sides_[0].StartPosition(), sides_[0].StartVertex());
    mms_MesherVertexPtr v1 = MakeVertex(sides_[0].EndPosition(), sides_[0].EndVertex());
    mms_MesherVertexPtr v2 = MakeVertex(sides_[1].EndPosition(), sides_[1].EndVertex());
    mms_MesherVertexPtr v3 = MakeVertex(sides_[2].StartPosition(), sides_[2].StartVertex());
    e[0] = EdgeFromSide(sides_[0], v0, v1);
    e[1] = EdgeFromSide(sides_[1], v1, v2);
    e[2] = EdgeFromSide(sides_[2], v3, v2);
    e[3] = EdgeFromSide(sides_[3], v0, v3);
    if (uv)
      for (int i = 0; i < 4; ++i) uv[i] = SideParameters(face_, sides_[i]);
    return;
  }
  if (kind_ == mms_TRK_SeamedLoop) {
    // One vertex at each end of the seam: the cut closes on itself.
    mms_MesherVertexPtr a = MakeVertex(sides_[0].StartPosition(), sides_[0].StartVertex());
    mms_MesherVertexPtr b = MakeVertex(sides_[2].StartPosition(), sides_[2].StartVertex());
    e[0] = EdgeFromSide(sides_[0], a, a);
    e[1] = EdgeFromSide(sides_[1], a, b);
    e[2] = EdgeFromSide(sides_[2], b, b);
    e[3] = e[1];
    if (uv) {
      for (int i = 0; i < 3; ++i) uv[i] = SideParameters(face_, sides_[i]);
      uv[3] = uv[1];
    }
    return;
  }
  SetClosedSideSeedOffsets();
  mms_SideCurve const& s0 = sides_[0];
  mms_SideCurve const& s1 = sides_[1];
  int c = offsets_[1], n = s1.NumNodes();
  mms_MesherVertexPtr a = MakeVertex(s0.StartPosition(), s0.StartVertex());
  gsl_Point bp = s1.NodePosition(c);
  mms_MesherVertexPtr b = MakeVertex(bp, c == 0 ? s1.StartVertex() : nullptr);
  e[0] = EdgeFromSide(s0, a, a);
  std::vector<double> uv1;
  if (uv) {
    uv[0] = SideParameters(face_, s0);
    uv1 = SideParameters(face_, s1);
  }
  if (c == 0) {
    e[2] = EdgeFromSide(s1, b, b);
    if (uv) uv[2] = uv1;
  } else {
    std::vector<double> xyz, params;
    std::vector<double> const& sp = s1.NodeParams();
    auto take = [&](int k) {
      gsl_Point p = s1.NodePosition(k);
      xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
      if (uv) uv[2].insert(uv[2].end(), {uv1[std::size_t(k) * 2], uv1[std::size_t(k) * 2 + 1]});
    };
    for (int k = c; k < n; ++k) {
      take(k);
      params.push_back(sp[std::size_t(k)] - sp[std::size_t(c)]);
    }
    for (int k = 1; k <= c; ++k) {
      take(k);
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
    double u = ua + t * (ub - ua), v = va + t * (vb - va);
    gsl_Point p = i == 0 ? s0.StartPosition() : i == k ? bp : face_->PointAt(u, v);
    xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
    params.push_back(t);
    if (uv) uv[1].insert(uv[1].end(), {u, v});
  }
  e[1] = mms_MesherEdge(std::move(xyz), std::move(params), a, b);
  e[3] = e[1];
  if (uv) uv[3] = uv[1];
}

msh_Mesh2D* mms_MRTopRect::BuildMappedMesh(bool orient, bool orientFlag) {
  if (!face_ || kind_ == mms_TRK_Unclassified) return nullptr;
  RequireSeeds();
  for (int i = 0; i < NumSides(); ++i)
    if (!sides_[i].DistributeNodes()) return nullptr;
  meshAcceptable_ = true;
  if (kind_ == mms_TRK_TwoLoopRing && NodeCountPattern() != 1) return nullptr;
  // A closed side of two elements runs twice between the same two nodes:
  // no mesh can follow it.
  if (kind_ != mms_TRK_FourSided)
    for (int i : {0, kind_ == mms_TRK_SeamedLoop ? 2 : 1})
      if (sides_[i].NumNodes() < 4) {
        Outcome().SetFailure(mms_RegionMeshOutcome::TechniqueFailed);
        return nullptr;
      }

  MakeMappableRegion();
  MapperGuard guard{mappable_};
  std::unique_ptr<msh_Mesh2D> mesh(mappable_->GenerateMesh(false));
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
  std::vector<int> grid = mappable_->GridNodes();
  bool seamRows = false;
  if (improveMesh_) {
    if (GridRowPlacementApplies(*mesh, grid))
      ApplyGridRowPlacement(*mesh, grid);
    else if (SeamRowPlacementApplies()) {
      ApplySeamRowPlacement(*mesh, grid);
      seamRows = true;
    }
  }
  if (orient) Orient(*mesh, orientFlag);
  Associate(*mesh);
  SetBoundaryNodeParameters(*mesh);
  if (ProjectNodes()) ProjectInteriorNodes(*mesh);

  // A curved face always has its mesh tested: a mesh folded on the surface
  // or leaving the face is rebuilt in the face's parameters, and when that
  // is no better the face fails. A plane is tested when asked.
  bool const curved = !face_->IsPlanar();
  bool valid = MeshLiesOnFace(*mesh);
  bool tested = false;
  if (curved || checkQuality_ || strictQuality_ || !valid) {
    tested = true;
    if (!valid || !MeshPassesQualityTest(*mesh, true, true)) {
      meshAcceptable_ = false;
      std::unique_ptr<msh_Mesh2D> again;
      if (!(face_->Loops().size() == 2 && face_->IsPlanar())) again.reset(BuildMappedMeshInParameters(orient, orientFlag));
      if (again && MeshLiesOnFace(*again)) {
        bool passes = MeshPassesQualityTest(*again, true, true);
        if (passes || !valid) {
          mesh = std::move(again);
          grid = mappable_->GridNodes();
          valid = true;
          meshAcceptable_ = passes;
        }
      }
    }
  }
  // A mesh still not acceptable on a curved face may come right with the
  // rows stepped along the face's parameter.
  int const surface = face_->SurfaceKind();
  if (improveMesh_ && !seamRows && surface != gml_PlaneSurface && surface != 6 && (!tested || !meshAcceptable_) &&
      !valid) {
    std::unique_ptr<msh_Mesh2D> copy(new msh_Mesh2D(*mesh));
    ApplySeamRowPlacement(*copy, grid);
    if (MeshLiesOnFace(*copy)) {
      mesh = std::move(copy);
      valid = meshAcceptable_ = true;
    }
  }
  if (!valid) {
    Outcome().SetFailure(mms_RegionMeshOutcome::TechniqueFailed);
    return nullptr;
  }
  if (strictQuality_ && !meshAcceptable_) return nullptr;
  grid_ = grid;
  return mesh.release();
}

namespace {
// Parameters of the rows of a parameter-space build made continuous along
// each row and across the face's periods: every value moves by whole
// periods to lie nearest the one before it.
void Unwrap(std::vector<double>& uv, bool pu, double periodU, bool pv, double periodV) {
  for (std::size_t k = 2; k + 1 < uv.size(); k += 2) {
    if (pu) uv[k] += periodU * std::round((uv[k - 2] - uv[k]) / periodU);
    if (pv) uv[k + 1] += periodV * std::round((uv[k - 1] - uv[k + 1]) / periodV);
  }
}

// Moves the whole row by whole periods so that its node `at` lies nearest
// (u, v).
void ShiftRow(std::vector<double>& uv, std::size_t at, double u, double v, bool pu, double periodU, bool pv,
              double periodV) {
  double du = pu ? periodU * std::round((u - uv[at * 2]) / periodU) : 0.0;
  double dv = pv ? periodV * std::round((v - uv[at * 2 + 1]) / periodV) : 0.0;
  for (std::size_t k = 0; k + 1 < uv.size(); k += 2) {
    uv[k] += du;
    uv[k + 1] += dv;
  }
}
}  // namespace

msh_Mesh2D* mms_MRTopRect::BuildMappedMeshInParameters(bool orient, bool orientFlag) {
  if (gml_IsVirtual(face_)) return nullptr;
  if (kind_ == mms_TRK_TwoLoopRing && NodeCountPattern() != 1) return nullptr;
  mms_MesherEdge e[4];
  std::vector<double> uv[4];
  MakeMesherSides(e, uv);
  mms_FaceSampler sampler(face_);
  bool const pu = sampler.PeriodicU(), pv = sampler.PeriodicV();
  double const periodU = sampler.PeriodU(), periodV = sampler.PeriodV();
  for (int i = 0; i < 4; ++i) {
    if (int(uv[i].size()) != 2 * e[i].NumNodes()) return nullptr;
    Unwrap(uv[i], pu, periodU, pv, periodV);
  }
  // Side 0 starts inside the face's parameter box; side 1 starts at its
  // end, side 2 ends at the end of side 1, side 3 starts at its start.
  {
    double u = uv[0][0], v = uv[0][1];
    double du = 0, dv = 0;
    if (pu) {
      double tol = 1e-6 * periodU;
      while (u + du < sampler.FaceU().low - tol) du += periodU;
      while (u + du >= sampler.FaceU().low + periodU - tol) du -= periodU;
    }
    if (pv) {
      double tol = 1e-6 * periodV;
      while (v + dv < sampler.FaceV().low - tol) dv += periodV;
      while (v + dv >= sampler.FaceV().low + periodV - tol) dv -= periodV;
    }
    for (std::size_t k = 0; k + 1 < uv[0].size(); k += 2) {
      uv[0][k] += du;
      uv[0][k + 1] += dv;
    }
  }
  std::size_t n0 = uv[0].size() / 2, n1 = uv[1].size() / 2, n2 = uv[2].size() / 2, n3 = uv[3].size() / 2;
  ShiftRow(uv[1], 0, uv[0][(n0 - 1) * 2], uv[0][(n0 - 1) * 2 + 1], pu, periodU, pv, periodV);
  ShiftRow(uv[2], n2 - 1, uv[1][(n1 - 1) * 2], uv[1][(n1 - 1) * 2 + 1], pu, periodU, pv, periodV);
  ShiftRow(uv[3], 0, uv[0][0], uv[0][1], pu, periodU, pv, periodV);
  if (std::fabs(uv[2][0] - uv[3][(n3 - 1) * 2]) > 0.00001 || std::fabs(uv[2][1] - uv[3][(n3 - 1) * 2 + 1]) > 0.00001)
    return nullptr;

  // The same nodes in the face's parameters.
  mms_MesherEdge p[4];
  for (int i = 0; i < 4; ++i) {
    std::size_t n = uv[i].size() / 2;
    std::vector<double> xyz(n * 3, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
      xyz[k * 3] = uv[i][k * 2];
      xyz[k * 3 + 1] = uv[i][k * 2 + 1];
    }
    auto start = mms_MesherVertex::StandIn(*e[i].StartVertex(), xyz[0], xyz[1], 0.0);
    auto end = mms_MesherVertex::StandIn(*e[i].EndVertex(), xyz[(n - 1) * 3], xyz[(n - 1) * 3 + 1], 0.0);
    p[i] = e[i].Relocated(std::move(xyz), std::move(start), std::move(end));
  }
  mappable_ = std::make_unique<mms_MappableRg2D>(p[0], p[1], p[2], p[3]);
  std::unique_ptr<msh_Mesh2D> mesh(mappable_->GenerateMesh(false));
  // Parameters to positions; the side nodes keep their places on the edges.
  // Every node keeps its face parameters, a parameter at either end of a
  // period given as the other end.
  bme_NodeData& nd = mesh->GetNodeData();
  std::vector<char> onSide(std::size_t(nd.NumNodes()), 0);
  std::vector<gsl_Point> sidePoint(std::size_t(nd.NumNodes()));
  for (int i = 0; i < 4; ++i) {
    mms_DiscreteSide const& d = mappable_->DiscreteSides()[i];
    for (std::size_t k = 0; k < d.nodes.size(); ++k) {
      double const* q = e[i].Node(int(k));
      onSide[std::size_t(d.nodes[k])] = 1;
      sidePoint[std::size_t(d.nodes[k])] = gsl_Point(q[0], q[1], q[2]);
    }
  }
  auto acrossPeriod = [](double& x, bool periodic, gml_Range const& r) {
    if (!periodic) return;
    if (std::fabs(x - r.high) <= 1e-6)
      x -= r.high - r.low;
    else if (std::fabs(x - r.low) <= 1e-6)
      x += r.high - r.low;
  };
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double u = nd.Coords(i)[0], v = nd.Coords(i)[1];
    acrossPeriod(u, pu, sampler.SurfaceU());
    acrossPeriod(v, pv, sampler.SurfaceV());
    gsl_Point q = onSide[std::size_t(i)] ? sidePoint[std::size_t(i)] : sampler.PointAt(u, v);
    nd.SetCoords(i, q.x(), q.y(), q.z());
    msh_Node(nd, i).SetData(u, v);
  }
  if (orient) Orient(*mesh, orientFlag);
  Associate(*mesh);
  SetBoundaryNodeParameters(*mesh);
  return mesh.release();
}

bool mms_MRTopRect::MeshLiesOnFace(msh_Mesh2D const& mesh) const {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  int const n = nd.NumNodes();
  bool const planar = face_->IsPlanar();
  gsl_Vector const z = planar ? face_->NormalAtPoint(face_->Vertices().front()->Point()) : gsl_Vector(0, 0, 0);
  std::vector<gsl_Vector> normal(planar ? 0 : std::size_t(n));
  if (!planar) {
    mms_FaceSampler sampler(face_);
    double const tol = std::max(sampler.Tolerance(), 1e-7);
    // The feet of the inner nodes but the first, tested inside the face
    // once all are found.
    std::vector<std::array<double, 2>> feet;
    for (int i = 0; i < n; ++i) {
      double const* c = nd.Coords(i);
      gsl_Point p(c[0], c[1], c[2]);
      double u, v;
      // The first search starts at the nearest corner; where that finds
      // no foot on the face at an inner node, the whole surface is
      // searched.
      if (i == 0) sampler.StartNear(p);
      gsl_Point q = sampler.Project(p, u, v);
      if (i == 0 && nd.Kind(i) == 0 && (p.Distance(q) > tol || !sampler.Inside(u, v))) {
        sampler.Restart();
        q = sampler.Project(p, u, v);
      }
      if (nd.Kind(i) == 0) {
        if (p.Distance(q) > tol || (i == 0 && !sampler.Inside(u, v))) return false;
        if (i > 0) feet.push_back({u, v});
      }
      normal[std::size_t(i)] = sampler.NormalAt(u, v);
    }
    if (!sampler.AllInside(feet)) return false;
  }
  // Every corner of every element turns the same way about the face normal.
  int sign = 0;
  double const* xyz = nd.CoordArray();
  for (int k = 0; k < ed.NumClasses(); ++k) {
    bme_ElementClass const& cls = ed.Class(k);
    int const m = cls.NumNodesPerElement();
    int const count = cls.NumElements();
    int const* conn = count > 0 ? cls.Connectivity(0) : nullptr;
    for (int e = 0; e < count; ++e, conn += m) {
      for (int i = 0; i < m; ++i) {
        double const* p = xyz + std::size_t(conn[i]) * 3;
        double const* a = xyz + std::size_t(conn[(i + 1) % m]) * 3;
        double const* b = xyz + std::size_t(conn[(i + m - 1) % m]) * 3;
        double x0 = a[0] - p[0], x1 = a[1] - p[1], x2 = a[2] - p[2];
        double y0 = b[0] - p[0], y1 = b[1] - p[1], y2 = b[2] - p[2];
        gsl_Vector const& nv = planar ? z : normal[std::size_t(conn[i])];
        double j = (x1 * y2 - x2 * y1) * nv.x() + (x2 * y0 - x0 * y2) * nv.y() + (x0 * y1 - x1 * y0) * nv.z();
        double scale2 = (x0 * x0 + x1 * x1 + x2 * x2) * (y0 * y0 + y1 * y1 + y2 * y2);
        if (scale2 == 0.0 || !(j * j > 1e-18 * scale2)) return false;
        int s = j > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
      }
    }
  }
  return true;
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
  gsl_Point const centroid(c[0], c[1], c[2]);
  gsl_Vector f;
  if (face_->IsPlanar() || face_->SurfaceKind() < gml_BezierSurface) {
    // A plane's normal is one; a cylinder's, a cone's, a sphere's and a
    // torus's feet are formulas.
    f = face_->NormalAtPoint(centroid);
  } else {
    // The foot of the centroid searched from the nearest corner; the
    // whole surface only where that search finds none near.
    mms_FaceSampler sampler(face_);
    sampler.StartNear(centroid);
    double u = 0.0, v = 0.0;
    double const reach = std::max(1e-7, 0.5 * MaxCornerDistance(nd, conn, nn, centroid));
    f = sampler.Project(centroid, u, v).Distance(centroid) <= reach ? sampler.NormalAt(u, v)
                                                                    : face_->NormalAtPoint(centroid);
  }
  bool wantAlong = OnFrontSide() != orientFlag;
  if ((n.Dot(f) >= 0.0) == wantAlong) return;
  bme_ElementData& med = mesh.GetElementData();
  for (int k = 0; k < med.NumClasses(); ++k) med.MutableClass(k).InvertElementsConnectivities();
}

void mms_MRTopRect::ProjectInteriorNodes(msh_Mesh2D& mesh) const {
  bme_NodeData& nd = mesh.GetNodeData();
  bool const planar = face_->IsPlanar();  // the blended nodes of a plane lie on it
  if (planar && !nd.HasParameterRecords()) return;
  mms_FaceSampler sampler(face_);
  bool first = true;
  for (int i = 0; i < nd.NumNodes(); ++i) {
    if (nd.Kind(i) != 0) continue;
    double const* c = nd.Coords(i);
    double u, v;
    // The first search starts at the nearest corner, each later one at the
    // node before.
    if (first) sampler.StartNear(gsl_Point(c[0], c[1], c[2]));
    first = false;
    gsl_Point p = sampler.Project(gsl_Point(c[0], c[1], c[2]), u, v);
    if (!planar) nd.SetCoords(i, p.x(), p.y(), p.z());
    if (nd.HasParameters(i)) msh_Node(nd, i).SetData(u, v);
  }
}

void mms_MRTopRect::SetBoundaryNodeParameters(msh_Mesh2D& mesh) const {
  bme_NodeData& nd = mesh.GetNodeData();
  if (!nd.HasParameterRecords()) return;
  std::vector<char> onCoedge(std::size_t(nd.NumNodes()), 0);
  if (msh_DCoedgeArray const* dcel = mesh.Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge const& dc = dcel->Get(i);
      gml_EdgeGI const* edge = dc.GCoedge()->Edge();
      for (int k : dc.Nodes()) {
        if (onCoedge[std::size_t(k)]) continue;
        onCoedge[std::size_t(k)] = 1;
        double const* c = nd.Coords(k);
        double t = 0.0;
        edge->ClosestPoint(gsl_Point(c[0], c[1], c[2]), &t);
        nd.SetLastParameter(k, t);
      }
    }
  for (int i = 0; i < nd.NumNodes(); ++i)
    if (!onCoedge[std::size_t(i)]) nd.SetLastParameter(i, 0.0);
}

void mms_MRTopRect::Associate(msh_Mesh2D& mesh) const {
  mms_DiscreteSide const* ds = mappable_->DiscreteSides();
  bme_ElementData const& ed = mesh.ConstGetElementData();
  mesh.SetDcel(std::make_unique<msh_DCoedgeArray>());
  msh_DCoedgeArray* const dcel = mesh.Dcel();
  mesh.SetDvl(std::make_unique<msh_DVertexArray>());
  msh_DVertexArray* const dvl = mesh.Dvl();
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
      auto* dc = dcel->Append(std::make_unique<msh_DCoedge>(c));
      dc->SetDataMembers(c, m + 1, m, nodes.data(), elements.data(), codes.data());
      dvl->Append(std::make_unique<msh_DVertex>(nodes.front(), c->StartVertex()));
      o += m;
    }
  }
  bme_NodeData& nd = mesh.GetNodeData();
  for (int i = 0; i < dcel->NumDEntities(); ++i)
    for (int k : dcel->Get(i).Nodes()) nd.SetKind(k, 2);
  for (int i = 0; i < dvl->NumDEntities(); ++i) nd.SetKind(dvl->Get(i).NodeIndex(), 3);
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* f = dfl->Append(std::make_unique<msh_DFace>(face_));
  f->Elements().resize(std::size_t(mesh.NumElements()));
  std::iota(f->Elements().begin(), f->Elements().end(), 0);
  f->FaceCodes().assign(std::size_t(mesh.NumElements()), 0);
  f->Nodes().resize(std::size_t(mesh.NumNodes()));
  std::iota(f->Nodes().begin(), f->Nodes().end(), 0);
  mesh.SetDfl(std::move(dfl));
}

// ---- quality

bool mms_AreaJumpsAcceptable(std::vector<double> const& areas, int columns, int rows, double seedJump);

bool mms_MRTopRect::MeshPassesQualityTest(msh_Mesh2D const& mesh, bool acceptPlanarQuad, bool alwaysTest,
                                          bool checkAcceptable, bool checkAngles, bool checkAreaJumps) const {
  if (acceptPlanarQuad && kind_ == mms_TRK_FourSided && face_->IsPlanar()) return true;
  if (!alwaysTest && GetAspectRatio() > 8.0) return true;
  if (checkAcceptable && (!MeshLiesOnFace(mesh) || !mesh.IsMeshAcceptable(false))) return false;
  if (!checkAngles && !checkAreaJumps) return true;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double limit = (kind_ == mms_TRK_FourSided ? 170.0 : 150.0) * 3.141592653589793 / 180.0;
  for (int e = 0; e < ed.NumElements() && checkAngles; ++e) {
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
  if (!checkAreaJumps) return true;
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
