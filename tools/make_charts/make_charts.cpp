// make_charts: draws the lab's chart pictures from a chart data file. Two kinds of chart:
//   "bars": labelled bars against a value axis with gridlines, units and a title;
//   "swatches": a key of colour swatches, each with a label and a note;
//   "nutrients": one panel per nutrient, each with its own axis, unit and shaded low / medium /
//   high bands (a named "set" of the data file), and a bar for the chart's value; a value above
//   its axis runs off the top and is marked as off scale.
// Usage: make_charts CHARTS.json OUTPUT_DIR   (the fonts are named in the data file, relative to it)
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "canvas.h"

namespace fs = std::filesystem;
using nlohmann::json;
using charts::Align;
using charts::Canvas;
using charts::Rgba;

namespace {

const Rgba ink{0.08f, 0.1f, 0.13f, 1};
const Rgba muted{0.35f, 0.38f, 0.42f, 1};
const Rgba grid{0.82f, 0.84f, 0.86f, 1};

// Takes three or four numbers, with alpha 1 when the fourth is absent. Fewer than three make at()
// throw, which main reports.
Rgba colour(const json& v) { return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>(), v.size() > 3 ? v.at(3).get<float>() : 1.0f}; }

// Picks the fewest decimals that show the value, up to two, or three for small ones: 5, 2.5, 0.25,
// 0.05 and 0.025 print as written, while 1.234 prints as 1.23. The 1e-9 tolerance absorbs the
// drift of repeatedly added axis steps, so 0.1 added three times prints 0.3.
std::string number(double value)
{
    char text[32];
    double rounded = std::round(value);
    if (std::abs(value - rounded) < 1e-9) std::snprintf(text, sizeof text, "%.0f", value);
    else if (std::abs(value * 10 - std::round(value * 10)) < 1e-9) std::snprintf(text, sizeof text, "%.1f", value);
    else if (std::abs(value) >= 0.1 || std::abs(value * 100 - std::round(value * 100)) < 1e-9)
        std::snprintf(text, sizeof text, "%.2f", value);
    else std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Takes up the picture down to y = 125; the chart bodies start at 150 or lower.
void header(Canvas& c, const json& chart, int width)
{
    c.text(chart.value("title", ""), 40, 62, 40, ink, Align::Left, true);
    c.text(chart.value("subtitle", ""), 40, 104, 26, muted);
    c.fill(40, 122, width - 80, 3, {0.0f, 0.42f, 0.52f, 1});
}

void drawBars(Canvas& c, const json& chart, int width, int height)
{
    header(c, chart, width);
    const json& bars = chart.at("bars");
    double yMax = chart.at("yMax").get<double>();
    double yStep = chart.at("yStep").get<double>();
    // The margins hold the axis title and numbers on the left, and the bar labels, units and note
    // below. At a height of 780 the plot runs from 160 to 660, 500 pixels.
    int left = 150, right = width - 40, top = 160, bottom = height - 120;
    // yStep must be above zero or v never advances. The small allowance keeps the top gridline
    // when the added steps drift just past yMax.
    for (double v = 0; v <= yMax + 1e-9; v += yStep) {
        // Pixel rows grow downwards, so the height is taken from bottom: with a plot of 500 pixels
        // and yMax 100, the value 20 lies at 660 - 100 = 560.
        int y = bottom - static_cast<int>(std::lround((bottom - top) * v / yMax));
        c.fill(left, y, right - left, 2, grid);
        c.text(number(v), left - 14, y + 9, 24, ink, Align::Right);
    }
    c.verticalText(chart.value("yLabel", ""), 38, (top + bottom) / 2, 26, ink);
    // The axes come after the gridlines so that they cover the gridlines' ends.
    c.fill(left, top, 3, bottom - top + 2, ink);
    c.fill(left, bottom, right - left, 3, ink);
    // Divides by the number of bars, so the list must not be empty. At a width of 1040 four bars
    // get slots of 212; each bar is 141 wide and starts 35 into its slot, leaving about a sixth
    // free on either side.
    int slot = (right - left) / static_cast<int>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const json& bar = bars[i];
        double value = bar.at("value").get<double>();
        int x = left + slot * static_cast<int>(i) + slot / 6;
        int w = slot * 2 / 3;
        // A value above yMax is drawn at full height, but the number printed over the bar is still
        // the real value.
        int h = static_cast<int>(std::lround((bottom - top) * std::min(value, yMax) / yMax));
        c.fill(x, bottom - h, w, h, colour(bar.at("colour")));
        c.text(number(value), x + w / 2, bottom - h - 12, 26, ink, Align::Centre, true);
        c.text(bar.at("label").get<std::string>(), x + w / 2, bottom + 38, 28, ink, Align::Centre, true);
        c.text(bar.value("unit", ""), x + w / 2, bottom + 72, 24, muted, Align::Centre);
    }
    c.text(chart.value("note", ""), 40, height - 18, 22, muted);
}

