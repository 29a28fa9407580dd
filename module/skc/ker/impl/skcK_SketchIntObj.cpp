#include "skcK_SketchIntObj.h"

#include <cmath>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_Feature.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_MethodCall.h"
#include "prtF_SketchOps.h"
#include "skcK_EntityIntObj.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_ParamIntObj.h"
#include "skcK_SketchDicts.h"
#include "skcK_SketchOptionsIntObj.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_DebugDump.h"
#include "thr_ThreadSingleton.h"
#include "typ_DebugFlags.h"
#include "uti_FormatMap.h"

namespace {
char const* const kMessages[] = {
    "Geom from different sketch not allowed.",
    "Sketch object belongs to a feature.\nCannot change this Sketch object.\n",
    "Cannot export sketch.",
    "Info: Consider increasing the sheet size to %s.",
    "Invalid modification ignored.",
    "Dimension from different sketch not allowed.",
    "Vertex from different sketch not allowed.",
    "Refresh was called %d times since last visit.",
    "Cannot set fillet to given radius.",
    "Not a construction line.",
    "Cannot perform fillet.",
    "Not a construction point.",
    "Section must be closed for this type of export.",
    "Section must not self-intersect for this type of export.",
    "No section was found.",
    "%s1 value out of valid range: %s2 to %s3",
    "Cannot trim the curve.",
    "Cannot extend the curve.",
    "Cannot break the curve.",
    "Nothing to undo.",
    "Nothing to redo.",
};
constexpr int kMessageCount = int(sizeof kMessages / sizeof kMessages[0]);
static_assert(kMessageCount == 21, "messages 0 to 20");

omu_ArgDesc const compareArgs[] = {
    {"start_id", omu_ARG_INT, true, nullptr, "the id of the geometry the profile should start with", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_ArgDesc const lineArgs[] = {
    {"point1", omu_ARG_TUPLE, true, nullptr, "the first point (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point2", omu_ARG_TUPLE, true, nullptr, "the second point (x, y)", nullptr, "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const circleArgs[] = {
    {"center", omu_ARG_TUPLE, true, nullptr, "the center (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point1", omu_ARG_TUPLE, true, nullptr, "a point on the perimeter (x, y)", nullptr, "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const ellipseArgs[] = {
    {"center", omu_ARG_TUPLE, true, nullptr, "the center (x, y)", nullptr, "a pair of floats (x, y)"},
    {"axisPoint1", omu_ARG_TUPLE, true, nullptr, "the end of one axis (x, y)", nullptr, "a pair of floats (x, y)"},
    {"axisPoint2", omu_ARG_TUPLE, true, nullptr, "a point of the other axis (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const arc3Args[] = {
    {"point1", omu_ARG_TUPLE, true, nullptr, "the start (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point2", omu_ARG_TUPLE, true, nullptr, "the end (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point3", omu_ARG_TUPLE, true, nullptr, "a point between (x, y)", nullptr, "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const arcCenterArgs[] = {
    {"center", omu_ARG_TUPLE, true, nullptr, "the center (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point1", omu_ARG_TUPLE, true, nullptr, "the start (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point2", omu_ARG_TUPLE, true, nullptr, "the end (x, y)", nullptr, "a pair of floats (x, y)"},
    {"direction", omu_ARG_ENUM, false, "COUNTERCLOCKWISE", "CLOCKWISE or COUNTERCLOCKWISE", "SymbolicConstant"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const arcTangentArgs[] = {
    {"point1", omu_ARG_TUPLE, true, nullptr, "the start (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point2", omu_ARG_TUPLE, true, nullptr, "the end (x, y)", nullptr, "a pair of floats (x, y)"},
    {"entity", omu_ARG_OBJECT, false, nullptr, "the geometry whose tangent at point1 the arc leaves along",
     "ConstrainedSketchGeometry"},
    {"vector", omu_ARG_TUPLE, false, nullptr, "in place of entity: the tangent (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const rectangleArgs[] = {
    {"point1", omu_ARG_TUPLE, true, nullptr, "one corner (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point2", omu_ARG_TUPLE, true, nullptr, "the opposite corner (x, y)", nullptr, "a pair of floats (x, y)"},
    {"angle", omu_ARG_FLOAT, false, "0.0", "the turn of the sides, degrees", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const splineArgs[] = {
    {"points", omu_ARG_TUPLE, true, nullptr, "the points (x, y) it passes through", nullptr,
     "a sequence of pairs of floats"},
    {"constrainPoints", omu_ARG_BOOL, false, "True", "whether the points become vertices of the sketch", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const constructionLineArgs[] = {
    {"point1", omu_ARG_TUPLE, true, nullptr, "a point of the line (x, y)", nullptr, "a pair of floats (x, y)"},
    {"point2", omu_ARG_TUPLE, false, nullptr, "a second point (x, y)", nullptr, "a pair of floats (x, y)"},
    {"angle", omu_ARG_FLOAT, false, nullptr, "in place of point2: the angle from the x axis, degrees", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const spotArgs[] = {
    {"point", omu_ARG_TUPLE, true, nullptr, "the point (x, y)", nullptr, "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const primaryArgs[] = {
    {"option", omu_ARG_ENUM, true, nullptr, "STANDALONE, SUPERIMPOSE or another sketch type", "SymbolicConstant"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_ArgDesc const horizontalDimArgs[] = {
    {"vertex1", omu_ARG_OBJECT, true, nullptr, "the first vertex", "ConstrainedSketchVertex"},
    {"vertex2", omu_ARG_OBJECT, true, nullptr, "the second vertex", "ConstrainedSketchVertex"},
    {"textPoint", omu_ARG_TUPLE, true, nullptr, "where the text goes (x, y)", nullptr, "a pair of floats (x, y)"},
    {"value", omu_ARG_FLOAT, false, "-1.0", "the value it drives to (negative: as drawn)", nullptr},
    {"reference", omu_ARG_BOOL, false, "False", "a reference dimension, driving nothing", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const obliqueDimArgs[] = {
    {"vertex1", omu_ARG_OBJECT, true, nullptr, "the first vertex", "ConstrainedSketchVertex"},
    {"vertex2", omu_ARG_OBJECT, true, nullptr, "the second vertex", "ConstrainedSketchVertex"},
    {"textPoint", omu_ARG_TUPLE, false, nullptr, "where the text goes (x, y)", nullptr, "a pair of floats (x, y)"},
    {"value", omu_ARG_FLOAT, false, "-1.0", "the value it drives to (negative: as drawn)", nullptr},
    {"reference", omu_ARG_BOOL, false, "False", "a reference dimension, driving nothing", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const radialDimArgs[] = {
    {"curve", omu_ARG_OBJECT, true, nullptr, "the circle, arc or ellipse", "ConstrainedSketchGeometry"},
    {"textPoint", omu_ARG_TUPLE, true, nullptr, "where the text goes (x, y)", nullptr, "a pair of floats (x, y)"},
    {"radius", omu_ARG_FLOAT, false, "-1.0", "the radius of a circle or arc", nullptr},
    {"majorRadius", omu_ARG_FLOAT, false, "-1.0", "the major radius of an ellipse", nullptr},
    {"minorRadius", omu_ARG_FLOAT, false, "-1.0", "the minor radius of an ellipse", nullptr},
    {"reference", omu_ARG_BOOL, false, "False", "a reference dimension, driving nothing", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const angularDimArgs[] = {
    {"line1", omu_ARG_OBJECT, true, nullptr, "the first line", "ConstrainedSketchGeometry"},
    {"line2", omu_ARG_OBJECT, true, nullptr, "the second line", "ConstrainedSketchGeometry"},
    {"textPoint", omu_ARG_TUPLE, true, nullptr, "where the text goes (x, y)", nullptr, "a pair of floats (x, y)"},
    {"value", omu_ARG_FLOAT, false, "-1.0", "the value it drives to (negative: as drawn)", nullptr},
    {"reference", omu_ARG_BOOL, false, "False", "a reference dimension, driving nothing", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const distanceDimArgs[] = {
    {"entity1", omu_ARG_OBJECT, true, nullptr, "the first vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {"entity2", omu_ARG_OBJECT, true, nullptr, "the second vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {"textPoint", omu_ARG_TUPLE, true, nullptr, "where the text goes (x, y)", nullptr, "a pair of floats (x, y)"},
    {"value", omu_ARG_FLOAT, false, "-1.0", "the value it drives to (negative: as drawn)", nullptr},
    {"reference", omu_ARG_BOOL, false, "False", "a reference dimension, driving nothing", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const parameterArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the parameter's name", nullptr},
    {"path", omu_ARG_STRING, false, "''", "the dimension it drives (its id, or a dimension's path)", nullptr},
    {"expression", omu_ARG_STRING, false, "''", "its value as an expression", nullptr},
    {"previousParameter", omu_ARG_STRING, false, "''", "the parameter it follows (empty: first)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const pairArgs[] = {
    {"entity1", omu_ARG_OBJECT, true, nullptr, "the first vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {"entity2", omu_ARG_OBJECT, true, nullptr, "the second vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const oneArgs[] = {
    {"entity", omu_ARG_OBJECT, true, nullptr, "the vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const equalDistanceArgs[] = {
    {"entity1", omu_ARG_OBJECT, true, nullptr, "the first vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {"entity2", omu_ARG_OBJECT, true, nullptr, "the second vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {"midpoint", omu_ARG_OBJECT, true, nullptr, "the vertex between them", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const automaticArgs[] = {
    {"objectList", omu_ARG_ANY, false, "()", "the geometries to work on (none: all)", "ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const mergeArgs[] = {
    {"value", omu_ARG_FLOAT, true, nullptr, "the tolerance: vertices no farther apart are merged", nullptr},
    {"vertexList", omu_ARG_SEQUENCE, true, nullptr, "the vertices to merge", "ConstrainedSketchVertex"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const shortEdgesArgs[] = {
    {"geomList", omu_ARG_ANY, true, nullptr, "the geometry to repair, or the sketch's geometry repository for all",
     "ConstrainedSketchGeometry|SketchGeometries"},
    {"tolerance", omu_ARG_FLOAT, false, nullptr, "the longest edge taken (none: every open edge)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const gapsArgs[] = {
    {"tolerance", omu_ARG_FLOAT, true, nullptr, "the widest gap or overlap closed", nullptr},
    {"geomList", omu_ARG_ANY, true, nullptr, "the geometry to repair, or the sketch's geometry repository for all",
     "ConstrainedSketchGeometry|SketchGeometries"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const evaluateArgs[] = {
    {"fullEval", omu_ARG_BOOL, false, "True", "solve the whole sketch (False: what the edits touched)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const deleteArgs[] = {
    {"objectList", omu_ARG_SEQUENCE, true, nullptr, "the geometry, spots, dimensions and constraints to delete",
     nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const nameArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the parameter's name", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const filletArgs[] = {
    {"radius", omu_ARG_FLOAT, true, nullptr, "the fillet's radius", nullptr},
    {"curve1", omu_ARG_OBJECT, true, nullptr, "the first curve", "ConstrainedSketchGeometry"},
    {"nearPoint1", omu_ARG_TUPLE, true, nullptr, "a point of the first curve's arm to keep (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {"curve2", omu_ARG_OBJECT, true, nullptr, "the second curve", "ConstrainedSketchGeometry"},
    {"nearPoint2", omu_ARG_TUPLE, true, nullptr, "a point of the second curve's arm to keep (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const trimArgs[] = {
    {"curve1", omu_ARG_OBJECT, true, nullptr, "the curve to trim", "ConstrainedSketchGeometry"},
    {"parameter1", omu_ARG_FLOAT, false, nullptr, "where on it, from 0 at its start to 1 at its end", nullptr},
    {"point1", omu_ARG_TUPLE, false, nullptr, "in place of parameter1: the point (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const twoCurveArgs[] = {
    {"curve1", omu_ARG_OBJECT, true, nullptr, "the curve to change", "ConstrainedSketchGeometry"},
    {"parameter1", omu_ARG_FLOAT, false, nullptr, "where on it, from 0 at its start to 1 at its end", nullptr},
    {"point1", omu_ARG_TUPLE, false, nullptr, "in place of parameter1: the point (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {"curve2", omu_ARG_OBJECT, false, nullptr, "the curve it meets (required)", "ConstrainedSketchGeometry"},
    {"parameter2", omu_ARG_FLOAT, false, nullptr, "where on it, from 0 at its start to 1 at its end", nullptr},
    {"point2", omu_ARG_TUPLE, false, nullptr, "in place of parameter2: the point (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const retrieveArgs[] = {
    {"sketch", omu_ARG_OBJECT, true, nullptr, "the sketch whose geometry is copied in", "ConstrainedSketch"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const moveArgs[] = {
    {"vector", omu_ARG_TUPLE, true, nullptr, "the displacement (x, y)", nullptr, "a pair of floats (x, y)"},
    {"objectList", omu_ARG_SEQUENCE, true, nullptr, "the geometry and spots", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const rotateArgs[] = {
    {"objectList", omu_ARG_SEQUENCE, true, nullptr, "the geometry and spots", nullptr},
    {"centerPoint", omu_ARG_TUPLE, true, nullptr, "the centre of the turn (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {"angle", omu_ARG_FLOAT, true, nullptr, "the turn, degrees counterclockwise", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const scaleArgs[] = {
    {"objectList", omu_ARG_SEQUENCE, true, nullptr, "the geometry and spots", nullptr},
    {"scaleValue", omu_ARG_FLOAT, true, nullptr, "the factor", nullptr},
    {"scaleCenter", omu_ARG_TUPLE, true, nullptr, "the point that stays (x, y)", nullptr, "a pair of floats (x, y)"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const mirrorArgs[] = {
    {"objectList", omu_ARG_SEQUENCE, true, nullptr, "the geometry and spots", nullptr},
    {"mirrorLine", omu_ARG_OBJECT, true, nullptr, "the line or construction line to mirror about",
     "ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const offsetArgs[] = {
    {"side", omu_ARG_ENUM, true, nullptr, "RIGHT, LEFT, TOP or BOTTOM", "SymbolicConstant"},
    {"distance", omu_ARG_FLOAT, true, nullptr, "how far from the curves", nullptr},
    {"objectList", omu_ARG_SEQUENCE, true, nullptr, "the geometry to offset", nullptr},
    {"filletCorners", omu_ARG_BOOL, false, "False", "round the corners between offset curves", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const geomListArgs[] = {
    {"objectList", omu_ARG_SEQUENCE, true, nullptr, "the geometry", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const dragArgs[] = {
    {"points", omu_ARG_SEQUENCE, true, nullptr, "the points (x, y) the drag passes, from where it starts", nullptr,
     "a sequence of pairs of floats"},
    {"entity", omu_ARG_OBJECT, true, nullptr, "the vertex or geometry dragged",
     "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const lineArg[] = {
    {"line", omu_ARG_OBJECT, true, nullptr, "the construction line", "ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const pointArg[] = {
    {"point", omu_ARG_OBJECT, true, nullptr, "the construction point", "ConstrainedSketchVertex"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const linearPatternArgs[] = {
    {"number1", omu_ARG_INT, true, nullptr, "instances in the first direction", nullptr},
    {"spacing1", omu_ARG_FLOAT, true, nullptr, "their spacing", nullptr},
    {"angle1", omu_ARG_FLOAT, true, nullptr, "the first direction, degrees from the x axis", nullptr},
    {"number2", omu_ARG_INT, false, "1", "instances in the second direction", nullptr},
    {"spacing2", omu_ARG_FLOAT, false, "spacing1", "their spacing", nullptr},
    {"angle2", omu_ARG_FLOAT, false, "angle1 + 90.0", "the second direction, degrees from the x axis", nullptr},
    {"vertexList", omu_ARG_SEQUENCE, false, "()", "the spots to pattern", nullptr},
    {"geomList", omu_ARG_SEQUENCE, false, "()", "the geometry to pattern", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const radialPatternArgs[] = {
    {"number", omu_ARG_INT, true, nullptr, "instances, the originals among them", nullptr},
    {"totalAngle", omu_ARG_FLOAT, true, nullptr, "the angle they span, degrees", nullptr},
    {"centerPoint", omu_ARG_TUPLE, true, nullptr, "the centre (x, y)", nullptr, "a pair of floats (x, y)"},
    {"geomList", omu_ARG_SEQUENCE, false, "()", "the geometry to pattern", nullptr},
    {"vertexList", omu_ARG_SEQUENCE, false, "()", "the spots to pattern", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const acisArgs[] = {
    {"fileName", omu_ARG_STRING, true, nullptr, "the file to write", nullptr},
    {"version", omu_ARG_FLOAT, false, nullptr, "the SAT version, as 7.0 (none: the writer's)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const igesArgs[] = {
    {"fileName", omu_ARG_STRING, true, nullptr, "the file to write", nullptr},
    {"flavor", omu_ARG_ENUM, true, nullptr, "STANDARD, AUTOCAD, SOLIDWORKS, JAMA or MSBO", "SymbolicConstant"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const fileArgs[] = {
    {"fileName", omu_ARG_STRING, true, nullptr, "the file to write", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const symmetryArgs[] = {
    {"entity1", omu_ARG_OBJECT, true, nullptr, "the first vertex or geometry", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {"entity2", omu_ARG_OBJECT, true, nullptr, "its mirror image", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {"symmetryAxis", omu_ARG_OBJECT, true, nullptr, "the straight line between them", "ConstrainedSketchVertex|ConstrainedSketchGeometry"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

// The drawing methods, whose calls change the geometry, vertices and
// constraints only.
char const* const kDrawingMethods[] = {"Line",
                                       "ArcByCenterEnds",
                                       "Arc3Points",
                                       "CircleByCenterPerimeter",
                                       "EllipseByCenterPerimeter",
                                       "rectangle",
                                       "ArcByStartEndTangent",
                                       "Spline",
                                       "ConstructionLine",
                                       "ConstructionCircleByCenterPerimeter",
                                       "Spot"};

[[noreturn]] void ThrowGone() { skcK_SketchIntObj::ThrowMessage(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)); }

template <class T>
[[noreturn]] void ThrowOutOfRange(char const* name, T min, T max) {
  atr_String text = skcK_SketchIntObj::MessageString(skcK_OUT_OF_RANGE);
  text.ReplaceNonTranslated("%s1", name);
  text.ReplaceNonTranslated("%s2", cow_String(min).Text());
  text.ReplaceNonTranslated("%s3", cow_String(max).Text());
  skcK_SketchIntObj::ThrowMessage(text);
}

// The pair (x, y) of a tuple value; false when it is not two numbers.
bool ReadPair(omu_Primitive const* value, double& x, double& y) {
  auto const* pair = dynamic_cast<omu_PrimTuple const*>(value);
  if (!pair || pair->Length() != 2) return false;
  auto const* a = dynamic_cast<omu_PrimNumber const*>(pair->ItemAt(0));
  auto const* b = dynamic_cast<omu_PrimNumber const*>(pair->ItemAt(1));
  if (!a || !b) return false;
  x = a->AsDouble();
  y = b->AsDouble();
  return true;
}

[[noreturn]] void NotAPair(omu_Arguments const& args, char const* keyword, omu_Primitive const* value) {
  atr_String m;
  if (!args.MethodName().IsEmpty()) m << args.MethodName() << "() ";
  m << "argument '" << keyword << "' must be a pair of floats (x, y), not " << (value ? value->AsString() : "None");
  NEX_THROW(omu_TypeErrorException(m));
}
}  // namespace

omu_InterfaceObj::methodTable const skcK_SketchIntObj::methods[] = {
    {"Line", OMU_METHOD(skcK_SketchIntObj, Line), 0, lineArgs, "Draws a line between two points."},
    {"ArcByCenterEnds", OMU_METHOD(skcK_SketchIntObj, ArcByCenterEnds), 0, arcCenterArgs,
     "Draws an arc about the center from point1 to point2."},
    {"Arc3Points", OMU_METHOD(skcK_SketchIntObj, Arc3Points), 0, arc3Args,
     "Draws an arc from point1 to point2 through point3."},
    {"CircleByCenterPerimeter", OMU_METHOD(skcK_SketchIntObj, CircleByCenterPerimeter), 0, circleArgs,
     "Draws a circle about the center through point1."},
    {"EllipseByCenterPerimeter", OMU_METHOD(skcK_SketchIntObj, EllipseByCenterPerimeter), 0, ellipseArgs,
     "Draws an ellipse about the center through its two axis points."},
    {"rectangle", OMU_METHOD(skcK_SketchIntObj, rectangle), 0, rectangleArgs,
     "Draws four lines between opposite corners, turned by the angle."},
    {"ArcByStartEndTangent", OMU_METHOD(skcK_SketchIntObj, ArcByStartEndTangent), 0, arcTangentArgs,
     "Draws an arc from point1 to point2 leaving along the entity's tangent, or the vector."},
    {"Spline", OMU_METHOD(skcK_SketchIntObj, Spline), 0, splineArgs, "Draws a spline through the points."},
    {"ConstructionLine", OMU_METHOD(skcK_SketchIntObj, ConstructionLine), 0, constructionLineArgs,
     "Draws an infinite construction line through point1 and point2, or at an angle."},
    {"ConstructionCircleByCenterPerimeter", OMU_METHOD(skcK_SketchIntObj, ConstructionCircleByCenterPerimeter), 0,
     circleArgs, "Draws a construction circle about the center through point1."},
    {"Spot", OMU_METHOD(skcK_SketchIntObj, Spot), 0, spotArgs, "Places a construction point."},
    {"setPrimaryObject", OMU_METHOD(skcK_SketchIntObj, setPrimaryObject), 0, primaryArgs,
     "Shows the sketch in the viewport."},
    {"unsetPrimaryObject", OMU_METHOD(skcK_SketchIntObj, unsetPrimaryObject), 0, omu_NoArguments,
     "Takes the sketch off the viewport."},
    {"undo", OMU_METHOD(skcK_SketchIntObj, undo), 0, omu_NoArguments, "Undoes the sketch's last edit."},
    {"redo", OMU_METHOD(skcK_SketchIntObj, redo), 0, omu_NoArguments, "Redoes the sketch's last undone edit."},
    {"Parameter", OMU_METHOD(skcK_SketchIntObj, Parameter), 0, parameterArgs,
     "Adds a named parameter driving a dimension or holding an expression."},
    {"autoConstrainAndDimension", OMU_METHOD(skcK_SketchIntObj, autoConstrainAndDimension), 0, automaticArgs, "Constrains, then dimensions the geometry."},
    {"autoDimension", OMU_METHOD(skcK_SketchIntObj, autoDimension), 0, automaticArgs, "Dimensions the geometry as it is."},
    {"HorizontalDimension", OMU_METHOD(skcK_SketchIntObj, HorizontalDimension), 0, horizontalDimArgs, "A horizontal distance between two vertices."},
    {"VerticalDimension", OMU_METHOD(skcK_SketchIntObj, VerticalDimension), 0, horizontalDimArgs, "A vertical distance between two vertices."},
    {"ObliqueDimension", OMU_METHOD(skcK_SketchIntObj, ObliqueDimension), 0, obliqueDimArgs, "The distance between two vertices."},
    {"RadialDimension", OMU_METHOD(skcK_SketchIntObj, RadialDimension), 0, radialDimArgs, "The radius of a circle or arc, or a radius of an ellipse."},
    {"AngularDimension", OMU_METHOD(skcK_SketchIntObj, AngularDimension), 0, angularDimArgs, "The angle between two lines."},
    {"DistanceDimension", OMU_METHOD(skcK_SketchIntObj, DistanceDimension), 0, distanceDimArgs, "The distance between two entities, not both vertices."},
    {"autoConstrain", OMU_METHOD(skcK_SketchIntObj, autoConstrain), 0, automaticArgs, "Adds the constraints the geometry nearly has."},
    {"CoincidentConstraint", OMU_METHOD(skcK_SketchIntObj, CoincidentConstraint), 0, pairArgs, "Makes the two entities meet."},
    {"ConcentricConstraint", OMU_METHOD(skcK_SketchIntObj, ConcentricConstraint), 0, pairArgs, "Makes the two curves share their center."},
    {"TangentConstraint", OMU_METHOD(skcK_SketchIntObj, TangentConstraint), 0, pairArgs, "Makes the two curves tangent."},
    {"ParallelConstraint", OMU_METHOD(skcK_SketchIntObj, ParallelConstraint), 0, pairArgs, "Makes the two lines parallel."},
    {"PerpendicularConstraint", OMU_METHOD(skcK_SketchIntObj, PerpendicularConstraint), 0, pairArgs, "Makes the two geometries perpendicular."},
    {"FixedConstraint", OMU_METHOD(skcK_SketchIntObj, FixedConstraint), 0, oneArgs, "Holds the entity where it is."},
    {"EqualLengthConstraint", OMU_METHOD(skcK_SketchIntObj, EqualLengthConstraint), 0, pairArgs, "Makes the two lines equally long."},
    {"HorizontalConstraint", OMU_METHOD(skcK_SketchIntObj, HorizontalConstraint), 0, oneArgs, "Makes the line horizontal."},
    {"VerticalConstraint", OMU_METHOD(skcK_SketchIntObj, VerticalConstraint), 0, oneArgs, "Makes the line vertical."},
    {"SymmetryConstraint", OMU_METHOD(skcK_SketchIntObj, SymmetryConstraint), 0, symmetryArgs, "Makes the two entities mirror images about the axis."},
    {"EqualDistanceConstraint", OMU_METHOD(skcK_SketchIntObj, EqualDistanceConstraint), 0, equalDistanceArgs, "Puts the midpoint as far from both entities."},
    {"EqualRadiusConstraint", OMU_METHOD(skcK_SketchIntObj, EqualRadiusConstraint), 0, pairArgs, "Makes the two circles or arcs equally large."},
    {"evaluate", OMU_METHOD(skcK_SketchIntObj, evaluate), 0, evaluateArgs,
     "Solves the sketch; 1 when it solved, 0 when not."},
    {"FilletByRadius", OMU_METHOD(skcK_SketchIntObj, FilletByRadius), 0, filletArgs,
     "Rounds the corner of two curves with an arc of the radius."},
    {"copyMove", OMU_METHOD(skcK_SketchIntObj, copyMove), 0, moveArgs, "Copies the objects moved by the vector."},
    {"copyRotate", OMU_METHOD(skcK_SketchIntObj, copyRotate), 0, rotateArgs, "Copies the objects turned about the point."},
    {"copyMirror", OMU_METHOD(skcK_SketchIntObj, copyMirror), 0, mirrorArgs, "Copies the objects mirrored about the line."},
    {"copyScale", OMU_METHOD(skcK_SketchIntObj, copyScale), 0, scaleArgs, "Copies the objects scaled about the point."},
    {"move", OMU_METHOD(skcK_SketchIntObj, move), 0, moveArgs, "Moves the objects by the vector."},
    {"rotate", OMU_METHOD(skcK_SketchIntObj, rotate), 0, rotateArgs, "Turns the objects about the point."},
    {"mirror", OMU_METHOD(skcK_SketchIntObj, mirror), 0, mirrorArgs, "Mirrors the objects about the line."},
    {"scale", OMU_METHOD(skcK_SketchIntObj, scale), 0, scaleArgs, "Scales the objects about the point."},
    {"delete", OMU_METHOD(skcK_SketchIntObj, Delete), 0, deleteArgs,
     "Deletes the listed geometry, spots, dimensions and constraints."},
    {"deleteParameter", OMU_METHOD(skcK_SketchIntObj, deleteParameter), 0, nameArgs, "Deletes the named parameter."},
    {"retrieveSketch", OMU_METHOD(skcK_SketchIntObj, retrieveSketch), 0, retrieveArgs,
     "Copies the other sketch's geometry in."},
    {"autoTrimCurve", OMU_METHOD(skcK_SketchIntObj, autoTrimCurve), 0, trimArgs,
     "Removes the piece of the curve between its nearest meetings with others."},
    {"trimExtendCurve", OMU_METHOD(skcK_SketchIntObj, trimExtendCurve), 0, twoCurveArgs,
     "Trims or extends curve1 to curve2."},
    {"breakCurve", OMU_METHOD(skcK_SketchIntObj, breakCurve), 0, twoCurveArgs, "Splits curve1 where curve2 meets it."},
    {"dragEntity", OMU_METHOD(skcK_SketchIntObj, dragEntity), 0, dragArgs,
     "Drags the entity through the points, each from the first."},
    {"mergeVertices", OMU_METHOD(skcK_SketchIntObj, mergeVertices), 0, mergeArgs,
     "Joins the listed vertices that lie within the tolerance of each other."},
    {"removeGapsAndOverlaps", OMU_METHOD(skcK_SketchIntObj, removeGapsAndOverlaps), 0, gapsArgs,
     "Joins curve ends within the tolerance of each other or of another curve."},
    {"repairShortEdges", OMU_METHOD(skcK_SketchIntObj, repairShortEdges), 0, shortEdgesArgs,
     "Removes short open edges and joins the curves they connected."},
    {"assignCenterline", OMU_METHOD(skcK_SketchIntObj, assignCenterline), 0, lineArg,
     "Marks the construction line as a centre line."},
    {"assignCenterOfTwist", OMU_METHOD(skcK_SketchIntObj, assignCenterOfTwist), 0, pointArg,
     "Marks the construction point as the centre of twist."},
    {"offset", OMU_METHOD(skcK_SketchIntObj, offset), 0, offsetArgs, "Offsets the geometry to one side."},
    {"setAsConstruction", OMU_METHOD(skcK_SketchIntObj, setAsConstruction), 0, geomListArgs,
     "Makes the regular geometry construction geometry."},
    {"unsetConstruction", OMU_METHOD(skcK_SketchIntObj, unsetConstruction), 0, geomListArgs,
     "Makes geometry set as construction regular again."},
    {"Print", OMU_METHOD(skcK_SketchIntObj, Print), 0, omu_NoArguments,
     "Prints the sketch's id and its numbers of geometries, dimensions, vertices and constraints."},
    {"writeAcisFile", OMU_METHOD(skcK_SketchIntObj, writeAcisFile), 0, acisArgs, "Writes the sketch to a SAT file."},
    {"writeIgesFile", OMU_METHOD(skcK_SketchIntObj, writeIgesFile), 0, igesArgs, "Writes the sketch to an IGES file."},
    {"writeVdaFile", OMU_METHOD(skcK_SketchIntObj, writeVdaFile), 0, fileArgs, "Writes the sketch to a VDA-FS file."},
    {"writeStepFile", OMU_METHOD(skcK_SketchIntObj, writeStepFile), 0, fileArgs, "Writes the sketch to a STEP file."},
    {"_compareTangentAtProfileStart", OMU_METHOD(skcK_SketchIntObj, _compareTangentAtProfileStart), 0, compareArgs,
     "1 when the sketch's one profile starts with the geometry, 0 when not; None without one profile."},
    {"outputToXMT", OMU_METHOD(skcK_SketchIntObj, outputToXMT), 0, omu_NoArguments,
     "Prints the sketch's constraint system as its solver holds it."},
    {"resetView", OMU_METHOD(skcK_SketchIntObj, resetView), 0, omu_NoArguments,
     "Snaps the view to the open sketch."},
    {"linearPattern", OMU_METHOD(skcK_SketchIntObj, linearPattern), 0, linearPatternArgs,
     "Copies the geometry and spots along one or two directions."},
    {"radialPattern", OMU_METHOD(skcK_SketchIntObj, radialPattern), 0, radialPatternArgs,
     "Copies the geometry and spots round the centre."},
    {nullptr, nullptr}};

omu_InterfaceObj::memberTable const skcK_SketchIntObj::members[] = {
    {"name", OMU_GETTER(skcK_SketchIntObj, GetName), nullptr},
    {"parameters", OMU_GETTER(skcK_SketchIntObj, GetParameters), nullptr},
    {"geometry", OMU_GETTER(skcK_SketchIntObj, GetGeometry), nullptr},
    {"dimensions", OMU_GETTER(skcK_SketchIntObj, GetDimensions), nullptr},
    {"constraints", OMU_GETTER(skcK_SketchIntObj, GetConstraints), nullptr},
    {"vertices", OMU_GETTER(skcK_SketchIntObj, GetVertices), nullptr},
    {"sketchOptions", OMU_GETTER(skcK_SketchIntObj, GetSketchOptions), nullptr},
    {"imageOptions", OMU_GETTER(skcK_SketchIntObj, GetImageOptions), nullptr},
    {nullptr, nullptr, nullptr}};

skcK_SketchIntObj::skcK_SketchIntObj(omu_Shortcut const& parent, std::shared_ptr<bas_PrimaryIntObj const> owner,
                                     int featureId, int sketchKind)
    : readOnly_(true), owner_(std::move(owner)), featureId_(featureId), sketchKind_(sketchKind) {
  SetShortcut(parent);
  Describe();
}

skcK_SketchIntObj::skcK_SketchIntObj(omu_Shortcut const& parent, cow_String const& modelName, unsigned sketchId)
    : modelName_(modelName), sketchId_(sketchId) {
  SetShortcut(parent);
  Describe();
}

skcK_SketchIntObj::skcK_SketchIntObj(omu_Shortcut const& parent, skc_Sketch const*) { SetShortcut(parent); }

void skcK_SketchIntObj::Describe() { DescribeType(TypeName(), methods, members); }

bool skcK_SketchIntObj::ShouldJournal(cow_String const& method) const {
  return !(method == "setPrimaryObject" || method == "unsetPrimaryObject" || method == "resetView" ||
           method == "outputToXMT");
}

atr_String skcK_SketchIntObj::MessageString(int key) {
  if (key < 0 || key >= kMessageCount) return atr_String();
  return atr_String(kMessages[key]);
}

void skcK_SketchIntObj::ThrowMessage(atr_String const& message) { NEX_THROW(nex_TextException(message)); }

void skcK_SketchIntObj::CheckRealRange(char const* name, double value, double min, double max) {
  if (!(min <= value && value <= max)) ThrowOutOfRange(name, min, max);
}

void skcK_SketchIntObj::CheckIntRange(char const* name, int value, int min, int max) {
  if (!(min <= value && value <= max)) ThrowOutOfRange(name, min, max);
}

skc_Sketch& skcK_SketchIntObj::GetSketch(bas_Mdb& database) const {
  if (readOnly_) ThrowMessage(atr_Translate("Sketch is read-only."));
  sktK_SketchRepository& repos = skcK_GetSketchRepos(database, modelName_);
  if (!repos.IsMember(sketchId_)) ThrowGone();
  gml_BaseSketch* s = repos.Get(sketchId_).GetSketch();
  if (!s || !s->IsA(skc_Sketch::TypeId)) ThrowGone();
  return *static_cast<skc_Sketch*>(s);
}

skc_Sketch const& skcK_SketchIntObj::ConstGetSketch() const {
  if (readOnly_ && (sketchKind_ == 0 || sketchKind_ == 1)) {
    ftr_PrimaryObject const* object = owner_ ? owner_->ConstObject(bas_Basis::Working()) : nullptr;
    auto const* feature =
        object ? dynamic_cast<gmu_Feature const*>(object->ConstGetFeatureList().ConstGet(featureId_)) : nullptr;
    gml_BaseSketch const* s = feature ? prtF_GetSketch(*feature, sketchKind_) : nullptr;
    if (!s || !s->IsA(skc_Sketch::TypeId)) ThrowGone();
    return *static_cast<skc_Sketch const*>(s);
  }
  if (!bas_Basis::Working().ConstGetModel(modelName_)) ThrowGone();
  skc_Sketch const* s = skcK_GetConstSketchById(modelName_, sketchId_);
  if (!s) ThrowGone();
  return *s;
}

cow_String skcK_SketchIntObj::SketchName() const {
  sktK_SketchRepository const& repos = skcK_ConstGetSketchRepos(modelName_);
  if (!repos.IsMember(sketchId_)) ThrowGone();
  return repos.GetKey(sketchId_);
}

cow_String skcK_SketchIntObj::SketchPath() const {
  cow_String path("mdb.models");
  path << omu_IndexString(modelName_).Text() << ".sketches" << omu_IndexString(SketchName()).Text();
  return path;
}

cow_String skcK_SketchIntObj::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments&) const {
  cow_String out(path);
  out << "\n" << path << ".geometry\n" << path << ".vertices\n" << path << ".constraints";
  for (char const* drawing : kDrawingMethods)
    if (method == drawing) return out;
  out << "\n" << path << ".parameters\n" << path << ".dimensions";
  return out;
}

omu_Owned skcK_SketchIntObj::GetName() { return std::make_unique<omu_PrimString>(SketchName()); }

namespace {
omu_Shortcut MemberPath(omu_Shortcut const& base, char const* member) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(base, member));
}
}  // namespace

omu_Shortcut skcK_SketchIntObj::MemberShortcut(char const* member) const {
  return MemberPath(BaseShortcut(), member);
}

omu_Shortcut skcK_SketchIntObj::EntryPath(char const* member, int id) const {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(MemberPath(BaseShortcut(), member), id));
}

omu_Owned skcK_SketchIntObj::GetGeometry() {
  return std::make_unique<skcK_GeomDictIntObj>(MemberPath(BaseShortcut(), "geometry"), modelName_, sketchId_);
}
omu_Owned skcK_SketchIntObj::GetVertices() {
  return std::make_unique<skcK_VertDictIntObj>(MemberPath(BaseShortcut(), "vertices"), modelName_, sketchId_);
}
omu_Owned skcK_SketchIntObj::GetDimensions() {
  return std::make_unique<skcK_DimDictIntObj>(MemberPath(BaseShortcut(), "dimensions"), modelName_, sketchId_);
}
omu_Owned skcK_SketchIntObj::GetParameters() {
  return std::make_unique<skcK_ParamDictIntObj>(MemberPath(BaseShortcut(), "parameters"), modelName_, sketchId_);
}
omu_Owned skcK_SketchIntObj::GetSketchOptions() {
  return std::make_unique<skcK_SketchOptionsIntObj>(MemberPath(BaseShortcut(), "sketchOptions"), modelName_, sketchId_);
}
omu_Owned skcK_SketchIntObj::GetImageOptions() {
  return std::make_unique<skcK_ImageOptionsIntObj>(MemberPath(BaseShortcut(), "imageOptions"), modelName_, sketchId_);
}
omu_Owned skcK_SketchIntObj::GetConstraints() {
  return std::make_unique<skcK_ConDictIntObj>(MemberPath(BaseShortcut(), "constraints"), modelName_, sketchId_);
}

// Argument conversions.

bool skcK_SketchIntObj::GetPointArg(gsl_Point& point, char const* keyword, omu_Arguments& args) const {
  omu_Primitive const* value = args.Value(keyword);
  auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
  if (tuple && tuple->Length() == 0) return false;
  double x = 0.0, y = 0.0;
  if (!ReadPair(value, x, y)) NotAPair(args, keyword, value);
  point = gsl_Point(x, y, 0.0);
  return true;
}

gsl_Point skcK_SketchIntObj::GetSequencePoint(omu_Primitive const* value, char const* keyword,
                                             omu_Arguments const& args) const {
  double x = 0.0, y = 0.0;
  if (!ReadPair(value, x, y)) NotAPair(args, keyword, value);
  return gsl_Point(x, y, 0.0);
}

void skcK_SketchIntObj::GetVectorArg(char const* keyword, omu_Arguments& args, gsl_Vector& vector) const {
  omu_Primitive const* value = args.Value(keyword);
  double x = 0.0, y = 0.0;
  if (!ReadPair(value, x, y)) NotAPair(args, keyword, value);
  vector = gsl_Vector(x, y, 0.0);
}

namespace {
// The entity object of the type, or null.
template <class T>
T const* EntityOf(omu_Primitive const* value) {
  auto const* o = dynamic_cast<omu_InterfaceObj const*>(value);
  return o && o->IsA(T::TypeName()) ? dynamic_cast<T const*>(o) : nullptr;
}
}  // namespace

#define SKCK_ENTITY_ARG(function, cls, message)                                                          \
  bool skcK_SketchIntObj::function(omu_Primitive const* value, int& id) const {                          \
    cls const* entity = EntityOf<cls>(value);                                                            \
    if (!entity) return false;                                                                           \
    if (!entity->InSketch(modelName_, sketchId_) || readOnly_) skcK_ReportError(MessageString(message)); \
    id = entity->EntityId();                                                                             \
    return true;                                                                                         \
  }
SKCK_ENTITY_ARG(GetGeomArg, skcK_GeomIntObj, skcK_GEOM_OTHER_SKETCH)
SKCK_ENTITY_ARG(GetDimArg, skcK_DimIntObj, skcK_DIM_OTHER_SKETCH)
SKCK_ENTITY_ARG(GetConArg, skcK_ConIntObj, skcK_DIM_OTHER_SKETCH)
#undef SKCK_ENTITY_ARG

bool skcK_SketchIntObj::GetVertArg(omu_Primitive const* value, int& id, bool integerToo) const {
  if (skcK_VertIntObj const* vertex = EntityOf<skcK_VertIntObj>(value)) {
    if (!vertex->InSketch(modelName_, sketchId_) || readOnly_)
      skcK_ReportError(MessageString(skcK_VERTEX_OTHER_SKETCH));
    id = vertex->EntityId();
    return true;
  }
  auto const* number = dynamic_cast<omu_PrimNumber const*>(value);
  if (!integerToo || !number || !number->IsInteger()) return false;
  id = int(number->AsInteger());
  return true;
}

skc_Entity* skcK_SketchIntObj::GetVertOrGeomArg(omu_Arguments& args, char const* keyword, skc_Sketch& sketch) const {
  omu_Primitive const* value = args.Value(keyword);
  if (skcK_VertIntObj const* vertex = EntityOf<skcK_VertIntObj>(value))
    return vertex->InSketch(modelName_, sketchId_) ? sketch.GetVertex(vertex->EntityId()) : nullptr;
  if (skcK_GeomIntObj const* geom = EntityOf<skcK_GeomIntObj>(value))
    return geom->InSketch(modelName_, sketchId_) ? sketch.GetGeom(geom->EntityId()) : nullptr;
  return nullptr;
}

int skcK_SketchIntObj::ReadSets(omu_Arguments& args, char const* keyword, int kinds, omi_BlkBitVect* geoms,
                                omi_BlkBitVect* spots, omi_BlkBitVect* dims, omi_BlkBitVect* constraints,
                                std::vector<int>* vertices) const {
  omu_PrimTuple const sequence = args.Sequence(keyword);
  int const n = sequence.Length();
  // Spots are told apart by the sketch; it is looked up once.
  skc_Sketch const* sketch = (kinds & kVert) && spots && n > 0 ? &ConstGetSketch() : nullptr;
  for (int i = 0; i < n; ++i) {
    omu_Primitive const* value = sequence.ItemAt(i);
    int id = 0;
    if ((kinds & kGeom) && GetGeomArg(value, id)) {
      geoms->SetBit(uint32_t(id));
    } else if ((kinds & kDim) && GetDimArg(value, id)) {
      dims->SetBit(uint32_t(id));
    } else if ((kinds & kCon) && GetConArg(value, id)) {
      constraints->SetBit(uint32_t(id));
    } else if ((kinds & kVert) && GetVertArg(value, id)) {
      if (vertices) {
        vertices->push_back(id);
      } else if (spots) {
        skc_Vertex const* v = sketch->ConstGetVertex(id);
        if (v && v->IsSpot()) spots->SetBit(uint32_t(id));
      }
    } else {
      // An element of no kind the sequence takes.
      atr_String m;
      if (!args.MethodName().IsEmpty()) m << args.MethodName() << "() ";
      m << "argument '" << keyword << "' holds " << (value ? value->TypeString() : cow_String("None"))
        << " at position " << cow_String(i) << ", which it does not take";
      NEX_THROW(omu_TypeErrorException(m));
    }
  }
  return n;
}

int skcK_SketchIntObj::GetGeomSet(omu_Arguments& args, char const* keyword, omi_BlkBitVect& geoms) const {
  return ReadSets(args, keyword, kGeom, &geoms, nullptr, nullptr, nullptr, nullptr);
}

int skcK_SketchIntObj::GetEntitySets(omu_Arguments& args, char const* keyword, omi_BlkBitVect& geoms,
                                     omi_BlkBitVect& spots, omi_BlkBitVect& dims,
                                     omi_BlkBitVect& constraints) const {
  return ReadSets(args, keyword, kGeom | kDim | kCon | kVert, &geoms, &spots, &dims, &constraints, nullptr);
}

int skcK_SketchIntObj::GetGeomAndSpotSets(omu_Arguments& args, char const* keyword, omi_BlkBitVect& geoms,
                                          omi_BlkBitVect& spots) const {
  return ReadSets(args, keyword, kGeom | kVert, &geoms, &spots, nullptr, nullptr, nullptr);
}

int skcK_SketchIntObj::GetVertArray(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const {
  std::vector<int> vertices;
  int const n = ReadSets(args, keyword, kVert, nullptr, nullptr, nullptr, nullptr, &vertices);
  ids.reset();
  if (!vertices.empty()) {
    ids.reset(new int[vertices.size()]);
    for (std::size_t i = 0; i < vertices.size(); ++i) ids[i] = vertices[i];
  }
  return n;
}

int skcK_SketchIntObj::GetVertSet(omu_Arguments& args, char const* keyword, omi_BlkBitVect& set) const {
  std::vector<int> vertices;
  int const n = ReadSets(args, keyword, kVert, nullptr, nullptr, nullptr, nullptr, &vertices);
  for (int id : vertices) set.SetBit(uint32_t(id));
  return n;
}

// Methods.

omu_Owned skcK_SketchIntObj::Print(omu_Arguments&) {
  skc_Sketch const& s = ConstGetSketch();
  atr_String text;
  text << "Sketch Id\t" << cow_String(int(s.GetID())) << "\n";
  text << "NmrGeoms \t" << cow_String(s.NmrGeoms(false)) << "\n";
  text << "NmrDims  \t" << cow_String(s.NmrDimensions()) << "\n";
  text << "NmrVerts \t" << cow_String(s.NmrVertices()) << "\n";
  text << "NmrConstraints   \t" << cow_String(s.NmrConstraints(false)) << "\n";
  cmdC_GetWIP()->Verbose(text);
  int const count = s.NmrVertices();
  if (typ_DebugFlags::GetDebugFlags(850) == 1 && count > 0) {
    double x = 0.0, y = 0.0;
    for (auto const& v : s.Vertices()) {
      skm_Point const p = static_cast<skc_Vertex const&>(*v).Coords();
      x += p.X();
      y += p.Y();
    }
    uti_NumFormat const format =
        thr_ThreadSingleton<uti_FormatMap>::Instance()->Map().ConstGet("geometryFormat", uti_NumFormat());
    atr_String average("Vertex point average: ");
    average << format.Format(x / count) << "," << format.Format(y / count);
    cmdC_GetWIP()->Verbose(average);
  }
  return nullptr;
}

omu_Owned skcK_SketchIntObj::outputToXMT(omu_Arguments&) {
  cmdC_GetWIP()->Verbose(atr_String(DCM_debug_xmit(ConstGetSketch()).c_str()));
  return nullptr;
}

omu_Owned skcK_SketchIntObj::resetView(omu_Arguments&) {
  skcK_GetToolset()->FakeOrgasm(true);
  return nullptr;
}

omu_Owned skcK_SketchIntObj::_compareTangentAtProfileStart(omu_Arguments& args) {
  int const start = args.Integer("start_id");
  skc_Sketch const* s = skcK_GetConstSketchById(modelName_, sketchId_);
  if (!s) ThrowGone();
  std::map<int, cow_List<int>> profiles;
  omi_BlkBitVect closed;
  if (!s->FindGeomsInProfile(profiles, nullptr, &closed) || profiles.size() != 1) return nullptr;
  auto const first = profiles.find(0);
  if (first == profiles.end() || first->second.Length() == 0) return nullptr;
  return std::make_unique<omu_PrimNumber>(first->second.ConstGet(0) == start ? 1 : 0);
}
