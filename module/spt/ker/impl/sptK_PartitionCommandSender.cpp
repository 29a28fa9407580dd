#include "sptK_PartitionCommandSender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "dtf_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "modC_Procedure.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
#include "omu_Literal.h"
#include "omu_MethodCall.h"
#include "omu_PrimEnum.h"
#include "rgnK_CommandObj.h"
#include "rgnK_Utils.h"
#include "skc_SessionOptions.h"
#include "sktK_Enums.h"
#include "sptK_Enums.h"
#include "sptK_LabelMap.h"

namespace {
// Kinds of entity for CreateTemporaries.
enum { kCells = 1, kEdges = 2, kFaces = 4, kVertices = 8, kIPs = 16, kDatums = 32 };

// The geometric records among the hits, in order.
std::vector<brp_HitRecord const*> Geometric(sptK_PartitionCommandSender::Hits hits, int count) {
  std::vector<brp_HitRecord const*> out;
  for (int i = 0; i < count; ++i)
    if (auto const* r = dynamic_cast<brp_HitRecord const*>(hits[i])) out.push_back(r);
  return out;
}

// The edges of the models of `rep` that lie in the plane, counted until
// more than `limit` are found (then `exceeded`). An edge lies in it when
// its ends and its middle do, in the coordinates of its instance.
int CountCoplanarEdges(ftr_EvaluatedRep const& rep, gsl_Plane const& plane, int limit, bool& exceeded) {
  exceeded = false;
  gsl_Vector n = plane.Direction();
  double length = std::sqrt(n.x() * n.x() + n.y() * n.y() + n.z() * n.z());
  if (length == 0.0) return 0;
  gsl_Point o = plane.PointOn();
  auto distance = [&](gsl_Point const& p) {
    return std::fabs((p.x() - o.x()) * n.x() + (p.y() - o.y()) * n.y() + (p.z() - o.z()) * n.z()) / length;
  };
  int found = 0;
  for (int id : rep.Ids()) {
    gml_GeometricModel const* model = brp_ConstGetGM(rep, id);
    if (!model) continue;
    gsl_Matrix placed = ftr_ToMatrix(rep.GetTransform(id));
    gsl_BBox const& box = model->BBox();
    double span = std::max({1.0, box.High().x() - box.Low().x(), box.High().y() - box.Low().y(),
                            box.High().z() - box.Low().z()});
    double tolerance = 1e-6 * span;
    for (int e = 1; e <= model->NumberOfEdges(); ++e) {
      auto const* edge = gml_Cast<gml_EdgeGI>(model->GetComponent(gml_EdgeKind, e));
      if (!edge) continue;
      gml_Range r = edge->ParamRange();
      bool in = true;
      for (double t : {r.low, 0.5 * (r.low + r.high), r.high})
        in = in && distance(placed.Apply(edge->PointAt(t))) <= tolerance;
      if (in && ++found > limit) {
        exceeded = true;
        return found;
      }
    }
  }
  return found;
}
}  // namespace

char const* sptK_PartitionCommandSender::CoplanarLimitWarning() {
  return "The limit for coplanar entities has been exceeded; therefore,\nno entities will be automatically projected "
         "onto this sketch.\nUse the sketch project tools to manually project edges onto this sketch.";
}

bool sptK_PartitionCommandSender::Bind(bool primaryObjectLine) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  command_ = scene ? scene->CommandObject() : nullptr;
  display_ = nullptr;
  scene_ = nullptr;
  if (!command_) return false;
  if (primaryObjectLine) Issue(command_->GetPrimObjString() + "\n");
  display_ = scene->GetDisplayRepresentation();
  if (!display_) return false;
  scene_ = scene;
  return EvaluatedRep() != nullptr;
}

ftr_EvaluatedRep const* sptK_PartitionCommandSender::EvaluatedRep() const {
  ftr_PrimaryObject const* primary = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  return primary ? &primary->ConstGetFeatureList().ConstEvaluatedRep() : nullptr;
}

