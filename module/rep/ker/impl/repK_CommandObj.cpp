#include "repK_CommandObj.h"

#include "gdy_Scene.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "cmdK_CommandDeliveryRole.h"
#include "omu_Arguments.h"
#include "rgnK_CommandObj.h"

namespace {
struct Kind {
  brp_HitRecord::brp_CType type;
  char const* keyword;
  int mask;
  char const* repository;
};
Kind const kinds[] = {{brp_HitRecord::brp_VERTEX, "vertexList", 8, "vertices"},
                      {brp_HitRecord::brp_EDGE, "edgeList", 2, "edges"},
                      {brp_HitRecord::brp_FACE, "faceList", 4, "faces"},
                      {brp_HitRecord::brp_CELL, "cellList", 1, "cells"}};
}  // namespace

bool repK_CommandObj::Init() {
  scene_ = gcu_GetCurrentScene(true);
  sceneCommand_ = scene_ ? scene_->CommandObject() : nullptr;
  return sceneCommand_ != nullptr;
}

void repK_CommandObj::IssueCall(char const* method, omu_Arguments const& args) {
  sceneCommand_->SendMethodCall(lines_, cow_String(method), args);
  lines_ = cow_String();
}

int repK_CommandObj::CountOf(brp_HitRecord const* const* hits, int count, brp_HitRecord::brp_CType type) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (hits[i] && hits[i]->EntityType() == type) ++n;
  return n;
}

void repK_CommandObj::AddSelection(omu_Arguments& args, brp_HitRecord const* const* hits, int count,
                                   brp_HitRecord::brp_CType type) {
  Kind const* kind = nullptr;
  for (Kind const& k : kinds)
    if (k.type == type) kind = &k;
  if (!kind) return;
  sceneCommand_->CreateTemporaries(kind->mask);
  int instance = ftr_OWNER_ID;
  for (int i = 0; i < count; ++i)
    if (hits[i] && hits[i]->EntityType() == type) {
      instance = hits[i]->InstanceId();
      break;
    }
  cow_String const path = rgnK_CommandObj::InstancePath(*sceneCommand_, instance);
  cow_String const variable =
      rgnK_CommandObj::BindVariable(cow_String(kind->repository), cow_String(), path, cow_String(kind->repository), lines_);
  ftr_PrimaryObject const* object = sceneCommand_->PrimaryObject();
  if (!object) return;
  rgnK_CommandObj writer;
  cow_String const text = writer.CreateSequenceCmd(const_cast<brp_HitRecord const**>(hits), count,
                                                   scene_->GetDisplayRepresentation(),
                                                   object->ConstGetFeatureList().ConstEvaluatedRep(), type,
                                                   cow_String(kind->keyword), variable, sceneCommand_);
  args.Put(std::make_unique<omu_PrimExpr>(text));
}

void repK_CommandObj::SelectionCmd(char const* method, brp_HitRecord const* const* hits, int count,
                                   brp_HitRecord::brp_CType type) {
  if (!Init()) return;
  omu_Arguments args(1);
  AddSelection(args, hits, count, type);
  IssueCall(method, args);
}

void repK_CommandObj::RemoveRedundantEntitiesCmd(brp_HitRecord const* const* hits, int count,
                                                 bool removeEdgeVertices) {
  if (!Init()) return;
  int const vertices = CountOf(hits, count, brp_HitRecord::brp_VERTEX);
  int const edges = CountOf(hits, count, brp_HitRecord::brp_EDGE);
  omu_Arguments args((vertices && edges ? 2 : 1) + (removeEdgeVertices ? 0 : 1));
  if (vertices) AddSelection(args, hits, count, brp_HitRecord::brp_VERTEX);
  if (edges) AddSelection(args, hits, count, brp_HitRecord::brp_EDGE);
  if (!removeEdgeVertices) args.Put(false, "removeEdgeVertices");
  IssueCall("RemoveRedundantEntities", args);
}

void repK_CommandObj::RepairSmallEdgesCmd(brp_HitRecord const* const* hits, int count) {
  SelectionCmd("RepairSmallEdges", hits, count, brp_HitRecord::brp_EDGE);
}

void repK_CommandObj::RepairSmallFacesCmd(brp_HitRecord const* const* hits, int count) {
  SelectionCmd("RepairSmallFaces", hits, count, brp_HitRecord::brp_FACE);
}

void repK_CommandObj::RepairInvalidEdgesCmd(brp_HitRecord const* const* hits, int count) {
  SelectionCmd("RepairInvalidEdges", hits, count, brp_HitRecord::brp_EDGE);
}

