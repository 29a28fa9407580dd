#pragma once
// The mesh module's follow-up after the virtual topology of a part's
// instances changed: the command "mgnK_Command" of the command table, told
// the targets are part instances, run for each instance in order (after the
// part's regeneration, then after the change), then the toolset's
// mesh-query service's own update of the instance. Nothing without the
// command or the object.
#include <vector>

class ftr_PrimaryObject;

void vtcK_RunMeshFollowUp(ftr_PrimaryObject* object, std::vector<int> const& instances);
