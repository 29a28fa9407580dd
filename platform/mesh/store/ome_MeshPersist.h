#pragma once
// Persistence of orphan meshes. An ome_Mesh is stored as one record of class
// "ome_Mesh": its instance, dimension, edited flag and time stamps, and its
// node and element data as raw little-endian arrays (coordinates, labels,
// kinds; class types and counts, connectivity, element labels and the class
// of each element in global order). Reading checks every array against the
// counts and every node number against the node count, so a damaged record
// throws cls_FileException instead of giving a broken mesh.
#include <memory>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "ome_Mesh.h"

class cls_ReadVisitor;
class cls_WriteVisitor;

constexpr int bme_Component = 45;
constexpr unsigned ome_MeshTypeId = (unsigned(bme_Component) << 16) + 2;

// Writes the mesh as an "ome_Mesh" record.
void ome_WriteMesh(ome_Mesh const& mesh, cls_WriteVisitor const& w);
// A new mesh from an "ome_Mesh" record.
std::unique_ptr<ome_Mesh> ome_ReadMesh(cls_ReadVisitor const& r);
// Registers the class metadata of "ome_Mesh" and of "msh_Mesh".
void ome_RegisterMeshClasses(cls_ClassRegistrar& registrar);

// The fields every stored mesh record shares (indices 2 to 11): the edited
// flag, the time stamps, the node and element arrays. A damaged array
// throws cls_FileException naming the record's class.
void ome_WriteMeshData(gme_Mesh const& mesh, cls_WriteVisitor const& w);
// Coordinates must be finite normal numbers (or 0), labels 1 or more, node
// labels one per node; element labels too with `uniqueElementLabels` (an
// orphan mesh's default numbering may repeat a label of another class).
void ome_ReadMeshArrays(cls_ReadVisitor const& r, char const* cls, std::unique_ptr<bme_NodeData>& nodes,
                        std::unique_ptr<bme_ElementData>& elements, bool uniqueElementLabels = false);
void ome_ReadMeshFlags(cls_ReadVisitor const& r, gme_Mesh& mesh);
void ome_RegisterMeshData(cls_ClassRegistrar& registrar);
// Arrays of ints as raw blobs (a blob whose size is no whole number of ints
// is damaged).
std::string ome_IntBlob(std::vector<int> const& values);
std::vector<int> ome_ReadIntBlob(cls_ReadVisitor const& r, cls_FieldHandle const& h, char const* cls, char const* what);
[[noreturn]] void ome_StoredMeshDamaged(char const* cls, char const* what);
