// The method and member tables of the scripting sketch object, its creation
// methods, its dictionaries as members and Print.
#include <vector>

#include "cmdC_WIP.h"
#include "omu_ArgumentReader.h"
#include "omu_CommandException.h"
#include "omu_PrimEnum.h"
#include "ske_Sketch.h"
#include "sktK_EntityIntObj.h"
#include "sktK_Enums.h"
#include "sktK_SketchArgs.h"
#include "sktK_SketchDicts.h"
#include "sktK_SketchIntObj.h"
#include "sktK_SketchIntObjMessage.h"
#include "sktK_SketchOptionsIntObj.h"
#include "sktK_Toolset.h"

namespace {
#define SKT_POINT(k, d) {k, omu_ARG_TUPLE, true, nullptr, d, nullptr, "a pair of floats (x, y)"}
#define SKT_END {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}
omu_ArgDesc const twoPoints[] = {SKT_POINT("point1", "the first point"), SKT_POINT("point2", "the second point"),
                                 SKT_END};
omu_ArgDesc const centerPerimeter[] = {SKT_POINT("center", "the centre"),
                                       SKT_POINT("point1", "a point on the perimeter"), SKT_END};
omu_ArgDesc const ellipseArgs[] = {SKT_POINT("center", "the centre"), SKT_POINT("axisPoint1", "the end of one axis"),
                                   SKT_POINT("axisPoint2", "a point of the other axis"), SKT_END};
omu_ArgDesc const rectangleArgs[] = {SKT_POINT("point1", "one corner"), SKT_POINT("point2", "the opposite corner"),
                                     {"angle", omu_ARG_FLOAT, false, "0.0", "the angle of the sides", nullptr},
                                     SKT_END};
omu_ArgDesc const arcTangentArgs[] = {SKT_POINT("point1", "the start"), SKT_POINT("point2", "the end"),
                                      SKT_POINT("vector", "the tangent at the start"), SKT_END};
omu_ArgDesc const arcCenterArgs[] = {
    SKT_POINT("center", "the centre"), SKT_POINT("point1", "the start"), SKT_POINT("point2", "the end"),
    {"direction", omu_ARG_ENUM, false, "CLOCKWISE", "CLOCKWISE or COUNTERCLOCKWISE", "SymbolicConstant"}, SKT_END};
omu_ArgDesc const threePoints[] = {SKT_POINT("point1", "the start"), SKT_POINT("point2", "the end"),
                                   SKT_POINT("point3", "a point between"), SKT_END};
omu_ArgDesc const splineArgs[] = {
    {"points", omu_ARG_SEQUENCE, true, nullptr, "the points to pass through", nullptr, "a sequence of (x, y) pairs"},
    SKT_END};
omu_ArgDesc const onePoint[] = {SKT_POINT("point", "the point"), SKT_END};
omu_ArgDesc const pointAngle[] = {SKT_POINT("point", "a point of the line"),
                                  {"angle", omu_ARG_FLOAT, false, "0.0", "the angle of the line", nullptr}, SKT_END};
omu_ArgDesc const pointAngleRequired[] = {SKT_POINT("point", "a point of the line"),
                                          {"angle", omu_ARG_FLOAT, true, nullptr, "the angle in degrees", nullptr},
                                          SKT_END};
#define SKT_CURVE(k, d) {k, omu_ARG_OBJECT, true, nullptr, d, "SketchGeometry"}
#define SKT_REAL(k, d) {k, omu_ARG_FLOAT, true, nullptr, d, nullptr}
#define SKT_INT(k, d) {k, omu_ARG_INT, true, nullptr, d, nullptr}
#define SKT_LIST(k, d) {k, omu_ARG_SEQUENCE, true, nullptr, d, nullptr}
omu_ArgDesc const trimArgs[] = {SKT_CURVE("curve", "the curve to trim"),
                                SKT_REAL("parameter1", "where on the curve, 0 to 1"), SKT_END};
omu_ArgDesc const twoCurveArgs[] = {SKT_CURVE("curve1", "the curve to change"),
                                    SKT_REAL("parameter1", "where on it, 0 to 1"),
                                    SKT_CURVE("curve2", "the other curve"),
                                    SKT_REAL("parameter2", "where on it, 0 to 1"), SKT_END};
omu_ArgDesc const filletArgs[] = {SKT_REAL("radius", "the fillet's radius"), SKT_CURVE("curve1", "the first curve"),
                                  SKT_POINT("nearPoint1", "a point near the first curve's end"),
                                  SKT_CURVE("curve2", "the second curve"),
                                  SKT_POINT("nearPoint2", "a point near the second curve's end"), SKT_END};
omu_ArgDesc const filletRadiusArgs[] = {SKT_CURVE("curve", "the fillet arc"),
                                        SKT_REAL("radius", "the new radius"), SKT_END};
omu_ArgDesc const deleteArgs[] = {SKT_LIST("objectList", "geometry and dimensions to delete"), SKT_END};
omu_ArgDesc const centerlineArgs[] = {SKT_CURVE("line", "a line or construction geometry"), SKT_END};
omu_ArgDesc const twistArgs[] = {SKT_CURVE("point", "a spot or construction geometry"), SKT_END};
omu_ArgDesc const referencesArgs[] = {
    {"vertex1", omu_ARG_OBJECT, true, nullptr, "the first vertex", "SketchVertex"},
    {"vertex2", omu_ARG_OBJECT, false, "0", "the second vertex", "SketchVertex"}, SKT_END};
omu_ArgDesc const retrieveArgs[] = {
    {"sketch", omu_ARG_OBJECT, true, nullptr, "the sketch to paste in", "Sketch"}, SKT_END};
omu_ArgDesc const copyMoveArgs[] = {SKT_POINT("vector", "the translation"),
                                    SKT_LIST("objectList", "the geometry to copy"), SKT_END};
omu_ArgDesc const copyRotateArgs[] = {SKT_POINT("centerPoint", "the centre"), SKT_REAL("angle", "degrees"),
                                      SKT_LIST("objectList", "the geometry to copy"), SKT_END};
omu_ArgDesc const copyMirrorArgs[] = {SKT_CURVE("mirrorLine", "the line to mirror in"),
                                      SKT_LIST("objectList", "the geometry to copy"), SKT_END};
omu_ArgDesc const copyScaleArgs[] = {SKT_REAL("scaleValue", "the factor"), SKT_POINT("scaleCenter", "the centre"),
                                     SKT_LIST("objectList", "the geometry to copy"), SKT_END};
omu_ArgDesc const offsetArgs[] = {
    {"side", omu_ARG_ENUM, true, nullptr, "RIGHT, LEFT, TOP or BOTTOM", "SymbolicConstant"},
    SKT_REAL("distance", "the offset distance"), SKT_LIST("objectList", "the curves to offset"),
    {"filletCorners", omu_ARG_BOOL, false, "False", "round the corners", nullptr}, SKT_END};
omu_ArgDesc const linearPatternArgs[] = {
    SKT_LIST("objectList", "the geometry to pattern"), SKT_INT("number1", "count along the first direction"),
    SKT_REAL("spacing1", "spacing along the first direction"), SKT_REAL("angle1", "the first direction, degrees"),
    {"number2", omu_ARG_INT, false, "1", "count along the second direction", nullptr},
    {"spacing2", omu_ARG_FLOAT, false, "spacing1", "spacing along the second direction", nullptr},
    {"angle2", omu_ARG_FLOAT, false, "angle1 + 90", "the second direction, degrees", nullptr}, SKT_END};
omu_ArgDesc const radialPatternArgs[] = {SKT_LIST("objectList", "the geometry to pattern"),
                                         SKT_INT("number", "the count of instances"),
                                         SKT_REAL("totalAngle", "degrees"), SKT_POINT("centerPoint", "the centre"),
                                         SKT_END};
omu_ArgDesc const twoVertexDimArgs[] = {
    {"vertex1", omu_ARG_OBJECT, true, nullptr, "the first vertex", "SketchVertex"},
    {"vertex2", omu_ARG_OBJECT, true, nullptr, "the second vertex", "SketchVertex"},
    SKT_POINT("textPoint", "where the text goes"), SKT_END};
omu_ArgDesc const angularDimArgs[] = {SKT_CURVE("line1", "the first line"), SKT_CURVE("line2", "the second line"),
                                      SKT_POINT("textPoint", "where the text goes"), SKT_END};
omu_ArgDesc const radialDimArgs[] = {SKT_CURVE("curve", "an arc or circle"),
                                     SKT_POINT("textPoint", "where the text goes"), SKT_END};
omu_ArgDesc const primaryArgs[] = {
    {"option", omu_ARG_ENUM, true, nullptr, "STANDALONE, SUPERIMPOSE, ...", "SymbolicConstant", nullptr,
     omu_BY_KEYWORD},
    SKT_END};
omu_ArgDesc const setOptionsArgs[] = {
    {"sheetSize", omu_ARG_FLOAT, true, nullptr, "the sheet size", nullptr, nullptr, omu_BY_POSITION},
    {"gridSpacing", omu_ARG_FLOAT, true, nullptr, "the grid spacing", nullptr, nullptr, omu_BY_POSITION},
    {"grid", omu_ARG_BOOL, true, nullptr, "the grid shown", nullptr, nullptr, omu_BY_POSITION},
    {"gridFrequency", omu_ARG_INT, true, nullptr, "lines between major lines", nullptr, nullptr, omu_BY_POSITION},
    {"constructionGeometry", omu_ARG_BOOL, true, nullptr, "construction geometry shown", nullptr, nullptr,
     omu_BY_POSITION},
    {"dimensionTextHeight", omu_ARG_FLOAT, true, nullptr, "the text height", nullptr, nullptr, omu_BY_POSITION},
    {"decimalPlaces", omu_ARG_INT, true, nullptr, "decimal places of dimensions", nullptr, nullptr,
     omu_BY_POSITION},
    {"viewStyle", omu_ARG_ENUM, false, "REGULAR", "REGULAR or AXISYM", "SymbolicConstant", nullptr,
     omu_BY_POSITION},
    SKT_END};
omu_ArgDesc const acisArgs[] = {
    {"fileName", omu_ARG_STRING, true, nullptr, "the SAT file to write", nullptr},
    {"version", omu_ARG_FLOAT, false, "the writer's", "the SAT version, as major.minor", nullptr}, SKT_END};
omu_ArgDesc const igesArgs[] = {
    {"fileName", omu_ARG_STRING, true, nullptr, "the IGES file to write", nullptr},
    {"flavor", omu_ARG_ENUM, true, nullptr, "STANDARD, AUTOCAD, SOLIDWORKS, JAMA or MSBO", "SymbolicConstant"},
    SKT_END};
omu_ArgDesc const vdaArgs[] = {{"fileName", omu_ARG_STRING, true, nullptr, "the VDA-FS file to write", nullptr},
                               SKT_END};
omu_ArgDesc const stepArgs[] = {{"fileName", omu_ARG_STRING, true, nullptr, "the STEP file to write", nullptr},
                                SKT_END};
omu_ArgDesc const worldPointArgs[] = {{"point", omu_ARG_TUPLE, true, nullptr, "a world point", nullptr,
                                       "a pair or triple of floats", omu_BY_POSITION},
                                      SKT_END};
#define SKT_VLIST {"vertexList", omu_ARG_SEQUENCE, true, nullptr, "the vertices (objects or identifiers)", nullptr}
omu_ArgDesc const moveVerticesArgs[] = {SKT_POINT("vector", "the translation"), SKT_VLIST, SKT_END};
omu_ArgDesc const rotateVerticesArgs[] = {SKT_POINT("centerPoint", "the centre"), SKT_REAL("angle", "degrees"),
                                          SKT_VLIST, SKT_END};
omu_ArgDesc const mirrorVerticesArgs[] = {SKT_CURVE("mirrorLine", "the line to mirror in"), SKT_VLIST, SKT_END};
omu_ArgDesc const scaleVerticesArgs[] = {SKT_REAL("scaleValue", "the factor"),
                                         SKT_POINT("scaleCenter", "the centre"), SKT_VLIST, SKT_END};
omu_ArgDesc const mergeVerticesArgs[] = {SKT_REAL("value", "the distance within which vertices merge"), SKT_VLIST,
                                         SKT_END};
omu_ArgDesc const changeDimensionArgs[] = {
    {"dimension", omu_ARG_OBJECT, true, nullptr, "the dimension to drive", "SketchDimension"},
    SKT_REAL("value", "the new value"),
    {"vertexList", omu_ARG_SEQUENCE, false, "None", "the vertices that follow", nullptr},
    {"value2", omu_ARG_FLOAT, false, "0.0", "the second value (an ellipse's minor radius)", nullptr}, SKT_END};
#undef SKT_VLIST
#undef SKT_CURVE
#undef SKT_REAL
#undef SKT_INT
#undef SKT_LIST
#undef SKT_POINT
#undef SKT_END

using O = sktK_SketchIntObj;
}  // namespace

