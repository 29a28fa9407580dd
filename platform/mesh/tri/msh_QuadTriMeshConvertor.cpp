#include "msh_QuadTriMeshConvertor.h"

#include <cstdlib>
#include <vector>

namespace {
double SquaredDistance(bme_NodeData const& nd, int a, int b) {
  double const *p = nd.Coords(a), *q = nd.Coords(b);
  return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}
}  // namespace

void msh_QuadTriMeshConvertor::SplitQuads(msh_Mesh2D& mesh, bool shorter) const {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<int> rows;
  std::vector<int> firstNew(std::size_t(ed.NumElements()));
  std::vector<bool> wasQuad(std::size_t(ed.NumElements()));
  std::vector<bool> second(std::size_t(ed.NumElements()));
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    firstNew[std::size_t(e)] = int(rows.size() / 3);
    if (ed.GetClass(e)->NumNodesPerElement() == 4) {
      wasQuad[std::size_t(e)] = true;
      if (shorter && SquaredDistance(nd, c[1], c[3]) < SquaredDistance(nd, c[0], c[2])) {
        second[std::size_t(e)] = true;
        rows.insert(rows.end(), {c[0], c[1], c[3], c[1], c[2], c[3]});
      } else {
        rows.insert(rows.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
      }
    } else
      rows.insert(rows.end(), {c[0], c[1], c[2]});
  }
  int count = int(rows.size() / 3);
  bme_ElementData tri(bme_ElementClass::ConstructObject(count, "S3", std::move(rows)));
  // Quad edge l goes to: 1 -> (A, 1), 2 -> (A, 2), 3 -> (B, 2), 4 -> (B, 3);
  // cut along the second diagonal: 1 -> (A, 1), 2 -> (B, 1), 3 -> (B, 2),
  // 4 -> (A, 3).
  if (msh_DCoedgeArray* dcel = keepDiscrete_ ? mesh.Dcel() : nullptr)
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge& dc = dcel->Get(i);
      for (std::size_t k = 0; k < dc.Elements().size(); ++k) {
        int e = dc.Elements()[k];
        int code = dc.EdgeCodes()[k], l = std::abs(code), sign = code < 0 ? -1 : 1;
        int ne = firstNew[std::size_t(e)], nl = l;
        if (wasQuad[std::size_t(e)] && second[std::size_t(e)]) {
          if (l == 2 || l == 3) ++ne;
          nl = l == 1 ? 1 : l == 2 ? 1 : l == 3 ? 2 : 3;
        } else if (wasQuad[std::size_t(e)]) {
          if (l >= 3) ++ne;
          nl = l == 1 ? 1 : l == 2 ? 2 : l == 3 ? 2 : 3;
        }
        dc.Elements()[k] = ne;
        dc.EdgeCodes()[k] = (signed char)(sign * nl);
      }
    }
  if (msh_DFaceArray* dfl = keepDiscrete_ ? mesh.Dfl() : nullptr)
    for (int i = 0; i < dfl->NumDEntities(); ++i) {
      msh_DFace& f = dfl->Get(i);
      f.Elements().clear();
      f.FaceCodes().clear();
      for (int e = 0; e < count; ++e) f.Append(e);
    }
  mesh.GetElementData() = tri;
}
