/*
 * Two parallel tables of fourteen rows and a few small helpers, from which the window's builders
 * make the graph-type options and the picture boxes in loops by index. Nothing but the index ties
 * an option to its caption and tip or a picture box to its name, so a change in the length of a
 * table must be matched in the loops that count to 14.
 */
#pragma once
// What the training window's own source files share: the graph kinds in the order of their
// options, the picture boxes' names and the painting of a chosen option.
#include "platform/PictureBox.h"
#include "platform/Twips.h"

#include <QPalette>
#include <QWidget>

namespace train_window {

// The palette is a copy, so the colours take effect at setPalette and the other roles keep theirs.
// Without autoFillBackground a child widget would not paint its Window colour.
inline void paintOption(QWidget* w, long back, long fore) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colourFromPacked(back));
  palette.setColor(QPalette::Button, colourFromPacked(back));
  palette.setColor(QPalette::WindowText, colourFromPacked(fore));
  palette.setColor(QPalette::ButtonText, colourFromPacked(fore));
  w->setPalette(palette);
}

inline int px(int twips) { return twipsToPixelsX(twips); }
inline int py(int twips) { return twipsToPixelsY(twips); }

struct GraphKindRow {
  const char* kind;
  const char* caption;
  const char* tip;
};
inline constexpr GraphKindRow kGraphKinds[14] = {
    {"ERROR", "Err", " Errors "},
    {"XY", "X-Y", " Actual v Modelled values "},
    {"ACTUAL", "Act", " Actual and Modelled values "},
    {"WEIGHTS", "Wts", " Weight values in the network "},
    {"CONNECTIONS", "Net", " Network configuration "},
    {"COMPONENTS", "Comp", " Contributions of the hidden neurons to the modelled output "},
    {"CADD", "Added", " Combined contributions of hidden neurons "},
    {"ERPLOT", "Lrn", " Error v epoch number "},
    {"INPUTS", "Data", " Values of the network inputs and output "},
    {"DIST", "Dist", " Error and data distributions "},
    {"ERRSMOOTH", "ErAv", " Smoothed errors (for time series) "},
    {"ERRTIME", "ErTD", " Periodic errors (for time series) "},
    {"XY1", "xy1", " XY plots of chosen variables "},
    {"CLASS1", "CL1", " Classification Lift and Gains plots  "},
};
// The capital in Pic9 to Pic11 belongs to the names: Qt compares object names case-sensitively.
inline constexpr const char* kPictureNames[14] = {"pic1", "pic2", "pic3", "pic4",  "pic5",  "pic6",  "pic7",
                                                  "pic8", "Pic9", "Pic10", "Pic11", "pic12", "pic13", "pic14"};

}  // namespace train_window
