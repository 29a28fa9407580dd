// Free triangle region: faceting the face and repairing the facets.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_FaceFacets.h"
#include "gml_GeometricModel.h"
#include "gml_SurfaceNewton.h"
#include "gsl_Util.h"
#include "mms_MRAutoTri.h"
#include "mms_NodeCurveParam.h"
#include "pnt_DebugPrint.h"
#include "uti_InterruptedException.h"
#include "mms_Utils.h"
#include "vtp_SoftTopology.h"
#include "vtp_VirtualTopology.h"

namespace {

// The face's surface as the triangulation kernel evaluates it. A foot on a
// numeric surface is searched by Newton's method from the given parameters
// (a node's own, or its neighbour's); the kernel's walk, which searches the
// whole surface from a knot of a degree-one patch, is asked only where that
// fails or ends farther from the point than it started.
class KernelSurface : public btr_Surface {
public:
  explicit KernelSurface(gml_FaceGI const* face)
      : surface_(face), adaptor_(TopoDS::Face(face->Shape()), false) {
    numeric_ = gml_IsNumericSurface(adaptor_.GetType());
    tolerance_ = std::max(1e-9, BRep_Tool::Tolerance(TopoDS::Face(face->Shape())) * 0.1);
  }
  btr_Vec Point(double u, double v) const override { return surface_.Point(u, v); }
  btr_Vec Normal(double u, double v) const override { return surface_.Normal(u, v); }
  btr_Vec Project(btr_Vec const& p, double& u, double& v) const override {
    if (numeric_) {
      gp_Pnt const q(p[0], p[1], p[2]);
      gp_Pnt2d uv(u, v);
      if (gml_NewtonClosestParams(adaptor_, q, tolerance_, uv)) {
        gp_Pnt const foot = adaptor_.Value(uv.X(), uv.Y());
        if (foot.SquareDistance(q) <= adaptor_.Value(u, v).SquareDistance(q)) {
          u = uv.X();
          v = uv.Y();
          return {foot.X(), foot.Y(), foot.Z()};
        }
      }
    }
    return surface_.Project(p, u, v);
  }
  bool IsPlane() const override { return surface_.IsPlane(); }
  bool Shrinks(double u, double v) const override { return surface_.Shrinks(u, v); }
  std::optional<btr_PlaneFrame> Frame() const override {
    btr_PlaneFrame frame;
    if (!surface_.FlatFrame(frame.origin, frame.uDir, frame.vDir)) return std::nullopt;
    return frame;
  }

private:
  gml_FaceSurface surface_;
  BRepAdaptor_Surface adaptor_;
  bool numeric_ = false;
  double tolerance_ = 1e-9;
};

// The surfaces of several faces as one: u carries the face's index in
// steps of `Step` beside its own parameter, so a node knows the face it
// lies on; a point goes to the nearest face that holds its foot.
class JoinedSurface : public btr_Surface {
public:
  static constexpr double Step = 1e7;
  explicit JoinedSurface(std::vector<gml_FaceGI const*> const& faces) {
    for (gml_FaceGI const* f : faces) {
      TopoDS_Face const shape = TopoDS::Face(f->Shape());
      surfaces_.push_back(std::make_unique<KernelSurface>(f));
      analyses_.push_back(new ShapeAnalysis_Surface(BRep_Tool::Surface(shape)));
      inside_.push_back(std::make_unique<BRepTopAdaptor_FClass2d>(shape, BRep_Tool::Tolerance(shape)));
      tolerances_.push_back(std::max(1e-9, BRep_Tool::Tolerance(shape) * 0.1));
    }
  }
  static double Encode(std::size_t face, double u) { return u + double(face) * Step; }
  btr_Vec Point(double u, double v) const override {
    std::size_t k = Face(u);
    return surfaces_[k]->Point(u - double(k) * Step, v);
  }
  btr_Vec Normal(double u, double v) const override {
    std::size_t k = Face(u);
    return surfaces_[k]->Normal(u - double(k) * Step, v);
  }
  btr_Vec Project(btr_Vec const& p, double& u, double& v) const override {
    std::size_t hint = Face(u);
    double hu = u - double(hint) * Step, hv = v;
    btr_Vec best = surfaces_[hint]->Project(p, hu, hv);
    if (Holds(hint, hu, hv)) {
      u = Encode(hint, hu);
      v = hv;
      return best;
    }
    // The foot left the hinted face: the nearest face holding its foot,
    // else the nearest foot of all.
    double bestDistance = btr_Distance(best, p);
    bool bestHeld = false;
    std::size_t bestFace = hint;
    double bu = hu, bv = hv;
    for (std::size_t k = 0; k < surfaces_.size(); ++k) {
      if (k == hint) continue;
      double ku = 0.0, kv = 0.0;
      if (!Foot(k, p, ku, kv)) continue;
      btr_Vec q = surfaces_[k]->Point(ku, kv);
      double d = btr_Distance(q, p);
      bool held = Holds(k, ku, kv);
      if ((held && !bestHeld) || (held == bestHeld && d < bestDistance)) {
        best = q;
        bestDistance = d;
        bestHeld = held;
        bestFace = k;
        bu = ku;
        bv = kv;
      }
    }
    u = Encode(bestFace, bu);
    v = bv;
    return best;
  }

private:
  std::size_t Face(double u) const {
    double k = std::floor(u / Step + 0.5);
    if (!(k > 0.0)) return 0;
    return std::min(surfaces_.size() - 1, std::size_t(k));
  }
  bool Holds(std::size_t k, double u, double v) const {
    try {
      return inside_[k]->Perform(gp_Pnt2d(u, v)) != TopAbs_OUT;
    } catch (Standard_Failure const&) {
      return false;
    }
  }
  bool Foot(std::size_t k, btr_Vec const& p, double& u, double& v) const {
    try {
      gp_Pnt2d uv = analyses_[k]->ValueOfUV(gp_Pnt(p[0], p[1], p[2]), tolerances_[k]);
      u = uv.X();
      v = uv.Y();
      return true;
    } catch (Standard_Failure const&) {
      return false;
    }
  }
  std::vector<std::unique_ptr<KernelSurface>> surfaces_;
  std::vector<Handle(ShapeAnalysis_Surface)> analyses_;
  std::vector<std::unique_ptr<BRepTopAdaptor_FClass2d>> inside_;
  std::vector<double> tolerances_;
};

}  // namespace

