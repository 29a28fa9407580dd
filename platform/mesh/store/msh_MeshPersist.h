#pragma once
// Persistence of generated meshes. An msh_Mesh is stored as one record of
// class "msh_Mesh": its class (2D, 3D or plain), id, space dimension, edited
// flag and time stamps, the node and element arrays of the orphan mesh
// record, the node parameters, and its discrete topology with each entity
// tied to its geometric component by persistent id (a coedge by its edge's,
// its face's and its sense).
//
// A mesh read back has no geometry yet: msh_StoredMeshData keeps it with its
// ties until the part's geometry is rebuilt, and msh_TieStoredMesh then makes
// the mesh on that geometry. A live mesh follows a new copy of its geometry
// the same way (msh_TiesOf, then msh_TieMesh).
#include <array>
#include <memory>
#include <vector>

#include "cls_ClassMetadata.h"
#include "mes_EvaluatedMesh.h"
#include "msh_Mesh.h"

class cls_ReadVisitor;
class cls_WriteVisitor;
class ftr_FeatureList;
class gml_GeometricModel;

constexpr unsigned msh_MeshTypeId = (45u << 16) + 4;

// The geometric components of a stored mesh's discrete entities, in the
// order of its arrays, by persistent id (0: none).
struct msh_StoredTies {
  std::vector<int> vertices;
  std::vector<std::array<int, 3>> coedges;  // edge, face, sense (1 with the edge)
  std::vector<std::array<int, 2>> faces;    // face, cell
  std::vector<int> cells;
};

// A mesh read from a file, not yet tied to the geometry.
class msh_StoredMeshData : public mes_EvaluatedMesh {
public:
  msh_StoredMeshData(int id, std::shared_ptr<msh_Mesh> mesh, msh_StoredTies ties)
      : mes_EvaluatedMesh(id, mesh), native_(std::move(mesh)), ties_(std::move(ties)) {}
  msh_Mesh const& StoredMesh() const { return *native_; }
  msh_StoredTies const& Ties() const { return ties_; }

private:
  std::shared_ptr<msh_Mesh> native_;
  msh_StoredTies ties_;
};

// The persistent ids of the components of the mesh's discrete entities.
msh_StoredTies msh_TiesOf(msh_Mesh const& mesh);
// Whether every component of the mesh's discrete entities is one of the
// model's (the components are compared by address, never read).
bool msh_IsOnModel(msh_Mesh const& mesh, gml_GeometricModel const& model);

// Writes the mesh as an "msh_Mesh" record (a mesh not yet tied: with the
// ties it was read with).
void msh_WriteMesh(msh_Mesh const& mesh, cls_WriteVisitor const& w, msh_StoredTies const* ties = nullptr);
// The mesh (its components null) and its ties from an "msh_Mesh" record; a
// damaged record throws cls_FileException and gives nothing.
std::unique_ptr<msh_Mesh> msh_ReadMesh(cls_ReadVisitor const& r, msh_StoredTies& ties);
// A copy of the stored mesh on the model's components; null when the model
// lacks a component of some tie.
std::unique_ptr<msh_Mesh> msh_TieStoredMesh(msh_StoredMeshData const& stored, gml_GeometricModel const& model);
// A copy of the mesh with each discrete entity on the model's component of
// its tie; null when the model lacks one, or the ties do not match the
// mesh's entities. A coedge whose edge was split (several edges carry its
// id) is split with it where each piece ends on one of its corner nodes,
// and the new vertices take those nodes.
std::unique_ptr<msh_Mesh> msh_TieMesh(msh_Mesh const& mesh, msh_StoredTies const& ties,
                                      gml_GeometricModel const& model);
// Brings the list's generated mesh of `id` onto the id's current geometry:
// a mesh lying on other components (of a model still held) is tied again
// by persistent id, skin and stringer records too, or removed when the
// geometry lacks a component it lay on. False when a mesh was removed.
bool msh_FollowGeometry(ftr_FeatureList& list, int id);
// The regions of a mesh (its cells, and faces that bound no cell) that a
// change of its geometry touched, as `model` (the rebuilt geometry) holds
// it: those with a cell, face or vertex of theirs that the model lacks or
// holds in several pieces, or an edge it lacks (with `splitEdges`, or holds
// in several pieces). Components of the mesh's own model, in mesh order.
std::vector<gml_GeometricComponent const*> msh_RegionsChangedIn(msh_Mesh const& mesh, gml_GeometricModel const& model,
                                                                bool splitEdges);
// Registers the class metadata of "msh_Mesh".
void msh_RegisterMeshClass(cls_ClassRegistrar& registrar);
