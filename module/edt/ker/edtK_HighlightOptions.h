#pragma once
// Mesh-editor options of the deletion procedures: whenever the mesh editor
// highlights picks, they add, as secondary highlights, what the deletion
// would take with it. Both read the mesh of the picks' instance in the
// current scene's object and skip highlight list 6.
//
// edtK_HighLightElementOptions (delete nodes): the elements of the picked
// nodes, and the nodes only those elements use (list 2).
// edtK_DeleteElementOpts (delete elements, unreferenced nodes deleted too):
// the nodes only the picked elements use; reinforcement elements keep no
// node in use.
#include <vector>

#include "gdy_Editor.h"

class gme_Mesh;

class edtK_HighLightElementOptions : public gdy_EditorOptions {
public:
  explicit edtK_HighLightElementOptions(gdy_GeomEditor* meshEditor) : editor_(meshEditor) {}
  bool HighlightHook(gdy_CompositeHitSet const& hits, bool on, int level) override;

private:
  gdy_GeomEditor* editor_;
};

class edtK_DeleteElementOpts : public gdy_EditorOptions {
public:
  explicit edtK_DeleteElementOpts(gdy_GeomEditor* meshEditor) : editor_(meshEditor) {}
  bool HighlightHook(gdy_CompositeHitSet const& hits, bool on, int level) override;

private:
  gdy_GeomEditor* editor_;
};

// What deleting the marked nodes (one flag per node) with their elements
// takes, in one pass over the elements: one flag per element using a
// marked node, and one per node that the deletion leaves without elements
// (used before, by those elements only, and not marked itself).
struct edtK_NodeDeletion {
  std::vector<char> attached;
  std::vector<char> orphaned;
};
edtK_NodeDeletion edtK_DeletionOfNodes(gme_Mesh const& mesh, std::vector<char> const& picked);
// The nodes that elements use, except those of the marked elements and of
// reinforcement elements when asked: one flag per node.
std::vector<char> edtK_NodesInUse(gme_Mesh const& mesh, std::vector<char> const& exceptElements,
                                  bool skipReinforcements);