std::unique_ptr<btr_Surface> MakeFaceSurface(gml_FaceGI const* face) { return std::make_unique<KernelSurface>(face); }

namespace {

// The face's facets as the kernel takes them, or null when the faceter fails.
std::unique_ptr<btr_Mesh> FacetQuery(gml_FaceGI const* face, int attempt, double size) {
  gml_FaceFacets facets;
  if (!gml_FacetFace(face, attempt, size, facets)) return nullptr;
  auto mesh = std::make_unique<btr_Mesh>(MakeFaceSurface(face));
  mesh->Reserve(int(facets.nodes.size()), int(facets.triangles.size()));
  for (gml_FacetNode const& n : facets.nodes) {
    btr_ParentType type = n.parentKind == gml_VertexKind   ? btr_PT_Vertex
                          : n.parentKind == gml_CoedgeKind ? btr_PT_Edge
                                                           : btr_PT_Face;
    mesh->AddNode(btr_NativeNode(btr_Vec{n.xyz[0], n.xyz[1], n.xyz[2]}, n.u, n.v, type, n.parent,
                                 type == btr_PT_Edge ? n.param : btr_NativeNode::NoParam));
  }
  for (auto const& t : facets.triangles) mesh->AddTriangle(t[0], t[1], t[2]);
  return mesh;
}

// The facets of the faces as one triangulation on the surface: nodes at
// one vertex, or on one edge within the tolerance, are one node. On joined
// surfaces a node keeps the parameters of the face it was faceted on.
std::unique_ptr<btr_Mesh> FacetQuery(std::vector<gml_FaceGI const*> const& faces, std::unique_ptr<btr_Surface> surface,
                                     bool joined, int attempt, double size, double tolerance) {
  if (faces.size() == 1) return FacetQuery(faces.front(), attempt, size);
  auto mesh = std::make_unique<btr_Mesh>(std::move(surface));
  btr_Surface const& onto = *mesh->Surface();
  std::map<gml_GeometricComponent const*, int> atVertex;
  std::map<gml_EdgeGI const*, std::map<double, int>> onEdge;  // edge -> curve parameter -> node
  std::vector<btr_Vec> points;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    gml_FaceGI const* face = faces[k];
    gml_FaceFacets facets;
    if (!gml_FacetFace(face, attempt, size, facets)) return nullptr;
    std::vector<int> map(facets.nodes.size(), -1);
    for (std::size_t i = 0; i < facets.nodes.size(); ++i) {
      gml_FacetNode const& n = facets.nodes[i];
      btr_Vec const p{n.xyz[0], n.xyz[1], n.xyz[2]};
      gml_EdgeGI const* edge = n.parentKind == gml_CoedgeKind && n.parent
                                   ? static_cast<gml_CoedgeGI const*>(n.parent)->Edge()
                                   : nullptr;
      if (n.parentKind == gml_VertexKind) {
        auto it = atVertex.find(n.parent);
        if (it != atVertex.end()) map[i] = it->second;
      } else if (edge) {
        // The node of the same edge nearest in parameter on either side.
        std::map<double, int> const& row = onEdge[edge];
        auto it = row.lower_bound(n.param);
        if (it != row.end() && btr_Distance(points[std::size_t(it->second)], p) <= tolerance)
          map[i] = it->second;
        else if (it != row.begin() && btr_Distance(points[std::size_t(std::prev(it)->second)], p) <= tolerance)
          map[i] = std::prev(it)->second;
      }
      if (map[i] >= 0) continue;
      btr_ParentType type = n.parentKind == gml_VertexKind   ? btr_PT_Vertex
                            : n.parentKind == gml_CoedgeKind ? btr_PT_Edge
                                                             : btr_PT_Face;
      double u = joined ? JoinedSurface::Encode(k, n.u) : n.u, v = n.v;
      if (!joined) onto.Project(p, u, v);
      map[i] = mesh->AddNode(btr_NativeNode(p, u, v, type, type == btr_PT_Face ? faces.front() : n.parent,
                                            type == btr_PT_Edge ? n.param : btr_NativeNode::NoParam));
      points.push_back(p);
      if (type == btr_PT_Vertex) atVertex[n.parent] = map[i];
      if (edge) onEdge[edge].emplace(n.param, map[i]);
    }
    for (auto const& t : facets.triangles)
      mesh->AddTriangle(map[std::size_t(t[0])], map[std::size_t(t[1])], map[std::size_t(t[2])]);
  }
  return mesh;
}

