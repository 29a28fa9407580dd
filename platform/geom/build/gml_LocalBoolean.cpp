#include "gml_LocalBoolean.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBndLib.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <ElSLib.hxx>
#include <gp_Pln.hxx>

#include "att_Attach.h"
#include "gml_GeometricModel.h"

namespace {
// The one solid of a solid or of a compound holding only it, else null.
TopoDS_Shape OneSolid(TopoDS_Shape const& s) {
  if (s.IsNull()) return TopoDS_Shape();
  if (s.ShapeType() == TopAbs_SOLID) return s;
  if (s.ShapeType() != TopAbs_COMPOUND) return TopoDS_Shape();
  TopoDS_Shape only;
  int n = 0;
  for (TopoDS_Iterator it(s); it.More(); it.Next()) {
    only = it.Value();
    ++n;
  }
  return n == 1 && only.ShapeType() == TopAbs_SOLID ? only : TopoDS_Shape();
}

// The plane of a planar face and its outward normal (the face's orientation
// taken into account); false for any other face.
bool PlaneOf(TopoDS_Face const& f, gp_Pln& plane, gp_Dir& normal) {
  TopLoc_Location at;
  Handle(Geom_Surface) s = BRep_Tool::Surface(f, at);
  Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(s);
  if (p.IsNull()) return false;
  plane = p->Pln().Transformed(at.Transformation());
  gp_Ax3 const& ax = plane.Position();
  normal = ax.XDirection().Crossed(ax.YDirection());
  if (f.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

bool IsLine(TopoDS_Edge const& e) {
  double first, last;
  TopLoc_Location at;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, at, first, last);
  return !c.IsNull() && c->DynamicType() == STANDARD_TYPE(Geom_Line);
}

// The circle an edge runs on, placed; false for any other edge.
bool CircleOf(TopoDS_Edge const& e, gp_Circ& circle) {
  double first, last;
  TopLoc_Location at;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, at, first, last);
  if (c.IsNull() || c->DynamicType() != STANDARD_TYPE(Geom_Circle)) return false;
  circle = Handle(Geom_Circle)::DownCast(c)->Circ().Transformed(at.Transformation());
  return true;
}

// The box of a whole circle.
void AddCircle(Bnd_Box& box, gp_Pnt const& centre, gp_Dir const& axis, double r) {
  double const a[3] = {axis.X(), axis.Y(), axis.Z()};
  double h[3];
  for (int k = 0; k < 3; ++k) h[k] = r * std::sqrt(std::max(0.0, 1.0 - a[k] * a[k]));
  box.Update(centre.X() - h[0], centre.Y() - h[1], centre.Z() - h[2], centre.X() + h[0], centre.Y() + h[1],
             centre.Z() + h[2]);
}

// Whether the segment pq meets the box (Liang-Barsky clipping).
bool SegmentMeets(gp_Pnt const& p, gp_Pnt const& q, Bnd_Box const& box) {
  double lo[3], hi[3];
  box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  double a = 0.0, b = 1.0;
  double const from[3] = {p.X(), p.Y(), p.Z()}, d[3] = {q.X() - p.X(), q.Y() - p.Y(), q.Z() - p.Z()};
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0) {
      if (from[k] < lo[k] || from[k] > hi[k]) return false;
      continue;
    }
    double t0 = (lo[k] - from[k]) / d[k], t1 = (hi[k] - from[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    a = std::max(a, t0);
    b = std::min(b, t1);
    if (a > b) return false;
  }
  return true;
}

// The boxes of a model's faces as FaceBoxes reads them, kept on the model
// a local Boolean made so that the next one reads only the new faces'.
constexpr int kFaceBoxMemoType = (778 << 16) | 53;

// A loop of a planar face read whole once: a closed run of straight edges
// or one whole circle, no seam, within the box lo..hi. Null wire: not so.
struct CleanLoop {
  TopoDS_Shape wire;
  double lo[3], hi[3];
};

struct FaceBoxEntry {
  Bnd_Box box;
  bool known = false;
  bool hull = false;  // a planar face's, from its vertices and circles
  // By the loop's place on the face; shared, as faces keep their loops.
  std::shared_ptr<std::vector<CleanLoop> const> loops;
};

// The entries by face, in fixed runs that the memos of models following one
// another share: a copy copies a pointer a run, a change copies its run.
class FaceBoxEntries {
public:
  std::size_t size() const { return size_; }
  FaceBoxEntry const& operator[](std::size_t i) const { return (*runs_[i / kRun])[i % kRun]; }
  // The entry for change, its run made this table's own.
  FaceBoxEntry& Own(std::size_t i) {
    std::shared_ptr<Run>& run = runs_[i / kRun];
    if (run.use_count() > 1) run = std::make_shared<Run>(*run);
    return (*run)[i % kRun];
  }
  // Entries added are unread; those beyond `n` are dropped.
  void resize(std::size_t n) {
    std::size_t const had = size_;
    runs_.resize((n + kRun - 1) / kRun);
    for (auto& run : runs_)
      if (!run) run = std::make_shared<Run>();
    size_ = n;
    for (std::size_t i = had; i < n && i % kRun != 0; ++i) Own(i) = FaceBoxEntry();
  }
  void clear() {
    runs_.clear();
    size_ = 0;
  }

private:
  static constexpr std::size_t kRun = 64;
  using Run = std::array<FaceBoxEntry, kRun>;
  std::vector<std::shared_ptr<Run>> runs_;
  std::size_t size_ = 0;
};

class FaceBoxMemo : public att_Attrib {
public:
  FaceBoxMemo(TopoDS_Shape const& body, FaceBoxEntries faces) : body_(body), faces_(std::move(faces)) {}
  int AttribType() const override { return kFaceBoxMemoType; }
  // The boxes, when the model still has the body they were read from.
  FaceBoxEntries const* For(gml_GeometricModel const& m) const {
    return body_.IsEqual(m.Body()) && faces_.size() == std::size_t(m.NumberOfFaces()) ? &faces_ : nullptr;
  }

private:
  TopoDS_Shape body_;
  FaceBoxEntries faces_;
};

// The boxes of the model's faces. A planar face bounded by straight edges
// and circles lies within their hull, and a face of a cylinder bounded so
// within the cylinder's stretch between the ends of its edges: their boxes
// come from the vertices and circles; other faces' from the kernel. Each is
// read when first asked for, and the model's memo gives those read before.
class FaceBoxes {
public:
  explicit FaceBoxes(gml_GeometricModel const& m) : m_(m) {
    auto const* memo = static_cast<FaceBoxMemo const*>(m.FindAttrib(kFaceBoxMemoType));
    FaceBoxEntries const* known = memo ? memo->For(m) : nullptr;
    if (known) faces_ = *known;
    else faces_.resize(std::size_t(m.NumberOfFaces()));
    points_.resize(std::size_t(m.NumberOfVertices()) + 1);
    pointRead_.resize(points_.size(), false);
    kind_.resize(std::size_t(m.NumberOfEdges()) + 1, Unread);
  }

