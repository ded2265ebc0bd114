#include "FontConverter.h"
#include "StopSignals.h"
#include "../storage/Platform.h"

#include <iostream>
#include <new>

namespace {

// Memory set aside at start and given back when an allocation fails, just
// before std::bad_alloc is thrown, so that the runtime has room for the
// exception and the run can clean up and say why it ended.
char* reserve = nullptr;

void releaseReserve()
{
    delete[] reserve;
    reserve = nullptr;
    throw std::bad_alloc();
}

} // namespace

int main(int argc, char** argv)
{
    glyphkiln::StopSignals::install();
    glyphkiln::platform::useUtf8Console();
    reserve = new (std::nothrow) char[64 * 1024];
    std::set_new_handler(releaseReserve);
    bool succeeded = false;
    try {
        glyphkiln::FontConverter converter;
        if (converter.init(argc, argv))
            succeeded = converter.run();
        else
            succeeded = converter.informationShown;
    } catch (const std::bad_alloc&) {
        // The converter is gone by now, and with it every temporary file.
        std::cerr << "Error: Out of memory." << std::endl;
    }
    if (!succeeded && glyphkiln::StopSignals::received() != 0)
        glyphkiln::StopSignals::endByReceived();
    return succeeded ? 0 : -1;
}
