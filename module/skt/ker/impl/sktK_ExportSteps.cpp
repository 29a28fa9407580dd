#include "sktK_ExportSteps.h"

#include <exception>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "cow_ListIter.h"
#include "nex_Exception.h"
#include "omu_MethodCall.h"

namespace {
bool Listed(cow_String const& name) { return !name.Std().empty() && name.Std()[0] != '_'; }
}  // namespace

std::shared_ptr<omu_PrimTuple> sktK_SketchListData(cow_List<cow_String> const& names) {
  auto tuple = std::make_shared<omu_PrimTuple>();
  int listed = 0;
  for (cow_ListIter<cow_String> it(names); it.More(); it.Next())
    if (Listed(it.Current())) ++listed;
  if (listed == 0) return nullptr;
  tuple->Put(listed);
  for (cow_ListIter<cow_String> it(names); it.More(); it.Next()) {
    if (!Listed(it.Current())) continue;
    tuple->Put(0);
    tuple->Put(it.Current());
  }
  return tuple;
}

cow_String sktK_ExportFileName(omu_Primitive const* argument) {
  auto const* s = dynamic_cast<omu_PrimString const*>(argument);
  return s ? s->Value() : cow_String();
}

bool sktK_SingleText(modC_Step* step, cow_String& text) {
  auto* dialog = dynamic_cast<modC_DialogStep*>(step);
  std::shared_ptr<omu_PrimTuple const> values = dialog ? dialog->GetValues() : nullptr;
  if (!values || values->Length() != 1) return false;
  auto const* s = dynamic_cast<omu_PrimString const*>(values->ItemAt(0));
  if (!s) return false;
  text = s->Value();
  return true;
}

cow_List<cow_String> sktK_IgesFlavors() {
  cow_List<cow_String> out;
  for (char const* f : {"STANDARD", "AUTOCAD", "SOLIDWORKS", "JAMA"}) out.Append(cow_String(f));
  return out;
}

bool sktK_IsOfferedFlavor(cow_String const& flavor) {
  bool known = flavor.IsEmpty();
  for (cow_ListIter<cow_String> it(sktK_IgesFlavors()); it.More(); it.Next()) known = known || it.Current() == flavor;
  return known;
}

cow_String sktK_WriterCall(cow_String const& sketch, char const* method) {
  cow_String text = cmdK_CommandDeliveryRole::Instance().CurrentModel();
  text << ".sketches" << omu_IndexString(sketch).Text() << "." << method << "(";
  return text;
}

bool sktK_DeliverExport(cow_String const& text, atr_String* error) {
  try {
    cmdK_CommandDeliveryRole::Instance().ProcessCommand(text);
    return true;
  } catch (nex_Exception const& e) {
    if (error) *error = e.UserReport();
  } catch (std::exception const& e) {
    if (error) *error = atr_String(e.what());
  } catch (...) {
    if (error) *error = atr_String();
  }
  return false;
}

void sktK_ReportWritten(atr_String text, cow_String const& sketch, cow_String const& file) {
  text.ReplaceNonTranslated("%1$s", sketch.Text());
  text.ReplaceNonTranslated("%2$s", file.Text());
  cmdC_GetWIP()->Verbose(text);
}
