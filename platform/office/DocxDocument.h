#pragma once
// A word-processor document written as .docx: paragraphs of runs (bold, italic, underline,
// colour), tabs, page breaks, sections that start on a new page in portrait or landscape,
// tables whose cells are centred vertically, and PNG pictures. The whole document uses one
// font and size. Text goes in at the end, the way one types it.
#include <QImage>
#include <QRgb>
#include <QString>
#include <optional>
#include <vector>

class QTextDocument;

struct DocxRun {
  bool bold = false, italic = false, underline = false;
  std::optional<QRgb> colour;  // none: the automatic colour
};

class DocxDocument {
 public:
  enum Orientation { Portrait, Landscape };

  void setFont(const QString& family, double points);
  // Text at the end of the document: a line break (CR LF, LF or CR) ends the paragraph,
  // a tab stays a tab.
  void addText(const QString& text, const DocxRun& style = {});
  void addParagraphs(int count = 1);
  // Ends the paragraph with a page break.
  void addPageBreak();
  // Ends the current section; the next one starts on a new page in the given orientation.
  void addSectionBreak(Orientation next);
  void setOrientation(Orientation orientation);  // of the current section
  Orientation orientation() const { return current_; }
  // The width between the margins of the current section's page.
  double pageTextWidthInches() const;
  // The image at its size at 96 pixels an inch, shrunk to maxWidthInches when wider (0: the
  // text width of the current section's page).
  void addPicture(const QImage& image, double maxWidthInches = 0);
  // A formatted text's paragraphs with their bold, italic, underline and colours, and its
  // pictures; its first paragraph continues the current one.
  void addFormattedText(const QTextDocument& document);
  // A table of empty cells at the end; text typed after it starts a new paragraph.
  int addTable(int rows, int columns);
  void setCell(int table, int row, int column, const QString& text, const DocxRun& style = {});

  int sectionCount() const { return static_cast<int>(sectionOrientations_.size()) + 1; }
  // Written to a unique temporary name beside path and renamed over it. False with why.
  bool save(const QString& path, QString* error) const;

 private:
  struct Piece {
    enum Kind { Text, Tab, LineBreak, PageBreak, Picture } kind = Text;
    QString text;
    DocxRun style;
    int picture = -1;
    double widthInches = 0, heightInches = 0;
  };
  struct Paragraph {
    std::vector<Piece> pieces;
    int endsSection = -1;  // index into sectionOrientations_
  };
  struct Table {
    int rows = 0, columns = 0;
    std::vector<Paragraph> cells;  // row by row
  };
  struct Block {
    bool isTable = false;
    Paragraph paragraph;
    int table = -1;
  };
  Paragraph& openParagraph();

  QString family_ = QStringLiteral("Arial");
  double points_ = 8;
  std::vector<Block> blocks_;
  bool paragraphOpen_ = false;
  std::vector<Table> tables_;
  std::vector<QByteArray> pictures_;  // PNG data
  std::vector<Orientation> sectionOrientations_;  // of every section but the last
  Orientation current_ = Portrait;
};
