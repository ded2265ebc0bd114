#include "FontConverter.h"

int main(int argc, char** argv)
{
    bool succeeded = false;
    {
        glyphkiln::FontConverter converter;
        if (converter.init(argc, argv))
            succeeded = converter.run();
        else
            succeeded = converter.informationShown;
    }
    return succeeded ? 0 : -1;
}