  Bnd_Box const& Of(int face) const {
    std::size_t const i = std::size_t(face - 1);
    if (!faces_[i].known) {
      bool hull = false;
      Bnd_Box box = Read(face, hull);
      FaceBoxEntry& entry = faces_.Own(i);
      entry.box = box;
      entry.hull = hull;
      entry.known = true;
    }
    return faces_[i].box;
  }

  enum Kind : char { Unread, Other, Line, Circle };
  Kind KindOf(gml_EdgeGI const* e) const { return KindAt(e->GetGCIndex()); }
  gp_Circ const& CircleOn(gml_EdgeGI const* e) const { return circles_[e->GetGCIndex()]; }
  gp_Pnt const& PointOf(gml_VertexGI const* v) const {
    std::size_t const i = std::size_t(v->GetGCIndex());
    if (!pointRead_[i]) {
      points_[i] = BRep_Tool::Pnt(TopoDS::Vertex(m_.ShapeMap(gml_VertexKind)(int(i))));
      pointRead_[i] = true;
    }
    return points_[i];
  }

  // The loop at the place on the face, when it was read whole before and
  // is still that wire there; null otherwise.
  CleanLoop const* CleanAt(int face, std::size_t place, TopoDS_Shape const& wire) const {
    auto const& loops = faces_[std::size_t(face - 1)].loops;
    if (!loops || place >= loops->size()) return nullptr;
    CleanLoop const& l = (*loops)[place];
    return !l.wire.IsNull() && l.wire.IsSame(wire) ? &l : nullptr;
  }
  void KeepLoops(int face, std::vector<CleanLoop> loops) const {
    faces_.Own(std::size_t(face - 1)).loops = std::make_shared<std::vector<CleanLoop> const>(std::move(loops));
  }

  // Hangs the boxes on the model spliced from this one, whose faces keep
  // their indices: a replaced face (its index and the wires it gained)
  // joins the hull of its new wires to its own, added faces are read when
  // asked for. The boxes leave this reader.
  void HandOn(gml_GeometricModel& spliced, std::vector<std::pair<int, std::vector<TopoDS_Shape>>> const& replaced) {
    if (spliced.NumberOfFaces() < m_.NumberOfFaces()) return;
    for (int i = 1; i <= m_.NumberOfFaces(); ++i) {
      bool same = spliced.ShapeMap(gml_FaceKind).Held(i).IsSame(m_.ShapeMap(gml_FaceKind).Held(i));
      bool listed = false;
      for (auto const& r : replaced) listed = listed || r.first == i;
      if (!same && !listed) return;
    }
    FaceBoxEntries faces = std::move(faces_);
    faces_.clear();
    faces.resize(std::size_t(spliced.NumberOfFaces()));
    for (auto const& r : replaced) {
      FaceBoxEntry& entry = faces.Own(std::size_t(r.first - 1));
      bool joined = entry.known && entry.hull;
      for (TopoDS_Shape const& w : r.second)
        for (TopExp_Explorer x(w, TopAbs_EDGE); x.More() && joined; x.Next()) {
          TopoDS_Edge const& e = TopoDS::Edge(x.Current());
          gp_Circ circle;
          if (IsLine(e)) {
            TopoDS_Vertex a, b;
            TopExp::Vertices(TopoDS::Edge(e.Oriented(TopAbs_FORWARD)), a, b);
            if (a.IsNull() || b.IsNull()) joined = false;
            else {
              entry.box.Add(BRep_Tool::Pnt(a));
              entry.box.Add(BRep_Tool::Pnt(b));
            }
          } else if (CircleOf(e, circle)) {
            AddCircle(entry.box, circle.Location(), circle.Axis().Direction(), circle.Radius());
          } else {
            joined = false;
          }
        }
      if (!joined) {
        auto loops = std::move(entry.loops);
        entry = FaceBoxEntry();
        entry.loops = std::move(loops);
      }
    }
    att_Attach(spliced, std::make_unique<FaceBoxMemo>(spliced.Body(), std::move(faces)));
  }

private:
  Kind KindAt(int index) const {
    Kind& kind = kind_[std::size_t(index)];
    if (kind == Unread) {
      TopoDS_Edge const e = TopoDS::Edge(m_.ShapeMap(gml_EdgeKind)(index));
      gp_Circ circle;
      if (IsLine(e)) kind = Line;
      else if (CircleOf(e, circle)) {
        kind = Circle;
        circles_[index] = circle;
      } else {
        kind = Other;
      }
    }
    return kind;
  }