btr_Vec ToVec(gsl_Point const& p) { return {p.x(), p.y(), p.z()}; }

// Whether the face lies on a cone that is not a cylinder.
bool TrueCone(gml_FaceGI const* face) {
  if (face->SurfaceKind() != gml_ConeSurface) return false;
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()), false);
  return std::fabs(s.Cone().SemiAngle()) > 1e-8;
}

// Two coedges on one curve.
bool SameCurve(gml_CoedgeGI const* a, gml_CoedgeGI const* b) {
  if (a->Edge() == b->Edge()) return true;
  double f, l;
  Handle(Geom_Curve) ca = BRep_Tool::Curve(TopoDS::Edge(a->Edge()->Shape()), f, l);
  Handle(Geom_Curve) cb = BRep_Tool::Curve(TopoDS::Edge(b->Edge()->Shape()), f, l);
  return !ca.IsNull() && ca == cb;
}

double Tolerance(gml_FaceGI const* face) {
  double t = gsl_Util::DistanceResolution();
  return face && face->Model() ? std::max(t, face->Model()->Tolerance()) : t;
}

}  // namespace

void mms_MRAutoTri::SanityCheck(char const* text) {
  if (debug_ == 0 || debug_ == 1) return;
  pnt_debugPrint("%s", text);
  refiner_->CheckMesh();
}

int mms_MRAutoTri::CoedgeIndexOf(gml_GeometricComponent const* gc) const {
  if (vtp_Coedge const* v = gml_Cast<vtp_Coedge>(gc)) {
    for (int i = 0; i < coedgeCount_; ++i) {
      vtp_Coedge const* w = virtual_[std::size_t(i)];
      if (w == v || (w && w->IsChild(v->Children().front()))) return i;
    }
    return -1;
  }
  gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(gc);
  if (!c) return -1;
  for (int i = 0; i < coedgeCount_; ++i)
    if (!virtual_[std::size_t(i)] &&
        (coedges_[std::size_t(i)] == c || coedges_[std::size_t(i)]->Edge() == c->Edge()))
      return i;
  return -1;
}

gml_GeometricComponent const* mms_MRAutoTri::CoedgeComponent(int i) const {
  if (vtp_Coedge const* v = virtual_[std::size_t(i)]) return v;
  return coedges_[std::size_t(i)];
}

gsl_Point mms_MRAutoTri::CoedgePoint(int i, double t) const {
  if (vtp_Coedge const* v = virtual_[std::size_t(i)]) return v->PointAt(t);
  return coedges_[std::size_t(i)]->Edge()->PointAt(t);
}

gml_Range mms_MRAutoTri::CoedgeRange(int i) const {
  if (virtual_[std::size_t(i)]) return gml_Range{0.0, 1.0};
  return coedges_[std::size_t(i)]->Edge()->ParamRange();
}

double mms_MRAutoTri::CoedgeParamOf(int i, gsl_Point const& p) const {
  if (vtp_Coedge const* v = virtual_[std::size_t(i)]) return v->ParamOf(p);
  double t = 0.0;
  coedges_[std::size_t(i)]->Edge()->ClosestPoint(p, &t);
  return t;
}

bool mms_MRAutoTri::CoedgeClosed(int i) const {
  if (vtp_Coedge const* v = virtual_[std::size_t(i)]) return v->IsClosed();
  return coedges_[std::size_t(i)]->Edge()->IsClosed();
}

bool mms_MRAutoTri::CoedgeDegenerate(int i) const {
  return !virtual_[std::size_t(i)] && coedges_[std::size_t(i)]->Edge()->IsDegenerate();
}

bool mms_MRAutoTri::CoedgeSeeded(int i) const {
  if (vtp_Coedge const* v = virtual_[std::size_t(i)]) {
    for (gml_CoedgeGI const* c : v->Children())
      if (!dns_GetDensity(c)) return false;
    return true;
  }
  return dns_GetDensity(coedges_[std::size_t(i)]) != nullptr;
}

std::vector<int> mms_MRAutoTri::Chain(int coedge) const {
  std::vector<int> chain;
  chain.push_back(vertexNodes_[std::size_t(startVertex_[std::size_t(coedge)])]);
  for (int n : (*coedgeNodes_)[std::size_t(coedge)]) chain.push_back(n);
  chain.push_back(vertexNodes_[std::size_t(endVertex_[std::size_t(coedge)])]);
  return chain;
}

