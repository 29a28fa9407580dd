#include "mms_FaceSampler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "gml_RecentFaces.h"
#include "gml_SurfaceNewton.h"
#include "mem_AllocationOperators.h"
#include "utl_Threads.h"

namespace {
// Parameters one job of AllInside tests: each test walks the face's
// boundary polygons, so a hundred outweigh sharing them out.
constexpr int kPointsARun = 128;
}  // namespace

// The surface analysis of a face (its search grid, built on the first
// search) and its classifier, shared by the samplers of the face: the last
// few faces sampled on this thread keep theirs (each held, so no other
// face can come to share its shape). Every search of a sampler asks the
// same precision, so a shared analysis answers as a new one would.
struct mms_FaceSampler::FaceSearch {
  TopoDS_Face face;
  Handle(ShapeAnalysis_Surface) analysis;
  std::shared_ptr<BRepTopAdaptor_FClass2d> classifier;
};

namespace {
std::shared_ptr<mms_FaceSampler::FaceSearch> SearchOf(TopoDS_Face const& face) {
  using FaceSearch = mms_FaceSampler::FaceSearch;
  return gml_RecentOnThread<FaceSearch, 8>(face, [&] {
    auto made = std::make_shared<FaceSearch>();
    made->face = face;
    made->analysis = new ShapeAnalysis_Surface(BRep_Tool::Surface(face));
    return made;
  });
}
}  // namespace

struct mms_FaceSampler::Kernel {
  TopoDS_Face face;
  BRepAdaptor_Surface surface;
  std::shared_ptr<FaceSearch> search;
  Handle(ShapeAnalysis_Surface) analysis;
  bool reversed = false;
  bool numeric = false;
};

mms_FaceSampler::mms_FaceSampler(gml_FaceGI const* face) : face_(face), k_(new Kernel) {
  k_->face = TopoDS::Face(face->Shape());
  k_->surface.Initialize(k_->face, true);
  k_->search = SearchOf(k_->face);
  k_->analysis = k_->search->analysis;
  k_->reversed = k_->face.Orientation() == TopAbs_REVERSED;
  k_->numeric = gml_IsNumericSurface(k_->analysis->Adaptor3d()->GetType());
  tolerance_ = BRep_Tool::Tolerance(k_->face);
  BRepAdaptor_Surface plain(k_->face, false);
  periodicU_ = plain.IsUPeriodic();
  periodicV_ = plain.IsVPeriodic();
  periodU_ = periodicU_ ? plain.UPeriod() : 0.0;
  periodV_ = periodicV_ ? plain.VPeriod() : 0.0;
  surfU_ = {plain.FirstUParameter(), plain.LastUParameter()};
  surfV_ = {plain.FirstVParameter(), plain.LastVParameter()};
  BRepTools::UVBounds(k_->face, faceU_.low, faceU_.high, faceV_.low, faceV_.high);
}

mms_FaceSampler::~mms_FaceSampler() = default;

gsl_Point mms_FaceSampler::PointAt(double u, double v) const {
  gp_Pnt p = k_->surface.Value(u, v);
  return {p.X(), p.Y(), p.Z()};
}

gsl_Vector mms_FaceSampler::NormalAt(double u, double v) const {
  gp_Pnt p;
  gp_Vec du, dv;
  k_->surface.D1(u, v, p, du, dv);
  gp_Vec n = du.Crossed(dv);
  if (n.Magnitude() < 1e-300) {
    // A pole: the normal of a point a little inside.
    BRepLProp_SLProps props(k_->surface, u, v, 1, 1e-9);
    if (!props.IsNormalDefined()) return {0, 0, 0};
    gp_Dir d = props.Normal();
    n = gp_Vec(d);
  }
  n.Normalize();
  if (k_->reversed) n.Reverse();
  return {n.X(), n.Y(), n.Z()};
}

namespace {
// Whether the distance to p is least at uv among the parameters round it
// (its second derivatives there are positive): Newton's method stops at
// any point whose offset stands square to the surface, a farthest too.
bool LeastNear(Adaptor3d_Surface const& surface, gp_Pnt const& p, gp_Pnt2d const& uv) {
  gp_Pnt s;
  gp_Vec su, sv, suu, svv, suv;
  surface.D2(uv.X(), uv.Y(), s, su, sv, suu, svv, suv);
  gp_Vec const r(p, s);
  double const a = su.Dot(su) + suu.Dot(r), b = su.Dot(sv) + suv.Dot(r), c = sv.Dot(sv) + svv.Dot(r);
  return a > 0.0 && a * c - b * b > 0.0;
}
}  // namespace

