#include "cls_ExceptionWriter.h"

#include "cls_ClassMetadata.h"
#include "mut_MesException.h"
#include "uti_InterruptedException.h"

std::unique_ptr<nex_FieldWriter> cls_ExceptionWriter::Parent(unsigned parentTypeId) {
  return std::unique_ptr<nex_FieldWriter>(
      new cls_ExceptionWriter(std::make_unique<cls_WriteVisitor>(*w_, parentTypeId)));
}

namespace {
// Exceptions write themselves through the core's field writer.
template <class T>
class ExceptionMetadata : public cls_ClassMetadata {
public:
  ExceptionMetadata(char const* name, unsigned parentTypeId)
      : cls_ClassMetadata(cow_String(name), T::TypeId(), DefaultVersion, false, parentTypeId) {}
  void DBWrite(void const* object, cls_WriteVisitor const& w) const override {
    cls_ExceptionWriter writer(w);
    static_cast<T const*>(object)->DBWrite(writer);
  }
  void DeleteObject(void const* object) const override { delete static_cast<T const*>(object); }
};
}  // namespace

void cls_RegisterExceptions(cls_ClassRegistrar& registrar) {
  registrar.AddClassMD(std::make_unique<ExceptionMetadata<nex_Exception>>("nex_Exception", cls_NoParent));
  registrar.AddAttribute(cls_FieldHandle("file", 0), cls_AttrString, 1, cls_CollSingle);
  registrar.AddAttribute(cls_FieldHandle("line", 1), cls_AttrInt, 1, cls_CollSingle);
  registrar.AddClassMD(std::make_unique<ExceptionMetadata<mut_MesException>>("mut_MesException", nex_Exception::TypeId()));
  registrar.AddAttribute(cls_FieldHandle("message", 0), cls_AttrString, 1, cls_CollSingle);
  registrar.AddAttribute(cls_FieldHandle("flag", 1), cls_AttrBool, 1, cls_CollSingle);
  registrar.AddClassMD(
      std::make_unique<ExceptionMetadata<uti_InterruptedException>>("uti_InterruptedException", nex_Exception::TypeId()));
  registrar.AddAttribute(cls_FieldHandle("code", 0), cls_AttrInt, 1, cls_CollSingle);
}
