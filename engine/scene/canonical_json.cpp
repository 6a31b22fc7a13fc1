// The canonical writer: inline where a value fits and stays readable, blocks elsewhere.
#include "engine/scene/canonical_json.h"

#include "engine/scene/json_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace pel {
namespace {

using Json = nlohmann::ordered_json;

// Parses JSON text and writes it back in one fixed layout. canonicalizeFile reads a file and
// passes its text to canonicalizeJsonText, which parses it under a depth cap and hands the
// document to canonicalJson. There write works down the tree: at each value it first tries the
// one-line text from inlineText, if mayInline allows it, and otherwise opens a block and calls
// itself for the children. The column arithmetic relies on each caller passing the true start
// column of the value.
bool isOpenContainer(const Json& v) { return (v.is_object() || v.is_array()) && !v.empty(); }

// Columns a piece of UTF-8 text takes: its code points.
int columns(const std::string& text)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é" takes
    // one column.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string numberText(double d)
{
    // A whole value loses its fraction, so 2.0 is written as 2. The bound keeps the cast within
    // the range of long long.
    if (d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buffer[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

std::string scalarText(const Json& v)
{
    if (v.is_number_float()) return numberText(v.get<double>());
    return v.dump(-1, ' ', false);
}

std::string keyText(const std::string& key) { return Json(key).dump(-1, ' ', false); }

// A list of two or more objects or arrays is never folded onto one line, at any depth.
bool mayInline(const Json& v)
{
    if (!isOpenContainer(v)) return true;
    // Empty lists and objects do not count: [[1, 2], []] may stay on one line, [[1, 2], [3]] may
    // not.
    if (v.is_array() && std::count_if(v.begin(), v.end(), isOpenContainer) >= 2) return false;
    return std::all_of(v.begin(), v.end(), [](const Json& e) { return mayInline(e); });
}

std::string inlineText(const Json& v)
{
    if (!isOpenContainer(v)) return scalarText(v);
    std::string out(1, v.is_object() ? '{' : '[');
    bool first = true;
    if (v.is_object())
        for (const auto& [key, value] : v.items()) {
            out += (first ? "" : ", ") + keyText(key) + ": " + inlineText(value);
            first = false;
        }
    else
        for (const auto& e : v) {
            out += (first ? "" : ", ") + inlineText(e);
            first = false;
        }
    return out + (v.is_object() ? '}' : ']');
}

// Writes `v` whose text starts at column `start` and is followed by `after` more columns (a comma).
void write(std::string& out, const Json& v, int indent, int start, int after)
{
    if (mayInline(v)) {
        std::string text = inlineText(v);
        // A plain value or an empty container is written even when too wide, since it cannot be
        // split. A container must fit with its comma: from column 10, 109 columns and a comma make
        // exactly 120.
        if (!isOpenContainer(v) || start + columns(text) + after <= canonicalWidth) {
            out += text;
            return;
        }
    }
    const std::string inner(indent + 2, ' ');
    std::size_t count = v.size(), index = 0;
    if (v.is_object()) {
        out += "{\n";
        for (const auto& [key, value] : v.items()) {
            bool last = ++index == count;
            // The prefix includes the indent, so its width is the column where the value starts.
            std::string prefix = inner + keyText(key) + ": ";
            out += prefix;
            write(out, value, indent + 2, columns(prefix), last ? 0 : 1);
            out += last ? "\n" : ",\n";
        }
        out += std::string(indent, ' ') + "}";
        return;
    }
    out += "[\n";
    if (std::none_of(v.begin(), v.end(), isOpenContainer)) {
        // Plain values: as many to a line as fit.
        std::string line = inner;
        for (const auto& e : v) {
            std::string text = scalarText(e) + (++index == count ? "" : ",");
            // The 1 is the space between two values. A line that holds only its indent is not
            // flushed, so a single value wider than the limit does not leave a blank line before
            // it.
            if (line.size() > inner.size() && columns(line) + 1 + columns(text) > canonicalWidth) {
                out += line + "\n";
                line = inner;
            }
            line += (line.size() > inner.size() ? " " : "") + text;
        }
        out += line + "\n";
    } else {
        for (const auto& e : v) {
            bool last = ++index == count;
            out += inner;
            // The element starts right after its indent, so indent and start column are the same
            // here.
            write(out, e, indent + 2, indent + 2, last ? 0 : 1);
            out += last ? "\n" : ",\n";
        }
    }
    out += std::string(indent, ' ') + "]";
}

}

std::string canonicalJson(const Json& document)
{
    std::string out;
    write(out, document, 0, 0, 0);
    return out + "\n";
}

bool canonicalizeJsonText(const std::string& text, std::string& canonical, std::string& error)
{
    // The writer recurses: nesting is capped while parsing, as the loaders cap it.
    struct TooDeep {};
    auto capDepth = [](int depth, Json::parse_event_t, Json&) {
        // A type of its own tells this stop apart from the parser's errors, and it ends the parse
        // before the deeper levels are built.
        if (depth > LoadLimits::jsonDepth) throw TooDeep{};
        return true;
    };
    try {
        canonical = canonicalJson(Json::parse(text, capDepth));
        return true;
    } catch (const TooDeep&) {
        error = "nests deeper than " + std::to_string(LoadLimits::jsonDepth) + " levels";
    } catch (const Json::exception& e) {
        error = std::string("not JSON: ") + e.what();
    }
    return false;
}

bool canonicalizeFile(const std::filesystem::path& file, std::string& text, std::string& canonical, std::string& error)
{
    std::error_code ec;
    // file_size runs first and sets ec. On failure it returns the largest value, so without the ec
    // test a missing file would be reported as too big instead of unreadable.
    if (std::filesystem::file_size(file, ec) > LoadLimits::fileBytes && !ec) {
        error = "over the size limit of a data file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return canonicalizeJsonText(text, canonical, error);
}

const std::vector<std::string>& canonicalFolders()
{
    static const std::vector<std::string> folders{"scenes", "prefabs", "data"};
    return folders;
}

std::vector<std::filesystem::path> jsonFilesUnder(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting gives the same list on each run.
    std::sort(files.begin(), files.end());
    return files;
}

}
