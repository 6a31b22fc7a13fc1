// The diagnostics log: plain lines without levels, written to stderr and an optional file,
// and capturable by tests and automation scripts.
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

    static void write(std::string_view line);

    // Adds a listener for every later line; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    static void setEcho(bool toStderr);
    // Appends every line to this file too; an empty path stops it. Returns false if it cannot be opened.
    static bool setFile(const std::string& path);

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
void logLine(const Args&... args)
{
    std::ostringstream out;
    (detail::appendLogValue(out, args), ...);
    Log::write(out.str());
}

}
