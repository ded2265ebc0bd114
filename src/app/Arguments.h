#pragma once

#include "ConverterOptions.h"

#include <iosfwd>
#include <string>

namespace glyphkiln {

/// The command line as read: the options it gives, with the defaults of those
/// it leaves out, and the lines to print before the run goes on or ends.
struct ParsedArguments {
    /// The options read; when the parse refused the command line, those read
    /// before the mistake.
    ConverterOptions options;
    /// True when the run may go on with `options`.
    bool accepted = false;
    /// True when the command line asked for the help or the version: it is in
    /// `outText` (the banner is the version), and the process ends without an error.
    bool informationShown = false;
    /// For the output stream: the help.
    std::string outText;
    /// For the error stream: warnings, the error line and the usage line.
    std::string errText;
};

/// Reads the command line once, before anything is opened. Every mistake ends
/// the parse at once with its error line and the usage line: a run with
/// options it did not understand would report success for something not asked.
ParsedArguments parseArguments(int argc, const char* const* argv);

/// Prints the usage line.
void printUsage(std::ostream& stream);

} // namespace glyphkiln