omu_InterfaceObj::methodTable const sktK_SketchIntObj::methods[] = {
    {"Line", OMU_METHOD(O, Line), 0, twoPoints, "A line between two points."},
    {"CircleByCenterPerimeter", OMU_METHOD(O, CircleByCenterPerimeter), 0, centerPerimeter,
     "A circle by its centre and a point on it."},
    {"EllipseByCenterPerimeter", OMU_METHOD(O, EllipseByCenterPerimeter), 0, ellipseArgs,
     "An ellipse by its centre and its axes."},
    {"rectangle", OMU_METHOD(O, Rectangle), 0, rectangleArgs, "Four lines between two opposite corners."},
    {"ArcByStartEndTangent", OMU_METHOD(O, ArcByStartEndTangent), 0, arcTangentArgs,
     "An arc by its ends and the tangent at its start."},
    {"ArcByCenterEnds", OMU_METHOD(O, ArcByCenterEnds), 0, arcCenterArgs, "An arc by its centre and its ends."},
    {"Arc3Points", OMU_METHOD(O, Arc3Points), 0, threePoints, "An arc through three points."},
    {"Spline", OMU_METHOD(O, Spline), 0, splineArgs, "A spline through the points."},
    {"ObliqueConstructionLine", OMU_METHOD(O, ObliqueConstructionLine), 0, twoPoints,
     "A construction line through two points."},
    {"HorizontalConstructionLine", OMU_METHOD(O, HorizontalConstructionLine), 0, pointAngle,
     "A horizontal construction line."},
    {"VerticalConstructionLine", OMU_METHOD(O, VerticalConstructionLine), 0, pointAngle,
     "A vertical construction line."},
    {"AngularConstructionLine", OMU_METHOD(O, AngularConstructionLine), 0, pointAngleRequired,
     "A construction line at an angle."},
    {"ConstructionCircleByCenterPerimeter", OMU_METHOD(O, ConstructionCircleByCenterPerimeter), 0, centerPerimeter,
     "A construction circle by its centre and a point on it."},
    {"Spot", OMU_METHOD(O, Spot), 0, onePoint, "A construction point."},
    {"setPrimaryObject", OMU_METHOD(O, SetPrimaryObject), 0, primaryArgs, "Shows the sketch in the sketcher."},
    {"unsetPrimaryObject", OMU_METHOD(O, UnSetPrimaryObject), 0, omu_NoArguments,
     "Takes the sketch off the sketcher's scene."},
    {"undo", OMU_METHOD(O, undo), 0, omu_NoArguments, "Undoes the last change."},
    {"HorizontalDimension", OMU_METHOD(O, HorizontalDimension), 0, twoVertexDimArgs,
     "A horizontal distance between two vertices."},
    {"VerticalDimension", OMU_METHOD(O, VerticalDimension), 0, twoVertexDimArgs,
     "A vertical distance between two vertices."},
    {"ObliqueDimension", OMU_METHOD(O, ObliqueDimension), 0, twoVertexDimArgs, "The distance between two vertices."},
    {"RadialDimension", OMU_METHOD(O, RadialDimension), 0, radialDimArgs, "The radius of an arc or circle."},
    {"AngularDimension", OMU_METHOD(O, AngularDimension), 0, angularDimArgs, "The angle between two lines."},
    {"retrieveSketch", OMU_METHOD(O, retrieveSketch), 0, retrieveArgs, "Pastes another sketch in."},
    {"autoTrimCurve", OMU_METHOD(O, autoTrimCurve), 0, trimArgs, "Trims a curve at its intersections."},
    {"trimExtendCurve", OMU_METHOD(O, trimExtendCurve), 0, twoCurveArgs, "Trims or extends a curve to another."},
    {"breakCurve", OMU_METHOD(O, breakCurve), 0, twoCurveArgs, "Breaks a curve where another crosses it."},
    {"FilletByRadius", OMU_METHOD(O, FilletByRadius), 0, filletArgs, "A fillet arc between two curves."},
    {"setFilletRadius", OMU_METHOD(O, setFilletRadius), 0, filletRadiusArgs, "Changes a fillet's radius."},
    {"delete", OMU_METHOD(O, Delete), 0, deleteArgs, "Deletes geometry and dimensions."},
    {"copyMove", OMU_METHOD(O, copyMove), 0, copyMoveArgs, "Translated copies."},
    {"copyRotate", OMU_METHOD(O, copyRotate), 0, copyRotateArgs, "Rotated copies."},
    {"copyMirror", OMU_METHOD(O, copyMirror), 0, copyMirrorArgs, "Mirrored copies."},
    {"copyScale", OMU_METHOD(O, copyScale), 0, copyScaleArgs, "Scaled copies."},
    {"moveVertices", OMU_METHOD(O, moveVertices), 0, moveVerticesArgs, "Moves vertices."},
    {"rotateVertices", OMU_METHOD(O, rotateVertices), 0, rotateVerticesArgs, "Rotates vertices."},
    {"mirrorVertices", OMU_METHOD(O, mirrorVertices), 0, mirrorVerticesArgs, "Mirrors vertices."},
    {"scaleVertices", OMU_METHOD(O, scaleVertices), 0, scaleVerticesArgs, "Scales vertices."},
    {"mergeVertices", OMU_METHOD(O, mergeVertices), 0, mergeVerticesArgs, "Merges close vertices."},
    {"changeDimension", OMU_METHOD(O, changeDimension), 0, changeDimensionArgs,
     "Drives a dimension to a new value."},
    {"assignCenterline", OMU_METHOD(O, assignCenterline), 0, centerlineArgs, "Makes a line the centre line."},
    {"assignCenterOfTwist", OMU_METHOD(O, assignCenterOfTwist), 0, twistArgs, "Makes a spot the centre of twist."},
    {"offset", OMU_METHOD(O, offset), 0, offsetArgs, "Offset curves of a chain."},
    {"Print", OMU_METHOD(O, Print), 0, omu_NoArguments, "Prints the counts of the sketch."},
    {"onIPs", OMU_METHOD(O, onIPs), 0, omu_NoArguments, "Interesting points on."},
    {"offIPs", OMU_METHOD(O, offIPs), 0, omu_NoArguments, "Interesting points off."},
    {"setOptions", OMU_METHOD(O, setOptions), 0, setOptionsArgs, "Sets the sheet, grid and dimension display."},
    {"writeAcisFile", OMU_METHOD(O, writeAcisFile), 0, acisArgs, "Writes the sketch to a SAT file."},
    {"writeIgesFile", OMU_METHOD(O, writeIgesFile), 0, igesArgs, "Writes the sketch to an IGES file."},
    {"writeVdaFile", OMU_METHOD(O, writeVdaFile), 0, vdaArgs, "Writes the sketch to a VDA-FS file."},
    {"writeStepFile", OMU_METHOD(O, writeStepFile), 0, stepArgs, "Writes the sketch to a STEP file."},
    {"convertFromWorld", OMU_METHOD(O, convertFromWorld), 0, worldPointArgs,
     "The sketch coordinates of a world point."},
    {"resetView", OMU_METHOD(O, resetView), 0, omu_NoArguments, "Fits the view to the sketch."},
    {"constraintReferences", OMU_METHOD(O, constraintReferences), 0, referencesArgs,
     "Resets the constraint references of vertices."},
    {"linearPattern", OMU_METHOD(O, linearPattern), 0, linearPatternArgs, "A pattern in one or two directions."},
    {"radialPattern", OMU_METHOD(O, radialPattern), 0, radialPatternArgs, "A pattern about a centre."},
    {nullptr, nullptr}};

