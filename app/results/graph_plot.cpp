#include "results/graph_plot.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kestra {

// --------------------------------------------------------------------------
// TLine, TLineList

const TFloatPoint& TLine::Point(std::size_t j) const {
  if (j >= points_.size()) throw std::out_of_range("TLine: point index out of range");
  return points_[j];
}

TFloatPoint& TLine::Point(std::size_t j) {
  if (j >= points_.size()) throw std::out_of_range("TLine: point index out of range");
  return points_[j];
}

void TLine::SetPoint(std::size_t j, long double x, long double y) {
  TFloatPoint& p = Point(j);
  p.X = x;
  p.Y = y;
}

void TLineList::SetLineCount(std::size_t n_lines) {
  const std::size_t n_points = PointCount();
  if (n_lines > kMaxLines || (n_points != 0 && n_lines > kMaxTotalPoints / n_points))
    throw std::length_error("Too many curves for one graph.");
  if (n_lines <= lines_.size()) {
    lines_.resize(n_lines);
    return;
  }
  lines_.reserve(n_lines);
  while (lines_.size() < n_lines) {
    TLine line;
    line.Value = static_cast<double>(lines_.size() + 1);
    line.points_.resize(n_points);  // keep every line of the list alike
    lines_.push_back(std::move(line));
  }
}

std::size_t TLineList::PointCount() const noexcept { return lines_.empty() ? 0 : lines_.front().points_.size(); }

void TLineList::SetPointCount(std::size_t n_points) {
  if (n_points > kMaxPoints || (n_points != 0 && lines_.size() > kMaxTotalPoints / n_points))
    throw std::length_error("Too many points for one graph.");
  for (TLine& line : lines_) line.points_.resize(n_points);
}

const TLine& TLineList::Line(std::size_t i) const {
  if (i >= lines_.size()) throw std::out_of_range("TLineList: line index out of range");
  return lines_[i];
}

TLine& TLineList::Line(std::size_t i) {
  if (i >= lines_.size()) throw std::out_of_range("TLineList: line index out of range");
  return lines_[i];
}

bool TLineList::IsDrawable() const noexcept { return !lines_.empty() && lines_.front().points_.size() >= 2; }

// --------------------------------------------------------------------------
// TGraphPlot

TGraphPlot::~TGraphPlot() {
  // reset() clears the pointer before deleting, so a window that reports
  // its closing from its destructor finds no window and changes nothing.
  retired_.reset();
  window_.reset();
}

std::string TGraphPlot::XAxisCaption(int panel) const {
  switch (panel) {
    case 2:
      return AxisCaption(XCaption2, XUnits2, units_);
    case 3:
      return AxisCaption(XCaption3, XUnits3, units_);
    default:
      return AxisCaption(XCaption, XUnits, units_);
  }
}

std::string TGraphPlot::YAxisCaption(int panel) const {
  switch (panel) {
    case 2:
      return AxisCaption(YCaption2, YUnits2, units_);
    case 3:
      return AxisCaption(YCaption3, YUnits3, units_);
    default:
      return AxisCaption(YCaption, YUnits, units_);
  }
}

std::string TGraphPlot::DisplayName(const TLine& line) const {
  if (!line.Name.empty()) return line.Name;
  return CurveName + GraphNumberText(line.Value, 8);
}

std::string TGraphPlot::LegendCaption(std::size_t i) const {
  std::string caption = DisplayName(Lines.Line(i));
  if (onGetCaption) onGetCaption(static_cast<int>(i), caption);
  return caption;
}

std::optional<std::size_t> TGraphPlot::ListedPosition(std::size_t i) const noexcept {
  if (i >= Lines.LineCount()) return std::nullopt;
  std::size_t position = 0;
  std::size_t index = 0;
  for (const TLine& line : Lines) {
    if (index == i) return line.Listed ? std::optional<std::size_t>(position) : std::nullopt;
    if (line.Listed) ++position;
    ++index;
  }
  return std::nullopt;
}

bool TGraphPlot::HasData() const noexcept { return Lines.LineCount() >= 1 && Lines.PointCount() > 1; }

void TGraphPlot::RelistLines() noexcept {
  std::size_t index = 0;
  for (TLine& line : Lines) line.Listed = index++ < kMaxListedLines;
}

std::size_t TGraphPlot::SoilLayerCount() const noexcept {
  const std::size_t n = LayerLines.LineCount();
  if (WallLineCount <= 0) return n;
  return std::min(n, static_cast<std::size_t>(WallLineCount));
}

std::size_t TGraphPlot::DrawnPointCount(const TLineList& list) const noexcept {
  const std::size_t n = list.PointCount();
  if (ShowThree && list.LineCount() > 1 && n > 0) return n - 1;
  return n;
}

void TGraphPlot::SetWindowFactory(TGraphWindowFactory factory) { factory_ = std::move(factory); }

bool TGraphPlot::Show() {
  retired_.reset();
  if (!window_) {
    if (!factory_) return false;
    RelistLines();
    window_ = factory_(*this);
    if (!window_) return false;
  }
  // Hold the window across the call: it may close itself from ShowRestored
  // (a range it cannot draw), which only retires it.
  TGraphWindow* const window = window_.get();
  window->ShowRestored();
  return window_ != nullptr;
}

void TGraphPlot::WindowClosed() noexcept {
  // The window usually reports its closing from one of its own handlers;
  // destroying it there would pull the object from under that handler, so
  // it is kept until the next Show or the end of the graph definition.
  if (window_) retired_ = std::move(window_);
}

}  // namespace kestra
