#include "FontConverter.h"

int main(int argc, char** argv)
{
    bool succeeded = false;
    {
        glyphkiln::FontConverter converter;
        succeeded = converter.init(argc, argv) && converter.run();
    }
    return succeeded ? 0 : -1;
}
