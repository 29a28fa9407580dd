#pragma once
// What the region value reads from the model beyond its set: the hit record
// of a reference point, the part an instance instantiates, and the mesh
// entities that lie on a geometric component of a generated mesh.
#include <unordered_map>
#include <vector>

#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "omi_BlkBitVect.h"

class ftr_PrimaryObject;
class gml_GeometricComponent;
class msh_Mesh;

// A picked reference point: its feature id and the instance it is seen in.
class rgnK_RefHitRecord : public gdy_HitRecord {
public:
  rgnK_RefHitRecord(int featureId, int instanceId, double param = 0.0);
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return std::make_unique<rgnK_RefHitRecord>(*this); }
  int FeatureId() const { return featureId_; }
  int InstanceId() const { return ctx_.instanceId; }
  double Param() const { return param_; }

private:
  int featureId_;
  double param_;
};

// The part that instance `instanceId` of `object` instantiates, looked up
// by name in the model `modelName` of the current database; null when the
// instance, the model or the part is gone.
ftr_PrimaryObject const* rgnK_GetOriginalPrimaryObject(ftr_PrimaryObject const& object, int instanceId,
                                                       cow_String const& modelName);

// An index of a generated mesh's discrete topology by geometric component,
// built once per query so that lookups do not scan the topology.
class rgnK_MeshIndex {
public:
  explicit rgnK_MeshIndex(msh_Mesh const& mesh);
  // Sets the bits of the nodes on the component.
  void GCNodes(gml_GeometricComponent const* gc, omi_BlkBitVect& nodes) const;
  // The elements on the component, in the topology's order.
  std::vector<int> GCElements(gml_GeometricComponent const* gc) const;
  // The element faces on a face component as element * 8 + 0-based face
  // number (solid elements only).
  std::vector<int> GCElemFaces(gml_GeometricComponent const* gc) const;
  // True when the component carries mesh entities.
  bool IsMeshed(gml_GeometricComponent const* gc) const;

private:
  msh_Mesh const& mesh_;
  std::unordered_map<void const*, int> vertices_, edges_, faces_, cells_;
};
