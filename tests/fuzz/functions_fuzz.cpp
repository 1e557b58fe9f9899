// Any bytes as a function's notation (first byte even) or as a PLA (odd):
// neither reader breaks, each refusal stands within its text, and what is
// read is the function written: a notation as the F line shows it, and a
// PLA as talix's own table of it, read again, give the same values.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/function_notation.h"
#include "app/pla_reader.h"
#include "forms/circuit_formats.h"
#include "forms/named_function.h"
#include "fuzz_check.h"
#include "io/document_sink.h"

namespace {

// Beyond this many inputs, or outputs, the values are not made: 2^n of them
// for each would take the fuzzer's time.
constexpr int MostInputsCompared = 10;
constexpr std::size_t MostOutputsCompared = 256;

std::string Values(const forms::TruthFunction& t) {
  std::string text;
  for (std::size_t m = 0; m < t.Values.size(); ++m) text += t.DontCare[m] ? '-' : t.Values[m] ? '1' : '0';
  return text;
}

void Notation(std::string_view text) {
  forms::NamedFunction f;
  NotationError error;
  if (!ReadFunctionNotation(text, f, error)) {
    FuzzCheck(!error.Message.empty() && error.Column <= text.size(), "a refusal without its place", error.Message);
    return;
  }
  FuzzCheck(f.Inputs.size() == f.Letters.size(), "an input without its letter", f.Shown);
  for (std::size_t i = 1; i < f.Letters.size(); ++i)
    FuzzCheck(f.Letters[i - 1] < f.Letters[i], "letters out of order or twice", f.Shown);
  forms::NamedFunction again;
  FuzzCheck(ReadFunctionNotation(f.Shown, again, error), "the F line does not read back", f.Shown);
  FuzzCheck(again.Shown == f.Shown && again.Letters == f.Letters, "the F line reads as another", f.Shown);
  if (f.Count() <= MostInputsCompared)
    FuzzCheck(Values(forms::TruthOf(again)) == Values(forms::TruthOf(f)), "the F line is another function", f.Shown);
}

void Pla(std::string_view text) {
  std::vector<forms::NamedFunction> outputs;
  PlaError error;
  if (!ReadPla(text, outputs, error)) {
    const long lines = long(std::count(text.begin(), text.end(), '\n')) + 1;
    FuzzCheck(!error.Message.empty() && error.Line >= 0 && error.Line <= lines, "a refusal without its line",
              error.Message);
    return;
  }
  FuzzCheck(!outputs.empty(), "a PLA of no output");
  const int count = outputs[0].Count();
  if (count > MostInputsCompared || outputs.size() > MostOutputsCompared) return;
  forms::Ports ports{outputs[0].Inputs, {}};
  std::vector<forms::TruthFunction> truths;
  for (const forms::NamedFunction& f : outputs) {
    FuzzCheck(f.Count() == count && f.Inputs == ports.Inputs, "outputs over other inputs", f.Name);
    ports.Outputs.push_back(f.Name);
    truths.push_back(forms::TruthOf(f));
  }
  StringSink table;
  forms::WritePlaTable(truths, ports, table);
  std::vector<forms::NamedFunction> again;
  FuzzCheck(ReadPla(table.Text(), again, error), "talix's table of it is refused", error.Message);
  FuzzCheck(again.size() == outputs.size(), "its table has other outputs", table.Text());
  for (std::size_t o = 0; o < again.size(); ++o) {
    FuzzCheck(again[o].Name == outputs[o].Name && again[o].Inputs == outputs[o].Inputs, "other names", table.Text());
    FuzzCheck(Values(forms::TruthOf(again[o])) == Values(truths[o]), "its table is another function", table.Text());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  (data[0] % 2 == 0 ? Notation : Pla)(text);
  return 0;
}
