// Curves, names, units, colours and markers of graph definitions, and the
// main window's set of them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "results/graph_plot.h"
#include "results/graph_set.h"

namespace kestra {
namespace {

// ---------------------------------------------------------------------------
// Point-count and line-count rules

class GraphLineList : public ::testing::Test {
 protected:
  // Three lines of four points, point j of line i at (10 i + j, -j).
  void SetUp() override {
    // SetLineCount comes before SetPointCount because a list with no lines keeps no point count,
    // as EmptyListHasNoPointsAndKeepsNone shows; in the other order every line would start with no
    // points.
    list.SetLineCount(3);
    list.SetPointCount(4);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 4; ++j) list.Line(i).SetPoint(j, 10.0L * i + j, -static_cast<long double>(j));
  }
  // The fixture is built anew for each test by SetUp, so changes made in one test never reach
  // another.
  TLineList list;
};

TEST_F(GraphLineList, NewLinesAreNumberedListedActiveAndShapedLikeTheList) {
  list.SetLineCount(5);
  ASSERT_EQ(list.LineCount(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(list.Line(i).Value, static_cast<double>(i + 1));
    EXPECT_TRUE(list.Line(i).Listed);
    EXPECT_TRUE(list.Line(i).Active);
    EXPECT_EQ(list.Line(i).PointCount(), 4u) << "line " << i;
  }
  EXPECT_EQ(list.Line(4).Point(3).X, 0.0L);
  EXPECT_EQ(list.Line(4).Point(3).Y, 0.0L);
}

TEST_F(GraphLineList, PointCountKeepsPointsAndPadsOrDropsAtTheEnd) {
  // Shrinking to 2 points loses points 2 and 3 for good. Growing back to 5 pads with (0, 0), so
  // point 2's old x of 10 i + 2 does not return.
  list.SetPointCount(2);
  list.SetPointCount(5);
  EXPECT_EQ(list.PointCount(), 5u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(list.Line(i).PointCount(), 5u);
    EXPECT_EQ(list.Line(i).Point(1).X, 10.0L * i + 1);  // kept
    EXPECT_EQ(list.Line(i).Point(1).Y, -1.0L);
    for (std::size_t j = 2; j < 5; ++j) {  // dropped, then refilled with (0, 0)
      EXPECT_EQ(list.Line(i).Point(j).X, 0.0L);
      EXPECT_EQ(list.Line(i).Point(j).Y, 0.0L);
    }
  }
}

TEST_F(GraphLineList, DroppedLinesComeBackNew) {
  list.Line(2).Name = "Stage: 3";
  list.Line(2).Listed = false;
  list.SetLineCount(1);
  list.SetLineCount(3);
  EXPECT_EQ(list.Line(2).Name, "");
  EXPECT_TRUE(list.Line(2).Listed);
  EXPECT_EQ(list.Line(2).Point(0).X, 0.0L);
  EXPECT_EQ(list.Line(0).Point(3).X, 3.0L);  // the surviving line is untouched
}

TEST_F(GraphLineList, EmptyListHasNoPointsAndKeepsNone) {
  // With no lines the point count reads 0.
  list.SetLineCount(0);
  EXPECT_EQ(list.PointCount(), 0u);
  list.SetPointCount(7);  // no line to hold the count
  EXPECT_EQ(list.PointCount(), 0u);
  // A line added after SetPointCount(7) on an empty list gets 0 points, so the 7 was not stored
  // anywhere.
  list.SetLineCount(1);
  EXPECT_EQ(list.Line(0).PointCount(), 0u);
}

TEST_F(GraphLineList, BadIndicesAndAbsurdCountsAreRefusedUnchanged) {
  EXPECT_THROW(list.Line(3), std::out_of_range);
  EXPECT_THROW(list.Line(0).Point(4), std::out_of_range);
  EXPECT_THROW(list.Line(0).SetPoint(4, 1, 1), std::out_of_range);

  // Counts over the per-list limits throw std::length_error, and the line count stays 3
  // afterwards.
  EXPECT_THROW(list.SetLineCount(TLineList::kMaxLines + 1), std::length_error);
  EXPECT_THROW(list.SetPointCount(TLineList::kMaxPoints + 1), std::length_error);
  EXPECT_EQ(list.LineCount(), 3u);

  // Within each limit but too many points in all, reached either way.
  TLineList wide;
  wide.SetLineCount(20);
  // 20 × (kMaxTotalPoints / 20 + 1) is greater than kMaxTotalPoints whatever the remainder of the
  // division, so the total alone refuses it, and the point count stays 0.
  EXPECT_THROW(wide.SetPointCount(TLineList::kMaxTotalPoints / 20 + 1), std::length_error);
  EXPECT_EQ(wide.PointCount(), 0u);
  TLineList deep;
  deep.SetLineCount(1);
  deep.SetPointCount(TLineList::kMaxPoints);
  // By the same rounding, too_many lines of kMaxPoints each pass the total. The total is therefore
  // checked when lines are added too, not only when points are set.
  const std::size_t too_many = TLineList::kMaxTotalPoints / TLineList::kMaxPoints + 1;
  EXPECT_THROW(deep.SetLineCount(too_many), std::length_error);
  EXPECT_EQ(deep.LineCount(), 1u);

  EXPECT_EQ(list.PointCount(), 4u);
  EXPECT_EQ(list.Line(2).Point(3).X, 23.0L);
}

TEST_F(GraphLineList, DrawnOnlyWithTwoPoints) {
  // Three lines of four points can be drawn. Cutting every line to one point stops that, and so
  // does an empty list.
  EXPECT_TRUE(list.IsDrawable());
  list.SetPointCount(1);
  EXPECT_FALSE(list.IsDrawable());
  list.SetLineCount(0);
  EXPECT_FALSE(list.IsDrawable());
}

// ---------------------------------------------------------------------------
// The graph definition

TEST(GraphPlot, DefaultsOfANewDefinition) {
  TGraphPlot g;
  EXPECT_EQ(g.Caption, "");
  EXPECT_EQ(g.CurveName, "Curve #");
  EXPECT_TRUE(g.XOnTop);
  EXPECT_TRUE(g.ShowLegend);
  EXPECT_FALSE(g.ShowLayers);
  EXPECT_FALSE(g.ShowWall);
  EXPECT_EQ(g.WallLineCount, 0);
  EXPECT_FALSE(g.ShowThree);
  EXPECT_TRUE(g.ShowFontWidth);
  EXPECT_EQ(g.SizeFont, 10);
  EXPECT_EQ(g.LegendFont, 11);
  EXPECT_EQ(g.WidthLine, 1);
  EXPECT_EQ(g.Markers, 1);
  // Units is read through a getter because SetUnits clamps what it is given. A new definition
  // starts at 1.
  EXPECT_EQ(g.Units(), 1);
  EXPECT_EQ(g.Title, "");
  EXPECT_EQ(g.TitlePosition, TTitlePosition::Bottom);
  // onGetCaption tests false while unset. Until a hook is given, LegendCaption returns the plain
  // display name, as the locale test shows.
  EXPECT_FALSE(g.onGetCaption);
  EXPECT_FALSE(g.WindowExists());
}

TEST(GraphPlot, UnitsAreClampedIntoOneToThree) {
  TGraphPlot g;
  // Each pair is a requested value and the Units() expected after it. Values below 1 become 1 and
  // values above 3 become 3, e.g. -4 gives 1 and 99 gives 3.
  const int rows[][2] = {{-4, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {99, 3}};
  for (const auto& r : rows) {
    g.SetUnits(r[0]);
    EXPECT_EQ(g.Units(), r[1]) << r[0];
  }
}

TEST(GraphPlot, DisplayNameFallsBackToCurveNameAndValue) {
  TGraphPlot g;
  g.CurveName = "Load #";
  g.Lines.SetLineCount(3);
  EXPECT_EQ(g.DisplayName(g.Lines.Line(2)), "Load #3");
  g.Lines.Line(1).Name = "Long-Term";
  EXPECT_EQ(g.DisplayName(g.Lines.Line(1)), "Long-Term");
  // With no name, the fallback prints Value as a number without trailing zeros: 3 has no decimal
  // point, and 120.5 stays as written.
  g.Lines.Line(0).Value = 120.5;  // a p-y curve's depth label
  EXPECT_EQ(g.DisplayName(g.Lines.Line(0)), "Load #120.5");

  // The caption hook rewrites legend captions but not the names.
  g.onGetCaption = [](int index, std::string& caption) { caption = std::to_string(index) + ": " + caption; };
  EXPECT_EQ(g.LegendCaption(1), "1: Long-Term");
  EXPECT_EQ(g.DisplayName(g.Lines.Line(1)), "Long-Term");
  // Index 3 lies past the three lines and throws std::out_of_range.
  EXPECT_THROW(g.LegendCaption(3), std::out_of_range);
}

TEST(GraphPlot, RelistingShowsTheFirstTwentyOfManyLines) {
  TGraphPlot g;
  g.Lines.SetLineCount(25);
  g.Lines.Line(3).Listed = false;  // unlisted by the user earlier
  g.Lines.Line(22).Listed = true;
  g.RelistLines();
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(g.Lines.Line(i).Listed, i < 20) << i;
}

TEST(GraphPlot, ColourPositionCountsOnlyListedLines) {
  TGraphPlot g;
  g.Lines.SetLineCount(5);
  g.Lines.Line(1).Listed = false;
  EXPECT_EQ(g.ListedPosition(0), 0u);
  EXPECT_FALSE(g.ListedPosition(1).has_value());
  EXPECT_EQ(g.ListedPosition(3), 2u);
  EXPECT_FALSE(g.ListedPosition(5).has_value());
}

TEST(GraphPlot, HasDataNeedsALineWithMoreThanOnePoint) {
  TGraphPlot g;
  EXPECT_FALSE(g.HasData());
  g.Lines.SetLineCount(1);
  // One line with a single point is not enough; two points make HasData true.
  g.Lines.SetPointCount(1);  // a single station
  EXPECT_FALSE(g.HasData());
  g.Lines.SetPointCount(2);
  EXPECT_TRUE(g.HasData());
}

TEST(GraphPlot, SoilLayersAreTheLinesBeforeTheWallLines) {
  TGraphPlot g;
  // With WallLineCount at 0, all LayerLines count as soil layers. Otherwise WallLineCount is used,
  // capped at the list's size: 3 gives 3 and 9 gives 5.
  g.LayerLines.SetLineCount(5);
  EXPECT_EQ(g.SoilLayerCount(), 5u);  // no wall lines
  g.WallLineCount = 3;
  EXPECT_EQ(g.SoilLayerCount(), 3u);
  g.WallLineCount = 9;  // more than there are: never beyond the list
  EXPECT_EQ(g.SoilLayerCount(), 5u);
}

TEST(GraphPlot, ThreePanelPanelsOfSeveralLinesDropTheirLastPoint) {
  TGraphPlot g;
  g.Lines2.SetLineCount(2);
  g.Lines2.SetPointCount(10);
  g.Lines3.SetLineCount(1);
  g.Lines3.SetPointCount(10);
  // Without ShowThree, Lines2 draws all 10 points. With ShowThree, a panel list of more than one
  // line draws 9, while Lines3 with one line keeps 10 and the empty Lines draws 0.
  EXPECT_EQ(g.DrawnPointCount(g.Lines2), 10u);
  g.ShowThree = true;
  EXPECT_EQ(g.DrawnPointCount(g.Lines2), 9u);
  EXPECT_EQ(g.DrawnPointCount(g.Lines3), 10u);
  EXPECT_EQ(g.DrawnPointCount(g.Lines), 0u);
}

TEST(GraphPlot, AxisCaptionsOfEachPanelUseTheirPatterns) {
  TGraphPlot g;
  g.XCaption = "Deflection";
  g.XUnits = "L";
  g.XCaption2 = "Bending Moment (m-kN)";
  g.YCaption3 = "Depth";
  g.YUnits3 = "L2";
  // Under units 2 the pattern "L" expands to m and "L2" to m. A caption with an empty pattern,
  // like XCaption2, is returned as written.
  g.SetUnits(2);
  EXPECT_EQ(g.XAxisCaption(), "Deflection (m)");
  EXPECT_EQ(g.XAxisCaption(2), "Bending Moment (m-kN)");
  EXPECT_EQ(g.YAxisCaption(3), "Depth (m)");
  EXPECT_EQ(g.YAxisCaption(7), "");  // panel 1's empty caption
}

// A window that records how it is used.
struct FakeWindow : TGraphWindow {
  // shows_ is a reference, so the count outlives the window once the plot frees it.
  // close_on_show_, when given, lets ShowRestored report closing to the plot from inside the call.
  explicit FakeWindow(int& shows, TGraphPlot* close_on_show = nullptr) : shows_(shows), close_on_show_(close_on_show) {}
  void ShowRestored() override {
    ++shows_;
    if (close_on_show_) close_on_show_->WindowClosed();  // a graph it cannot draw
  }
  int& shows_;
  TGraphPlot* close_on_show_;
};

TEST(GraphPlot, ShowCreatesTheWindowOnceAndRelistsFirst) {
  TGraphPlot g;
  // Without a window factory, Show has nothing to build and returns false.
  EXPECT_FALSE(g.Show());  // no way to build a window yet

  g.Lines.SetLineCount(22);
  g.Lines.Line(0).Listed = false;
  int built = 0, shows = 0;
  bool first_listed_when_built = false;
  g.SetWindowFactory([&](TGraphPlot& plot) {
    ++built;
    first_listed_when_built = plot.Lines.Line(0).Listed && !plot.Lines.Line(21).Listed;
    return std::make_unique<FakeWindow>(shows);
  });
  // The second Show reuses the window: one build and two ShowRestored calls.
  EXPECT_TRUE(g.Show());
  EXPECT_TRUE(g.Show());
  EXPECT_EQ(built, 1);
  EXPECT_EQ(shows, 2);
  EXPECT_TRUE(first_listed_when_built);
  EXPECT_TRUE(g.WindowExists());

  // WindowClosed drops the window, so the next Show builds a second one.
  g.WindowClosed();
  EXPECT_FALSE(g.WindowExists());
  EXPECT_TRUE(g.Show());
  EXPECT_EQ(built, 2);
}

TEST(GraphPlot, AWindowMayCloseItselfWhileBeingShown) {
  TGraphPlot g;
  int shows = 0;
  // Every window built here calls WindowClosed inside ShowRestored. Show's result follows whether
  // a window still exists once ShowRestored returns, so it is false.
  g.SetWindowFactory([&](TGraphPlot& plot) { return std::make_unique<FakeWindow>(shows, &plot); });
  EXPECT_FALSE(g.Show());  // shown, then closed from within its own handler
  EXPECT_FALSE(g.WindowExists());
  EXPECT_EQ(shows, 1);
  EXPECT_FALSE(g.Show());  // a new one, freeing the retired one
  EXPECT_EQ(shows, 2);
}

TEST(GraphPlot, AWindowReportingItsClosingFromItsDestructorIsSafe) {
  struct ClosingWindow : TGraphWindow {
    explicit ClosingWindow(TGraphPlot& p) : plot(p) {}
    // The destructor calls back into the plot that owns the window while that plot is itself being
    // destroyed, at the reset below.
    ~ClosingWindow() override { plot.WindowClosed(); }
    void ShowRestored() override {}
    TGraphPlot& plot;
  };
  // The plot is held in a unique_ptr so that reset can destroy it mid-test while its window is
  // still alive.
  auto g = std::make_unique<TGraphPlot>();
  g->SetWindowFactory([](TGraphPlot& plot) { return std::make_unique<ClosingWindow>(plot); });
  EXPECT_TRUE(g->Show());
  g.reset();  // frees the window, which calls back; nothing is freed twice
}

// ---------------------------------------------------------------------------
// Units, text, colours, markers, patterns

TEST(GraphUnits, PatternExpansion) {
  struct Row {
    const char* pattern;
    int units;
    const char* text;
  } const rows[] = {
      {"F", 1, "lbs"},
      {"F/L", 1, "lbs/in"},
      {"F/L", 2, "kN/m"},
      {"L2", 1, "ft"},
      {"L1", 2, "mm"},
      {"F/L2^2", 1, "lbs/ft^2"},
      {"F2/L2^2", 1, "tons/ft^2"},
      {"F1-L1", 1, "kips-in"},
      {"F1-L1", 2, "kN-mm"},
      {"1/L", 2, "1/m"},
      // Only the first force token found is expanded, and only the first
      // length token: the others stay as written.
      {"F2-F", 1, "tons-F"},
      {"L1/L", 1, "in/L"},
      {"F/L", 3, "F/L"},  // other units: unchanged
      {"F/L", 7, "F/L"},  // clamped to 3
      {"F/L", 0, "lbs/in"},
      {"", 1, ""},
  };
  // Under units 1, F, F1 and F2 give lbs, kips and tons, and L, L1 and L2 give in, in and ft.
  // Under units 2, F and F1 give kN, and L, L1 and L2 give m, mm and m. Under units 3 the text
  // stays as written.
  for (const Row& r : rows) EXPECT_EQ(ExpandUnitPattern(r.pattern, r.units), r.text) << r.pattern << " " << r.units;

  // AxisCaption appends the expanded units in parentheses. An empty pattern leaves the caption
  // untouched, so "Depth (ft)" gets no second pair.
  EXPECT_EQ(AxisCaption("Soil Resistance, p", "F/L", 1), "Soil Resistance, p (lbs/in)");
  EXPECT_EQ(AxisCaption("Depth (ft)", "", 1), "Depth (ft)");
}

TEST(GraphText, GeneralNumbers) {
  struct Row {
    double value;
    int digits;
    const char* text;
  } const rows[] = {
      {3, 8, "3"},
      {120.5, 8, "120.5"},
      {1.0 / 3.0, 8, "0.33333333"},
      {-2.5, 8, "-2.5"},
      {0.0001, 8, "0.0001"},
      {0.00001, 8, "1E-5"},
      {0.0000015, 8, "1.5E-6"},
      {123456789, 8, "1.2345679E8"},
      {-0.0, 5, "0"},
      {12345.678, 5, "12346"},
      {123456, 5, "1.2346E5"},
      {99999.5, 5, "1E5"},              // rounding carries into a new digit
      {0.30000000000000004, 4, "0.3"},  // a tick computed as 3 * 0.1
      {std::numeric_limits<double>::quiet_NaN(), 4, "NAN"},
      {-std::numeric_limits<double>::infinity(), 4, "-INF"},
  };
  // digits counts significant digits. Plain notation is used while the decimal exponent lies from
  // -4 to digits - 1; otherwise the text is a mantissa, then E, then a bare exponent. For example,
  // 123456 at 5 digits has exponent 5, so it prints as 1.2346E5, and 99999.5 rounds up to 1E5.
  // Trailing zeros are dropped.
  for (const Row& r : rows) EXPECT_EQ(GraphNumberText(r.value, r.digits), r.text) << r.value;

  // X and Y are printed to 5 significant digits, so 12.3456789 becomes 12.346.
  EXPECT_EQ(ReadoutCaption("Moment vs Depth", 12.3456789, -0.5), "Moment vs Depth X: 12.346 Y: -0.5");
}

// The desktop toolkit sets the C locale from the user's environment; graph
// texts must keep the decimal point under a decimal-comma locale.
class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // With nullptr, setlocale returns the current name without changing it. The name is copied
    // because the next setlocale call may overwrite the returned string.
    saved_ = std::setlocale(LC_ALL, nullptr);
    // Installed locale names differ between systems, so several are tried. The first one setlocale
    // accepts stays in effect.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
      if (std::setlocale(LC_ALL, name) != nullptr) return;
    GTEST_SKIP() << "no decimal-comma locale installed (scripts/deps.sh generates de_DE.UTF-8)";
  }
  // Restoring the saved locale keeps later tests in the same process on the locale they started
  // with.
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(DecimalCommaLocale, GraphTextsKeepTheDecimalPoint) {
  char printed[16];
  // This proves the C library itself now writes a comma, so the expectations below show that graph
  // texts ignore the locale, and not merely that the locale failed to take hold.
  std::snprintf(printed, sizeof printed, "%.1f", 1.5);
  ASSERT_STREQ(printed, "1,5") << "the locale is not in effect";

  struct Row {
    double value;
    int digits;
    const char* text;
  } const rows[] = {
      {1.5, 8, "1.5"}, {-0.25, 5, "-0.25"}, {1.0 / 3.0, 4, "0.3333"}, {0.0000015, 8, "1.5E-6"}, {123456, 5, "1.2346E5"},
  };
  for (const Row& r : rows) EXPECT_EQ(GraphNumberText(r.value, r.digits), r.text) << r.value;
  EXPECT_EQ(ReadoutCaption("Moment vs Depth", 12.3456789, -0.5), "Moment vs Depth X: 12.346 Y: -0.5");

  TGraphPlot g;
  g.CurveName = "Depth ";
  g.Lines.SetLineCount(1);
  g.Lines.Line(0).Value = 2.75;  // a generated p-y curve's depth
  // The fallback name uses the same point-keeping formatting: Value 2.75 follows CurveName as
  // "2.75".
  EXPECT_EQ(g.DisplayName(g.Lines.Line(0)), "Depth 2.75");
  EXPECT_EQ(g.LegendCaption(0), "Depth 2.75");
}

TEST(GraphColours, SequenceOfSeventeenByListedPosition) {
  // Colours repeat with a period of 17 positions: 17 maps to 0, and 35 = 2 × 17 + 1 maps to 1.
  EXPECT_EQ(CurveColor(0), (TColor{0x00, 0x00, 0x00}));
  EXPECT_EQ(CurveColor(1), (TColor{0x00, 0x00, 0xFF}));
  EXPECT_EQ(CurveColor(2), (TColor{0xFF, 0x00, 0x00}));
  EXPECT_EQ(CurveColor(3), (TColor{0x00, 0x80, 0x00}));
  EXPECT_EQ(CurveColor(12), (TColor{0x80, 0x80, 0x80}));
  EXPECT_EQ(CurveColor(15), (TColor{0xFF, 0xFF, 0x00}));
  EXPECT_EQ(CurveColor(16), (TColor{0x00, 0xFF, 0xFF}));
  EXPECT_EQ(CurveColor(17), CurveColor(0));
  EXPECT_EQ(CurveColor(35), CurveColor(1));
}

TEST(GraphMarkers, EveryNthPointFromPointZero) {
  // HasMarker marks each point whose index is a multiple of the step, starting at point 0. A step
  // of 0 or below marks nothing, and a step of 1 marks every point.
  std::vector<std::size_t> marked;
  for (std::size_t j = 0; j < 12; ++j)
    if (HasMarker(j, 5)) marked.push_back(j);
  EXPECT_EQ(marked, (std::vector<std::size_t>{0, 5, 10}));
  EXPECT_FALSE(HasMarker(0, 0));
  EXPECT_FALSE(HasMarker(0, -3));
  EXPECT_TRUE(HasMarker(7, 1));
}

TEST(GraphMarkers, ShapesByLineIndex) {
  // 320 pixels per inch: radius 10. Screen y grows downwards.
  using V = std::vector<TPixelPoint>;
  // The radius is the resolution divided by 32, here 10. The triangle's base corners sit 5 pixels
  // off centre vertically and 9 (10 × cos 30°, rounded) horizontally, and the square's half-side
  // is 7 (10 / √2, rounded).
  EXPECT_EQ(MarkerVertices(0, 100, 100, 320, 320), (V{{100, 110}, {91, 95}, {109, 95}}));             // pointing down
  EXPECT_EQ(MarkerVertices(1, 100, 100, 320, 320), (V{{107, 93}, {107, 107}, {93, 107}, {93, 93}}));  // square
  EXPECT_EQ(MarkerVertices(2, 100, 100, 320, 320), (V{{100, 90}, {109, 105}, {91, 105}}));            // pointing up
  const V pentagon = MarkerVertices(4, 100, 100, 320, 320);
  ASSERT_EQ(pentagon.size(), 5u);
  EXPECT_EQ(pentagon[0], (TPixelPoint{100, 90}));
  // Radii follow each direction's resolution.
  EXPECT_EQ(MarkerVertices(1, 0, 0, 320, 640)[0], (TPixelPoint{7, -14}));
}

TEST(GraphSoilPatterns, CodesFromLayerPoints) {
  // The value stored in a layer line's point picks the pattern: 1, 7, 10 and 12 map to the codes
  // shown. 0, 13, a huge negative value and NaN all give None.
  EXPECT_EQ(SoilPatternOf(1.0L), TSoilPattern::Clay);
  EXPECT_EQ(SoilPatternOf(7.0L), TSoilPattern::Sand);
  EXPECT_EQ(SoilPatternOf(10.0L), TSoilPattern::WeakRock);
  EXPECT_EQ(SoilPatternOf(12.0L), TSoilPattern::Extra2);
  EXPECT_EQ(SoilPatternOf(0.0L), TSoilPattern::None);
  EXPECT_EQ(SoilPatternOf(13.0L), TSoilPattern::None);
  EXPECT_EQ(SoilPatternOf(-1e30L), TSoilPattern::None);
  EXPECT_EQ(SoilPatternOf(std::numeric_limits<long double>::quiet_NaN()), TSoilPattern::None);
}

// ---------------------------------------------------------------------------
// The main window's graph definitions

TEST(GraphSet, TwelveDistinctDefinitionsWithTheirOptions) {
  TGraphSet set;
  const auto all = set.All();
  // All returns kGraphCount pointers, and putting them in a set checks that none repeats.
  EXPECT_EQ(std::set<const TGraphPlot*>(all.begin(), all.end()).size(), TGraphSet::kGraphCount);

  for (const TGraphPlot* depth_plot :
       {&set.pltLD, &set.PltCombine, &set.pltDef, &set.pltMom, &set.pltShear, &set.pltSoil, &set.pltDMS})
    EXPECT_TRUE(depth_plot->XOnTop) << depth_plot->Caption;
  for (const TGraphPlot* xy_plot : {&set.pltPY, &set.pltInter, &set.pltMomEi, &set.pltMomCurv, &set.pltLM})
    EXPECT_FALSE(xy_plot->XOnTop) << xy_plot->Caption;
  EXPECT_TRUE(set.pltDMS.ShowThree);
  EXPECT_EQ(set.pltDef.Caption, "Deflection vs Depth");

  // pltDef's curve name is "Load #", so its unnamed third line reads "Load #3".
  set.pltDef.Lines.SetLineCount(3);
  EXPECT_EQ(set.pltDef.DisplayName(set.pltDef.Lines.Line(2)), "Load #3");
}

TEST(GraphSet, ResultCaptionsFollowTheUnitOfThePlotData) {
  TGraphSet set;
  for (const int unit : {1, 2, 3}) {
    // Fixed-text captions come from SetResultCaptions: unit 1 gives English texts and any other
    // unit SI ones, so unit 3 expects kN and m. Pattern captions follow SetUnits.
    set.SetResultCaptions(unit);
    set.SetUnits(unit);
    const bool english = unit == 1;
    EXPECT_EQ(set.pltMom.XAxisCaption(), english ? "Bending Moment (in-kips)" : "Bending Moment (m-kN)");
    EXPECT_EQ(set.pltShear.XAxisCaption(), english ? "Shear (kips)" : "Shear (kN)");
    EXPECT_EQ(set.pltMomEi.YAxisCaption(), english ? "EI (kips-in^2)" : "EI (kN-m^2)");
    EXPECT_EQ(set.pltLM.YAxisCaption(), english ? "Lateral Load (kips)" : "Lateral Load (kN)");
    for (const TGraphPlot* g : {&set.pltDef, &set.pltMom, &set.pltShear, &set.pltSoil, &set.pltLD})
      EXPECT_EQ(g->YAxisCaption(), english ? "Depth (ft)" : "Depth (m)") << g->Caption;

    // Captions with a unit pattern follow Units, including "other".
    const char* length = unit == 1 ? "in" : unit == 2 ? "m" : "L";
    EXPECT_EQ(set.pltDef.XAxisCaption(), std::string("Deflection (") + length + ")");

    // The three panels repeat their source graphs.
    EXPECT_EQ(set.pltDMS.XAxisCaption(1), set.pltDef.XAxisCaption());
    EXPECT_EQ(set.pltDMS.YAxisCaption(1), set.pltDef.YAxisCaption());
    EXPECT_EQ(set.pltDMS.XAxisCaption(2), set.pltMom.XAxisCaption());
    EXPECT_EQ(set.pltDMS.YAxisCaption(2), set.pltMom.YAxisCaption());
    EXPECT_EQ(set.pltDMS.XAxisCaption(3), set.pltShear.XAxisCaption());
    EXPECT_EQ(set.pltDMS.YAxisCaption(3), set.pltShear.YAxisCaption());
  }
  // SetUnits applies its clamp in every graph of the set, so 8 becomes 3 in all twelve.
  set.SetUnits(8);
  for (const TGraphPlot* g : set.All()) EXPECT_EQ(g->Units(), 3);
}

TEST(GraphSet, ClearingPointsKeepsLinesNamesLayersAndPanels) {
  TGraphSet set;
  set.pltDef.Lines.SetLineCount(2);
  set.pltDef.Lines.SetPointCount(5);
  set.pltDef.Lines.Line(1).Name = "Long-Term";
  set.pltDMS.Lines2.SetLineCount(2);
  set.pltDMS.Lines2.SetPointCount(5);
  set.pltDMS.LayerLines.SetLineCount(3);
  set.pltDMS.LayerLines.SetPointCount(1);

  // Only the Lines lists lose their points. Line counts and names stay, Lines2 and LayerLines keep
  // their points, and every graph's HasData turns false.
  set.ClearLinePoints();
  EXPECT_EQ(set.pltDef.Lines.LineCount(), 2u);
  EXPECT_EQ(set.pltDef.Lines.PointCount(), 0u);
  EXPECT_EQ(set.pltDef.Lines.Line(1).Name, "Long-Term");
  EXPECT_EQ(set.pltDMS.Lines2.PointCount(), 5u);
  EXPECT_EQ(set.pltDMS.LayerLines.LineCount(), 3u);
  EXPECT_EQ(set.pltDMS.LayerLines.PointCount(), 1u);
  for (const TGraphPlot* g : set.All()) EXPECT_FALSE(g->HasData()) << g->Caption;
}

}  // namespace
}  // namespace kestra
