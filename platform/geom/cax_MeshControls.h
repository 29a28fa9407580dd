#pragma once
// What the user stores on geometry for meshing: mesh controls (topology,
// technique, algorithm, transition) and element-type data (three element
// control records) per component, the mesher's defaults, the modelling space
// and analysis type of a model, and sets of (component, scope) pairs.
//
// Every enumeration uses 0 for "not set". Stored data lives in attributes on
// the component's (or model's) chain; components without any answer the
// default-constructed value.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "cow_String.h"
#include "gml_GeometricComponent.h"
#include "omi_Singleton.h"

using cax_MeshTopology = int;    // 1 line, 2 tri, 3 quad, 4 quad-dominated, 5 tet, 6 wedge, 7 hex, 8 hex-dominated
using cax_MeshTechnique = int;   // 1 free, 2 structured, 3 sweep
using cax_MeshAlgorithm = int;
using cax_MeshTransition = int;  // 1 yes, 2 no
using cax_AllowStructAlg = int;  // 1 yes, 2 no

// Modelling space of a model and analysis type of a part.
enum bdo_Space { bdo_THREE_D = 2000, bdo_TWO_D_PLANAR = 2001, bdo_AXISYMMETRIC = 2002 };
enum bdo_Analysis { bdo_DEFORMABLE = 4001, bdo_DISCRETE_RIGID = 4002, bdo_ANALYTIC_RIGID = 4003, bdo_EULERIAN = 4004 };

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

// Element control parameters of one element class, as the modelling kernel
// keeps them. A set-flag says that its real was given explicitly; the named
// setters raise it, the plain stores (Store*) leave it alone.
class cax_ElemCtrlParams {
public:
  cow_String const& GetElemType() const { return elemType_; }
  void SetElemType(cow_String const& name) { elemType_ = name; }
  int GetGeomOrder() const { return geomOrder_; }
  void SetGeomOrder(int v) { geomOrder_ = v; }

  int Code2A() const { return code2A_; }
  int Code3A() const { return code3A_; }
  int Code6() const { return code6_; }
  int Code3B() const { return code3B_; }
  double Code6Value() const { return code6Value_; }
  int Code2C() const { return code2C_; }
  int Code2B() const { return code2B_; }
  int Code3C() const { return code3C_; }
  void SetCode2A(int v) { code2A_ = v; }
  void SetCode3A(int v) { code3A_ = v; }
  void SetCode6(int v) { code6_ = v; }
  void SetCode3B(int v) { code3B_ = v; }
  void SetCode6Value(double v) { code6Value_ = v; }
  void SetCode2C(int v) { code2C_ = v; }
  void SetCode2B(int v) { code2B_ = v; }
  void SetCode3C(int v) { code3C_ = v; }

  // The eleven flagged reals.
  enum Real { HrGlsStiffness, BendingHrGls, DrillingHrGls, LengthRatio, RealA, RealB,
              DisplHrGls, RotHrGls, OOPDispHrGls, RealC, RealD, NumReals };
  double Value(Real r) const { return reals_[r]; }
  bool IsSet(Real r) const { return set_[r]; }
  // Stores the value and raises its flag.
  void Set(Real r, double v) {
    reals_[r] = v;
    set_[r] = true;
  }
  // Stores the value, leaving the flag as it is.
  void Store(Real r, double v) { reals_[r] = v; }
  void SetFlag(Real r, bool on) { set_[r] = on; }

  void SetHrGlsStiffness(double v) { Set(HrGlsStiffness, v); }
  void SetBendingHrGls(double v) { Set(BendingHrGls, v); }
  void SetDrillingHrGls(double v) { Set(DrillingHrGls, v); }
  void SetDisplHrGls(double v) { Set(DisplHrGls, v); }
  void SetRotHrGls(double v) { Set(RotHrGls, v); }
  void SetOOPDispHrGls(double v) { Set(OOPDispHrGls, v); }
  void SetLengthRatio(double v) { Set(LengthRatio, v); }

  bool operator==(cax_ElemCtrlParams const& o) const;

private:
  cow_String elemType_;
  int geomOrder_ = 0;
  int code2A_ = 0;
  bool set_[NumReals] = {};
  double reals_[NumReals] = {};
  int code3A_ = 0, code6_ = 0, code3B_ = 0;
  double code6Value_ = 0.0;
  int code2C_ = 0, code2B_ = 0, code3C_ = 0;
};

