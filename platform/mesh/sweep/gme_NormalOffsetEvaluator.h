#pragma once
// Offset normals of the nodes of picked element faces, as offset meshes
// take them (gme_SweepMeshOffset): a picked face by its side's corners and
// unit normal, and at each corner node the unit average of the normals of
// the picked faces around it.
//
// GetNodeOffsetNormal gives four components (nx, ny, nz, w): that unit
// normal and w = 1 / min over the node's picked faces of (n . n_f), the
// factor by which an offset along n must be stretched so that it keeps its
// distance from every face's plane. w is 1 on a flat surface, 1.41 at a
// right-angled edge, and grows without bound as the faces at the node
// fold back onto each other (1e30 when a face turns away from n or the
// normals cancel). Offset meshes stretch by at most 4, so w above 4 marks
// a node where an offset cannot keep its thickness.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bme_FEMList.h"
#include "mem_NoFillAllocator.h"

class gme_Mesh;

// A picked face: its side's corners (a solid's face facing away from its
// element; a surface element's face 0 its first side, face 1 the other)
// and unit normal (zero for a degenerate face).
struct gme_OffsetFace {
  int corners[4] = {0, 0, 0, 0};
  int count = 0;
  double normal[3] = {0, 0, 0};
};
// The corner count (3 or 4); 0 for a face of another shape, -1 when the
// element has no such face (`out.count` is 0 for both).
int gme_TakeOffsetFace(gme_Mesh const& mesh, unsigned element, unsigned face, gme_OffsetFace& out);
// The faces coded element * 8 + face (as a face list numbers them) into
// out[0, count), each as gme_TakeOffsetFace takes it; the element's class
// is read once for a run of its elements.
void gme_TakeOffsetFaces(gme_Mesh const& mesh, uint32_t const* words, std::size_t count, gme_OffsetFace* out);

class gme_NormalOffsetEvaluator {
public:
  // `faces` is read by InitializeOffsetNormals; `unitOnly` leaves w at 1.
  gme_NormalOffsetEvaluator(bme_FEMFaceList const& faces, bool unitOnly);
  // One pass over the faces; faces of other shapes are passed over.
  void InitializeOffsetNormals();
  // The same from faces already taken (gme_TakeOffsetFace) of a mesh of
  // `numNodes` nodes; the face list is not read.
  void InitializeOffsetNormals(std::vector<gme_OffsetFace> const& faces, int numNodes);
  // The same in steps, for a caller that walks its faces twice anyway, on
  // threads that each own a range of nodes (`bounds`: range r holds the
  // nodes [bounds[r], bounds[r + 1]); {0, numNodes} for one thread):
  // BeginSums for at most `corners` face corners, then for each range r
  // AddFace(face, r) for every face, MakeUnit(r), AddStretch(face, r) for
  // the same faces in the same order, and EndStretch(r). A range's steps
  // touch its own nodes alone, so the ranges may run at once.
  void BeginSums(int numNodes, std::size_t corners, std::vector<uint32_t> bounds);
  void AddFace(gme_OffsetFace const& face, int range) {
    Range& r = ranges_[std::size_t(range)];
    for (int k = 0; k < face.count; ++k) {
      uint32_t const node = uint32_t(face.corners[k]);
      if (node - r.from >= r.span) continue;
      int& s = slot_[node];
      if (s < 0) {
        // A node's sum starts at its first face.
        s = r.next++;
        std::copy(face.normal, face.normal + 3, &normals_[std::size_t(s) * 4]);
        continue;
      }
      double* n = &normals_[std::size_t(s) * 4];
      for (int a = 0; a < 3; ++a) n[a] += face.normal[a];
    }
  }
  void MakeUnit(int range);
  void AddStretch(gme_OffsetFace const& face, int range) {
    if (unitOnly_) return;
    Range const& r = ranges_[std::size_t(range)];
    for (int k = 0; k < face.count; ++k) {
      uint32_t const node = uint32_t(face.corners[k]);
      if (node - r.from >= r.span) continue;
      double* n = &normals_[std::size_t(slot_[node]) * 4];
      if (n[3] < kFolded) n[3] = std::min(n[3], n[0] * face.normal[0] + n[1] * face.normal[1] + n[2] * face.normal[2]);
    }
  }
  void EndStretch(int range);

  // False for a node of no picked face.
  bool GetNodeOffsetNormal(int node, double (&normal)[4]) const;
  // The largest w of the nodes (0 for none).
  double MostStretch() const;
  // Whether the node's w exceeds `limit` (false for a node of no face).
  bool StretchExceeds(int node, double limit) const {
    int const s = node < 0 || std::size_t(node) >= slot_.size() ? -1 : slot_[std::size_t(node)];
    return s >= 0 && normals_[std::size_t(s) * 4 + 3] > limit;
  }

private:
  static constexpr double kFolded = 1e30;
  bme_FEMFaceList const& faces_;
  bool unitOnly_;
  std::vector<int> slot_;  // node -> index into normals_, -1 none
  mem_NoFillVector<double> normals_;  // four per node, set as its slot is given
  // A range of nodes and its slots [first, next); each on a cache line of
  // its own for the thread that owns it.
  struct alignas(64) Range {
    uint32_t from = 0, span = 0;
    int first = 0, next = 0;
    double most = 0.0;
  };
  std::vector<Range> ranges_;
};
