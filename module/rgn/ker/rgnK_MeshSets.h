#pragma once
// Mesh sets and mesh surfaces of a part or of the assembly from mesh labels
// (for the object's own mesh or per instance name), from existing regions,
// and from element faces and edges per instance. Set data are four-integer
// records (entity class, instance id, entity code, side type); an element
// face's code is element index * 8 + face index (face index 0 to 5: side
// 100 + index), an edge of a face (that code) * 4 + edge index. A set or
// surface of the same name is replaced only once the new one is in.
#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"
#include "ftr_PrimaryObject.h"
#include "omu_Varray.h"
#include "rgnC_Region.h"

class bas_NewModel;
class gme_Mesh;

// Kinds of label sets.
enum rgnC_SetTypeEnm { rgnC_NODE_SET = 1, rgnC_ELEMENT_SET = 2 };
// How complete a label import is: 0 complete, 1 created but incomplete
// (some labels or instances not found), 2 nothing created.
enum rgnC_RecoveryEnum { rgnC_COMPLETE = 0, rgnC_INCOMPLETE = 1, rgnC_NOT_CREATED = 2 };

// An element face or an edge of one, picked by side: the side (100..105
// element faces 1..6, 106.. for sides and ends), the element (a label or an
// index), and for two-dimensional elements the edge flag (their sides are
// the edges of their one face).
class rgnK_EncodedSurface {
public:
  rgnK_EncodedSurface() = default;
  rgnK_EncodedSurface(int side, int element, bool twoDimensional);
  // An edge of a face given directly.
  static rgnK_EncodedSurface Edge(int side, int element, int face, int edge);
  int SurfType() const { return side_; }
  int Element() const { return element_; }
  bool IsEdge() const { return edge_ >= 0; }
  // 1001 an element edge, 1002 an element face.
  int CType() const { return IsEdge() ? 1001 : 1002; }
  int FaceIndex() const { return face_; }
  int EdgeIndex() const { return edge_; }
  int Code() const;
  rgnK_EncodedSurface WithElement(int element) const;
  // The same face or edge under another side.
  rgnK_EncodedSurface WithSide(int side) const;
  bool operator==(rgnK_EncodedSurface const& o) const {
    return side_ == o.side_ && element_ == o.element_ && face_ == o.face_ && edge_ == o.edge_;
  }

private:
  int side_ = 100;
  int element_ = 0;
  int face_ = 0;
  int edge_ = -1;
};

using rgnK_LabelMap = cow_Map<cow_String, cow_List<int>>;
using rgnK_SurfaceMap = cow_Map<cow_String, cow_List<rgnK_EncodedSurface>>;

// A node or element set from labels of the object's own mesh. Labels not
// found are dropped and make the result 1; the set of the labels found is
// created all the same.
rgnC_RecoveryEnum rgnK_CreateMeshSet(ftr_PrimaryObject& target, bas_NewModel* model, int setType,
                                     cow_String const& name, cow_List<int> const& labels, int& id,
                                     bool keepExisting, bool internal);
// The same with labels per instance name (quotes removed; empty: the
// object's own mesh).
rgnC_RecoveryEnum rgnK_CreateMeshSet(ftr_PrimaryObject& target, bas_NewModel* model, int setType,
                                     cow_String const& name, rgnK_LabelMap const& labels, int& id, bool keepExisting,
                                     bool internal);
// An element (or node) set of the entities of existing mesh regions; false
// when the list is empty or nothing was created.
bool rgnK_CreateMeshSet(ftr_PrimaryObject& target, cow_String const& ownerName, cow_String const& name,
                        cow_String const& modelName, cow_List<rgnC_Region> const& regions, rgnC_Region& out,
                        bool internal);
// A mesh surface of element faces and edges per instance name; the new id,
// or 0 when no record was found (an old surface of the name then stays).
int rgnK_CreateMeshSurface(ftr_PrimaryObject& target, bas_NewModel* model, cow_String const& name,
                           rgnK_SurfaceMap const& surfaces, bool labels, bool internal);

// Appends the records of entity indices (class 1000 or 1003, side 116).
void rgnK_CreateMeshSetPickData(cow_List<int> const& indices, unsigned instance, gme_Mesh const* mesh,
                                omu_Varray<int>& data, int entityClass);
// Appends the records of encoded surfaces (element indices).
void rgnK_CreateMeshSurfacePickData(cow_List<rgnK_EncodedSurface> const& surfaces, unsigned instance,
                                    gme_Mesh const* mesh, omu_Varray<int>& data);
// Labels to indices (labels not found are dropped; classes other than 1000
// and 1003 give nothing).
void rgnK_LabelsToIndices(gme_Mesh const* mesh, cow_List<int> const& labels, int entityClass, cow_List<int>& out);
void rgnK_SurfaceLabelsToIndices(gme_Mesh const* mesh, cow_List<rgnK_EncodedSurface> const& in,
                                 cow_List<rgnK_EncodedSurface>& out);
// Faces on gasket elements (class name beginning "GK"): side 107 becomes
// 100 and 106 becomes 101, for every surface that lies on one.
void rgnK_MapGasketSurfaceTypes(gme_Mesh const* mesh, cow_List<rgnK_EncodedSurface>& surfaces);
cow_String rgnK_RemoveQuotes(cow_String const& text);
