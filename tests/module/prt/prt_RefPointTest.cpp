// The reference-point feature: its names on a part and on the assembly,
// the coordinate parameters of a plain dot and a dot on a vertex, what the
// owner is told on suppression and deletion, the typed accessor, and its
// stored form.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <memory>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "geu_Persist.h"
#include "gmu_Plane.h"
#include "prtF_RigidBodyNode.h"
#include "prt_TestFeatures.h"
#include "tst_Support.h"

namespace {

using Accessor = ftr_Accessor<prtF_RigidBodyNode>;

// A reference point stored before its node label and instance name were.
class EarlyRefPoint : public prtF_RigidBodyNode {
public:
  using prtF_RigidBodyNode::prtF_RigidBodyNode;
  void DBWrite(cls_WriteVisitor const& w) const override {
    if (!w.StartWrite(TypeId(), cls_Uid())) return;
    prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
    w.WriteBool(cls_FieldHandle("_ok", 0), true);
    gsl_WriteDot(cls_WriteVisitor(w, cls_FieldHandle("dot", 1)), *GetDot());
  }
};

class RefPointTest : public tst_LibraryFixture {
protected:
  ftr_FeatureList& List() { return part.GetFeatureList(); }
  // The id of a new reference point at the dot on the object.
  int Add(ftr_PrimaryObject& owner, gsl_Dot const& dot, int label = 0, char const* instance = "") {
    ftr_FeatureList& list = owner.GetFeatureList();
    if (!list.RegenerateFeatureAndAppend(
            std::make_unique<prtF_RigidBodyNode>(ftr_OWNER_ID, &owner, &dot, label, instance)))
      return 0;
    return list.Ids()[list.Count() - 1];
  }
  static gsl_Point Shown(ftr_PrimaryObject const& owner, int id) {
    auto const* table =
        owner.ConstGetFeatureList().ConstEvaluatedRep().Get<ftr_RefPointTable>(ftr_OWNER_ID, "ref_PointTable");
    ftr_RefPointTable::Point const* p = table ? table->points.Find(id) : nullptr;
    return p ? gsl_Point(p->xyz[0], p->xyz[1], p->xyz[2]) : gsl_Point(-1e9, -1e9, -1e9);
  }
  static void ExpectAt(gsl_Point const& p, double x, double y, double z) {
    EXPECT_EQ(p.x(), x);
    EXPECT_EQ(p.y(), y);
    EXPECT_EQ(p.z(), z);
  }
  ftr_PrimaryObject part{"Part-1", ftr_PART_KIND};
  ftr_PrimaryObject assembly{"Assembly", ftr_ROOT_ASSEMBLY_KIND};
};

TEST_F(RefPointTest, APartsPointIsNamedRpAndTheAssemblysTakeNamesFromTheList) {
  int id = Add(part, gsl_Dot(gsl_Point(1, 2, 3)));
  ASSERT_GT(id, 0);
  ftr_Feature const& f = *List().ConstGet(id);
  EXPECT_EQ(f.GetName(), cow_String("RP"));
  EXPECT_EQ(f.GetFeatureType(), 51);
  EXPECT_EQ(f.GetDescription(), cow_String("RP"));
  EXPECT_EQ(f.GetSpecDescription(), cow_String("Reference point"));
  EXPECT_EQ(f.DynTypeId(), 39780368u);
  EXPECT_EQ(f.GetEditedInstance(true), 2147483647);
  EXPECT_EQ(f.GetEditedInstance(false), 1000);
  EXPECT_TRUE(f.IsDetachable());
  EXPECT_TRUE(f.IsOk());

  int a1 = Add(assembly, gsl_Dot(gsl_Point(0, 0, 1)));
  int a2 = Add(assembly, gsl_Dot(gsl_Point(0, 0, 2)));
  EXPECT_EQ(assembly.ConstGetFeatureList().ConstGet(a1)->GetName(), cow_String("RP-1"));
  EXPECT_EQ(assembly.ConstGetFeatureList().ConstGet(a2)->GetName(), cow_String("RP-2"));
  ExpectAt(Shown(assembly, a2), 0, 0, 2);
}

TEST_F(RefPointTest, APlainDotGivesItsCoordinatesAsParametersThatPlaceThePoint) {
  double const allStamps = List().GetTimeStamp(ftr_TS_ALL), geometry = List().GetTimeStamp(ftr_TS_GEOMETRY);
  int id = Add(part, gsl_Dot(gsl_Point(1, 2, 3)), 17, "Inst-1");
  ASSERT_GT(id, 0);
  auto const& params = List().ConstGet(id)->GetParams();
  ASSERT_EQ(params.Length(), 3);
  char const* const names[] = {"xValue", "yValue", "zValue"};
  char const* const labels[] = {"X-value", "Y-value", "Z-value"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(params[k].name, cow_String(names[k]));
    EXPECT_EQ(params[k].text, cow_String(labels[k]));
    EXPECT_EQ(params[k].value, double(k + 1));
  }
  ExpectAt(Shown(part, id), 1, 2, 3);
  // Stamps 0 and 2 move, the geometry's does not.
  EXPECT_GT(List().GetTimeStamp(ftr_TS_ALL), allStamps);
  EXPECT_GT(List().GetTimeStamp(ftr_TS_ASPECT2), 0.0);
  EXPECT_EQ(List().GetTimeStamp(ftr_TS_GEOMETRY), geometry);

  ASSERT_TRUE(List().Get(id)->SetParamValue("xValue", 5));
  ASSERT_TRUE(List().Regenerate());
  ExpectAt(Shown(part, id), 5, 2, 3);
  auto const* rp = Accessor::ConstGetActive(List(), id);
  ASSERT_NE(rp, nullptr);
  ExpectAt(rp->GetDot()->Point(), 5, 2, 3);
  EXPECT_EQ(rp->GetNodeLabel(), 17);
  EXPECT_EQ(rp->GetInstanceName(), cow_String("Inst-1"));
}

TEST_F(RefPointTest, ADotOnAVertexHasNoParametersAndFollowsItsVertex) {
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(
      std::make_unique<tst_ToolFeature>(&List(), BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), 2, 3, 4).Shape())));
  int box = List().Ids()[0];
  gml_GeometricModel const* model = brp_ConstGetGM(List().ConstEvaluatedRep(), ftr_OWNER_ID);
  ASSERT_NE(model, nullptr);
  gml_VertexGI const* corner = nullptr;
  for (int i = 1; i <= model->NumberOfVertices(); ++i)
    if (model->GetVertex(i)->Point().IsEqual(gsl_Point(3, 4, 5))) corner = model->GetVertex(i);
  ASSERT_NE(corner, nullptr);
  // The dot's own point is not where the vertex is: the regeneration moves it.
  gmu_Dot dot(*corner, ftr_OWNER_ID, box);
  dot.SetPoint(gsl_Point(0, 0, 0));
  int id = Add(part, dot);
  ASSERT_GT(id, 0);
  EXPECT_EQ(List().ConstGet(id)->GetParams().Length(), 0);
  EXPECT_EQ(List().ConstGet(id)->GetParentIDs(), (cow_List<int>{box}));
  ExpectAt(Shown(part, id), 3, 4, 5);
  std::unique_ptr<prtF_RigidBodyNode> read = tst_RoundTrip(*Accessor::ConstGet(List(), id, false));
  EXPECT_EQ(read->GetDot()->GetMethod(), gsl_Dot::AT_VERTEX);

  // The point depends on the box: suppressing the box suppresses it too.
  ASSERT_TRUE(List().Suppress(box));
  EXPECT_TRUE(List().ConstGet(id)->IsSuppressed());
  EXPECT_EQ(Accessor::ConstGetActive(List(), id), nullptr);
  EXPECT_FALSE(ftr_RefPointExists(List().ConstEvaluatedRep(), id, ftr_OWNER_ID));
}

