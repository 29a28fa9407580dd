#pragma once
// A part feature that unites (or subtracts) a tool body given in code, for
// the tests of the part-feature base.
#include <memory>
#include <string>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "cls_ClassMetadata.h"
#include "cls_ReadVisitor.h"
#include "dtu_Datum.h"
#include "cls_WriteVisitor.h"
#include "ftr_EvalDatum.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "gml_Construct.h"
#include "prtF_Feature.h"

// A solid whose shell lacks a face: the kernel's checker finds it invalid,
// the Boolean still takes it.
inline TopoDS_Shape tst_OpenSolid() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  TopoDS_Shell shell;
  BRep_Builder b;
  b.MakeShell(shell);
  int n = 0;
  for (TopExp_Explorer e(box, TopAbs_FACE); e.More(); e.Next())
    if (n++ > 0) b.Add(shell, e.Current());
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  return solid;
}

class tst_ToolFeature : public prtF_Feature {
public:
  tst_ToolFeature(ftr_FeatureList* list, TopoDS_Shape const& tool, bool subtract = false, int type = 0)
      : prtF_Feature(ftr_OWNER_ID, list), tool_(tool), subtract_(subtract) {
    SetFeatureType(type);
    NameFromDescription(GetDescription());
  }
  // The text `name` = `value` on each solid of the tool.
  void MarkSolids(std::string name, std::string value) {
    markName_ = std::move(name);
    markValue_ = std::move(value);
  }
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_ToolFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    GetOrAddEvaluatedGeom();
    std::unique_ptr<cax_Body> body(cax_Body_CreateBody(tool_));
    if (!markName_.empty())
      for (TopExp_Explorer s(tool_, TopAbs_SOLID); s.More(); s.Next())
        cax_Entity_SetStringAttribute(body.get(), s.Current(), markName_.c_str(), markValue_.c_str());
    ok_ = subtract_ ? SubtractBody(body.get(), true) : UniteBody(body.get(), true, false);
    return ok_;
  }
  using prtF_Feature::DBWrite;

private:
  TopoDS_Shape tool_;
  bool subtract_;
  std::string markName_, markValue_;
  bool ok_ = false;
};

// A part feature that joins wires and free vertices given in code to the
// part's model without a Boolean. As an attachment feature it marks its
// edges as attachment lines and its vertices as attachment points, as the
// attachment point and line features do.
class tst_WireFeature : public prtF_Feature {
public:
  tst_WireFeature(ftr_FeatureList* list, TopoDS_Shape const& wires, bool attachment)
      : prtF_Feature(ftr_OWNER_ID, list), wires_(wires), attachment_(attachment) {
    SetFeatureType(attachment ? 97 : 4);
    NameFromDescription(GetDescription());
  }
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_WireFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool IsAttachment() const override { return attachment_; }
  bool Regenerate(ftr_FeatureList&) override {
    gml_GeometricModel const* model = GetOrAddEvaluatedGeom();
    std::unique_ptr<gml_GeometricModel> joined(model ? gml_Construct::CombineCopy(wires_, *model) : nullptr);
    if (!joined) return ok_ = false;
    if (attachment_)
      for (TopoDS_Iterator it(wires_); it.More(); it.Next()) {
        gml_GeometricComponent* gc = joined->ComponentOf(it.Value());
        joined->SetAttachmentKind(gc, gc && gc->Kind() == gml_VertexKind ? gml_AttachmentPoint : gml_AttachmentLine);
      }
    return ok_ = ReplaceEvaluatedGeom(std::move(joined));
  }

private:
  TopoDS_Shape wires_;
  bool attachment_;
  bool ok_ = false;
};

// A part feature that leaves the part's model as it finds it (a copy).
class tst_KeepFeature : public prtF_Feature {
public:
  explicit tst_KeepFeature(ftr_FeatureList* list) : prtF_Feature(ftr_OWNER_ID, list) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_KeepFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    gml_GeometricModel const* model = GetEvaluatedGeom();
    return ok_ = model && ReplaceEvaluatedGeom(model->Copy(false));
  }

private:
  bool ok_ = false;
};

// A part feature that marks the part's model as carrying virtual
// components (virtual topology).
class tst_VirtualMark : public prtF_Feature {
public:
  explicit tst_VirtualMark(ftr_FeatureList* list) : prtF_Feature(ftr_OWNER_ID, list) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_VirtualMark>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList&) override {
    std::unique_ptr<gml_GeometricModel> m = GetOrAddEvaluatedGeom()->Copy(false);
    m->SetVirtualCompIntegrator(std::make_unique<Components>());
    return ReplaceEvaluatedGeom(std::move(m));
  }

private:
  class Components : public gml_VirtualCompIntegrator {
  public:
    bool HasVirtualComps() const override { return true; }
  };
};

// Class metadata that writes like `md` but records another version: a
// registrar of these writes records of an older layout.
struct tst_ForwardMetadata : cls_ClassMetadata {
  explicit tst_ForwardMetadata(cls_ClassMetadata const& md, int version = 0)
      : cls_ClassMetadata(md.Name(), md.TypeId(), version ? version : md.Version(), md.IsCreatable(),
                          md.ParentTypeId()),
        md_(md) {}
  void DBWrite(void const* o, cls_WriteVisitor const& w) const override { md_.DBWrite(o, w); }
  cls_ClassMetadata const& md_;
};

// A registrar that writes every class as the global one does, but the class
// of `typeId` as of `version`.
inline void tst_RegisterWithVersion(cls_ClassRegistrar& reg, unsigned typeId, int version) {
  for (unsigned id : cls_ClassRegistrar::Global().Order())
    reg.AddClassMD(std::make_unique<tst_ForwardMetadata>(*cls_ClassRegistrar::Global().Find(id), id == typeId ? version : 0));
}

// The feature written and read back through its stored form.
template <class T>
std::unique_ptr<T> tst_RoundTrip(T const& f) {
  cls_Writer w;
  f.DBWrite(w.Root());
  cls_Reader r(w.Bytes());
  return std::unique_ptr<T>(r.ReadRoot<T>(T::TypeId()));
}

// The part's one evaluated datum when it is an axis that the feature
// recorded for the part itself; null otherwise.
inline dtu_DatumAxis const* tst_RecordedAxis(ftr_FeatureList const& list, int featureId) {
  ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(ftr_OWNER_ID, list.ConstEvaluatedRep());
  if (!datums || datums->Count() != 1) return nullptr;
  auto const* axis = dynamic_cast<dtu_DatumAxis const*>(datums->Find(featureId));
  return axis && axis->Owner() == ftr_OWNER_ID && axis->FeatureId() == featureId ? axis : nullptr;
}
