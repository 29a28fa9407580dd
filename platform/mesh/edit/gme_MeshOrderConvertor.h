#pragma once
// Changes the order (first to second and back) and the form (regular to
// gasket and back) of chosen element classes of a mesh.
//
//   gme_MeshOrderConvertor c(&mesh);
//   c.SetClassesToConvert({2, 5});
//   c.SetElementTypeList({"C3D20R", "S8R"});   // class 2 becomes C3D20R, ...
//   c.ConvertToSecondOrder();
//
// The i-th name is the type the i-th class becomes when it is a catalogued
// type of the shape the conversion gives; otherwise the class takes the
// catalogued type of that shape and of its family whose name is closest to
// its own (a gasket keeps being a gasket unless the conversion changes the
// form). Classes of a
// shape without the other form (points, pyramids; tetrahedra and lines have
// no gasket form) are left as they are.
//
// Going to second order gives every element edge one mid-side node, at the
// midpoint of its corners, shared by every element on the edge: mid nodes
// of second-order elements already in the mesh are reused. Each edge is
// matched at its lower corner among the elements around that node (through
// the inverse connectivity), never by a search over the mesh. Going to
// first order drops the mid nodes that no element uses any more and
// renumbers the nodes densely: NodeRenumbering() then gives, by old node
// number, the new number or a negative entry for a removed node. A
// conversion changes the element data through one uncounted access: the
// caller counts the change (bme_Mesh::InvalidateMeshData).
//
// The node subset is a set of nodes the caller owns (nodes that it keeps
// where they are); the convertor only carries it through renumbering.
#include <cstdint>
#include <vector>

#include "cow_String.h"
#include "gme_Mesh.h"
#include "mem_AllocationOperators.h"

class gme_MeshOrderConvertor : public mem_AllocationOperators {
public:
  explicit gme_MeshOrderConvertor(gme_Mesh* mesh);
  gme_MeshOrderConvertor(gme_MeshOrderConvertor const&) = delete;
  gme_MeshOrderConvertor& operator=(gme_MeshOrderConvertor const&) = delete;
  virtual ~gme_MeshOrderConvertor();

  gme_Mesh* GetMesh() const { return mesh_; }

  void SetClassesToConvert(std::vector<int> classes) { classes_ = std::move(classes); }
  void SetElementTypeList(std::vector<cow_String> names) { names_ = std::move(names); }
  std::vector<int> const& ClassesToConvert() const { return classes_; }
  std::vector<cow_String> const& ElementTypeList() const { return names_; }

  virtual void ConvertToFirstOrder();
  virtual void ConvertToSecondOrder();
  // Brings the classes to the order the flag asks for (true: second), then
  // changes their form.
  virtual void ConvertRegularToGasket(bool secondOrder);
  virtual void ConvertGasketToRegular(bool secondOrder);

  // Forgets the results of the last conversion (renumbering, new mid nodes,
  // converted classes); the classes, names and node subset stay.
  void InitArraysAndMaps();
  // Reverses the direction of the second-order line elements of the classes.
  void FlipSO_LineConnect(std::vector<int> const& classes);
  // A class of a gasket type (its name begins "GK").
  bool ClassIsGasket(int cls) const;

  // The old-to-new node numbering of the last conversion that removed
  // nodes (negative: removed); empty when there is none.
  bool HasNodeRenumbering() const { return renumbered_; }
  std::vector<int> const& NodeRenumbering() const { return newIndex_; }
  int NodeRenumberingLength() const { return int(newIndex_.size()); }
  // The mid-side nodes the last conversion to second order made.
  std::vector<int> const& CreatedMidNodes() const { return created_; }
  // The classes the last conversion changed.
  std::vector<int> const& ConvertedClasses() const { return converted_; }

  void SetNodeSubset(std::vector<int> const& nodes);
  void ClearNodeSubset();
  bool NodeSubsetInUse() const { return subsetInUse_; }
  bool InNodeSubset(int node) const;

  // The element of `elements` (increasing global numbers) of one of the
  // classes with an edge from corner a to corner b; -1 when there is none.
  int GetElementId(int a, int b, std::vector<int> const& elements, std::vector<int> const& classes) const;

  // The type the conversion gives a class of type `from`: `wanted` when it
  // is catalogued with shape `shape` and the gasket form asked (-1: keep the
  // form of `from`), else the type of that shape, family and form with the
  // name closest to that of `from`; null when there is none.
  static shp_Topology const* TargetType(shp_Topology const& from, shp_PrimitiveEnum shape, char const* wanted,
                                        int gasket);
  // The shape of the other order (shp_None when the shape has none).
  static shp_PrimitiveEnum OtherOrderShape(shp_PrimitiveEnum shape);

private:
  char const* WantedName(std::size_t i) const;
  void ChangeOrder(bool toSecond);
  void ChangeForm(bool toGasket);

  gme_Mesh* mesh_;
  std::vector<int> classes_;
  std::vector<cow_String> names_;
  bool renumbered_ = false;
  std::vector<int> newIndex_;
  std::vector<int> created_;
  std::vector<int> converted_;
  bool subsetInUse_ = false;
  std::vector<char> subset_;
};