void mms_MRAutoTri::FacetFace(int attempt, bool& fan, int& apexVertex) {
  if (debug_) {
    pnt_debugPrint("\n\n\n\n***START TRI MESHING ***\n");
    pnt_debugPrint("\nStart Acis faceting...... Attempt Number %d\n", attempt);
  }
  CollectBoundary();
  fan = FanApex(apexVertex);
  double minSpacing = 0, maxSpacing = 0, maxRatio = 1;
  double d = AverageElementSize(minSpacing, maxSpacing, maxRatio);
  averageSize_ = d;
  if (debug_) pnt_debugPrint("Average element size: %g     ", d);
  double box = 0.0;
  for (gml_FaceGI const* f : MeshedFaces()) box += f->BBox().Diagonal().Length();
  double s = FacetSize(attempt, d, box, maxSpacing, maxRatio, fan);
  if (debug_) pnt_debugPrint("Initial facet size: %g\n", s);
  std::unique_ptr<btr_Mesh> facets = FacetQuery(MeshedFaces(), MeshedSurface(), joined_, attempt, s, Tolerance(face_));
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
  if (!facets || !facets->MeshComplete()) {
    if (debug_) pnt_debugPrint("Mesh error: A face cannot be faceted at all.\n");
    ThrowUnexpected();
  }
  if (debug_) pnt_debugPrint("%d facet nodes, %d facet elems.\n\n", facets->NumNodes(), facets->NumTriangles());
  refiner_ = MakeRefiner(std::move(facets), planar_);
  if (!refiner_ || !refiner_->HasMesh()) ThrowUnexpected();
  // Swaps may not fold triangles over the joints of a virtual face's surfaces.
  if (joined_) refiner_->SetSwapFit(0.9);
  if (debug_ == 12) refiner_->PrintStatistics();
  if (!ClassifyFacetNodes()) ThrowUnexpected();
  if (debug_) pnt_debugPrint("\nStart repairing facets....\n");
  refiner_->SetAttempt(attempt);
  DeleteOrphanNodes();
  for (int v = 0; v < vertexCount_; ++v) {
    if (vertexNodes_[std::size_t(v)] < 0) {
      if (debug_) pnt_debugPrint("Mesh Warning: a vertex is not faceted\n");
      if (!InsertVertexNode(v)) {
        if (debug_) pnt_debugPrint("Mesh Error: cannot insert node for the unfacetted vertex.\n");
        ThrowUnexpected();
      }
    }
    refiner_->SetFixedNode(vertexNodes_[std::size_t(v)], true);
    // At the vertex's own point, as every other face's mesh has it: the
    // faceter and the face's surface place it within the vertex's
    // tolerance only, and face meshes join on coincident nodes.
    refiner_->Node(vertexNodes_[std::size_t(v)]).SetCoord(ToVec(vertices_[std::size_t(v)]->Point()));
  }
  if (debug_) pnt_debugPrint("\nHalf-way through facet repair.\n");
  SanityCheck("Start sanity checks for the facets...\n");
  if (!CheckBoundaryCompatibility()) {
    if (!StitchSingularityNode() || !CheckBoundaryCompatibility()) {
      if (debug_)
        pnt_debugPrint("Error: mesh is still incompatible after attempting to remove redundant face node at "
                       "singularity.\n");
      ThrowUnexpected();
    }
  }
  SetBoundaryNodeTypes();
  AddInteriorEdgeSegments();
  if (debug_) pnt_debugPrint("\n.....End of facet repair.\n");
  if (debug_ == 11) refiner_->Debug();
  SanityCheck("Start sanity checks for the facets...\n");
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
  if (debug_ != 10 && debug_ != 11) {
    if (debug_) pnt_debugPrint("\nStart making the facets Delaunay optimal.....\n");
    refiner_->MakeAllNodesOptimal(tri_SC_Delaunay);
    refiner_->DeleteThinElements(d > 0 ? 0.1 * d : box / 200);
  }
}

double mms_MRAutoTri::FacetSize(int attempt, double d, double boxSize, double maxSpacing, double maxRatio,
                                bool fan) const {
  if (planar_ && attempt == 1 && (boxSize / d <= 50 || fan)) return -1.0;
  if (d > 0 && !TrueCone(face_)) return maxRatio > 1.5 ? std::min(maxRatio * d, 1.5 * maxSpacing) : 1.5 * d;
  return d;
}

std::vector<gml_FaceGI const*> mms_MRAutoTri::MeshedFaces() const {
  std::vector<gml_FaceGI const*> faces{face_};
  if (whole_)
    for (gml_FaceGI const* child : whole_->Children())
      if (child != face_) faces.push_back(child);
  return faces;
}

std::unique_ptr<btr_Surface> mms_MRAutoTri::MeshedSurface() const {
  if (joined_) return std::make_unique<JoinedSurface>(MeshedFaces());
  return MakeFaceSurface(face_);
}

vtp_Coedge const* mms_MRAutoTri::ShownParentCoedge(gml_CoedgeGI const* child) const {
  vtp_Coedge const* parent = boundary_ ? boundary_->ParentCoedge(child) : nullptr;
  for (std::size_t k = 0; !parent && k < childBoundaries_.size(); ++k) parent = childBoundaries_[k]->ParentCoedge(child);
  return parent;
}

vtp_Coedge const* mms_MRAutoTri::ShownCombinedCoedgeAt(gml_VertexGI const* vertex) const {
  vtp_Coedge const* combined = boundary_ ? boundary_->CombinedCoedgeAt(vertex) : nullptr;
  for (std::size_t k = 0; !combined && k < childBoundaries_.size(); ++k)
    combined = childBoundaries_[k]->CombinedCoedgeAt(vertex);
  return combined;
}