void sptK_PartitionCommandSender::Issue(cow_String const& text) {
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(text);
  if (procedure_) procedure_->CommandIsSent();
}

void sptK_PartitionCommandSender::IssueMethodCall(cow_String const& method, omu_Arguments const& args) {
  if (!command_) return;
  Issue(omu_MethodCall(command_->TempVariable().Name(), method, args).Text());
}

void sptK_PartitionCommandSender::IssueEdgeTuple(Hits edges, int count, cow_String const& variable) {
  if (!command_) return;
  omu_Arguments args(count);
  for (int i = 0; i < count; ++i)
    if (edges[i]) command_->PutEdge(args, *edges[i], nullptr);
  omu_PrimTuple tuple(args.Length());
  for (int i = 0; i < args.Length(); ++i) tuple.Put(*args.ItemAt(i));
  Issue(omu_Assignment(omu_TempVariable(variable), tuple.AsString(0)));
}

void sptK_PartitionCommandSender::IssuePickedPoints(Hits points, int count) {
  if (!command_) return;
  omu_Arguments args(count);
  command_->PutDotTuple(args, points, count);
  omu_PrimTuple tuple(args.Length());
  for (int i = 0; i < args.Length(); ++i) tuple.Put(*args.ItemAt(i));
  Issue(omu_Assignment(omu_TempVariable("pickedPoints"), tuple.AsString(0)));
}

cow_String sptK_PartitionCommandSender::TempText(Hits hits, int count, char const* variable) const {
  std::vector<brp_HitRecord const*> records = Geometric(hits, count);
  rgnK_CommandObj region;
  return region.CreateTempGCString(*command_, records.data(), int(records.size()), variable);
}

bool sptK_PartitionCommandSender::PutPoint(omu_Arguments& args, Hit hit, char const* keyword) const {
  return hit && (command_->PutVertex(args, *hit, keyword) || command_->PutIP(args, *hit, keyword) ||
                 PutDatum(args, hit, dtf_HitRecord::dtf_POINT, keyword));
}

bool sptK_PartitionCommandSender::PutEdgeOrDatum(omu_Arguments& args, Hit hit, char const* keyword) const {
  return hit && (command_->PutEdge(args, *hit, keyword) || PutDatum(args, hit, dtf_HitRecord::dtf_AXIS, keyword));
}

bool sptK_PartitionCommandSender::PutFaceOrDatum(omu_Arguments& args, Hit hit, bool flag, char const* keyword) const {
  return hit &&
         (command_->PutFace(args, *hit, flag, keyword) || PutDatum(args, hit, dtf_HitRecord::dtf_PLANE, keyword));
}

bool sptK_PartitionCommandSender::PutDatum(omu_Arguments& args, Hit hit, int kind, char const* keyword) const {
  auto const* datum = dynamic_cast<dtf_HitRecord const*>(hit);
  return datum && datum->DatumKind() == kind && command_->PutDatum(args, *hit, keyword);
}

void sptK_PartitionCommandSender::PutOrientation(omu_Arguments& args, int orientation) {
  if (orientation != sktK_RIGHT)
    args.Put(omu_PrimEnum<sktK_OrientationEnm, 1>(sktK_OrientationEnm(orientation)), "sketchOrientation");
}

void sptK_PartitionCommandSender::PutSide(omu_Arguments& args, bool side2) {
  args.Put(omu_PrimEnum<sptK_SketchFlipEnm, 1>(side2 ? sptK_SIDE2 : sptK_SIDE1), "sketchPlaneSide");
}

bool sptK_PartitionCommandSender::SketchNameOk(cow_String const& sketch) {
  if (omu_IsIdentifier(sketch.View())) return true;
  atr_String message(sptK_LabelMap::Text("sptK_BadSketchName"));
  message << omu_PythonLiteral(sketch.View());
  cmdC_GetWIP()->Error(message);
  return false;
}

// ---------------------------------------------------------------- edges

