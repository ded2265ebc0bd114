#include "FontConverter.h"
#include "StopSignals.h"

#include <iostream>
#include <new>

int main(int argc, char** argv)
{
    glyphkiln::StopSignals::install();
    bool succeeded = false;
    try {
        glyphkiln::FontConverter converter;
        succeeded = converter.init(argc, argv) && converter.run();
    } catch (const std::bad_alloc&) {
        // The converter is gone by now, and with it every temporary file.
        std::cerr << "Error: Out of memory." << std::endl;
    }
    if (!succeeded && glyphkiln::StopSignals::received() != 0)
        glyphkiln::StopSignals::endByReceived();
    return succeeded ? 0 : -1;
}