void mms_MRAutoTri::CollectBoundary() {
  // With virtual topology the boundary is the face's as it shows it: soft
  // edges left out, coedges joined at soft vertices made one. A virtual
  // face taken whole has its children's boundaries.
  vtp_VirtualTopology const* vt = vtp_VirtualTopologyOf(face_);
  gml_FaceGI const* carrier = nullptr;
  bool onePlane = false;
  whole_ = mms_WholeVirtualFace(face_, &carrier, &onePlane);
  if (carrier != face_) whole_ = nullptr;
  joined_ = whole_ && !onePlane;
  planar_ = face_->SurfaceKind() == gml_PlaneSurface && !joined_;
  boundary_ = vt ? std::make_unique<vtp_FaceBoundary>(*vt, face_) : nullptr;
  childBoundaries_.clear();
  std::vector<gml_GeometricComponent const*> boundary;
  if (whole_) {
    boundary = boundary_->Coedges();
    for (gml_FaceGI const* child : whole_->Children()) {
      if (child == face_) continue;
      childBoundaries_.push_back(std::make_unique<vtp_FaceBoundary>(*vt, child));
      std::vector<gml_GeometricComponent const*> const& shown = childBoundaries_.back()->Coedges();
      boundary.insert(boundary.end(), shown.begin(), shown.end());
    }
  } else if (boundary_) {
    boundary = boundary_->Coedges();
  } else {
    for (gml_CoedgeGI const* c : face_->Coedges()) boundary.push_back(c);
  }
  using Ends = std::pair<gml_VertexGI const*, gml_VertexGI const*>;
  auto ends = [](gml_GeometricComponent const* b) {
    if (vtp_Coedge const* v = gml_Cast<vtp_Coedge>(b)) return Ends{v->StartVertex(), v->EndVertex()};
    gml_EdgeGI const* e = static_cast<gml_CoedgeGI const*>(b)->Edge();
    return Ends{e->StartVertex(), e->EndVertex()};
  };
  // Soft vertices not at the end of a coedge left are no vertices of it.
  vertices_.clear();
  std::set<gml_VertexGI const*> bounding;
  for (gml_GeometricComponent const* b : boundary) {
    bounding.insert(ends(b).first);
    bounding.insert(ends(b).second);
  }
  for (gml_FaceGI const* f : MeshedFaces())
    for (gml_VertexGI const* v : f->Vertices())
      if ((!vt || bounding.count(v)) && std::find(vertices_.begin(), vertices_.end(), v) == vertices_.end())
        vertices_.push_back(v);
  coedges_.clear();
  virtual_.clear();
  interior_.clear();
  auto matches = [](gml_GeometricComponent const* a, gml_GeometricComponent const* b) {
    vtp_Coedge const* va = gml_Cast<vtp_Coedge>(a);
    vtp_Coedge const* vb = gml_Cast<vtp_Coedge>(b);
    if (va || vb) return va && vb && va->IsChild(vb->Children().front());
    return static_cast<gml_CoedgeGI const*>(a)->Edge() == static_cast<gml_CoedgeGI const*>(b)->Edge();
  };
  std::vector<gml_GeometricComponent const*> kept;
  for (gml_GeometricComponent const* b : boundary) {
    bool matched = false;
    for (std::size_t i = 0; i < kept.size(); ++i)
      if (matches(kept[i], b)) {
        interior_[i] = true;
        matched = true;
      }
    if (matched) continue;
    kept.push_back(b);
    vtp_Coedge const* v = gml_Cast<vtp_Coedge>(b);
    virtual_.push_back(v);
    coedges_.push_back(v ? v->Children().front() : static_cast<gml_CoedgeGI const*>(b));
    // An edge inside the face has one coedge, with the face on both sides.
    interior_.push_back(coedges_.back()->Shape().Orientation() == TopAbs_INTERNAL);
  }
  vertexCount_ = int(vertices_.size());
  coedgeCount_ = int(coedges_.size());
  startVertex_.assign(coedges_.size(), -1);
  endVertex_.assign(coedges_.size(), -1);
  auto find = [&](gml_VertexGI const* v) {
    auto it = std::find(vertices_.begin(), vertices_.end(), v);
    if (it == vertices_.end()) ThrowUnexpected();
    return int(it - vertices_.begin());
  };
  // Ends in the order of the curve parameter, as the coedge rows run: the
  // edge's for a coedge, the loop's for a virtual coedge.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    startVertex_[i] = find(ends(kept[i]).first);
    endVertex_[i] = find(ends(kept[i]).second);
  }
}

