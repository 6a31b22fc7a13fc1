// The diagnostics log: plain lines without levels, written to the log file and capturable by tests
// and automation scripts. Lines that tell of a problem go to stderr as well; the game's chatter
// (diagnostic lines, some of them every frame) goes to the file only, so a terminal shows problems.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pel {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    // A problem: stderr, the file and the sinks.
    static void write(std::string_view line);
    // A diagnostic line: the file and the sinks, never stderr.
    static void writeDiagnostic(std::string_view line);

    // Adds a listener for every later line; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    static void setEcho(bool toStderr);
    // Writes every line to this file too, appending or starting it afresh; its folder is made if
    // needed. An empty path stops it. Returns false if it cannot be opened.
    static bool setFile(const std::string& path, bool append = true);
    // $XDG_STATE_HOME/pelagora/pelagora.log (an unset or relative XDG_STATE_HOME means
    // ~/.local/state); empty when there is no home folder either.
    static std::string defaultFilePath();

    // Collects every line written while it lives.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& lines() const { return lines_; }
        bool contains(std::string_view line) const;
        bool containsPart(std::string_view part) const;
        void clear() { lines_.clear(); }

    private:
        std::vector<std::string> lines_;
        int sink_ = 0;
    };
};

namespace detail {
void appendLogValue(std::ostringstream& out, float value);
void appendLogValue(std::ostringstream& out, double value);
template <class T>
void appendLogValue(std::ostringstream& out, const T& value) { out << value; }
}

// Joins the values into one line the way the game prints them (floats without trailing zeros).
template <class... Args>
std::string joinLogLine(const Args&... args)
{
    std::ostringstream out;
    (detail::appendLogValue(out, args), ...);
    return out.str();
}

// A line that tells of a problem (bad data, a missing reference, a failed device).
template <class... Args>
void logLine(const Args&... args)
{
    Log::write(joinLogLine(args...));
}

// A diagnostic line of the game's own ("in the for loop", "CAST"): the log file only.
template <class... Args>
void logDiagnostic(const Args&... args)
{
    Log::writeDiagnostic(joinLogLine(args...));
}

}
