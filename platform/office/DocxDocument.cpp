/*
 * Collects text, pictures and tables as a list of blocks in memory and writes them out as a Word
 * package on save. The add methods append to the last paragraph while it is open; a line end, page
 * break, section break or table closes it, and the next addition starts a new block. Blocks hold
 * indexes into separate lists of tables, pictures and section orientations. save() changes none of
 * this: it turns the blocks into XML parts, zips them with the pictures, and moves the finished
 * file into place.
 */
#include "platform/office/DocxDocument.h"

#include "platform/office/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

namespace {
// A4 with margins of one inch, in twentieths of a point.
constexpr int kDocxShortSide = 11906, kDocxLongSide = 16838, kDocxMargin = 1440;
// The unit of drawing sizes in the file, while page and table sizes are in twentieths of a point.
constexpr double kDocxEmuPerInch = 914400;

const char* const kDocxMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kDocxRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string docxUtf8(const QString& s) { return s.toStdString(); }

// Written raw, without indentation, so no white space is added between the elements.
std::string docxXml(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

pugi::xml_node docxRoot(pugi::xml_document& doc, const char* name) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  return doc.append_child(name);
}

// Characters XML 1.0 cannot hold carry nothing in a document.
QString docxPrintable(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Tabs and line ends are below 0x20 and go too; addText has already made them pieces of their
  // own. Surrogate halves pass, so characters beyond the 16-bit range survive.
  for (QChar c : text)
    if (c.unicode() >= 0x20 && c != QChar::ObjectReplacementCharacter && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
      out += c;
  return out;
}

// The width between the margins: upright (11906 - 2880) / 1440, about 6.27 inches, and landscape
// (16838 - 2880) / 1440, about 9.69.
double docxPageTextWidthInches(DocxDocument::Orientation o) {
  const int width = o == DocxDocument::Landscape ? kDocxLongSide : kDocxShortSide;
  return (width - 2 * kDocxMargin) / 1440.0;
}

// Describes one section's page. It goes into the properties of the paragraph that ends a section,
// or at the end of the body for the last one. The format fixes the order of the children: type,
// size, margins.
void docxSection(pugi::xml_node parent, DocxDocument::Orientation o) {
  pugi::xml_node s = parent.append_child("w:sectPr");
  s.append_child("w:type").append_attribute("w:val") = "nextPage";
  pugi::xml_node size = s.append_child("w:pgSz");
  const bool landscape = o == DocxDocument::Landscape;
  // Landscape needs both the swapped sides and the orient mark; the mark alone does not turn the
  // page.
  size.append_attribute("w:w") = landscape ? kDocxLongSide : kDocxShortSide;
  size.append_attribute("w:h") = landscape ? kDocxShortSide : kDocxLongSide;
  if (landscape) size.append_attribute("w:orient") = "landscape";
  pugi::xml_node m = s.append_child("w:pgMar");
  for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"}) m.append_attribute(side) = kDocxMargin;
  m.append_attribute("w:header") = 708;
  m.append_attribute("w:footer") = 708;
  m.append_attribute("w:gutter") = 0;
}
}  // namespace

// One font serves the whole document and is read only in save(), so the last call before it
// decides for text added earlier as well.
void DocxDocument::setFont(const QString& family, double points) {
  family_ = family;
  points_ = points;
}

// Gives the paragraph that additions go to, starting a new block if the last one was closed. While
// paragraphOpen_ is true the last block must be a paragraph, so whoever appends another kind of
// block clears the flag first.
DocxDocument::Paragraph& DocxDocument::openParagraph() {
  if (!paragraphOpen_) {
    blocks_.push_back({});
    paragraphOpen_ = true;
  }
  return blocks_.back().paragraph;
}

double DocxDocument::pageTextWidthInches() const { return docxPageTextWidthInches(current_); }

// Splits the text into pieces: runs of plain characters, tabs and soft line breaks. A CR, an LF or
// a CR LF pair ends the paragraph. "a\r\nb" gives a closed paragraph "a" and an open one "b",
// which the next call continues.
void DocxDocument::addText(const QString& text, const DocxRun& style) {
  QString pending;
  auto flush = [&] {
    // Without this check two separators in a row would leave an empty text piece between them.
    if (pending.isEmpty()) return;
    Piece piece;
    piece.text = pending;
    piece.style = style;
    openParagraph().pieces.push_back(piece);
    pending.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      flush();
      // Opening before closing gives a line end with no text before it an empty paragraph, which
      // is how blank lines arise.
      openParagraph();
      paragraphOpen_ = false;
      // Steps over the LF of a pair, which would otherwise count as a second paragraph end.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('\t') || c == QChar::LineSeparator) {
      flush();
      Piece piece;
      piece.kind = c == QLatin1Char('\t') ? Piece::Tab : Piece::LineBreak;
      openParagraph().pieces.push_back(piece);
    } else {
      pending += c;
    }
  }
  flush();
}

