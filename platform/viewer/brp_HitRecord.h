#pragma once
// A hit record of picked geometry: one vertex, edge, face or cell of a part
// or instance (1000 the primary object itself), with its entity number (from
// 1, one more than its index in the repository) and the pick point. Records
// handed out travel in a gdy_HitRecordList.
#include "cow_List.h"
#include "ftr_EvaluatedRep.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "gml_InstanceGC.h"

class gml_GeometricComponent;

class brp_HitRecord : public gdy_HitRecord {
public:
  // Geometric entity types.
  enum brp_CType { brp_VERTEX = 1000, brp_EDGE = 1001, brp_FACE = 1002, brp_CELL = 1003, brp_NONE = 0 };

  brp_HitRecord(brp_CType type, int instanceId, int number, gdy_PickPoint const& point = {0, 0, 0});
  // From a composite hit's context and one of its numbers; the pick point is
  // not taken from the hit.
  brp_HitRecord(gdy_CompositeHitCTX const& ctx, int number, int = 0, gdy_PickPoint const& point = {0, 0, 0});
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return std::make_unique<brp_HitRecord>(*this); }

  brp_CType EntityType() const { return type_; }
  int InstanceId() const { return ctx_.instanceId; }
  int EntityNumber() const { return number_; }
  bool Ignored() const { return ctx_.ignored; }
  gdy_PickPoint const& Point() const { return point_; }

  // Composite kind of an entity type (9 to 12) and back; 0 / brp_NONE
  // for anything else.
  static int KindOf(brp_CType type);
  static brp_CType TypeOf(int kind);
  // The entity type and number of a component (a coedge counts as its
  // edge); brp_NONE for shells, loops and wires.
  static brp_CType TypeOfComponent(gml_GeometricComponent const& gc, int& number);

private:
  brp_CType type_;
  int number_;
  gdy_PickPoint point_;
};

// Adds one record per geometric entity of the hits; mesh and
// reference-point hits are left out.
void brp_ConvertCompHitSetToBrp(gdy_CompositeHitSet const& hits, gdy_HitRecordList& records);

// Appends the picked geometric entities of the hits, in hit order, as
// components of the models of the representation (each hit's instance id, 1000
// the object itself): an edge as its first coedge, a wire edge as itself.
// Mesh and reference-point hits and numbers that name no component are left
// out.
void brp_ConvertCompHitSetToGml(gdy_CompositeHitSet const& hits, ftr_EvaluatedRep const& rep,
                                cow_List<gml_InstanceGC>& out);