  Bnd_Box Read(int face, bool& hull) const {
    hull = false;
    TopoDS_Face const shape = TopoDS::Face(m_.ShapeMap(gml_FaceKind)(face));
    TopLoc_Location at;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(shape, at);
    bool planar = !Handle(Geom_Plane)::DownCast(surface).IsNull();
    Handle(Geom_CylindricalSurface) cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface);
    Bnd_Box box;
    if (planar || !cylinder.IsNull()) {
      gp_Ax1 axis;
      if (!planar) axis = cylinder->Axis().Transformed(at.Transformation());
      double lo = 1e300, hi = -1e300;
      auto along = [&](gp_Pnt const& p) {
        double t = gp_Vec(axis.Location(), p).Dot(gp_Vec(axis.Direction()));
        lo = std::min(lo, t);
        hi = std::max(hi, t);
      };
      bool bounded = true;
      for (gml_LoopGI const* l : m_.GetFace(face)->Loops())
        for (gml_CoedgeGI const* c : l->Coedges()) {
          gml_EdgeGI const* e = c->Edge();
          Kind const kind = KindAt(e->GetGCIndex());
          if (kind == Line && e->StartVertex() && e->EndVertex()) {
            for (gml_VertexGI const* v : {e->StartVertex(), e->EndVertex()}) {
              box.Add(PointOf(v));
              if (!planar) along(PointOf(v));
            }
          } else if (kind == Circle) {
            gp_Circ const& k = circles_[e->GetGCIndex()];
            AddCircle(box, k.Location(), k.Axis().Direction(), k.Radius());
            if (!planar) along(k.Location());
          } else {
            bounded = false;
          }
        }
      if (bounded && !planar && lo <= hi) {
        gp_Pnt o = axis.Location();
        gp_Vec d(axis.Direction());
        AddCircle(box, o.Translated(d * lo), axis.Direction(), cylinder->Radius());
        AddCircle(box, o.Translated(d * hi), axis.Direction(), cylinder->Radius());
      }
      if (bounded && !box.IsVoid()) {
        hull = planar;
        return box;
      }
    }
    Bnd_Box kernel;
    BRepBndLib::Add(shape, kernel, false);
    return kernel;
  }

  gml_GeometricModel const& m_;
  mutable FaceBoxEntries faces_;
  // Read when first asked for, by index.
  mutable std::vector<Kind> kind_;
  mutable std::unordered_map<int, gp_Circ> circles_;
  mutable std::vector<gp_Pnt> points_;
  mutable std::vector<bool> pointRead_;
};

// The faces of the model whose boxes meet the box, at most `most` (one
// more when there are more).
std::vector<int> FacesMeeting(FaceBoxes const& boxes, gml_GeometricModel const& model, Bnd_Box const& box,
                              std::size_t most) {
  std::vector<int> met;
  for (int i = 1; i <= model.NumberOfFaces() && met.size() <= most; ++i)
    if (!boxes.Of(i).IsOut(box)) met.push_back(i);
  return met;
}

// The face as a shell of the solid holds it, and that shell; false when
// it is not there once, forward or reversed.
bool InShell(TopoDS_Shape const& solid, TopoDS_Shape const& face, TopoDS_Shape& shell, TopoDS_Face& held) {
  for (TopoDS_Iterator s(solid); s.More(); s.Next())
    for (TopoDS_Iterator f(s.Value()); f.More(); f.Next())
      if (f.Value().IsSame(face)) {
        if (!held.IsNull() || (f.Value().Orientation() != TopAbs_FORWARD &&
                               f.Value().Orientation() != TopAbs_REVERSED))
          return false;
        shell = s.Value();
        held = TopoDS::Face(f.Value());
      }
  return !held.IsNull();
}

