#include "as2_AutoSubdivider2D.h"

#include <cmath>
#include <limits>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>
#include <gp_Vec2d.hxx>

#include "as2_PlaneRegion.h"
#include "gml_Construct.h"
#include "gml_ToolGeometry.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {
// Samples along a curved edge in the parameter plane.
constexpr int kCurveSamples = 24;

// The face's loops in its parameter plane scaled by the surface's first
// derivatives at the middle of its parameter box; `fixed` tells which
// vertices are corners whatever their angle.
std::unique_ptr<as2_PlaneRegion> LayOutFace(gml_FaceGI const* face, double& su, double& sv,
                                            std::function<bool(gp_Pnt const&)> const& fixed) {
  if (!face) return nullptr;
  TopoDS_Shape shape = face->Shape();
  if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) return nullptr;
  TopoDS_Face f = TopoDS::Face(shape);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface surface(f, false);
  gp_Pnt centre;
  gp_Vec du, dv;
  surface.D1(0.5 * (u0 + u1), 0.5 * (v0 + v1), centre, du, dv);
  su = du.Magnitude() > 1e-12 ? du.Magnitude() : 1.0;
  sv = dv.Magnitude() > 1e-12 ? dv.Magnitude() : 1.0;
  double const unknown = std::numeric_limits<double>::quiet_NaN();
  std::vector<as2_Loop> loops;
  for (TopExp_Explorer w(f, TopAbs_WIRE); w.More(); w.Next()) {
    as2_Loop loop;
    // Per edge: its point in the loop and its directions (scaled) at its
    // start and its end, along the loop.
    std::vector<std::size_t> starts;
    std::vector<gp_Vec2d> leaving, arriving;
    for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current()), f); e.More(); e.Next()) {
      TopoDS_Edge edge = e.Current();
      double first, last;
      Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, f, first, last);
      if (curve.IsNull()) return nullptr;
      bool reversed = edge.Orientation() == TopAbs_REVERSED;
      bool straight = Geom2dAdaptor_Curve(curve, first, last).GetType() == GeomAbs_Line;
      auto along = [&](double t) {
        gp_Pnt2d p;
        gp_Vec2d d;
        curve->D1(t, p, d);
        d = gp_Vec2d(d.X() * su, d.Y() * sv);
        return reversed ? -d : d;
      };
      starts.push_back(loop.points.size());
      leaving.push_back(along(reversed ? last : first));
      arriving.push_back(along(reversed ? first : last));
      int samples = straight ? 1 : kCurveSamples;
      for (int k = 0; k < samples; ++k) {
        double s = double(k) / samples;
        double t = reversed ? last - (last - first) * s : first + (last - first) * s;
        gp_Pnt2d uv = curve->Value(t);
        loop.points.push_back({uv.X() * su, uv.Y() * sv});
        char flag = 0;
        if (k == 0) flag = fixed && fixed(surface.Value(uv.X(), uv.Y())) ? 2 : 1;
        loop.vertex.push_back(flag);
        loop.straight.push_back(char(straight));
        loop.turn.push_back(unknown);
      }
    }
    // At each vertex the boundary turns from the tangent of the edge that
    // arrives to that of the edge that leaves: curved edges meeting
    // smoothly make no corner however coarse their samples.
    for (std::size_t j = 0; j < starts.size(); ++j) {
      gp_Vec2d const& in = arriving[(j + starts.size() - 1) % starts.size()];
      gp_Vec2d const& out = leaving[j];
      if (in.Magnitude() > 1e-12 && out.Magnitude() > 1e-12) loop.turn[starts[j]] = std::atan2(in.Crossed(out), in.Dot(out));
    }
    if (!loop.points.empty()) loops.push_back(loop);
  }
  if (loops.empty()) return nullptr;
  return std::make_unique<as2_PlaneRegion>(loops);
}

void Fail() {
  NEX_THROW(mut_MesException(atr_String("as2_AutoSubdivider2D: the face cannot be partitioned"), false));
}
}  // namespace

