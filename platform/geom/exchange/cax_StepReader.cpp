#include "cax_StepReader.h"

#include "cax_StepEntities.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include <Interface_Check.hxx>
#include <StepData_FileRecognizer.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepReaderData.hxx>
#include <StepData_StepReaderTool.hxx>

namespace {

// Texts that must outlive the kernel's reading (it keeps pointers to them).
class TextArena {
public:
  char const* Add(char const* text, std::size_t length) {
    if (length + 1 > left_) {
      std::size_t size = std::max<std::size_t>(length + 1, kChunk);
      chunks_.emplace_back(new char[size]);
      at_ = chunks_.back().get();
      left_ = size;
    }
    char* out = at_;
    std::memcpy(out, text, length);
    out[length] = '\0';
    at_ += length + 1;
    left_ -= length + 1;
    return out;
  }
  char const* Add(std::string const& s) { return Add(s.data(), s.size()); }

private:
  static constexpr std::size_t kChunk = std::size_t(1) << 20;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* at_ = nullptr;
  std::size_t left_ = 0;
};

struct Param {
  char const* value;
  Interface_ParamType type;
};

struct Record {
  char const* ident;
  char const* type;
  std::size_t first, count;
};

char const kSubType[] = "/* (SUB) */";

class Failure {
public:
  // `what` follows "line N: ", or holds "%line" where the line goes.
  explicit Failure(std::size_t at, std::string what) : at(at), what(std::move(what)) {}
  std::size_t at;
  std::string what;
};

int LineOf(std::string const& text, std::size_t at);

// A list or record being read; its parameters start at `params` on the stack.
struct OpenList {
  char const* ident;
  char const* type;
  std::size_t params;
};

class Parser {
public:
  explicit Parser(std::string const& text) : t_(text), n_(text.size()) {}

  void Run() {
    Blanks();
    ExpectWord("ISO-10303-21", "the file does not start with ISO-10303-21");
    Expect(';');
    Blanks();
    ExpectWord("HEADER", "the file has no HEADER section");
    Expect(';');
    for (;;) {
      Blanks();
      if (AtEnd()) throw Failure(at_, "the file ends inside the header section");
      if (Word("ENDSEC")) {
        Expect(';');
        break;
      }
      std::size_t start = at_;
      std::string keyword = Keyword();
      if (keyword.empty()) throw Failure(start, "a header entity does not start with its name");
      Entity(arena_.Add(std::string("#0")), arena_.Add(keyword));
      Expect(';');
    }
    nbHeader_ = records_.size();
    inHeader_ = false;
    bool data = false;
    for (;;) {
      Blanks();
      if (AtEnd()) {
        if (!data) throw Failure(at_, "the file has no DATA section");
        return;  // the closing keyword may be missing after complete data
      }
      if (Word("END-ISO-10303-21")) {
        Expect(';');
        if (!data) throw Failure(at_, "the file has no DATA section");
        return;
      }
      std::size_t start = at_;
      if (!Word("DATA")) throw Failure(start, "a DATA section was expected");
      Blanks();
      if (Peek() == '(') SkipSectionParameters();
      Expect(';');
      DataSection();
      data = true;
    }
  }

  // Every reference names an entity the file defines; empty, or the first that does not.
  std::string UnresolvedReference(std::string const& text) const;

  std::vector<Record> const& Records() const { return records_; }
  std::vector<Param> const& Params() const { return params_; }
  std::size_t HeaderRecords() const { return nbHeader_; }

private:
  bool AtEnd() const { return at_ >= n_; }
  char Peek() const { return at_ < n_ ? t_[at_] : '\0'; }

  void Blanks() {
    while (at_ < n_) {
      char c = t_[at_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        ++at_;
      } else if (c == '/' && at_ + 1 < n_ && t_[at_ + 1] == '*') {
        std::size_t start = at_;
        std::size_t close = t_.find("*/", at_ + 2);
        if (close == std::string::npos) throw Failure(start, "a comment is not closed");
        at_ = close + 2;
      } else {
        return;
      }
    }
  }

  void Expect(char c) {
    Blanks();
    if (Peek() != c) {
      if (AtEnd()) throw Failure(at_, std::string("the file ends where '") + c + "' was expected: it is cut short");
      throw Failure(at_, std::string("'") + c + "' was expected, not " + Shown());
    }
    ++at_;
  }

