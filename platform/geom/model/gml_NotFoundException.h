#pragma once
#include "cls_Uid.h"
#include "nex_Exception.h"

// A topological lookup of the geometry model found nothing: a component,
// index or neighbour that is not in the model.
class gml_NotFoundException : public nex_Exception {
public:
  explicit gml_NotFoundException(atr_String const& message) : message_(message) {}
  atr_String AsString() const override { return message_; }
  NEX_CONCRETE_EXCEPTION(gml_NotFoundException)
private:
  atr_String message_;
  cls_Uid uid2_;
};
