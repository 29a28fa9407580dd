#pragma once
// The geometry-repair features and their stored form. Each keeps the
// entities it acts on as descriptors and repeats its repair on a copy of the
// part's model whenever the part regenerates; the copy is installed only when
// the repair succeeded, so a failed repair leaves the part as it was.
#include <memory>
#include <vector>

#include "cow_COW.h"
#include "dbc_OldClassVersion.h"
#include "geu_GeomDescriptor.h"
#include "prtF_Feature.h"

// Descriptors handed to a repair feature, each owned.
template <class D>
using prtF_Descriptors = std::vector<std::unique_ptr<D>>;
// The descriptors of the entities, in order.
template <class D, class GC>
prtF_Descriptors<D> prtF_Describe(std::vector<GC*> const& entities) {
  prtF_Descriptors<D> out;
  out.reserve(entities.size());
  for (GC* e : entities) out.push_back(std::make_unique<D>(*e));
  return out;
}

// The descriptors, each copied into an owner of its own, in order.
template <class D, class... More>
prtF_Descriptors<D> prtF_Own(D const& first, More const&... more) {
  prtF_Descriptors<D> out;
  out.reserve(1 + sizeof...(More));
  out.push_back(std::make_unique<D>(first));
  (out.push_back(std::make_unique<D>(more)), ...);
  return out;
}

// An owned list of descriptors with the identity of its stored list.
template <class D>
class prtF_DescriptorList {
public:
  prtF_DescriptorList() = default;
  explicit prtF_DescriptorList(prtF_Descriptors<D> items) : items_(std::move(items)) {}
  prtF_DescriptorList(prtF_DescriptorList const& o);
  prtF_DescriptorList& operator=(prtF_DescriptorList const& o);
  prtF_DescriptorList(prtF_DescriptorList&&) noexcept = default;
  prtF_DescriptorList& operator=(prtF_DescriptorList&&) noexcept = default;
  void Write(cls_WriteVisitor const& w, cls_FieldHandle const& h) const;
  void Read(cls_ReadVisitor const& r, cls_FieldHandle const& h);
  // The same on the visitor of the stored list itself (an item of a list
  // of lists).
  void WriteList(cls_WriteVisitor const& list) const;
  void ReadList(cls_ReadVisitor const& list);
  int Count() const { return int(items_.size()); }
  D const* At(int i) const { return items_[std::size_t(i)].get(); }
  // The described entities in the model; false when one is not found, with
  // the index of the first missing descriptor in `missing`.
  template <class GC>
  bool Find(gml_GeometricModel const& model, std::vector<GC*>& out, int* missing = nullptr) const;
  // The described entities that are still in the model (the others left
  // out); false when none is.
  template <class GC>
  bool FindPresent(gml_GeometricModel const& model, std::vector<GC*>& out) const;
  // Appends the described entities found in the model.
  void AppendFound(gml_GeometricModel const& model, std::vector<gml_GeometricComponent const*>& out) const;

private:
  std::vector<std::unique_ptr<D>> items_;
  cls_Uid uid_;
};

// The frame the repair features share: the success flag and the repair on
// a copy of the model.
class prtF_RepairFeature : public prtF_Feature {
public:
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  // True, so a repair may run on a model that is not valid; edge removal
  // keeps the framework's answer.
  bool AllowOnInvalidGeometry() const override { return DynTypeId() != prtF_TypeId(20); }
  // The class's own text ("Remove faces", ...), plain and translated.
  cow_String GetDescription() const override;
  cow_String GetSpecDescription() const override;
  void SetOk(bool ok) { ok_ = ok; }
  // The part (1000, the default) or the assembly's instance whose model the
  // repair changes: the owner of its picked entities.
  void OnInstance(unsigned owner) { SetInstId(owner); }