bool mms_MRAutoTri::FanApex(int& vertex) {
  vertex = -1;
  std::vector<int> candidates;
  for (int i = 0; i < coedgeCount_; ++i)
    if (!CoedgeDegenerate(i)) candidates.push_back(i);
  if (coedgeCount_ < 2 || coedgeCount_ > 20 || candidates.size() < 2) return false;
  // A virtual coedge lies on no one curve.
  auto matches = [&](int first, int c) {
    return !virtual_[std::size_t(first)] && !virtual_[std::size_t(c)] &&
           SameCurve(coedges_[std::size_t(first)], coedges_[std::size_t(c)]) &&
           coedges_[std::size_t(first)]->Edge()->CurveKind() != gml_LineCurve;
  };
  std::vector<int> group{candidates[0]}, others;
  for (std::size_t k = 1; k < candidates.size(); ++k) {
    int c = candidates[k];
    if (matches(group[0], c)) {
      group.push_back(c);
      continue;
    }
    if (group.size() == 1) {
      auto o = std::find_if(others.begin(), others.end(), [&](int x) { return matches(x, c); });
      if (o != others.end()) {
        int former = group[0];
        group = {*o, c};
        others.erase(o);
        others.push_back(former);
        continue;
      }
    }
    if (others.size() >= 2) return false;
    others.push_back(c);
  }
  auto oneElement = [&](int c) {
    if (virtual_[std::size_t(c)]) return false;  // at least one per child
    dns_EdgeDensity const* d = dns_GetDensity(coedges_[std::size_t(c)]);
    return d && d->IntproNumElem() == 1;
  };
  auto shared = [&](int c, int v) {
    for (int j : candidates)
      if (j != c && (startVertex_[std::size_t(j)] == v || endVertex_[std::size_t(j)] == v)) return true;
    return false;
  };
  if (others.size() == 1) {
    int a = others[0];
    if (!interior_[std::size_t(a)]) {
      if (group.size() == 1 && interior_[std::size_t(group[0])] && candidates.size() == 2)
        std::swap(a, group[0]);
      else
        return false;
    }
    if (!oneElement(a)) return false;
    int s = startVertex_[std::size_t(a)], e = endVertex_[std::size_t(a)];
    bool ss = shared(a, s), se = shared(a, e);
    if (ss && !se)
      vertex = e;
    else if (se && !ss)
      vertex = s;
    else
      return false;
    return true;
  }
  if (others.size() != 2) return false;
  for (int c : group)
    if (interior_[std::size_t(c)]) return false;
  int a = others[0], b = others[1];
  if (interior_[std::size_t(a)] || interior_[std::size_t(b)]) return false;
  bool swapped = false;
  for (int* x : {&a, &b}) {
    if (oneElement(*x)) continue;
    if (swapped || group.size() != 1 || !oneElement(group[0])) return false;
    std::swap(*x, group[0]);
    swapped = true;
  }
  for (int va : {startVertex_[std::size_t(a)], endVertex_[std::size_t(a)]})
    if (va == startVertex_[std::size_t(b)] || va == endVertex_[std::size_t(b)]) {
      vertex = va;
      return true;
    }
  return false;
}

double mms_MRAutoTri::AverageElementSize(double& minSpacing, double& maxSpacing, double& maxRatio) {
  double start = dns_GcHasPartSeedProp(face_) ? dns_GetPartSeeds(face_) : -1.0;
  minSpacing = std::numeric_limits<double>::max();
  maxSpacing = 0.0;
  maxRatio = 1.0;
  double tol = Tolerance(face_), sum = 0.0;
  int count = 0;
  auto ratio = [&](double a, double b) {
    if (a > tol && b > tol) maxRatio = std::max(maxRatio, std::max(a, b) / std::min(a, b));
  };
  std::set<gml_EdgeGI const*> visited;
  // Soft edges are no part of the boundary meshing sees.
  int featureId = 0;
  bool virtualTopology = vtp_VirtualTopologyOf(face_) != nullptr;
  std::vector<gml_CoedgeGI const*> starts;
  for (gml_FaceGI const* f : MeshedFaces())
    for (gml_CoedgeGI const* c : f->Coedges()) starts.push_back(c);
  for (gml_CoedgeGI const* first : starts) {
    double previousLast = -1.0;
    gml_CoedgeGI const* c = first;
    for (int step = 0; step < 10001 && c && !visited.count(c->Edge()); ++step, c = c->Next()) {
      visited.insert(c->Edge());
      if (virtualTopology && gml_IsSoftVirtTopo(c->Edge(), featureId)) {
        previousLast = -1.0;
        continue;
      }
      dns_EdgeDensity const* d = dns_GetDensity(c);
      if (!d) {
        previousLast = -1.0;
        continue;
      }
      std::vector<gsl_Point> seeds = d->GetIntproSeedPosns();
      // In loop direction.
      bool along = (d->FirstElemVertex() == c->Edge()->StartVertex()) == c->Sense();
      if (!along) std::reverse(seeds.begin(), seeds.end());
      std::vector<double> spacing;
      for (std::size_t k = 0; k + 1 < seeds.size(); ++k) spacing.push_back(seeds[k].Distance(seeds[k + 1]));
      if (spacing.empty()) continue;
      for (double l : spacing) {
        minSpacing = std::min(minSpacing, l);
        maxSpacing = std::max(maxSpacing, l);
        sum += l;
        ++count;
      }
      // An edge seeded by size: its size stands for both end spacings.
      cax_SeedControls control;
      bool bySize = !AdaptivityData() && gml_GetSeedControlData(c->Edge(), control) &&
                    (control.kind == 5 || control.kind == 2) && control.size > 0.0;
      if (!bySize)
        for (std::size_t k = 0; k + 1 < spacing.size(); ++k) ratio(spacing[k], spacing[k + 1]);
      double firstSpacing = bySize ? control.size : spacing.front();
      if (previousLast > 0) ratio(previousLast, firstSpacing);
      previousLast = bySize ? control.size : spacing.back();
    }
  }
  if (count > 0 && sum > tol) {
    double m = sum / count;
    if (start > 0 && std::fabs((start - m) / start) < 0.2) return start;
    return m;
  }
  return start;
}

