#pragma once
// The evaluated results of a feature list, per feature id and kind name:
// the geometry, datums and mesh that regeneration produced. Data are held in
// shared, immutable handles (replaced, never changed in place), so copies of
// a list share them. A datum is found by its own kind name and by the name of
// any base class (each class answers IsKind for its names). The data of each
// id sit in a persistent tree, so copying the results (a feature list's
// copy, or the snapshot a regeneration keeps to undo a failed feature) costs
// nothing and a change costs what it touches. Each id may also carry a
// placement (an instance's transform), the identity when none was set.
#include <array>
#include <memory>
#include <vector>

#include "cow_Btree.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"

class gsl_Matrix;

// Base of every evaluated datum (geometry, datums, meshes, transforms).
class ftr_EvaluatedData : public mem_AllocationOperators {
public:
  virtual ~ftr_EvaluatedData() = default;
  // The most derived kind name ("brp_EvaluatedGeom", "mes_EvaluatedData", ...).
  virtual char const* KindName() const = 0;
  // True for the kind name of this class and of each of its bases.
  virtual bool IsKind(char const* name) const;
  // A bounding box of what the datum holds (false when it has none).
  virtual bool BBox(double lo[3], double hi[3]) const;
};

// The mesh of a feature id; the mesh area derives its evaluated mesh from it.
class ftr_MeshData : public ftr_EvaluatedData {
public:
  char const* KindName() const override { return "ftr_MeshData"; }
  bool IsKind(char const* name) const override;
};

using ftr_DataHandle = std::shared_ptr<ftr_EvaluatedData const>;

// A rigid placement: a 4x4 matrix by rows acting on column vectors.
using ftr_Transform = std::array<double, 16>;
ftr_Transform ftr_IdentityTransform();
// The placement as a matrix, and back.
gsl_Matrix ftr_ToMatrix(ftr_Transform const& t);
ftr_Transform ftr_FromMatrix(gsl_Matrix const& m);

class ftr_EvaluatedRep {
public:
  // The datum of `id` that is of `kind` (or derives from it), or null.
  ftr_EvaluatedData const* GetGeom(int id, char const* kind) const;
  ftr_DataHandle GetHandle(int id, char const* kind) const;
  // The same for a caller about to change the datum in place: the data of
  // `id` are first made this representation's own, so that a datum that
  // copies of it still hold has more than the two holders (the
  // representation and the handle returned) and is copied before a change.
  ftr_DataHandle GetHandleForChange(int id, char const* kind);
  template <class T>
  T const* Get(int id, char const* kind) const {
    return dynamic_cast<T const*>(GetGeom(id, kind));
  }
  // Adds or replaces the datum of the data's kind for `id`.
  void Set(int id, ftr_DataHandle data);
  // Removes the data of `id` of that kind; true when there was some.
  bool Remove(int id, char const* kind);
  // Removes the data and the placement of `id`.
  void RemoveAll(int id);
  void Clear() {
    data_.Clear();
    transforms_.Clear();
  }
  bool Has(int id) const { return data_.Contains(id); }
  // True when both are the same representation (one a copy of the other,
  // neither changed since); false says nothing about their contents.
  bool SameAs(ftr_EvaluatedRep const& o) const {
    return context_ == o.context_ && data_.SharesWith(o.data_) && transforms_.SharesWith(o.transforms_);
  }
  std::vector<int> Ids() const;
  // Every datum, by id.
  std::vector<ftr_DataHandle> All() const;
  int Count() const;

  // The placement of `id` (the identity when none was set).
  ftr_Transform GetTransform(int id) const;
  void SetTransform(int id, ftr_Transform const& transform);
  bool HasTransform(int id) const { return transforms_.Contains(id); }

  // The feature on whose behalf the results are being changed (0: none).
  void SetContext(int id) { context_ = id; }
  int Context() const { return context_; }

private:
  int context_ = 0;
  cow_Btree<int, std::vector<ftr_DataHandle>> data_;
  cow_Btree<int, ftr_Transform> transforms_;
};
