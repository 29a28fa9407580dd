#pragma once
// edtK_CommandObj: the mesh-edit procedures' command writer. Each writer
// refills the writer from the current scene (Init), then hands the lines
// that name the picked entities and one scripting call on the scene's
// variable to command delivery, where they run and are journalled. The
// node-merge preview runs without being journalled. A writer whose entity
// cannot be written sends nothing.
#include "cow_String.h"
#include "gsl_Geometry.h"

class ftr_EvaluatedRep;
class ftr_PrimaryObject;
class gcu_GeomCommandObj;
class gdy_CompositeHit;
class gdy_CompositeHitSet;
class gdy_DisplayRep;
class gdy_HitRecord;
class omu_Arguments;

// The expression that a region-selection step's command text names: the
// text strictly between its first "=" (after the first character) and its
// first ")" when that stands at or after the "="; else the whole text.
// "=" and ")" inside a string literal do not count.
cow_String edtK_SelectionExpression(cow_String const& text);

// The values of an offset-mesh command.
struct edtK_OffsetValues {
  int meshType = 0;         // 0 SOLID, 1 SHELL
  double thickness = 0.0;   // total thickness (SOLID) or distance between layers (SHELL)
  int numLayers = 1;
  int direction = -1;       // 0 OUTWARD, 1 INWARD, 2 BOTH; below 0 not given
  bool hasInitialOffset = false;
  double initialOffset = 0.0;
  bool constantThicknessCorners = false;
  bool shareNodes = false;
  bool deleteBaseElements = false;
  bool transferSurfaces = false;
};

class edtK_CommandObj {
public:
  edtK_CommandObj() = default;
  edtK_CommandObj(edtK_CommandObj const&) = delete;
  edtK_CommandObj& operator=(edtK_CommandObj const&) = delete;

  // The current scene's command object, display representation, primary
  // object and its evaluated representation; false without a scene, a
  // command object or a primary object.
  bool Init();
  // The command object's primary-object line and a line break.
  void SendObjectLine() const;
  // "<variable>.<method>(<arguments>)".
  void IssueCall(cow_String const& method, omu_Arguments const& args) const;
  // Records the temporaries the command object's filter asks for; the
  // returned text is not sent.
  cow_String CreateFilteredTemporaries() const;

  // The writers, one per procedure. Texts are the selection step's
  // temporary command text and command text.
  void NodeCmd(gdy_HitRecord const* datum, double x, double y, double z);
  // Omitted components: 4 the first, 2 the second, 1 the third.
  void EditNodeCmd(cow_String const& temporaries, cow_String const& selection, gdy_HitRecord const* datum,
                   gsl_Point const& point, bool offset, int omitted, bool project);
  // The reference: a datum, a geometric face, edge or vertex, or a picked
  // node, element edge or element face (a composite hit, its first entity).
  void ProjectNodeCmd(cow_String const& temporaries, cow_String const& selection, gdy_HitRecord const& reference);
  void AdjustMidsideNodeCmd(cow_String const& temporaries, cow_String const& selection, double parameter);
  void SplitElementCmd(gdy_CompositeHitSet const* elements);
  void CombineElementCmd(gdy_CompositeHit const* first, gdy_CompositeHit const* second);
  void SwapMeshEdgeCmd(gdy_CompositeHit const& edge);
  // Mode 2 splits at the parameter, any other at the midpoint.
  void SplitMeshEdgeCmd(gdy_CompositeHit const& edge, int mode, double parameter);
  void CollapseMeshEdgeCmd(gdy_CompositeHit const& edge, bool average, bool reverse);
  // The reference is an element edge or an element face.
  void OrientElementsCmd(cow_String const& temporaries, cow_String const& selection,
                         gdy_CompositeHit const& reference);
  // The region text is used whole.
  void GenerateMeshByOffsetCmd(cow_String const& temporaries, cow_String const& region,
                               edtK_OffsetValues const& values);
  void WrapMeshCmd(cow_String const& text, double radius);
  void ElementCmd(int shape, int const* labels, int count, int instanceId);
  void MergeNodesCmd(cow_String const& temporaries, cow_String const& selection, double tolerance,
                     bool removeDuplicateElements);
  // The same call as "_previewMergeNodes", run without journalling; false
  // when it could not be written or was interrupted.
  bool PreviewMergeNodesCmd(cow_String const& temporaries, cow_String const& selection, double tolerance,
                            bool removeDuplicateElements);
  // node1 and node2 are name[first] and name[second], name being the
  // variable the temporaries' second line assigns (nothing is sent when it
  // assigns to anything but a plain identifier).
  void MergeNodePairCmd(cow_String const& temporaries, int first, int second, bool removeDuplicateElements);
  void DeleteElementCmd(cow_String const& temporaries, cow_String const& selection, bool optionGiven, bool value);
  void DeleteNodeCmd(cow_String const& temporaries, cow_String const& selection, bool optionGiven, bool value);

  gcu_GeomCommandObj* CommandObject() const { return command_; }
  ftr_PrimaryObject const* PrimaryObject() const { return object_; }

private:
  void Send(cow_String const& text) const;
  cow_String Variable() const;
  // An element edge hit under "edge"; false when it cannot be written.
  bool PutEdge(omu_Arguments& args, gdy_CompositeHit const& edge) const;
  void EdgeCall(char const* method, omu_Arguments const& args) const;
  void DeletionCmd(char const* method, char const* keyword, cow_String const& temporaries,
                   cow_String const& selection, bool optionGiven, bool value);

  gcu_GeomCommandObj* command_ = nullptr;
  gdy_DisplayRep const* display_ = nullptr;
  ftr_PrimaryObject const* object_ = nullptr;
  ftr_EvaluatedRep const* rep_ = nullptr;
};
