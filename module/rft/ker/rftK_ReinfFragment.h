#pragma once
// The reinforcement Fragment: what the reinforcement module adds to every
// part and to the root assembly. Its commands "Skin", "Stringer",
// "EditSkin" and "EditStringer" make the set that holds a reinforcement
// (the set "_" + its name, flagged as a skin or a stringer) through the
// region module and tell the owner's reinforcement manager; its members
// "skins" and "stringers" are the repositories of the two kinds.
//
// A refusal throws before anything changes. The commands run on the
// working copy of the database that the call of a part or assembly method
// makes current only when the call succeeds.
#include "ftr_PrimaryObjFragment.h"
#include "ftr_PrimaryObject.h"
#include "omu_Arguments.h"

class rftK_ReinfFragment : public ftr_PrimaryObjFragment {
public:
  rftK_ReinfFragment();
  rftK_ReinfFragment(rftK_ReinfFragment const& o);
  omu_Owned Copy() const override { return std::make_unique<rftK_ReinfFragment>(*this); }
  // The part's (or assembly's) repository of the command's kind, an empty
  // line, and the root assembly's repository of that kind.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;

  omu_Owned CmdSkin(omu_Arguments& args);
  omu_Owned CmdStringer(omu_Arguments& args);
  omu_Owned CmdEditSkin(omu_Arguments& args);
  omu_Owned CmdEditStringer(omu_Arguments& args);
  omu_Owned GetSkins();
  omu_Owned GetStringers();
  static methodTable const methods[];
  static memberTable const members[];

private:
  // Creates (edit: replaces) the reinforcement of the arguments.
  omu_Owned MakeReinforcement(omu_Arguments& args, bool skin, bool edit);
  ftr_PrimaryObject& Owner() const;
};
