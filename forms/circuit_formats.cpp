/*
 * Turns Boolean functions into PLA and Verilog text, each from one of two sources: a minimised
 * cover of cubes, returned as a string, or full truth tables, streamed row by row to a
 * DocumentSink. Both formats share one bit order: the first input is the most significant bit of a
 * row number and of a cube's masks. The Verilog path first makes one identifier list, inputs then
 * outputs, which the head, the products and the assignments index by position. The table writers
 * send the head straight to the sink and only then put rows in the buffer, which empties itself
 * when it goes out of scope.
 */
#include "forms/circuit_formats.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace forms {

namespace {

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text.append(i ? between : "").append(parts[i]);
  return text;
}

// The .p line announces the number of rows, so `products` must equal what the caller then writes.
// Without inputs the .ilb line is left out.
std::string PlaHead(const Ports& ports, std::size_t products, std::string_view type) {
  const std::string names = ports.Inputs.empty() ? "" : ".ilb " + Joined(ports.Inputs, " ") + "\n";
  return ".i " + std::to_string(ports.Inputs.size()) + "\n.o " + std::to_string(ports.Outputs.size()) + "\n" + names +
         ".ob " + Joined(ports.Outputs, " ") + "\n.type " + std::string(type) + "\n.p " + std::to_string(products) + "\n";
}

// The input part of a cube: 0, 1 or - for each variable, the first first.
std::string InputPart(const Cube& c, int count) {
  // With count 3, Care 101 and Ones 100 in binary give "1-0": the middle variable is not in Care,
  // so its Ones bit is never looked at. The shift needs count to be at most 32.
  std::string part;
  for (int v = 0; v < count; ++v) {
    const std::uint32_t bit = 1u << (count - 1 - v);
    part += !(c.Care & bit) ? '-' : (c.Ones & bit) ? '1' : '0';
  }
  return part;
}

// Digits run from the highest bit down, matching InputPart: m = 5 with count 3 gives "101", and
// count 0 gives an empty string.
std::string Minterm(std::uint64_t m, int count) {
  std::string digits;
  for (int v = count - 1; v >= 0; --v) digits += char('0' + ((m >> v) & 1));
  return digits;
}

// The value of output f at m in a table: 1, - where free, 0.
char TableValue(const TruthFunction& f, std::uint64_t m, char free) {
  // An empty DontCare means the function has no free rows. A free row is reported as free whatever
  // Values holds there.
  if (!f.DontCare.empty() && f.DontCare[m]) return free;
  return f.Values[m] ? '1' : '0';
}

// Rows go out in large writes.
class Rows {
 public:
  explicit Rows(DocumentSink& sink) : sink_(sink) {}
  // The last partial block goes out here, so the sink must outlive this object, and text written
  // directly to the sink while rows are pending would land ahead of them.
  ~Rows() { Flush(); }
  void Add(const std::string& row) {
    rows_ += row;
    if (rows_.size() >= (1 << 16)) Flush();
  }
  void Flush() {
    sink_.Write(rows_);
    rows_.clear();
  }

 private:
  DocumentSink& sink_;
  std::string rows_;
};

// ---------------------------------------------------------------------------
// Verilog

// IEEE 1364-2005's reserved words.
const std::set<std::string_view> VerilogKeywords = {
    "always", "and", "assign", "automatic", "begin", "buf", "bufif0", "bufif1", "case", "casex", "casez", "cell",
    "cmos", "config", "deassign", "default", "defparam", "design", "disable", "edge", "else", "end", "endcase",
    "endconfig", "endfunction", "endgenerate", "endmodule", "endprimitive", "endspecify", "endtable", "endtask",
    "event", "for", "force", "forever", "fork", "function", "generate", "genvar", "highz0", "highz1", "if",
    "ifnone", "incdir", "include", "initial", "inout", "input", "instance", "integer", "join", "large", "liblist",
    "library", "localparam", "macromodule", "medium", "module", "nand", "negedge", "nmos", "nor",
    "noshowcancelled", "not", "notif0", "notif1", "or", "output", "parameter", "pmos", "posedge", "primitive",
    "pull0", "pull1", "pulldown", "pullup", "pulsestyle_onevent", "pulsestyle_ondetect", "rcmos", "real",
    "realtime", "reg", "release", "repeat", "rnmos", "rpmos", "rtran", "rtranif0", "rtranif1", "scalared",
    "showcancelled", "signed", "small", "specify", "specparam", "strong0", "strong1", "supply0", "supply1",
    "table", "task", "time", "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior", "trireg",
    "unsigned", "use", "uwire", "vectored", "wait", "wand", "weak0", "weak1", "while", "wire", "wor", "xnor",
    "xor"};