  // The feature type and description of a repair class by its TypeId
  // (feature type 0 where the class sets none; null text for other ids).
  static int FeatureTypeOf(unsigned typeId);
  static char const* DescriptionOf(unsigned typeId);

protected:
  prtF_RepairFeature(ftr_FeatureList* list, int featureType);
  prtF_RepairFeature(prtF_RepairFeature const&) = default;
  explicit prtF_RepairFeature(cls_ReadVisitor const& r) : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())) {}
  // Sets the class's feature type and name once the object is complete;
  // the feature that made the part's present state becomes its parent when
  // it records entities.
  void Describe(bool recordsEntities);
  // The same for a feature that records the entities of the lists: the
  // features that made them in the part as it stands become its parents
  // (the one that made the present state for entities of no known maker).
  template <class... Lists>
  void DescribeEntities(Lists const&... lists) {
    std::vector<gml_GeometricComponent const*> picked;
    if (gml_GeometricModel const* model = GetEvaluatedGeom()) (lists.AppendFound(*model, picked), ...);
    DescribePicked(picked);
  }
  void DescribePicked(std::vector<gml_GeometricComponent const*> const& picked);
  // The repair itself on the copy of the model; false leaves it unused.
  virtual bool Repair(gml_GeometricModel& model) = 0;
  // Called once the repaired model is installed.
  virtual void Installed() {}
  // The diagnostic printed when the part has no model (null for none).
  virtual char const* NoModelText() const { return nullptr; }
  // Refacets the repaired model when its faces + vertices - edges is not 2.
  static void RefacetUnlessSimple(gml_GeometricModel& model);

  bool ok_ = true;
};

#define PRTF_REPAIR_CLASS_MEMBERS(C, N)                                      \
public:                                                                      \
  static unsigned TypeId() { return prtF_TypeId(N); }                        \
  unsigned DynTypeId() const override { return TypeId(); }                   \
  explicit C(cls_ReadVisitor const& r);                                      \
  C(C const&) = default;                                                     \
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<C>(*this); }                \
  void DBWrite(cls_WriteVisitor const& w) const override;                    \
                                                                             \
protected:                                                                   \
  bool Repair(gml_GeometricModel& model) override;                           \
                                                                             \
private:                                                                     \
  cls_Uid recordUid_;

// Flag-only features.
class prtF_ConvertToAnalytical : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_ConvertToAnalytical, 48)
public:
  explicit prtF_ConvertToAnalytical(ftr_FeatureList* list);
};
class prtF_ConvertToPrecise : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_ConvertToPrecise, 47)
public:
  explicit prtF_ConvertToPrecise(ftr_FeatureList* list);
};
class prtF_RepairFaceNormals : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_RepairFaceNormals, 40)
public:
  explicit prtF_RepairFaceNormals(ftr_FeatureList* list);
};

// Features with the flag and one list of entities.
#define PRTF_LIST_REPAIR_CLASS(C, N, D)                          \
  class C : public prtF_RepairFeature {                          \
    PRTF_REPAIR_CLASS_MEMBERS(C, N)                              \
  public:                                                        \
    C(ftr_FeatureList* list, prtF_Descriptors<D> entities);      \
    prtF_DescriptorList<D> const& Entities() const { return entities_; } \
                                                                 \
  private:                                                       \
    prtF_DescriptorList<D> entities_;                            \
  };
PRTF_LIST_REPAIR_CLASS(prtF_DeleteCells, 22, geu_CellDescriptor)
PRTF_LIST_REPAIR_CLASS(prtF_DeleteEdges, 20, geu_EdgeDescriptor)
PRTF_LIST_REPAIR_CLASS(prtF_RemoveSmallEdges, 43, geu_EdgeDescriptor)
PRTF_LIST_REPAIR_CLASS(prtF_RepairInvalidEdges, 41, geu_EdgeDescriptor)
PRTF_LIST_REPAIR_CLASS(prtF_DeleteVertices, 21, geu_VtxDescriptor)
PRTF_LIST_REPAIR_CLASS(prtF_RemoveSmallFaces, 42, geu_FaceDescriptor)
#undef PRTF_LIST_REPAIR_CLASS

// Removes wire edges, which belong to the features listed as its parents:
// suppressing or resuming it, or taking it out of its list, marks those
// out of date; in the assembly the parents are its owners.
class prtF_DeleteWireEdges : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_DeleteWireEdges, 50)
public:
  prtF_DeleteWireEdges(ftr_FeatureList* list, prtF_Descriptors<geu_EdgeDescriptor> entities);
  prtF_DescriptorList<geu_EdgeDescriptor> const& Entities() const { return entities_; }
  void Suppress() override;
  void Resume() override;
  void PreDelete() override;
  void AddToGraph(dep_Graph& graph) const override;
  bool AllowOnInvalidGeometry() const override;

