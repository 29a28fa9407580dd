#include "gml_FacingWalls.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Line.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "gml_BoxTree.h"
#include "gml_FaceQueries.h"
#include "gml_GeometricComponent.h"
#include "gml_RecentFaces.h"
#include "gml_SurfacePatches.h"
#include "omi_BlkBitVect.h"

namespace {
// A wall faces the line where its normal is within 60 degrees of it.
constexpr double kFacingCosine = 0.5;
// Bounds are met within this of a wall before it is intersected.
constexpr double kHitMargin = 1e-6;  // ten times the kernel's confusion

// A wall's bounds (shared by the threads), and its intersector and
// surface (this thread's), built the first time a line may meet it.
struct WallHits {
  explicit WallHits(TopoDS_Face const& face) : face(face), patches(gml_SurfacePatches::Of(face)) {}
  IntCurvesFace_Intersector& Hits() {
    if (!hits) hits = std::make_unique<IntCurvesFace_Intersector>(face, Precision::Confusion());
    return *hits;
  }
  BRepAdaptor_Surface const& Surface() {
    if (!surface) surface = std::make_unique<BRepAdaptor_Surface>(face);
    return *surface;
  }
  TopoDS_Face face;
  std::shared_ptr<gml_SurfacePatches const> patches;
  std::unique_ptr<IntCurvesFace_Intersector> hits;
  std::unique_ptr<BRepAdaptor_Surface> surface;
};

// The faces of one cell are walls to each other's searches: the last
// walls built on this thread are kept for the next face's (each held, so
// no other face can come to share its shape).
std::shared_ptr<WallHits> HitsOf(TopoDS_Face const& face) {
  return gml_RecentOnThread<WallHits, 64>(face, [&] { return std::make_shared<WallHits>(face); });
}

// A wall's box, or false where it has none. Each face of a cell is a wall
// to every other face's search: the boxes of the faces met on this thread
// are kept, each with its face held, so a cell's faces are boxed once.
bool BoxOf(TopoDS_Face const& face, gml_BoxTree::Box& out) {
  struct Entry {
    TopoDS_Face face;
    gml_BoxTree::Box box;
    bool found = false;
  };
  static thread_local std::unordered_map<TopoDS_TShape const*, Entry> kept;
  static thread_local bool const dropped = utl_DroppedAfterLoops(+[] { kept.clear(); });
  (void)dropped;
  auto at = kept.find(face.TShape().get());
  if (at == kept.end() || !at->second.face.IsSame(face)) {
    constexpr std::size_t kKept = 4096;
    if (at == kept.end() && kept.size() == kKept) kept.clear();
    Entry& e = kept[face.TShape().get()];
    e.face = face;
    Bnd_Box box;
    BRepBndLib::Add(face, box, false);
    e.found = !box.IsVoid();
    if (e.found) box.Get(e.box.lo[0], e.box.lo[1], e.box.lo[2], e.box.hi[0], e.box.hi[1], e.box.hi[2]);
    at = kept.find(face.TShape().get());
  }
  out = at->second.box;
  return at->second.found;
}
}  // namespace

struct gml_FacingWalls::Impl {
  struct Wall {
    TopoDS_Face face;
    std::shared_ptr<WallHits> hits;
  };
  std::vector<Wall> walls;
  gml_BoxTree tree;
};

gml_FacingWalls::gml_FacingWalls(gml_FaceGI const* face) : impl_(std::make_unique<Impl>()) {
  if (!face) return;
  omi_BlkBitVect corner;
  gml_GetConnectedFaces(face, corner, true);
  std::vector<gml_FaceGI const*> others;
  for (gml_CellGI const* cell : {face->PtrFrontCell(), face->PtrBackCell()})
    if (cell)
      for (gml_FaceGI const* f : cell->Faces())
        if (f != face && !corner.Test(uint32_t(f->GetGCIndex())) &&
            std::find(others.begin(), others.end(), f) == others.end())
          others.push_back(f);
  std::vector<gml_BoxTree::Box> boxes;
  for (gml_FaceGI const* f : others) {
    TopoDS_Shape shape = f->Shape();
    if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) continue;
    gml_BoxTree::Box b;
    if (!BoxOf(TopoDS::Face(shape), b)) continue;
    boxes.push_back(b);
    impl_->walls.push_back({TopoDS::Face(shape), nullptr});
  }
  impl_->tree.Build(boxes);
}

gml_FacingWalls::~gml_FacingWalls() = default;

double gml_FacingWalls::Gap(gsl_Point const& p, gsl_Vector const& direction, double reach) const {
  double const length = direction.Length();
  double best = 2.0 * reach + 1.0;
  if (impl_->walls.empty() || !(length > 0.0) || !(reach > 0.0)) return best;
  gsl_Vector const d = direction * (1.0 / length);
  gml_BoxTree::Box segment;
  for (int k = 0; k < 3; ++k) {
    segment.lo[k] = std::min(p[k] - reach * d[k], p[k] + reach * d[k]);
    segment.hi[k] = std::max(p[k] - reach * d[k], p[k] + reach * d[k]);
  }
  std::vector<int> near;
  impl_->tree.QueryBox(segment, Precision::Confusion(), near);
  // The line as a segment of the reach: given a whole line, the
  // intersector meets it with all of the wall's surface it crosses.
  Handle(GeomAdaptor_Curve) const line = new GeomAdaptor_Curve(
      new Geom_Line(gp_Pnt(p[0], p[1], p[2]), gp_Dir(d[0], d[1], d[2])), -reach, reach);
  gsl_Point const from(p[0] - reach * d[0], p[1] - reach * d[1], p[2] - reach * d[2]);
  gsl_Point const to(p[0] + reach * d[0], p[1] + reach * d[1], p[2] + reach * d[2]);
  for (int i : near) {
    Impl::Wall& w = impl_->walls[std::size_t(i)];
    try {
      if (!w.hits) w.hits = HitsOf(w.face);
      // The intersector's points lie on the wall within its tolerance.
      if (!w.hits->patches->MayMeet(from, to, kHitMargin)) continue;
      IntCurvesFace_Intersector& hits = w.hits->Hits();
      hits.Perform(line, -reach, reach);
      if (!hits.IsDone()) continue;
      for (int k = 1; k <= hits.NbPnt(); ++k) {
        double const at = std::fabs(hits.WParameter(k));
        if (at >= best) continue;
        BRepLProp_SLProps props(w.hits->Surface(), hits.UParameter(k), hits.VParameter(k), 1, Precision::Confusion());
        if (!props.IsNormalDefined()) continue;
        gp_Dir const n = props.Normal();
        if (std::fabs(n.X() * d[0] + n.Y() * d[1] + n.Z() * d[2]) >= kFacingCosine) best = at;
      }
    } catch (Standard_Failure const&) {
      // A wall the kernel cannot intersect is taken as far.
    }
  }
  return best;
}
