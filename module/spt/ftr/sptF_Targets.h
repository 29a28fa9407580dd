#pragma once
// sptF_Targets: the target entities of a partition feature, each kept as a
// descriptor (by which it is found again when the feature is replayed) and,
// while the feature is being created, as the component that was picked.
// After the feature is read from the database the picked components are
// null entries. Shared by the face, cell and edge partitions.
#include <memory>
#include <vector>

#include "cls_ReadVisitor.h"
#include "cow_COW.h"
#include "cls_WriteVisitor.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_Feature.h"
#include "geu_GeomDescriptor.h"
#include "gml_InstanceGC.h"
#include "mem_OwnedAs.h"

// A point and a line input, shared by copies of a feature.
using sptF_DotHandle = cow_COW<gsl_Dot, cow_Virtual<gsl_Dot>>;
using sptF_LineHandle = cow_COW<gsl_StLine, cow_Virtual<gsl_StLine>>;

// Counts the descriptor searches of every partition (for the benchmarks).
long long sptF_DescriptorLookups();

// The descriptor of a picked component (of a coedge: its edge's).
template <class D, class C>
std::unique_ptr<D> sptF_Describe(C const& component, int owner) {
  return std::make_unique<D>(component, owner);
}
template <>
inline std::unique_ptr<geu_EdgeDescriptor> sptF_Describe<geu_EdgeDescriptor, gml_CoedgeGI>(gml_CoedgeGI const& coedge,
                                                                                          int owner) {
  return std::make_unique<geu_EdgeDescriptor>(*coedge.Edge(), owner);
}

template <class D, class C>
class sptF_Targets {
public:
  sptF_Targets() = default;
  sptF_Targets(sptF_Targets const& o) : creation_(o.creation_), hasCreation_(o.hasCreation_), listUid_(), listUid2_() {
    descriptors_.reserve(o.descriptors_.size());
    for (auto const& d : o.descriptors_) descriptors_.emplace_back(mem_CopyOf(*d));
  }
  sptF_Targets& operator=(sptF_Targets const&) = delete;

  // One target: its descriptor from the picked component of `owner`.
  void Add(C* component, int owner) {
    descriptors_.emplace_back(sptF_Describe<D, C>(*component, owner));
    creation_.push_back(component);
    hasCreation_ = true;
  }
  void Add(std::unique_ptr<D> descriptor, C* component) {
    descriptors_.push_back(std::move(descriptor));
    creation_.push_back(component);
  }
  unsigned Count() const { return unsigned(descriptors_.size()); }
  D const& Descriptor(int i) const { return *descriptors_[std::size_t(i)]; }
  std::vector<std::unique_ptr<D>> const& Descriptors() const { return descriptors_; }
  bool HasCreation() const { return hasCreation_; }
  C* Creation(int i) const { return creation_[std::size_t(i)]; }

  // The targets as the feature finds them now: in replay mode from the
  // descriptors in the evaluated geometry of their instances (null where
  // one is not found; false when none is), otherwise the picked components
  // (false when there are none).
  bool Find(ftr_Feature const& feature, std::vector<C*>& out) const {
    out.assign(descriptors_.size(), nullptr);
    if (feature.GetMode() != ftr_REPLAY_MODE) {
      if (!hasCreation_) return false;
      out = creation_;
      return true;
    }
    if (descriptors_.empty()) return false;
    ftr_EvaluatedRep const* rep = feature.ConstEvaluatedRep();
    bool any = false;
    for (std::size_t i = 0; i < descriptors_.size(); ++i) {
      gml_GeometricModel const* model = rep ? brp_ConstGetGM(*rep, descriptors_[i]->Owner()) : nullptr;
      if (!model) continue;
      out[i] = Lookup(*descriptors_[i], model);
      any = any || out[i];
    }
    return any;
  }

  void Write(cls_WriteVisitor const& w, cls_FieldHandle const& count, cls_FieldHandle const& list) const;
  // Reads the count and the list. The list decides: a count above the
  // stored descriptors, or a missing descriptor, is a damaged record, and
  // false is returned with the descriptors that were there.
  bool Read(cls_ReadVisitor const& r, cls_FieldHandle const& count, cls_FieldHandle const& list);

private:
  static C* Lookup(D const& d, gml_GeometricModel const* model);
  std::vector<std::unique_ptr<D>> descriptors_;
  std::vector<C*> creation_;
  bool hasCreation_ = false;
  cls_Uid listUid_;
  cls_Uid listUid2_;
};