// The same for the model's face by index, read from the model where it has
// one cell of one shell and the face bounds the cell on one side alone (it
// is in the shell once, forward or reversed), so that the shell is not
// walked; found by the walk otherwise.
bool InShell(gml_GeometricModel const& model, int face, TopoDS_Shape const& solid, TopoDS_Shape& shell,
             TopoDS_Face& held) {
  gml_FaceGI const* f = model.GetFace(face);
  if (f && model.NumberOfCells() == 1 && model.NumberOfShells() == 1 && f->Shell() &&
      !f->PtrFrontCell() != !f->PtrBackCell()) {
    gml_HeldShape const& h = model.ShapeMap(gml_FaceKind).Held(face);
    if (h.Orientation() == TopAbs_FORWARD || h.Orientation() == TopAbs_REVERSED) {
      shell = model.ShapeMap(gml_ShellKind)(1);
      held = TopoDS::Face(h.Shape());
      return true;
    }
  }
  return InShell(solid, model.ShapeMap(gml_FaceKind)(face), shell, held);
}

// The tool's face on the plane, opposite the body's face, when the tool
// stands on it: planar faces with straight edges, the footprint one loop,
// every other vertex above the plane and every other face touching it at
// most along an edge of the footprint. Null otherwise.
TopoDS_Face Footprint(TopoDS_Shape const& shell, gp_Pln const& plane, gp_Dir const& up, double tol) {
  TopoDS_Face foot;
  std::vector<TopoDS_Face> faces;
  for (TopoDS_Iterator it(shell); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_FACE) return TopoDS_Face();
    TopoDS_Face f = TopoDS::Face(it.Value());
    gp_Pln p;
    gp_Dir n;
    if (!PlaneOf(f, p, n)) return TopoDS_Face();
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next())
      if (!IsLine(TopoDS::Edge(e.Current()))) return TopoDS_Face();
    faces.push_back(f);
    if (n.Dot(up) < -1.0 + 1e-9 && plane.Distance(p.Location()) <= tol) {
      if (!foot.IsNull()) return TopoDS_Face();
      foot = f;
    }
  }
  if (foot.IsNull()) return foot;
  int wires = 0;
  for (TopoDS_Iterator it(foot); it.More(); it.Next()) ++wires;
  if (wires != 1) return TopoDS_Face();
  TopTools_IndexedMapOfShape footVertices, footEdges;
  TopExp::MapShapes(foot, TopAbs_VERTEX, footVertices);
  TopExp::MapShapes(foot, TopAbs_EDGE, footEdges);
  gp_Pnt const o = plane.Location();
  auto height = [&](TopoDS_Shape const& v) { return gp_Vec(o, BRep_Tool::Pnt(TopoDS::Vertex(v))).Dot(gp_Vec(up)); };
  for (int i = 1; i <= footVertices.Extent(); ++i)
    if (std::fabs(height(footVertices(i))) > tol) return TopoDS_Face();
  for (TopoDS_Face const& f : faces) {
    if (f.IsSame(foot)) continue;
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(f, TopAbs_VERTEX, vertices);
    std::vector<TopoDS_Shape> low;
    for (int i = 1; i <= vertices.Extent(); ++i) {
      double h = height(vertices(i));
      if (h < -tol) return TopoDS_Face();
      if (h <= tol) {
        if (!footVertices.Contains(vertices(i))) return TopoDS_Face();
        low.push_back(vertices(i));
      }
    }
    if (low.size() > 2) return TopoDS_Face();
    if (low.size() == 2) {
      bool along = false;
      for (TopExp_Explorer e(f, TopAbs_EDGE); e.More() && !along; e.Next()) {
        TopoDS_Vertex a, b;
        TopExp::Vertices(TopoDS::Edge(e.Current()), a, b);
        along = footEdges.Contains(e.Current()) &&
                ((a.IsSame(low[0]) && b.IsSame(low[1])) || (a.IsSame(low[1]) && b.IsSame(low[0])));
      }
      if (!along) return TopoDS_Face();
    }
  }
  return foot;
}

