/*
 * Builds spreadsheet workbooks and edits the package of existing ones. WorkbookWriter collects
 * sheets, cells, formulas, formats and charts in memory; build checks them, writes a temporary
 * file with libxlsxwriter, loads it as a ZipPackage and adds the chart text boxes to its XML. save
 * stores that package, while addTo copies its sheets and the parts they refer to into another
 * workbook under new names. The package helpers follow relationships from part to part, and a part
 * that is added or renamed needs its relationship, its content type and its references changed
 * together.
 */
#include "platform/office/Workbook.h"

#include "platform/office/ZipPackage.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <xlsxwriter.h>

namespace {

constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kChartSheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet";
constexpr const char* kUserShapesType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartUserShapes";
constexpr const char* kUserShapesContent = "application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml";

// Element and attribute names without their namespace prefix: workbooks from other
// programs may prefix the main namespace.
const char* localName(const char* name) {
  // A name without a colon is returned whole, so "sheets" and "x:sheets" compare equal.
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// Gives the first match or a null node. pugixml lets calls on a null node pass as empty results,
// so callers can go on without a check.
pugi::xml_node childByLocalName(pugi::xml_node parent, const char* name) {
  for (pugi::xml_node child : parent.children())
    if (std::strcmp(localName(child.name()), name) == 0) return child;
  return {};
}

// The attribute in the relationships namespace ("r:id"), whatever prefix the document uses.
pugi::xml_attribute relIdAttribute(pugi::xml_node node) {
  // The colon is required, so a plain "id" attribute without a prefix is not taken for the
  // relationship id.
  for (pugi::xml_attribute a : node.attributes())
    if (std::strcmp(localName(a.name()), "id") == 0 && std::strchr(a.name(), ':')) return a;
  return {};
}

bool parse(pugi::xml_document& doc, const std::string& text) {
  // Keeps the XML declaration in the tree, so that toText writes it back. Empty text counts as a
  // failure, which covers an entry that comes back empty.
  return !text.empty() && doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
}

std::string toText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

std::string folderOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

std::string baseNameOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? part : part.substr(slash + 1);
}

struct Relation {
  std::string id, type, target;  // target resolved to a package path
  bool external = false;
};

std::vector<Relation> relationsOf(const ZipPackage& package, const std::string& part) {
  std::vector<Relation> out;
  pugi::xml_document doc;
  if (!parse(doc, package.entry(relsPartOf(part)))) return out;
  for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
    Relation rel{r.attribute("Id").value(), r.attribute("Type").value(), r.attribute("Target").value(), false};
    rel.external = std::string(r.attribute("TargetMode").value()) == "External";
    // Targets inside the package are relative to the part's folder and become full package paths
    // here. External ones stay as written, because they are not package paths.
    if (!rel.external) rel.target = resolvePartTarget(part, rel.target);
    out.push_back(rel);
  }
  return out;
}

// Sheet name -> (relationship id, part) in workbook order.
struct SheetEntry {
  QString name;
  std::string relId, part, type;
};
std::vector<SheetEntry> sheetEntries(const ZipPackage& package) {
  std::vector<SheetEntry> out;
  pugi::xml_document workbook;
  if (!parse(workbook, package.entry("xl/workbook.xml"))) return out;
  const std::vector<Relation> rels = relationsOf(package, "xl/workbook.xml");
  pugi::xml_node sheets = childByLocalName(workbook.document_element(), "sheets");
  for (pugi::xml_node sheet : sheets.children()) {
    // The sheet element gives the name and a relationship id; part and type come from the relation
    // with that id and stay empty when there is none.
    SheetEntry e{QString::fromUtf8(sheet.attribute("name").value()), relIdAttribute(sheet).value(), {}, {}};
    for (const Relation& r : rels)
      if (r.id == e.relId) {
        e.part = r.target;
        e.type = r.type;
      }
    out.push_back(e);
  }
  return out;
}

std::string contentTypeOf(const ZipPackage& package, const std::string& part) {
  pugi::xml_document types;
  parse(types, package.entry("[Content_Types].xml"));
  const std::string partName = "/" + part;
  for (pugi::xml_node o : types.child("Types").children("Override"))
    if (partName == o.attribute("PartName").value()) return o.attribute("ContentType").value();
  return {};
}

