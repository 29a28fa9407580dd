#include "gme_NormalOffsetEvaluator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bme_ElementData.h"
#include "bme_VectorRoom.h"
#include "gme_Mesh.h"
#include "shp_Topology.h"

namespace {
// Newell's normal of the corners, made unit (zero for a degenerate face).
void Newell(bme_NodeData const& nodes, int const* corners, int count, double (&n)[3]) {
  n[0] = n[1] = n[2] = 0.0;
  for (int i = 0; i < count; ++i) {
    double const* a = nodes.Coords(corners[i]);
    double const* b = nodes.Coords(corners[i + 1 < count ? i + 1 : 0]);
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 0)
    for (double& c : n) c /= len;
}

// What the faces of one element class need, read once for a run of its
// elements.
struct ClassFaces {
  explicit ClassFaces(bme_ElementClass const& c) : cls(&c), t(&c.Topology()) {
    surface = t->Dimension() == 2;
    numFaces = t->NumFaces();
    numCorners = t->NumCorners();
    for (int f = 0; f < std::min(numFaces, kMost); ++f) {
      faceCorners[f] = t->NumFaceCorners(f);
      faceNodes[f] = t->FaceNodes(f);
    }
  }
  static constexpr int kMost = 8;
  bme_ElementClass const* cls;
  shp_Topology const* t;
  bool surface = false;
  int numFaces = 0, numCorners = 0;
  int faceCorners[kMost] = {};
  unsigned char const* faceNodes[kMost] = {};
};

int TakeFace(bme_NodeData const& nodes, ClassFaces const& c, int const* conn, unsigned faceIndex,
             gme_OffsetFace& face) {
  face.count = 0;
  bool const surface = c.surface;
  int const f = surface ? 0 : int(faceIndex);
  if ((surface && faceIndex > 1) || f >= c.numFaces) return -1;
  int const count = f < ClassFaces::kMost ? c.faceCorners[f] : c.t->NumFaceCorners(f);
  if (count != 3 && count != 4) return 0;
  face.count = count;
  unsigned char const* local = f < ClassFaces::kMost ? c.faceNodes[f] : c.t->FaceNodes(f);
  for (int k = 0; k < count; ++k) face.corners[k] = conn[local[k]];
  bool flip = surface && faceIndex == 1;
  if (!surface) {
    // The face of a solid faces away from its element.
    double n[3];
    Newell(nodes, face.corners, count, n);
    double m[3] = {0, 0, 0}, e[3] = {0, 0, 0};
    for (int k = 0; k < count; ++k)
      for (int a = 0; a < 3; ++a) m[a] += nodes.Coords(face.corners[k])[a] / count;
    int const corners = c.numCorners;
    for (int k = 0; k < corners; ++k)
      for (int a = 0; a < 3; ++a) e[a] += nodes.Coords(conn[k])[a] / corners;
    flip = n[0] * (m[0] - e[0]) + n[1] * (m[1] - e[1]) + n[2] * (m[2] - e[2]) < 0;
  }
  if (flip) std::reverse(face.corners, face.corners + count);
  Newell(nodes, face.corners, count, face.normal);
  return count;
}
}  // namespace

int gme_TakeOffsetFace(gme_Mesh const& mesh, unsigned element, unsigned faceIndex, gme_OffsetFace& face) {
  face.count = 0;
  if (int(element) >= mesh.NumElements()) return -1;
  bme_ElementData const& data = mesh.ConstGetElementData();
  return TakeFace(mesh.ConstGetNodeData(), ClassFaces(*data.GetClass(int(element))), data.Connectivity(int(element)),
                  faceIndex, face);
}

void gme_TakeOffsetFaces(gme_Mesh const& mesh, uint32_t const* words, std::size_t count, gme_OffsetFace* out) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  uint32_t const elements = uint32_t(std::max(mesh.NumElements(), 0));
  std::optional<ClassFaces> run;
  for (std::size_t i = 0; i < count; ++i) {
    uint32_t const element = words[i] / 8;
    out[i].count = 0;
    if (element >= elements) continue;
    int cls = 0, index = 0;
    data.GetClassAndElemIndex(int(element), cls, index);
    bme_ElementClass const& c = data.Class(cls);
    if (!run || run->cls != &c) run.emplace(c);
    TakeFace(nodes, *run, c.Connectivity(index), words[i] % 8, out[i]);
  }
}