omu_InterfaceObj::methodTable const sktK_SketchIntObj::heldMethods[] = {
    {"Print", OMU_METHOD(O, Print), 0, omu_NoArguments, "Prints the counts of the sketch."}, {nullptr, nullptr}};

omu_InterfaceObj::memberTable const sktK_SketchIntObj::members[] = {
    {"name", OMU_GETTER(O, GetName), nullptr},
    {"geometry", OMU_GETTER(O, GetGeometry), nullptr},
    {"dimensions", OMU_GETTER(O, GetDimensions), nullptr},
    {"vertices", OMU_GETTER(O, GetVertices), nullptr},
    {"referenceGeometry", OMU_GETTER(O, GetReferenceGeometry), nullptr},
    {"referenceVertices", OMU_GETTER(O, GetReferenceVertices), nullptr},
    {"sketchOptions", OMU_GETTER(O, GetSketchOptions), nullptr},
    {"numGeoms", OMU_GETTER(O, GetNumGeoms), nullptr},
    {"numVertices", OMU_GETTER(O, GetNumVertices), nullptr},
    {nullptr, nullptr, nullptr}};

template <class Make>
unsigned sktK_SketchIntObj::MakeItem(Make&& make) {
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  unsigned const id = make(sketch);
  sketch.creationRefused = 0;
  sktK_Toolset* session = sktK_GetToolset();
  session->ClearSOL(sktK_DO_REFRESH);
  session->lastResult = int(id);
  return id;
}

