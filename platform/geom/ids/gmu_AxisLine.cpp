#include "gmu_AxisLine.h"

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>

bool gmu_AxisLine::AxisOf(gml_FaceGI const& face, gsl_Point& point, gsl_Vector& direction) {
  BRepAdaptor_Surface surface(TopoDS::Face(face.Shape()));
  gp_Ax1 axis;
  if (surface.GetType() == GeomAbs_Cylinder)
    axis = surface.Cylinder().Axis();
  else if (surface.GetType() == GeomAbs_Cone)
    axis = surface.Cone().Axis();
  else
    return false;
  point = gsl_Point(axis.Location().X(), axis.Location().Y(), axis.Location().Z());
  direction = gsl_Vector(axis.Direction().X(), axis.Direction().Y(), axis.Direction().Z());
  return true;
}

gmu_AxisLine::gmu_AxisLine(gml_FaceGI const& face, int owner) : face_(face), owner_(owner) {
  gsl_Point p;
  gsl_Vector d;
  if (AxisOf(face, p, d)) Set(p, d);
}

bool gmu_AxisLine::Regenerate(gml_GeometricModel const* model) {
  gml_FaceGI const* face = model ? face_.FindFaceUnique(model) : nullptr;
  gsl_Point p;
  gsl_Vector d;
  if (!face || !AxisOf(*face, p, d)) return false;
  Set(p, d);
  return true;
}

int gmu_LineMethod(gsl_StLine const& line) {
  if (dynamic_cast<gmu_AxisLine const*>(&line)) return 2;
  if (dynamic_cast<gmu_StLine const*>(&line)) return 1;
  return 0;
}

gml_GeometricComponent const* gmu_FindEntity(gsl_StLine const& line, gml_GeometricModel const* model) {
  if (!model) return nullptr;
  if (auto const* axis = dynamic_cast<gmu_AxisLine const*>(&line)) return axis->Face().FindFaceUnique(model);
  if (auto const* edge = dynamic_cast<gmu_StLine const*>(&line)) return edge->Edge().FindEdgeUnique(model);
  return nullptr;
}

gml_GeometricComponent const* gmu_FindEntity(gsl_Plane const& plane, gml_GeometricModel const* model) {
  auto const* face = dynamic_cast<gmu_Plane const*>(&plane);
  return face && model ? face->Face().FindFaceUnique(model) : nullptr;
}

gml_GeometricComponent const* gmu_FindEntity(gsl_Dot const& dot, gml_GeometricModel const* model) {
  auto const* entity = dynamic_cast<gmu_Dot const*>(&dot);
  if (!entity || !model) return nullptr;
  if (entity->GetMethod() == gsl_Dot::AT_VERTEX) return entity->Descriptor().FindVertexUnique(model);
  if (entity->GetMethod() == gsl_Dot::ON_EDGE) return entity->Descriptor().FindEdgeUnique(model);
  return nullptr;
}
