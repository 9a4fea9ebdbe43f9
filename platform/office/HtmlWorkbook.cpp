/*
 * Turns HTML pages into rows of cell texts and gathers the pages listed in a frameset file into
 * one workbook. The conversion reads the list, parses each page with libxml2, walks its tree into
 * rows and stores the non-empty cells, numbers as doubles, under a unique sheet name. The walk
 * collects loose text in a pending line that becomes a one-cell row at the next block, line break
 * or table, so a last flush is needed at the end of a page. The frameset's writer and reader are a
 * pair: the reader's pattern must fit the layout the writer produces.
 */
#include "platform/office/HtmlWorkbook.h"

#include "platform/office/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <cstdio>
#include <libxml/HTMLparser.h>
#include <map>

namespace {
// libxml2 keeps its strings in UTF-8 whatever the page's encoding was; null reads as empty.
QString htmlText(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// Runs of blanks become one, as a browser shows them. A non-breaking space inside the text stays,
// because the pattern matches ASCII blanks only, but trimmed() drops it at the ends, so a cell
// holding just that reads as empty.
QString htmlCollapsed(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("[\\s]+"));
  return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

bool htmlIs(const xmlNode* node, const char* name) {
  return node->name && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Decides where the walk ends a line and where a cell's text gets a blank. Tables and br are
// absent because the callers handle them separately.
bool htmlIsBlock(const xmlNode* node) {
  for (const char* name : {"p",  "div",  "h1", "h2", "h3", "h4",         "h5",      "h6",     "li",   "ul", "ol",
                           "dl", "dt",   "dd", "pre", "blockquote", "address", "center", "form", "hr", "caption"})
    if (htmlIs(node, name)) return true;
  return false;
}

bool htmlIsSkipped(const xmlNode* node) {
  for (const char* name : {"head", "script", "style", "title", "noscript"})
    if (htmlIs(node, name)) return true;
  return false;
}

// A missing, unreadable or zero span counts as 1: toInt gives 0 for "abc" and the clamp raises it.
// The upper limit bounds the loop over spanned columns. xmlGetProp returns a copy the caller must
// free.
int htmlSpan(const xmlNode* node, const char* attribute) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(attribute));
  const int n = value ? htmlText(value).trimmed().toInt() : 1;
  xmlFree(value);
  return std::clamp(n, 1, 1000);
}

// The whole text of a cell; line breaks inside it read as blanks.
void htmlCellText(const xmlNode* node, QString& out) {
  for (const xmlNode* c = node->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) out += htmlText(c->content);
    else if (c->type == XML_ELEMENT_NODE && !htmlIsSkipped(c)) {
      if (htmlIs(c, "br")) out += QLatin1Char(' ');
      htmlCellText(c, out);
      // Without this blank, two paragraphs "a" and "b" in one cell would read as "ab". Surplus
      // blanks are collapsed by the caller.
      if (htmlIsBlock(c)) out += QLatin1Char(' ');
    }
  }
}

// The rows belong to the caller and must outlive the walk. The pending line carries over from one
// inline element to the next until flush empties it.
struct HtmlRowWalk {
  std::vector<QStringList>* rows;
  QString line;

  void flush() {
    const QString text = htmlCollapsed(line);
    line.clear();
    // Blanks between tags give no row.
    if (!text.isEmpty()) rows->push_back({text});
  }

  // Descends only into the table's own sections, so rows of a table nested in a cell are not
  // mistaken for rows of this one. A caption is pushed at once, while the rows are only collected,
  // so it lands above them all.
  void collectRows(const xmlNode* node, std::vector<const xmlNode*>& trs) {
    for (const xmlNode* c = node->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (htmlIs(c, "tr")) trs.push_back(c);
      else if (htmlIs(c, "thead") || htmlIs(c, "tbody") || htmlIs(c, "tfoot")) collectRows(c, trs);
      else if (htmlIs(c, "caption")) {
        QString text;
        htmlCellText(c, text);
        if (!htmlCollapsed(text).isEmpty()) rows->push_back({htmlCollapsed(text)});
      }
    }
  }