template <class Make>
omu_Owned sktK_SketchIntObj::Create(Make&& make) {
  unsigned const id = MakeItem(make);
  if (!id) return nullptr;
  return std::make_unique<sktK_GeomIntObj>(ModelName(), SketchId(), int(id));
}

namespace {
struct Points {
  gsl_Point a, b, c;
};
// Reads the named points in order and closes the list.
void ReadPoints(omu_Arguments& args, std::initializer_list<char const*> names, Points& p) {
  gsl_Point* out[] = {&p.a, &p.b, &p.c};
  int i = 0;
  for (char const* n : names) sktK_ReadPoint(n, *out[i++], args);
}
// The points, then the optional angle (0.0 when not given); closes the list.
double ReadPointsAngle(omu_Arguments& args, std::initializer_list<char const*> names, Points& p) {
  ReadPoints(args, names, p);
  double angle = 0.0;
  args.Optional();
  args.Get(angle, "angle");
  args.End();
  return angle;
}
}  // namespace

omu_Owned sktK_SketchIntObj::Line(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"point1", "point2"}, p);
  args.End();
  return Create([&](ske_Sketch& s) { return s.CreateLine(p.a, p.b, 0, 0); });
}

omu_Owned sktK_SketchIntObj::CircleByCenterPerimeter(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"center", "point1"}, p);
  args.End();
  return Create([&](ske_Sketch& s) { return s.CreateCircle(p.a, p.b, 0); });
}