gme_NormalOffsetEvaluator::gme_NormalOffsetEvaluator(bme_FEMFaceList const& faces, bool unitOnly)
    : faces_(faces), unitOnly_(unitOnly) {}

void gme_NormalOffsetEvaluator::InitializeOffsetNormals() {
  slot_.clear();
  normals_.clear();
  ranges_.clear();
  gme_Mesh const* mesh = dynamic_cast<gme_Mesh const*>(faces_.Mesh());
  if (!mesh) return;
  std::vector<gme_OffsetFace> faces;
  faces.reserve(faces_.Count());
  bme_FEMFaceListTrav trav(faces_);
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f)) {
    gme_OffsetFace face;
    if (gme_TakeOffsetFace(*mesh, f.Element(), f.Face(), face) > 0) faces.push_back(face);
  }
  InitializeOffsetNormals(faces, mesh->NumNodes());
}

void gme_NormalOffsetEvaluator::InitializeOffsetNormals(std::vector<gme_OffsetFace> const& faces, int numNodes) {
  std::size_t corners = 0;
  for (gme_OffsetFace const& face : faces) corners += std::size_t(std::max(face.count, 0));
  BeginSums(numNodes, corners, {0, uint32_t(std::max(numNodes, 0))});
  for (gme_OffsetFace const& face : faces) AddFace(face, 0);
  MakeUnit(0);
  for (gme_OffsetFace const& face : faces) AddStretch(face, 0);
  EndStretch(0);
}

void gme_NormalOffsetEvaluator::BeginSums(int numNodes, std::size_t corners, std::vector<uint32_t> bounds) {
  bme_AssignLarge(slot_, std::size_t(std::max(numNodes, 0)), -1);
  // A node's slot is given at its first face: at most a slot a corner in
  // each range.
  ranges_.assign(bounds.size() > 1 ? bounds.size() - 1 : 0, Range());
  std::size_t slots = 0;
  for (std::size_t r = 0; r < ranges_.size(); ++r) {
    Range& range = ranges_[r];
    range.from = bounds[r];
    range.span = bounds[r + 1] - bounds[r];
    range.first = range.next = int(slots);
    slots += std::min(corners, std::size_t(range.span));
  }
  normals_.clear();
  normals_.resize(slots * 4);
}

void gme_NormalOffsetEvaluator::MakeUnit(int range) {
  Range const& r = ranges_[std::size_t(range)];
  // The fourth entry: the lowest n . n_f of the node's faces (from 1), then
  // w from it; kFolded where the normals cancel.
  for (std::size_t s = std::size_t(r.first) * 4; s < std::size_t(r.next) * 4; s += 4) {
    double* n = &normals_[s];
    double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 1e-12) {
      for (int a = 0; a < 3; ++a) n[a] /= len;
      n[3] = 1.0;
    } else {
      n[3] = kFolded;
    }
  }
}

void gme_NormalOffsetEvaluator::EndStretch(int range) {
  Range& r = ranges_[std::size_t(range)];
  double most = 0.0;
  for (std::size_t s = std::size_t(r.first) * 4 + 3; s < std::size_t(r.next) * 4; s += 4) {
    double& w = normals_[s];
    if (!unitOnly_ && w < kFolded) w = w > 1.0 / kFolded ? 1.0 / w : kFolded;
    most = std::max(most, w);
  }
  r.most = most;
}

double gme_NormalOffsetEvaluator::MostStretch() const {
  double most = 0.0;
  for (Range const& r : ranges_) most = std::max(most, r.most);
  return most;
}

bool gme_NormalOffsetEvaluator::GetNodeOffsetNormal(int node, double (&normal)[4]) const {
  if (node < 0 || std::size_t(node) >= slot_.size() || slot_[std::size_t(node)] < 0) return false;
  double const* n = &normals_[std::size_t(slot_[std::size_t(node)]) * 4];
  for (int a = 0; a < 4; ++a) normal[a] = n[a];
  return true;
}