void drawSwatches(Canvas& c, const json& chart, int width, int height)
{
    header(c, chart, width);
    const json& rows = chart.at("rows");
    int top = 150;
    // Rows share the space left above the note, up to 96 pixels each: at a height of 780, ten rows
    // get 57 and five get 96 instead of 114. The lower bound of 1 avoids dividing by zero when
    // there are no rows.
    int rowHeight = std::min(96, (height - top - 60) / std::max<int>(1, static_cast<int>(rows.size())));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& row = rows[i];
        int y = top + rowHeight * static_cast<int>(i);
        // Takes off the 8 pixels of gap above and below the swatch.
        int size = rowHeight - 16;
        c.fill(40, y + 8, size * 3 / 2, size, colour(row.at("colour")));
        // Drawn after the fill, since the border lies inside the same rectangle.
        c.frame(40, y + 8, size * 3 / 2, size, 2, muted);
        c.text(row.at("label").get<std::string>(), 60 + size * 3 / 2, y + 8 + size / 2 + 11, 32, ink, Align::Left, true);
        // Notes share one column, 230 pixels right of where the labels start, so a label has to
        // fit within that width.
        c.text(row.value("note", ""), 290 + size * 3 / 2, y + 8 + size / 2 + 10, 28, ink);
    }
    c.text(chart.value("note", ""), 40, height - 22, 24, muted);
}

