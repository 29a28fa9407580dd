#pragma once
// The model and scripting host behind the command tests of the viewer.
//
// Model (vwt_BuildModel, made current): in "Model-1" the part "Part-1", a
// box 0..1 x 0..2 x 0..3 meshed with 1 x 2 x 3 hexahedra, with the reference
// points "RP-1" (2, 0, 0) and "RP-2" (3, 0, 0); the root assembly with the
// instances "Part-1-1" and "Part-1-2" of it.
//
// Host (vwt_InstallHost): the root object `mdb` with
//   mdb.models[name].parts[name]           a part: Fragment members and methods
//   mdb.models[name].rootAssembly          likewise, plus .instances[name]
//   ...instances[name].faces (and the other entity members)
// and a Fragment with the part method MarkFaces(faces=..., depth=...), which
// adds a toy feature of that size to the part and records the faces.
//
// The test procedure "vwtK_MarkFacesProc" (factory "vwt"): pick faces of
// the part (step 1), type the depth (step 2), confirm (step 3); it then
// sends the journal lines of the picked faces and the MarkFaces call.
#include <string>
#include <vector>

#include "cow_String.h"
#include "gdy_CompositeHit.h"

class gcu_GeomCommandObj;

struct vwt_Mark {
  cow_String part;
  std::vector<int> faces;  // 0-based indices, in the order given
  double depth;
};
std::vector<vwt_Mark>& vwt_Marks();

void vwt_BuildModel();
void vwt_InstallHost();
void vwt_RemoveHost();
// Ids of the reference-point and instance features.
int vwt_RefPoint(int n);
int vwt_Instance(int n);

// The journal lines that bind `sequenceName` to the picked entities of one
// kind of the command object's part or assembly, as the session's journal
// mode writes them (0 coordinates, 1 index, 2 mask): the primary-object
// line, the repository variable line and the sequence line.
cow_String vwt_SequenceLines(gcu_GeomCommandObj const& command, gdy_CompositeHitSet const& hits, int kind,
                             cow_String const& sequenceName);
// A composite hit set of entity numbers (1-based for geometry) of a kind.
gdy_CompositeHitSet vwt_Hits(int kind, std::vector<int> const& numbers, int instance = 1000);
