#include "cax_TranslatorLog.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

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
  if (!c->fails.empty()) return c->fails.front();
  if (!c->warnings.empty()) return c->warnings.front();
  std::string printed = printed_.str();
  return Trim(printed.substr(0, printed.find('\n')));
}
