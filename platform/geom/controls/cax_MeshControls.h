#pragma once
// What the user stores on geometry for meshing: the mesh controls (topology,
// technique, algorithm, transition) of a component.
//
// Every enumeration uses 0 for "not set". Stored data lives in attributes on
// the component's chain; components without any answer the
// default-constructed value.
#include "gml_GeometricComponent.h"

using cax_MeshTopology = int;    // 1 line, 2 tri, 3 quad, 4 quad-dominated, 5 tet, 6 wedge, 7 hex, 8 hex-dominated
using cax_MeshTechnique = int;   // 1 free, 2 structured, 3 sweep
using cax_MeshAlgorithm = int;
using cax_MeshTransition = int;  // 1 yes, 2 no
using cax_AllowStructAlg = int;  // 1 yes, 2 no

// The mesh controls of one component.
class cax_MeshControls {
public:
  cax_MeshControls() = default;
  // The algorithm of controls built this way is 0 (not set).
  cax_MeshControls(cax_MeshTopology topology, cax_MeshTechnique technique, cax_MeshTransition transition,
                   cax_AllowStructAlg allowStruct, double real)
      : topology_(topology), technique_(technique), transition_(transition), allowStruct_(allowStruct), real_(real) {}

  cax_MeshTopology Topology() const { return topology_; }
  cax_MeshTechnique Technique() const { return technique_; }
  cax_MeshAlgorithm Algorithm() const { return algorithm_; }
  cax_MeshTransition Transition() const { return transition_; }
  cax_AllowStructAlg AllowStructAlg() const { return allowStruct_; }
  double Real() const { return real_; }
  void SetTopology(cax_MeshTopology v) { topology_ = v; }
  void SetTechnique(cax_MeshTechnique v) { technique_ = v; }
  void SetAlgorithm(cax_MeshAlgorithm v) { algorithm_ = v; }
  void SetTransition(cax_MeshTransition v) { transition_ = v; }
  void SetAllowStructAlg(cax_AllowStructAlg v) { allowStruct_ = v; }
  void SetReal(double v) { real_ = v; }
  bool operator==(cax_MeshControls const& o) const;

private:
  cax_MeshTopology topology_ = 0;
  cax_MeshTechnique technique_ = 0;
  cax_MeshAlgorithm algorithm_ = 0;
  cax_MeshTransition transition_ = 0;
  cax_AllowStructAlg allowStruct_ = 0;
  double real_ = 0.0;
};

// The stored mesh controls of a component (default controls when none).
cax_MeshControls gml_GetMeshControlData(gml_GeometricComponent const* gc);
void gml_SetMeshControlData(gml_GeometricComponent const* gc, cax_MeshControls const& controls);
// Clears the technique of the component's stored controls (back to "not
// set"); nothing when none are stored.
void cax_MeshPropUtils_ResetMeshControlsMeshTech(gml_GeometricComponent const* gc);

// Kinds of the meshing properties stored on a component.
enum cax_PropertyKind { cax_PK_MeshControls = 5, cax_PK_ElementTypes = 6 };

// Gives `to` the property of the kind that `from` has (its mesh controls,
// or its element-type data of every scope), replacing its own; `to` keeps
// none when `from` has none. False for another kind or a missing
// component.
bool gml_CopyPropFromTo(gml_GeometricComponent const* from, gml_GeometricComponent const* to, int kind);

// The seed control of an edge: how its seeds are made (kind; 2 by size and
// 5 by curvature and size are the kinds whose size stands for the edge's
// spacing) and the size.
struct cax_SeedControls {
  int kind = 0;
  double size = 0.0;
};

// The stored seed control of an edge; false (and zeros) when none.
bool gml_GetSeedControlData(gml_GeometricComponent const* edge, cax_SeedControls& controls);
void gml_SetSeedControlData(gml_GeometricComponent const* edge, cax_SeedControls const& controls);

// A face both of whose sides are free (it bounds no cell).
bool gml_FaceTwoSided(gml_FaceGI const* face);
// A face of a shell (sheet) rather than of a solid.
bool gml_FaceIsShell(gml_FaceGI const* face);