void repK_CommandObj::StitchCmd() {
  if (!Init()) return;
  omu_Arguments args(1);
  args.Put(0.0001, "desiredTolerance");
  IssueCall("Stitch", args);
}

void repK_CommandObj::ConvertToPreciseCmd() {
  if (!Init()) return;
  IssueCall("ConvertToPrecise", omu_Arguments(0));
}

void repK_CommandObj::ConvertToAnalyticalCmd() {
  if (!Init()) return;
  IssueCall("ConvertToAnalytical", omu_Arguments(0));
}

void repK_CommandObj::RepairFaceNormalsCmd() {
  if (!Init()) return;
  IssueCall("RepairFaceNormals", omu_Arguments(0));
}

void repK_CommandObj::ReplaceFacesCmd(brp_HitRecord const* const* hits, int count, bool stitch) {
  if (!Init()) return;
  omu_Arguments args(2);
  AddSelection(args, hits, count, brp_HitRecord::brp_FACE);
  args.Put(stitch, "stitch");
  IssueCall("ReplaceFaces", args);
}

void repK_CommandObj::RemoveWireEdgesCmd(brp_HitRecord const* const* hits, int count) {
  if (!Init()) return;
  rgnK_CommandObj region;
  cow_String const binding = region.CreateTempGCString(*sceneCommand_, const_cast<brp_HitRecord const**>(hits),
                                                       count, cow_String("RemoveWireEdges"));
  // The binding's lines begin with the object's line when they need it.
  cow_String text;
  cow_String const first = sceneCommand_->GetPrimObjString() + "\n";
  if (!binding.StartsWith(first.View())) text << first;
  text << binding;
  sceneCommand_->SendCommand(text);
  omu_Arguments args(1);
  args.Put(std::make_unique<omu_PrimExpr>(cow_String("RemoveWireEdges")), "wireEdgeList");
  IssueCall("RemoveWireEdges", args);
}

void repK_CommandObj::MergeEdgesCmd(brp_HitRecord const* const* hits, int count, bool extendSelection) {
  if (!Init()) return;
  omu_Arguments args(1);
  AddSelection(args, hits, count, brp_HitRecord::brp_EDGE);
  args.Put(extendSelection, "extendSelection");
  IssueCall("MergeEdges", args);
}

void repK_CommandObj::RemoveFacesCmd(brp_HitRecord const* const* hits, int count, bool stitch) {
  if (!Init()) return;
  omu_Arguments args(stitch ? 1 : 2);
  AddSelection(args, hits, count, brp_HitRecord::brp_FACE);
  if (!stitch) args.Put(true, "deleteCells");
  IssueCall(stitch ? "RemoveFacesAndStitch" : "RemoveFaces", args);
}

void repK_CommandObj::RemoveCellsCmd(brp_HitRecord const* const* hits, int count) {
  SelectionCmd("RemoveCells", hits, count, brp_HitRecord::brp_CELL);
}

void repK_CommandObj::AddFacesCmd(brp_HitRecord const* const* hits, int count, bool tryAnalytical) {
  if (!Init()) return;
  omu_Arguments args(2);
  AddSelection(args, hits, count, brp_HitRecord::brp_EDGE);
  args.Put(tryAnalytical, "tryAnalytical");
  IssueCall("AddFaces", args);
}

void repK_CommandObj::AddCellsCmd(brp_HitRecord const* const* hits, int count, bool flipped) {
  if (!Init()) return;
  omu_Arguments args(2);
  AddSelection(args, hits, count, brp_HitRecord::brp_FACE);
  if (count <= 1) args.Put(flipped, "flipped");
  IssueCall("AddCells", args);
}

void repK_CommandObj::RepairSliverCmd(brp_HitRecord const* const* hits, int count, brp_HitRecord const& start,
                                      brp_HitRecord const& end) {
  if (!Init()) return;
  sceneCommand_->CreateTemporaries(60);
  omu_Arguments args(3);
  for (int i = 0; i < count; ++i)
    if (hits[i] && hits[i]->EntityType() == brp_HitRecord::brp_FACE) {
      sceneCommand_->PutFace(args, *hits[i], false, "face");
      break;
    }
  brp_HitRecord const* points[] = {&start, &end};
  char const* const keywords[] = {"point1", "point2"};
  for (int i = 0; i < 2; ++i) {
    bool put = points[i]->EntityType() == brp_HitRecord::brp_VERTEX &&
               sceneCommand_->PutVertex(args, *points[i], keywords[i]);
    if (!put) {
      gdy_PickPoint const& p = points[i]->Point();
      sceneCommand_->PutPoint(args, gsl_Point(p[0], p[1], p[2]), keywords[i]);
    }
  }
  IssueCall("RepairSliver", args);
}