  void table(const xmlNode* node) {
    // Text standing before the table must become its row first to keep the page order.
    flush();
    std::vector<const xmlNode*> trs;
    collectRows(node, trs);
    std::map<int, int> coveredRows;  // column -> rows a rowspan still covers
    for (const xmlNode* tr : trs) {
      QStringList cells;
      int column = 0;
      // Moves past columns taken by a rowspan from above, leaving them empty. With "x" over two
      // rows beside "y", then a row with only "z", column 0 is still covered in the second row, so
      // "z" goes to column 1, below "y".
      auto skipCovered = [&] {
        while (coveredRows.count(column) && coveredRows[column] > 0) {
          if (cells.size() <= column) cells.resize(column + 1);
          ++column;
        }
      };
      for (const xmlNode* td = tr->children; td; td = td->next) {
        if (td->type != XML_ELEMENT_NODE || !(htmlIs(td, "td") || htmlIs(td, "th"))) continue;
        skipCovered();
        QString text;
        htmlCellText(td, text);
        if (cells.size() <= column) cells.resize(column + 1);
        cells[column] = htmlCollapsed(text);
        // The count includes the current row: a rowspan of 2 is stored as 2, drops to 1 at the end
        // of this row and so covers exactly one more. A colspan only moves the next cell to the
        // right.
        const int across = htmlSpan(td, "colspan"), down = htmlSpan(td, "rowspan");
        for (int k = 0; k < across; ++k)
          if (down > 1) coveredRows[column + k] = down;
        column += across;
      }
      for (auto& [c, left] : coveredRows)
        if (left > 0) --left;
      while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();
      // A row whose cells were all empty is still pushed, so it keeps its place in the sheet.
      rows->push_back(cells);
    }
  }

  void walk(const xmlNode* node) {
    for (const xmlNode* c = node->children; c; c = c->next) {
      if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
        line += htmlText(c->content);
      } else if (c->type == XML_ELEMENT_NODE) {
        if (htmlIsSkipped(c)) continue;
        if (htmlIs(c, "table")) {
          table(c);
        } else if (htmlIs(c, "br")) {
          flush();
        } else if (htmlIsBlock(c)) {
          flush();
          walk(c);
          flush();
        } else {
          // An inline element doesn't flush, so text with a bold word in the middle stays one
          // line.
          walk(c);
        }
      }
    }
  }
};

// The last two lines open elements that the footer in htmlWorkbookFrameset closes; change them
// together.
const char* const kFramesetLines[] = {
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"",
    "xmlns:x= \"urn:schemas-microsoft-com:office:excel\"",
    "xmlns=\"http://www.w3.org/TR/REC-html40\">",
    "<head>",
    "<meta name=\"Excel Workbook Frameset\">",
    "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">",
    "<meta name=ProgId content=Excel.Sheet>",
    "<meta name=Generator content=\"Microsoft Excel 9\">",
    "<xml>",
    "<x:ExcelWorkbook>",
    "<x:ExcelWorksheets>",
};

// Latin-1 stands for windows-1252 here: characters outside it become "?".
QByteArray framesetBytes(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) out += c.unicode() < 0x100 ? static_cast<char>(c.unicode()) : '?';
  return out;
}

// The ampersand comes last: done first, "&amp;lt;" would turn into "&lt;" and then wrongly into
// "<".
QString framesetUnescaped(QString text) {
  return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}
}  // namespace

bool readHtmlPageRows(const QString& path, std::vector<QStringList>* rows, QString* why) {
  rows->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (why) *why = QStringLiteral("The page %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  // Recovery lets broken markup still give a tree, and no network access is made for a page. With
  // no encoding passed, libxml2 works it out from the page.
  htmlDocPtr doc = htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                  HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
  // There can be a document without a root element, which still has to be freed.
  if (!root) {
    if (doc) xmlFreeDoc(doc);
    if (why) *why = QStringLiteral("The page %1 holds no HTML that can be read.").arg(QDir::toNativeSeparators(path));
    return false;
  }
  HtmlRowWalk walk{rows, {}};
  walk.walk(root);
  walk.flush();
  // The nodes belong to the document, so it is freed only after the walk; the rows hold copies.
  xmlFreeDoc(doc);
  return true;
}

QVariant htmlCellValue(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral("^[+-]?(?:(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?$"));
  const QString t = text.trimmed();
  if (!number.match(t).hasMatch()) return text;
  bool ok = false;
  const double value = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
  return ok ? QVariant(value) : QVariant(text);
}

QString uniqueSheetName(const QString& wanted, QStringList* taken) {
  QString base;
  for (QChar c : wanted) base += QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20 ? QLatin1Char('_') : c;
  while (base.startsWith(QLatin1Char('\''))) base.remove(0, 1);
  while (base.endsWith(QLatin1Char('\''))) base.chop(1);
  base = base.trimmed().left(31);
  if (base.isEmpty()) base = QStringLiteral("Sheet");
  QString name = base;
  // The suffix replaces the end of a long name to stay within 31 characters: a full-length name
  // keeps its first 29 before "_2". The caller must pass the same list for all sheets of a
  // workbook.
  for (int k = 2; taken->contains(name, Qt::CaseInsensitive); ++k) {
    const QString suffix = QStringLiteral("_%1").arg(k);
    name = base.left(31 - suffix.size()) + suffix;
  }
  taken->append(name);
  return name;
}

