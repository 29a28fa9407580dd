// The part's checks of a change of modelling space or analysis type, the
// shell-normal repair that goes with a change to a 2-D space, and the
// compressed copy of a part.
#include <cmath>

#include "cax_BodyMeasures.h"
#include "ftr_PrimaryObjFragment.h"
#include "gme_ElemTypeDefaults.h"
#include "gme_MeshTests.h"
#include "gml_Repair.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "prtF_Blank.h"
#include "prtF_OrphanMesh.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"

namespace {
[[noreturn]] void Refuse(char const* text) { nex_TextException(atr_String(text)).Throw("module/pto/ker/impl/ptoK_Part", __LINE__); }

constexpr char kToAnalyticRigid[] = "Parts with type other than analytic rigid cannot change their type to analytic rigid.";
constexpr char kEulerianSolids[] = "Only solid parts can change their analysis type to Eulerian.";
constexpr char kPlanar[] =
    "Cannot change modeling space to 2D Planar. \nOnly parts that are planar in XY plane can be 2D planar.";
constexpr char kAxisymmetric[] =
    "Cannot change modeling space to axisymmetric. Only parts which are planar in XY plane and completely in "
    "positive X can be axisymmetric.";
constexpr char kDiscreteRigid[] =
    "Cannot change the analysis type to Discrete Rigid. \nFor 2D planar or axisymmetric modeling space, only parts "
    "with wire or point features can have discrete rigid analysis type.";
constexpr char kMeshEulerian[] = "Cannot assign an Eulerian attribute to an orphan \nmesh part containing non-solid elements.";
constexpr char kMeshDiscreteRigid[] =
    "Cannot assign a discrete rigid surface attribute to\nan orphan mesh part containing solid element topology.";
constexpr char kMesh2DSolid[] = "Cannot assign a 2D modeling space to an orphan\nmesh part containing solid element topology.";
constexpr char kMeshRigid2D[] =
    "Cannot assign a discrete rigid surface attribute to an orphan\nmesh part containing Tri/Quad elements in 2D space.";
constexpr char kMesh2DPlane[] = "Cannot assign a 2D modeling space to the orphan mesh.\nThe mesh does not lie in the X-Y plane.";
constexpr char kMeshAxiPlane[] =
    "Cannot assign a axisymmetric modeling space to the orphan mesh.\nThe mesh does not lie in the X-Y plane.";
}  // namespace

bool ptoK_Part::HasGeometry(bool nonEmpty) const {
  gml_GeometricModel const* gm = ptoK_ConstGetGM(*this);
  return gm && (!nonEmpty || !gm->IsEmpty());
}