omu_Owned sktK_SketchIntObj::EllipseByCenterPerimeter(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"center", "axisPoint1", "axisPoint2"}, p);
  args.End();
  return Create([&](ske_Sketch& s) { return s.CreateEllipse(p.a, p.b, p.c, 0); });
}

omu_Owned sktK_SketchIntObj::Rectangle(omu_Arguments& args) {
  Points p;
  double const angle = ReadPointsAngle(args, {"point1", "point2"}, p);
  return Create([&](ske_Sketch& s) { return s.CreateRectangle(p.a, p.b, angle, 0); });
}

omu_Owned sktK_SketchIntObj::ArcByStartEndTangent(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"point1", "point2"}, p);
  gsl_Vector tangent;
  sktK_ReadVector("vector", tangent, args);
  args.End();
  return Create([&](ske_Sketch& s) { return s.CreateArcSE(p.a, p.b, tangent, 0); });
}

omu_Owned sktK_SketchIntObj::ArcByCenterEnds(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"center", "point1", "point2"}, p);
  omu_PrimEnum<sktK_ArcDirectionEnm, 1> direction(sktK_CLOCKWISE);
  args.Optional();
  args.Get(direction, "direction");
  args.End();
  // The start tangent: the radius vector crossed with the sketch normal,
  // turned round for the counter-clockwise sense.
  gsl_Vector tangent = (p.b - p.a).Cross(gsl_Vector(0.0, 0.0, 1.0));
  if (direction.NumericValue() == sktK_COUNTERCLOCKWISE) tangent = -tangent;
  return Create([&](ske_Sketch& s) { return s.CreateArcCSE(p.a, p.b, p.c, tangent, 0); });
}