  std::string Shown() const {
    char c = Peek();
    if (c >= 32 && c < 127) return std::string("'") + c + "'";
    return "a byte of value " + std::to_string(int(static_cast<unsigned char>(c)));
  }

  static bool KeywordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  }

  // A keyword at the position (not consumed unless it is `word`).
  bool Word(char const* word) {
    std::size_t len = std::strlen(word);
    if (t_.compare(at_, len, word) != 0) return false;
    if (at_ + len < n_ && KeywordChar(t_[at_ + len])) return false;
    at_ += len;
    return true;
  }

  void ExpectWord(char const* word, char const* failure) {
    if (!Word(word)) throw Failure(at_, failure);
  }

  std::string Keyword() {
    std::size_t start = at_;
    if (Peek() == '!') ++at_;
    char c = Peek();
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) {
      at_ = start;
      return std::string();
    }
    while (at_ < n_ && (KeywordChar(t_[at_]) && t_[at_] != '-')) ++at_;
    return t_.substr(start, at_ - start);
  }

  void SkipSectionParameters() {
    int depth = 0;
    std::size_t start = at_;
    while (at_ < n_) {
      char c = t_[at_];
      if (c == '\'') {
        String();
        continue;
      }
      ++at_;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return;
    }
    throw Failure(start, "the parameters of a DATA section are not closed");
  }

  void DataSection() {
    for (;;) {
      Blanks();
      if (AtEnd()) throw Failure(at_, "the file ends inside the data section: it is cut short");
      if (Word("ENDSEC")) {
        Expect(';');
        return;
      }
      std::size_t start = at_;
      if (Peek() == '&' || Word("ENDSCOPE")) throw Failure(start, "scopes of entities are not read");
      if (Peek() != '#') throw Failure(start, "an instance does not start with its entity number, found " + Shown());
      ++at_;
      std::size_t digits = at_;
      unsigned long long number = 0;
      while (at_ < n_ && t_[at_] >= '0' && t_[at_] <= '9') {
        number = number * 10 + unsigned(t_[at_] - '0');
        if (number > unsigned(INT_MAX)) throw Failure(start, "an entity number is larger than " + std::to_string(INT_MAX));
        ++at_;
      }
      std::size_t end = at_;
      Blanks();
      if (end == digits || Peek() != '=')
        throw Failure(start, "the instance at line %line does not start with an entity number");
      char const* ident = arena_.Add(t_.data() + start, end - start);
      defined_.push_back({unsigned(number), start, 0});
      current_ = unsigned(number);
      Expect('=');
      Blanks();
      if (Peek() == '(') {
        // A complex instance: its records one after the other.
        ++at_;
        bool first = true;
        for (;;) {
          Blanks();
          if (Peek() == ')') {
            ++at_;
            break;
          }
          std::size_t kw = at_;
          std::string keyword = Keyword();
          if (keyword.empty()) {
            if (AtEnd()) throw Failure(at_, "the file ends inside entity " + std::string(ident) + ": it is cut short");
            throw Failure(kw, "a part of entity " + std::string(ident) + " does not start with its name");
          }
          Entity(first ? ident : arena_.Add(std::string("#0")), arena_.Add(keyword));
          first = false;
        }
        if (first) throw Failure(start, "entity " + std::string(ident) + " has no record");
      } else {
        std::size_t kw = at_;
        std::string keyword = Keyword();
        if (keyword.empty()) {
          if (AtEnd()) throw Failure(at_, "the file ends inside entity " + std::string(ident) + ": it is cut short");
          throw Failure(kw, "entity " + std::string(ident) + " has no type name, found " + Shown());
        }
        Entity(ident, arena_.Add(keyword));
      }
      Expect(';');
    }
  }

  // One record "NAME(params)": its lists and typed parameters become
  // records of their own, numbered $1, $2 ... in the order they open, each
  // written when it closes, before the record that holds it.
  void Entity(char const* ident, char const* type) {
    Blanks();
    if (Peek() != '(') {
      if (AtEnd()) throw Failure(at_, "the file ends inside a record: it is cut short");
      throw Failure(at_, std::string("the parameters of ") + type + " do not start with '('");
    }
    ++at_;
    int sub = 0;
    std::vector<OpenList>& open = open_;
    open.clear();
    stack_.clear();
    open.push_back({ident, type, 0});
    bool expectValue = true, afterComma = false;
    while (!open.empty()) {
      Blanks();
      if (AtEnd()) throw Failure(at_, std::string("the file ends inside ") + open.front().type + ": it is cut short");
      char c = t_[at_];
      if (c == ')') {
        if (afterComma) throw Failure(at_, "a parameter is missing before ')'");
        ++at_;
        OpenList o = open.back();
        open.pop_back();
        records_.push_back({o.ident, o.type, params_.size(), stack_.size() - o.params});
        params_.insert(params_.end(), stack_.begin() + std::ptrdiff_t(o.params), stack_.end());
        stack_.resize(o.params);
        expectValue = false;
        afterComma = false;
        continue;
      }
      if (c == ',') {
        if (expectValue) throw Failure(at_, "a parameter is missing before ','");
        ++at_;
        expectValue = true;
        afterComma = true;
        continue;
      }
      if (!expectValue) throw Failure(at_, "',' or ')' was expected, not " + Shown());
      expectValue = false;
      afterComma = false;
      std::size_t start = at_;
      if (c == '(' || ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '!')) {
        char const* subType = kSubType;
        if (c != '(') {
          std::string keyword = Keyword();
          Blanks();
          if (keyword.empty() || Peek() != '(') throw Failure(start, "a typed parameter has no '('");
          subType = arena_.Add(keyword);
        }
        ++at_;
        if (open.size() > kMaxDepth)
          throw Failure(start, "lists are nested more than " + std::to_string(kMaxDepth) + " deep");
        char const* name = arena_.Add("$" + std::to_string(++sub));
        stack_.push_back({name, Interface_ParamSub});
        open.push_back({name, subType, stack_.size()});
        expectValue = true;
        continue;
      }
      Interface_ParamType kind;
      if (c == '$') {
        ++at_;
        kind = Interface_ParamVoid;
      } else if (c == '*') {
        ++at_;
        kind = Interface_ParamMisc;
      } else if (c == '#') {
        ++at_;
        std::size_t digits = at_;
        while (at_ < n_ && t_[at_] >= '0' && t_[at_] <= '9') ++at_;
        if (at_ == digits || at_ - digits > 10) throw Failure(start, "a reference has no entity number");
        unsigned long long to = std::stoull(t_.substr(digits, at_ - digits));
        if (to > unsigned(INT_MAX)) throw Failure(start, "a reference is larger than " + std::to_string(INT_MAX));
        if (!inHeader_) references_.push_back({unsigned(to), start, current_});
        kind = Interface_ParamIdent;
      } else if (c == '\'') {
        String();
        kind = Interface_ParamText;
      } else if (c == '.') {
        ++at_;
        while (at_ < n_ && (KeywordChar(t_[at_]) && t_[at_] != '-')) ++at_;
        if (Peek() != '.' || at_ == start + 1) throw Failure(start, "an enumeration value is not closed by '.'");
        ++at_;
        kind = Interface_ParamEnum;
      } else if (c == '"') {
        ++at_;
        while (at_ < n_ && std::isxdigit(static_cast<unsigned char>(t_[at_]))) ++at_;
        if (Peek() != '"') throw Failure(start, "a binary value is not closed by '\"'");
        ++at_;
        kind = Interface_ParamHexa;
      } else if (c == '+' || c == '-' || (c >= '0' && c <= '9')) {
        kind = Number(start);
      } else {
        throw Failure(start, "a parameter cannot start with " + Shown());
      }
      stack_.push_back({arena_.Add(t_.data() + start, at_ - start), kind});
    }
  }

  Interface_ParamType Number(std::size_t start) {
    if (t_[at_] == '+' || t_[at_] == '-') ++at_;
    std::size_t digits = at_;
    while (at_ < n_ && t_[at_] >= '0' && t_[at_] <= '9') ++at_;
    if (at_ == digits) throw Failure(start, "a number has no digits");
    bool real = false;
    if (Peek() == '.') {
      real = true;
      ++at_;
      while (at_ < n_ && t_[at_] >= '0' && t_[at_] <= '9') ++at_;
    }
    if (Peek() == 'E' || Peek() == 'e') {
      real = true;
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      std::size_t exponent = at_;
      while (at_ < n_ && t_[at_] >= '0' && t_[at_] <= '9') ++at_;
      if (at_ == exponent) throw Failure(start, "a number has an exponent without digits");
    }
    return real ? Interface_ParamReal : Interface_ParamInteger;
  }

  // A quoted string, quotes doubled inside it.
  void String() {
    std::size_t start = at_;
    ++at_;
    for (;;) {
      std::size_t quote = t_.find('\'', at_);
      if (quote == std::string::npos) throw Failure(start, "a string is not closed");
      at_ = quote + 1;
      if (at_ < n_ && t_[at_] == '\'') {
        ++at_;
        continue;
      }
      return;
    }
  }

  static constexpr std::size_t kMaxDepth = 10000;
  std::string const& t_;
  std::size_t n_;
  std::size_t at_ = 0;
  std::size_t nbHeader_ = 0;
  TextArena arena_;
  std::vector<Record> records_;
  std::vector<Param> params_;
  struct Use {
    unsigned number;
    std::size_t at;
    unsigned by;  // the entity whose record holds it (a reference only)
  };
  std::vector<Use> defined_, references_;
  unsigned current_ = 0;
  bool inHeader_ = true;
  std::vector<Param> stack_;  // parameters of the records still open
  std::vector<OpenList> open_;
};

