// Data files: size and nesting checked before and while parsing, every parser error caught.
#include "engine/scene/json_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pel {
namespace {

// Loads JSON in stages, each turning a failure into a false return and a reason. readJsonFile
// checks the kind and size of the file, reads it whole and passes the text to parseJsonText, which
// limits nesting from inside the parser's callback. This empty type carries the depth failure out
// of that callback, apart from the parser's own exceptions.
struct TooDeep {};

}

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error)
{
    // The parser itself keeps its own stack, but printing, comparing and copying a value recurse:
    // the nesting is capped while parsing, before any of them runs.
    auto capDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > LoadLimits::jsonDepth) throw TooDeep{};
        return true;
    };
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), capDepth);
        return true;
    } catch (const TooDeep&) {
        error = "nests deeper than " + std::to_string(LoadLimits::jsonDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
        // parse_error for bad syntax, out_of_range for a number no double can hold (1e400).
        error = std::string("not valid JSON: ") + e.what();
    }
    // Whatever out held before is dropped, so after a failed parse it is null. The early returns
    // in readJsonFile do not get this far and leave out untouched.
    out = nullptr;
    return false;
}

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "no such file";
        return false;
    }
    // Tested before opening, because a directory has no content to read and opening a named pipe
    // could block.
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return false;
    }
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read: " + ec.message();
        return false;
    }
    // Checked before the buffer is allocated. A file of exactly 8388608 bytes still passes.
    if (size > LoadLimits::fileBytes) {
        error = "is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(LoadLimits::fileBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken, so the text is cut to what was really
    // read. If it grew, the extra bytes are not read and the limit still holds.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseJsonText(text, out, error);
}

std::string assetNameProblem(std::string_view name)
{
    if (name.empty()) return "the name is empty";
    if (name.size() > 1024) return "the name is longer than 1024 bytes";
    if (name.find('\0') != std::string_view::npos) return "the name holds a NUL character";
    if (name.front() == '/') return "the name must be a path inside the assets folder, not an absolute path";
    // Searches the whole name and not just its parts, so "a..b" is refused too.
    if (name.find("..") != std::string_view::npos) return "the name must not hold \"..\"";
    if (name.find('\\') != std::string_view::npos) return "the name must not hold a backslash";
    std::size_t start = 0;
    // Using <= lets the last part be measured as well: for "a/bc" the parts are 0 to 1 and 2 to 4,
    // then start becomes 5 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (end - start > 255) return "a part of the name is longer than 255 bytes";
        start = end + 1;
    }
    return {};
}

}
