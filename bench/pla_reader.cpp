/*
 * Turns a PLA's text into two bit tables per output. The sizes must be known before the first
 * cube; each cube's characters are then gathered, its input part becomes a cube, and that cube is
 * set in the tables its output characters select. Overlaps between the two tables are settled only
 * after the last cube. A failure returns an empty vector with the reason in `error`.
 */
#include "pla_reader.h"

#include <fstream>
#include <sstream>

namespace bench {

namespace {

// The characters of a cube line that stand for values: blanks and `|` go.
std::string Values(const std::string& line) {
  std::string values;
  for (const char c : line)
    if (c != ' ' && c != '\t' && c != '|' && c != '\r') values += c;
  return values;
}

// The input part as a cube; false on a character that is no input value.
bool InputCube(const std::string& values, int inputs, forms::Cube& cube) {
  cube = {};
  for (int i = 0; i < inputs; ++i) {
    // The first character takes the highest bit: with three inputs, 1-0 gives Ones 4 and Care 5.
    const std::uint32_t bit = std::uint32_t{1} << (inputs - 1 - i);
    switch (values[std::size_t(i)]) {
      case '1':
        cube.Ones |= bit;
        [[fallthrough]];
      case '0':
        cube.Care |= bit;
        break;
      case '-':
      case '2':
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

std::vector<forms::FunctionBits> ReadPla(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return {};
  }
  int inputs = -1, outputs = -1;
  std::vector<forms::FunctionBits> f;
  std::string values;  // a cube's characters, which may take more than a line
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string head;
    if (!(words >> head) || head[0] == '#') continue;
    if (head == ".e" || head == ".end") break;
    if (head == ".i") words >> inputs;
    if (head == ".o") words >> outputs;
    if (head == ".type") {
      std::string type;
      words >> type;
      if (type != "fd") error = "type " + type + " is not read";
    }
    if (std::string("01-2~34").find(head[0]) == std::string::npos) continue;  // directives, a title
    if (inputs < 0 || inputs > 26 || outputs < 1) error = "no .i and .o before the cubes";
    // Also stops here for a .type refused earlier.
    if (!error.empty()) return {};
    if (f.empty())
      f.assign(std::size_t(outputs),
               {inputs, forms::Words(forms::WordCount(inputs), 0), forms::Words(forms::WordCount(inputs), 0)});
    values += Values(line);
    // A cube may span lines: with 3 inputs and 2 outputs, 1-0 waits for two more characters.
    if (values.size() < std::size_t(inputs + outputs)) continue;
    forms::Cube cube;
    if (values.size() != std::size_t(inputs + outputs) || !InputCube(values, inputs, cube)) {
      error = "bad cube: " + line;
      return {};
    }
    for (int o = 0; o < outputs; ++o) {
      const char v = values[std::size_t(inputs + o)];
      // 0, 3 and ~ set nothing in either table.
      if (v == '1' || v == '4') forms::SetCube(cube, inputs, f[std::size_t(o)].On);
      if (v == '-' || v == '2') forms::SetCube(cube, inputs, f[std::size_t(o)].DontCare);
    }
    values.clear();
  }
  // Don't-care wins wherever cubes overlap, whatever their order in the file.
  for (forms::FunctionBits& output : f)
    for (std::size_t w = 0; w < output.On.size(); ++w) output.On[w] &= ~output.DontCare[w];
  if (f.empty()) error = "no cubes";
  return f;
}

}  // namespace bench