TEST_F(RefPointTest, SuppressionAndDeletionTellTheOwnerAndTheAccessorFollows) {
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(
      std::make_unique<tst_ToolFeature>(&List(), BRepPrimAPI_MakeBox(1, 1, 1).Shape())));
  int tool = List().Ids()[0];
  int first = Add(part, gsl_Dot(gsl_Point(1, 0, 0)));
  int second = Add(part, gsl_Dot(gsl_Point(2, 0, 0)));
  EXPECT_EQ(List().ConstGet(second)->GetName(), cow_String("RP-1"));
  EXPECT_EQ(Accessor::GetIds(List(), false), (cow_List<int>{first, second}));
  EXPECT_EQ(Accessor::GetNames(List(), false), (cow_List<cow_String>{"RP", "RP-1"}));
  // The owner's datum of the point goes with it.
  ftr_GetEvalDatum(ftr_OWNER_ID, List().EvaluatedRep())->Add(first, std::make_shared<dtu_DatumAxis>(first, 1000, gsl_Point(), gsl_Vector(0, 0, 1)));

  ASSERT_TRUE(List().Suppress(first, false));
  EXPECT_FALSE(ftr_RefPointExists(List().ConstEvaluatedRep(), first, ftr_OWNER_ID));
  EXPECT_EQ(ftr_ConstGetEvalDatum(ftr_OWNER_ID, List().ConstEvaluatedRep())->Find(first), nullptr);
  EXPECT_TRUE(ftr_RefPointExists(List().ConstEvaluatedRep(), second, ftr_OWNER_ID));
  EXPECT_EQ(Accessor::ConstGetActive(List(), cow_String("RP")), nullptr);
  EXPECT_NE(Accessor::ConstGet(List(), cow_String("RP"), false), nullptr);
  EXPECT_EQ(Accessor::GetActiveIds(List()), (cow_List<int>{second}));
  EXPECT_EQ(Accessor::GetNumber(List(), false), 2);
  EXPECT_EQ(Accessor::GetNumberActive(List()), 1);
  EXPECT_EQ(Accessor::GetActiveNames(List()), (cow_List<cow_String>{"RP-1"}));
  EXPECT_EQ(Accessor::GetId(List(), cow_String("RP")), first);
  EXPECT_EQ(Accessor::GetName(List(), first), cow_String("RP"));

  EXPECT_EQ(Accessor::GetId(List(), cow_String("no such point")), 0);
  EXPECT_EQ(Accessor::GetId(List(), List().ConstGet(tool)->GetName()), 0);
  EXPECT_EQ(Accessor::GetName(List(), tool), cow_String());
  EXPECT_EQ(Accessor::GetName(List(), 4242), cow_String());

  ASSERT_TRUE(List().Delete(second));
  EXPECT_FALSE(ftr_RefPointExists(List().ConstEvaluatedRep(), second, ftr_OWNER_ID));
  EXPECT_EQ(Accessor::GetNumber(List(), false), 1);
}

