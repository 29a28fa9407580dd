#include "bme_StructuredBlock.h"

#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "nex_Exception.h"

bme_StructuredBlock::bme_StructuredBlock(int nx, int ny, int nz) : nx_(nx), ny_(ny), nz_(nz) {
  if (nx < 1 || ny < 1 || nz < 0) NEX_THROW(nex_TextException(atr_String("bme_StructuredBlock: a block needs at least one cell")));
}

bme_StructuredBlock& bme_StructuredBlock::Origin(double x, double y, double z) {
  origin_[0] = x;
  origin_[1] = y;
  origin_[2] = z;
  return *this;
}

bme_StructuredBlock& bme_StructuredBlock::Spacing(double dx, double dy, double dz) {
  spacing_[0] = dx;
  spacing_[1] = dy;
  spacing_[2] = dz;
  return *this;
}

int bme_StructuredBlock::NumNodes() const { return (nx_ + 1) * (ny_ + 1) * (nz_ + 1); }

void bme_StructuredBlock::BuildNodes(bme_NodeData& nodes, bool planar) const {
  int nz = planar ? 0 : nz_;
  nodes.Reserve((nx_ + 1) * (ny_ + 1) * (nz + 1));
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny_; ++j)
      for (int i = 0; i <= nx_; ++i)
        nodes.Append(origin_[0] + i * spacing_[0], origin_[1] + j * spacing_[1], origin_[2] + k * spacing_[2]);
}

void bme_StructuredBlock::BuildHex(char const* typeName, std::unique_ptr<bme_NodeData>& nodes,
                                   std::unique_ptr<bme_ElementData>& elements) const {
  if (nz_ < 1) NEX_THROW(nex_TextException(atr_String("bme_StructuredBlock: a block needs at least one cell")));
  auto nd = std::make_unique<bme_NodeData>();
  BuildNodes(*nd, false);
  std::vector<int> rows;
  rows.reserve(std::size_t(nx_) * std::size_t(ny_) * std::size_t(nz_) * 8);
  for (int k = 0; k < nz_; ++k)
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i) {
        int const c[8] = {NodeNumber(i, j, k),         NodeNumber(i + 1, j, k),         NodeNumber(i + 1, j + 1, k),
                          NodeNumber(i, j + 1, k),     NodeNumber(i, j, k + 1),         NodeNumber(i + 1, j, k + 1),
                          NodeNumber(i + 1, j + 1, k + 1), NodeNumber(i, j + 1, k + 1)};
        rows.insert(rows.end(), c, c + 8);
      }
  int count = nx_ * ny_ * nz_;
  auto ed = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, typeName, std::move(rows)));
  nodes = std::move(nd);
  elements = std::move(ed);
}

void bme_StructuredBlock::BuildTet(char const* typeName, std::unique_ptr<bme_NodeData>& nodes,
                                   std::unique_ptr<bme_ElementData>& elements) const {
  if (nz_ < 1) NEX_THROW(nex_TextException(atr_String("bme_StructuredBlock: a block needs at least one cell")));
  auto nd = std::make_unique<bme_NodeData>();
  BuildNodes(*nd, false);
  // Six tetrahedra around the cell diagonal from corner 0 to corner 6, all
  // of positive volume.
  static int const tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  std::vector<int> rows;
  for (int k = 0; k < nz_; ++k)
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i) {
        int const c[8] = {NodeNumber(i, j, k),         NodeNumber(i + 1, j, k),         NodeNumber(i + 1, j + 1, k),
                          NodeNumber(i, j + 1, k),     NodeNumber(i, j, k + 1),         NodeNumber(i + 1, j, k + 1),
                          NodeNumber(i + 1, j + 1, k + 1), NodeNumber(i, j + 1, k + 1)};
        for (auto const& t : tets)
          for (int v : t) rows.push_back(c[v]);
      }
  int count = nx_ * ny_ * nz_ * 6;
  auto ed = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, typeName, std::move(rows)));
  nodes = std::move(nd);
  elements = std::move(ed);
}

void bme_StructuredBlock::BuildQuad(char const* typeName, std::unique_ptr<bme_NodeData>& nodes,
                                    std::unique_ptr<bme_ElementData>& elements) const {
  auto nd = std::make_unique<bme_NodeData>();
  BuildNodes(*nd, true);
  std::vector<int> rows;
  rows.reserve(std::size_t(nx_) * std::size_t(ny_) * 4);
  for (int j = 0; j < ny_; ++j)
    for (int i = 0; i < nx_; ++i) {
      int const c[4] = {NodeNumber(i, j, 0), NodeNumber(i + 1, j, 0), NodeNumber(i + 1, j + 1, 0), NodeNumber(i, j + 1, 0)};
      rows.insert(rows.end(), c, c + 4);
    }
  auto ed = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(nx_ * ny_, typeName, std::move(rows)));
  nodes = std::move(nd);
  elements = std::move(ed);
}
