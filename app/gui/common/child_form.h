// TChildForm: the base of every child window of the main window (data dialogs,
// table editors, graph windows, the wall view). The main window calls
// Deactivate() on the active child before a menu opens, before a run and
// before the program closes, so that pending edits are taken over.
#pragma once

#include <QWidget>

namespace kestra {

class TChildForm : public QWidget {
  Q_OBJECT
 public:
  explicit TChildForm(QWidget* parent = nullptr) : QWidget(parent) {}

  /// Commits pending edits to the model. Returns false when an edit was
  /// refused (its message was shown and the field is active again); the
  /// caller then keeps this window active and stops what it was doing.
  virtual bool Deactivate() { return true; }
};

}  // namespace kestra
