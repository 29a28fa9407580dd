#include "skcK_ParamIntObj.h"

#include <cctype>
#include <string>

#include "bas_Mdb.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
#include "omu_MethodCall.h"
#include "skcK_Toolset.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_Utils.h"
#include "skc_Sketch.h"
#include "skc_UndoRedoStack.h"
#include "thr_ThreadSingleton.h"
#include "uti_FormatMap.h"

namespace {
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};
omu_ArgDesc const setArgs[] = {
    {"path", omu_ARG_STRING, false, nullptr, "the dimension the parameter drives (its id; empty: none)", nullptr},
    {"expression", omu_ARG_STRING, false, nullptr, "the parameter's expression", nullptr},
    {"previousParameter", omu_ARG_STRING, false, "'-1'", "the parameter it follows ('-1': where it is)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

[[noreturn]] void ThrowSketchGone() { NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE))); }

skc_Sketch const& ReadSketch(cow_String const& model, unsigned id) {
  skc_Sketch const* s = bas_Basis::Working().ConstGetModel(model) ? skcK_GetConstSketchById(model, id) : nullptr;
  if (!s) ThrowSketchGone();
  return *s;
}

skc_Sketch& EditSketch(bas_Mdb& mdb, cow_String const& model, unsigned id) {
  if (!mdb.ConstGetModel(model) || !skcK_GetSketchRepos(mdb, model).IsMember(id)) ThrowSketchGone();
  skc_Sketch* s = skcK_GetSketchById(mdb, model, id);
  if (!s) ThrowSketchGone();
  return *s;
}

cow_String PathOf(skm_Parameter const& p) { return p.dimension ? cow_String(int(p.dimension)) : cow_String(); }

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The expression with every whole name `from` written `to`; false when
// there was none.
bool Rewrite(std::string& text, std::string const& from, std::string const& to) {
  std::string out;
  bool changed = false;
  for (std::size_t i = 0; i < text.size();) {
    if (IsNameChar(text[i]) && !std::isdigit(static_cast<unsigned char>(text[i]))) {
      std::size_t j = i;
      while (j < text.size() && IsNameChar(text[j])) ++j;
      std::string const word = text.substr(i, j - i);
      if (word == from) {
        out += to;
        changed = true;
      } else {
        out += word;
      }
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      // A number (with an exponent) is no name.
      std::size_t j = i;
      while (j < text.size() && (IsNameChar(text[j]) || text[j] == '.')) ++j;
      out += text.substr(i, j - i);
      i = j;
    } else {
      out += text[i++];
    }
  }
  if (changed) text = out;
  return changed;
}

// The engine's refusal of a parameter name, or empty.
std::string NameRefusal(skc_Sketch const& sketch, cow_String const& from, cow_String const& to) {
  std::string const n = to.Std();
  bool ok = !n.empty() && !std::isdigit(static_cast<unsigned char>(n[0]));
  for (char c : n) ok = ok && IsNameChar(c);
  if (!ok) return "Invalid parameter name: " + n;
  if (!(from == to) && sketch.ConstGetParameter(to)) return "Parameter name already used: " + n;
  return "";
}
}  // namespace

// The repository.

skcK_ParamDictIntObj::skcK_ParamDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName,
                                           unsigned sketchId)
    : modelName_(modelName), sketchId_(sketchId) {
  SetShortcut(shortcut);
  DescribeType("SketchParameters", kNoMethods, kNoMembers);
  ConstGetSketch();
}

skc_Sketch const& skcK_ParamDictIntObj::ConstGetSketch() const { return ReadSketch(modelName_, sketchId_); }

cow_List<cow_String> skcK_ParamDictIntObj::Keys() const { return ConstGetSketch().GetParameterNames(); }

bool skcK_ParamDictIntObj::HasKey(cow_String const& key) const {
  return ConstGetSketch().ConstGetParameter(key) != nullptr;
}

omu_Owned skcK_ParamDictIntObj::Subscript(cow_String const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<skcK_ParamIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(BaseShortcut(), key, "")), modelName_,
                              sketchId_, key);
}

cow_2DArray<cow_String> skcK_ParamDictIntObj::Summary() const {
  skc_Sketch const& sketch = ConstGetSketch();
  cow_List<cow_String> const names = sketch.GetParameterNames();
  cow_2DArray<cow_String> table(names.Length(), 7);
  uti_NumFormat const format =
      thr_ThreadSingleton<uti_FormatMap>::Instance()->Map().ConstGet("geometryFormat", uti_NumFormat());
  for (int i = 0; i < names.Length(); ++i) {
    skm_Parameter const* p = sketch.ConstGetParameter(names.ConstGet(i));
    skc_Dim const* dim = p->dimension ? sketch.ConstGetDimension(int(p->dimension)) : nullptr;
    table.At(i, 0) = p->GetName();
    table.At(i, 1) = PathOf(*p);
    table.At(i, 2) = format.Format(p->GetValue());
    table.At(i, 3) = p->GetExpression();
    table.At(i, 4) = dim && dim->IsReference() ? "1" : "0";
    table.At(i, 5) = cow_String(i);
    // The engine keeps no kind code 2.
    table.At(i, 6) = "0";
  }
  return table;
}

