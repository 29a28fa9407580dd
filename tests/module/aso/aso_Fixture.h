#pragma once
// The assembly fixture: in "Model-1" (the running command's model) parts
// with real geometry, added on demand, and the root assembly's list.
//
//   bas_Mdb mdb = bas_Basis::Fetch();
//   aso_AddPart(mdb, "P", tst_Model(tst_Box));
//   asoF_PartInstance const* i1 = aso_Instance(mdb, "I1", "P", true);
//   bas_Basis::Replace(mdb);
#include <memory>
#include <string>
#include <vector>

#include "asoF_Utils.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "gmu_Plane.h"
#include "ftr_CmdClient.h"
#include "ptoK_utils.h"
#include "tst_Geometry.h"
#include "tst_Region.h"

// A part of that space and analysis type showing the model (none: no
// geometry).
inline ptoK_Part& aso_AddPart(bas_Mdb& mdb, cow_String const& name, std::unique_ptr<gml_GeometricModel> model = nullptr,
                          int space = ftr_Theory::THREE_D, int analysis = ftr_Theory::DEFORMABLE) {
  auto& part = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, name));
  part.SetSpace(space);
  part.SetAnalysis(analysis);
  if (model) {
    std::shared_ptr<gml_GeometricModel const> shown(model.release());
    EXPECT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), shown)));
  }
  return part;
}
inline ptoK_Part& aso_PartOf(bas_Mdb& mdb, cow_String const& name) {
  return ptoK_GetPartRepos(mdb, "Model-1").Get(name);
}
inline ftr_FeatureList& aso_Assembly(bas_Mdb& mdb) { return mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList(); }
inline ftr_FeatureList const& aso_CurrentAssembly() {
  return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly().ConstGetFeatureList();
}
// CreateInstance in `mdb` (the working copy).
inline asoF_PartInstance const* aso_Instance(bas_Mdb& mdb, cow_String const& name, cow_String const& part,
                                         bool dependent, gsl_Matrix const& transform = gsl_Matrix()) {
  bas_WorkingScope working(mdb);
  ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, "Model-1");
  return asoF_Utils::CreateInstance(aso_Assembly(mdb), name, "Model-1", repo.ConstGet(part), repo, transform, dependent,
                                    true, false);
}
inline bool aso_Regenerate(bas_Mdb& mdb) {
  bas_WorkingScope working(mdb);
  return aso_Assembly(mdb).Regenerate();
}
inline std::vector<std::string> aso_Texts(wip_Record::Kind kind) {
  std::vector<std::string> out;
  for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
  return out;
}

// The straight edge of the model through `a` and `b`, as a line owned by
// `owner`, running from `a` to `b` or back; null for none.
inline std::shared_ptr<gsl_StLine const> aso_EdgeLine(gml_GeometricModel const& model, gsl_Point const& a,
                                                      gsl_Point const& b, int owner) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    gml_EdgeGI const& e = *model.GetEdge(i);
    gsl_Point s = e.StartVertex()->Point(), t = e.EndVertex()->Point();
    if ((s.IsEqual(a) && t.IsEqual(b)) || (s.IsEqual(b) && t.IsEqual(a))) return std::make_shared<gmu_StLine>(e, owner);
  }
  return nullptr;
}

class aso_Fixture : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
    cmdC_GetWIP()->ClearRecords();
    asoF_SetCollectorMaker(nullptr);
  }
  void TearDown() override {
    asoF_SetCollectorMaker(nullptr);
    ftr_Toolset::TheToolset().GetCmdClient().SetModelName(cow_String());
    tst_ModelFixture::TearDown();
  }
};