// Whether the point of the plane lies inside the face, whose straight
// edges and circles all keep clear of the box round it; false when an edge
// comes near or is another curve, or an arc. A loop read whole before whose
// box keeps clear of both the box and the point has no edge near and leaves
// the point outside it, so it is not read again: its edges' ends and links
// were checked then, and an edge it shares with a loop the face gained is
// found on reading that loop.
bool InsideClear(FaceBoxes const& boxes, gml_GeometricModel const& model, int face, gp_Pln const& plane,
                 gp_Pnt const& at, Bnd_Box const& clear) {
  gp_Ax3 const& ax = plane.Position();
  gp_Pnt const o = ax.Location();
  auto uv = [&](gp_Pnt const& p, double& u, double& v) {
    gp_Vec d(o, p);
    u = d.Dot(gp_Vec(ax.XDirection()));
    v = d.Dot(gp_Vec(ax.YDirection()));
  };
  double u0, v0;
  uv(at, u0, v0);
  double cl[3], ch[3];
  clear.Get(cl[0], cl[1], cl[2], ch[0], ch[1], ch[2]);
  double const pt[3] = {at.X(), at.Y(), at.Z()};
  auto apart = [&](CleanLoop const& l) {
    bool fromBox = false, fromPoint = false;
    for (int k = 0; k < 3; ++k) {
      fromBox = fromBox || l.hi[k] < cl[k] || ch[k] < l.lo[k];
      fromPoint = fromPoint || l.hi[k] < pt[k] || pt[k] < l.lo[k];
    }
    return fromBox && fromPoint;
  };
  int crossings = 0;
  gml_FaceGI const* f = model.GetFace(face);
  std::vector<CleanLoop> clean;
  clean.reserve(f->Loops().size());
  for (gml_LoopGI const* l : f->Loops()) {
    CleanLoop const* known = boxes.CleanAt(face, clean.size(), l->Shape());
    bool const skip = known && apart(*known);
    CleanLoop read;
    for (int k = 0; k < 3; ++k) {
      read.lo[k] = 1e300;
      read.hi[k] = -1e300;
    }
    auto grow = [&](Bnd_Box const& box) {
      double lo[3], hi[3];
      box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
      for (int k = 0; k < 3; ++k) {
        read.lo[k] = std::min(read.lo[k], lo[k]);
        read.hi[k] = std::max(read.hi[k], hi[k]);
      }
    };
    if (skip) {
      clean.push_back(*known);
      continue;
    }
    bool lines = true;
    std::vector<gml_VertexGI const*> ends;
    for (gml_CoedgeGI const* c : l->Coedges()) {
      gml_EdgeGI const* e = c->Edge();
      // An edge twice on the face (a seam) is no boundary to count across.
      int here = 0;
      for (gml_CoedgeGI const* other : e->Coedges()) here += other->Loop()->Face() == f ? 1 : 0;
      if (here > 1 || !e->StartVertex() || !e->EndVertex()) return false;
      if (boxes.KindOf(e) == FaceBoxes::Circle) {
        // A whole circle in the plane: the point is inside it or not.
        gp_Circ const& circle = boxes.CircleOn(e);
        double first, last;
        BRep_Tool::Range(TopoDS::Edge(model.ShapeOf(gml_EdgeKind, e->GetGCIndex())), first, last);
        if (e->StartVertex() != e->EndVertex() || last - first < 2 * M_PI - 1e-9 ||
            std::fabs(circle.Axis().Direction().Dot(ax.Direction())) < 1 - 1e-9)
          return false;
        Bnd_Box box;
        AddCircle(box, circle.Location(), circle.Axis().Direction(), circle.Radius());
        if (!box.IsOut(clear)) return false;
        grow(box);
        lines = false;
        double cu, cv;
        uv(circle.Location(), cu, cv);
        if (std::hypot(u0 - cu, v0 - cv) < circle.Radius()) ++crossings;
        continue;
      }
      if (boxes.KindOf(e) != FaceBoxes::Line) return false;
      gp_Pnt const &p = boxes.PointOf(e->StartVertex()), &q = boxes.PointOf(e->EndVertex());
      if (SegmentMeets(p, q, clear)) return false;
      Bnd_Box box;
      box.Add(p);
      box.Add(q);
      grow(box);
      ends.push_back(e->StartVertex());
      ends.push_back(e->EndVertex());
      double pu, pv, qu, qv;
      uv(p, pu, pv);
      uv(q, qu, qv);
      if ((pv > v0) != (qv > v0) && pu + (v0 - pv) * (qu - pu) / (qv - pv) > u0) ++crossings;
    }
    // Closed: each vertex ends an even number of its straight edges.
    std::sort(ends.begin(), ends.end());
    bool closed = !ends.empty();
    for (std::size_t i = 0; i < ends.size() && closed; i += 2) closed = ends[i] == ends[i + 1];
    if ((lines && closed) || (!lines && l->Coedges().size() == 1)) read.wire = l->Shape();
    clean.push_back(std::move(read));
  }
  boxes.KeepLoops(face, std::move(clean));
  return crossings % 2 == 1;
}

// The face with more loops: the wires given, run as they run in 3-D, join
// the face's own; their edges gain curves on its plane.
TopoDS_Face WithLoops(TopoDS_Face const& face, std::vector<TopoDS_Shape> const& wires) {
  BRep_Builder b;
  TopoDS_Face out = TopoDS::Face(face.Oriented(TopAbs_FORWARD).EmptyCopied());
  for (TopoDS_Iterator w(face.Oriented(TopAbs_FORWARD)); w.More(); w.Next()) b.Add(out, w.Value());
  for (TopoDS_Shape const& w : wires) {
    b.Add(out, face.Orientation() == TopAbs_REVERSED ? w.Reversed() : w);
    for (TopExp_Explorer e(w, TopAbs_EDGE); e.More(); e.Next())
      BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(e.Current()), out);
  }
  out.Orientation(face.Orientation());
  return out;
}

// The body with the faces replaced (in place) and the new faces added to
// the shell that holds the first, as a compound of its one solid; its model
// made through the history of the replaced faces (and of the solid, which
// the kernel's cut keeps as one modified and its fuse makes anew).
std::unique_ptr<gml_GeometricModel> Spliced(gml_GeometricModel const& model, TopoDS_Shape const& solid,
                                            TopoDS_Shape const& shell,
                                            std::vector<std::pair<TopoDS_Shape, TopoDS_Face>> const& replaced,
                                            std::vector<TopoDS_Shape> const& added, bool solidKept) {
  BRep_Builder b;
  TopoDS_Shell joined;
  b.MakeShell(joined);
  for (TopoDS_Iterator f(shell); f.More(); f.Next()) {
    TopoDS_Shape const* face = &f.Value();
    for (auto const& r : replaced)
      if (face->IsSame(r.first)) face = &r.second;
    b.Add(joined, *face);
  }
  for (TopoDS_Shape const& f : added) b.Add(joined, f);
  joined.Closed(shell.Closed());
  TopoDS_Solid united;
  b.MakeSolid(united);
  for (TopoDS_Iterator s(solid); s.More(); s.Next()) b.Add(united, s.Value().IsSame(shell) ? joined : s.Value());
  TopoDS_Compound body;
  b.MakeCompound(body);
  b.Add(body, united);
  Handle(BRepTools_History) history = new BRepTools_History();
  for (auto const& r : replaced) history->AddModified(r.first, r.second);
  if (solidKept) history->AddModified(solid, united);
  gml_Splice splice;
  splice.solid = solid;
  splice.united = united;
  for (auto const& r : replaced) splice.replaced.emplace_back(r.first, r.second);
  splice.added = added;
  return std::make_unique<gml_GeometricModel>(body, model, history, splice);
}

