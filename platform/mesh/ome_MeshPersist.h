#pragma once
// Persistence of orphan meshes. An ome_Mesh is stored as one record of class
// "ome_Mesh": its instance, dimension, edited flag and time stamps, and its
// node and element data as raw little-endian arrays (coordinates, labels,
// kinds; class types and counts, connectivity, element labels and the class
// of each element in global order). Reading checks every array against the
// counts and every node number against the node count, so a damaged record
// throws cls_FileException instead of giving a broken mesh.
#include "cls_ClassMetadata.h"
#include "ome_Mesh.h"

class cls_ReadVisitor;
class cls_WriteVisitor;

constexpr int bme_Component = 45;
constexpr unsigned ome_MeshTypeId = (unsigned(bme_Component) << 16) + 2;

// Writes the mesh as an "ome_Mesh" record.
void ome_WriteMesh(ome_Mesh const& mesh, cls_WriteVisitor const& w);
// A new mesh (owned by the caller) from an "ome_Mesh" record.
ome_Mesh* ome_ReadMesh(cls_ReadVisitor const& r);
// Registers the class metadata of "ome_Mesh".
void ome_RegisterMeshClasses(cls_ClassRegistrar& registrar);
