// The wall a new project starts from. File > New (and a start without a
// project file) gives the user a small wall that analyses as it stands, so
// that every dialog opens on values that mean something and a first Run
// Analysis gives results instead of an error. The reader does not use it:
// a value a file leaves out keeps the project's own default (TProgramValues),
// so that an older file reads exactly as it always has.
#pragma once

namespace kestra {

class TProgramData;
class TProgramTables;

/// Fills a freshly created project (English units, every table at its
/// minimum rows) with the starting wall: a cantilevered steel sheet pile
/// wall 30 ft long retaining 12 ft of medium dense sand, in 120 increments
/// of 3 in, earth pressure and p-y curves generated from one sand layer
/// (the long-term layers left to the engineer), the water table below the
/// soil. Sets
/// values and table cells only; the caller clears the modified mark.
void NewProjectDefaults(TProgramData& project, TProgramTables& tables);

}  // namespace kestra