private:
  bool InAssembly() const;
  void MarkParentsOutOfDate() const;
  prtF_DescriptorList<geu_EdgeDescriptor> entities_;
};

class prtF_AddFaces : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_AddFaces, 23)
public:
  prtF_AddFaces(ftr_FeatureList* list, prtF_Descriptors<geu_EdgeDescriptor> edges, bool tryAnalytical,
                int iterations);
  prtF_DescriptorList<geu_EdgeDescriptor> const& Edges() const { return edges_; }
  bool SortEdges() const { return sortEdges_; }
  bool Mba() const { return mba_; }
  int Iterations() const { return iterations_; }

private:
  prtF_DescriptorList<geu_EdgeDescriptor> edges_;
  bool sortEdges_ = true;
  bool mba_ = false;
  int iterations_ = 0;
};

class prtF_DeleteFaces : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_DeleteFaces, 17)
public:
  prtF_DeleteFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces, bool deleteCells);
  prtF_DescriptorList<geu_FaceDescriptor> const& Faces() const { return faces_; }
  bool DeleteCells() const { return deleteCells_; }

protected:
  // The kernel operation on the found faces; `stitched` tells whether it
  // had to take further entities out to close the part.
  virtual bool ProcessFaces(gml_GeometricModel& model, std::vector<gml_FaceGI*> const& faces, bool& stitched);

  prtF_DescriptorList<geu_FaceDescriptor> faces_;
  bool deleteCells_ = false;
};

class prtF_AddCells : public prtF_DeleteFaces {
public:
  static unsigned TypeId() { return prtF_TypeId(25); }
  unsigned DynTypeId() const override { return TypeId(); }
  prtF_AddCells(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces, std::vector<int> const& sides);
  // The form with one flag: one side entry when exactly one face is given.
  prtF_AddCells(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces, bool flipped);
  explicit prtF_AddCells(cls_ReadVisitor const& r);
  prtF_AddCells(prtF_AddCells const&) = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_AddCells>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  cow_List<int> const& Sides() const { return sides_; }

protected:
  bool Repair(gml_GeometricModel& model) override;

private:
  cow_List<int> sides_;
  cls_Uid recordUid_;
  cls_Uid sidesUid_;
};

class prtF_DeleteFacesAndStitch : public prtF_DeleteFaces {
public:
  static unsigned TypeId() { return prtF_TypeId(26); }
  unsigned DynTypeId() const override { return TypeId(); }
  prtF_DeleteFacesAndStitch(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces);
  explicit prtF_DeleteFacesAndStitch(cls_ReadVisitor const& r);
  prtF_DeleteFacesAndStitch(prtF_DeleteFacesAndStitch const&) = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_DeleteFacesAndStitch>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool GlobalStitch() const { return globalStitch_; }
  // The warning given after a stitch that took further entities out.
  static char const* StitchWarning();

protected:
  bool Repair(gml_GeometricModel& model) override;
  bool ProcessFaces(gml_GeometricModel& model, std::vector<gml_FaceGI*> const& faces, bool& stitched) override;
  void Installed() override;

private:
  bool globalStitch_ = false;
  bool stitched_ = false;
  cls_Uid recordUid_;
};

class prtF_MergeEdges : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_MergeEdges, 44)
public:
  prtF_MergeEdges(ftr_FeatureList* list, prtF_Descriptors<geu_EdgeDescriptor> edges, bool extendSelection);
  prtF_DescriptorList<geu_EdgeDescriptor> const& Edges() const { return edges_; }
  bool ExtendSelection() const { return extend_; }

private:
  bool extend_ = false;
  prtF_DescriptorList<geu_EdgeDescriptor> edges_;
};