// The footprint's edges in the order the kernel's face builder gives them
// on the face, which numbers the tool's faces beside it in a Boolean: the
// kernel splits a stand-in of the face (its surface bounded round the
// tool) by the tool, and the order is read off the loop it leaves. Empty
// when the stand-in does not show it.
std::vector<TopoDS_Shape> FootOrder(TopoDS_Face const& face, TopoDS_Shape const& tool, Bnd_Box const& toolBox,
                                    TopoDS_Shape const& footWire) {
  TopLoc_Location at;
  Handle(Geom_Plane) surface = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, at));
  if (surface.IsNull()) return {};
  gp_Pln const pln = surface->Pln();
  gp_Trsf const back = at.Transformation().Inverted();
  double x[2], y[2], z[2], u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  toolBox.Get(x[0], y[0], z[0], x[1], y[1], z[1]);
  for (int c = 0; c < 8; ++c) {
    double u, v;
    ElSLib::Parameters(pln, gp_Pnt(x[c & 1], y[(c >> 1) & 1], z[(c >> 2) & 1]).Transformed(back), u, v);
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
  double margin = 0.01 * std::max(u1 - u0, v1 - v0);
  BRepBuilderAPI_MakeFace stand(surface, u0 - margin, u1 + margin, v0 - margin, v1 + margin,
                                BRep_Tool::Tolerance(face));
  if (!stand.IsDone()) return {};
  TopoDS_Shape placed = stand.Face().Moved(at);
  TopTools_ListOfShape args;
  args.Append(placed);
  args.Append(tool);
  BRepAlgoAPI_BuilderAlgo split;
  split.SetArguments(args);
  split.Build();
  if (!split.IsDone() || split.HasErrors()) return {};
  TopTools_IndexedMapOfShape foot;
  TopExp::MapShapes(footWire, TopAbs_EDGE, foot);
  for (TopTools_ListOfShape::Iterator piece(split.Modified(placed)); piece.More(); piece.Next())
    for (TopExp_Explorer w(piece.Value(), TopAbs_WIRE); w.More(); w.Next()) {
      std::vector<TopoDS_Shape> order;
      for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More(); e.Next()) {
        int i = foot.FindIndex(e.Current());
        if (i == 0) break;
        order.push_back(foot(i));
      }
      if (int(order.size()) == foot.Extent()) {
        // Each edge as the footprint runs it.
        for (TopoDS_Shape& edge : order)
          for (TopExp_Explorer e(footWire, TopAbs_EDGE); e.More(); e.Next())
            if (e.Current().IsSame(edge)) edge = e.Current();
        return order;
      }
    }
  return {};
}
}  // namespace

