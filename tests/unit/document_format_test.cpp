// The document formats' records: every character each format escapes, as
// the reader of that format needs it, and the table frames they write.

#include <gtest/gtest.h>

#include <string>

#include "table/document_format.h"

namespace {

struct Escape {
  TableFormat format;
  bool expression;  // the format's Expression, not its Text
  std::string given, written;
};

// Every character of the expression language that a format writes otherwise,
// every blank, and the codes past ASCII.
const Escape Escapes[] = {
    {TableFormat::Text, false, "a'b`+\t\x0b" "c", "a'b`+\t\x0b" "c"},
    {TableFormat::Csv, false, "a+b", "a+b"},
    {TableFormat::Csv, false, "a, \"b\"", "\"a, \"\"b\"\"\""},
    {TableFormat::Csv, false, "a\nb", "\"a\nb\""},
    {TableFormat::Csv, false, "a\rb", "\"a\rb\""},
    // Every ASCII punctuation character, and the blanks as spaces.
    {TableFormat::Markdown, false, "a*b|c`'", "a\\*b\\|c\\`\\'"},
    {TableFormat::Markdown, false, "1. a\tb<c>d", "1\\. a b\\<c\\>d"},
    {TableFormat::Markdown, false, "(a+b)@c^d~e$f:g", "\\(a\\+b\\)\\@c\\^d\\~e\\$f\\:g"},
    {TableFormat::Markdown, false, "a=b#c-d_e[f]g\\h.i!j\"k&l%m{n}o,p;q/r", "a\\=b\\#c\\-d\\_e\\[f\\]g\\\\h\\.i\\!j\\\"k\\&l\\%m\\{n\\}o\\,p\\;q\\/r"},
    {TableFormat::Markdown, false, "a\x0b\x0c\r\nb\xe9", "a    b\xe9"},
    {TableFormat::Markdown, true, "a'b+c", "`a'b+c`"},
    {TableFormat::Markdown, true, "a`b``\tc", "``` a`b`` c ```"},
    {TableFormat::Latex, false, "\\{}$&#%_^~", "\\textbackslash{}\\{\\}\\$\\&\\#\\%\\_\\textasciicircum{}\\textasciitilde{}"},
    {TableFormat::Latex, false, "<>|'`\"", "\\textless{}\\textgreater{}\\textbar{}\\textquotesingle{}\\textasciigrave{}\\textquotedbl{}"},
    {TableFormat::Latex, false, "a\x0b" "b\x0c" "c\td", "a b c d"},
    {TableFormat::Latex, true, "a'b+c", "\\texttt{a\\textquotesingle{}b+\\allowbreak{}c}"},
    {TableFormat::Latex, true, "a`@b*c.d=e#f<g>h", "\\texttt{a\\textasciigrave{}@\\allowbreak{}b*\\allowbreak{}c.\\allowbreak{}d=\\allowbreak{}e\\#\\allowbreak{}f\\textless{}\\allowbreak{}g\\textgreater{}\\allowbreak{}h}"},
    {TableFormat::Json, false, "a\"\\\n\x01\xe9\x7f/", "\"a\\\"\\\\\\u000a\\u0001\\u00e9\\u007f/\""},
    {TableFormat::Json, false, "a\x0b'", "\"a\\u000b'\""},
    {TableFormat::Svg, false, "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
    {TableFormat::Svg, false, "a\x0b" "b\x0c" "c", "a b c"},
};

TEST(DocumentFormat, EscapesWhatEachReaderReadsAsSyntax) {
  for (const Escape& e : Escapes) {
    const DocumentFormat& format = FormatOf(e.format);
    EXPECT_EQ((e.expression ? format.Expression : format.Text)(e.given), e.written)
        << format.Name << (e.expression ? " expression " : " text ") << e.given;
  }
}

TEST(DocumentFormat, NamesAndWhatEachDraws) {
  for (const DocumentFormat& format : Formats) {
    TableFormat named{};
    ASSERT_TRUE(FormatNamed(format.Name, named)) << format.Name;
    EXPECT_EQ(named, format.Code);
  }
  TableFormat untouched = TableFormat::Csv;
  EXPECT_FALSE(FormatNamed("html", untouched));
  EXPECT_EQ(untouched, TableFormat::Csv);
  EXPECT_EQ(FormatNamesThatDraw(DrawsMaps), "text, markdown, latex or svg");
  EXPECT_EQ(FormatNamesThatDraw(DrawsTables), "text, csv, markdown, latex, json, pla or verilog");
}

// A table's frame: the Markdown rule gives each column its width, the LaTeX
// table sets its size by its width and wraps its long texts.
TEST(DocumentFormat, TablesFrameTheirRowsAndFitTheLine) {
  const DocumentFormat& markdown = FormatOf(TableFormat::Markdown);
  const TableShape narrow{{{1, Align::Centre, false}, {1, Align::Centre, false}, {12, Align::Left, true},
                           {80, Align::Right, true}},
                          2};
  EXPECT_EQ(FramedRow(markdown, {"a", "b", "c"}), "| a | b | c |\n");
  EXPECT_EQ(markdown.Rule(narrow), "|:-:|:-:|------------|---------------------------------------:|\n");
  const DocumentFormat& latex = FormatOf(TableFormat::Latex);
  EXPECT_EQ(FramedRow(latex, {"a", "b"}), "a & b \\\\\n");
  EXPECT_EQ(latex.Opening({{{1}, {1}, {3}}, 2}), "{\\noindent\\setlength{\\tabcolsep}{6pt}\n\\begin{tabular}{cc|c}\n");
  // 26 letters do not fit at the normal size; the long column wraps in what
  // the others leave.
  TableShape wide{std::vector<ShapeColumn>(26), 26};
  wide.Columns.push_back({127, Align::Centre, true});
  EXPECT_EQ(latex.Opening(wide), "{\\noindent\\scriptsize\\setlength{\\tabcolsep}{2pt}\n\\begin{tabular}{" +
                                     std::string(26, 'c') + "|p{0.36\\linewidth}}\n");
}

}  // namespace