bool ptoK_Part::HasOrphanMesh() const {
  if (PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return true;
  gme_Mesh const* mesh = ptoK_ConstGetMesh(*this);
  return mesh && mesh->Origin() == gme_Mesh::Orphan && !HasGeometry(true);
}

bool ptoK_Part::VerifyIfEditIsLegal(bdo_Space space, bdo_Analysis analysis) const {
  int const s = space, a = analysis, s0 = GetSpace(), a0 = GetAnalysis();
  if (a == bdo_ANALYTIC_RIGID && a0 != bdo_ANALYTIC_RIGID) Refuse(kToAnalyticRigid);
  if (HasGeometry(true)) {
    gml_GeometricModel const& gm = *ptoK_ConstGetGM(*this);
    TopoDS_Shape const& body = gm.Body();
    bool faces = (cax_Body_GetDimensionType(body) & cax_HAS_FACES) != 0;
    bool planar = cax_Body_IsPlanar(body, 1e-6);
    double box[6] = {0, 0, 0, 0, 0, 0};
    cax_Body_GetBodyBox(body, box);
    double const t = gsl_Util::DistanceResolution();
    bool inXY = planar && std::fabs(box[2]) < t && std::fabs(box[5]) < t;
    bool positiveX = inXY && box[0] >= -t && box[3] >= -t;
    auto discreteRigid = [&] {
      if (faces && a == bdo_DISCRETE_RIGID) Refuse(kDiscreteRigid);
    };
    if (a == bdo_EULERIAN && (gm.NumberOfShellFaces() != 0 || gm.NumberOfWireEdges() != 0)) Refuse(kEulerianSolids);
    if (s0 == bdo_THREE_D) {
      if (s == bdo_TWO_D_PLANAR && !inXY) Refuse(kPlanar);
      if (s == bdo_AXISYMMETRIC && !positiveX) Refuse(kAxisymmetric);
      if (s == bdo_TWO_D_PLANAR || s == bdo_AXISYMMETRIC) discreteRigid();
    } else if (s0 == bdo_TWO_D_PLANAR) {
      if (s == bdo_AXISYMMETRIC && !positiveX) Refuse(kAxisymmetric);
      if (s == bdo_TWO_D_PLANAR || s == bdo_AXISYMMETRIC) discreteRigid();
    } else if (s0 == bdo_AXISYMMETRIC) {
      if ((s == bdo_TWO_D_PLANAR || s == bdo_AXISYMMETRIC) && faces && a != a0 && a == bdo_DISCRETE_RIGID)
        Refuse(kDiscreteRigid);
    }
    return true;
  }
  if (!HasOrphanMesh()) return true;
  // A part of an orphan mesh that has lost its mesh has nothing to check.
  gme_Mesh const* mesh = ptoK_ConstGetMesh(*this);
  if (!mesh) return true;
  bool shells = gme_MeshHasShellElems(*mesh), solids = gme_MeshHasSolidElems(*mesh);
  bool solidOnly = gme_MeshHasSolidElemsOnly(*mesh);
  if (!solidOnly && a == bdo_EULERIAN) Refuse(kMeshEulerian);
  if (solids && a == bdo_DISCRETE_RIGID) Refuse(kMeshDiscreteRigid);
  if (solids && s == bdo_TWO_D_PLANAR) Refuse(kMesh2DSolid);
  if (shells && s == bdo_TWO_D_PLANAR && a == bdo_DISCRETE_RIGID) Refuse(kMeshRigid2D);
  if (s == bdo_TWO_D_PLANAR && !gme_MeshLiesInXY_Plane(*mesh)) Refuse(kMesh2DPlane);
  if (s == bdo_AXISYMMETRIC && !gme_MeshLiesInXY_Plane(*mesh)) Refuse(kMeshAxiPlane);
  for (int c = 0; c < mesh->NumElementClasses(); ++c) {
    int shape = mesh->GetElementClass(c).Topology().Shape();
    if (gme_GetDefaultElementType(shape, s, a, HasTwistDof()).IsEmpty()) {
      atr_String text = gme_LabelMap::LabelString("gme_DefaultElem_TypeNA");
      nex_TextException(text).Throw("module/pto/ker/impl/ptoK_Part", __LINE__);
    }
  }
  return true;
}

void ptoK_Part::FixShellNormals(bdo_Space space) {
  if (space == GetSpace() || space == bdo_THREE_D || !HasGeometry(true)) return;
  if (gml_GeometricModel* gm = ptoK_GetGM(*this)) gml_Repair::FixShellBodyNormals(gm);
}

std::unique_ptr<ptoK_Part> ptoK_Part::CopyCompress(cow_String const& name) const {
  auto part = std::make_unique<ptoK_Part>(GetTheory(), name);
  part->SetValidity(IsValid());
  if (HasGeometry(true)) {
    cax_Body body(ptoK_ConstGetGM(*this)->Body());
    cax_BODY copy = cax_CopyBody(&body);
    if (!copy) return nullptr;
    ftr_FeatureList& list = part->GetFeatureList();
    if (!list.RegenerateFeatureAndAppend(std::make_unique<prtF_BlankCompressed>(&list, copy, ftr_OWNER_ID, 1.0, name)))
      return nullptr;
  }
  if (HasOrphanMesh()) {
    part->SetPrimaryObjectKind(ftr_ORPHAN_MESH_PART_KIND);
    if (gme_Mesh const* mesh = ptoK_ConstGetMesh(*this)) {
      // The feature takes the copy over and hands it to the list under 1000,
      // a part's own id, which it also keeps as its mesh part id.
      ftr_FeatureList& list = part->GetFeatureList();
      if (!list.RegenerateFeatureAndAppend(
              std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, &list, ftr_OWNER_ID, mesh->Copy())))
        return nullptr;
    }
  }
  // The validity lives on the model, which the appended feature replaced.
  part->SetValidity(IsValid());
  return part;
}

void ptoK_Part::UpdateReinforcements() {
  ftr_FeatureList& list = GetFeatureList();
  cow_List<gdy_Reinforcement> entries;
  for (auto const& record : reinforcements_) {
    cow_String const& setName = record.second.ConstGetRegion().GetName();
    rgnF_Set const* set = rgnF_Utils::GetSet(list, setName);
    if (!set) set = rgnF_Utils::GetSurface(list, setName);
    if (!set) continue;  // the set is gone
    int flags = set->GetFlags();
    bool skin = (flags & rgnC_SKIN) != 0 || ((flags & rgnC_STRINGER) == 0 && set->IsSurfaceRegion());
    entries.Append(gdy_Reinforcement{set->GetId(), cow_String(record.first), skin});
  }
  list.SetReinforcements(ftr_OWNER_ID, entries);
  // Rebuilds an orphan mesh's reinforcement elements, or deletes a mesh made
  // on the geometry, and updates the reinforcement time stamp.
  reinfManager_.UpdateMeshForReinforcements(this);
}