class prtF_RemoveRedundantEntities : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_RemoveRedundantEntities, 46)
public:
  prtF_RemoveRedundantEntities(ftr_FeatureList* list, prtF_Descriptors<geu_EdgeDescriptor> edges,
                               prtF_Descriptors<geu_VtxDescriptor> vertices, bool removeVertices);
  prtF_DescriptorList<geu_EdgeDescriptor> const& Edges() const { return edges_; }
  prtF_DescriptorList<geu_VtxDescriptor> const& Vertices() const { return vertices_; }
  bool RemoveVertices() const { return removeVertices_; }

private:
  bool removeVertices_ = false;
  prtF_DescriptorList<geu_EdgeDescriptor> edges_;
  prtF_DescriptorList<geu_VtxDescriptor> vertices_;
};

class prtF_RemoveSliverFaces : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_RemoveSliverFaces, 45)
public:
  static constexpr int Version = 875;
  // Without points, or split between two points (shared dots).
  prtF_RemoveSliverFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces);
  prtF_RemoveSliverFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces,
                         cow_COW<gsl_Dot> const& dot1, cow_COW<gsl_Dot> const& dot2);
  prtF_DescriptorList<geu_FaceDescriptor> const& Faces() const { return faces_; }
  cow_COW<gsl_Dot> const& Dot1() const { return dot1_; }
  cow_COW<gsl_Dot> const& Dot2() const { return dot2_; }

private:
  prtF_DescriptorList<geu_FaceDescriptor> faces_;
  cow_COW<gsl_Dot> dot1_;
  cow_COW<gsl_Dot> dot2_;
};

class prtF_ReplaceFaces : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_ReplaceFaces, 49)
public:
  prtF_ReplaceFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces, bool stitch,
                    int iterations);
  prtF_DescriptorList<geu_FaceDescriptor> const& Faces() const { return faces_; }
  bool Stitch() const { return stitch_; }
  int Iterations() const { return iterations_; }

private:
  int iterations_ = 0;
  prtF_DescriptorList<geu_FaceDescriptor> faces_;
  bool stitch_ = false;
};

class prtF_Stitch : public prtF_RepairFeature {
  PRTF_REPAIR_CLASS_MEMBERS(prtF_Stitch, 27)
public:
  prtF_Stitch(ftr_FeatureList* list, double gap);
  double Gap() const { return gap_; }
  // How the last regeneration stitched: kind 3 for a feature whose version
  // is above 0, else 0; whether every coedge of the part was free (faces
  // given apart).
  int Kind() const { return kind_; }
  bool AllFree() const { return allFree_; }

private:
  double gap_ = 0.0;
  int kind_ = 0;
  bool allFree_ = false;
};

// Reader of version 800 of prtF_RemoveSliverFaces (without its points).
class prtF_RemoveSliverFaces_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};

// The metadata callbacks, in the order of registration.
void prtF_AddCellsMD(cls_ClassRegistrar&);
void prtF_AddFacesMD(cls_ClassRegistrar&);
void prtF_ConvertToAnalyticalMD(cls_ClassRegistrar&);
void prtF_ConvertToPreciseMD(cls_ClassRegistrar&);
void prtF_DeleteCellsMD(cls_ClassRegistrar&);
void prtF_DeleteEdgesMD(cls_ClassRegistrar&);
void prtF_DeleteWireEdgesMD(cls_ClassRegistrar&);
void prtF_DeleteFacesMD(cls_ClassRegistrar&);
void prtF_DeleteFacesAndStitchMD(cls_ClassRegistrar&);
void prtF_DeleteVerticesMD(cls_ClassRegistrar&);
void prtF_MergeEdgesMD(cls_ClassRegistrar&);
void prtF_RemoveRedundantEntitiesMD(cls_ClassRegistrar&);
void prtF_RemoveSliverFacesMD(cls_ClassRegistrar&);
void prtF_RemoveSmallEdgesMD(cls_ClassRegistrar&);
void prtF_RemoveSmallFacesMD(cls_ClassRegistrar&);
void prtF_RepairFaceNormalsMD(cls_ClassRegistrar&);
void prtF_RepairInvalidEdgesMD(cls_ClassRegistrar&);
void prtF_ReplaceFacesMD(cls_ClassRegistrar&);
void prtF_StitchMD(cls_ClassRegistrar&);
