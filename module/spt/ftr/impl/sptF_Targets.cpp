#include "sptF_Targets.h"

#include "prtF_Persist.h"

namespace {
long long lookups = 0;

template <class C>
C* Counted(C* found) {
  ++lookups;
  return found;
}
}  // namespace

long long sptF_DescriptorLookups() { return lookups; }

template <>
gml_FaceGI* sptF_Targets<geu_FaceDescriptor, gml_FaceGI>::Lookup(geu_FaceDescriptor const& d,
                                                                 gml_GeometricModel const* model) {
  return Counted(d.FindFaceUnique(model));
}

template <>
gml_CellGI* sptF_Targets<geu_CellDescriptor, gml_CellGI>::Lookup(geu_CellDescriptor const& d,
                                                                 gml_GeometricModel const* model) {
  return Counted(d.FindCellUnique(model));
}

template <>
gml_CoedgeGI* sptF_Targets<geu_EdgeDescriptor, gml_CoedgeGI>::Lookup(geu_EdgeDescriptor const& d,
                                                                     gml_GeometricModel const* model) {
  return model->EdgeToCoedge(Counted(d.FindEdgeUnique(model)));
}

template <class D, class C>
void sptF_Targets<D, C>::Write(cls_WriteVisitor const& w, cls_FieldHandle const& count,
                               cls_FieldHandle const& list) const {
  w.WriteUInt(count, Count());
  prtF_WriteDescriptors<D>(w, list, listUid_, descriptors_);
}

template <class D, class C>
bool sptF_Targets<D, C>::Read(cls_ReadVisitor const& r, cls_FieldHandle const& count, cls_FieldHandle const& list) {
  unsigned stored = r.ReadUInt(count);
  std::vector<std::unique_ptr<D>> read = prtF_ReadDescriptors<D>(r, list, listUid_);
  bool intact = stored == read.size();
  descriptors_.clear();
  for (std::size_t i = 0; i < read.size() && i < stored; ++i) {
    if (!read[i]) {
      intact = false;
      continue;
    }
    descriptors_.push_back(std::move(read[i]));
  }
  creation_.assign(descriptors_.size(), nullptr);
  hasCreation_ = !descriptors_.empty();
  return intact;
}

template class sptF_Targets<geu_FaceDescriptor, gml_FaceGI>;
template class sptF_Targets<geu_CellDescriptor, gml_CellGI>;
template class sptF_Targets<geu_EdgeDescriptor, gml_CoedgeGI>;
