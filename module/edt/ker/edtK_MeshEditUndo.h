#pragma once
// The undo records of the mesh edits that do not keep a copy of the whole
// mesh: a created node, a created element and moved nodes. Each undoes and,
// called again, redoes its edit on the list's mesh of its key; records are
// undone newest first, so a created node or element is the mesh's last
// (newest) one when its record undoes it.
#include <cstdint>
#include <vector>

#include "cow_List.h"
#include "edtK_Enums.h"
#include "gme_MeshUndo.h"

// "Create node": undo takes the mesh's last node away (with the elements
// that use it, and out of every set); redo puts it back with its label and
// coordinates as the newest node.
class edtK_CreateNodeUndo : public gme_MeshUndoObject {
public:
  explicit edtK_CreateNodeUndo(unsigned int key);
  bool Undo(ftr_FeatureList* list) override;
  std::size_t Size() const override { return 1; }
  // What undo kept for redo: all bits set and 0 while the node exists.
  unsigned int KeptLabel() const { return label_; }
  double const* KeptCoordinates() const { return xyz_; }

private:
  unsigned int label_ = ~0u;
  // Kept in double precision so that redo puts the node back exactly.
  double xyz_[3] = {0.0, 0.0, 0.0};
};

// "Create element": learns the element (label and nodes) from the orphan
// mesh the edit left; undo deletes it, redo creates it again.
class edtK_CreateElementUndo : public gme_MeshUndoObject {
public:
  edtK_CreateElementUndo(unsigned int key, omu_PrimEnum<gme_ElementTypeValues, 1> const& type);
  bool Undo(ftr_FeatureList* list) override;
  std::size_t Size() const override { return 1; }
  void PrePost(gme_Mesh const* result) override;
  unsigned int Label() const { return label_; }
  cow_List<int> const& Nodes() const { return nodes_; }

private:
  unsigned int label_ = ~0u;
  omu_PrimEnum<gme_ElementTypeValues, 1> type_;
  cow_List<int> nodes_;
};

// Node coordinates before a move: undo and redo swap them with the
// current ones. The record reserves its room in the history first (its size
// is the node count, at most the mesh's element count); refused, it keeps
// nothing and does nothing. Indices outside the mesh are left out.
class edtK_EditNodeUndo : public gme_MeshUndoObject {
public:
  edtK_EditNodeUndo(atr_String const& label, gme_Mesh const* mesh, unsigned int key,
                    cow_List<unsigned int> const& nodes);
  bool Undo(ftr_FeatureList* list) override;
  std::size_t Size() const override { return std::size_t(size_); }
  float SizeValue() const { return size_; }
  cow_List<unsigned int> const& Nodes() const { return nodes_; }
  // x, y, z of each kept node, in the order of Nodes().
  std::vector<double> const& Coordinates() const { return coords_; }

private:
  float size_;
  cow_List<unsigned int> nodes_;
  // Double precision, so that undo puts the nodes back exactly.
  std::vector<double> coords_;
};
