#include "prtF_ImportGeometry.h"

#include <memory>

#include <TopExp_Explorer.hxx>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "prtF_Blank.h"

namespace {
[[noreturn]] void Refuse(char const* format, cow_String const& fileName) {
  cow_String text(atr_Translate(format));
  text.Substitute("%s", fileName.Text(), 1);
  NEX_THROW(nex_TextException(atr_String(text.View())));
}

bool HasGeometry(TopoDS_Shape const& s) {
  return !s.IsNull() && (TopExp_Explorer(s, TopAbs_FACE).More() || TopExp_Explorer(s, TopAbs_EDGE).More() ||
                         TopExp_Explorer(s, TopAbs_VERTEX).More());
}

omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

int prtF_ImportGeometry(ftr_FeatureList& list, cow_String const& fileName) {
  if (fileName.IsEmpty()) Refuse("No geometry file was given.", fileName);
  cmdC_GetWIP()->Milestone(atr_Translate("Reading imported geometry ..."));
  TopoDS_Shape shape = cax_ReadBodyFile(fileName.Std());
  cmdC_GetWIP()->Milestone(atr_String("  "));
  if (shape.IsNull()) Refuse("The geometry file %s could not be read.", fileName);
  if (!HasGeometry(shape)) Refuse("The geometry file %s holds no geometry.", fileName);
  auto* blank = new prtF_Blank(&list, cax_Body_CreateBody(shape), ftr_OWNER_ID, 1.0, cax_GM_SOLID);
  // The list takes the feature; on failure it deletes it and stays as it was.
  if (!list.RegenerateFeatureAndAppend(blank))
    Refuse("The geometry of the file %s could not be made into a part.", fileName);
  return list.Ids()[list.Ids().Length() - 1];
}

omu_InterfaceObj::methodTable const prtF_ImportFragment::methods[] = {
    {"ImportGeometry", OMU_METHOD(prtF_ImportFragment, ImportGeometry)}, {nullptr, nullptr}};

prtF_ImportFragment::prtF_ImportFragment() {
  DescribeType("prtF_ImportFragment", methods, noMembers, noMethods, noMembers);
}

cow_List<cow_String> prtF_ImportFragment::ExclusionList() const {
  cow_List<cow_String> none;
  if (IsAssemblyObject()) none.Append("ImportGeometry");
  return none;
}

omu_Primitive* prtF_ImportFragment::ImportGeometry(omu_Arguments& args) {
  cow_String fileName;
  if (!args.Get(fileName, "fileName"))
    NEX_THROW(omu_TypeErrorException(atr_Translate("ImportGeometry() requires the argument fileName")));
  auto* part = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!part) NEX_THROW(nex_TextException(atr_Translate("There is no part to import the geometry into.")));
  prtF_ImportGeometry(part->GetFeatureList(), fileName);
  return nullptr;
}

void prtF_InstallImportFragment() { static prtF_ImportFragment fragment; }
