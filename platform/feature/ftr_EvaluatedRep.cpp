#include "ftr_EvaluatedRep.h"

#include <cstring>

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

ftr_DataHandle ftr_EvaluatedRep::GetHandle(int id, char const* kind) const {
  auto it = data_.find(id);
  if (it == data_.end()) return nullptr;
  for (ftr_DataHandle const& d : it->second)
    if (d->IsKind(kind)) return d;
  return nullptr;
}

void ftr_EvaluatedRep::Set(int id, ftr_DataHandle data) {
  if (!data) return;
  std::vector<ftr_DataHandle>& v = data_[id];
  for (ftr_DataHandle& d : v)
    if (std::strcmp(d->KindName(), data->KindName()) == 0) {
      d = std::move(data);
      return;
    }
  v.push_back(std::move(data));
}

bool ftr_EvaluatedRep::Remove(int id, char const* kind) {
  auto it = data_.find(id);
  if (it == data_.end()) return false;
  bool removed = false;
  std::vector<ftr_DataHandle>& v = it->second;
  for (std::size_t i = v.size(); i-- > 0;)
    if (v[i]->IsKind(kind)) {
      v.erase(v.begin() + long(i));
      removed = true;
    }
  if (v.empty()) data_.erase(it);
  return removed;
}

void ftr_EvaluatedRep::RemoveAll(int id) { data_.erase(id); }

std::vector<int> ftr_EvaluatedRep::Ids() const {
  std::vector<int> ids;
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
