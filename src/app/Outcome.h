#pragma once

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

} // namespace glyphkiln
