#include "tet_Backend.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

tet_VolumeFill tet_LoadBackend(char const* module, std::string& error) {
  static std::mutex lock;
  static std::map<std::string, tet_VolumeFill> loaded;
  std::lock_guard<std::mutex> hold(lock);
  auto it = loaded.find(module);
  if (it != loaded.end()) return it->second;
  // Beside the library that holds this code, else on the loader's path.
  std::string path = module;
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&tet_LoadBackend), &self) && self.dli_fname) {
    std::string here = self.dli_fname;
    std::size_t slash = here.rfind('/');
    if (slash != std::string::npos) path = here.substr(0, slash + 1) + module;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    char const* why = dlerror();
    error = std::string("cannot load ") + module + ": " + (why ? why : "unknown");
    return nullptr;
  }
  auto fill = reinterpret_cast<tet_VolumeFill>(dlsym(handle, "trevlin_tet_volume"));
  if (!fill) {
    error = std::string(module) + " has no volume entry";
    return nullptr;
  }
  loaded[module] = fill;
  return fill;
}
