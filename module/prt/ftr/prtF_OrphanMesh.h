#pragma once
// prtF_OrphanMesh (component 607, class 9; feature type 53 "Orphan mesh"):
// gives a part a mesh without geometry behind it. The feature is made
// holding a mesh; its first regeneration hands the mesh to its feature list
// as the mesh of its instance and keeps nothing, so later regenerations do
// nothing. It also scales and mirrors the mesh the list holds for its
// instance.
#include <memory>
#include <ostream>
#include <vector>

#include "bme_ElementData.h"
#include "cow_List.h"
#include "gsl_Plane.h"
#include "ome_Mesh.h"
#include "prtF_Feature.h"
#include "uti_Coord3D.h"

// A section's lists, one entry a source node or element: null where the
// section gave it nothing.
using prtF_SectionLists = std::vector<std::unique_ptr<cow_List<int>>>;

class prtF_OrphanMesh : public prtF_Feature {
public:
  static unsigned TypeId() { return prtF_TypeId(9); }
  static constexpr int Version = 800;
  static constexpr int FeatureType = 53;

  // A mesh of `nodeCount` nodes at `coords`, given the user's node labels
  // (none when the list is empty), and of the element classes (their
  // connectivities number the nodes from 0). A count, a label list, a
  // missing class or a node number that does not fit the nodes throws
  // nex_TextException, the classes freed.
  prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, unsigned meshPartId, int nodeCount,
                  cow_List<int> const& nodeLabels, uti_CoordCont3D const& coords,
                  std::vector<std::unique_ptr<bme_ElementClass>> classes);
  // The mesh (never copied) for a mesh-only part: the part's copy passes a
  // copy of its own mesh. Not regenerated nor appended here.
  prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, unsigned meshPartId, std::unique_ptr<bme_Mesh> mesh);
  // The shell mesh `source` extruded along the global z axis in `layers`
  // layers of `thickness`: "C3D8R" from quadrilaterals, "C3D6R" from
  // triangles, every element of positive volume whichever way its shell
  // faces. A class that is not of shells of 3 or 4 corners, a shell element
  // perpendicular to the z plane, no layers or a thickness of 0 or below
  // throws nex_TextException before any mesh is built.
  prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, bme_Mesh const& source, unsigned layers, double thickness,
                  unsigned meshPartId);
  // `source` and its mirror image through the plane: nodes on the plane
  // (within the geometric tolerance) are their own mirrors, the others get
  // mirror nodes numbered from the source's count upward in node order;
  // `mirrorIndex` (one entry per source node) receives each node's mirror.
  // Each class holds its elements, then their mirrors, turned so that they
  // keep their orientation.
  prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, bme_Mesh const& source, gsl_Plane const& plane,
                  unsigned meshPartId, int* mirrorIndex);
  // The section of the hexahedra of `source` by the plane through `a` with
  // normal b - a: "CPS4R" elements in the plane's frame (origin a, x axis
  // towards the projection of c), a two-dimensional mesh. The caller's lists
  // (either may be null) are made one entry a source node and one a source
  // element, whatever they held: a node's section points, an element's
  // section elements. A plane that cuts no hexahedron leaves the feature
  // without a mesh and not OK.
  prtF_OrphanMesh(unsigned instId, ftr_FeatureList* list, bme_Mesh const& source, gsl_Point const& a,
                  gsl_Point const& b, gsl_Point const& c, unsigned meshPartId, prtF_SectionLists* nodePoints,
                  prtF_SectionLists* elementSections);
  // Copies a mesh still held.
  prtF_OrphanMesh(prtF_OrphanMesh const& o);
  explicit prtF_OrphanMesh(cls_ReadVisitor const& r);
  ~prtF_OrphanMesh() override;

  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_OrphanMesh>(*this); }
  bool IsDetachable() const override { return true; }
  bool IsOk() const override { return ok_; }
  void UpdateTimeStamps() override;
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // Scales the list's mesh of the feature's instance by `scale` about the
  // plane's point and, with `mirror`, reflects it through the plane, the
  // element connectivities turned so that no element turns inside out.
  // False, the mesh unchanged, for a scale of 0 or below or a plane without
  // a direction.
  bool ScaleAndMirror(double scale, gsl_Plane const& plane, bool mirror);
  // Labels 1 to N for the held mesh's nodes unless they carry the user's
  // labels, one per node; then consecutive labels from 1 for the element
  // classes without labels of their own, in class order.
  void AssignDefaultLabels();

  // The mesh still held (null after the first regeneration).
  ome_Mesh const* GetMesh() const { return mesh_.get(); }
  unsigned GetMeshPartId() const { return meshPartId_; }
  void Print(std::ostream& out) const;

  // The section's working state: the size of its edge table and the number
  // of section points it made.
  unsigned SectionTableSize() const { return tableSize_; }
  unsigned SectionPointCount() const { return pointCount_; }

private:
  void Start(ftr_FeatureList* list);
  // Holds an orphan mesh of single-precision coordinates and the classes
  // (taken), with default labels.
  void Build(uti_CoordCont3D const& coords, std::vector<std::unique_ptr<bme_ElementClass>> classes, int dimension);

  std::unique_ptr<ome_Mesh> mesh_;
  unsigned meshPartId_ = 0;
  bool ok_ = true;
  unsigned tableSize_ = 0;
  unsigned pointCount_ = 0;
  cls_Uid uid_;
};

void prtF_OrphanMeshMD(cls_ClassRegistrar& registrar);