// Panels and values are paired by position. A values list shorter than the panels makes at()
// throw; extra values are ignored.
void drawNutrients(Canvas& c, const json& chart, const json& panels, int width, int height)
{
    header(c, chart, width);
    const json& values = chart.at("values");
    const Rgba bandShade[3] = {{0.93f, 0.95f, 0.97f, 1}, {0.85f, 0.89f, 0.93f, 1}, {0.76f, 0.82f, 0.88f, 1}};
    const char* bandName[3] = {"low", "medium", "high"};
    const Rgba warning{0.75f, 0.1f, 0.08f, 1};
    int count = static_cast<int>(panels.size());
    // Needs at least one panel, as the width is divided by their count.
    int panelWidth = (width - 60) / count;
    int top = 200, bottom = height - 160;
    for (int i = 0; i < count; ++i) {
        const json& panel = panels[static_cast<std::size_t>(i)];
        double axisMax = panel.at("max").get<double>();
        double step = panel.at("step").get<double>();
        double value = values.at(static_cast<std::size_t>(i)).get<double>();
        // Maps a value to its row and holds anything above the axis at top. With axisMax 10 and a
        // height of 780, 5 lies at 620 - 210 = 410, and both 10 and 15 at 200.
        auto yOf = [&](double v) { return bottom - static_cast<int>(std::lround((bottom - top) * std::min(v, axisMax) / axisMax)); };
        // The 84 pixels left of the axis hold its numbers. At a width of 1040 with four panels,
        // each is 245 wide and the first plot spans 124 to 269.
        int axis = 40 + panelWidth * i + 84, right = 40 + panelWidth * (i + 1) - 16;
        // Two limits from the file, in rising order, split the axis into three bands; band b runs
        // from edges[b] up to edges[b + 1].
        double edges[4] = {0, panel.at("bands").at(0).get<double>(), panel.at("bands").at(1).get<double>(), axisMax};
        for (int b = 0; b < 3; ++b) {
            c.fill(axis, yOf(edges[b + 1]), right - axis, yOf(edges[b]) - yOf(edges[b + 1]), bandShade[b]);
            c.text(bandName[b], right - 6, (yOf(edges[b]) + yOf(edges[b + 1])) / 2 + 8, 20, muted, Align::Right);
        }
        // As with the bars, step must be above zero for the loop to end.
        for (double v = 0; v <= axisMax + 1e-9; v += step) {
            c.fill(axis - 8, yOf(v), 8, 2, ink);
            c.text(number(v), axis - 12, yOf(v) + 8, 22, ink, Align::Right);
        }
        // The axis lines follow the bands, which would otherwise paint over them.
        c.fill(axis, top, 3, bottom - top + 2, ink);
        c.fill(axis, bottom, right - axis, 3, ink);
        int barWidth = (right - axis) / 3, x = axis + 12;
        c.fill(x, yOf(value), barWidth, bottom - yOf(value), colour(panel.at("colour")));
        // Tests the value itself, because yOf gives the same row for a value at the maximum and
        // one beyond it. A value equal to the maximum still shows its number.
        if (value > axisMax) c.text("OFF SCALE", x + barWidth / 2, top - 12, 24, warning, Align::Centre, true);
        else c.text(number(value), x + barWidth / 2, yOf(value) - 10, 24, ink, Align::Centre, true);
        int centre = (axis + right) / 2;
        c.text(panel.at("label").get<std::string>(), centre, bottom + 42, 30, ink, Align::Centre, true);
        c.text(panel.at("unit").get<std::string>(), centre, bottom + 76, 24, muted, Align::Centre);
    }
    // The default wording appears only when the chart has no note; an empty note in the file
    // leaves the line blank.
    c.text(chart.value("note", "Shaded bands: low, medium and high for this region. A bar off its scale: a spoiled sample."),
           40, height - 24, 22, muted);
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_charts CHARTS.json OUTPUT_DIR\n";
        // Wrong usage exits with 2, every later failure with 1.
        return 2;
    }
    fs::path dataFile = argv[1];
    std::ifstream in(dataFile);
    if (!in) {
        std::cerr << dataFile.string() << ": cannot read\n";
        return 1;
    }
    json data;
    try {
        data = json::parse(in);
    } catch (const json::exception& e) {
        std::cerr << dataFile.string() << ": " << e.what() << "\n";
        return 1;
    }
    // Font paths are resolved against the data file's folder, not the working directory.
    fs::path base = dataFile.parent_path();
    int written = 0;
    try {
        // Each chart gets a fresh canvas with its own copy of the fonts. The first failure ends
        // the run, and pictures already written stay on disk.
        for (const json& chart : data.at("charts")) {
            int width = chart.value("width", 1040), height = chart.value("height", 780);
            Canvas canvas(width, height, {0.97f, 0.97f, 0.95f, 1});
            std::string error;
            if (!canvas.loadFonts((base / data.at("font").get<std::string>()).string(),
                                  (base / data.at("boldFont").get<std::string>()).string(), error)) {
                std::cerr << error << "\n";
                return 1;
            }
            std::string kind = chart.at("kind").get<std::string>();
            // The panel sets are looked up only for a nutrients chart, so a data file without such
            // charts needs no "sets".
            if (kind == "bars") drawBars(canvas, chart, width, height);
            else if (kind == "swatches") drawSwatches(canvas, chart, width, height);
            else if (kind == "nutrients") drawNutrients(canvas, chart, data.at("sets").at(chart.at("set").get<std::string>()), width, height);
            else throw std::runtime_error("unknown chart kind '" + kind + "'");
            fs::path out = fs::path(argv[2]) / chart.at("file").get<std::string>();
            // The chart's file name may include subfolders, which must exist before the picture is
            // written; folders already there are no error.
            fs::create_directories(out.parent_path());
            if (!canvas.writePng(out.string())) {
                std::cerr << out.string() << ": cannot write\n";
                return 1;
            }
            ++written;
        }
    } catch (const std::exception& e) {
        std::cerr << dataFile.string() << ": " << e.what() << "\n";
        return 1;
    }
    std::cout << "make_charts: " << written << " pictures from " << dataFile.string() << "\n";
    return 0;
}
