#pragma once
// The class metadata of the three virtual-topology features, registered by
// vtcF_initialize.
class cls_ClassRegistrar;

void vtcF_SoftenGeomFtrMD(cls_ClassRegistrar& reg);
void vtcF_AutoVirtualTopoFtrMD(cls_ClassRegistrar& reg);
void vtcF_RestoreSftGeomFtrMD(cls_ClassRegistrar& reg);
