#include "ftr_EvaluatedRep.h"

#include <cstring>

#include "gsl_Geometry.h"

bool ftr_EvaluatedData::IsKind(char const* name) const {
  return name && (std::strcmp(name, KindName()) == 0 || std::strcmp(name, "ftr_EvaluatedData") == 0);
}

bool ftr_EvaluatedData::BBox(double*, double*) const { return false; }

bool ftr_MeshData::IsKind(char const* name) const {
  return name && (std::strcmp(name, "ftr_MeshData") == 0 || ftr_EvaluatedData::IsKind(name));
}

ftr_EvaluatedData const* ftr_EvaluatedRep::GetGeom(int id, char const* kind) const {
  return GetHandle(id, kind).get();
}

ftr_Transform ftr_IdentityTransform() {
  ftr_Transform m{};
  for (int i = 0; i < 4; ++i) m[std::size_t(i * 5)] = 1.0;
  return m;
}

gsl_Matrix ftr_ToMatrix(ftr_Transform const& t) {
  gsl_Matrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = t[std::size_t(r * 4 + c)];
  return m;
}

ftr_Transform ftr_FromMatrix(gsl_Matrix const& m) {
  ftr_Transform t{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[std::size_t(r * 4 + c)] = m(r, c);
  return t;
}

ftr_DataHandle ftr_EvaluatedRep::GetHandle(int id, char const* kind) const {
  std::vector<ftr_DataHandle> const* v = data_.Find(id);
  if (!v) return nullptr;
  for (ftr_DataHandle const& d : *v)
    if (d->IsKind(kind)) return d;
  return nullptr;
}

ftr_DataHandle ftr_EvaluatedRep::GetHandleForChange(int id, char const* kind) {
  if (!data_.Contains(id)) return nullptr;
  for (ftr_DataHandle const& d : data_.Get(id))
    if (d->IsKind(kind)) return d;
  return nullptr;
}

void ftr_EvaluatedRep::Set(int id, ftr_DataHandle data) {
  if (!data) return;
  std::vector<ftr_DataHandle>& v = data_.Get(id);
  for (ftr_DataHandle& d : v)
    if (std::strcmp(d->KindName(), data->KindName()) == 0) {
      d = std::move(data);
      return;
    }
  v.push_back(std::move(data));
}

bool ftr_EvaluatedRep::Remove(int id, char const* kind) {
  std::vector<ftr_DataHandle> const* found = data_.Find(id);
  if (!found) return false;
  bool any = false;
  for (ftr_DataHandle const& d : *found) any = any || d->IsKind(kind);
  if (!any) return false;
  std::vector<ftr_DataHandle>& v = data_.Get(id);
  for (std::size_t i = v.size(); i-- > 0;)
    if (v[i]->IsKind(kind)) v.erase(v.begin() + long(i));
  if (v.empty()) data_.Remove(id);
  return true;
}

void ftr_EvaluatedRep::RemoveAll(int id) {
  data_.Remove(id);
  transforms_.Remove(id);
}

std::vector<int> ftr_EvaluatedRep::Ids() const {
  std::vector<int> ids;
  ids.reserve(std::size_t(data_.Count()));
  for (auto const& d : data_) ids.push_back(d.first);
  return ids;
}

int ftr_EvaluatedRep::Count() const {
  int n = 0;
  for (auto const& d : data_) n += int(d.second.size());
  return n;
}

std::vector<ftr_DataHandle> ftr_EvaluatedRep::All() const {
  std::vector<ftr_DataHandle> all;
  for (auto const& d : data_) all.insert(all.end(), d.second.begin(), d.second.end());
  return all;
}

ftr_Transform ftr_EvaluatedRep::GetTransform(int id) const {
  ftr_Transform const* t = transforms_.Find(id);
  return t ? *t : ftr_IdentityTransform();
}

void ftr_EvaluatedRep::SetTransform(int id, ftr_Transform const& transform) { transforms_.Set(id, transform); }
