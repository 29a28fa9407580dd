#pragma once
// Translation of SAT files (gml_SatFile) into other exchange formats: IGES
// and STEP through the kernel's writers; no translator here writes VDA-FS.
// Every failure is a nex_TextException with the translator's text; the
// kernel's messages never reach standard output.
#include <string>

class gml_GeometryTranslator {
public:
  // Refuses a name that cannot name a file for `purpose` ("export"): empty,
  // with a control character, ending in '/', with a last part longer than
  // 255 bytes, or in a directory that does not exist.
  void CheckLegalFileName(std::string const& name, std::string const& purpose) const;
  // Writes `target` from the bodies of the SAT file `sat`. The IGES flavour
  // (0 standard, 1 AutoCAD, 2 SolidWorks, 3 JAMA, 4 MSBO) is recorded with
  // the translation.
  void SatToIges(std::string const& target, std::string const& sat, int flavor) const;
  void SatToStep(std::string const& target, std::string const& sat) const;
  void SatToVda(std::string const& target, std::string const& sat) const;

  // What the last translation of the process wrote.
  struct Translation {
    std::string format, target;
    int flavor = -1;
  };
  static Translation const& LastTranslation();
};
