#pragma once

#include <cstdint>
#include <string>

namespace glyphkiln {

/// Remembers the error code of an object's last font-engine call; 0 is success.
class FreeTypeStatus {
public:
    /// Sets the error to 0.
    void clearError() { error = 0; }
    /// The last error code.
    int32_t getError() const { return error; }
    /// True when the last call succeeded.
    bool succeeded() const { return error == 0; }
    /// True when the last call failed.
    bool failed() const { return error != 0; }
    /// The engine's own words for the last error ("cannot open resource",
    /// "unknown file format", ...), for a note after an error line.
    std::string errorText() const;

protected:
    int32_t error = 0;
};

} // namespace glyphkiln
