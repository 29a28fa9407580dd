#pragma once
// mgt_MeshPart: the handle on one meshable thing, a part (its own entry,
// id 1000, of its feature list) or one part instance of the root assembly
// (the instance's feature id in the assembly's list). It tells where the
// geometry and the mesh are, which kind of mesh it is (editable, native on
// geometry, orphan), and the part-level flags. A plain value: it owns
// nothing, and every answer is read through the feature list when asked.
// A handle without an object answers false, null, 0.0 or 2003.
#include <memory>

#include "cow_String.h"
#include "ftr_Feature.h"
#include "ftr_PrimaryObject.h"

class asoF_PartInstance;
class gme_Mesh;
class gme_MeshUndoWrapper;
class gml_GeometricModel;
class msh_Mesh;
class ome_Mesh;
class ptoK_Part;

// GetSpace of a handle without a feature list.
constexpr int mgt_NO_SPACE = 2003;

class mgt_MeshPart {
public:
  // An empty handle.
  mgt_MeshPart() = default;
  // The handle of the object's id: for the assembly (kind 128) the part
  // instance of that feature id (none when there is no such instance); for
  // a part (129) or an orphan-mesh part (131) the part itself, whatever id
  // is given (it becomes 1000); any other kind keeps only object and id.
  mgt_MeshPart(ftr_PrimaryObject const* object, unsigned id);
  // The handle of a part (an empty handle of id 1000 for null).
  explicit mgt_MeshPart(ptoK_Part const* part);

  ftr_PrimaryObject const* ConstGetPrimaryObject() const { return object_; }
  unsigned GetID() const { return id_; }
  // A part with geometry, or an instance whose model has components.
  bool HasGeometry() const { return hasGeometry_; }
  // An orphan-mesh part, or an instance without geometric components that
  // has a mesh.
  bool HasOrphanMesh() const { return orphanMesh_; }
  asoF_PartInstance const* ConstGetPartInstance() const { return instance_; }
  ptoK_Part const* ConstGetPart() const { return part_; }
  bool IsPartInstance() const { return instance_ != nullptr; }
  bool IsPart() const { return part_ != nullptr; }

  ftr_FeatureList const* ConstFeatureList() const;
  gml_GeometricModel const* ConstGetGM() const;
  // The mesh of the id when it is an editable mesh; native and orphan when
  // it is of that kind.
  gme_Mesh const* ConstGetMesh() const;
  msh_Mesh const* ConstGetNativeMesh() const;
  ome_Mesh const* ConstGetOrphanMesh() const;

  // Stores the mesh of the id (null: none) through the part instance or the
  // part; a handle with neither does nothing. A wrapper's undo record goes
  // into the mesh undo history with the edit. The handle must have been
  // made on a writable object (a working copy).
  void SetMesh(std::shared_ptr<gme_Mesh const> mesh, gme_MeshUndoWrapper* wrapper = nullptr) const;

  // The modelling space of the id's theory (2000 3D, 2001 2D planar, 2002
  // axisymmetric); 2003 without a feature list.
  int GetSpace() const;
  bool IsDiscreteRigid() const;
  bool IsAnalyticRigid() const;
  bool IsEulerian() const;
  bool IsDisplayBody() const;
  // The locks of the id: any of the masks 11 (locked), 4 (a lightweight
  // instance) and 8 (an instance with an initial-state field).
  bool IsLocked() const;
  bool IsLightweightInstance() const;
  bool HasInitialStateField() const;
  double GetTimestamp(ftr_TimeStamp kind) const;
  // A mesh with nodes; a native mesh with nodes on geometry.
  bool HasMesh() const;
  bool HasNativeMesh() const;
  // The instance's name, else the part's, else empty.
  cow_String GetName() const;

private:
  bool Locked(unsigned mask) const;
  int Analysis() const;

  ftr_PrimaryObject const* object_ = nullptr;
  unsigned id_ = 0;
  bool hasGeometry_ = false;
  bool orphanMesh_ = false;
  asoF_PartInstance const* instance_ = nullptr;
  ptoK_Part const* part_ = nullptr;
};
