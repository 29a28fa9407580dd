#pragma once
// The steps the sketch export procedures of both sketchers share: the
// sketch list dialog's data, the one text a dialog returns, the writer
// call on a model's sketch, its delivery to the host, and the report of a
// written file.
#include <memory>

#include "cow_List.h"
#include "cow_String.h"
#include "modC_Step.h"
#include "omu_PrimTuple.h"

// Count, then 0 and the name of each sketch whose name does not begin
// with "_"; null when none is listed.
std::shared_ptr<omu_PrimTuple> sktK_SketchListData(cow_List<cow_String> const& names);
// The file name of an export's start argument (empty when none).
cow_String sktK_ExportFileName(omu_Primitive const* argument);
// The single result of a dialog as text; false when there is not exactly
// one value or it is no text.
bool sktK_SingleText(modC_Step* step, cow_String& text);
// The IGES flavours offered, in order.
cow_List<cow_String> sktK_IgesFlavors();
// Whether the flavour may be written bare into command text: one offered,
// or none.
bool sktK_IsOfferedFlavor(cow_String const& flavor);
// The current model's sketch and its writer method's call, up to the
// arguments.
cow_String sktK_WriterCall(cow_String const& sketch, char const* method);
// Hands the text to the host: true when it ran; otherwise the failure's
// own text in `error` (when given).
bool sktK_DeliverExport(cow_String const& text, atr_String* error = nullptr);
// Prints a written-file message with %1$s the sketch and %2$s the file.
void sktK_ReportWritten(atr_String text, cow_String const& sketch, cow_String const& file);