as2_AutoSubdivider2D::as2_AutoSubdivider2D() = default;
as2_AutoSubdivider2D::~as2_AutoSubdivider2D() = default;

std::unique_ptr<as2_PlaneRegion> as2_AutoSubdivider2D::LayOut(gml_FaceGI const* face, double& su, double& sv) const {
  return LayOutFace(face, su, sv, nullptr);
}

int as2_AutoSubdivider2D::CountCorners(gml_FaceGI const* face) const {
  double su, sv;
  std::unique_ptr<as2_PlaneRegion> region = LayOut(face, su, sv);
  return region ? region->NumberOfCorners() : -1;
}

void as2_AutoSubdivider2D::ApplyAutoPartition(gml_FaceGI* const* faces, int n, int /*flags*/) {
  splitsApplied_ = false;
  noTransition_ = gml_FaceList();
  if (!faces || n <= 0) return;
  gml_GeometricModel* model = faces[0] ? faces[0]->Model() : nullptr;
  if (!model) Fail();

  bool failed = false;
  std::vector<int> ids;  // persistent ids of every face handled
  std::vector<gml_FaceGI*> cut;
  std::vector<std::unique_ptr<gml_ToolGeometry>> owned;
  std::vector<gml_ToolGeometry*> tools;  // the split's view of them
  int const maxCorners = allowPentagons_ ? 5 : 4;
  for (int i = 0; i < n; ++i) {
    if (interrupted_ && interrupted_()) NEX_THROW(uti_InterruptedException(2));
    gml_FaceGI* face = faces[i];
    if (!face || face->Model() != model) {
      failed = true;
      continue;
    }
    double su, sv;
    std::unique_ptr<as2_PlaneRegion> region = LayOut(face, su, sv);
    if (!region || !region->Plan(maxCorners, ringRoundHole_)) {
      failed = true;
      continue;
    }
    ids.push_back(face->PersistentId());
    if (region->Cuts().empty()) continue;
    std::vector<double> params;
    for (as2_Cut const& c : region->Cuts()) {
      params.push_back(c.a.x / su);
      params.push_back(c.a.y / sv);
      params.push_back(c.b.x / su);
      params.push_back(c.b.y / sv);
    }
    std::unique_ptr<gml_ToolGeometry> tool = gml_Construct::PathsInParams(face, gsl_Matrix(), params);
    if (!tool) {
      failed = true;
      ids.pop_back();
      continue;
    }
    tools.push_back(tool.get());
    owned.push_back(std::move(tool));
    cut.push_back(face);
  }
  if (!cut.empty()) {
    if (!gml_Split::Face(tools, gsl_Matrix(), cut.data(), int(cut.size()), gsl_Matrix())) Fail();
    splitsApplied_ = true;
  }
  // Pieces of three or five corners keep their fixed patterns.
  for (int id : ids)
    for (gml_GeometricComponent* gc : gml_GetSplitGCs(model, gml_FaceKind, id)) {
      int corners = CountCorners(static_cast<gml_FaceGI*>(gc));
      if (corners == 3 || corners == 5) noTransition_.Append(static_cast<gml_FaceGI*>(gc));
    }
  if (failed) Fail();
}

as2_AutoSubdividerRvlv3D::as2_AutoSubdividerRvlv3D(gsl_Vector const& axisDirection, gsl_Point const& axisPoint)
    : axis_(axisDirection.Normalized()), point_(axisPoint) {}

std::unique_ptr<as2_PlaneRegion> as2_AutoSubdividerRvlv3D::LayOut(gml_FaceGI const* face, double& su,
                                                                  double& sv) const {
  if (!axisCorners_ || axis_.IsZero()) return LayOutFace(face, su, sv, nullptr);
  double tolerance = face && face->Model() ? 10.0 * face->Model()->Tolerance() : 1e-6;
  gp_Lin axis(gp_Pnt(point_.x(), point_.y(), point_.z()), gp_Dir(axis_.x(), axis_.y(), axis_.z()));
  return LayOutFace(face, su, sv, [&](gp_Pnt const& p) { return axis.Distance(p) <= tolerance; });
}