// The first line end closes an open paragraph if there is one, so after text a count of 2 gives
// one blank line. A count of 0 or less adds nothing.
void DocxDocument::addParagraphs(int count) {
  for (int i = 0; i < count; ++i) addText(QStringLiteral("\r\n"));
}

void DocxDocument::addPageBreak() {
  Piece piece;
  piece.kind = Piece::PageBreak;
  openParagraph().pieces.push_back(piece);
  // What follows starts a paragraph of its own on the new page, as word processors do.
  paragraphOpen_ = false;
}

// Marks the open paragraph, or a new empty one, as the last of its section. The mark is the index
// its orientation is about to get in the list, so it has to be taken before the push. From upright
// to landscape, the first break stores index 0, the list holds upright, and current_ becomes
// landscape.
void DocxDocument::addSectionBreak(Orientation next) {
  openParagraph().endsSection = static_cast<int>(sectionOrientations_.size());
  sectionOrientations_.push_back(current_);
  paragraphOpen_ = false;
  current_ = next;
}

// An orientation is recorded only when its section ends, so this turns the whole section being
// built, including what is already in it. Pictures added before keep the size they were fitted to.
void DocxDocument::setOrientation(Orientation orientation) { current_ = orientation; }

void DocxDocument::addPicture(const QImage& image, double maxWidthInches) {
  if (image.isNull()) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Stored as PNG bytes in the order of adding; the index becomes the number in the file name and
  // the relationship id on save.
  pictures_.push_back(png);
  Piece piece;
  piece.kind = Piece::Picture;
  piece.picture = static_cast<int>(pictures_.size()) - 1;
  // Pixels count as 96 to the inch whatever resolution the image states.
  piece.widthInches = image.width() / 96.0;
  piece.heightInches = image.height() / 96.0;
  const double limit = maxWidthInches > 0 ? maxWidthInches : pageTextWidthInches();
  // Only shrinks, and keeps the proportions: 960 x 480 pixels are 10 x 5 inches, and a limit of 5
  // makes them 5 x 2.5.
  if (piece.widthInches > limit) {
    piece.heightInches *= limit / piece.widthInches;
    piece.widthInches = limit;
  }
  openParagraph().pieces.push_back(piece);
}

// Copies a rich text block by block. The first block continues a paragraph that is still open, and
// the last one is left open for what follows.
void DocxDocument::addFormattedText(const QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // Ends the paragraph of the block before; doing it ahead of each further block avoids an extra
    // paragraph at the end.
    if (block != document.begin()) addParagraphs(1);
    // A block without fragments still has to leave an empty paragraph behind.
    openParagraph();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat f = fragment.charFormat();
      if (f.isImageFormat()) {
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
        QImage image = resource.value<QImage>();
        // The resource may hold an image or the bytes of an encoded one; if neither gives a
        // picture, addPicture skips it.
        if (image.isNull()) image = QImage::fromData(resource.toByteArray());
        // Neighbouring images of the same format share one fragment with one character for each,
        // so the length is the number of pictures.
        for (qsizetype k = 0; k < fragment.length(); ++k) addPicture(image);
        continue;
      }
      DocxRun style;
      style.bold = f.fontWeight() >= QFont::Bold;
      style.italic = f.fontItalic();
      style.underline = f.fontUnderline();
      // Without a brush the text has no colour of its own, and the run is written without one.
      if (f.foreground().style() != Qt::NoBrush) style.colour = f.foreground().color().rgb();
      // Line breaks inside a block are soft; paragraph ends come from the blocks.
      QString text = fragment.text();
      text.replace(QLatin1Char('\n'), QChar::LineSeparator).replace(QLatin1Char('\r'), QChar::LineSeparator);
      addText(text, style);
    }
  }
}

