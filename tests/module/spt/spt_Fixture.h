#pragma once
// The partition tests' fixture: a part whose geometry a given body is (a box
// 0..1 x 0..2 x 0..3 unless the test gives another), and test leaves that
// open the bases' protected constructors.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "cls_WriteVisitor.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "sptF_Cell.h"
#include "sptF_Face.h"
#include "tst_Geometry.h"
#include "tst_Region.h"
#include "tst_Support.h"
#include "tst_VirtualTopology.h"
#include "typ_DebugFlags.h"

// A face partition that splits its faces by a tool given in code.
class spt_ToolFace : public sptF_Face {
public:
  spt_ToolFace(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces, TopoDS_Shape const& tool)
      : sptF_Face(list, faces), tool_(tool) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<spt_ToolFace>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    ok_ = RegenerateGroups(nullptr, [&](std::vector<gml_FaceGI*> const&, int) {
      GroupTool made;
      made.tool = std::make_unique<gml_ToolGeometry>(tool_);
      return made;
    });
    return ok_;
  }
  cow_String GetSpecDescription() const override { return "test"; }

private:
  TopoDS_Shape tool_;
  bool ok_ = true;
};

// A cell partition that splits its cells by a tool given in code.
class spt_ToolCell : public sptF_Cell {
public:
  spt_ToolCell(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells, TopoDS_Shape const& tool)
      : sptF_Cell(list, cells), tool_(tool) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<spt_ToolCell>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    std::vector<gml_CellGI*> cells;
    ok_ = GetTargetCells(cells) && cells[0];
    gml_ToolGeometry tool(tool_);
    ok_ = ok_ && SplitCells(&tool, cells.data(), int(cells.size()), GetTargetInstance(0), gsl_Matrix(), gsl_Matrix());
    return ok_;
  }
  cow_String GetSpecDescription() const override { return "test"; }

private:
  TopoDS_Shape tool_;
  bool ok_ = true;
};

// Virtual components of a model (component index -> member indices).
inline std::unique_ptr<tst_VirtualMembers> spt_VirtualMembers(gml_GeometricModel const& m,
                                                                 std::map<int, std::vector<int>> members,
                                                                 int kind = gml_EdgeKind) {
  return tst_VirtualMembersOf(m, std::move(members), kind);
}

// The feature's stored form.
inline std::vector<uint8_t> spt_Write(ftr_Feature const& f) {
  cls_Writer w;
  f.DBWrite(w.Root());
  return w.Bytes();
}

// Records a datum plane through a point, normal to a direction.
class spt_DatumPlaneFeature : public gmu_Feature {
public:
  static unsigned TypeId() { return (unsigned(999) << 16) + 7; }
  spt_DatumPlaneFeature(ftr_FeatureList* list, gsl_Point const& p, gsl_Vector const& n)
      : gmu_Feature(list, 0), point_(p), normal_(n) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<spt_DatumPlaneFeature>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    ftr_GetEvalDatum(ftr_OWNER_ID, list.EvaluatedRep())
        ->Add(GetId(), std::make_shared<dtu_DatumPlane>(GetId(), ftr_OWNER_ID, point_, normal_));
    return true;
  }
  void Move(gsl_Point const& p) { point_ = p; }

private:
  gsl_Point point_;
  gsl_Vector normal_;
};

// Records a datum axis through a point along a direction.
class spt_DatumAxisFeature : public gmu_Feature {
public:
  spt_DatumAxisFeature(ftr_FeatureList* list, gsl_Point const& p, gsl_Vector const& d)
      : gmu_Feature(list, 0), point_(p), direction_(d) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<spt_DatumAxisFeature>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    ftr_GetEvalDatum(ftr_OWNER_ID, list.EvaluatedRep())
        ->Add(GetId(), std::make_shared<dtu_DatumAxis>(GetId(), ftr_OWNER_ID, point_, direction_));
    return true;
  }
  void Turn(gsl_Vector const& d) { direction_ = d; }

private:
  gsl_Point point_;
  gsl_Vector direction_;
};

// Shows a body as the part's geometry; the test may give it another.
class spt_ShownBody : public gmu_Feature {
public:
  spt_ShownBody(ftr_FeatureList* list, TopoDS_Shape const& body)
      : gmu_Feature(list, 0), model_(std::make_shared<gml_GeometricModel const>(body)) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<spt_ShownBody>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model_);
    return true;
  }
  void Set(TopoDS_Shape const& body) { model_ = std::make_shared<gml_GeometricModel const>(body); }

private:
  std::shared_ptr<gml_GeometricModel const> model_;
};

// While it lives, the partitions' debug flag is at `level` and the current
// directory is a fresh one (where the split steps write their files).
class spt_DebugLevel {
public:
  spt_DebugLevel(std::string const& name, int level)
      : dir_(tst_TempPath(name) + std::to_string(level)), home_(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    typ_DebugFlags::SetDebugFlags(603, level);
  }
  ~spt_DebugLevel() {
    typ_DebugFlags::SetDebugFlags(603, 0);
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  spt_DebugLevel(spt_DebugLevel const&) = delete;
  spt_DebugLevel& operator=(spt_DebugLevel const&) = delete;

private:
  std::filesystem::path dir_, home_;
};

class spt_Fixture : public tst_LibraryFixture {
public:
  void SetUp() override { Show(Body()); }
  virtual TopoDS_Shape Body() const { return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape(); }
  void Show(TopoDS_Shape const& body) {
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<spt_ShownBody>(&list, body)));
    bodyId = list.LastActiveId();
  }
  gml_GeometricModel const* Model() const { return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID); }
  gml_FaceGI* FaceAt(double x, double y, double z) const {
    return gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(x, y, z)));
  }
  gml_EdgeGI* EdgeAt(double x, double y, double z) const {
    return gml_Cast<gml_EdgeGI>(Model()->FindAt(gml_EdgeKind, gsl_Point(x, y, z)));
  }
  gml_VertexGI* VertexAt(double x, double y, double z) const {
    return gml_Cast<gml_VertexGI>(Model()->FindAt(gml_VertexKind, gsl_Point(x, y, z)));
  }
  gml_BaseIGC<gml_FaceGI> Pick(gml_FaceGI* f) const { return gml_BaseIGC<gml_FaceGI>(ftr_OWNER_ID, f); }
  cow_List<gml_BaseIGC<gml_FaceGI>> Picks(std::initializer_list<gml_FaceGI*> faces) const {
    cow_List<gml_BaseIGC<gml_FaceGI>> picks;
    for (gml_FaceGI* f : faces) picks.Append(Pick(f));
    return picks;
  }
  gml_BaseIGC<gml_CoedgeGI> CoedgePick(gml_EdgeGI* e, gml_FaceGI* f, int owner = ftr_OWNER_ID) const;
  void ShowInstead(TopoDS_Shape const& body) { dynamic_cast<spt_ShownBody*>(list.Get(bodyId))->Set(body); }
  int LastId() const { return list.Ids()[list.Ids().Length() - 1]; }

  ftr_PrimaryObject part{cow_String("Part-1"), ftr_PART_KIND};
  int bodyId = 0;
  ftr_FeatureList& list = part.GetFeatureList();
};

inline gml_BaseIGC<gml_CoedgeGI> spt_Fixture::CoedgePick(gml_EdgeGI* e, gml_FaceGI* f, int owner) const {
  for (gml_CoedgeGI* c : e->Coedges())
    if (c->Face() == f) return gml_BaseIGC<gml_CoedgeGI>(owner, c);
  return gml_BaseIGC<gml_CoedgeGI>(owner, nullptr);
}
