#pragma once
// edtK_OffsetFaceSelection: the check of the element faces picked as the
// base of an offset mesh. Validate refuses, with the message key that says
// why, picks that are not element faces (72), solids with shells (73),
// gasket elements (74), nine-node quadrilaterals (75; the element catalogue
// has none), faces that branch, three or more at one edge (76), shells
// whose normals disagree (77) and coincident shell layers (78). It keeps
// the elements the procedure highlights (branching, fused layers,
// inconsistent normals), the sharp edges (both ends offset by more than
// four times the thickness, gme_NormalOffsetEvaluator), whether the faces
// are of solids, and whether they are all the first faces of hexahedra or
// wedges (the bottom faces of a stack).
//
// Edges are named element * 32 + face * 4 + edge, the edge within the
// face's corners. The picks are read once; the faces' corner edges and the
// shells' two lowest corners are grouped once, by a counting pass over
// their lower nodes, for the fused-layer, branching and normals tests:
// linear in the faces and nodes. The faces are taken, grouped with the
// offset normals summed in the same walks, and the groups read, on
// threads; every result is that of one thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "edtK_LabelMap.h"
#include "gme_NormalOffsetEvaluator.h"
#include "mem_LargeArray.h"

class ftr_FeatureList;
class gdy_CompositeHitSet;
class gme_Mesh;

class edtK_OffsetFaceSelection {
public:
  // Nothing is owned but the lists BuildLists makes.
  edtK_OffsetFaceSelection(gme_Mesh const* mesh, gdy_CompositeHitSet const* hits, ftr_FeatureList const* list);
  ~edtK_OffsetFaceSelection();
  edtK_OffsetFaceSelection(edtK_OffsetFaceSelection const&) = delete;
  edtK_OffsetFaceSelection& operator=(edtK_OffsetFaceSelection const&) = delete;

  // True when the faces can be offset; else the error of the first check
  // that failed.
  bool Validate(edtK_LabelEnm& error);
  // The face and element lists; false (error 72) when a pick is not an
  // element face of the mesh.
  bool BuildLists();
  // Forgets the lists.
  void Release();

  int NumFaces() const;
  bool IsSolid() const { return solid_; }
  bool BottomFaces() const { return bottomFaces_; }
  bool SharpEdgesFound() const { return sharpEdgesFound_; }
  bool IsValid() const { return valid_; }
  bme_FEMFaceList const* Faces() const { return faces_.get(); }
  std::vector<int> const& Elements() const { return elements_; }
  std::vector<int> const& BranchingElements() const { return branching_; }
  std::vector<int> const& FusedLayerElements() const { return fused_; }
  std::vector<int> const& InconsistentNormalElements() const { return inconsistent_; }
  std::vector<uint32_t> const& SharpEdges() const { return sharpEdges_; }

private:
  bool Fail(edtK_LabelEnm error);
  bool CheckElements();
  // Fused layers (78), branching (76), then shell normals (77); the walks
  // over the faces that group their edges also sum the offset normals.
  bool CheckEdges(gme_NormalOffsetEvaluator& normals);
  void FindSharpEdges(gme_NormalOffsetEvaluator const& normals);
  // The faces with a corner in each range of 2^shift nodes, in order: range
  // r's are listed[first[r], first[r + 1]); one range: all the faces, and
  // `listed` empty.
  void ListFacesByRange(int shift, int ranges, int threads, std::vector<uint32_t>& first,
                        std::vector<uint32_t>& listed) const;
  void CheckBottomFaces();

  gme_Mesh const* mesh_;
  gdy_CompositeHitSet const* hits_;
  ftr_FeatureList const* list_;
  std::unique_ptr<bme_FEMFaceList> faces_;
  std::vector<uint32_t> faceWords_;  // element * 8 + face, increasing
  mem_LargeArray<gme_OffsetFace> taken_;  // the faces' corners and normals, in that order
  std::vector<int> elements_;        // increasing
  std::vector<int> branching_, fused_, inconsistent_;
  std::vector<uint32_t> sharpEdges_;
  bool solid_ = true;
  bool sharpEdgesFound_ = false;
  bool bottomFaces_ = false;
  bool valid_ = true;
  edtK_LabelEnm error_ = edtK_OffsetInvalidSelectionMsg;
};
