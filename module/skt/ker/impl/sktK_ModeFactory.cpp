#include "sktK_ModeFactory.h"

#include <cstring>
#include <functional>
#include <memory>

#include "mmgK_ModeFactory.h"
#include "sktK_ConstructionLineProcedures.h"
#include "sktK_CurveEditProcedures.h"
#include "sktK_CurveProcedures.h"
#include "sktK_DeriveProcedures.h"
#include "sktK_DimensionProcedures.h"
#include "sktK_DrawProcedures.h"
#include "sktK_ExportProcedures.h"
#include "sktK_GridProcedures.h"
#include "sktK_ModifyDimProcedure.h"
#include "sktK_PatternProcedures.h"
#include "sktK_RepositionProcedures.h"
#include "sktK_SketchEditProcedures.h"
#include "sktK_SketchStoreProcedures.h"
#include "sktK_ViewProcedures.h"
#include "sktK_Toolset.h"

namespace {
using Made = std::unique_ptr<modC_Procedure>;
// The modes in the table's order; the rows of procedures built elsewhere
// are added in their places.
mmgK_ModeRow const modes[] = {
    {"sktK_CircleProc", mmgK_Make<sktK_SketchCircleProcedure>},
    {"sktK_LineProc", mmgK_Make<sktK_SketchLineProcedure>},
    {"sktK_ArcSEProc", mmgK_Make<sktK_ArcSEProcedure>},
    {"sktK_RectangleProc", mmgK_Make<sktK_RectangleProcedure>},
    {"sktK_ArcCSEProc", mmgK_Make<sktK_ArcCSEProcedure>},
    {"sktK_Arc3PointsProc", mmgK_Make<sktK_Arc3PointsProcedure>},
    {"sktK_DeleteProc", mmgK_Make<sktK_DeleteProcedure>},
    {"sktK_ModifyVtxProc", mmgK_Make<sktK_ModifyVtxProcedure>},
    {"sktK_ModifyDimProc", mmgK_Make<sktK_ModifyDimProcedure>},
    {"sktK_CopyProc", mmgK_Make<sktK_CopyProcedure>},
    {"sktK_OffsetProc", mmgK_Make<sktK_OffsetProcedure>},
    {"sktK_BlendProc", mmgK_Make<sktK_BlendProcedure>},
    {"sktK_DimHorProc", mmgK_Make<sktK_DimHorProcedure>},
    {"sktK_DimVerProc", mmgK_Make<sktK_DimVerProcedure>},
    {"sktK_DimRadProc", mmgK_Make<sktK_DimRadProcedure>},
    {"sktK_DimAngProc", mmgK_Make<sktK_DimAngProcedure>},
    {"sktK_DimOblProc", mmgK_Make<sktK_DimOblProcedure>},
    {"sktK_UndoRedoProc", mmgK_Make<sktK_UndoRedoProcedure>},
    {"sktK_LineCons2ptsProc", mmgK_Make<sktK_LineCons2ptsProcedure>},
    {"sktK_LineConsHorProc", mmgK_Make<sktK_LineConsHorProcedure>},
    {"sktK_LineConsVerProc", mmgK_Make<sktK_LineConsVerProcedure>},
    {"sktK_LineConsAngProc", mmgK_Make<sktK_LineConsAngProcedure>},
    {"sktK_CircleConsProc", mmgK_Make<sktK_CircleConsProcedure>},
    {"sktK_EllipseProc", mmgK_Make<sktK_EllipseProcedure>},
    {"sktK_SplineProc", mmgK_Make<sktK_SplineProcedure>},
    {"sktK_SpotProc", mmgK_Make<sktK_SpotProcedure>},
    {"sktK_ShiftGridOriginProc", mmgK_Make<sktK_ShiftGridOriginProcedure>},
    {"sktK_ShiftGridAngleProc", mmgK_Make<sktK_ShiftGridAngleProcedure>},
    {"sktK_SaveAsProc", mmgK_Make<sktK_SaveAsProcedure>},
    {"sktK_RetrieveProc", mmgK_Make<sktK_RetrieveProcedure>},
    {"sktK_ExportAcisProc", []() -> Made { return std::make_unique<sktK_ExportAcisProcedure>("acis"); }},
    {"sktK_ExportIgesProc", []() -> Made { return std::make_unique<sktK_ExportIgesProcedure>(); }},
    {"sktK_ExportStepProc", []() -> Made { return std::make_unique<sktK_ExportAcisProcedure>("step"); }},
    {"sktK_ProjectEdgeProc", mmgK_Make<sktK_ProjectEdgesProcedure>},
    {"sktK_ProjectReferencesProc", mmgK_Make<sktK_ProjectReferencesProcedure>},
    {"sktK_ResetViewProc", mmgK_Make<sktK_ResetViewProcedure>},
    {"sktK_PatternDir1Proc", []() -> Made { return std::make_unique<sktK_PatternDirProcedure>(1); }},
    {"sktK_PatternDir2Proc", []() -> Made { return std::make_unique<sktK_PatternDirProcedure>(2); }},
    {"sktK_PatternCenterProc", mmgK_Make<sktK_PatternCenterProcedure>},
    {"sktK_LinearPatternProc", mmgK_Make<sktK_LinearPatternProcedure>},
    {"sktK_RadialPatternProc", mmgK_Make<sktK_RadialPatternProcedure>},
    {"sktK_TrimCurveProc", mmgK_Make<sktK_TrimCurveProcedure>},
    {"sktK_ExtendCurveProc", mmgK_Make<sktK_ExtendCurveProcedure>},
    {"sktK_BreakCurveProc", mmgK_Make<sktK_BreakCurveProcedure>},
    {"sktK_MergeCurveProc", mmgK_Make<sktK_MergeVtxProcedure>},
};
}  // namespace

std::unique_ptr<modC_ModeFactory> sktK_NewModeFactory() { return std::make_unique<sktK_ModeFactory>(); }

sktK_ModeFactory::sktK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory(cow_String("skt"), this); }

// Unregistered so that the registry never holds a factory that is gone.
sktK_ModeFactory::~sktK_ModeFactory() { mmgK_GetModeFactories()->UnregisterFactory(this); }

std::unique_ptr<modC_Procedure> sktK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  return mmgK_MakeFromTable(modes, modeName);
}