// The credit text box on a chart: a chart drawing part anchored at the chart's top left.
std::string textBoxDrawing(const QString& text) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node root = doc.append_child("c:userShapes");
  root.append_attribute("xmlns:c") = "http://schemas.openxmlformats.org/drawingml/2006/chart";
  root.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
  root.append_attribute("xmlns:cdr") = "http://schemas.openxmlformats.org/drawingml/2006/chartDrawing";
  pugi::xml_node anchor = root.append_child("cdr:relSizeAnchor");
  pugi::xml_node from = anchor.append_child("cdr:from");
  // Anchor positions are fractions of the chart area, from 0 at the left or top to 1 at the right
  // or bottom.
  from.append_child("cdr:x").text() = "0";
  from.append_child("cdr:y").text() = "0";
  // About 500 by 40 points of a chart sheet's page.
  pugi::xml_node to = anchor.append_child("cdr:to");
  to.append_child("cdr:x").text() = "0.7";
  to.append_child("cdr:y").text() = "0.08";
  pugi::xml_node sp = anchor.append_child("cdr:sp");
  sp.append_attribute("macro") = "";
  sp.append_attribute("textlink") = "";
  pugi::xml_node nv = sp.append_child("cdr:nvSpPr");
  pugi::xml_node cnv = nv.append_child("cdr:cNvPr");
  cnv.append_attribute("id") = "2";
  cnv.append_attribute("name") = "TextBox 1";
  nv.append_child("cdr:cNvSpPr").append_attribute("txBox") = "1";
  pugi::xml_node spPr = sp.append_child("cdr:spPr");
  pugi::xml_node xfrm = spPr.append_child("a:xfrm");
  pugi::xml_node off = xfrm.append_child("a:off");
  off.append_attribute("x") = "0";
  off.append_attribute("y") = "0";
  pugi::xml_node ext = xfrm.append_child("a:ext");
  ext.append_attribute("cx") = "0";
  ext.append_attribute("cy") = "0";
  pugi::xml_node geom = spPr.append_child("a:prstGeom");
  geom.append_attribute("prst") = "rect";
  geom.append_child("a:avLst");
  pugi::xml_node body = sp.append_child("cdr:txBody");
  body.append_child("a:bodyPr").append_attribute("wrap") = "square";
  body.append_child("a:lstStyle");
  // Each line of the text becomes a paragraph of its own, with its size in hundredths of a point:
  // 1000 is 10 points. An empty line still gives a paragraph and so keeps its height.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    pugi::xml_node p = body.append_child("a:p");
    pugi::xml_node r = p.append_child("a:r");
    r.append_child("a:rPr").append_attribute("sz") = "1000";
    r.append_child("a:t").text() = line.toUtf8().constData();
  }
  return toText(doc);
}

void addOverride(pugi::xml_document& types, const std::string& part, const std::string& contentType) {
  pugi::xml_node o = types.child("Types").append_child("Override");
  o.append_attribute("PartName") = ("/" + part).c_str();
  o.append_attribute("ContentType") = contentType.c_str();
}

void removeOverride(pugi::xml_document& types, const std::string& part) {
  const std::string partName = "/" + part;
  pugi::xml_node root = types.child("Types");
  for (pugi::xml_node o = root.child("Override"); o;) {
    // The next element is fetched first, because a removed node can no longer lead to its sibling.
    pugi::xml_node next = o.next_sibling("Override");
    if (partName == o.attribute("PartName").value()) root.remove_child(o);
    o = next;
  }
}

// Adds a relationship to a part's relationships file (made when missing); returns its id.
std::string addRelation(ZipPackage& package, const std::string& part, const std::string& type,
                        const std::string& target) {
  const std::string relsPart = relsPartOf(part);
  pugi::xml_document doc;
  // With no readable relationships entry, the document starts over with a declaration and an empty
  // root, so the code below can append in both cases.
  if (!parse(doc, package.entry(relsPart))) {
    doc.reset();
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    doc.append_child("Relationships").append_attribute("xmlns") =
        "http://schemas.openxmlformats.org/package/2006/relationships";
  }
  pugi::xml_node root = doc.child("Relationships");
  // Ids must be unique within one relationships file, so the first free number is taken: rIdKor1,
  // then rIdKor2 when that one exists.
  std::set<std::string> ids;
  for (pugi::xml_node r : root.children("Relationship")) ids.insert(r.attribute("Id").value());
  std::string id;
  for (int n = 1;; ++n) {
    id = "rIdKor" + std::to_string(n);
    if (!ids.count(id)) break;
  }
  pugi::xml_node r = root.append_child("Relationship");
  r.append_attribute("Id") = id.c_str();
  r.append_attribute("Type") = type.c_str();
  r.append_attribute("Target") = target.c_str();
  package.setEntry(relsPart, toText(doc));
  return id;
}

// The relative path from one part's folder to another part.
std::string relativeTarget(const std::string& fromPart, const std::string& toPart) {
  // Drops the folders both paths share and climbs out of the rest. From xl/charts/chart1.xml to
  // xl/drawings/korTextBox1.xml only "xl" is shared, which gives ../drawings/korTextBox1.xml. The
  // bound common + 1 keeps the file name out of the comparison.
  std::string from = folderOf(fromPart), to = toPart;
  std::vector<std::string> a, b;
  std::stringstream sa(from), sb(to);
  for (std::string s; std::getline(sa, s, '/');)
    if (!s.empty()) a.push_back(s);
  for (std::string s; std::getline(sb, s, '/');)
    if (!s.empty()) b.push_back(s);
  size_t common = 0;
  while (common < a.size() && common + 1 < b.size() && a[common] == b[common]) ++common;
  std::string out;
  for (size_t i = common; i < a.size(); ++i) out += "../";
  for (size_t i = common; i < b.size(); ++i) out += b[i] + (i + 1 < b.size() ? "/" : "");
  return out;
}

// Joins a text box to a chart in four places: the drawing part, the chart's relationship to it,
// the userShapes element that uses the relationship's id, and the content type. The number goes
// into the part name, so it must differ for each box in a package. A chart that cannot be parsed
// is left as it was, with nothing added.
void addTextBox(ZipPackage& package, const std::string& chartPart, const QString& text, int number) {
  pugi::xml_document chart;
  if (!parse(chart, package.entry(chartPart))) return;
  const std::string drawing = "xl/drawings/korTextBox" + std::to_string(number) + ".xml";
  package.setEntry(drawing, textBoxDrawing(text));
  const std::string id = addRelation(package, chartPart, kUserShapesType, relativeTarget(chartPart, drawing));
  pugi::xml_node root = chart.document_element();
  if (!root.attribute("xmlns:r")) root.append_attribute("xmlns:r") = kRelNs;
  // Appended at the end because the chart schema puts userShapes after the chart's other settings.
  root.append_child("c:userShapes").append_attribute("r:id") = id.c_str();
  package.setEntry(chartPart, toText(chart));
  pugi::xml_document types;
  parse(types, package.entry("[Content_Types].xml"));
  addOverride(types, drawing, kUserShapesContent);
  package.setEntry("[Content_Types].xml", toText(types));
}