bool mms_MRAutoTri::ClassifyFacetNodes() {
  vertexNodes_.assign(std::size_t(vertexCount_), -1);
  coedgeNodes_ = std::make_unique<Rows>(std::size_t(coedgeCount_));
  for (auto& row : *coedgeNodes_) row.reserve(10);
  tri_MeshRefiner& r = *refiner_;
  bool shown = boundary_ != nullptr;
  // The node joins the row of coedge i at parameter t of that coedge.
  auto join = [&](int n, int i, double t) {
    r.Node(n).SetParent(btr_PT_Edge, CoedgeComponent(i));
    r.Node(n).SetCurveParam(t);
    (*coedgeNodes_)[std::size_t(i)].push_back(n);
  };
  int featureId = 0;
  for (int n = 0; n < r.NodeArrayLength(); ++n) {
    if (!r.NodeLive(n)) continue;
    btr_NativeNode& node = r.Node(n);
    if (node.ParentType() == btr_PT_Edge) {
      // A node on a soft edge lies inside the face as meshing sees it.
      if (shown && gml_IsSoftVirtTopo(node.Parent(), featureId)) {
        node.SetParent(btr_PT_Face, face_);
        node.SetCurveParam(btr_NativeNode::NoParam);
        continue;
      }
      gml_CoedgeGI const* child = shown ? gml_Cast<gml_CoedgeGI>(node.Parent()) : nullptr;
      vtp_Coedge const* parent = child ? ShownParentCoedge(child) : nullptr;
      int i = CoedgeIndexOf(parent ? parent : node.Parent());
      if (i < 0) {
        if (debug_) pnt_debugPrint("Mesh Error: parent coedge of facet node not found in face");
        ThrowUnexpected();
      }
      if (!parent) {
        (*coedgeNodes_)[std::size_t(i)].push_back(n);
        continue;
      }
      double u = 0.0;
      if (!virtual_[std::size_t(i)]->EvaluateParameter(child, node.CurveParam(), u)) ThrowUnexpected();
      join(n, i, u);
    } else if (node.ParentType() == btr_PT_Vertex) {
      gml_VertexGI const* vertex = gml_Cast<gml_VertexGI>(node.Parent());
      auto it = std::find(vertices_.begin(), vertices_.end(), vertex);
      // A soft vertex that still ends a coedge (that of a closed combined
      // loop) stays a vertex of the face.
      if (shown && it == vertices_.end() && gml_IsSoftVirtTopo(vertex, featureId)) {
        // Inside a combined edge: a node of that edge; elsewhere: of the face.
        vtp_Coedge const* combined = ShownCombinedCoedgeAt(vertex);
        if (!combined) {
          node.SetParent(btr_PT_Face, face_);
          continue;
        }
        int i = CoedgeIndexOf(combined);
        if (i < 0) {
          if (debug_) pnt_debugPrint("Mesh Error: parent coedge of soft vertex node is not found");
          ThrowUnexpected();
        }
        double u = 0.0;
        if (!virtual_[std::size_t(i)]->EvaluateParameter(vertex, u)) ThrowUnexpected();
        join(n, i, u);
        continue;
      }
      if (it == vertices_.end()) {
        if (debug_) pnt_debugPrint("Mesh Error: parent vertex of facet node not found in face");
        ThrowUnexpected();
      }
      int& slot = vertexNodes_[std::size_t(it - vertices_.begin())];
      if (slot < 0)
        slot = n;
      else
        node.SetParent(btr_PT_Face, face_);  // a second copy: a face node at the vertex
    }
  }
  OrderCoedgeNodes();
  return true;
}

void mms_MRAutoTri::OrderCoedgeNodes() {
  tri_MeshRefiner& r = *refiner_;
  for (int i = 0; i < coedgeCount_; ++i) {
    std::vector<int>& row = (*coedgeNodes_)[std::size_t(i)];
    if (row.size() < 2) continue;
    if (!CoedgeClosed(i) &&
        r.Node(row[0]).CurveParam() == r.Node(row[1]).CurveParam())
      ThrowUnexpected();
    std::vector<mms_NodeCurveParam> records;
    for (int n : row) records.emplace_back(n, r.Node(n).CurveParam());
    std::qsort(records.data(), records.size(), sizeof(mms_NodeCurveParam), &mms_NodeCurveParam::CompareParams);
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = records[k].GetNode();
  }
}

void mms_MRAutoTri::DeleteOrphanNodes() {
  tri_MeshRefiner& r = *refiner_;
  for (int n = 0; n < r.NodeArrayLength(); ++n) {
    if (!r.NodeLive(n) || r.ParentElem(n) >= 0) continue;
    if (debug_) pnt_debugPrint("Mesh Warning: redundant facet node %d deleted\n", n);
    btr_NativeNode const& node = r.Node(n);
    if (node.ParentType() == btr_PT_Vertex) {
      for (int& v : vertexNodes_)
        if (v == n) v = -1;
    } else if (node.ParentType() == btr_PT_Edge) {
      int i = CoedgeIndexOf(node.Parent());
      std::vector<int>* row = i >= 0 ? &(*coedgeNodes_)[std::size_t(i)] : nullptr;
      auto it = row ? std::find(row->begin(), row->end(), n) : std::vector<int>::iterator();
      if (!row || it == row->end()) ThrowUnexpected();
      row->erase(it);
    }
    r.DeleteNode(n);
  }
}

