#pragma once
// The help pages as the tests read them: each page of the help folder parsed (they are
// written as well-formed XHTML, so a stray tag fails here as it would confuse a browser),
// its links and anchors, and the window texts it names, marked <span class="ui">, each with
// the window it is on (the data-window attribute of the mark or of the nearest element
// around it, the page's <body> at the outside); and the texts a window shows, gathered from
// its controls, menus and actions that the user can see, so that a page that names a
// control the window does not have, or keeps hidden, is found.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStackedLayout>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QWidget>
#include <QXmlStreamReader>
#include <vector>

namespace helppages {

struct Link {
  QString href;
  QString text;
};
struct Mark {
  QString text;
  QString program;  // "KorvalenDK" for the converter's texts (class "ui dk"), else "Korvalen"
  QString window;   // the window that shows it, by name; "" when no element says
};
struct Page {
  QString file;  // file name in the help folder
  QString title;
  QString error;  // why it does not parse; empty when it does
  QStringList ids;
  QStringList headings;
  std::vector<Link> links;
  std::vector<Mark> marks;
};

// A text as the tests compare it: blanks folded.
inline QString plain(const QString& text) { return text.simplified(); }

// A control's caption as the window shows it: rich text read as plain, mnemonic marks gone
// ("&&" is a shown "&").
inline QString shown(QString text) {
  if (Qt::mightBeRichText(text)) {
    QTextDocument document;
    document.setHtml(text);
    text = document.toPlainText();
  }
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return plain(text);
}

inline Page readPage(const QString& path) {
  Page page;
  page.file = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    page.error = file.errorString();
    return page;
  }
  QXmlStreamReader xml(&file);
  // What the element being read collects: its text goes to these when set.
  struct Open {
    QString name;
    QString* into = nullptr;
    QString window;  // data-window in force inside the element
  };
  std::vector<Open> open;
  QString title, heading, linkText, markText;
  QString markProgram, linkHref;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString name = xml.name().toString();
      const QXmlStreamAttributes a = xml.attributes();
      if (a.hasAttribute(QStringLiteral("id"))) page.ids << a.value(QStringLiteral("id")).toString();
      Open o{name, nullptr, open.empty() ? QString() : open.back().window};
      if (a.hasAttribute(QStringLiteral("data-window"))) o.window = a.value(QStringLiteral("data-window")).toString();
      if (name == QLatin1String("title")) o.into = &title;
      if (name.size() == 2 && name.startsWith(QLatin1Char('h')) && name[1].isDigit()) {
        heading.clear();
        o.into = &heading;
      }
      if (name == QLatin1String("a") && a.hasAttribute(QStringLiteral("href"))) {
        linkHref = a.value(QStringLiteral("href")).toString();
        linkText.clear();
        o.into = &linkText;
      }
      const QStringList classes = a.value(QStringLiteral("class")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (name == QLatin1String("span") && classes.contains(QStringLiteral("ui"))) {
        markText.clear();
        markProgram = classes.contains(QStringLiteral("dk")) ? QStringLiteral("KorvalenDK") : QStringLiteral("Korvalen");
        o.into = &markText;
      }
      open.push_back(o);
    } else if (xml.isCharacters()) {
      for (const Open& o : open)
        if (o.into) *o.into += xml.text();
    } else if (xml.isEndElement() && !open.empty()) {
      const Open o = open.back();
      open.pop_back();
      if (o.into == &title) page.title = plain(title);
      if (o.into == &heading) page.headings << plain(heading);
      if (o.into == &linkText) page.links.push_back({linkHref, plain(linkText)});
      if (o.into == &markText) page.marks.push_back({plain(markText), markProgram, o.window});
    }
  }
  if (xml.hasError()) page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
  return page;
}

inline std::vector<Page> readPages(const QString& folder) {
  std::vector<Page> pages;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
    pages.push_back(readPage(dir.filePath(name)));
  return pages;
}

