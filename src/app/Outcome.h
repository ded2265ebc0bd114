#pragma once

#include <iosfwd>
#include <string>
#include <utility>

namespace glyphkiln {

/// How a step of the export ended: done, or failed with the one error line
/// that says why. The run prints that line once, where the failure ends it.
class Outcome {
public:
    /// The step is done.
    static Outcome done() { return Outcome(); }
    /// The step failed; `line` is its whole error line, without the line break,
    /// and `note` a "Note: " line that says why, when there is one to say.
    static Outcome failed(std::string line, std::string note = "") { return Outcome(std::move(line), std::move(note)); }

    /// True when the step is done.
    explicit operator bool() const { return !failure; }
    /// The error line of a failed step.
    const std::string& errorLine() const { return line; }
    /// The note printed after the error line; empty when there is none.
    const std::string& noteLine() const { return note; }
    /// Prints the error line and its note, one line each, on `err`: the one
    /// place the export run's errors are printed.
    void print(std::ostream& err) const;

private:
    Outcome() = default;
    Outcome(std::string errorLine, std::string noteLine)
        : failure(true), line(std::move(errorLine)), note(std::move(noteLine))
    {
    }

    bool failure = false;
    std::string line;
    std::string note;
};

/// The system's reason for the last failed call, as a note after an error line;
/// empty when the call that failed left no reason (errno is cleared before it).
std::string systemNote();

} // namespace glyphkiln