bool sptK_PartitionCommandSender::PartitionEdgeByParam(Hits edges, int count, double parameter) {
  if (!Bind(false)) return false;
  IssueTemporaries(edges, count, "pickedEdges");
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>("pickedEdges"), "edges");
  args.Put(parameter, "parameter");
  IssueMethodCall("PartitionEdgeByParam", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionEdgeByPoint(Hit edge, Hit point) {
  if (!Bind(true)) return false;
  command_->CreateTemporaries(kEdges | kVertices | kIPs | kDatums);
  omu_Arguments args(2);
  if (!edge || !command_->PutEdge(args, *edge, "edge") || !PutPoint(args, point, "point")) return false;
  IssueMethodCall("PartitionEdgeByPoint", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionEdgeByDatumPlane(Hits edges, int count, Hit datum) {
  if (!Bind(false)) return false;
  IssueTemporaries(edges, count, "pickedEdges");
  command_->CreateTemporaries(kDatums);
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>("pickedEdges"), "edges");
  if (!PutDatum(args, datum, dtf_HitRecord::dtf_PLANE, "datumPlane")) return false;
  IssueMethodCall("PartitionEdgeByDatumPlane", args);
  return true;
}

// ---------------------------------------------------------------- faces

bool sptK_PartitionCommandSender::PartitionFaceByShortestPath(Hits faces, int count, Hit point1, Hit point2) {
  if (!Bind(false)) return false;
  IssueTemporaries(faces, count, "pickedFaces");
  command_->CreateTemporaries(kVertices | kIPs | kDatums);
  omu_Arguments args(3);
  args.Put(std::make_unique<omu_PrimExpr>("pickedFaces"), "faces");
  if (!PutPoint(args, point1, "point1") || !PutPoint(args, point2, "point2")) return false;
  IssueMethodCall("PartitionFaceByShortestPath", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceByDatumPlane(Hits faces, int count, Hit datum) {
  if (!Bind(false)) return false;
  IssueTemporaries(faces, count, "pickedFaces");
  command_->CreateTemporaries(kDatums);
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>("pickedFaces"), "faces");
  if (!PutDatum(args, datum, dtf_HitRecord::dtf_PLANE, "datumPlane")) return false;
  IssueMethodCall("PartitionFaceByDatumPlane", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceByCurvedPathEdgeParams(Hit face, Hit edge1, double parameter1,
                                                                      Hit edge2, double parameter2) {
  if (!Bind(true)) return false;
  command_->CreateTemporaries(kFaces);
  command_->CreateTemporaries(kEdges);
  omu_Arguments args(5);
  if (!face || !command_->PutFace(args, *face, false, "face") || !edge1 || !command_->PutEdge(args, *edge1, "edge1"))
    return false;
  args.Put(parameter1, "parameter1");
  if (!edge2 || !command_->PutEdge(args, *edge2, "edge2")) return false;
  args.Put(parameter2, "parameter2");
  IssueMethodCall("PartitionFaceByCurvedPathEdgeParams", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceByCurvedPathEdgePoints(Hit face, Hit edge1, Hit point1, Hit edge2,
                                                                      Hit point2) {
  if (!Bind(true)) return false;
  command_->CreateTemporaries(kEdges | kFaces | kVertices | kIPs | kDatums);
  omu_Arguments args(5);
  if (!face || !command_->PutFace(args, *face, false, "face") || !edge1 || !command_->PutEdge(args, *edge1, "edge1") ||
      !PutPoint(args, point1, "point1") || !edge2 || !command_->PutEdge(args, *edge2, "edge2") ||
      !PutPoint(args, point2, "point2"))
    return false;
  IssueMethodCall("PartitionFaceByCurvedPathEdgePoints", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceByExtendFace(Hits faces, int count, Hit extendFace) {
  if (!Bind(false)) return false;
  IssueTemporaries(faces, count, "pickedFaces");
  command_->CreateTemporaries(kFaces);
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>("pickedFaces"), "faces");
  if (!extendFace || !command_->PutFace(args, *extendFace, false, "extendFace")) return false;
  IssueMethodCall("PartitionFaceByExtendFace", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceByIntersectFace(Hits faces, int count, Hits cuttingFaces,
                                                               int cuttingCount) {
  if (!Bind(false)) return false;
  cow_String picked = TempText(faces, count, "pickedFaces");
  cow_String cutting = TempText(cuttingFaces, cuttingCount, "pickedCuttingFaces");
  cow_String text = picked;
  if (!text.EndsWith("\n")) text << "\n";
  text << rgnK_RemoveDuplicateLines(cutting, picked);
  Issue(text);
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>("pickedFaces"), "faces");
  args.Put(std::make_unique<omu_PrimExpr>("pickedCuttingFaces"), "cuttingFaces");
  IssueMethodCall("PartitionFaceByIntersectFace", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceByAuto(Hit face) {
  if (!Bind(true)) return false;
  command_->CreateTemporaries(kFaces);
  omu_Arguments args(1);
  if (!face || !command_->PutFace(args, *face, false, "face")) return false;
  IssueMethodCall("PartitionFaceByAuto", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceBySketch(Hits faces, int count, Hit upEdge, int orientation,
                                                        cow_String const& sketch) {
  if (!SketchNameOk(sketch) || !Bind(false)) return false;
  IssueTemporaries(faces, count, "pickedFaces");
  command_->CreateTemporaries(kEdges | kDatums);
  omu_Arguments args(4);
  args.Put(std::make_unique<omu_PrimExpr>("pickedFaces"), "faces");
  if (upEdge && !PutEdgeOrDatum(args, upEdge, "sketchUpEdge")) return false;
  PutOrientation(args, orientation);
  args.Put(std::make_unique<omu_PrimExpr>(sketch), "sketch");
  IssueMethodCall("PartitionFaceBySketch", args);
  return true;
}

bool sptK_PartitionCommandSender::SketchThru(char const* method, Hits faces, int count, Hit sketchPlane, bool side2,
                                             Hit upEdge, int orientation, cow_String const& sketch,
                                             double const* distance) {
  if (!SketchNameOk(sketch) || !Bind(false)) return false;
  IssueTemporaries(faces, count, "pickedFaces");
  command_->CreateTemporaries(kEdges | kFaces | kDatums);
  omu_Arguments args(7);
  args.Put(std::make_unique<omu_PrimExpr>("pickedFaces"), "faces");
  if (!PutFaceOrDatum(args, sketchPlane, true, "sketchPlane")) return false;
  PutSide(args, side2);
  if (!PutEdgeOrDatum(args, upEdge, "sketchUpEdge")) return false;
  PutOrientation(args, orientation);
  args.Put(std::make_unique<omu_PrimExpr>(sketch), "sketch");
  if (distance) args.Put(*distance, "distance");
  IssueMethodCall(method, args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionFaceBySketchThruAll(Hits faces, int count, Hit sketchPlane, bool side2,
                                                               Hit upEdge, int orientation,
                                                               cow_String const& sketch) {
  return SketchThru("PartitionFaceBySketchThruAll", faces, count, sketchPlane, side2, upEdge, orientation, sketch,
                    nullptr);
}

bool sptK_PartitionCommandSender::PartitionFaceBySketchDistance(Hits faces, int count, Hit sketchPlane, bool side2,
                                                                Hit upEdge, int orientation,
                                                                cow_String const& sketch, double distance) {
  return SketchThru("PartitionFaceBySketchDistance", faces, count, sketchPlane, side2, upEdge, orientation, sketch,
                    &distance);
}

bool sptK_PartitionCommandSender::PartitionFaceBySketchRefPoint(Hits faces, int count, Hit sketchPlane, Hit upEdge,
                                                                int orientation, cow_String const& sketch,
                                                                Hit point) {
  if (!SketchNameOk(sketch) || !Bind(false)) return false;
  IssueTemporaries(faces, count, "pickedFaces");
  command_->CreateTemporaries(kEdges | kFaces | kVertices | kIPs | kDatums);
  omu_Arguments args(6);
  args.Put(std::make_unique<omu_PrimExpr>("pickedFaces"), "faces");
  if (!PutFaceOrDatum(args, sketchPlane, false, "sketchPlane") || !PutEdgeOrDatum(args, upEdge, "sketchUpEdge"))
    return false;
  PutOrientation(args, orientation);
  args.Put(std::make_unique<omu_PrimExpr>(sketch), "sketch");
  if (!PutPoint(args, point, "point")) return false;
  IssueMethodCall("PartitionFaceBySketchRefPoint", args);
  return true;
}

// ---------------------------------------------------------------- cells

bool sptK_PartitionCommandSender::PartitionCellByPlanePointNormal(int count, Hits cells, Hit point, Hit normal) {
  if (!Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  command_->CreateTemporaries(kEdges | kVertices | kIPs | kDatums);
  omu_Arguments args(3);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  if (!PutPoint(args, point, "point") || !PutEdgeOrDatum(args, normal, "normal")) return false;
  IssueMethodCall("PartitionCellByPlanePointNormal", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellByPlaneThreePoints(int count, Hits cells, Hit point1, Hit point2,
                                                                  Hit point3) {
  if (!Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  command_->CreateTemporaries(kVertices | kIPs | kDatums);
  omu_Arguments args(4);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  if (!PutPoint(args, point1, "point1") || !PutPoint(args, point2, "point2") || !PutPoint(args, point3, "point3"))
    return false;
  IssueMethodCall("PartitionCellByPlaneThreePoints", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellByPlaneNormalToEdge(int count, Hits cells, Hit edge, Hit point) {
  if (!Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  command_->CreateTemporaries(kEdges | kVertices | kIPs | kDatums);
  omu_Arguments args(3);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  if (!edge || !command_->PutEdge(args, *edge, "edge") || !PutPoint(args, point, "point")) return false;
  IssueMethodCall("PartitionCellByPlaneNormalToEdge", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellByDatumPlane(int count, Hits cells, Hit datum) {
  if (!Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  command_->CreateTemporaries(kDatums);
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  if (!PutDatum(args, datum, dtf_HitRecord::dtf_PLANE, "datumPlane")) return false;
  IssueMethodCall("PartitionCellByDatumPlane", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellByExtendFace(int count, Hits cells, Hit extendFace) {
  if (!Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  command_->CreateTemporaries(kFaces);
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  if (!extendFace || !command_->PutFace(args, *extendFace, false, "extendFace")) return false;
  IssueMethodCall("PartitionCellByExtendFace", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellByExtrudeEdge(int count, Hits cells, int edgeCount, Hits edges,
                                                             Hit line, bool forward) {
  if (!Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  IssueEdgeTuple(edges, edgeCount, "pickedEdges");
  command_->CreateTemporaries(kEdges | kDatums);
  omu_Arguments args(4);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  args.Put(std::make_unique<omu_PrimExpr>("pickedEdges"), "edges");
  if (!PutEdgeOrDatum(args, line, "line")) return false;
  args.Put(omu_PrimEnum<sptK_ForwardSenseEnm, 1>(forward ? sptK_FORWARD : sptK_REVERSE), "sense");
  IssueMethodCall("PartitionCellByExtrudeEdge", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellBySweepEdge(int count, Hits cells, int edgeCount, Hits edges,
                                                           Hit path) {
  if (!Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  IssueEdgeTuple(edges, edgeCount, "pickedEdges");
  command_->CreateTemporaries(kEdges);
  omu_Arguments args(3);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  args.Put(std::make_unique<omu_PrimExpr>("pickedEdges"), "edges");
  if (!path || !command_->PutEdge(args, *path, "sweepPath")) return false;
  IssueMethodCall("PartitionCellBySweepEdge", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellByPatchNCorners(Hit cell, int count, Hits points) {
  if (!Bind(true)) return false;
  command_->CreateTemporaries(kCells | kVertices | kIPs | kDatums);
  omu_Arguments args(2);
  if (!cell || !command_->PutCell(args, *cell, "cell")) return false;
  IssuePickedPoints(points, count);
  args.Put(std::make_unique<omu_PrimExpr>("pickedPoints"), "cornerPoints");
  IssueMethodCall("PartitionCellByPatchNCorners", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellByPatchNEdges(Hit cell, int count, Hits edges) {
  if (!Bind(true)) return false;
  command_->CreateTemporaries(kCells);
  omu_Arguments args(2);
  if (!cell || !command_->PutCell(args, *cell, "cell")) return false;
  command_->CreateTemporaries(kEdges);
  IssueEdgeTuple(edges, count, "pickedEdges");
  args.Put(std::make_unique<omu_PrimExpr>("pickedEdges"), "edges");
  IssueMethodCall("PartitionCellByPatchNEdges", args);
  return true;
}

bool sptK_PartitionCommandSender::PartitionCellBySketch(Hits cells, int count, Hit sketchPlane, Hit upEdge,
                                                        int orientation, cow_String const& sketch) {
  if (!SketchNameOk(sketch) || !Bind(false)) return false;
  IssueTemporaries(cells, count, "pickedCells");
  command_->CreateTemporaries(kEdges | kFaces | kDatums);
  omu_Arguments args(5);
  args.Put(std::make_unique<omu_PrimExpr>("pickedCells"), "cells");
  if (!PutFaceOrDatum(args, sketchPlane, false, "sketchPlane") || !PutEdgeOrDatum(args, upEdge, "sketchUpEdge"))
    return false;
  PutOrientation(args, orientation);
  args.Put(std::make_unique<omu_PrimExpr>(sketch), "sketch");
  IssueMethodCall("PartitionCellBySketch", args);
  return true;
}

// ---------------------------------------------------------------- sketches

bool sptK_PartitionCommandSender::projectReferencesOntoSketch(cow_String const& sketch, gsl_Plane const& plane) {
  ftr_EvaluatedRep const* rep = EvaluatedRep();
  if (!SketchNameOk(sketch) || !rep) return false;
  int limit = omi_Singleton<skc_SessionOptions>::Instance()->maxCoplanarEntities;
  bool exceeded = false;
  CountCoplanarEdges(*rep, plane, limit, exceeded);
  if (exceeded) {
    cmdC_GetWIP()->Warning(atr_String(CoplanarLimitWarning()));
    return false;
  }
  if (!Bind(true)) return false;
  omu_Arguments args(2);
  args.Put(std::make_unique<omu_PrimExpr>(sketch), "sketch");
  args.Put(omu_PrimEnum<sktK_ProjectionFilterEnm, 1>(sktK_COPLANAR_EDGES), "filter");
  IssueMethodCall("projectReferencesOntoSketch", args);
  return true;
}

cow_String sptK_PartitionCommandSender::MakeSketchTransform(Hit sketchPlane, bool side2, Hit upEdge, int orientation,
                                                            gsl_Point const& origin) {
  if (!Bind(true)) return cow_String();
  command_->CreateTemporaries(kEdges | kFaces | kDatums);
  omu_TempVariable transform("transform");
  omu_Arguments args(5);
  if (!PutFaceOrDatum(args, sketchPlane, true, "sketchPlane")) return cow_String();
  PutSide(args, side2);
  if (upEdge && !PutEdgeOrDatum(args, upEdge, "sketchUpEdge")) return cow_String();
  PutOrientation(args, orientation);
  command_->PutPoint(args, origin, "origin");
  Issue(omu_Assignment(transform, omu_MethodCall(command_->TempVariable().Name(), "MakeSketchTransform", args).Text()));
  return transform.Name();
}

void sptK_PartitionCommandSender::DeleteSketch(cow_String const& name) {
  cow_String text("del ");
  text << cmdK_CommandDeliveryRole::Instance().CurrentModel() << ".sketches" << omu_IndexString(name).Text();
  Issue(text);
}
