#pragma once
// The exception family in the database: a write visitor seen as the core's
// field writer, and the class metadata of "nex_Exception",
// "mut_MesException" and "uti_InterruptedException" (written, never created
// from a file).
#include <memory>

#include "cls_WriteVisitor.h"
#include "nex_FieldWriter.h"

class cls_ClassRegistrar;

class cls_ExceptionWriter : public nex_FieldWriter {
public:
  explicit cls_ExceptionWriter(cls_WriteVisitor const& w) : w_(&w) {}

  bool StartWrite(unsigned typeId, cls_Uid const& uid) override { return w_->StartWrite(typeId, uid) != 0; }
  std::unique_ptr<nex_FieldWriter> Parent(unsigned parentTypeId) override;
  void WriteInt(char const* key, int index, int value) override { w_->WriteInt(cls_FieldHandle(key, index), value); }
  void WriteBool(char const* key, int index, bool value) override {
    w_->WriteBool(cls_FieldHandle(key, index), value);
  }
  void WriteString(char const* key, int index, atr_String const& value) override {
    w_->WriteString(cls_FieldHandle(key, index), cow_String(value));
  }

private:
  explicit cls_ExceptionWriter(std::unique_ptr<cls_WriteVisitor> own) : own_(std::move(own)), w_(own_.get()) {}
  std::unique_ptr<cls_WriteVisitor> own_;  // a parent section's visitor
  cls_WriteVisitor const* w_;
};

// Registers the exception classes (done by every registrar).
void cls_RegisterExceptions(cls_ClassRegistrar& registrar);