int LineOf(std::string const& text, std::size_t at) {
  return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(std::min(at, text.size())), '\n'));
}

std::string Parser::UnresolvedReference(std::string const& text) const {
  std::unordered_set<unsigned> numbers;
  numbers.reserve(defined_.size());
  for (Use const& d : defined_) numbers.insert(d.number);
  for (Use const& r : references_)
    if (!numbers.count(r.number))
      return "line " + std::to_string(LineOf(text, r.at)) + ": entity #" + std::to_string(r.by) + " refers to #" +
             std::to_string(r.number) + ", which the file does not define";
  return std::string();
}

std::string FirstFail(Handle(Interface_Check) const& check) {
  if (check.IsNull() || check->NbFails() == 0) return std::string();
  return check->CFail(1);
}
}  // namespace

std::string cax_ReadStepText(std::string const& text, char const* name, Handle(XSControl_WorkSession) const& session) {
  Handle(StepData_Protocol) protocol = Handle(StepData_Protocol)::DownCast(session->Protocol());
  if (protocol.IsNull()) return "the STEP translator is not set up";
  // The parser keeps the texts the kernel's records point to until the model is made.
  auto parser = std::make_unique<Parser>(text);
  try {
    parser->Run();
  } catch (Failure const& f) {
    std::string line = std::to_string(LineOf(text, f.at));
    std::size_t mark = f.what.find("%line");
    std::string what = f.what;
    return mark == std::string::npos ? "line " + line + ": " + what : what.replace(mark, 5, line);
  }
  // An entity number defined twice would make the kernel's reader tool read what it never set.
  std::string twice = cax_StepEntityFault(text);
  if (!twice.empty()) return twice;
  std::string unresolved = parser->UnresolvedReference(text);
  if (!unresolved.empty()) return unresolved;
  std::vector<Record> const& records = parser->Records();
  std::vector<Param> const& params = parser->Params();
  if (records.size() > std::size_t(INT_MAX) || params.size() > std::size_t(INT_MAX))
    return "the file holds more than " + std::to_string(INT_MAX) + " records or parameters";
  Handle(StepData_StepModel) model = new StepData_StepModel;
  Handle(StepData_StepReaderData) data = new StepData_StepReaderData(
      int(parser->HeaderRecords()), int(records.size()), int(params.size()), model->SourceCodePage());
  for (std::size_t r = 0; r < records.size(); ++r) {
    Record const& rec = records[r];
    int num = int(r + 1);
    data->SetRecord(num, rec.ident, rec.type, rec.count > 0 ? 1 : 0);
    for (std::size_t p = rec.first; p < rec.first + rec.count; ++p) data->AddStepParam(num, params[p].value, params[p].type);
    data->InitParams(num);
  }
  std::string fail = FirstFail(data->GlobalCheck());
  if (!fail.empty()) return fail;
  {
    StepData_StepReaderTool tool(data, protocol);
    tool.SetErrorHandle(true);
    tool.PrepareHeader(Handle(StepData_FileRecognizer)());
    tool.Prepare(Handle(StepData_FileRecognizer)(), true);
    tool.LoadModel(model);
  }
  fail = FirstFail(data->GlobalCheck());
  if (!fail.empty()) return fail;
  if (model->Protocol().IsNull()) model->SetProtocol(protocol);
  session->SetModel(model);
  session->SetLoadedFile(name);
  session->InitTransferReader(4);
  return std::string();
}
