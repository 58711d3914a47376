// Comparing a drawn picture with its reference picture.
#pragma once

#include <QImage>
#include <cstdlib>

/// The share of pixels whose colours differ by more than a small amount
/// (antialiasing and font hinting); 1 for pictures of different sizes.
inline double DifferingShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  qint64 differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 96)
        ++differing;
    }
  return double(differing) / (double(a.width()) * a.height());
}
