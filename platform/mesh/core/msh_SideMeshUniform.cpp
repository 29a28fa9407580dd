#include "msh_SideMeshUniform.h"

#include <cstdint>
#include <unordered_map>

namespace {
std::uint64_t EdgeKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

// Corner m of a grid cell: (0, 0), (1, 0), (1, 1), (0, 1).
constexpr int kDx[4] = {0, 1, 1, 0};
constexpr int kDy[4] = {0, 0, 1, 1};

// Where an element sits on the grid: cell (ci, cj), and local node
// (base + dir * m) mod 4 at cell corner m.
struct Placement {
  int ci = -1, cj = -1, base = 0, dir = 1;
  int Local(int m) const { return ((base + dir * m) % 4 + 4) % 4; }
};
}  // namespace

bool msh_SideMeshUniform::SetToGrid(int corner, int along) {
  bme_ElementData const& ed = mesh_->ConstGetElementData();
  int const ne = ed.NumElements(), nn = mesh_->NumNodes();
  int const nr = inRow_, nc = inCol_;
  if (nr < 1 || nc < 1 || ne != nr * nc || nn != (nr + 1) * (nc + 1)) return false;
  if (corner < 0 || corner >= nn || along < 0 || along >= nn) return false;
  std::unordered_map<std::uint64_t, std::pair<int, int>> edges;
  edges.reserve(std::size_t(ne) * 2 + 8);
  for (int e = 0; e < ne; ++e) {
    if (ed.GetClass(e)->NumNodesPerElement() != 4) return false;
    int const* c = ed.Connectivity(e);
    for (int m = 0; m < 4; ++m) {
      auto it = edges.emplace(EdgeKey(c[m], c[(m + 1) % 4]), std::make_pair(e, -1));
      if (!it.second) {
        if (it.first->second.second >= 0) return false;
        it.first->second.second = e;
      }
    }
  }
  auto found = edges.find(EdgeKey(corner, along));
  if (found == edges.end() || found->second.second >= 0) return false;
  std::vector<Placement> place(static_cast<std::size_t>(ne));
  std::vector<int> cellOf(std::size_t(ne), -1);
  std::vector<int> elemMap(std::size_t(ne), -1);
  {
    int e0 = found->second.first;
    int const* c = ed.Connectivity(e0);
    int p = 0;
    while (c[p] != corner) ++p;
    Placement& pl = place[std::size_t(e0)];
    pl.ci = pl.cj = 0;
    pl.base = p;
    pl.dir = c[(p + 1) % 4] == along ? 1 : -1;
    elemMap[std::size_t(e0)] = 0;
  }
  std::vector<int> queue = {found->second.first};
  // Across cell edge s (corners s and s + 1): the neighbour's cell offset
  // and the corners the two shared nodes take there.
  static constexpr int kOff[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  static constexpr int kAcross[4][2] = {{3, 2}, {0, 3}, {1, 0}, {2, 1}};
  for (std::size_t q = 0; q < queue.size(); ++q) {
    int e = queue[q];
    Placement const pl = place[std::size_t(e)];
    int const* c = ed.Connectivity(e);
    for (int s = 0; s < 4; ++s) {
      int a = c[pl.Local(s)], b = c[pl.Local(s + 1)];
      auto const& pair = edges[EdgeKey(a, b)];
      int other = pair.first == e ? pair.second : pair.first;
      if (other < 0) continue;
      int ci = pl.ci + kOff[s][0], cj = pl.cj + kOff[s][1];
      if (ci < 0 || cj < 0 || ci >= nr || cj >= nc) return false;
      int const* oc = ed.Connectivity(other);
      int la = 0, lb = 0;
      while (la < 4 && oc[la] != a) ++la;
      while (lb < 4 && oc[lb] != b) ++lb;
      if (la == 4 || lb == 4) return false;
      int ma = kAcross[s][0], mb = kAcross[s][1];
      int dir = ((lb - la + 4) % 4 == 1) == ((mb - ma + 4) % 4 == 1) ? 1 : -1;
      Placement np;
      np.ci = ci;
      np.cj = cj;
      np.dir = dir;
      np.base = ((la - dir * ma) % 4 + 4) % 4;
      Placement& op = place[std::size_t(other)];
      if (elemMap[std::size_t(other)] >= 0) {
        if (op.ci != ci || op.cj != cj || op.Local(0) != np.Local(0) || op.Local(1) != np.Local(1)) return false;
        continue;
      }
      op = np;
      elemMap[std::size_t(other)] = ci + nr * cj;
      queue.push_back(other);
    }
  }
  if (int(queue.size()) != ne) return false;
  std::vector<char> cellUsed(std::size_t(ne), 0);
  std::vector<int> nodeMap(std::size_t(nn), -1);
  std::vector<char> nodeUsed(std::size_t(nn), 0);
  for (int e = 0; e < ne; ++e) {
    int cell = elemMap[std::size_t(e)];
    if (cellUsed[std::size_t(cell)]) return false;
    cellUsed[std::size_t(cell)] = 1;
    Placement const& pl = place[std::size_t(e)];
    int const* c = ed.Connectivity(e);
    for (int m = 0; m < 4; ++m) {
      int g = pl.ci + kDx[m] + (nr + 1) * (pl.cj + kDy[m]);
      int& slot = nodeMap[std::size_t(c[pl.Local(m)])];
      if (slot < 0) {
        if (nodeUsed[std::size_t(g)]) return false;
        nodeUsed[std::size_t(g)] = 1;
        slot = g;
      } else if (slot != g)
        return false;
    }
  }
  for (int g : nodeMap)
    if (g < 0) return false;
  mesh_->RenumberDiscreteNodes(nodeMap);
  mesh_->RenumberDiscreteElements(elemMap);
  return true;
}

std::vector<double> msh_SideMeshUniform::RowNodePositions(int j) const {
  std::vector<double> out;
  out.reserve(std::size_t(inRow_ + 1) * 3);
  for (int i = 0; i <= inRow_; ++i) out.insert(out.end(), NodeAt(i, j), NodeAt(i, j) + 3);
  return out;
}

std::vector<double> msh_SideMeshUniform::ColumnNodePositions(int i) const {
  std::vector<double> out;
  out.reserve(std::size_t(inCol_ + 1) * 3);
  for (int j = 0; j <= inCol_; ++j) out.insert(out.end(), NodeAt(i, j), NodeAt(i, j) + 3);
  return out;
}
