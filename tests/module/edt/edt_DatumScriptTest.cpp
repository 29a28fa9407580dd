// Datums of a part from scripts: "Node" takes a datum coordinate system as
// "localCsys" (a datum plane leaves the coordinates as given) and
// "projectNode" moves nodes onto a datum point or plane, each reached as
// p.datums[id] on the sheet part built from Python.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dtu_Datum.h"
#include "edt_ScriptFixture.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_Feature.h"

namespace {

// Records one datum, made for its own feature id.
class edt_DatumFeature : public gmu_Feature {
public:
  using Maker = std::shared_ptr<dtu_Datum> (*)(int id);
  edt_DatumFeature(ftr_FeatureList* list, Maker make) : gmu_Feature(list, 0), make_(make) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<edt_DatumFeature>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    ftr_GetEvalDatum(ftr_OWNER_ID, list.EvaluatedRep())->Add(GetId(), make_(GetId()));
    return true;
  }

private:
  Maker make_;
};

class edt_DatumScriptTest : public edt_ScriptFixture {
protected:
  // Appends the datum to the part; its id.
  int Add(edt_DatumFeature::Maker make) {
    ftr_FeatureList& list = CurrentPart()->GetFeatureList();
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<edt_DatumFeature>(&list, make)));
    return list.LastActiveId();
  }
  static std::string Datum(int id) { return "mdb.models['W'].parts['R'].datums[" + std::to_string(id) + "]"; }
  static std::string Coordinates(std::string const& node) {
    return Eval("tuple(round(c, 9) for c in mdb.models['W'].parts['R'].nodes[" + node + "].coordinates)");
  }
};

TEST_F(edt_DatumScriptTest, NodesAreMadeInADatumSystemAndADatumPlaneLeavesThemAsGiven) {
  Build(0);
  int const cylinder = Add([](int) -> std::shared_ptr<dtu_Datum> {
    return std::make_shared<dtu_DatumCsys>(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0),
                                           dtu_Cylindrical);
  });
  int const turned = Add([](int) -> std::shared_ptr<dtu_Datum> {
    return std::make_shared<dtu_DatumCsys>(gsl_Point(1, 2, 3), gsl_Vector(0, 1, 0), gsl_Vector(-1, 0, 0));
  });
  int const plane = Add([](int id) -> std::shared_ptr<dtu_Datum> {
    return std::make_shared<dtu_DatumPlane>(id, ftr_OWNER_ID, gsl_Point(0, 0, 9), gsl_Vector(0, 0, 1));
  });
  EXPECT_EQ(Eval(Datum(cylinder) + ".id"), std::to_string(cylinder));
  struct Case {
    int datum;
    char const* local;
    char const* global;
  };
  Case const cases[] = {
      {cylinder, "(2, 90, 3)", "(0.0, 2.0, 3.0)"},
      {cylinder, "(1, 180, -1)", "(-1.0, 0.0, -1.0)"},
      {turned, "(1, 0, 0)", "(1.0, 3.0, 3.0)"},
      {turned, "(0, 2, 1)", "(-1.0, 2.0, 4.0)"},
      {plane, "(5, 6, 7)", "(5.0, 6.0, 7.0)"},
  };
  int count = 8;
  for (Case const& c : cases) {
    ASSERT_TRUE(Run("mdb.models['W'].parts['R'].Node(coordinates=" + std::string(c.local) +
                    ", localCsys=" + Datum(c.datum) + ")\n"))
        << c.local;
    EXPECT_EQ(Eval("len(mdb.models['W'].parts['R'].nodes)"), std::to_string(++count));
    EXPECT_EQ(Coordinates("-1"), c.global) << c.local;
  }
}

TEST_F(edt_DatumScriptTest, NodesProjectOntoADatumPointOrPlane) {
  Build(0);
  int const point = Add([](int id) -> std::shared_ptr<dtu_Datum> {
    return std::make_shared<dtu_DatumPoint>(id, ftr_OWNER_ID, gsl_Point(0.5, 0.25, 2));
  });
  int const plane = Add([](int id) -> std::shared_ptr<dtu_Datum> {
    return std::make_shared<dtu_DatumPlane>(id, ftr_OWNER_ID, gsl_Point(1.5, 0, 0), gsl_Vector(1, 0, 0));
  });
  // Nodes 0 and 4 (x = 0) onto the plane x = 1.5, nodes 1 and 2 onto the point.
  ASSERT_TRUE(Run("p = mdb.models['W'].parts['R']\n"
                  "p.projectNode(nodes=(p.nodes[0], p.nodes[4]), projectionReference=" + Datum(plane) + ")\n"
                  "p.projectNode(nodes=p.nodes[1:3], projectionReference=" + Datum(point) + ")\n"));
  EXPECT_EQ(Coordinates("0"), "(1.5, 0.0, 0.0)");
  EXPECT_EQ(Coordinates("4"), "(1.5, 1.0, 0.0)");
  EXPECT_EQ(Coordinates("1"), "(0.5, 0.25, 2.0)");
  EXPECT_EQ(Coordinates("2"), "(0.5, 0.25, 2.0)");
  EXPECT_EQ(Coordinates("3"), "(3.0, 0.0, 0.0)");
  // One undo each.
  ASSERT_TRUE(Run("p.undoMeshEdit()\n"));
  EXPECT_EQ(Coordinates("1"), "(1.0, 0.0, 0.0)");
  EXPECT_EQ(Coordinates("0"), "(1.5, 0.0, 0.0)");
  ASSERT_TRUE(Run("p.undoMeshEdit()\n"));
  EXPECT_EQ(Coordinates("0"), "(0.0, 0.0, 0.0)");
  EXPECT_EQ(Coordinates("4"), "(0.0, 1.0, 0.0)");
}

}  // namespace