// Appends a table of empty cells and returns the index that setCell expects. Negative counts
// become 0.
int DocxDocument::addTable(int rows, int columns) {
  // Text added later must start a block after the table, not continue the paragraph before it.
  paragraphOpen_ = false;
  Table t;
  t.rows = std::max(rows, 0);
  t.columns = std::max(columns, 0);
  // Cells lie row by row: in a table of 3 columns, row 1, column 2 is cell 1 * 3 + 2 = 5.
  t.cells.resize(static_cast<size_t>(t.rows) * static_cast<size_t>(t.columns));
  tables_.push_back(std::move(t));
  Block b;
  b.isTable = true;
  b.table = static_cast<int>(tables_.size()) - 1;
  blocks_.push_back(b);
  return b.table;
}

// Replaces what the cell held. A table, row or column out of range is ignored without a word.
void DocxDocument::setCell(int table, int row, int column, const QString& text, const DocxRun& style) {
  if (table < 0 || table >= static_cast<int>(tables_.size())) return;
  Table& t = tables_[static_cast<size_t>(table)];
  if (row < 0 || row >= t.rows || column < 0 || column >= t.columns) return;
  Paragraph& cell = t.cells[static_cast<size_t>(row) * static_cast<size_t>(t.columns) + static_cast<size_t>(column)];
  cell.pieces.clear();
  Piece piece;
  piece.text = text;
  piece.style = style;
  cell.pieces.push_back(piece);
}

