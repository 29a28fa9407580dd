#pragma once
// The part module's side of the model database's scripting: parts created,
// listed, renamed and removed through the parts repository.
void ptoK_InstallPartHost();
