// Layout of graphs measured in their fonts: bands deep enough for caption
// and tick labels, labels thinned where they would run together, and the
// legend box's place, checked against pixel positions worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "results/graph_plot.h"

namespace kestra {
namespace {

// 800 x 600 at 96 pixels per inch, h = 14, caption and labels 16 pixels
// high: the quarter-line gap is 4.
TLayoutInput Measured800x600() {
  TLayoutInput in;
  in.area = TPixelRect{0, 0, 800, 600};
  in.caption_height = 16;
  in.label_height = 16;
  return in;
}

TEST(GraphMeasuredLayout, BandsHoldCaptionGapAndLabels) {
  struct Row {
    const char* what;
    int h, text;
    bool x_on_top, title;
    TTitlePosition pos;
    TDrawSurface surface;
    TPixelRect plot;
  } const rows[] = {
      // left and top: max(28 + 12 + 1, 6 + 16 + 4 + 16 + 3) = 45
      {"depth plot", 14, 16, true, false, TTitlePosition::Bottom, TDrawSurface::Screen, {45, 45, 769, 569}},
      // X labels below the plot stand dy/16 off it: 6 + 16 + 4 + 16 + 6 =
      // 48 > 41, so the caption no longer runs into them.
      {"x at bottom", 14, 16, false, false, TTitlePosition::Bottom, TDrawSurface::Screen, {45, 31, 769, 552}},
      // The title pushes the caption by h + h/8 = 15: 6 + 15 + 16 + 4 + 16 + 3.
      {"title on top", 14, 16, true, true, TTitlePosition::Top, TDrawSurface::Screen, {45, 60, 769, 569}},
      // The far band keeps its 24 + 7 + 14 (more than the title's 16 + 3).
      {"title at bottom", 14, 16, true, true, TTitlePosition::Bottom, TDrawSurface::Screen, {45, 45, 769, 555}},
      // A picture's plot ignores the title, but its caption still moves by
      // 15: the band must follow it or the caption covers the labels.
      {"picture, title on top", 14, 16, true, true, TTitlePosition::Top, TDrawSurface::Picture, {45, 60, 769, 569}},
      // "4 * Default": h 56, texts 64, gap 16: 6 + 64 + 16 + 64 + 3 = 153
      // beats 112 + 12 + 7; right 800 - 24 - 28, bottom 600 - 24 - 28.
      {"four times the font", 56, 64, true, false, TTitlePosition::Bottom, TDrawSurface::Screen, {153, 153, 748, 548}},
  };
  for (const Row& r : rows) {
    TLayoutInput in = Measured800x600();
    in.h = r.h;
    in.caption_height = in.label_height = r.text;
    in.x_on_top = r.x_on_top;
    in.has_title = r.title;
    in.title_position = r.pos;
    in.surface = r.surface;
    const TPlotLayout l = ComputePlotLayout(in);
    EXPECT_EQ(l.plot, r.plot) << r.what;
  }
}

TEST(GraphMeasuredLayout, CaptionOffsetFollowsTheTitle) {
  TLayoutInput in = Measured800x600();
  EXPECT_EQ(XCaptionOffset(in), 6);
  in.has_title = true;
  EXPECT_EQ(XCaptionOffset(in), 6);  // at the bottom, away from the X labels
  in.title_position = TTitlePosition::Top;
  EXPECT_EQ(XCaptionOffset(in), 6 + 15);
  in.show_three = true;
  EXPECT_EQ(XCaptionOffset(in), 6 + 24);
  in.show_three = false;
  in.surface = TDrawSurface::Printer;
  EXPECT_EQ(XCaptionOffset(in), 6 + 24);
  in.x_on_top = false;
  in.title_position = TTitlePosition::Bottom;
  EXPECT_EQ(XCaptionOffset(in), 6 + 48);
}

TEST(GraphMeasuredLayout, PanelGapsGrowWithTheLeftBand) {
  TLayoutInput in = Measured800x600();
  in.show_three = true;
  const TPlotLayout l = ComputePlotLayout(in);
  EXPECT_EQ(l.left_band, 45);
  // Gap 28 + 24 + (45 - 41) = 56; W = 769 - 45 - 112 = 612, a third 204.
  EXPECT_EQ(l.panels[0], (TPixelRect{45, 45, 249, 569}));
  EXPECT_EQ(l.panels[1], (TPixelRect{305, 45, 509, 569}));
  EXPECT_EQ(l.panels[2], (TPixelRect{565, 45, 769, 569}));
}

TEST(GraphMeasuredLayout, LegendColumnAtTheRightOfEverything) {
  TLayoutInput in = Measured800x600();
  in.legend_column = 150;
  TPlotLayout l = ComputePlotLayout(in);
  EXPECT_EQ(l.plot.Right, 619);
  ASSERT_TRUE(l.has_legend_column);
  EXPECT_EQ(l.legend_column, (TPixelRect{619, 45, 769, 569}));
  in.show_layers = true;
  l = ComputePlotLayout(in);
  EXPECT_EQ(l.plot.Right, 523);
  EXPECT_EQ(l.layer_column, (TPixelRect{542, 45, 619, 569}));
  EXPECT_EQ(l.legend_column, (TPixelRect{619, 45, 769, 569}));
}

// ---------------------------------------------------------------------------
// Tick labels that would run together

// Labels of `width` pixels centred every `spacing` pixels, tick indices from
// first to last in steps of 5.
std::vector<TLabelSpan> Labels(std::int64_t first, std::int64_t last, int spacing, int width) {
  std::vector<TLabelSpan> out;
  for (std::int64_t i = first; i <= last; i += 5) {
    const int centre = static_cast<int>(i / 5) * spacing;
    out.push_back({i, centre - width / 2, centre - width / 2 + width});
  }
  return out;
}

TEST(GraphLabelThinning, SmallestStrideThatKeepsTheGap) {
  struct Row {
    const char* what;
    std::int64_t first, last;
    int spacing, width;
    std::int64_t stride;
  } const rows[] = {
      {"room to spare", 0, 50, 50, 40, 1},   {"exactly the gap of 4", 0, 50, 44, 40, 1},
      {"one pixel short", 0, 50, 43, 40, 2}, {"every second at 60 pixels", 0, 50, 30, 40, 2},
      {"every fifth", 0, 50, 12, 40, 5},     {"fifty at 50 pixels", 0, 500, 1, 40, 50},
      {"around zero", -25, 25, 30, 40, 2},   {"a single label", 0, 0, 1, 400, 1},
  };
  for (const Row& r : rows) {
    std::vector<TLabelSpan> labels = Labels(r.first, r.last, r.spacing, r.width);
    EXPECT_EQ(LabelStride(labels, 4), r.stride) << r.what;
    // Y labels come bottom-up: the order does not matter.
    std::reverse(labels.begin(), labels.end());
    EXPECT_EQ(LabelStride(labels, 4), r.stride) << r.what << ", reversed";
  }
  EXPECT_EQ(LabelStride({}, 4), 1);
}

TEST(GraphLabelThinning, ZeroAndItsMultiplesKeepTheirLabels) {
  EXPECT_TRUE(LabelShown(0, 2));
  EXPECT_TRUE(LabelShown(10, 2));
  EXPECT_TRUE(LabelShown(-10, 2));
  EXPECT_FALSE(LabelShown(5, 2));
  EXPECT_FALSE(LabelShown(-15, 2));
  EXPECT_TRUE(LabelShown(25, 5));
  EXPECT_FALSE(LabelShown(20, 5));
  EXPECT_TRUE(LabelShown(5, 1));
}

TEST(GraphLabelThinning, EndLabelsMoveInsideOrMakeWay) {
  // Labels 40 wide every 60 pixels from 0 to 300, kept within -10..310:
  // the first and last move 10 inwards and stay 10 from their neighbours.
  std::vector<TLabelSpan> labels = Labels(0, 25, 60, 40);
  std::vector<TLabelSpan> shown = PlanLabels(labels, -10, 310, 4);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown.front().Lo, -10);
  EXPECT_EQ(shown.back().Hi, 310);
  EXPECT_EQ(shown[1].Lo, 40);
  // Within 25..275 the moved ends would come 0 pixels from their
  // neighbours: those two are left out, the others keep every tick.
  shown = PlanLabels(labels, 25, 275, 4);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown.front().Index, 5);
  EXPECT_EQ(shown.back().Index, 20);
  // Labels that collide anyway are thinned first: 40 wide every 30.
  shown = PlanLabels(Labels(0, 50, 30, 40), -100, 1000, 4);
  ASSERT_EQ(shown.size(), 6u);
  for (std::size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k].Index, std::int64_t(10 * k));
}

