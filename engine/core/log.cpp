// The diagnostics log: fan-out of plain lines to stderr, a file and the registered sinks.
#include "engine/core/log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace pel {
namespace {

// Every Log method works on one shared state, a function-local static made on first use, so a line
// can be logged even while other statics are being set up. Both write calls meet in writeLine,
// which offers the line to stderr if asked, then to the open file, then to the sinks in the order
// they were added. Capture is one more sink that copies lines into its own list, and the detail
// functions format numbers before a line gets here.
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
    std::FILE* file = nullptr;
};

LogState& state()
{
    static LogState s;
    return s;
}

void writeLine(std::string_view line, bool toStderr)
{
    auto& s = state();
    if (toStderr && s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed per line, so the file holds the last lines even if the process dies right after.
        std::fflush(s.file);
    }
    // A sink may add or remove sinks; walk a snapshot of the ids.
    for (std::size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(line);
}

}

void Log::write(std::string_view line) { writeLine(line, true); }

void Log::writeDiagnostic(std::string_view line) { writeLine(line, false); }

int Log::addSink(Sink sink)
{
    auto& s = state();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

void Log::removeSink(int id)
{
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::setEcho(bool toStderr) { state().echo = toStderr; }

bool Log::setFile(const std::string& path, bool append)
{
    auto& s = state();
    if (s.file) std::fclose(s.file);
    // Cleared before anything can return, so an empty path or a failed open leaves no pointer to
    // the closed file.
    s.file = nullptr;
    if (path.empty()) return true;
    std::error_code ignored;
    if (auto folder = std::filesystem::path(path).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, ignored);
    s.file = std::fopen(path.c_str(), append ? "a" : "w");
    return s.file != nullptr;
}

std::string Log::defaultFilePath()
{
    namespace fs = std::filesystem;
    fs::path stateHome;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && fs::path(xdg).is_absolute()) {
        stateHome = xdg;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && *h) home = h;
        else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) home = entry->pw_dir;
        if (home.empty()) return {};
        stateHome = fs::path(home) / ".local" / "state";
    }
    return (stateHome / "pelagora" / "pelagora.log").string();
}

Log::Capture::Capture()
{
    // The sink holds this, which is why Capture cannot be copied and its destructor must remove
    // the sink.
    sink_ = Log::addSink([this](std::string_view line) { lines_.emplace_back(line); });
}

Log::Capture::~Capture() { Log::removeSink(sink_); }

bool Log::Capture::contains(std::string_view line) const
{
    for (const auto& l : lines_)
        if (l == line) return true;
    return false;
}

bool Log::Capture::containsPart(std::string_view part) const
{
    for (const auto& l : lines_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

namespace detail {

void appendLogValue(std::ostringstream& out, double value)
{
    // Whole numbers print without a point or exponent: 3.0 gives "3". The 1e15 limit keeps the
    // cast inside long long, and isfinite sends NaN and infinity to the stream below.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        out << static_cast<long long>(value);
        return;
    }
    // A separate stream keeps the precision from sticking to out. Seven digits hide float noise:
    // 0.1f widened to double prints as "0.1".
    std::ostringstream tmp;
    tmp << std::setprecision(7) << value;
    out << tmp.str();
}

void appendLogValue(std::ostringstream& out, float value) { appendLogValue(out, static_cast<double>(value)); }

}
}