std::unique_ptr<gml_GeometricModel> gml_LocalBoolean::Unite(TopoDS_Shape const& tool,
                                                           gml_GeometricModel const& model) {
  TopoDS_Shape solid = OneSolid(model.Body()), toolSolid = OneSolid(tool);
  if (solid.IsNull() || toolSolid.IsNull()) return nullptr;
  TopoDS_Shape toolShell;
  int shells = 0;
  for (TopoDS_Iterator it(toolSolid); it.More(); it.Next()) {
    toolShell = it.Value();
    ++shells;
  }
  if (shells != 1 || toolShell.ShapeType() != TopAbs_SHELL) return nullptr;

  // The body's one face whose box meets the tool's.
  double const tol = model.Tolerance();
  Bnd_Box toolBox;
  BRepBndLib::Add(toolSolid, toolBox, false);
  toolBox.Enlarge(tol);
  FaceBoxes boxes(model);
  std::vector<int> met = FacesMeeting(boxes, model, toolBox, 1);
  if (met.size() != 1) return nullptr;
  TopoDS_Shape const& baseShape = model.ShapeMap(gml_FaceKind)(met.front());
  TopoDS_Shape baseShell;
  TopoDS_Face baseFace;
  if (!InShell(model, met.front(), solid, baseShell, baseFace)) return nullptr;
  gp_Pln plane;
  gp_Dir up;
  if (!PlaneOf(baseFace, plane, up)) return nullptr;
  TopoDS_Face foot = Footprint(toolShell, plane, up, tol);
  if (foot.IsNull()) return nullptr;
  TopExp_Explorer first(foot, TopAbs_VERTEX);
  if (!InsideClear(boxes, model, met.front(), plane, BRep_Tool::Pnt(TopoDS::Vertex(first.Current())), toolBox))
    return nullptr;

  // Run as it runs on the tool, the footprint bounds a hole of the face;
  // its edges and the faces beside them come in the kernel's order, the
  // other faces after them in the tool's.
  TopoDS_Shape footWire;
  for (TopExp_Explorer w(foot, TopAbs_WIRE); w.More(); w.Next()) footWire = w.Current();
  std::vector<TopoDS_Shape> order = FootOrder(baseFace, toolSolid, toolBox, footWire);
  if (order.empty()) return nullptr;
  BRep_Builder b;
  TopoDS_Wire wire;
  b.MakeWire(wire);
  for (TopoDS_Shape const& e : order) b.Add(wire, e);
  wire.Closed(true);
  std::vector<TopoDS_Shape> added, beyond;
  for (TopoDS_Shape const& e : order)
    for (TopoDS_Iterator f(toolShell); f.More(); f.Next())
      if (!f.Value().IsSame(foot) && TopExp_Explorer(f.Value(), TopAbs_EDGE).More()) {
        bool has = false;
        for (TopExp_Explorer x(f.Value(), TopAbs_EDGE); x.More() && !has; x.Next()) has = x.Current().IsSame(e);
        bool listed = false;
        for (TopoDS_Shape const& a : added) listed = listed || a.IsSame(f.Value());
        if (has && !listed) added.push_back(f.Value());
      }
  for (TopoDS_Iterator f(toolShell); f.More(); f.Next()) {
    bool listed = f.Value().IsSame(foot);
    for (TopoDS_Shape const& a : added) listed = listed || a.IsSame(f.Value());
    if (!listed) beyond.push_back(f.Value());
  }
  added.insert(added.end(), beyond.begin(), beyond.end());
  std::unique_ptr<gml_GeometricModel> result =
      Spliced(model, solid, baseShell, {{baseShape, WithLoops(baseFace, {wire})}}, added, false);
  if (result) boxes.HandOn(*result, {{met.front(), {wire}}});
  return result;
}