// Every part reachable from a sheet part through relationships, the sheet part first.
std::vector<std::string> partClosure(const ZipPackage& package, const std::string& start) {
  // The list grows while it is walked, so parts found on the way have their own relationships
  // followed too. The search for the target before adding it keeps a part from appearing twice and
  // ends cycles.
  std::vector<std::string> out{start};
  for (size_t i = 0; i < out.size(); ++i)
    for (const Relation& r : relationsOf(package, out[i]))
      if (!r.external && package.contains(r.target) && std::find(out.begin(), out.end(), r.target) == out.end())
        out.push_back(r.target);
  return out;
}

// One sheet added to another workbook would be grouped with the sheet selected there.
void clearTabSelected(std::string& xml) {
  pugi::xml_document doc;
  if (!parse(doc, xml)) return;
  pugi::xml_node views = childByLocalName(doc.document_element(), "sheetViews");
  for (pugi::xml_node view : views.children()) view.remove_attribute("tabSelected");
  xml = toText(doc);
}

}  // namespace

// For xl/workbook.xml this gives xl/_rels/workbook.xml.rels; a part at the top level gets _rels/
// without a folder before it.
std::string relsPartOf(const std::string& part) {
  const std::string folder = folderOf(part);
  return (folder.empty() ? std::string() : folder + "/") + "_rels/" + baseNameOf(part) + ".rels";
}

