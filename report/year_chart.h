// Where the bars, labels and ticks of a year chart go: one layout for the
// HTML's SVG and the PDF's painter, so the two pictures agree. Units are
// the caller's (SVG pixels, PDF points); the y axis points down.
#pragma once

#include <string>
#include <vector>

#include "report/year_report.h"

namespace eco::report {

struct ChartBox {
  double x = 0, y = 0, w = 0, h = 0;
};

struct ChartLayout {
  double width = 0, height = 0;
  ChartBox plot;  // where the bars are
  double zero_x = 0;  // the axis at mass 0
  struct Legend {
    ChartBox box;
    std::string colour;  // "#2e75b6"
    std::string label;
  };
  struct Tick {
    double x = 0;
    std::string text;  // "0,005": fixed point, as many decimals as the step needs
  };
  struct Category {
    double label_y = 0;  // baseline of the label, right-aligned at plot.x
    std::string label;  // the substance, cut to fit
  };
  struct Bar {
    ChartBox box;
    std::string colour;
    std::string tip;  // "1 кв. 2026: 0,0012"
  };
  std::vector<Legend> legend;
  std::vector<Tick> ticks;
  std::vector<Category> categories;
  std::vector<Bar> bars;
};

// Horizontal bars, one group per chart line, one bar per series; `width`
// is the whole picture's, the height follows from the lines; numbers on the
// axis with `separator`.
ChartLayout LayOutChart(const YearChart& chart, const YearReportSheet& sheet, double width,
                        const std::string& separator);

}  // namespace eco::report
