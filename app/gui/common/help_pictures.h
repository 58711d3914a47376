// The pictures that table editors show under some tables (the tables name
// them in TGridTable::HelpPicture): the earth-pressure sketch under the
// distributed-load tables and the tie-back sketch under the spring table.
#pragma once

#include <QPixmap>
#include <QString>

namespace kestra {

/// The picture named `name` ("EarthPressureSketch", "TieBackSketch"); a null
/// pixmap for any other name.
QPixmap HelpPicture(const QString& name);

}  // namespace kestra