// A target with a leading slash counts from the package root, any other from the folder of
// fromPart. From xl/worksheets/sheet1.xml, ../drawings/drawing1.xml becomes
// xl/drawings/drawing1.xml. A ".." at the root is ignored.
std::string resolvePartTarget(const std::string& fromPart, const std::string& target) {
  std::vector<std::string> parts;
  std::string path = target;
  if (!path.empty() && path[0] == '/') {
    path = path.substr(1);
  } else {
    std::stringstream base(folderOf(fromPart));
    for (std::string s; std::getline(base, s, '/');)
      if (!s.empty()) parts.push_back(s);
  }
  std::stringstream rest(path);
  for (std::string s; std::getline(rest, s, '/');) {
    if (s.empty() || s == ".") continue;
    if (s == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(s);
    }
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

std::string workbookSheetPart(const ZipPackage& package, const QString& sheet) {
  for (const SheetEntry& e : sheetEntries(package))
    if (e.name == sheet) return e.part;
  return {};
}

// Takes two steps, from the sheet to its drawing and from the drawing to its chart, and returns
// the first chart found or "". The slash in the type test sets "/chart" apart from types that
// merely contain the word.
std::string workbookChartPart(const ZipPackage& package, const QString& chartSheet) {
  const std::string sheet = workbookSheetPart(package, chartSheet);
  if (sheet.empty()) return {};
  for (const Relation& drawing : relationsOf(package, sheet))
    for (const Relation& chart : relationsOf(package, drawing.target))
      if (chart.type.ends_with("/chart")) return chart.target;
  return {};
}

bool readWorkbookSheets(const QString& path, std::vector<WorkbookSheet>* sheets, QString* error) {
  ZipPackage package;
  if (!package.load(path, error)) return false;
  if (!package.contains("xl/workbook.xml")) {
    if (error) *error = QStringLiteral("%1 is not a spreadsheet workbook (.xlsx).").arg(path);
    return false;
  }
  // Cleared only after the package has proved readable, so a failed call leaves the caller's list
  // as it was.
  sheets->clear();
  for (const SheetEntry& e : sheetEntries(package)) sheets->push_back({e.name, e.type == kChartSheetType});
  return true;
}

void WorkbookWriter::addWorksheet(const QString& name) {
  Sheet s;
  s.name = name;
  sheets_.push_back(std::move(s));
}

void WorkbookWriter::addChartSheet(const QString& name, const WorkbookChart& chart, const QString& textBox) {
  Sheet s;
  s.name = name;
  s.isChart = true;
  s.chart = chart;
  s.textBox = textBox;
  sheets_.push_back(std::move(s));
}

// Row and column count from 0. Chart sheets and unknown names are passed over without an error.
void WorkbookWriter::setCell(const QString& sheet, int row, int column, const QVariant& value) {
  for (Sheet& s : sheets_)
    if (s.name == sheet && !s.isChart) s.cells[row][column] = value;
}

WorkbookWriter::Sheet* WorkbookWriter::sheet(const QString& name) {
  for (Sheet& s : sheets_)
    if (s.name == name && !s.isChart) return &s;
  return nullptr;
}
const WorkbookWriter::Sheet* WorkbookWriter::sheet(const QString& name) const {
  for (const Sheet& s : sheets_)
    if (s.name == name && !s.isChart) return &s;
  return nullptr;
}

// Converts the formula for the cell it stands in, since relative R1C1 parts depend on that
// position. On success it takes the place of a value set earlier. A failure cannot be returned
// from here, so the first one is kept with the sheet and makes build fail with that message.
void WorkbookWriter::setFormula(const QString& name, int row, int column, const QString& r1c1) {
  Sheet* s = sheet(name);
  if (!s) return;
  QString a1, why;
  if (R1C1ToA1(r1c1, row, column, &a1, &why)) {
    s->formulas[row][column] = a1;
    s->cells[row].erase(column);
  } else if (s->formulaError.isEmpty()) {
    s->formulaError = QStringLiteral("The formula %1 in cell %2%3 of sheet \"%4\" cannot be written: %5")
                          .arg(r1c1, columnLetters(column))
                          .arg(row + 1)
                          .arg(name, why);
  }
}

void WorkbookWriter::setFormat(const QString& name, int row, int column, const CellFormat& format) {
  if (Sheet* s = sheet(name)) s->formats[row][column] = format;
}

void WorkbookWriter::setColumnWidth(const QString& name, int column, double width) {
  if (Sheet* s = sheet(name)) s->widths[column] = width;
}

// Returns 0 for a column without a set width and for an unknown sheet, so 0 means "not set".
double WorkbookWriter::columnWidth(const QString& name, int column) const {
  const Sheet* s = sheet(name);
  if (!s) return 0;
  const auto found = s->widths.find(column);
  return found == s->widths.end() ? 0 : found->second;
}

// Measures the cells present at the time of the call, so it belongs after the sheet has been
// filled. A longest line of 12 characters gives width 13, an empty column gets 8.43, and a column
// with formulas is treated as at least 10 characters wide, which gives 11.
void WorkbookWriter::autofitColumns(const QString& name, int firstColumn, int lastColumn) {
  Sheet* s = sheet(name);
  if (!s) return;
  // The default font's characters are about one width unit each; a spreadsheet adds a
  // little padding and keeps a column at 255 at most.
  constexpr double kDefault = 8.43, kPadding = 1.0, kMost = 255.0;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    qsizetype longest = 0;
    for (const auto& [row, columns] : s->cells) {
      const auto found = columns.find(column);
      if (found == columns.end() || found->second.isNull()) continue;
      // Lines are measured one by one, since a cell with line breaks needs room for its longest
      // line only.
      for (const QString& line : found->second.toString().split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    }
    for (const auto& [row, columns] : s->formulas)
      if (columns.count(column)) longest = std::max<qsizetype>(longest, 10);  // a computed number
    s->widths[column] = longest == 0 ? kDefault : std::min(kMost, std::max(kDefault, double(longest) + kPadding));
  }
}

void WorkbookWriter::setMacroModules(const std::vector<VbaModule>& modules) { modules_ = modules; }

// build uses this to share one library format among equal cells. A new field of CellFormat has to
// be compared here too, or cells that differ in it would get the same format.
bool operator==(const CellFormat& a, const CellFormat& b) {
  return a.fontColorIndex == b.fontColorIndex && a.fillColorIndex == b.fillColorIndex && a.unlocked == b.unlocked &&
         a.wrap == b.wrap;
}

int paletteColour(int colorIndex) {
  // The default palette of ColorIndex 1 to 56.
  static const int palette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
      0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
      0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
      0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
      0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  // Index 1 is the first entry, so 3 gives 0xFF0000. The -1 for other numbers tells build to leave
  // the colour unset.
  return colorIndex >= 1 && colorIndex <= 56 ? palette[colorIndex - 1] : -1;
}

// Letters count from 1 without a zero digit, hence the c - 1 in both places: column 0 is A, 25 is
// Z, 26 is AA, 27 is AB and 702 is AAA.
QString columnLetters(int column) {
  QString letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters;
}

namespace {
// One end of an R1C1 reference: an absolute number, a relative offset in brackets, or
// nothing (this row or column).
struct R1C1Part {
  bool absolute = false;
  int value = 0;
};

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// Reads "R..C.." at i; false when the text there is no reference.
bool readReference(const QString& f, qsizetype& i, R1C1Part& row, R1C1Part& column) {
  // Reading goes on in k, and i moves only on success, so the caller can treat the same text as
  // ordinary characters after a failure.
  qsizetype k = i;
  auto part = [&](QChar letter, R1C1Part& out) {
    if (k >= f.size() || f[k].toUpper() != letter) return false;
    ++k;
    out = {};
    if (k < f.size() && f[k] == u'[') {
      const qsizetype close = f.indexOf(u']', k);
      if (close < 0) return false;
      bool ok = false;
      out.value = f.mid(k + 1, close - k - 1).toInt(&ok);
      if (!ok) return false;
      k = close + 1;
    } else {
      qsizetype d = k;
      while (d < f.size() && f[d].isDigit()) ++d;
      if (d > k) {
        out.absolute = true;
        // A number too large for an int reads as 0, which resolves to row or column -1 and is
        // reported as outside the sheet.
        out.value = f.mid(k, d - k).toInt();
        k = d;
      }
    }
    return true;
  };
  if (!part(u'R', row) || !part(u'C', column)) return false;
  if (k < f.size() && (isNameChar(f[k]) || f[k] == u'(')) return false;  // a name such as RCount(
  i = k;
  return true;
}

// Row and column count from 0 here; a1Text adds the 1 and the letters.
struct A1Ref {
  int row = 0, column = 0;
  bool rowAbsolute = false, columnAbsolute = false;
};

QString a1Text(const A1Ref& r) {
  return (r.columnAbsolute ? QStringLiteral("$") : QString()) + columnLetters(r.column) +
         (r.rowAbsolute ? QStringLiteral("$") : QString()) + QString::number(r.row + 1);
}
}  // namespace

// Copies the formula and replaces the references. In the cell at row 5, column 2 (C6),
// "=SUM(R1C[-1]:R[-1]C[-1])" becomes "=SUM(B$1:B5)". The output is set only on success; a
// reference beyond 1048576 rows or 16384 columns makes the whole conversion fail.
bool R1C1ToA1(const QString& f, int row, int column, QString* a1, QString* error) {
  constexpr int kRows = 1048576, kColumns = 16384;
  QString out;
  auto resolve = [&](const R1C1Part& rp, const R1C1Part& cp, A1Ref& r) {
    r.rowAbsolute = rp.absolute;
    r.columnAbsolute = cp.absolute;
    // Absolute numbers count from 1 and lose 1 to match the 0-based rows; relative ones are added
    // to the formula's own cell, and a missing number is an offset of 0.
    r.row = rp.absolute ? rp.value - 1 : row + rp.value;
    r.column = cp.absolute ? cp.value - 1 : column + cp.value;
    if (r.row < 0 || r.row >= kRows || r.column < 0 || r.column >= kColumns) {
      if (error) *error = QStringLiteral("the reference points outside the sheet");
      return false;
    }
    return true;
  };
  for (qsizetype i = 0; i < f.size();) {
    const QChar c = f[i];
    if (c == u'"') {  // a text: copied up to its closing quote ("" is a quote inside)
      qsizetype k = i + 1;
      while (k < f.size()) {
        if (f[k] == u'"' && (k + 1 >= f.size() || f[k + 1] != u'"')) break;
        // A doubled quote is stepped over as a pair, so it does not end the text. Without a
        // closing quote the copy runs to the end of the formula.
        k += f[k] == u'"' ? 2 : 1;
      }
      out += f.mid(i, k + 1 - i);
      i = k + 1;
      continue;
    }
    R1C1Part rp, cp;
    qsizetype k = i;
    // A reference may not start in the middle of a name, so the character before it is checked as
    // well as the one after it.
    if ((i == 0 || !isNameChar(f[i - 1])) && readReference(f, k, rp, cp)) {
      A1Ref first;
      if (!resolve(rp, cp, first)) return false;
      qsizetype m = k;
      R1C1Part rp2, cp2;
      // After the colon m has moved on, but k still stands before it. When no second reference
      // follows, the first is written alone and the colon is copied on the next turn.
      if (m < f.size() && f[m] == u':' && (++m, readReference(f, m, rp2, cp2))) {
        A1Ref second;
        if (!resolve(rp2, cp2, second)) return false;
        // Kept top left to bottom right, each end keeping its own absolute marks.
        A1Ref top = first, bottom = second;
        // Rows and columns are swapped separately, because the ends may be crossed in one
        // direction only. "R[2]C:RC" in the cell at row 0, column 0 gives A3 and A1, which is
        // written A1:A3.
        if (second.row < first.row) std::swap(top.row, bottom.row), std::swap(top.rowAbsolute, bottom.rowAbsolute);
        if (second.column < first.column)
          std::swap(top.column, bottom.column), std::swap(top.columnAbsolute, bottom.columnAbsolute);
        out += a1Text(top) + u':' + a1Text(bottom);
        i = m;
      } else {
        out += a1Text(first);
        i = k;
      }
      continue;
    }
    out += c;
    ++i;
  }
  *a1 = out;
  return true;
}

// Runs in a fixed order: held formula errors, the sheets, their cells, the macro project, the
// charts, closing the book, and then the text boxes in the finished package. The temporary folder
// disappears on return, so the result leaves through package.
bool WorkbookWriter::build(ZipPackage& package, QString* error) const {
  QTemporaryDir dir;
  if (!dir.isValid()) {
    if (error) *error = QStringLiteral("No temporary folder for the workbook.");
    return false;
  }
  // Checked before the library starts, so there is no book to close on this way out.
  for (const Sheet& s : sheets_)
    if (!s.formulaError.isEmpty()) {
      if (error) *error = s.formulaError;
      return false;
    }
  const bool macros = !modules_.empty();
  const QByteArray file = QFile::encodeName(dir.filePath(macros ? QStringLiteral("book.xlsm") : QStringLiteral("book.xlsx")));
  const QByteArray tmpdir = QFile::encodeName(dir.path());
  // Constant-memory mode writes strings inline, so the sheets need no shared-string table
  // and can join another workbook unchanged.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(tmpdir.constData());
  lxw_workbook* book = workbook_new_opt(file.constData(), &options);
  if (!book) {
    if (error) *error = QStringLiteral("The workbook cannot be started.");
    return false;
  }
  // Closing also frees the book, so every early exit after its creation goes through here, and the
  // book must not be touched afterwards.
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    workbook_close(book);
    return false;
  };
  std::map<QString, lxw_worksheet*> worksheets;
  std::vector<std::pair<lxw_chartsheet*, const Sheet*>> chartsheets;
  // All sheets are made in the order of sheets_ before any is filled, which sets the order of the
  // tabs and lets a chart use data from a sheet that comes after it.
  for (const Sheet& s : sheets_) {
    const QByteArray name = s.name.toUtf8();
    // The library refuses names that are too long, hold forbidden characters or are already taken,
    // so the map below has one worksheet for each name.
    const lxw_error valid = workbook_validate_sheet_name(book, name.constData());
    if (valid != LXW_NO_ERROR)
      return fail(QStringLiteral("The sheet name \"%1\" cannot be used: %2.").arg(s.name, QString::fromUtf8(lxw_strerror(valid))));
    if (s.isChart) {
      chartsheets.push_back({workbook_add_chartsheet(book, name.constData()), &s});
    } else {
      worksheets[s.name] = workbook_add_worksheet(book, name.constData());
    }
  }
  // One library format for each distinct CellFormat, made when a cell first needs it, so that
  // thousands of cells with the same look share one.
  std::vector<std::pair<CellFormat, lxw_format*>> formats;
  auto formatOf = [&](const CellFormat& f) -> lxw_format* {
    for (const auto& [known, made] : formats)
      if (known == f) return made;
    lxw_format* made = workbook_add_format(book);
    if (paletteColour(f.fontColorIndex) >= 0) format_set_font_color(made, lxw_color_t(paletteColour(f.fontColorIndex)));
    if (paletteColour(f.fillColorIndex) >= 0) {
      format_set_pattern(made, LXW_PATTERN_SOLID);
      format_set_bg_color(made, lxw_color_t(paletteColour(f.fillColorIndex)));
    }
    if (f.unlocked) format_set_unlocked(made);
    if (f.wrap) format_set_text_wrap(made);
    formats.push_back({f, made});
    return made;
  };
  int worksheetNumber = 0;
  for (const Sheet& s : sheets_) {
    if (s.isChart) continue;
    lxw_worksheet* ws = worksheets[s.name];
    // Worksheets are numbered without counting chart sheets. The document modules made below use
    // the same Sheet1, Sheet2 names, and the two must agree for the modules to belong to their
    // sheets.
    if (macros) worksheet_set_vba_name(ws, QStringLiteral("Sheet%1").arg(++worksheetNumber).toUtf8().constData());
    for (const auto& [column, width] : s.widths)
      worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    // Constant-memory mode takes the cells row by row, left to right.
    std::map<int, std::set<int>> used;
    // Collects the positions from cells, formulas and formats, since a cell may occur in just one
    // of them. The nested map and set sort them by row and then column, the order the writing
    // needs.
    for (const auto& [row, columns] : s.cells)
      for (const auto& [column, value] : columns)
        if (!value.isNull()) used[row].insert(column);
    for (const auto& [row, columns] : s.formulas)
      for (const auto& [column, formula] : columns) used[row].insert(column);
    for (const auto& [row, columns] : s.formats)
      for (const auto& [column, format] : columns) used[row].insert(column);
    for (const auto& [row, columns] : used)
      for (int column : columns) {
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(column);
        lxw_format* format = nullptr;
        if (auto fr = s.formats.find(row); fr != s.formats.end())
          if (auto fc = fr->second.find(column); fc != fr->second.end()) format = formatOf(fc->second);
        // A formula comes before a value, so a position that has both is written once, as the
        // formula.
        if (auto fr = s.formulas.find(row); fr != s.formulas.end())
          if (auto fc = fr->second.find(column); fc != fr->second.end()) {
            worksheet_write_formula(ws, r, c, fc->second.toUtf8().constData(), format);
            continue;
          }
        QVariant value;
        if (auto vr = s.cells.find(row); vr != s.cells.end())
          if (auto vc = vr->second.find(column); vc != vr->second.end()) value = vc->second;
        // No formula and no value means that the position is here for its format alone, so a blank
        // cell carries it.
        if (value.isNull()) {
          worksheet_write_blank(ws, r, c, format);
          continue;
        }
        switch (value.typeId()) {
          case QMetaType::Bool:
            worksheet_write_boolean(ws, r, c, value.toBool(), format);
            break;
          case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
          case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
          case QMetaType::Long: case QMetaType::ULong:
            worksheet_write_number(ws, r, c, value.toDouble(), format);
            break;
          // Other types, dates among them, are written as the text that QVariant makes of them.
          default:
            worksheet_write_string(ws, r, c, value.toString().toUtf8().constData(), format);
        }
      }
  }
  if (macros) {
    // ThisWorkbook has to come first, as BuildVbaProject takes the first document module for the
    // workbook. With two worksheets the order is ThisWorkbook, Sheet1, Sheet2 and then the
    // caller's modules. This runs after the cell loop because worksheetNumber is final only then.
    std::vector<VbaModule> modules = {{QStringLiteral("ThisWorkbook"), VbaModule::Document, QString()}};
    for (int k = 1; k <= worksheetNumber; ++k)
      modules.push_back({QStringLiteral("Sheet%1").arg(k), VbaModule::Document, QString()});
    modules.insert(modules.end(), modules_.begin(), modules_.end());
    const QString binPath = dir.filePath(QStringLiteral("vbaProject.bin"));
    QString why;
    if (!saveWholeFile(binPath, BuildVbaProject(modules), &why))
      return fail(QStringLiteral("The macro project cannot be written to %1: %2.").arg(binPath, why));
    workbook_set_vba_name(book, "ThisWorkbook");
    const lxw_error added = workbook_add_vba_project(book, QFile::encodeName(binPath).constData());
    if (added != LXW_NO_ERROR)
      return fail(QStringLiteral("The macro project cannot be added: %1.").arg(QString::fromUtf8(lxw_strerror(added))));
  }
  for (auto& [chartsheet, s] : chartsheets) {
    const WorkbookChart& spec = s->chart;
    // A chart needs a header row with data under it and a category column with at least one value
    // column beside it; smaller ranges get no chart.
    if (spec.kind == WorkbookChart::NoChart || spec.lastRow <= spec.firstRow || spec.lastColumn <= spec.firstColumn)
      continue;
    const uint8_t type = spec.kind == WorkbookChart::Line     ? LXW_CHART_LINE
                         : spec.kind == WorkbookChart::Column ? LXW_CHART_COLUMN
                                                              : LXW_CHART_SCATTER;
    lxw_chart* chart = workbook_add_chart(book, type);
    const QByteArray sheet = spec.dataSheet.toUtf8();
    // One series for each column after the first. With rows 0 to 10 and columns 0 to 2 there are
    // two, with values in B2:B11 and C2:C11, names in B1 and C1, and the categories of both in
    // A2:A11.
    for (int column = spec.firstColumn + 1; column <= spec.lastColumn; ++column) {
      lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
      chart_series_set_categories(series, sheet.constData(), spec.firstRow + 1, spec.firstColumn, spec.lastRow,
                                  spec.firstColumn);
      chart_series_set_values(series, sheet.constData(), spec.firstRow + 1, column, spec.lastRow, column);
      chart_series_set_name_range(series, sheet.constData(), spec.firstRow, column);
    }
    if (spec.title.isEmpty()) chart_title_off(chart);
    else chart_title_set_name(chart, spec.title.toUtf8().constData());
    if (!spec.categoryTitle.isEmpty()) chart_axis_set_name(chart->x_axis, spec.categoryTitle.toUtf8().constData());
    if (!spec.valueTitle.isEmpty()) chart_axis_set_name(chart->y_axis, spec.valueTitle.toUtf8().constData());
    if (!spec.categoryFormat.isEmpty())
      chart_axis_set_num_format(chart->x_axis, spec.categoryFormat.toUtf8().constData());
    if (!spec.legend) chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    chartsheet_set_chart(chartsheet, chart);
  }
  // Closing writes the file and frees the book even when it reports an error, so this exit must
  // not go through fail.
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    if (error) *error = QStringLiteral("The workbook cannot be written: %1.").arg(QString::fromUtf8(lxw_strerror(closed)));
    return false;
  }
  if (!package.load(QFile::decodeName(file), error)) return false;
  int boxes = 0;
  for (const Sheet& s : sheets_) {
    if (!s.isChart || s.textBox.isEmpty()) continue;
    // The chart's part name is looked up through the relationships of the sheet. A chart sheet
    // that was left without a chart has none, and its text box is passed over.
    const std::string chart = workbookChartPart(package, s.name);
    if (!chart.empty()) addTextBox(package, chart, s.textBox, ++boxes);
  }
  return true;
}

