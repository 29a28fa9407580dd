#include "geu_GeomDescriptor.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace {
gsl_Point ReferencePointOf(gml_GeometricComponent const& gc) {
  switch (gc.Kind()) {
    case gml_VertexKind: return static_cast<gml_VertexGI const&>(gc).Point();
    case gml_EdgeKind: return static_cast<gml_EdgeGI const&>(gc).Midpoint();
    case gml_FaceKind: return static_cast<gml_FaceGI const&>(gc).InteriorPoint();
    case gml_CellKind: {
      auto const& cell = static_cast<gml_CellGI const&>(gc);
      gsl_Point c = cell.Centroid();
      if (cell.Contains(c, gc.Model()->Tolerance())) return c;
      std::vector<gml_FaceGI*> faces = cell.Faces();
      return faces.empty() ? c : faces.front()->InteriorPoint();
    }
    default: return gsl_Point();
  }
}

int PidOf(gml_GeometricComponent const* gc) { return gc ? gc->PersistentId() : 0; }

// Distance from the point to the component, infinite when it cannot be told.
double DistanceOf(gml_GeometricComponent const* gc, gsl_Point const& p) {
  switch (gc->Kind()) {
    case gml_VertexKind: return static_cast<gml_VertexGI const*>(gc)->Point().Distance(p);
    case gml_EdgeKind: return static_cast<gml_EdgeGI const*>(gc)->DistanceTo(p);
    case gml_FaceKind: return static_cast<gml_FaceGI const*>(gc)->DistanceTo(p);
    case gml_CellKind: {
      auto const* c = static_cast<gml_CellGI const*>(gc);
      return c->Contains(p, gc->Model()->Tolerance()) ? 0.0 : c->Centroid().Distance(p);
    }
    default: return std::numeric_limits<double>::infinity();
  }
}
}  // namespace

geu_GeomDescriptor::geu_GeomDescriptor(gml_GeometricComponent const& gc, int owner) {
  words_[0] = gc.Kind();
  words_[1] = gc.PersistentId();
  words_[2] = gc.GetGCIndex();
  words_[3] = owner;
  if (gc.Kind() == gml_FaceKind) {
    auto const& f = static_cast<gml_FaceGI const&>(gc);
    words_[4] = PidOf(f.PtrFrontCell());
    words_[5] = PidOf(f.PtrBackCell());
  } else if (gc.Kind() == gml_EdgeKind) {
    std::vector<gml_FaceGI*> faces = static_cast<gml_EdgeGI const&>(gc).Faces();
    words_[4] = faces.size() > 0 ? PidOf(faces[0]) : 0;
    words_[5] = faces.size() > 1 ? PidOf(faces[1]) : 0;
  }
  point_ = ReferencePointOf(gc);
}

gml_GeometricComponent* geu_GeomDescriptor::FindEntityUnique(gml_GeometricModel const*, bool) const {
  return nullptr;
}

gml_GeometricComponent* geu_GeomDescriptor::FindByIdAndPoint(gml_GeometricModel const* model, bool nearest) const {
  if (!model || words_[1] <= 0) return nullptr;
  std::vector<gml_GeometricComponent*> candidates = model->FindByPersistentId(words_[0], words_[1]);
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return candidates.front();
  // Pieces of a split: the one on the reference point.
  double tolerance = std::max(model->Tolerance(), 1e-4 * model->BBox().Diagonal().Length());
  gml_GeometricComponent* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  int holding = 0;
  for (gml_GeometricComponent* gc : candidates) {
    double d = DistanceOf(gc, point_);
    if (d <= tolerance) ++holding;
    if (d < bestDistance) {
      bestDistance = d;
      best = gc;
    }
  }
  // Exactly one piece holds the point: it is the nearest one.
  return holding == 1 || nearest ? best : nullptr;
}

gml_FaceGI* geu_GeomDescriptor::FindFaceUnique(gml_GeometricModel const* model) const {
  return gml_Cast<gml_FaceGI>(FindEntityUnique(model, false));
}
gml_EdgeGI* geu_GeomDescriptor::FindEdgeUnique(gml_GeometricModel const* model) const {
  return gml_Cast<gml_EdgeGI>(FindEntityUnique(model, false));
}
gml_VertexGI* geu_GeomDescriptor::FindVertexUnique(gml_GeometricModel const* model) const {
  return gml_Cast<gml_VertexGI>(FindEntityUnique(model, false));
}
gml_CellGI* geu_GeomDescriptor::FindCellUnique(gml_GeometricModel const* model) const {
  return gml_Cast<gml_CellGI>(FindEntityUnique(model, false));
}

geu_EdgeDescriptor::geu_EdgeDescriptor(gml_EdgeGI const& edge, int owner) : geu_CurvDescriptor(edge, owner) {
  edgeWords_[0] = PidOf(edge.StartVertex());
  edgeWords_[1] = PidOf(edge.EndVertex());
  edgeWords_[2] = edge.CurveKind();
  edgeWords_[3] = int(edge.Coedges().size());
  if (edge.StartVertex()) start_ = edge.StartVertex()->Point();
  if (edge.EndVertex()) end_ = edge.EndVertex()->Point();
  closed_ = edge.IsClosed() ? 1 : 0;
}

gml_GeometricComponent* geu_EdgeDescriptor::FindEntityUnique(gml_GeometricModel const* model, bool nearest) const {
  return EntityKind() == gml_EdgeKind ? FindByIdAndPoint(model, nearest) : nullptr;
}

