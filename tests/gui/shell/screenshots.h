// What the programs that render the documentation's pictures share: prompts
// that answer no question and write messages to the terminal, and a window's
// picture under its caption saved as PNG.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdio>

#include "gui/common/prompts.h"
#include "gui/common/window_picture.h"

namespace kestra {

class TQuietPrompts : public TPrompts {
 public:
  void Information(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  TAnswer Question(QWidget*, const QString&, bool) override { return TAnswer::No; }
  QString OpenFileName(QWidget*, TFileDialogRequest&) override { return {}; }
  QString SaveFileName(QWidget*, TFileDialogRequest&) override { return {}; }
};

/// Saves `window`'s picture under its caption as the PNG file `path`; false,
/// after saying so, when it could not be written.
inline bool SavePicture(QWidget* window, const QString& path) {
  const bool ok = WindowPicture(*window).save(path, "PNG");
  if (!ok) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return ok;
}

}  // namespace kestra
