#pragma once
// Helpers of the mesh generator's steps: the geometric type of a
// component, the texts of the meshing progress, and the merges and the
// smoothing that the generator hands its pieces to.
#include <memory>
#include <vector>

#include "cow_String.h"
#include "gml_GeometricComponent.h"

class mgr_MGController;
class msh_Mesh;

// Where the generator's throws say they come from.
constexpr char const* mgr_GeneratorSource = "module/mgr/impl/mgr_MeshGenerator";

// 1 cell, 2 face, 3 edge (an edge or a coedge), 4 vertex; 0 otherwise.
int mgr_GeomType(gml_GeometricComponent const* gc);
// The edge of a component of type 3, else null.
gml_EdgeGI const* mgr_EdgeOf(gml_GeometricComponent const* gc);

// The text of a progress key: "mms_" keys from the region library's
// table, the others ("msh_RgnMeshProgress", "msh_RgnMeshProgress_Units",
// "msh_MergeProgress") from the meshing library's.
atr_String mgr_MeshLabel(char const* key);

// How the pieces of one run are merged: solid pieces only, face pieces
// only, line pieces only, or anything else (and boundary mode).
enum class mgr_PieceKind { Solid, Surface, Line, Mixed };
// The merged mesh of the pieces: solid pieces at
// 1e-5 with the cell of each (the general merge when some interfaces are
// incompatible), face pieces at 1e-6, line pieces at 1e-5, the rest by the
// general merge at 1e-5, which joins no node of the incompatible faces.
// `closed` marks the solid pieces whose discrete faces hold their whole
// boundary (structured hexahedra): only their boundary nodes are compared.
std::unique_ptr<msh_Mesh> mgr_MergePieces(mgr_PieceKind kind, std::vector<msh_Mesh const*> const& pieces,
                                          std::vector<gml_CellGI const*> const& cells,
                                          std::vector<gml_FaceGI const*> const& incompatible,
                                          std::vector<char> const& closed = {});
// Smooths the mesh (20 sweeps, method 1) over the faces: the nodes of
// their elements move, those of every other discrete entity stay.
void mgr_SmoothFaces(msh_Mesh* mesh, std::vector<gml_FaceGI const*> const& faces);

// The cells and faces that share an edge with the cell or face (not the
// component itself), each once: faces of its edges, then their cells.
std::vector<gml_GeometricComponent const*> mgr_NeighboursSharingEdge(gml_GeometricComponent const* gc);

// The meshability controller of the model's proxy, or null.
mgr_MGController* mgr_ControllerOf(gml_GeometricModel const* model);
// The controller's incompatible interfaces of the cells (shape conflicts
// not ignored); nothing without a controller.
void mgr_IncompatibleInterfaces(mgr_MGController* controller, gml_CellGI const* const* cells, int k,
                                bool useUserGraph, std::vector<gml_FaceGI const*>& faces);
// Tells the controller that the cells are meshed now, when it has a user
// graph in which some cell is not marked meshed yet.
void mgr_ReportMeshedCells(mgr_MGController* controller, gml_CellGI const* const* cells, int count);