omu_Owned sktK_SketchIntObj::Arc3Points(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"point1", "point2", "point3"}, p);
  args.End();
  return Create([&](ske_Sketch& s) { return s.CreateArc3Points(p.a, p.b, p.c, 0); });
}

omu_Owned sktK_SketchIntObj::Spline(omu_Arguments& args) {
  omu_PrimTuple sequence;
  std::vector<gsl_Point> points;
  if (args.Get(sequence, "points")) {
    sequence.SetMethodName(args.MethodName());
    sequence.Begin();
    for (int i = 0; i < sequence.Length(); ++i) {
      omu_PrimTuple pair;
      double x = 0.0, y = 0.0;
      bool const read = sequence.Get(pair) && pair.Length() == 2 && (pair.Begin(), pair.Get(x)) && pair.Get(y);
      if (!read) {
        atr_String m;
        m << args.MethodName() << "() argument 'points' must hold pairs of floats (x, y), not "
          << sequence.ItemAt(i)->AsString();
        NEX_THROW(omu_TypeErrorException(m));
      }
      points.emplace_back(x, y, 0.0);
    }
    sequence.End();
  }
  args.End();
  if (points.size() < 2) sktK_ThrowText(atr_String("Spline must have at least two points"));
  return Create([&](ske_Sketch& s) { return s.CreateSpline(int(points.size()), points.data(), 0); });
}

