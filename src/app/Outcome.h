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
    /// The step failed; `line` is its whole error line, without the line break.
    static Outcome failed(std::string line) { return Outcome(std::move(line)); }

    /// True when the step is done.
    explicit operator bool() const { return !failure; }
    /// The error line of a failed step.
    const std::string& errorLine() const { return line; }

private:
    Outcome() = default;
    explicit Outcome(std::string errorLine) : failure(true), line(std::move(errorLine)) {}

    bool failure = false;
    std::string line;
};

} // namespace glyphkiln