// Element-type data of a component: the line/quad/hex, tri/wedge and tet
// records. "NOT_APPLICABLE" as a name means the class is not used.
class cax_ElemControls {
public:
  cax_ElemControls() = default;
  cax_ElemControls(cax_ElemCtrlParams const& lineQuadHex, cax_ElemCtrlParams const& triWedge,
                   cax_ElemCtrlParams const& tet)
      : records_{lineQuadHex, triWedge, tet} {}
  cow_String const& GetLineQuadHexElem() const { return records_[0].GetElemType(); }
  cow_String const& GetTriWedgeElem() const { return records_[1].GetElemType(); }
  cow_String const& GetTetElem() const { return records_[2].GetElemType(); }
  cax_ElemCtrlParams const& LineQuadHex() const { return records_[0]; }
  cax_ElemCtrlParams const& TriWedge() const { return records_[1]; }
  cax_ElemCtrlParams const& Tet() const { return records_[2]; }
  // The geometric order of the data: that of the line/quad/hex record.
  int GetGeomOrder() const { return records_[0].GetGeomOrder(); }
  bool operator==(cax_ElemControls const& o) const;

private:
  cax_ElemCtrlParams records_[3];
};

// The stored mesh controls of a component (default controls when none).
cax_MeshControls gml_GetMeshControlData(gml_GeometricComponent const* gc);
void gml_SetMeshControlData(gml_GeometricComponent const* gc, cax_MeshControls const& controls);
// The stored element-type data of a component for a scope (0: the
// component's own elements; otherwise a reinforcement's identifier); data
// of geometric order 0 when none is stored.
cax_ElemControls gml_GetElementTypeData(gml_GeometricComponent const* gc, unsigned scope);
void gml_SetElementTypeData(gml_GeometricComponent const* gc, unsigned scope, cax_ElemControls const& data);

// Modelling space, analysis type and axisymmetric option of a model
// (3D deformable with the option off unless set).
struct gml_ModelProperties {
  int space = bdo_THREE_D;
  int analysis = bdo_DEFORMABLE;
  bool axisymmetricOption = false;
};
gml_ModelProperties gml_GetModelProperties(gml_GeometricModel const* model);
void gml_SetModelProperties(gml_GeometricModel* model, gml_ModelProperties const& properties);

// A face both of whose sides are free (it bounds no cell).
bool gml_FaceTwoSided(gml_FaceGI const* face);
// A face of a shell (sheet) rather than of a solid.
bool gml_FaceIsShell(gml_FaceGI const* face);

// Defaults of the mesher (omi_Singleton<mut_MesherOptions>).
class mut_MesherOptions {
public:
  cax_MeshTopology DefaultCellTopology() const { return cellTopology_; }
  cax_MeshTopology DefaultShellTopology() const { return shellTopology_; }
  cax_MeshAlgorithm DefaultAlgorithm() const { return algorithm_; }
  bool AllowStructuredByDefault() const { return allowStructured_; }
  bool AllowTransitionByDefault() const { return allowTransition_; }
  void SetDefaultCellTopology(cax_MeshTopology v) { cellTopology_ = v; }
  void SetDefaultShellTopology(cax_MeshTopology v) { shellTopology_ = v; }
  void SetDefaultAlgorithm(cax_MeshAlgorithm v) { algorithm_ = v; }
  void SetAllowStructuredByDefault(bool on) { allowStructured_ = on; }
  void SetAllowTransitionByDefault(bool on) { allowTransition_ = on; }
  void Reset() { *this = mut_MesherOptions(); }

private:
  cax_MeshTopology cellTopology_ = 7;
  cax_MeshTopology shellTopology_ = 4;
  cax_MeshAlgorithm algorithm_ = 1;
  bool allowStructured_ = true;
  bool allowTransition_ = true;
};

// A set of (component, scope) pairs, in order of component kind, index and
// scope.
class gml_ScopedGCBitVect {
public:
  using Pair = std::pair<gml_GeometricComponent const*, unsigned>;
  void Add(gml_GeometricComponent const* gc, unsigned scope);
  bool Contains(gml_GeometricComponent const* gc, unsigned scope) const;
  int Count() const { return int(pairs_.size()); }
  bool IsEmpty() const { return pairs_.empty(); }

private:
  friend class gml_ScopedGCBitVectTrav;
  struct Key {
    int kind;
    int index;
    unsigned scope;
    bool operator<(Key const& o) const;
  };
  std::map<Key, Pair> pairs_;
};

// Walks the pairs of a gml_ScopedGCBitVect.
class gml_ScopedGCBitVectTrav {
public:
  explicit gml_ScopedGCBitVectTrav(gml_ScopedGCBitVect const& set) : set_(set) {}
  bool First(gml_GeometricComponent const*& gc, unsigned& scope);
  bool Next(gml_GeometricComponent const*& gc, unsigned& scope);

private:
  gml_ScopedGCBitVect const& set_;
  std::map<gml_ScopedGCBitVect::Key, gml_ScopedGCBitVect::Pair>::const_iterator it_;
};