omu_Owned sktK_SketchIntObj::ObliqueConstructionLine(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"point1", "point2"}, p);
  args.End();
  return Create([&](ske_Sketch& s) { return s.Create2ptConstructionLine(p.a, p.b); });
}

omu_Owned sktK_SketchIntObj::HorizontalConstructionLine(omu_Arguments& args) {
  Points p;
  double const angle = ReadPointsAngle(args, {"point"}, p);
  return Create([&](ske_Sketch& s) { return s.CreateHorConstructionLine(p.a, angle); });
}

omu_Owned sktK_SketchIntObj::VerticalConstructionLine(omu_Arguments& args) {
  Points p;
  double const angle = ReadPointsAngle(args, {"point"}, p);
  return Create([&](ske_Sketch& s) { return s.CreateVerConstructionLine(p.a, angle); });
}

omu_Owned sktK_SketchIntObj::AngularConstructionLine(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"point"}, p);
  double angle = 0.0;
  args.Get(angle, "angle");
  args.End();
  sktK_CheckRealRange("angle", angle, -360.0, 360.0);
  return Create([&](ske_Sketch& s) { return s.CreateAngConstructionLine(p.a, angle); });
}

omu_Owned sktK_SketchIntObj::ConstructionCircleByCenterPerimeter(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"center", "point1"}, p);
  args.End();
  return Create([&](ske_Sketch& s) { return s.CreateCircle(p.a, p.b, 2); });
}

omu_Owned sktK_SketchIntObj::Spot(omu_Arguments& args) {
  Points p;
  ReadPoints(args, {"point"}, p);
  args.End();
  return Create([&](ske_Sketch& s) { return s.CreateSpot(p.a, 2); });
}


void sktK_PrintSketchCounts(ske_Sketch const& s) {
  atr_String text;
  text << "Sketch Id\t" << cow_String(int(s.GetID())) << "\n";
  text << "NmrGeoms \t" << cow_String(s.NmrGeoms()) << "\n";
  text << "NmrDims  \t" << cow_String(s.NmrDimensions()) << "\n";
  text << "NmrVerts \t" << cow_String(s.NmrVertices()) << "\n";
  text << "NmrIPs   \t" << cow_String(s.NmrInterestingPoints()) << "\n";
  cmdC_GetWIP()->Verbose(text);
}