// Every link to a page of the help that is not there, or to an anchor the page lacks, as
// "page: href"; links that leave the help (http, https, mailto) are not followed.
inline QStringList deadLinks(const std::vector<Page>& pages) {
  QStringList dead;
  for (const Page& page : pages) {
    for (const Link& link : page.links) {
      if (link.href.contains(QRegularExpression(QStringLiteral("^(https?|mailto):")))) continue;
      const qsizetype hash = link.href.indexOf(QLatin1Char('#'));
      const QString target = hash < 0 ? link.href : link.href.left(hash);
      const QString anchor = hash < 0 ? QString() : link.href.mid(hash + 1);
      const Page* to = target.isEmpty() ? &page : nullptr;
      for (const Page& other : pages)
        if (other.file == target) to = &other;
      if (!to || (!anchor.isEmpty() && !to->ids.contains(anchor))) dead << page.file + QStringLiteral(": ") + link.href;
    }
  }
  return dead;
}

// Whether the user can see the control once the window is shown: nothing between it and the
// window is hidden, except the pages of a tab or stack, which a click brings up.
inline bool seenIn(const QWidget* w, const QWidget* window) {
  for (; w && w != window; w = w->parentWidget()) {
    const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const QWidget* parent = w->parentWidget();
    bool page = parent && parent->inherits("QStackedWidget");
    if (parent && !page)
      for (const QStackedLayout* stack : parent->findChildren<QStackedLayout*>())
        if (stack->indexOf(const_cast<QWidget*>(w)) >= 0) page = true;
    if (hidden && !page) return false;
  }
  return true;
}

// Whether an action can be seen: it is visible, and so is a menu or bar it is on (a menu
// inside a menu only when its own item is).
inline bool seenAction(const QAction* a, const QWidget* window, int depth = 0) {
  if (!a->isVisible() || depth > 8) return false;
  const QObjectList on = a->associatedObjects();
  bool anywhere = false;
  for (const QObject* o : on) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!w) continue;
    if (auto* m = qobject_cast<const QMenu*>(w)) {
      if (seenAction(m->menuAction(), window, depth + 1) || m->menuAction()->associatedObjects().isEmpty()) anywhere = true;
    } else if (seenIn(w, window)) {
      anywhere = true;
    }
  }
  return anywhere;
}

// The texts a window shows: its title, its controls' captions, tab names, list and combo
// items, grid column headings, and the texts of its menus and actions (a menu's own title
// too). With `visibleOnly`, only what the user can see (seenIn, seenAction).
inline void addTexts(QSet<QString>& texts, const QWidget* window, bool visibleOnly = false) {
  auto add = [&](const QString& text) {
    const QString t = shown(text);
    if (!t.isEmpty()) texts.insert(t);
  };
  QList<const QWidget*> widgets{window};
  for (const QWidget* w : window->findChildren<QWidget*>())
    if (!visibleOnly || seenIn(w, window)) widgets << w;
  for (const QWidget* w : widgets) {
    add(w->windowTitle());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) add(b->text().isEmpty() ? b->toolTip() : b->text());  // a picture button's words are its tip
    if (auto* l = qobject_cast<const QLabel*>(w)) add(l->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) add(g->title());
    if (auto* t = qobject_cast<const QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(t->tabText(i));
    if (auto* c = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
    if (auto* l = qobject_cast<const QListWidget*>(w))
      for (int i = 0; i < l->count(); ++i) add(l->item(i)->text());
    if (auto* t = qobject_cast<const QTableWidget*>(w))
      for (int i = 0; i < t->columnCount(); ++i)
        if (const QTableWidgetItem* heading = t->horizontalHeaderItem(i)) add(heading->text());
    if (auto* m = qobject_cast<const QMenu*>(w))
      if (!visibleOnly || seenAction(m->menuAction(), window)) add(m->title());
    for (const QAction* a : w->actions())
      if (!visibleOnly || seenAction(a, window)) add(a->text());
  }
  for (const QAction* a : window->findChildren<QAction*>())
    if (!visibleOnly || seenAction(a, window)) add(a->text());
}

}  // namespace helppages