std::unique_ptr<gml_GeometricModel> gml_LocalBoolean::Subtract(TopoDS_Shape const& tool,
                                                              gml_GeometricModel const& model) {
  TopoDS_Shape solid = OneSolid(model.Body()), toolSolid = OneSolid(tool);
  if (solid.IsNull() || toolSolid.IsNull()) return nullptr;
  double const tol = model.Tolerance();
  Bnd_Box toolBox;
  BRepBndLib::Add(toolSolid, toolBox, false);
  toolBox.Enlarge(tol);
  FaceBoxes boxes(model);
  std::vector<int> met = FacesMeeting(boxes, model, toolBox, 2);
  if (met.empty() || met.size() > 2) return nullptr;

  // The faces met, planar, as their shell holds them; a second one parallel
  // to the first, facing the other way, on the far side of the material.
  TopoDS_Shape shell[2];
  TopoDS_Face face[2];
  gp_Pln plane[2];
  gp_Dir normal[2];
  for (std::size_t k = 0; k < met.size(); ++k)
    if (!InShell(model, met[k], solid, shell[k], face[k]) ||
        !PlaneOf(face[k], plane[k], normal[k]))
      return nullptr;
  bool const two = met.size() == 2;
  gp_Ax3 frame(plane[0].Location(), normal[0]);
  double depth = 0.0;
  if (two) {
    if (!shell[1].IsSame(shell[0]) || normal[0].Dot(normal[1]) > -1.0 + 1e-9) return nullptr;
    depth = gp_Vec(plane[0].Location(), plane[1].Location()).Dot(gp_Vec(normal[0]));
    if (depth > -tol) return nullptr;
  }

  // The block of material round the tool: the tool's box in the first
  // face's frame, from that face down to the second or below the tool.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  {
    double x[2], y[2], z[2];
    toolBox.Get(x[0], y[0], z[0], x[1], y[1], z[1]);
    gp_Vec const axes[3] = {gp_Vec(frame.XDirection()), gp_Vec(frame.YDirection()), gp_Vec(frame.Direction())};
    for (int c = 0; c < 8; ++c) {
      gp_Vec d(frame.Location(), gp_Pnt(x[c & 1], y[(c >> 1) & 1], z[(c >> 2) & 1]));
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], d.Dot(axes[k]));
        hi[k] = std::max(hi[k], d.Dot(axes[k]));
      }
    }
  }
  double const margin = 1e-3 * std::sqrt(toolBox.SquareExtent()) + 10 * tol;
  double const bottom = two ? depth : lo[2] - margin;
  if (!(hi[2] > tol) || !(bottom < -tol)) return nullptr;
  gp_Pnt corner = frame.Location()
                      .Translated(gp_Vec(frame.XDirection()) * (lo[0] - margin))
                      .Translated(gp_Vec(frame.YDirection()) * (lo[1] - margin))
                      .Translated(gp_Vec(frame.Direction()) * bottom);
  TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Ax2(corner, frame.Direction(), frame.XDirection()),
                                           hi[0] - lo[0] + 2 * margin, hi[1] - lo[1] + 2 * margin, -bottom)
                           .Shape();
  Bnd_Box blockBox;
  BRepBndLib::Add(block, blockBox, false);
  blockBox.Enlarge(tol);
  Bnd_Box reach = toolBox;
  reach.Add(blockBox);
  if (FacesMeeting(boxes, model, reach, 2) != met) return nullptr;
  gp_Pnt middle = corner.Translated(gp_Vec(frame.XDirection()) * (0.5 * (hi[0] - lo[0]) + margin))
                      .Translated(gp_Vec(frame.YDirection()) * (0.5 * (hi[1] - lo[1]) + margin));
  for (std::size_t k = 0; k < met.size(); ++k) {
    gp_Pnt at = middle.Translated(gp_Vec(frame.Direction()) * (k == 0 ? -bottom : 0.0));
    if (!InsideClear(boxes, model, met[k], plane[k], at, reach)) return nullptr;
  }

  // The kernel cuts the tool from the block; the block's faces on the
  // planes take the loops the tool leaves, the tool's faces left are new.
  BRepAlgoAPI_Cut cut(block, toolSolid);
  if (!cut.IsDone() || cut.HasErrors()) return nullptr;
  TopoDS_Shape cutSolid = OneSolid(cut.Shape());
  if (cutSolid.IsNull()) return nullptr;
  TopoDS_Shape cutShell;
  int shells = 0;
  for (TopoDS_Iterator it(cutSolid); it.More(); it.Next()) {
    cutShell = it.Value();
    ++shells;
  }
  if (shells != 1) return nullptr;
  TopTools_IndexedMapOfShape blockFaces, fromBlock, sideEdges;
  TopExp::MapShapes(block, TopAbs_FACE, blockFaces);
  std::vector<TopoDS_Shape> onPlane[2];
  for (int i = 1; i <= blockFaces.Extent(); ++i) {
    TopoDS_Face const& bf = TopoDS::Face(blockFaces(i));
    std::vector<TopoDS_Shape> images;
    if (!cut.IsDeleted(bf)) {
      for (TopTools_ListOfShape::Iterator it(cut.Modified(bf)); it.More(); it.Next()) images.push_back(it.Value());
      if (images.empty()) images.push_back(bf);
    }
    gp_Pln p;
    gp_Dir n;
    PlaneOf(bf, p, n);
    double h = gp_Vec(frame.Location(), p.Location()).Dot(gp_Vec(frame.Direction()));
    bool side = std::fabs(n.Dot(frame.Direction())) < 0.5;
    int k = side ? -1 : std::fabs(h) <= tol ? 0 : two ? 1 : -1;
    if (k < 0) {
      // Sides (and the floor below a blind tool) are not reached.
      if (images.size() != 1 || !images.front().IsSame(bf)) return nullptr;
      TopExp::MapShapes(bf, TopAbs_EDGE, sideEdges);
    } else {
      if (images.size() != 1) return nullptr;
      onPlane[k] = images;
    }
    for (TopoDS_Shape const& im : images) fromBlock.Add(im);
  }
  std::vector<std::pair<TopoDS_Shape, TopoDS_Face>> replaced;
  std::vector<std::pair<int, std::vector<TopoDS_Shape>>> gained;
  for (std::size_t k = 0; k < met.size(); ++k) {
    if (onPlane[k].size() != 1) return nullptr;
    TopoDS_Shape piece;
    for (TopExp_Explorer f(cutShell, TopAbs_FACE); f.More(); f.Next())
      if (f.Current().IsSame(onPlane[k].front())) piece = f.Current();
    if (piece.IsNull()) return nullptr;
    std::vector<TopoDS_Shape> wires;
    for (TopExp_Explorer w(piece, TopAbs_WIRE); w.More(); w.Next()) {
      bool outer = false;
      for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More() && !outer; e.Next())
        outer = sideEdges.Contains(e.Current());
      if (!outer) wires.push_back(w.Current());
    }
    if (wires.empty()) return nullptr;
    replaced.emplace_back(model.ShapeMap(gml_FaceKind)(met[k]), WithLoops(face[k], wires));
    gained.emplace_back(met[k], wires);
  }
  // The kernel's Boolean numbers new faces by a walk from the faces met;
  // one new face next to them, with at most one beyond it (a round hole,
  // through or blind), comes in one order whatever the walk.
  // Only the loops the cut left can share edges with its faces (the faces'
  // own loops are the body's), so those alone are read.
  TopTools_IndexedMapOfShape loopEdges;
  for (auto const& g : gained)
    for (TopoDS_Shape const& w : g.second) TopExp::MapShapes(w, TopAbs_EDGE, loopEdges);
  std::vector<TopoDS_Shape> added;
  int beside = 0;
  for (TopoDS_Iterator f(cutShell); f.More(); f.Next()) {
    if (fromBlock.Contains(f.Value())) continue;
    added.push_back(f.Value());
    bool next = false;
    for (TopExp_Explorer e(f.Value(), TopAbs_EDGE); e.More() && !next; e.Next()) next = loopEdges.Contains(e.Current());
    beside += next ? 1 : 0;
  }
  if (added.empty() || added.size() > 2 || beside != 1) return nullptr;
  std::unique_ptr<gml_GeometricModel> result = Spliced(model, solid, shell[0], replaced, added, true);
  if (result) boxes.HandOn(*result, gained);
  return result;
}