omu_Shortcut sktK_SketchIntObj::MemberPath(char const* member) const {
  if (IsHeld()) sktK_ThrowReadOnly();
  return omu_Shortcut(omu_SimpleMemShortcutImpl(BaseShortcut(), member));
}

omu_Owned sktK_SketchIntObj::GetGeometry() {
  return std::make_unique<sktK_GeomDictIntObj>(MemberPath("geometry"), ModelName(), SketchId());
}
omu_Owned sktK_SketchIntObj::GetReferenceGeometry() {
  return std::make_unique<sktK_RefGeomDictIntObj>(MemberPath("referenceGeometry"), ModelName(), SketchId());
}
omu_Owned sktK_SketchIntObj::GetDimensions() {
  return std::make_unique<sktK_DimDictIntObj>(MemberPath("dimensions"), ModelName(), SketchId());
}
omu_Owned sktK_SketchIntObj::GetVertices() {
  return std::make_unique<sktK_VertDictIntObj>(MemberPath("vertices"), ModelName(), SketchId());
}
omu_Owned sktK_SketchIntObj::GetReferenceVertices() {
  return std::make_unique<sktK_RefVertDictIntObj>(MemberPath("referenceVertices"), ModelName(), SketchId());
}

omu_Owned sktK_SketchIntObj::GetSketchOptions() {
  return std::make_unique<sktK_SketchOptionsIntObj>(MemberPath("sketchOptions"), ModelName(), SketchId());
}

template <class Make>
omu_Owned sktK_SketchIntObj::CreateDimension(Make&& make) {
  unsigned const id = MakeItem(make);
  if (!id) return nullptr;
  omu_Shortcut const dimensions(omu_SimpleMemShortcutImpl(BaseShortcut(), "dimensions"));
  return std::make_unique<sktK_DimIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(dimensions, int(id))), ModelName(), SketchId(),
                            int(id));
}

namespace {
struct TwoIds {
  int a = 0, b = 0;
  gsl_Point text;
};
}  // namespace

template <class Make>
omu_Owned sktK_SketchIntObj::VertexDimension(omu_Arguments& args, Make&& make) {
  TwoIds r;
  ReadVertexId(args, "vertex1", r.a);
  ReadVertexId(args, "vertex2", r.b);
  sktK_ReadPoint("textPoint", r.text, args);
  args.End();
  return CreateDimension([&](ske_Sketch& s) { return make(s, unsigned(r.a), unsigned(r.b), r.text); });
}

omu_Owned sktK_SketchIntObj::HorizontalDimension(omu_Arguments& args) {
  return VertexDimension(args, [](ske_Sketch& s, unsigned a, unsigned b, gsl_Point const& t) {
    return s.CreateDimHor(a, b, t);
  });
}

omu_Owned sktK_SketchIntObj::VerticalDimension(omu_Arguments& args) {
  return VertexDimension(args, [](ske_Sketch& s, unsigned a, unsigned b, gsl_Point const& t) {
    return s.CreateDimVer(a, b, t);
  });
}

omu_Owned sktK_SketchIntObj::ObliqueDimension(omu_Arguments& args) {
  return VertexDimension(args, [](ske_Sketch& s, unsigned a, unsigned b, gsl_Point const& t) {
    return s.CreateDimObl(a, b, t);
  });
}

omu_Owned sktK_SketchIntObj::AngularDimension(omu_Arguments& args) {
  TwoIds r;
  ReadGeometryId(args, "line1", r.a);
  ReadGeometryId(args, "line2", r.b);
  sktK_ReadPoint("textPoint", r.text, args);
  args.End();
  return CreateDimension([&](ske_Sketch& s) { return s.CreateDimAng(unsigned(r.a), unsigned(r.b), r.text); });
}

omu_Owned sktK_SketchIntObj::RadialDimension(omu_Arguments& args) {
  TwoIds r;
  ReadGeometryId(args, "curve", r.a);
  sktK_ReadPoint("textPoint", r.text, args);
  args.End();
  return CreateDimension([&](ske_Sketch& s) { return s.CreateDimRad(unsigned(r.a), r.text); });
}