// Builds the parts in memory first and touches the disk only at the end. On failure it returns
// false, with the reason in error if the caller passed one.
bool DocxDocument::save(const QString& path, QString* error) const {
  const std::string font = docxUtf8(family_);
  // The format counts font sizes in half points, so 10.5 points are written as 21.
  const int halfPoints = static_cast<int>(std::lround(points_ * 2));

  // Writes a run's font, size and style. The format fixes the order of these elements, which is
  // why underline comes after the sizes rather than next to italic.
  auto runProperties = [&](pugi::xml_node run, const DocxRun& style) {
    pugi::xml_node p = run.append_child("w:rPr");
    pugi::xml_node f = p.append_child("w:rFonts");
    for (const char* a : {"w:ascii", "w:hAnsi", "w:cs"}) f.append_attribute(a) = font.c_str();
    if (style.bold) p.append_child("w:b");
    if (style.italic) p.append_child("w:i");
    if (style.colour) {
      char hex[8];
      // Six hex digits in the order red, green, blue; the alpha part is dropped.
      std::snprintf(hex, sizeof hex, "%02X%02X%02X", qRed(*style.colour), qGreen(*style.colour), qBlue(*style.colour));
      p.append_child("w:color").append_attribute("w:val") = hex;
    }
    p.append_child("w:sz").append_attribute("w:val") = halfPoints;
    p.append_child("w:szCs").append_attribute("w:val") = halfPoints;
    if (style.underline) p.append_child("w:u").append_attribute("w:val") = "single";
  };

  // Counts drawings over the whole document, table cells included, so that no two share an id.
  int drawingId = 0;
  // Writes one paragraph, in the body or in a table cell, with one run for each piece.
  auto writeParagraph = [&](pugi::xml_node parent, const Paragraph& para, bool centred) {
    pugi::xml_node p = parent.append_child("w:p");
    // Properties must come before the runs, so the element is made first and taken out again if
    // nothing went into it.
    pugi::xml_node pPr = p.append_child("w:pPr");
    if (centred) pPr.append_child("w:jc").append_attribute("w:val") = "center";
    // The section's page goes into its last paragraph; the index was set by addSectionBreak.
    if (para.endsSection >= 0) docxSection(pPr, sectionOrientations_[static_cast<size_t>(para.endsSection)]);
    if (!pPr.first_child()) p.remove_child(pPr);
    for (const Piece& piece : para.pieces) {
      pugi::xml_node r = p.append_child("w:r");
      runProperties(r, piece.style);
      switch (piece.kind) {
        case Piece::Text: {
          pugi::xml_node t = r.append_child("w:t");
          // Without this mark a reader may drop blanks at the start and end of the text.
          t.append_attribute("xml:space") = "preserve";
          t.text() = docxUtf8(docxPrintable(piece.text)).c_str();
          break;
        }
        case Piece::Tab: r.append_child("w:tab"); break;
        case Piece::LineBreak: r.append_child("w:br"); break;
        case Piece::PageBreak: r.append_child("w:br").append_attribute("w:type") = "page"; break;
        case Piece::Picture: {
          ++drawingId;
          // At 914400 to the inch, 5 x 2.5 inches become 4572000 x 2286000. The same pair is
          // written below for both the space in the line and the picture's own frame.
          const long long cx = std::llround(piece.widthInches * kDocxEmuPerInch);
          const long long cy = std::llround(piece.heightInches * kDocxEmuPerInch);
          // Picture 0 is rIdImage1 here. The loop that stores the pictures counts the same way,
          // and the two must stay in step or the drawing points at nothing.
          const std::string rel = "rIdImage" + std::to_string(piece.picture + 1);
          const std::string name = "image" + std::to_string(piece.picture + 1) + ".png";
          pugi::xml_node inl = r.append_child("w:drawing").append_child("wp:inline");
          for (const char* d : {"distT", "distB", "distL", "distR"}) inl.append_attribute(d) = 0;
          pugi::xml_node extent = inl.append_child("wp:extent");
          extent.append_attribute("cx") = cx;
          extent.append_attribute("cy") = cy;
          pugi::xml_node docPr = inl.append_child("wp:docPr");
          docPr.append_attribute("id") = drawingId;
          docPr.append_attribute("name") = ("Picture " + std::to_string(drawingId)).c_str();
          pugi::xml_node graphic = inl.append_child("a:graphic");
          // The root declares only the w, r and wp prefixes, so the drawing declares the other two
          // where it uses them.
          graphic.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
          pugi::xml_node data = graphic.append_child("a:graphicData");
          data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
          pugi::xml_node pic = data.append_child("pic:pic");
          pic.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
          pugi::xml_node nv = pic.append_child("pic:nvPicPr");
          pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
          cNvPr.append_attribute("id") = drawingId;
          cNvPr.append_attribute("name") = name.c_str();
          nv.append_child("pic:cNvPicPr");
          pugi::xml_node fill = pic.append_child("pic:blipFill");
          fill.append_child("a:blip").append_attribute("r:embed") = rel.c_str();
          fill.append_child("a:stretch").append_child("a:fillRect");
          pugi::xml_node sp = pic.append_child("pic:spPr");
          pugi::xml_node xfrm = sp.append_child("a:xfrm");
          pugi::xml_node off = xfrm.append_child("a:off");
          off.append_attribute("x") = 0;
          off.append_attribute("y") = 0;
          pugi::xml_node ext = xfrm.append_child("a:ext");
          ext.append_attribute("cx") = cx;
          ext.append_attribute("cy") = cy;
          pugi::xml_node geom = sp.append_child("a:prstGeom");
          geom.append_attribute("prst") = "rect";
          geom.append_child("a:avLst");
          break;
        }
      }
    }
  };

  pugi::xml_document document;
  pugi::xml_node root = docxRoot(document, "w:document");
  root.append_attribute("xmlns:w") = kDocxMain;
  root.append_attribute("xmlns:r") = kDocxRelations;
  root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
  pugi::xml_node body = root.append_child("w:body");
  // The section each block lies in decides a table's width.
  size_t section = 0;
  for (const Block& b : blocks_) {
    if (!b.isTable) {
      writeParagraph(body, b.paragraph, false);
      // The marked paragraph still belongs to the section it ends; blocks after it are in the next
      // one.
      if (b.paragraph.endsSection >= 0) section = static_cast<size_t>(b.paragraph.endsSection) + 1;
      continue;
    }
    const Table& t = tables_[static_cast<size_t>(b.table)];
    // Past the last recorded break lies the section still being built, whose orientation is
    // current_.
    const Orientation o = section < sectionOrientations_.size() ? sectionOrientations_[section] : current_;
    const int width = static_cast<int>(docxPageTextWidthInches(o) * 1440);
    // Division drops the remainder: on an upright page 3 columns get 3008 each. The table's width
    // is then taken from the columns, 9024, so the two agree.
    const int column = t.columns > 0 ? width / t.columns : width;
    pugi::xml_node tbl = body.append_child("w:tbl");
    pugi::xml_node tblPr = tbl.append_child("w:tblPr");
    pugi::xml_node tblW = tblPr.append_child("w:tblW");
    tblW.append_attribute("w:w") = column * t.columns;
    tblW.append_attribute("w:type") = "dxa";
    pugi::xml_node borders = tblPr.append_child("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
      pugi::xml_node line = borders.append_child(side);
      line.append_attribute("w:val") = "single";
      line.append_attribute("w:sz") = 4;
      line.append_attribute("w:space") = 0;
      line.append_attribute("w:color") = "auto";
    }
    tblPr.append_child("w:tblLayout").append_attribute("w:type") = "fixed";
    pugi::xml_node grid = tbl.append_child("w:tblGrid");
    for (int c = 0; c < t.columns; ++c) grid.append_child("w:gridCol").append_attribute("w:w") = column;
    for (int r = 0; r < t.rows; ++r) {
      pugi::xml_node tr = tbl.append_child("w:tr");
      for (int c = 0; c < t.columns; ++c) {
        pugi::xml_node tc = tr.append_child("w:tc");
        pugi::xml_node tcPr = tc.append_child("w:tcPr");
        pugi::xml_node tcW = tcPr.append_child("w:tcW");
        tcW.append_attribute("w:w") = column;
        tcW.append_attribute("w:type") = "dxa";
        tcPr.append_child("w:vAlign").append_attribute("w:val") = "center";
        // The format wants a paragraph in every cell, so an empty cell is written as an empty
        // paragraph.
        writeParagraph(tc, t.cells[static_cast<size_t>(r) * static_cast<size_t>(t.columns) + static_cast<size_t>(c)], false);
      }
    }
  }
  // A table cannot end the document's body.
  if (blocks_.empty() || blocks_.back().isTable) body.append_child("w:p");
  // The last section has no ending paragraph; its page closes the body and must stay the last
  // child.
  docxSection(body, current_);

  pugi::xml_document styles;
  pugi::xml_node sroot = docxRoot(styles, "w:styles");
  sroot.append_attribute("xmlns:w") = kDocxMain;
  // Repeats the font and size as document defaults, which cover what has no run of its own, such
  // as the marks of empty paragraphs.
  pugi::xml_node defaults = sroot.append_child("w:docDefaults");
  pugi::xml_node rDefault = defaults.append_child("w:rPrDefault").append_child("w:rPr");
  pugi::xml_node fonts = rDefault.append_child("w:rFonts");
  for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"}) fonts.append_attribute(a) = font.c_str();
  rDefault.append_child("w:sz").append_attribute("w:val") = halfPoints;
  rDefault.append_child("w:szCs").append_attribute("w:val") = halfPoints;
  pugi::xml_node spacing = defaults.append_child("w:pPrDefault").append_child("w:pPr").append_child("w:spacing");
  spacing.append_attribute("w:after") = 0;
  // In 240ths of a line under the "auto" rule, so this is single spacing.
  spacing.append_attribute("w:line") = 240;
  spacing.append_attribute("w:lineRule") = "auto";
  pugi::xml_node normal = sroot.append_child("w:style");
  normal.append_attribute("w:type") = "paragraph";
  normal.append_attribute("w:default") = "1";
  normal.append_attribute("w:styleId") = "Normal";
  normal.append_child("w:name").append_attribute("w:val") = "Normal";

  pugi::xml_document types;
  pugi::xml_node troot = docxRoot(types, "Types");
  troot.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
  // Gives the type of every part with this extension; the overrides below name the two parts for
  // which plain XML is not enough.
  auto addDefault = [&](const char* ext, const char* type) {
    pugi::xml_node d = troot.append_child("Default");
    d.append_attribute("Extension") = ext;
    d.append_attribute("ContentType") = type;
  };
  addDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  addDefault("xml", "application/xml");
  addDefault("png", "image/png");
  auto addOverride = [&](const char* part, const char* type) {
    pugi::xml_node o = troot.append_child("Override");
    o.append_attribute("PartName") = part;
    o.append_attribute("ContentType") = type;
  };
  addOverride("/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  addOverride("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");

  auto relationships = [&](pugi::xml_document& doc) {
    pugi::xml_node r = docxRoot(doc, "Relationships");
    r.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    return r;
  };
  auto addRelationship = [](pugi::xml_node rels, const std::string& id, const char* type, const std::string& target) {
    pugi::xml_node r = rels.append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = target.c_str();
  };
  // Two lists of links: this one leads from the package to the main document, and the next from
  // that document to its styles and pictures. Targets of the second are relative to the word
  // folder.
  pugi::xml_document packageRels;
  addRelationship(relationships(packageRels), "rId1",
                  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument", "word/document.xml");
  pugi::xml_document documentRels;
  pugi::xml_node drels = relationships(documentRels);
  addRelationship(drels, "rIdStyles", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                  "styles.xml");

  ZipPackage package;
  package.setEntry("[Content_Types].xml", docxXml(types));
  package.setEntry("_rels/.rels", docxXml(packageRels));
  package.setEntry("word/document.xml", docxXml(document));
  package.setEntry("word/styles.xml", docxXml(styles));
  // Each picture adds a link to the document's list, so that list is turned into text only after
  // the loop.
  for (size_t i = 0; i < pictures_.size(); ++i) {
    const std::string name = "image" + std::to_string(i + 1) + ".png";
    addRelationship(drels, "rIdImage" + std::to_string(i + 1),
                    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image", "media/" + name);
    package.setEntry("word/media/" + name, pictures_[i].toStdString());
  }
  package.setEntry("word/_rels/document.xml.rels", docxXml(documentRels));

  // A unique name beside the document, so no file of the user's is touched on the way.
  const QFileInfo target(path);
  // The same folder means the same file system, which lets the rename below swap the file in one
  // step.
  QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!temporary.open()) {
    if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(path, temporary.errorString());
    return false;
  }
  const QString temporaryPath = temporary.fileName();
  // Closing keeps the file and its name, so the package can be written to that path.
  temporary.close();
  // Automatic removal is still on here, so a failed write leaves no temporary file behind.
  if (!package.save(temporaryPath, error)) return false;
  // From here the name belongs to the rename; the destructor must not act on it, so the failure
  // branch removes the file itself.
  temporary.setAutoRemove(false);
  // The system call replaces an existing file, which QFile::rename refuses to do.
  if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    QFile::remove(temporaryPath);
    if (error) *error = QStringLiteral("%1 cannot be replaced.").arg(path);
    return false;
  }
  return true;
}