bool IsSimpleIdentifier(std::string_view name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  // A keyword is refused here so that VerilogName escapes it; an escaped keyword is an ordinary
  // identifier.
  return !VerilogKeywords.count(name);
}

// The ports' identifiers, each distinct: a name met before gets _2, _3, ...
std::vector<std::string> Identifiers(const Ports& ports) {
  std::vector<std::string> names = ports.Inputs;
  names.insert(names.end(), ports.Outputs.begin(), ports.Outputs.end());
  std::set<std::string> taken;
  for (std::string& name : names) {
    std::string id = VerilogName(name);
    // The suffix goes on the raw name, before escaping, because an escaped identifier ends in a
    // space and text added after it would fall outside. A second "wire" thus becomes the plain
    // wire_2, and names a, a_2, a give a, a_2, a_3.
    for (int k = 2; taken.count(id); ++k) id = VerilogName(name + "_" + std::to_string(k));
    taken.insert(id);
    name = id;
  }
  return names;
}

// `ids` holds the inputs first, and `inputs` says where the outputs begin. `reg` is needed when an
// always block assigns the outputs; continuous assignments take plain nets.
std::string ModuleHead(const std::vector<std::string>& ids, std::size_t inputs, bool reg) {
  const std::vector<std::string> in(ids.begin(), ids.begin() + std::ptrdiff_t(inputs)),
      out(ids.begin() + std::ptrdiff_t(inputs), ids.end());
  std::string head = "module talix(" + Joined(ids, ", ") + ");\n";
  if (!in.empty()) head += "  input " + Joined(in, ", ") + ";\n";
  return head + "  output " + (reg ? "reg " : "") + Joined(out, ", ") + ";\n";
}

std::string ProductText(const Cube& c, const std::vector<std::string>& ids, int count) {
  std::vector<std::string> literals;
  for (int v = 0; v < count; ++v) {
    const std::uint32_t bit = 1u << (count - 1 - v);
    if (c.Care & bit) literals.push_back((c.Ones & bit ? "" : "~") + ids[std::size_t(v)]);
  }
  // A cube that cares about no variable covers every row, so it is the constant 1.
  if (literals.empty()) return "1'b1";
  return Joined(literals, " & ");
}

// {a, b, c}, or the one name alone.
std::string Concatenation(const std::vector<std::string>& ids) {
  return ids.size() == 1 ? ids[0] : "{" + Joined(ids, ", ") + "}";
}

}  // namespace

std::string PlaOfCover(const SharedCover& cover, const Ports& ports) {
  std::string pla = PlaHead(ports, cover.Products.size(), "f");
  for (std::size_t p = 0; p < cover.Products.size(); ++p) {
    std::string outputs(ports.Outputs.size(), '0');
    // The binary search relies on each list in Uses being in ascending order. A product shared by
    // outputs 0 and 2 of three gets "101".
    for (std::size_t o = 0; o < cover.Uses.size(); ++o)
      if (std::binary_search(cover.Uses[o].begin(), cover.Uses[o].end(), int(p))) outputs[o] = '1';
    pla += InputPart(cover.Products[p], cover.Count) + " " + outputs + "\n";
  }
  return pla + ".e\n";
}