bool mms_MRAutoTri::InsertVertexNode(int v) {
  tri_MeshRefiner& r = *refiner_;
  gml_VertexGI const* vertex = vertices_[std::size_t(v)];
  btr_Vec p = ToVec(vertex->Point());
  double tol = Tolerance(face_);
  auto take = [&](int n) {
    r.PlaceNode(n, p);
    r.Node(n).SetParent(btr_PT_Vertex, vertex);
    r.Node(n).SetCurveParam(btr_NativeNode::NoParam);
    vertexNodes_[std::size_t(v)] = n;
    return true;
  };
  // Every face node within the tolerance is a candidate; the lowest wins.
  int near = r.FaceNodeNear(p, tol);
  if (near >= 0) return take(near);
  double distance = 0;
  int e = r.NearestElementByExhaustiveSearch(p, distance);
  if (e < 0 || (!planar_ && !r.DistanceFromNearestElementIsSmall(e, p))) return false;
  for (int k = 0; k < 3; ++k) {
    int n = r.ElemNode(e, k);
    if (btr_Distance(r.Coord(n), p) < 0.01 * r.ElemSideLength(e, k)) {
      if (r.Node(n).ParentType() != btr_PT_Face) return false;
      return take(n);
    }
  }
  int n = r.InsertNodeInElement(e, p, -1.0);
  if (n < 0) return false;
  return take(n);
}

void mms_MRAutoTri::SetBoundaryNodeTypes() {
  tri_MeshRefiner& r = *refiner_;
  for (int n : vertexNodes_)
    if (n >= 0) r.SetNodeType(n, r.FullySurroundedByElems(n) ? bgm_NT_InteriorEdge : bgm_NT_Boundary);
  for (int i = 0; i < coedgeCount_; ++i)
    for (int n : (*coedgeNodes_)[std::size_t(i)]) {
      bool inner = interior_[std::size_t(i)];
      r.SetNodeType(n, inner ? bgm_NT_InteriorEdge : bgm_NT_Boundary);
      if (inner && debug_ && !r.FullySurroundedByElems(n)) {
        pnt_debugPrint("\nMesh Error: an interior edge node is not fully surrounded by elems\n");
        ThrowUnexpected();
      }
    }
}

void mms_MRAutoTri::AddInteriorEdgeSegments() {
  for (int i = 0; i < coedgeCount_; ++i) {
    if (!interior_[std::size_t(i)]) continue;
    std::vector<int> chain = Chain(i);
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) refiner_->AddSegment(chain[k], chain[k + 1]);
  }
}

bool mms_MRAutoTri::CheckBoundaryCompatibility() {
  tri_MeshRefiner& r = *refiner_;
  bool ok = true;
  for (int i = 0; i < coedgeCount_; ++i) {
    if (startVertex_[std::size_t(i)] == endVertex_[std::size_t(i)] && (*coedgeNodes_)[std::size_t(i)].size() <= 1)
      continue;
    std::vector<int> chain = Chain(i);
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
      int a = chain[k], b = chain[k + 1], side = -1;
      int e = a >= 0 && b >= 0 ? r.ElementContainingTwoNodes(a, b, &side) : -1;
      if (e < 0) {
        if (debug_) pnt_debugPrint("Mesh Error: topological incompatibility detected for nodes %d and %d\n", a, b);
        ok = false;
        continue;
      }
      bool across = r.AdjElem(e, side) >= 0;
      if (across != bool(interior_[std::size_t(i)])) {
        if (debug_)
          pnt_debugPrint("Mesh Error: invalid adjacent element detected for elem %d with nodes %d and %d\n", e, a, b);
        ok = false;
      }
    }
  }
  return ok;
}

bool mms_MRAutoTri::StitchSingularityNode() {
  if (debug_) pnt_debugPrint("Start removing redundant face node at parametric singularity...\n");
  tri_MeshRefiner& r = *refiner_;
  double tol = Tolerance(face_);
  for (int f = 0; f < r.NodeArrayLength(); ++f) {
    if (!r.NodeLive(f) || r.Node(f).ParentType() != btr_PT_Face) continue;
    for (int v : vertexNodes_) {
      if (v < 0 || btr_Distance(r.Coord(f), r.Coord(v)) > tol) continue;
      // The two fans must close on each other: an end of one is an end of the other.
      auto ends = [&](int n) {
        int cw = r.GetBoundaryElement(n, false), ccw = r.GetBoundaryElement(n, true);
        return std::make_pair(r.ElemNode(cw, (r.CornerOf(cw, n) + 1) % 3), r.ElemNode(ccw, (r.CornerOf(ccw, n) + 2) % 3));
      };
      if (r.FullySurroundedByElems(f) || r.FullySurroundedByElems(v)) {
        if (debug_) pnt_debugPrint("Unexpected failure while stitching redundant face node.\n");
        return false;
      }
      auto ef = ends(f), ev = ends(v);
      bool close = ef.first == ev.second || ef.second == ev.first;
      if (!close) {
        if (debug_) pnt_debugPrint("Unexpected failure while stitching redundant face node.\n");
        return false;
      }
      if (!r.MergeNodeInto(f, v)) {
        if (debug_) pnt_debugPrint("Unexpected failure while stitching redundant face node.\n");
        ThrowUnexpected();
      }
      return true;
    }
  }
  return false;
}
