#pragma once
// A model extension that maps names to shared, immutable objects: the
// stand-in of the section, material and profile repositories
// (bas_NewModel::sectionCmd(), materialCmd(), profileCmd()). Copies share
// the objects; Set replaces an entry. The stand-ins are filled in code and
// held in memory only: they are not written with the model.
#include <map>
#include <memory>
#include <string>

#include "cow_String.h"
#include "mdl_Extension.h"

template <class T>
class mdl_MapString2ObjCow : public mdl_Repository {
public:
  mdl_MapString2ObjCow() = default;
  std::unique_ptr<mdl_Extension> Copy() const override { return std::make_unique<mdl_MapString2ObjCow>(*this); }
  int Size() const override { return int(map_.size()); }
  void DBWrite(cls_WriteVisitor const&) const override {}

  // Stores the object under the name; null removes the name.
  void Set(cow_String const& name, std::shared_ptr<T const> object) {
    if (object)
      map_[name.Std()] = std::move(object);
    else
      map_.erase(name.Std());
  }
  // The object of the name, or null.
  T const* ConstGet(cow_String const& name) const {
    auto it = map_.find(name.Std());
    return it == map_.end() ? nullptr : it->second.get();
  }

private:
  std::map<std::string, std::shared_ptr<T const>> map_;
};
