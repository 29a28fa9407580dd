#include "msh_ReinforcementLookup.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace {
void Finish(std::vector<int>& elements) {
  std::sort(elements.begin(), elements.end());
  elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
}
}  // namespace

std::size_t msh_ReinforcementLookup::NodesHash::operator()(Nodes const& nodes) const {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  for (int v : nodes.n) {
    h ^= std::uint64_t(std::uint32_t(v)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
  }
  return std::size_t(h ^ (h >> 33));
}

bool msh_ReinforcementLookup::KeyOf(int const* conn, int count, Nodes& key) {
  if (count <= 0 || count > int(key.n.size())) return false;
  key.n.fill(-1);
  std::copy(conn, conn + count, key.n.begin());
  std::sort(key.n.begin(), key.n.begin() + count);
  return true;
}

msh_ReinforcementLookup::msh_ReinforcementLookup(msh_Mesh const& mesh) : mesh_(mesh) {
  gme_ReinforcementData const* data = mesh.GetReinforcements();
  if (!data) return;
  bme_ElementData const& elements = mesh.ConstGetElementData();
  std::size_t total = 0;
  for (int r = 0; r < data->NumReinforcements(); ++r) total += data->Elements(r).size();
  skins_.reserve(total);
  Nodes key;
  for (int r = 0; r < data->NumReinforcements(); ++r)
    for (int e : data->Elements(r)) {
      if (e < 0 || e >= elements.NumElements()) continue;
      shp_Topology const& t = elements.Topology(e);
      int const* conn = elements.Connectivity(e);
      if (t.NumNodes() <= 0) continue;
      if (t.Family() == shp_LineFamily) {
        stringers_[conn[0]].push_back(e);
      } else if (KeyOf(conn, t.NumNodes(), key)) {
        auto it = skins_.emplace(key, int(next_.size()));
        next_.emplace_back(e, it.second ? -1 : it.first->second);
        it.first->second = int(next_.size()) - 1;
      }
    }
}

bool msh_ReinforcementLookup::OfSet(int element, int setId) const {
  return setId == 0 || mesh_.GetReinforcements()->SetOfElement(element) == setId;
}

std::vector<int> msh_ReinforcementLookup::OnFace(gml_FaceGI const* face, int setId) const {
  std::vector<int> out;
  msh_DFace const* dface = skins_.empty() ? nullptr : mesh_.FindDFace(face);
  if (!dface) return out;
  bme_ElementData const& elements = mesh_.ConstGetElementData();
  std::vector<int> const& on = dface->Elements();
  std::vector<unsigned char> const& codes = dface->FaceCodes();
  int nodes[shp_Topology::MaxFaceNodes];
  for (std::size_t k = 0; k < on.size(); ++k) {
    int e = on[k];
    if (e < 0 || e >= elements.NumElements()) continue;
    shp_Topology const& t = elements.Topology(e);
    int const* conn = elements.Connectivity(e);
    int code = k < codes.size() ? codes[k] : 0;
    Nodes key;
    if (code == 0) {
      // A shell element: its skin covers all of it.
      if (!KeyOf(conn, t.NumNodes(), key)) continue;
    } else {
      int f = code - 1;
      if (f >= t.NumFaces()) continue;
      int n = t.NumFaceNodes(f);
      for (int i = 0; i < n; ++i) nodes[i] = conn[t.FaceNodes(f)[i]];
      if (!KeyOf(nodes, n, key)) continue;
    }
    auto it = skins_.find(key);
    if (it == skins_.end()) continue;
    for (int j = it->second; j >= 0; j = next_[std::size_t(j)].second)
      if (OfSet(next_[std::size_t(j)].first, setId)) out.push_back(next_[std::size_t(j)].first);
  }
  Finish(out);
  return out;
}

std::vector<int> msh_ReinforcementLookup::OnCoedge(gml_CoedgeGI const* coedge, int setId) const {
  std::vector<int> out;
  msh_DCoedge const* dcoedge = stringers_.empty() ? nullptr : mesh_.GetDiscreteCoedge(coedge);
  if (!dcoedge) return out;
  std::unordered_set<int> along(dcoedge->Nodes().begin(), dcoedge->Nodes().end());
  bme_ElementData const& elements = mesh_.ConstGetElementData();
  for (int node : along) {
    auto it = stringers_.find(node);
    if (it == stringers_.end()) continue;
    for (int s : it->second) {
      int const* conn = elements.Connectivity(s);
      int n = elements.Topology(s).NumNodes();
      bool all = true;
      for (int i = 1; i < n && all; ++i) all = along.count(conn[i]) > 0;
      if (all && OfSet(s, setId)) out.push_back(s);
    }
  }
  Finish(out);
  return out;
}