QByteArray htmlWorkbookFrameset(const std::vector<FramesetSheet>& sheets) {
  const QString crlf = QStringLiteral("\r\n");
  QString header;
  for (const char* line : kFramesetLines) header += QLatin1String(line) + crlf;
  QString entries = crlf;
  for (const FramesetSheet& s : sheets)
    entries += QStringLiteral("<x:ExcelWorksheet>") + crlf + QStringLiteral("<x:Name>") + s.name.toHtmlEscaped() +
               QStringLiteral("</x:Name>") + crlf + QStringLiteral("<x:WorksheetSource HRef=\"") + s.source.toHtmlEscaped() +
               QStringLiteral("\"/>") + crlf + QStringLiteral("</x:ExcelWorksheet>") + crlf;
  const QString footer = QStringLiteral("</x:ExcelWorksheets>") + crlf + QStringLiteral("</x:ExcelWorkbook>") + crlf +
                         QStringLiteral("</xml></head></html>");
  // Each of the three parts is written as one line.
  return framesetBytes(header + crlf + entries + crlf + footer + crlf);
}

// A readable file without a matching entry succeeds with an empty list. When an entry is refused,
// those before it stay in the list, so use it only if the result is true.
bool readHtmlWorkbookFrameset(const QString& path, std::vector<FramesetSheet>* sheets, QString* why) {
  sheets->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (why) *why = QStringLiteral("The workbook frameset %1 cannot be read: %2").arg(path, file.errorString());
    return false;
  }
  const QString text = QString::fromLatin1(file.readAll());
  static const QRegularExpression entry(QStringLiteral(
      "<x:ExcelWorksheet>\\s*<x:Name>(.*?)</x:Name>\\s*<x:WorksheetSource\\s+HRef=\"([^\"]*)\"\\s*/>\\s*</x:ExcelWorksheet>"),
                                        QRegularExpression::CaseInsensitiveOption);
  for (auto m = entry.globalMatch(text); m.hasNext();) {
    const auto match = m.next();
    // Unescaped before the checks, so that they judge the very name that will be opened.
    FramesetSheet s{framesetUnescaped(match.captured(1)), framesetUnescaped(match.captured(2))};
    // The copies lie beside the frameset: a path could reach any file.
    if (s.source.isEmpty() || s.source.contains(QLatin1Char('/')) || s.source.contains(QLatin1Char('\\')) ||
        s.source == QLatin1String("..") || s.source == QLatin1String(".")) {
      if (why) *why = QStringLiteral("The workbook frameset names a page outside its folder: %1").arg(s.source);
      return false;
    }
    sheets->push_back(s);
  }
  return true;
}

bool convertFramesetToWorkbook(const QString& framesetPath, const QString& workbookPath, QString* why) {
  std::vector<FramesetSheet> sheets;
  if (!readHtmlWorkbookFrameset(framesetPath, &sheets, why)) return false;
  const QDir folder = QFileInfo(framesetPath).absoluteDir();
  WorkbookWriter book;
  QStringList taken;
  for (const FramesetSheet& s : sheets) {
    std::vector<QStringList> rows;
    // One unreadable page fails the whole conversion; nothing has been written at this point.
    if (!readHtmlPageRows(folder.filePath(s.source), &rows, why)) return false;
    const QString name = uniqueSheetName(s.name, &taken);
    book.addWorksheet(name);
    for (size_t r = 0; r < rows.size(); ++r)
      for (qsizetype c = 0; c < rows[r].size(); ++c)
        if (!rows[r][c].isEmpty()) book.setCell(name, static_cast<int>(r), static_cast<int>(c), htmlCellValue(rows[r][c]));
  }
  // A workbook needs a sheet even when no page was listed.
  if (sheets.empty()) book.addWorksheet(QStringLiteral("Sheet1"));
  const QFileInfo target(workbookPath);
  // The temporary file lies in the target's own folder because a rename works only within one file
  // system.
  QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!temporary.open()) {
    if (why) *why = QStringLiteral("%1 cannot be written: %2").arg(workbookPath, temporary.errorString());
    return false;
  }
  const QString temporaryPath = temporary.fileName();
  // Closing keeps the file on disk under its name, so the workbook can be saved over it. If that
  // fails, the destructor removes it.
  temporary.close();
  if (!book.save(temporaryPath, why)) return false;
  // From here the destructor no longer removes the file: the rename moves it into place, or the
  // branch below deletes it.
  temporary.setAutoRemove(false);
  // QFile::rename refuses an existing target, while the POSIX rename replaces it in one step, so a
  // reader sees either the old workbook or the new one.
  if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    QFile::remove(temporaryPath);
    if (why) *why = QStringLiteral("%1 cannot be replaced.").arg(workbookPath);
    return false;
  }
  return true;
}
