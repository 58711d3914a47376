// The help pictures the main window provides for the table editors.
#include <QTest>

#include "gui/common/help_pictures.h"
#include "tables/program_tables.h"

using namespace kestra;

class TestHelpPictures : public QObject {
  Q_OBJECT

 private slots:
  // Every picture a table names exists, and it is drawn (not blank).
  void everyNamedPictureIsDrawn() {
    TProgramTables tables;
    std::vector<TGridTable*> all = tables.ProjectTables();
    for (TGridTable* t : tables.Templates()) all.push_back(t);
    QStringList names;
    for (const TGridTable* t : all)
      if (!t->HelpPicture.empty()) names << QString::fromStdString(t->HelpPicture);
    QVERIFY(names.contains("EarthPressureSketch"));
    QVERIFY(names.contains("TieBackSketch"));
    for (const QString& name : names) {
      const QImage image = HelpPicture(name).toImage();
      QVERIFY2(!image.isNull(), qPrintable(name));
      int dark = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 128) ++dark;
      QVERIFY2(dark > 500, qPrintable(name));
    }
    QVERIFY(HelpPicture("NoSuchSketch").isNull());
  }
};

QTEST_MAIN(TestHelpPictures)
#include "help_pictures_test.moc"
