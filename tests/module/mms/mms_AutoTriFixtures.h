#pragma once
// Helpers of the free triangle tests: the debug level of flag 824 for one
// test, a face of a given surface kind, uniform seeds, and the real faces
// meshed whole.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_SplinePatches.h"
#include "tst_Geometry.h"
#include "typ_DebugFlags.h"

namespace autotri {

struct DebugLevel {
  explicit DebugLevel(int level) { typ_DebugFlags::SetDebugFlags(824, level); }
  ~DebugLevel() { typ_DebugFlags::SetDebugFlags(824, 0); }
  DebugLevel(DebugLevel const&) = delete;
  DebugLevel& operator=(DebugLevel const&) = delete;
};

// The first face of the surface kind (and, when loops >= 0, that many loops).
inline gml_FaceGI* FaceOfKind(gml_GeometricModel const& m, int kind, int loops = -1) {
  for (int f = 1; f <= m.NumberOfFaces(); ++f)
    if (m.GetFace(f)->SurfaceKind() == kind && (loops < 0 || int(m.GetFace(f)->Loops().size()) == loops))
      return m.GetFace(f);
  return nullptr;
}

// Seeds of about the size on every edge of the face that is not collapsed.
inline void SeedAll(gml_FaceGI const* face, double size) {
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetElementSize(size);
}

// A 4 x 3 plate with two round holes.
inline TopoDS_Shape PlateWithHoles() {
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(4.0, 3.0, 0.5).Shape();
  for (double x : {1.0, 2.8}) {
    TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 1.5, -1.0), gp_Dir(0, 0, 1)), 0.5, 3.0).Shape();
    plate = BRepAlgoAPI_Cut(plate, hole).Shape();
  }
  return plate;
}

struct MeshCase {
  std::string name;
  std::function<TopoDS_Shape()> body;
  int surfaceKind;
  int loops;
  double size;
};

// Real faces meshed whole, with the size of the seeds on every edge.
inline std::vector<MeshCase> const& MeshCases() {
  static std::vector<MeshCase> cases = {
      {"Square", [] { return BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face(); }, gml_PlaneSurface, 1,
       0.05},
      {"PlateWithHoles", PlateWithHoles, gml_PlaneSurface, 3, 0.1},
      {"CylinderWithSeam", [] { return tst_Body(tst_Cylinder); }, gml_CylinderSurface, -1, 0.1},
      {"SpherePatch", [] { return BRepPrimAPI_MakeSphere(1.5, -M_PI / 4, M_PI / 3, M_PI).Shape(); },
       gml_SphereSurface, -1, 0.1},
      {"Cone", [] { return BRepPrimAPI_MakeCone(1.5, 0.5, 2.0).Shape(); }, gml_ConeSurface, -1, 0.1},
      {"TorusPatch", [] { return BRepPrimAPI_MakeTorus(2.0, 0.6, M_PI).Shape(); }, gml_TorusSurface, -1, 0.12},
      {"RuledBSpline", mms_splines::RuledPatch, gml_BSplineSurface, -1, 0.15},
      {"BentBSpline", mms_splines::BentPatch, gml_BSplineSurface, -1, 0.15},
      {"PlacedBentBSpline", mms_splines::PlacedBentPatch, gml_BSplineSurface, -1, 0.15},
  };
  return cases;
}

}  // namespace autotri