gml_GeometricComponent* geu_VtxDescriptor::FindEntityUnique(gml_GeometricModel const* model, bool nearest) const {
  return EntityKind() == gml_VertexKind ? FindByIdAndPoint(model, nearest) : nullptr;
}

gml_GeometricComponent* geu_FaceDescriptor::FindEntityUnique(gml_GeometricModel const* model, bool nearest) const {
  return EntityKind() == gml_FaceKind ? FindByIdAndPoint(model, nearest) : nullptr;
}

geu_FaceDescriptor::geu_FaceDescriptor(int n, gml_BaseIGC<gml_CoedgeGI> const* edges) {
  SetWord(0, gml_FaceKind);
  gsl_Vector sum;
  for (int i = 0; i < n && edges; ++i) {
    gml_CoedgeGI const* c = edges[i].Get();
    if (!c || !c->Edge()) continue;
    if (edges_.empty()) SetWord(3, edges[i].Owner());
    edges_.emplace_back(*c->Edge(), edges[i].Owner());
    sum = sum + (edges_.back().ReferencePoint() - gsl_Point());
  }
  if (!edges_.empty()) SetReferencePoint(gsl_Point() + sum * (1.0 / double(edges_.size())));
}

int geu_FaceDescriptor::FindEdges(gml_GeometricModel const* model, std::vector<gml_CoedgeGI*>& coedges) const {
  coedges.clear();
  if (!model) return 0;
  for (geu_EdgeDescriptor const& d : edges_)
    if (gml_EdgeGI* e = d.FindEdgeUnique(model))
      if (gml_CoedgeGI* c = model->EdgeToCoedge(e)) coedges.push_back(c);
  return int(coedges.size());
}

void geu_FaceDescriptor::UpdateEdgeVertexPoints(gml_CoedgeGI* const* coedges, int n) {
  if (n != NumEdges() || !coedges) return;
  for (int i = 0; i < n; ++i)
    if (coedges[i] && coedges[i]->Edge())
      edges_[std::size_t(i)] = geu_EdgeDescriptor(*coedges[i]->Edge(), edges_[std::size_t(i)].Owner());
}

gml_GeometricComponent* geu_CellDescriptor::FindEntityUnique(gml_GeometricModel const* model, bool nearest) const {
  return EntityKind() == gml_CellKind ? FindByIdAndPoint(model, nearest) : nullptr;
}

std::unique_ptr<geu_GeomDescriptor> geu_MakeDescriptor(gml_GeometricComponent const& gc, int owner) {
  switch (gc.Kind()) {
    case gml_CellKind: return std::make_unique<geu_CellDescriptor>(static_cast<gml_CellGI const&>(gc), owner);
    case gml_FaceKind: return std::make_unique<geu_FaceDescriptor>(static_cast<gml_FaceGI const&>(gc), owner);
    case gml_EdgeKind: return std::make_unique<geu_EdgeDescriptor>(static_cast<gml_EdgeGI const&>(gc), owner);
    case gml_VertexKind: return std::make_unique<geu_VtxDescriptor>(static_cast<gml_VertexGI const&>(gc), owner);
    default: return nullptr;
  }
}

namespace {
constexpr char kVertexTag[] = "geu-vertex";
constexpr char kEdgeTag[] = "geu-edge";

void PutPoint(std::ostringstream& o, gsl_Point const& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " %.17g %.17g %.17g", p.x(), p.y(), p.z());
  o << buf;
}
}  // namespace

cow_String geu_DescriptorText(geu_GeomDescriptor const& d) {
  auto const* edge = dynamic_cast<geu_EdgeDescriptor const*>(&d);
  bool vertex = dynamic_cast<geu_VtxDescriptor const*>(&d) != nullptr;
  if (!edge && !vertex) return cow_String();
  std::ostringstream o;
  o << (edge ? kEdgeTag : kVertexTag);
  for (int i = 0; i < 6; ++i) o << ' ' << d.Word(i);
  PutPoint(o, d.ReferencePoint());
  if (edge) {
    for (int i = 0; i < 4; ++i) o << ' ' << edge->EdgeWord(i);
    PutPoint(o, edge->StartPoint());
    PutPoint(o, edge->EndPoint());
    o << ' ' << (edge->IsClosed() ? 1 : 0);
  }
  return cow_String(o.str().c_str());
}

std::unique_ptr<geu_GeomDescriptor> geu_DescriptorFromText(cow_String const& text) {
  std::istringstream in(text.Std());
  std::string tag;
  in >> tag;
  bool edge = tag == kEdgeTag;
  if (!edge && tag != kVertexTag) return nullptr;
  int words[6];
  double p[3];
  for (int& w : words) in >> w;
  for (double& v : p) in >> v;
  std::unique_ptr<geu_GeomDescriptor> d;
  if (edge) {
    int ew[4], closed = 0;
    double s[3], e[3];
    for (int& w : ew) in >> w;
    for (double& v : s) in >> v;
    for (double& v : e) in >> v;
    in >> closed;
    if (in.fail()) return nullptr;
    auto* ed = new geu_EdgeDescriptor;
    ed->SetEdgeData(ew, gsl_Point(s[0], s[1], s[2]), gsl_Point(e[0], e[1], e[2]), closed != 0);
    d.reset(ed);
  } else {
    if (in.fail()) return nullptr;
    d = std::make_unique<geu_VtxDescriptor>();
  }
  for (int i = 0; i < 6; ++i) d->SetWord(i, words[i]);
  d->SetReferencePoint(gsl_Point(p[0], p[1], p[2]));
  return d;
}