void WritePlaTable(const std::vector<TruthFunction>& outputs, const Ports& ports, DocumentSink& sink) {
  const int count = int(ports.Inputs.size());
  const std::uint64_t rows = std::uint64_t{1} << count;
  // The head needs the row count before the first row, so the table is walked twice with the same
  // test. Rows where every output is 0 are left out: in type fd, what no row mentions is 0.
  std::uint64_t said = 0;
  const auto anything = [&](std::uint64_t m) {
    return std::any_of(outputs.begin(), outputs.end(), [&](const TruthFunction& f) { return TableValue(f, m, '-') != '0'; });
  };
  for (std::uint64_t m = 0; m < rows; ++m) said += anything(m);
  sink.Write(PlaHead(ports, said, "fd"));
  Rows lines(sink);
  for (std::uint64_t m = 0; m < rows; ++m) {
    if (!anything(m)) continue;
    std::string row = Minterm(m, count) + " ";
    for (const TruthFunction& f : outputs) row += TableValue(f, m, '-');
    lines.Add(row + "\n");
  }
  lines.Add(".e\n");
}

std::string VerilogOfCover(const SharedCover& cover, const Ports& ports) {
  const std::vector<std::string> ids = Identifiers(ports);
  std::string module = ModuleHead(ids, ports.Inputs.size(), false);
  for (std::size_t o = 0; o < cover.Uses.size(); ++o) {
    std::vector<std::string> products;
    for (const int p : cover.Uses[o]) products.push_back(ProductText(cover.Products[std::size_t(p)], ids, cover.Count));
    // & binds before |: the parentheses are for the reader.
    if (products.size() > 1)
      for (std::string& p : products)
        if (p.find('&') != std::string::npos) p = "(" + p + ")";
    // An output that uses no product is constantly 0; an empty right-hand side would not be valid
    // Verilog.
    const std::string sum = products.empty() ? "1'b0" : Joined(products, " | ");
    module += "  assign " + ids[ports.Inputs.size() + o] + " = " + sum + ";\n";
  }
  return module + "endmodule\n";
}

void WriteVerilogTable(const std::vector<TruthFunction>& outputs, const Ports& ports, DocumentSink& sink) {
  const std::vector<std::string> ids = Identifiers(ports);
  const int count = int(ports.Inputs.size());
  const std::vector<std::string> in(ids.begin(), ids.begin() + count), out(ids.begin() + count, ids.end());
  // The first output is leftmost both in the concatenation and in the digits, so outputs f and g
  // with values 1 and free give {f, g} = 2'b1x.
  const std::string width = std::to_string(outputs.size()) + "'b";
  const std::string target = Concatenation(out) + " = ";
  // Without inputs nothing would wake an always block: the constants are assigned.
  if (count == 0) {
    std::string module = ModuleHead(ids, 0, false);
    for (std::size_t o = 0; o < outputs.size(); ++o)
      module += "  assign " + out[o] + " = 1'b" + TableValue(outputs[o], 0, 'x') + ";\n";
    return sink.Write(module + "endmodule\n");
  }
  sink.Write(ModuleHead(ids, ports.Inputs.size(), true) + "  always @*\n    case (" + Concatenation(in) + ")\n");
  Rows lines(sink);
  const std::uint64_t rows = std::uint64_t{1} << count;
  for (std::uint64_t m = 0; m < rows; ++m) {
    std::string values;
    for (const TruthFunction& f : outputs) values += TableValue(f, m, 'x');
    lines.Add("      " + std::to_string(count) + "'b" + Minterm(m, count) + ": " + target + width + values + ";\n");
  }
  // The rows list every combination of 0 and 1, so the default is reached only when an input is x
  // or z.
  lines.Add("      default: " + target + width + std::string(outputs.size(), 'x') + ";\n    endcase\nendmodule\n");
}

std::string VerilogName(std::string_view name) {
  if (IsSimpleIdentifier(name)) return std::string(name);
  // An escaped identifier holds any printable ASCII; others become _.
  std::string escaped = "\\";
  // The test works byte by byte, so a two-byte UTF-8 letter becomes two underscores. A space is
  // replaced too, since white space would end the identifier early.
  for (const char c : name) escaped += c > ' ' && c <= '~' ? c : '_';
  // The closing space is part of the syntax: without it a following comma or semicolon would be
  // read as part of the name.
  return escaped + " ";
}

}  // namespace forms