gsl_Point mms_FaceSampler::Project(gsl_Point const& p, double& u, double& v) {
  gp_Pnt q(p.x(), p.y(), p.z());
  gp_Pnt2d uv(lastU_, lastV_);
  bool const fromCorner = fromCorner_;
  fromCorner_ = false;
  Adaptor3d_Surface const& surface = *k_->analysis->Adaptor3d();
  if (fromCorner) {
    // A foot found from the corner stands where the distance is least
    // round it and no longer than to the corner, a point of the face;
    // else the whole surface is searched.
    if (!(k_->numeric && gml_NewtonClosestParams(surface, q, Precision::Confusion(), uv) &&
          LeastNear(surface, q, uv) &&
          surface.Value(uv.X(), uv.Y()).Distance(q) <= cornerDistance_ + Precision::Confusion()))
      uv = k_->analysis->ValueOfUV(q, Precision::Confusion());
  } else if (!hasLast_)
    uv = k_->analysis->ValueOfUV(q, Precision::Confusion());
  else if (!k_->numeric || !gml_NewtonClosestParams(surface, q, Precision::Confusion(), uv))
    uv = k_->analysis->NextValueOfUV(uv, q, Precision::Confusion());
  u = lastU_ = uv.X();
  v = lastV_ = uv.Y();
  hasLast_ = true;
  gp_Pnt r = k_->analysis->Value(uv);
  return {r.X(), r.Y(), r.Z()};
}

void mms_FaceSampler::StartNear(gsl_Point const& p) {
  // Where the foot is a formula no search starts anywhere.
  if (!k_->numeric) return;
  if (!cornersRead_) {
    cornersRead_ = true;
    for (gml_VertexGI const* vertex : face_->Vertices()) {
      try {
        gp_Pnt2d const uv = BRep_Tool::Parameters(TopoDS::Vertex(vertex->Shape()), k_->face);
        corners_.push_back({PointAt(uv.X(), uv.Y()), uv.X(), uv.Y()});
      } catch (Standard_Failure const&) {
        // A vertex without parameters on the face seeds nothing.
      }
    }
  }
  Corner const* nearest = nullptr;
  for (Corner const& c : corners_)
    if (!nearest || c.point.Distance(p) < nearest->point.Distance(p)) nearest = &c;
  if (!nearest) return;
  lastU_ = nearest->u;
  lastV_ = nearest->v;
  hasLast_ = true;
  fromCorner_ = true;
  cornerDistance_ = nearest->point.Distance(p);
}

double mms_FaceSampler::ParameterTolerance() const {
  return std::max(k_->surface.UResolution(std::max(tolerance_, 1e-7)),
                  k_->surface.VResolution(std::max(tolerance_, 1e-7)));
}

bool mms_FaceSampler::Classified(FaceSearch& search, double uvTol, double u, double v) const {
  if (!search.classifier) search.classifier = std::make_shared<BRepTopAdaptor_FClass2d>(k_->face, uvTol);
  TopAbs_State s = search.classifier->Perform(gp_Pnt2d(u, v));
  return s == TopAbs_IN || s == TopAbs_ON;
}

bool mms_FaceSampler::Inside(double u, double v) const {
  return Classified(*k_->search, k_->search->classifier ? 0.0 : ParameterTolerance(), u, v);
}

bool mms_FaceSampler::AllInside(std::vector<std::array<double, 2>> const& uv) const {
  int const count = int(uv.size());
  int const runs = count / kPointsARun;
  if (runs < 2 || mem_FailAfterArmed()) {
    for (auto const& p : uv)
      if (!Inside(p[0], p[1])) return false;
    return true;
  }
  // A classifier answers one test at a time: each thread tests with the
  // one of its own search of the face, made as this one's is (so it
  // answers alike).
  double const uvTol = ParameterTolerance();
  std::atomic<bool> outside{false};
  utl_ParallelFor(runs, std::min(runs, utl_Threads()), [&](int r) {
    if (outside.load(std::memory_order_relaxed)) return;
    std::shared_ptr<FaceSearch> const search = SearchOf(k_->face);
    for (int i = int(std::int64_t(count) * r / runs), end = int(std::int64_t(count) * (r + 1) / runs);
         i < end && !outside.load(std::memory_order_relaxed); ++i)
      if (!Classified(*search, uvTol, uv[std::size_t(i)][0], uv[std::size_t(i)][1]))
        outside.store(true, std::memory_order_relaxed);
  });
  return !outside.load();
}
