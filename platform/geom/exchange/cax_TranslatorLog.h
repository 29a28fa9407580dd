#pragma once
// While alive, the kernel's messages (the file translators' progress and
// complaints, through its messenger or printed on std::cout) go to this log
// instead of standard output; the failures and warnings among them are
// kept, to say why a file could not be read.
#include <sstream>
#include <string>

#include <Message_Printer.hxx>
#include <Message_SequenceOfPrinters.hxx>

// True for the kernel's messages that say nothing to a user: message keys
// without their text, unfilled formats, kernel class names, addresses.
bool cax_IsKernelJargon(std::string const& text);

class cax_TranslatorLog {
public:
  cax_TranslatorLog();
  ~cax_TranslatorLog();
  cax_TranslatorLog(cax_TranslatorLog const&) = delete;
  cax_TranslatorLog& operator=(cax_TranslatorLog const&) = delete;

  // The first failure (else the first warning) that is not jargon, or empty.
  std::string FirstComplaint() const;

private:
  Handle(Message_Printer) printer_;
  Message_SequenceOfPrinters saved_;
  std::ostringstream printed_;
  std::streambuf* cout_;
};
