#pragma once
// Parts for the virtual-topology tests: CAD-made solids and sheets, a
// feature that shows a model under an instance id, and a part whose list
// the features go on.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopExp_Explorer.hxx>
#include <GProp_GProps.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include <memory>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricModel.h"
#include "tst_Model.h"
#include "vtp_Builders.h"

namespace vtc {

// Two unit cubes side by side along x, fused: the top, bottom, front and
// back are each two faces, split at x = 1.
inline TopoDS_Shape SplitTopBox() {
  BRepAlgoAPI_Fuse fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape(),
                        BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 1, 1).Shape());
  return fuse.Shape();
}

// A 2 x 1 plate whose top side has an edge 0.05 long between two straight
// runs, with a corner face 0.1 x 0.2 split off at (2, 0).
inline TopoDS_Shape NotchedPlate() {
  BRepBuilderAPI_MakePolygon poly;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 1}, {1.05, 1}, {1.0, 1}, {0, 1}})
    poly.Add(gp_Pnt(x, y, 0));
  poly.Close();
  TopoDS_Face plate = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(plate);
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(1.9, 0, 0), gp_Pnt(1.9, 0.2, 0)).Edge());
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(1.9, 0.2, 0), gp_Pnt(2, 0.2, 0)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

// A 2 x 1 plate in z = 0 split by a segment from (1, 0) to (1, 1).
inline TopoDS_Shape SplitPlate() {
  TopoDS_Face plate = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 2.0, 0.0, 1.0).Face();
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(plate);
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

// An n x 1 plate in z = 0 split into n unit squares by the segments x = k.
inline TopoDS_Shape StripPlate(int n) {
  TopoDS_Face plate = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, double(n), 0.0, 1.0).Face();
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(plate);
  for (int k = 1; k < n; ++k) tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(k, 0, 0), gp_Pnt(k, 1, 0)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

// Three rectangles about the z axis (at 0, 120 and 240 degrees) sharing
// the edge from the origin to (0, 0, 1).
inline TopoDS_Shape ThreeFaceFan() {
  TopoDS_Edge axis = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 1)).Edge();
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (int k = 0; k < 3; ++k) {
    double a = k * 2.0 * M_PI / 3.0;
    gp_Pnt p0(std::cos(a), std::sin(a), 0), p1(std::cos(a), std::sin(a), 1);
    BRepBuilderAPI_MakeWire w;
    w.Add(axis);
    w.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 1), p1).Edge());
    w.Add(BRepBuilderAPI_MakeEdge(p1, p0).Edge());
    w.Add(BRepBuilderAPI_MakeEdge(p0, gp_Pnt(0, 0, 0)).Edge());
    b.Add(c, BRepBuilderAPI_MakeFace(w.Wire(), true).Face());
  }
  return c;
}

// Two unit squares sharing the edge x = 1 in one shell, the second face
// turned over: both run the shared edge the same way.
inline TopoDS_Shape FlippedPair() {
  TopoDS_Shape split = SplitPlate();
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  int k = 0;
  for (TopExp_Explorer e(split, TopAbs_FACE); e.More(); e.Next(), ++k)
    b.Add(shell, k == 1 ? e.Current().Reversed() : e.Current());
  return shell;
}

inline double AreaOf(TopoDS_Shape const& s) {
  GProp_GProps p;
  BRepGProp::SurfaceProperties(s, p);
  return p.Mass();
}

// The edge's length by the kernel's own measure.
inline double LengthOf(gml_EdgeGI const* e) {
  return GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(e->Shape())));
}

// Shows a model under an instance id of its list.
class PlaceModel : public ftr_Feature {
public:
  PlaceModel(ftr_FeatureList* list, int instance, std::shared_ptr<gml_GeometricModel const> model)
      : ftr_Feature(list), instance_(instance), model_(std::move(model)) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<PlaceModel>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    brp_SetGM(list.EvaluatedRep(), instance_, model_);
    return true;
  }

private:
  int instance_;
  std::shared_ptr<gml_GeometricModel const> model_;
};

class PartFixture : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mdb = bas_Basis::Fetch();
    part = &tst_AddPart(mdb, "Part-1");
    cmdC_GetWIP()->ClearRecords();
    omi_Singleton<vtp_Outcome>::Instance()->ClearOutcomeFlags();
  }
  ftr_FeatureList& List() { return part->GetFeatureList(); }
  // Shows the shape's model under the instance id.
  gml_GeometricModel const* Place(TopoDS_Shape const& shape, int instance = ftr_OWNER_ID) {
    auto model = std::make_shared<gml_GeometricModel>(shape);
    model->GenerateFacets(2);
    EXPECT_TRUE(List().RegenerateFeatureAndAppend(std::make_unique<PlaceModel>(&List(), instance, model)));
    return Model(instance);
  }
  gml_GeometricModel const* Model(int instance = ftr_OWNER_ID) {
    return brp_ConstGetGM(List().ConstEvaluatedRep(), instance);
  }
  // The coedge of the model's edge through the point.
  gml_InstanceGC EdgeAt(gsl_Point const& p, int instance = ftr_OWNER_ID) {
    gml_GeometricModel const* m = Model(instance);
    auto* e = static_cast<gml_EdgeGI*>(m->FindAt(gml_EdgeKind, p));
    EXPECT_NE(e, nullptr);
    return gml_InstanceGC(instance, e ? m->EdgeToCoedge(e) : nullptr);
  }
  gml_InstanceGC VertexAt(gsl_Point const& p, int instance = ftr_OWNER_ID) {
    return gml_InstanceGC(instance, Model(instance)->FindAt(gml_VertexKind, p));
  }
  std::vector<cow_String> Verbose() const { return cmdC_GetWIP()->Texts(wip_Record::VERBOSE); }
  std::vector<cow_String> Milestones() const { return cmdC_GetWIP()->Texts(wip_Record::MILESTONE); }

  bas_Mdb mdb;
  ftr_PrimaryObject* part = nullptr;
};

}  // namespace vtc
