// The kind of a part read back from an output database: its modelling
// space and analysis type, from the element classes of its mesh.
#include "ddb_DdbToolset.h"
#include "odiK_Model.h"
#include "ptoK_utils.h"

namespace {
// The value stored with the mesh's analytic surface: its record in the
// model, else the analytic surface of its instance in the root assembly,
// else 0.
int AnalyticSurfaceValue(odiK_Model const& model, int meshIndex) {
  for (auto const& record : model.AnalyticRigidSurfaces())
    if (record.second.meshIndex == meshIndex) return record.second.value;
  odiK_Assembly const* assembly = model.ConstGetAssembly(cow_String("rootAssembly"));
  odiK_PartInstance const* instance =
      assembly ? assembly->FindInstance(model.MeshIdx2PartInstName(meshIndex)) : nullptr;
  return instance && instance->hasAnalyticSurface ? instance->analyticSurfaceValue : 0;
}

[[noreturn]] void Refuse(cow_String const& databaseName, cow_String const& part, char const* what) {
  // The caller finds the database closed after the failure.
  ddb_DdbToolset::Instance().CloseZor(databaseName);
  atr_String m(part);
  m << " contains both " << what << " elements";
  NEX_THROW(nex_TextException(m));
}
}  // namespace

void ptoK_GetZorPartDimensionalityAndAnalysisType(cow_String const& databaseName, bdo_Space& space,
                                                  bdo_Analysis& analysis, bool& twist, int meshIndex,
                                                  odiK_Model const* model) {
  odiK_Mesh const* mesh = model ? model->ConstMesh(meshIndex) : nullptr;
  cow_String part = model ? model->MeshIdx2PartInstName(meshIndex) : cow_String();
  bool axisymmetric = false, rigid = false, analytic = false, eulerian = false, seen = false, mixed = false;
  int dimension = 0, deformable = 0;
  cow_List<odiK_ElementClass> const classes = mesh ? mesh->classes : cow_List<odiK_ElementClass>();
  for (odiK_ElementClass const& c : classes) {
    odiK_ElementType const& t = c.type;
    if (t.notCounted) continue;
    bool classRigid = t.discreteRigid || t.analyticRigid;
    if (seen) {
      if (t.axisymmetric != axisymmetric) Refuse(databaseName, part, "axisymm and non-axisymm");
      if (t.dimension != dimension) Refuse(databaseName, part, "2D and 3D");
      if (t.eulerian != eulerian) Refuse(databaseName, part, "eulerian and non-eulerian");
      if (classRigid != rigid) mixed = true;
    }
    seen = true;
    axisymmetric = axisymmetric || t.axisymmetric;
    rigid = rigid || classRigid;
    analytic = analytic || t.analyticRigid;
    twist = twist || t.twist;
    eulerian = eulerian || t.eulerian;
    dimension = t.dimension;
    if (!classRigid) deformable += c.numElements;
  }
  space = axisymmetric ? bdo_AXISYMMETRIC : dimension == 2 ? bdo_TWO_D_PLANAR : bdo_THREE_D;
  if (analytic)
    analysis = deformable < AnalyticSurfaceValue(*model, meshIndex) ? bdo_ANALYTIC_RIGID : bdo_DEFORMABLE;
  else if (rigid && !mixed)
    analysis = bdo_DISCRETE_RIGID;
  else
    analysis = eulerian ? bdo_EULERIAN : bdo_DEFORMABLE;
}
