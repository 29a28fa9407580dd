#pragma once
// Parts for the side and display tests, added to "Model-1" beside the
// region fixture's box: a part holding a given body (a sheet of shell faces
// in space, or in a plane), and a part holding a given orphan mesh (shell
// quadrilaterals, or line elements).
#include <memory>

#include <TopoDS_Shape.hxx>

#include "bas_Mdb.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_Feature.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "ome_Mesh.h"
#include "tst_Model.h"
#include "tst_Region.h"

// The shared features, made from a body and from a mesh.
inline std::unique_ptr<ftr_Feature> rgn_BodyFeature(ftr_FeatureList& list, TopoDS_Shape const& body) {
  return std::make_unique<tst_ModelFeature>(&list, std::make_shared<gml_GeometricModel const>(body));
}
inline std::unique_ptr<ftr_Feature> rgn_MeshFeature(ftr_FeatureList& list, std::unique_ptr<gme_Mesh> mesh) {
  return std::make_unique<tst_MeshFeature>(&list, std::shared_ptr<gme_Mesh const>(std::move(mesh)));
}

// Adds a part of the kind, space and type holding the feature that `make`
// builds on its list, and makes the change current.
template <class Make>
void rgn_AddPart(cow_String const& name, int kind, int space, Make make, int type = ftr_Theory::DEFORMABLE) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = tst_AddPart(mdb, name, kind);
  ftr_Theory theory;
  theory.space = space;
  theory.type = type;
  part.GetFeatureList().SetTheory(ftr_OWNER_ID, theory);
  part.GetFeatureList().RegenerateFeatureAndAppend(make(part.GetFeatureList()));
  bas_Basis::Replace(mdb);
}

inline ftr_PrimaryObject const& rgn_Part(cow_String const& name) {
  return *bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(name);
}

// `count` line elements of the type in a row along x, unit length each.
inline std::unique_ptr<ome_Mesh> rgn_LineMesh(int count, char const* type, int dimension) {
  auto nodes = std::make_unique<bme_NodeData>();
  for (int i = 0; i <= count; ++i) nodes->Append(double(i), 0.0, 0.0, i + 1);
  std::vector<int> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back(i);
    rows.push_back(i + 1);
  }
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, type, rows));
  elements->AssignDefaultLabels();
  return std::unique_ptr<ome_Mesh>(new ome_Mesh(1000, std::move(nodes), std::move(elements), dimension));
}
