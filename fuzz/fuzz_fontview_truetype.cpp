// The font viewer on a TrueType/OpenType font, collection or WOFF file's bytes: opened,
// described, laid out and drawn without harm, whatever the tables hold.
#include "fontviewfuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::exerciseFont(data, size, false);
    return 0;
}
