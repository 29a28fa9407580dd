#pragma once
// What the meshability manager found out about a component (attribute type
// 5), the cache of a face's geometry acceptability test (type 6), and the
// effective mesh controls of a component: the stored controls completed
// from the mesher options and corrected by the meshability attribute.
#include "att_Attach.h"
#include "cax_MeshControls.h"
#include "mms_MeshRegion.h"

// Meshability of one cell, face or edge.
class mms_MeshabilityAttribs : public att_Attrib {
public:
  // Appended to the component's chain with every flag cleared.
  explicit mms_MeshabilityAttribs(gml_GeometricComponent const* component);
  // A copy onto another component: the nine flags, active technique 0. A
  // face's existing meshability attribute is deleted first.
  mms_MeshabilityAttribs(mms_MeshabilityAttribs const& other, gml_GeometricComponent const* component);
  ~mms_MeshabilityAttribs() override;

  int AttribType() const override { return mms_AT_Meshability; }
  // The copy onto another component (owned by that component's chain).
  mms_MeshabilityAttribs* CopyToComponent(gml_GeometricComponent const* component) const;
  gml_GeometricComponent const* Component() const { return component_; }

  bool MeshabilityTested() const { return tested_; }
  bool SystemMappable() const { return systemMappable_; }
  bool SystemPreventsTrans() const { return preventsTrans_; }
  bool SystemPreventsQuadTriTrans() const { return preventsQuadTriTrans_; }
  bool SystemPreventsUniform() const { return preventsUniform_; }
  bool CanBeMapped() const { return mapped_; }
  bool CanBeSwept() const { return swept_; }
  bool CanBeRevldDegen() const { return revolvedDegen_; }
  bool CanBeRevldNoDegen() const { return revolvedNoDegen_; }
  bool CanBeRevolved() const { return revolvedDegen_ || revolvedNoDegen_; }
  bool CanBeHexMeshed() const { return mapped_ || swept_ || CanBeRevolved(); }
  bool CanBeAllHexMeshed() const { return mapped_ || swept_ || revolvedNoDegen_; }
  // The chosen technique for a cell; 4 for any other kind of entity.
  cax_MeshTechnique GetActiveMeshTech() const;

  void SetSystemPreventsTrans(bool on) { preventsTrans_ = on; }
  void SetSystemPreventsQuadTriTrans(bool on) { preventsQuadTriTrans_ = on; }
  // True also clears "system prevents transition".
  void SetSystemPreventsUniform(bool on);
  void SetMeshabilityTested(bool on) { tested_ = on; }
  void SetSystemMappable(bool on);
  void SetCanBeMapped(bool on);
  void SetCanBeSwept(bool on);
  void SetCanBeRevldDegen(bool on);
  void SetCanBeRevldNoDegen(bool on);
  void SetActiveMeshTech(cax_MeshTechnique technique) { activeTechnique_ = technique; }
  void InitMeshability();

private:
  gml_GeometricComponent const* component_;
  bool tested_ = false;
  bool systemMappable_ = false;
  bool preventsTrans_ = false;
  bool preventsQuadTriTrans_ = false;
  bool preventsUniform_ = false;
  bool mapped_ = false;
  bool swept_ = false;
  bool revolvedDegen_ = false;
  bool revolvedNoDegen_ = false;
  cax_MeshTechnique activeTechnique_ = 0;
};

// Cached result of a face's geometry acceptability test.
class mms_GeomAcceptAttrib : public att_Attrib {
public:
  enum State { NotTested = 0, Acceptable = 1, NotAcceptable = 2 };
  // Untested; put on the chain only when the component has none yet.
  explicit mms_GeomAcceptAttrib(gml_GeometricComponent const* component);
  mms_GeomAcceptAttrib(mms_GeomAcceptAttrib const& other, gml_GeometricComponent const* component);
  ~mms_GeomAcceptAttrib() override;
  int AttribType() const override { return mms_AT_GeomAccept; }

  int GetState() const { return state_; }
  double GetSetting() const { return setting_; }
  void Set(int state, double setting) {
    state_ = state;
    setting_ = setting;
  }

private:
  int state_ = NotTested;
  double setting_ = 0.0;
};

// Transition kind of a component's mesh: 0 none, 1 to 5 by topology and
// transition (mms_GetMeshTransType).
using mms_MeshTransType = int;

mms_MeshabilityAttribs* mms_GetMeshabilityAttribs(gml_GeometricComponent const* gc);
mms_GeomAcceptAttrib* mms_FindGeomAcceptAttrib(gml_GeometricComponent const* gc);
// The face was made mappable by the system (its attribute says so, or the
// active region of a cell beside it needs it mapped).
bool mms_FaceIsSystemMappable(gml_FaceGI const* face);
// Every face the face was split into gets SetSystemMappable(true).
void mms_SetMappabilityOfChildFaces(gml_FaceGI const* face);
// The same for the faces a persistent face id stands for in a model.
void mms_SetMappabilityOfChildFaces(gml_GeometricModel const* model, int persistentFaceId);
// Whether the face is a side face of the sweep or revolution of the cell's
// active region.
bool mms_SweepSideFace(gml_CellGI const* cell, gml_FaceGI const* face);

cax_MeshControls mms_GetMeshControls(gml_GeometricComponent const* gc);
// 1 for an edge without looking at any controls.
cax_MeshTopology mms_GetMeshTopology(gml_GeometricComponent const* gc);
cax_MeshTechnique mms_GetMeshTechnique(gml_GeometricComponent const* gc);
cax_MeshAlgorithm mms_GetMeshAlgorithm(gml_GeometricComponent const* gc);
cax_MeshTransition mms_GetMeshTransition(gml_GeometricComponent const* gc);
cax_AllowStructAlg mms_GetAllowStructAlg(gml_GeometricComponent const* gc);
mms_MeshTransType mms_GetMeshTransType(gml_GeometricComponent const* gc);
