#include "cax_TranslatorLog.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <cctype>
#include <iostream>
#include <vector>

namespace {
std::string Trim(std::string s) {
  // "**** ERR StepFile : Incorrect Syntax : ..." and the like: keep the text.
  std::size_t b = s.find_first_not_of(" *\t\r\n");
  std::size_t e = s.find_last_not_of(" *\t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

class Capture : public Message_Printer {
public:
  std::vector<std::string> fails, warnings;

protected:
  void send(TCollection_AsciiString const& text, Message_Gravity gravity) const override {
    if (gravity < Message_Warning) return;
    std::string line = Trim(text.ToCString());
    if (line.empty()) return;
    auto& into = gravity >= Message_Fail ? const_cast<Capture*>(this)->fails : const_cast<Capture*>(this)->warnings;
    if (into.size() < 20) into.push_back(line);
  }
};
}  // namespace

bool cax_IsKernelJargon(std::string const& text) {
  static char const* const marks[] = {"Unknown message invoked", "DATA NOT AVAILABLE", "%d", "%s", "%f", "::", "0x"};
  for (char const* m : marks)
    if (text.find(m) != std::string::npos) return true;
  // A kernel class name (Package_Class, gp_Trsf): a word joined by '_' with
  // small letters in it (the file's entity types are in capitals).
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    bool joined = false, small = false;
    for (; j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'); ++j) {
      joined = joined || (text[j] == '_' && j > i);
      small = small || std::islower(static_cast<unsigned char>(text[j]));
    }
    if (joined && small) return true;
    i = j + 1;
  }
  return false;
}

cax_TranslatorLog::cax_TranslatorLog() : printer_(new Capture) {
  Handle(Message_Messenger) const& m = Message::DefaultMessenger();
  saved_ = m->Printers();
  m->ChangePrinters().Clear();
  m->AddPrinter(printer_);
  cout_ = std::cout.rdbuf(printed_.rdbuf());
}

cax_TranslatorLog::~cax_TranslatorLog() {
  Handle(Message_Messenger) const& m = Message::DefaultMessenger();
  m->ChangePrinters() = saved_;
  std::cout.rdbuf(cout_);
}

std::string cax_TranslatorLog::FirstComplaint() const {
  auto const* c = static_cast<Capture const*>(printer_.get());
  for (auto const* texts : {&c->fails, &c->warnings})
    for (std::string const& t : *texts)
      if (!cax_IsKernelJargon(t)) return t;
  std::string printed = printed_.str();
  return Trim(printed.substr(0, printed.find('\n')));
}