void skcK_ParamDictIntObj::ChangeKey(cow_String const& fromName, cow_String const& toName) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = EditSketch(mdb, modelName_, sketchId_);
  cow_List<cow_String> const names = sketch.GetParameterNames();
  for (cow_String const& name : names) {
    skm_Parameter* p = sketch.GetParameter(name);
    if (p->GetName() == fromName) {
      std::string const refused = NameRefusal(sketch, fromName, toName);
      if (!refused.empty()) skcK_ReportError(atr_String(refused.c_str()));
      p->name = toName;
      sketch.UpdateTimeStamp();
    }
    std::string expression = p->GetExpression().Std();
    if (Rewrite(expression, fromName.Std(), toName.Std())) p->expression = cow_String(expression.c_str());
  }
  // The dimensions a parameter drives keep their tie under the new name.
  for (int id : sketch.GetDimensionIds())
    if (skc_Dim* d = sketch.GetDimension(id); d && d->parameter == fromName) d->parameter = toName;
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
}

// One parameter.

omu_InterfaceObj::methodTable const skcK_ParamIntObj::methods[] = {
    {"setValues", OMU_METHOD(skcK_ParamIntObj, setValues), 0, setArgs,
     "Sets the parameter's path and expression, and where it stands in the order."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const skcK_ParamIntObj::members[] = {
    {"value", OMU_GETTER(skcK_ParamIntObj, GetValue), nullptr},
    {"name", OMU_GETTER(skcK_ParamIntObj, GetName), nullptr},
    {"expression", OMU_GETTER(skcK_ParamIntObj, GetExpression), nullptr},
    {"path", OMU_GETTER(skcK_ParamIntObj, GetPath), nullptr},
    {nullptr, nullptr, nullptr}};

skcK_ParamIntObj::skcK_ParamIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                                   cow_String const& name)
    : modelName_(modelName), sketchId_(sketchId), name_(name) {
  SetShortcut(shortcut);
  DescribeType(TypeName(), methods, members);
  ReadSketch(modelName_, sketchId_);
}

skm_Parameter const& skcK_ParamIntObj::ConstGetParameter() const {
  skm_Parameter const* p = ReadSketch(modelName_, sketchId_).ConstGetParameter(name_);
  if (!p) skcK_ThrowParameterGone(name_);
  return *p;
}

omu_Owned skcK_ParamIntObj::GetValue() { return std::make_unique<omu_PrimNumber>(ConstGetParameter().GetValue()); }
omu_Owned skcK_ParamIntObj::GetName() { return std::make_unique<omu_PrimString>(name_); }
omu_Owned skcK_ParamIntObj::GetExpression() { return std::make_unique<omu_PrimString>(ConstGetParameter().GetExpression()); }
omu_Owned skcK_ParamIntObj::GetPath() { return std::make_unique<omu_PrimString>(PathOf(ConstGetParameter())); }

omu_Owned skcK_ParamIntObj::setValues(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = EditSketch(mdb, modelName_, sketchId_);
  omi_Singleton<skc_UndoRedoStack>::Instance()->AddUndoState(&sketch);
  skm_Parameter* p = sketch.GetParameter(name_);
  if (!p) skcK_ThrowParameterGone(name_);
  cow_String const path = args.Has("path") ? args.Text("path") : PathOf(*p);
  cow_String const expression = args.Has("expression") ? args.Text("expression") : p->GetExpression();
  cow_String const previous = args.Has("previousParameter") ? args.Text("previousParameter") : cow_String("-1");
  if (!(previous == "-1")) {
    sketch.ReInsertParameter(name_, previous);
    p = sketch.GetParameter(name_);
  }
  cow_String const kept = p->GetExpression();
  p->dimension = path.IsEmpty() ? 0u : unsigned(std::atoi(path.Text()));
  p->expression = expression;
  atr_String message;
  if (!sketch.UpdateParameters(&message)) {
    p->expression = kept;
    skcK_ReportError(message);
  }
  sketch.Evaluate(0);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  return nullptr;
}

cow_String skcK_ParamIntObj::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments&) const {
  if (!(method == "setValues")) return path;
  sktK_SketchRepository const& repos = skcK_ConstGetSketchRepos(modelName_);
  if (!repos.IsMember(sketchId_)) ThrowSketchGone();
  cow_String p("mdb.models");
  p << omu_IndexString(modelName_).Text() << ".sketches" << omu_IndexString(repos.GetKey(sketchId_)).Text();
  cow_String out(path);
  for (char const* member : {".parameters", ".geometry", ".vertices", ".dimensions"}) out << "\n" << p << member;
  return out;
}

void skcK_ThrowParameterGone(cow_String const& name) {
  atr_String text("Sketch parameter '");
  text << name << "' does not exist.";
  NEX_THROW(nex_TextException(text));
}