bool WorkbookWriter::save(const QString& path, QString* error) const {
  ZipPackage package;
  return build(package, error) && package.save(path, error);
}

// Works on the package in memory and saves at the very end, so an error on the way leaves the
// user's file untouched. Sheets are dropped before the new ones are checked for name clashes, so a
// new sheet may take the name of a dropped one.
bool WorkbookWriter::addTo(const QString& path, const QStringList& drop, QString* error) const {
  ZipPackage target;
  if (!target.load(path, error)) return false;
  pugi::xml_document workbook, workbookRels, types;
  if (!parse(workbook, target.entry("xl/workbook.xml")) || !parse(types, target.entry("[Content_Types].xml"))) {
    if (error) *error = QStringLiteral("%1 is not a spreadsheet workbook (.xlsx).").arg(path);
    return false;
  }
  parse(workbookRels, target.entry("xl/_rels/workbook.xml.rels"));
  pugi::xml_node book = workbook.document_element();
  pugi::xml_node sheets = childByLocalName(book, "sheets");
  pugi::xml_node relsRoot = workbookRels.child("Relationships");

  // Dropped sheets go with their relationship and part; names scoped to a sheet go with it
  // and later sheets' scope indexes move down.
  bool dropped = false;
  // The position the current sheet has among the sheets kept so far. It stands still after a
  // removal, because the next sheet moves into the free place.
  int index = 0;
  for (pugi::xml_node sheet = sheets.first_child(); sheet;) {
    pugi::xml_node next = sheet.next_sibling();
    const QString name = QString::fromUtf8(sheet.attribute("name").value());
    bool match = false;
    for (const QString& d : drop) match = match || name.compare(d, Qt::CaseInsensitive) == 0;
    if (!match) {
      ++index;
      sheet = next;
      continue;
    }
    dropped = true;
    const std::string relId = relIdAttribute(sheet).value();
    for (pugi::xml_node r = relsRoot.child("Relationship"); r; r = r.next_sibling("Relationship"))
      if (relId == r.attribute("Id").value()) {
        const std::string part = resolvePartTarget("xl/workbook.xml", r.attribute("Target").value());
        target.removeEntry(part);
        target.removeEntry(relsPartOf(part));
        removeOverride(types, part);
        relsRoot.remove_child(r);
        // Leaves the loop at once, because r has been removed and its next sibling can no longer
        // be asked for.
        break;
      }
    pugi::xml_node names = childByLocalName(book, "definedNames");
    for (pugi::xml_node n = names.first_child(); n;) {
      pugi::xml_node nextName = n.next_sibling();
      pugi::xml_attribute scope = n.attribute("localSheetId");
      // With three sheets and the middle one dropped, index is 1: names scoped to 1 go, and those
      // scoped to 2 now say 1. Names without a scope belong to the whole workbook and stay.
      if (scope && scope.as_int() == index) names.remove_child(n);
      else if (scope && scope.as_int() > index) scope.set_value(scope.as_int() - 1);
      n = nextName;
    }
    sheets.remove_child(sheet);
    sheet = next;
  }
  if (dropped) {
    // The calculation chain names sheets by position; the spreadsheet program rebuilds it.
    for (pugi::xml_node r = relsRoot.child("Relationship"); r;) {
      pugi::xml_node next = r.next_sibling("Relationship");
      if (std::string(r.attribute("Type").value()).ends_with("/calcChain")) {
        const std::string part = resolvePartTarget("xl/workbook.xml", r.attribute("Target").value());
        target.removeEntry(part);
        removeOverride(types, part);
        relsRoot.remove_child(r);
      }
      r = next;
    }
    // Both attributes are sheet positions that may now point to another sheet or past the end;
    // without them the view falls back to the first sheet.
    pugi::xml_node views = childByLocalName(book, "bookViews");
    for (pugi::xml_node view : views.children()) {
      view.remove_attribute("activeTab");
      view.remove_attribute("firstSheet");
    }
  }

  ZipPackage added;
  if (!build(added, error)) return false;
  // Gathered after the dropping, so that new sheets get ids above those still in use. Names are
  // held in lower case, because a spreadsheet treats "Data" and "data" as the same sheet name.
  unsigned maxSheetId = 0;
  std::set<std::string> existingNames;
  for (pugi::xml_node sheet : sheets.children()) {
    maxSheetId = std::max(maxSheetId, sheet.attribute("sheetId").as_uint());
    existingNames.insert(QString::fromUtf8(sheet.attribute("name").value()).toLower().toStdString());
  }
  std::string relPrefix;
  // The new sheet elements need a prefix bound to the relationships namespace. The 6 skips
  // "xmlns:", so xmlns:r gives "r"; a workbook that declares none gets korR.
  for (pugi::xml_attribute a : book.attributes())
    if (std::string(a.name()).starts_with("xmlns:") && std::string(a.value()) == kRelNs) relPrefix = a.name() + 6;
  if (relPrefix.empty()) {
    relPrefix = "korR";
    book.append_attribute("xmlns:korR") = kRelNs;
  }
  std::string mainPrefix;
  // The prefix is taken with its colon, so "x:sheets" gives "x:" and the new element is x:sheet;
  // without a prefix the string stays empty.
  if (const char* colon = std::strchr(sheets.name(), ':')) mainPrefix = std::string(sheets.name(), colon + 1);

  pugi::xml_document addedTypes;
  parse(addedTypes, added.entry("[Content_Types].xml"));
  // File extensions known to the added parts that the workbook does not declare yet.
  for (pugi::xml_node d : addedTypes.child("Types").children("Default")) {
    bool known = false;
    for (pugi::xml_node e : types.child("Types").children("Default"))
      known = known || QString::fromUtf8(e.attribute("Extension").value())
                               .compare(QString::fromUtf8(d.attribute("Extension").value()), Qt::CaseInsensitive) == 0;
    if (!known) types.child("Types").prepend_copy(d);
  }

  for (const SheetEntry& e : sheetEntries(added)) {
    if (existingNames.count(e.name.toLower().toStdString())) {
      if (error) *error = QStringLiteral("The workbook already has a sheet called \"%1\".").arg(e.name);
      return false;
    }
    // Each part gets a name of its own in the workbook's folders.
    std::map<std::string, std::string> renamed;
    // The new name must be free both in the target and among the names just chosen, which are not
    // in the target yet. sheet1.xml becomes kor1_sheet1.xml, or kor2_sheet1.xml when an earlier
    // call has left the first one there.
    for (const std::string& part : partClosure(added, e.part)) {
      std::string name;
      for (int n = 1;; ++n) {
        name = folderOf(part) + "/kor" + std::to_string(n) + "_" + baseNameOf(part);
        bool taken = target.contains(name);
        for (const auto& [from, to] : renamed) taken = taken || to == name;
        if (!taken) break;
      }
      renamed[part] = name;
    }
    // Runs after all names have been chosen, because a part's relationships may point to parts
    // that come later in the map.
    for (const auto& [from, to] : renamed) {
      std::string xml = added.entry(from);
      if (from == e.part) clearTabSelected(xml);
      target.setEntry(to, xml);
      addOverride(types, to, contentTypeOf(added, from));
      pugi::xml_document rels;
      if (!parse(rels, added.entry(relsPartOf(from)))) continue;
      for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        if (std::string(r.attribute("TargetMode").value()) == "External") continue;
        const auto found = renamed.find(resolvePartTarget(from, r.attribute("Target").value()));
        // The relationship ids stay the same and only the targets change, so the references inside
        // the copied XML still hold.
        if (found != renamed.end()) r.attribute("Target").set_value(relativeTarget(to, found->second).c_str());
      }
      target.setEntry(relsPartOf(to), toText(rels));
    }
    std::set<std::string> ids;
    // Read again for each new sheet, so the ids appended in earlier turns count as taken.
    for (pugi::xml_node r : relsRoot.children("Relationship")) ids.insert(r.attribute("Id").value());
    std::string id;
    for (int n = 1;; ++n) {
      id = "rIdKor" + std::to_string(n);
      if (!ids.count(id)) break;
    }
    pugi::xml_node rel = relsRoot.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    // The relationship type is carried over because it tells a worksheet from a chart sheet; the
    // element in the sheet list looks the same for both.
    rel.append_attribute("Type") = e.type.c_str();
    rel.append_attribute("Target") = relativeTarget("xl/workbook.xml", renamed[e.part]).c_str();
    pugi::xml_node sheet = sheets.append_child((mainPrefix + "sheet").c_str());
    sheet.append_attribute("name") = e.name.toUtf8().constData();
    sheet.append_attribute("sheetId") = ++maxSheetId;
    sheet.append_attribute((relPrefix + ":id").c_str()) = id.c_str();
  }
  // The three shared documents were changed as trees throughout, so they go back into the package
  // here, once the last sheet has been added.
  target.setEntry("xl/workbook.xml", toText(workbook));
  target.setEntry("xl/_rels/workbook.xml.rels", toText(workbookRels));
  target.setEntry("[Content_Types].xml", toText(types));
  return target.save(path, error);
}
