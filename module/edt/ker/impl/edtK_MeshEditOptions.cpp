#include "edtK_MeshEditOptions.h"

#include <cmath>
#include <cstdint>

#include "bas_MdbIntObj.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gme_MeshUndo.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_History.h"
#include "omu_Shortcut.h"

namespace {
bool received = false;

gme_MeshUndoStack& History() { return *omi_Singleton<gme_MeshUndoStack>::Instance(); }

omu_ArgDesc const setValuesArgs[] = {
    {"enableUndo", omu_ARG_BOOL, false, "None", "whether mesh edits can be undone", nullptr},
    {"maxUndoCacheElements", omu_ARG_FLOAT, false, "None", "the undo cache, in millions of elements", nullptr},
    {"_suspendUndo", omu_ARG_BOOL, false, "None", "whether mesh edits are recorded", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const edtK_MeshEditOptionsIntObj::methods[] = {
    {"setValues", OMU_METHOD(edtK_MeshEditOptionsIntObj, SetValues), 0, setValuesArgs,
     "Switches, sizes or suspends the undo of mesh edits."},
    {nullptr, nullptr}};

omu_InterfaceObj::memberTable const edtK_MeshEditOptionsIntObj::members[] = {
    {"enableUndo", OMU_GETTER(edtK_MeshEditOptionsIntObj, GetEnableUndo), nullptr},
    {"maxUndoCacheElements", OMU_GETTER(edtK_MeshEditOptionsIntObj, GetMaxUndoCacheElements), nullptr},
    {"_suspendUndo", OMU_GETTER(edtK_MeshEditOptionsIntObj, GetSuspendUndo), nullptr},
    {"_undoSettingsCmdReceived", OMU_GETTER(edtK_MeshEditOptionsIntObj, GetUndoSettingsCmdReceived), nullptr},
    {nullptr, nullptr, nullptr}};

edtK_MeshEditOptionsIntObj::edtK_MeshEditOptionsIntObj(omu_Shortcut const& self) {
  DescribeType(TypeName(), methods, members);
  SetShortcut(self);
}

omu_Owned edtK_MeshEditOptionsIntObj::SetValues(omu_Arguments& args) {
  omu_Primitive* enable = args.Value("enableUndo");
  omu_Primitive* size = args.Value("maxUndoCacheElements");
  omu_Primitive* suspend = args.Value("_suspendUndo");
  bool history = false;
  gme_MeshUndoStack& stack = History();
  if (enable) {
    bool const on = args.Flag("enableUndo", true);
    stack.EnableCache(on);
    if (!on) history = true;
  }
  if (size) {
    double const millions = args.Real("maxUndoCacheElements", 0.0);
    // A count the option cannot hold is refused, not cut to its low bits.
    double const count = std::floor(millions * 1e6 + 0.5);
    if (millions < 0) NEX_THROW(omu_RangeErrorException(cow_String("maxUndoCacheElements"), 0.0, 1, 0.0, 0));
    if (count >= 4294967296.0)
      NEX_THROW(omu_RangeErrorException(cow_String("maxUndoCacheElements"), 0.0, 1, 4294.967295, 1));
    std::size_t const elements = std::size_t(uint32_t(count));
    if (elements < stack.MaxCacheSize()) history = true;
    stack.SetMaxCacheSize(elements);
  }
  if (suspend) stack.SetSuspended(args.Flag("_suspendUndo", false));
  if (history) {
    cow_String const model = omi_Singleton<cmdK_CommandDeliveryRole>::Instance()->CurrentModel();
    omu_CmdHistory::Instance().Add(model + cow_String(".parts"));
    omu_CmdHistory::Instance().Add(model + cow_String(".rootAssembly"));
  }
  if (enable || size) received = true;
  return nullptr;
}

omu_Owned edtK_MeshEditOptionsIntObj::GetEnableUndo() { return std::make_unique<omu_PrimBoolean>(History().CacheEnabled()); }
omu_Owned edtK_MeshEditOptionsIntObj::GetMaxUndoCacheElements() {
  return std::make_unique<omu_PrimNumber>(double(uint32_t(History().MaxCacheSize())) * 1e-6);
}
omu_Owned edtK_MeshEditOptionsIntObj::GetSuspendUndo() { return std::make_unique<omu_PrimBoolean>(History().IsSuspended()); }
omu_Owned edtK_MeshEditOptionsIntObj::GetUndoSettingsCmdReceived() { return std::make_unique<omu_PrimBoolean>(received); }

void edtK_MeshEditOptionsIntObj::OnNewDatabase() {
  History().Reset();
  received = false;
}
void edtK_MeshEditOptionsIntObj::OnSaveDatabase() { received = false; }

bool edtK_UndoSettingsCmdReceived() { return received; }

void edtK_InstallMeshEditOptions() {
  bas_MdbIntObj::RegisterMember(cow_String("meshEditOptions"), []() -> omu_Owned {
    omu_Shortcut root(bas_MdbIntObj().BaseShortcut());
    return std::make_unique<edtK_MeshEditOptionsIntObj>(omu_Shortcut(omu_SimpleMemShortcutImpl(root, cow_String("meshEditOptions"))));
  });
  bas_MdbIntObj::OnSave(cow_String("meshEditOptions"), &edtK_MeshEditOptionsIntObj::OnSaveDatabase);
  bas_MdbIntObj::OnNewDatabase(cow_String("meshEditOptions"), &edtK_MeshEditOptionsIntObj::OnNewDatabase);
}

void edtK_RemoveMeshEditOptions() { bas_MdbIntObj::UnregisterMember(cow_String("meshEditOptions")); }