TEST(GraphCaptionRooms, NeighboursShareTheLine) {
  struct Row {
    const char* what;
    std::vector<int> widths;
    std::vector<int> rooms;
  } const rows[] = {
      // Centres 100, 300, 500 on 0..600, gap 8: 192 between neighbours.
      {"all fit", {150, 190, 100}, {150, 190, 100}},
      // 190 + 120 > 192 from the middle: the short one keeps 120 (60 a
      // side, under half of 192), the long one 192 - 60 = 132 to its left
      // and so 264 wide at most, which it does not need.
      {"a long one beside a short one", {120, 250, 90}, {120, 250, 90}},
      {"a long one between long ones", {300, 300, 300}, {192, 192, 192}},
      // 240 wide at 100 reaches past 0 on the left: 200.
      {"past the end", {240, 50, 50}, {200, 50, 50}},
  };
  for (const Row& r : rows) EXPECT_EQ(CaptionRooms({100, 300, 500}, r.widths, 0, 600, 8), r.rooms) << r.what;
}

// ---------------------------------------------------------------------------
// Legend box

TEST(GraphLegendPlace, LengthOfCurvesInsideARectangle) {
  const TPixelRect r{0, 0, 10, 10};
  EXPECT_DOUBLE_EQ(LengthInside(r, {{{-5, 5}, {15, 5}}}), 10.0);
  EXPECT_DOUBLE_EQ(LengthInside(r, {{{0, 0}, {10, 10}}}), 10.0 * std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(LengthInside(r, {{{20, 20}, {30, 30}}}), 0.0);
  EXPECT_DOUBLE_EQ(LengthInside(r, {{{-10, 5}, {5, 5}, {5, 20}}}), 10.0);  // 5 across, 5 down
  EXPECT_DOUBLE_EQ(LengthInside(r, {{{10, -5}, {10, 15}}}), 10.0);         // along the edge
  EXPECT_DOUBLE_EQ(LengthInside(r, {{{3, 3}}, {{1, 1}, {2, 1}}}), 1.0);    // a lone point has none
}

TEST(GraphLegendPlace, CornerTheCurvesLeaveFree) {
  const std::vector<TPixelRect> plot{{0, 0, 400, 300}};
  const TPixelRect bounds{-50, -50, 450, 350};
  // No curves: the bottom-right corner, 7 pixels inside the frame.
  TLegendSpot s = ChooseLegendCorner(100, 50, plot, 7, {}, bounds, {});
  EXPECT_EQ(s.box, (TPixelRect{293, 243, 393, 293}));
  EXPECT_TRUE(s.fits);
  EXPECT_EQ(s.covered, 0.0);
  // A deflection line from the top-left to the bottom-right corner: the
  // top-right is free.
  const std::vector<TPixelPolyline> diagonal{{{0, 0}, {400, 300}}};
  s = ChooseLegendCorner(100, 50, plot, 7, {}, bounds, diagonal);
  EXPECT_EQ(s.box, (TPixelRect{293, 7, 393, 57}));
  EXPECT_EQ(s.covered, 0.0);
  // Curves along every edge: a spare band below the plot, free of them.
  const std::vector<TPixelPolyline> outline{{{10, 10}, {390, 10}, {390, 290}, {10, 290}, {10, 10}}};
  s = ChooseLegendCorner(100, 50, plot, 7, {{0, 300, 400, 350}}, bounds, outline);
  EXPECT_EQ(s.box, (TPixelRect{300, 300, 400, 350}));
  EXPECT_EQ(s.covered, 0.0);
  // Without it: the first of the equally covered corners.
  s = ChooseLegendCorner(100, 50, plot, 7, {}, bounds, outline);
  EXPECT_EQ(s.box, (TPixelRect{293, 243, 393, 293}));
  EXPECT_DOUBLE_EQ(s.covered, 47.0 + 97.0);
}

TEST(GraphLegendPlace, PanelsAndBoxesThatFitNowhere) {
  // Three panels: the last panel's bottom-right corner comes first.
  const std::vector<TPixelRect> panels{{0, 0, 100, 300}, {150, 0, 250, 300}, {300, 0, 400, 300}};
  const TPixelRect bounds{0, 0, 450, 350};
  TLegendSpot s = ChooseLegendCorner(80, 40, panels, 5, {}, bounds, {});
  EXPECT_EQ(s.box, (TPixelRect{315, 255, 395, 295}));
  // A box wider than any panel: moved inside the drawing area.
  s = ChooseLegendCorner(420, 100, {{0, 0, 400, 300}}, 7, {}, bounds, {});
  EXPECT_FALSE(s.fits);
  EXPECT_EQ(s.box, (TPixelRect{0, 193, 420, 293}));
  // A spare band that would reach outside the drawing area is no room.
  s = ChooseLegendCorner(100, 60, {{0, 0, 400, 300}}, 7, {{0, 300, 400, 380}}, bounds,
                         {{{0, 0}, {400, 300}}, {{0, 300}, {400, 0}}});
  EXPECT_TRUE(s.fits);
  EXPECT_GT(s.covered, 0.0);  // a plot corner, the band being cut off
}

TEST(GraphLegendPlace, BesideOnlyAWidePlot) {
  const TPixelRect plot{45, 45, 845, 545};  // 800 x 500
  EXPECT_TRUE(LegendFitsBeside(200, 500, plot));
  EXPECT_FALSE(LegendFitsBeside(201, 100, plot));
  EXPECT_FALSE(LegendFitsBeside(100, 501, plot));
  EXPECT_FALSE(LegendFitsBeside(0, 10, plot));
}

}  // namespace
}  // namespace kestra
