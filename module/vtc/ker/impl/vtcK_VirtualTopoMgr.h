#pragma once
// vtcK_VirtualTopoMgr: one request to make picked entities soft. Built from
// hit records on a part or the root assembly, it either sorts the entities
// for an interactive operation (ignore, combine faces, combine edges) and
// hands its lists back as hit records, or deletes the meshes around them,
// makes the soften feature and lets the mesh module follow.
//
// Lists keep their order and answer membership through hashes, so every
// classification costs time linear in the entities picked.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cow_List.h"
#include "gdy_HitRecordList.h"
#include "gml_InstanceGC.h"

class ftr_PrimaryObject;
class gml_CoedgeGI;
class gml_GeometricComponent;

// Instance components in order, each (instance id, component) once at most
// when added through AddOnce; membership by pair or by component alone.
// The hashes are brought up to date on the first membership question after
// additions, so lists that are only filled and read cost no hashing.
class vtcK_EntityList {
public:
  void Clear();
  void Reserve(std::size_t n);
  void Add(int id, gml_GeometricComponent const* gc);
  // False when the pair is there already.
  bool AddOnce(int id, gml_GeometricComponent const* gc);
  bool Contains(int id, gml_GeometricComponent const* gc) const;
  bool HoldsComponent(gml_GeometricComponent const* gc) const;
  int Length() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  gml_InstanceGC const& operator[](int i) const { return items_[std::size_t(i)]; }
  std::vector<gml_InstanceGC> const& Items() const { return items_; }
  cow_List<gml_InstanceGC> AsList() const;

  // Hash of an (instance id, component) key.
  struct PairHash {
    std::size_t operator()(std::pair<int, void const*> const& k) const {
      return std::hash<void const*>()(k.second) ^ (std::size_t(k.first) * 0x9E3779B97F4A7C15ull);
    }
  };

private:
  void Index() const;
  std::vector<gml_InstanceGC> items_;
  mutable std::unordered_set<std::pair<int, void const*>, PairHash> pairs_;
  mutable std::unordered_set<void const*> byComponent_;
  mutable std::size_t indexed_ = 0;
};

class vtcK_VirtualTopoMgr {
public:
  // Takes the geometric records (kind 1000) whose entity types name a
  // vertex, edge, face or cell of the object's models; others are dropped.
  vtcK_VirtualTopoMgr(ftr_PrimaryObject* object, gdy_HitRecordList const& hits, unsigned maxChildFaces);
  vtcK_VirtualTopoMgr(vtcK_VirtualTopoMgr const&) = delete;
  vtcK_VirtualTopoMgr& operator=(vtcK_VirtualTopoMgr const&) = delete;

  // Deletes the meshes, and what ties them, around the entities (through
  // the toolset's service when it holds one).
  void PreGenerate();
  // Makes and regenerates the soften feature over every entity; throws
  // "Failed to make entity soft." (from Source, at SoftenFailedLine) when
  // it does not regenerate.
  void CreateSoftenFeature();
  static constexpr char const* Source = "module/vtc/ker/impl/vtcK_VirtualTopoMgr";
  static constexpr int SoftenFailedLine = 571;
  // The mesh service's follow-up for each instance of the entities, in
  // order of first appearance.
  void PostGenerate();

  bool ClassifyEntitiesToIgnore(bool checkSharp);
  bool ClassifyFacesToCombine(bool checkSharp, bool keepSharp);
  bool ClassifyEdgesToCombine(bool checkSharp);
  bool AllEntitiesValid() const;

  // Each appends one hit record per entry, in order, and answers the count.
  int GetValidEntities(gdy_HitRecordList& out) const { return Export(valid_, out); }
  int GetInvalidEntities(gdy_HitRecordList& out) const { return Export(invalid_, out); }
  int GetSharedEdges(gdy_HitRecordList& out) const { return Export(sharedEdges_, out); }
  int GetJoinVertices(gdy_HitRecordList& out) const { return Export(joinVertices_, out); }
  int GetInteriorVertices(gdy_HitRecordList& out) const { return Export(interiorVertices_, out); }
  int GetEdgePairs(gdy_HitRecordList& out) const { return Export(edgePairs_, out); }
  int GetSharpEntities(gdy_HitRecordList& out) const { return Export(sharp_, out); }
  int GetSmoothEntities(gdy_HitRecordList& out) const { return Export(smooth_, out); }
  int GetCombinedFaces(gdy_HitRecordList& out) const { return Export(combinedFaces_, out); }
  int GetJoinedEdges(gdy_HitRecordList& out) const { return Export(joinedEdges_, out); }
  // The shared edges, the join vertices and (withInterior) the interior
  // vertices; answers the count of the last list appended.
  int GetEntitiesToIgnore(gdy_HitRecordList& out, bool withInterior) const;
  // The further vertices that become soft with the edges of the entities
  // (second form: of the smooth entities, else of the shared edges); null
  // and 0 when there are none.
  std::unique_ptr<gdy_HitRecordList> GetVerticesToIgnore(int& count) const;
  std::unique_ptr<gdy_HitRecordList> GetVerticesToIgnore(int& count, bool smoothOnly);

  vtcK_EntityList const& Entities() const { return entities_; }
  std::vector<int> const& InstanceIds() const { return instanceIds_; }
  double SharpAngle() const { return sharpAngle_; }
  // The child faces the faces touched by the valid entities hold.
  int childFaceCount = 0;

private:
  static int Export(vtcK_EntityList const& list, gdy_HitRecordList& out);
  std::unique_ptr<gdy_HitRecordList> VerticesOf(vtcK_EntityList const& edges, int& count) const;
  void CountChildFaces();
  void Route(int id, gml_GeometricComponent const* gc, bool accepted, bool checkSharp, bool measured, double angle);
  // Whether the edge c may join its neighbour q at v; `pickedEdges` holds
  // (instance id, edge) of every entity.
  bool CanJoin(int id, gml_CoedgeGI const* c, gml_GeometricComponent const* v, gml_CoedgeGI const* q,
               bool checkSharp, vtcK_EntityList const& pickedEdges);

  vtcK_EntityList entities_, valid_, invalid_, sharedEdges_, joinVertices_, interiorVertices_, edgePairs_, sharp_,
      smooth_, combinedFaces_, joinedEdges_;
  double sharpAngle_;
  ftr_PrimaryObject* object_;
  std::vector<int> instanceIds_;
  unsigned maxChildFaces_;
};