TEST_F(RefPointTest, TheStoredFormRoundTripsAndAbsentFieldsTakeTheirDefaults) {
  int id = Add(part, gsl_Dot(gsl_Point(1.5, -2, 7)), 33, "Inst-2");
  prtF_RigidBodyNode const& rp = *Accessor::ConstGet(List(), id, false);
  std::unique_ptr<prtF_RigidBodyNode> read = tst_RoundTrip(rp);
  EXPECT_TRUE(read->IsOk());
  EXPECT_EQ(read->GetName(), cow_String("RP"));
  EXPECT_EQ(read->GetId(), id);
  EXPECT_EQ(read->GetFeatureType(), 51);
  EXPECT_EQ(read->GetNodeLabel(), 33);
  EXPECT_EQ(read->GetInstanceName(), cow_String("Inst-2"));
  ExpectAt(read->GetDot()->Point(), 1.5, -2, 7);
  EXPECT_EQ(read->GetParams(), rp.GetParams());

  gsl_Dot const dot(gsl_Point(4, 5, 6));
  EarlyRefPoint early(ftr_OWNER_ID, &part, &dot, 9, cow_String("kept?"));
  std::unique_ptr<prtF_RigidBodyNode> old = tst_RoundTrip<prtF_RigidBodyNode>(early);
  EXPECT_EQ(old->GetNodeLabel(), 0);
  EXPECT_EQ(old->GetInstanceName(), cow_String("0"));
  ExpectAt(old->GetDot()->Point(), 4, 5, 6);

  EXPECT_THROW_TEXT(prtF_RigidBodyNode(ftr_OWNER_ID, &part, nullptr, 0, cow_String()), nex_TextException,
                    "A reference point needs a point.");
}

}  // namespace
