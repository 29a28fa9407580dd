#pragma once
// Meshing and deleting the mesh of parts and part instances, as the
// scripting methods generateMesh and deleteMesh do it:
//
//   mgnK_MeshTarget whole{mgt_MeshPart(part), {}};
//   mgnK_GenerateMesh({whole});                // the whole part
//   mgnK_GenerateMesh({{handle, {cell, face}}}); // those components only
//
// Each target is meshed (or has its mesh deleted) in turn and its new mesh
// stored as the part's or instance's mesh. The techniques are those of the
// model's user meshability graph (built on the first run): whoever changes
// a cell's mesh controls afterwards updates the graph
// (mgr_MGController::UpdateUserGraph), as the host's commands do. A target that gets no mesh
// throws a nex_TextException naming the failure kinds and components of
// the meshing outcome; the targets before it keep their new meshes, so
// callers run on a working copy that they drop on failure (the models'
// meshability graphs, outside that copy, get back the meshed cells they
// had before the call). A run the user
// interrupted throws uti_InterruptedException (code 2), whether a step
// caught the interruption or not.
#include <vector>

#include "cow_String.h"
#include "gml_GeometricComponent.h"
#include "mgt_MeshPart.h"
#include "mut_MeshOutcome.h"

struct mgnK_MeshTarget {
  mgt_MeshPart part;  // made on the object it changes (a working copy)
  // Cells, faces and edges (as coedges, or wire edges) of the part's or
  // instance's model; empty: the whole part or instance.
  std::vector<gml_GeometricComponent const*> components;
};

void mgnK_GenerateMesh(std::vector<mgnK_MeshTarget> const& targets);
// Deletes the native mesh of each target, or its mesh on the components
// (a cell's elements, a face's surface elements, an edge's line elements);
// a target without a native mesh is left alone.
void mgnK_DeleteMesh(std::vector<mgnK_MeshTarget> const& targets);

// The name of a component as a script reaches it from its part or
// instance: "cells[0]", "faces[3]", "edges[2]" (a coedge's edge),
// "vertices[1]"; empty for other kinds and null.
cow_String mgnK_ComponentName(gml_GeometricComponent const* gc);
// The text of a failed run on the part or instance: its name, then the
// outcome's failure kinds, in the order first recorded, each with the
// components it concerns; a run that recorded none says why it gave
// nothing when it knows (a seam crack in a partial selection).
cow_String mgnK_FailureText(mgt_MeshPart const& part, mut_MeshOutcome const& outcome, bool seamCrack);
